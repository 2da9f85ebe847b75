// Text rules shared by the two entry validators.
#pragma once

#include <QString>

namespace ValidatorRules {

// Plain decimal text: an optional leading "-", ASCII digits and, when bAllowPoint, at most one
// ".". Anything else (spaces, "+", exponents, "nan", "inf", a decimal comma) is not a number here,
// whatever the locale.
inline bool isPlainNumber(const QString& sText, bool bAllowPoint) {
    bool bSeenPoint = false;
    for (int i = 0; i < sText.size(); ++i) {
        const QChar c = sText.at(i);
        if (c == QLatin1Char('-') && i == 0) {
            continue;
        }
        if (c == QLatin1Char('.') && bAllowPoint && !bSeenPoint) {
            bSeenPoint = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Two or more characters, the first "0" and the second not ".": a leading zero.
inline bool hasLeadingZero(const QString& sText) {
    return sText.size() >= 2 && sText.at(0) == QLatin1Char('0') && sText.at(1) != QLatin1Char('.');
}

// The fix-ups common to both validators, in order: "-0" becomes "0", a leading zero leaves "0",
// and a leading minus where negatives are refused empties the text.
inline void fixupSign(QString& sText, bool bIsAllowNegative) {
    if (sText == QLatin1String("-0")) {
        sText = QStringLiteral("0");
    }
    if (hasLeadingZero(sText)) {
        sText = QStringLiteral("0");
    }
    if (sText.startsWith(QLatin1Char('-')) && !bIsAllowNegative) {
        sText.clear();
    }
}

}  // namespace ValidatorRules
