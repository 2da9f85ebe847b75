#include "DocumentNameLayout.h"

namespace DocumentNameLayout {

namespace {

const QString kEllipsis = QStringLiteral("...");
// Between a cut name and the extension kept after it: one character, so no run of four dots.
const QChar kEllipsisChar(0x2026);

// Advance of `sText` plus a spacing allowance of 1.5 px for each of `nCount` characters (the
// half pixels rounded down).
int allowanceWidth(const QFontMetrics& metrics, const QString& sText, int nCount) {
    return metrics.horizontalAdvance(sText) + nCount + nCount / 2;
}

// The smallest n in [nLow, nHigh] for which `exceeds(n)` holds, or nHigh + 1 when none does;
// `exceeds` grows with n (each character adds at least its allowance), so halving finds it with a
// few measurements instead of one per character.
template <typename Exceeds>
int firstExceeding(int nLow, int nHigh, const Exceeds& exceeds) {
    int nEnd = nHigh + 1;
    while (nLow < nEnd) {
        const int nMid = nLow + (nEnd - nLow) / 2;
        if (exceeds(nMid)) {
            nEnd = nMid;
        } else {
            nLow = nMid + 1;
        }
    }
    return nEnd;
}

// Drops characters from the end of `sText` (at least one) until it fits `nWidth` with "..." and
// the allowance of one more character than it keeps.
QString chopUntilFits(const QFontMetrics& metrics, const QString& sText, int nWidth) {
    auto exceeds = [&](int nLength) {
        return metrics.horizontalAdvance(sText.left(nLength) + kEllipsis) + (nLength + 1) +
                   nLength / 2 >
               nWidth;
    };
    // The longest kept length below the whole text that fits; none fitting keeps nothing.
    const int nFirstTooLong = firstExceeding(1, sText.size() - 1, exceeds);
    return sText.left(qMax(0, nFirstTooLong - 1));
}

// Where the first line ends when the name is broken after `nLength` characters: never inside
// the extension. A break that would leave part of ".png" on the first line moves before the dot,
// so the extension stands whole at the start of the second line.
int breakBeforeExtension(const QString& sName, int nLength) {
    const int nDot = sName.lastIndexOf(QLatin1Char('.'));
    return nDot > 0 && nLength > nDot && nLength < sName.size() ? nDot : nLength;
}

// The extension that ends `sText` when it is a short one (".png", ".mp4"), else empty.
QString shortExtension(const QString& sText) {
    const int nDot = sText.lastIndexOf(QLatin1Char('.'));
    return nDot > 0 && sText.size() - nDot <= 6 ? sText.mid(nDot) : QString();
}

}  // namespace

TwoLines splitNewName(const QFontMetrics& metrics, int nWidth1, int nWidth2, const QString& sName) {
    TwoLines lines;
    if (allowanceWidth(metrics, sName, sName.size()) > nWidth1) {
        const int k = firstExceeding(1, sName.size(), [&](int n) {
            return allowanceWidth(metrics, sName.left(n), n) > nWidth1;
        });
        lines.sLine1 = sName.left(breakBeforeExtension(sName, k - 1));
    }
    if (lines.sLine1.isEmpty()) {
        lines.sLine1 = sName;
        return lines;
    }
    const QString sRest = sName.mid(lines.sLine1.size());
    if (allowanceWidth(metrics, sRest, sRest.size()) <= nWidth2) {
        lines.sLine2 = sRest;
        return lines;
    }
    // Cut inside the name, so the kind of file still shows: "_thermal_surv….png".
    const QString sExtension = shortExtension(sRest);
    if (!sExtension.isEmpty()) {
        const QString sKept =
            chopUntilFits(metrics, sRest.chopped(sExtension.size()),
                          nWidth2 - allowanceWidth(metrics, sExtension, sExtension.size()));
        if (!sKept.isEmpty()) {
            lines.sLine2 = sKept + kEllipsisChar + sExtension;
            return lines;
        }
    }
    lines.sLine2 = chopUntilFits(metrics, sRest, nWidth2) + kEllipsis;
    return lines;
}

TwoLines splitRenamedName(const QFontMetrics& metrics, int nWidth1, int nWidth2,
                          const QString& sName) {
    TwoLines lines;
    int nAdvance = 0;
    bool bCut = false;
    for (int k = 1; k <= sName.size(); ++k) {
        nAdvance = metrics.horizontalAdvance(sName.left(k));
        if (nAdvance >= nWidth1) {
            lines.sLine1 = sName.left(breakBeforeExtension(sName, k - 1));
            bCut = nAdvance > nWidth1;
            break;
        }
    }
    lines.nLine1Width = (bCut || nAdvance > 120) ? 140 : nAdvance;
    if (lines.sLine1.isEmpty()) {
        lines.sLine1 = sName;
        return lines;
    }
    const QString sRest = sName.mid(lines.sLine1.size());
    if (metrics.horizontalAdvance(sRest) <= nWidth2) {
        lines.sLine2 = sRest;
        return lines;
    }
    const QString sExtension = shortExtension(sRest);
    if (!sExtension.isEmpty()) {
        QString sKept = sRest.chopped(sExtension.size());
        while (!sKept.isEmpty() &&
               metrics.horizontalAdvance(sKept + kEllipsisChar + sExtension) + 12 > nWidth2) {
            sKept.chop(1);
        }
        if (!sKept.isEmpty()) {
            lines.sLine2 = sKept + kEllipsisChar + sExtension;
            return lines;
        }
    }
    QString sCut = sRest;
    do {
        sCut.chop(1);
    } while (metrics.horizontalAdvance(sCut + kEllipsis) + 12 > nWidth2 && !sCut.isEmpty());
    sCut.chop(1);
    lines.sLine2 = sCut + kEllipsis;
    return lines;
}

QString elideFileName(const QFontMetrics& metrics, int nWidth, const QString& sName) {
    if (allowanceWidth(metrics, sName, sName.size()) <= nWidth) {
        return sName;
    }
    QString sCut = chopUntilFits(metrics, sName, nWidth);
    sCut.chop(1);
    return sCut + kEllipsis;
}

}  // namespace DocumentNameLayout
