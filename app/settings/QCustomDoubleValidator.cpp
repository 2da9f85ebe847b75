/*
 * Judges the text of an entry on every edit, in stages: sign and form first, then the digits after
 * the point, then the range, and last whether further digits could reach the range. Refusals go
 * through refuse(), which signals the entry's type before returning Invalid, and a line edit then
 * drops the edit. Intermediate lets typing go on, and fixup() may repair such a text when editing
 * ends.
 */
#include "QCustomDoubleValidator.h"

#include "ValidatorRules.h"

QCustomDoubleValidator::QCustomDoubleValidator(double bottom, double top, int decimals,
                                               QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent) {
    setRange(bottom, top, decimals);
}

// The type is merely handed back in signal_cueChanged; the flag decides about a leading minus,
// which is refused until this call allows it.
void QCustomDoubleValidator::setMeasureMenuItemType(PublicDefsData::MeasureMenuItemType eType,
                                                    bool bIsAllowNegative) {
    m_eMeasureMenuItemType = eType;
    m_bIsAllowNegative = bIsAllowNegative;
}

QValidator::State QCustomDoubleValidator::refuse() const {
    // validate() is const in Qt's interface but the signal is not, hence the cast.
    emit const_cast<QCustomDoubleValidator*>(this)->signal_cueChanged(m_eMeasureMenuItemType);
    return Invalid;
}

QValidator::State QCustomDoubleValidator::validate(QString& input, int& /*pos*/) const {
    if (input.isEmpty()) {
        return Intermediate;
    }
    if (input.startsWith(QLatin1Char('-')) && !m_bIsAllowNegative) {
        return refuse();
    }
    if (!ValidatorRules::isPlainNumber(input, true) || ValidatorRules::hasLeadingZero(input)) {
        return refuse();
    }
    bool bOk = false;
    double d = input.toDouble(&bOk);
    if (!bOk) {
        return refuse();
    }
    // The budget of decimals holds wherever the point stands, ".555" included.
    const int nPoint = input.indexOf(QLatin1Char('.'));
    if (nPoint >= 0) {
        const int nAfter = input.size() - nPoint - 1;
        // With two decimals, "0.125" has 5 - 1 - 1 = 3 digits after the point and is refused.
        if (nAfter > decimals()) {
            return refuse();
        }
        if (nAfter == 0) {
            return Intermediate;
        }
        if (d < bottom()) {
            return refuse();
        }
    }
    if (d >= bottom() && d <= top()) {
        return Acceptable;
    }
    // More digits push a negative number further down: with a bottom of -40, "-50" can only become
    // -500 or the like.
    if (bottom() < 0 && d < bottom()) {
        return refuse();
    }
    if (decimals() < 0) {
        return Intermediate;
    }
    // Can more digits still bring it into the range?
    for (int i = 0; i <= decimals(); ++i) {
        // Each appended digit is taken as a factor of ten. With a range of 20 to 100, "5" becomes
        // 50 and stays open; with 20 to 30 the same 50 is past the top and is refused.
        if (d < bottom()) {
            d *= 10;
        }
        if (d >= bottom() && d <= top()) {
            return Intermediate;
        }
        if (d > top()) {
            return refuse();
        }
    }
    // Reached by zero, for example, which no multiplication moves.
    return Intermediate;
}

void QCustomDoubleValidator::fixup(QString& input) const {
    bool bOk = false;
    const double d = input.toDouble(&bOk);
    // With a bottom of 20, a leftover "5" becomes "20". The sign is handled afterwards, on the
    // replaced text.
    if (bOk && d < bottom()) {
        input = QStringLiteral("%1").arg(bottom());
    }
    ValidatorRules::fixupSign(input, m_bIsAllowNegative);
}
