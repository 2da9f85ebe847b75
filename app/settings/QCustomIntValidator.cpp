/*
 * Judges an integer entry on every edit by form first and then by length: short texts are tested
 * against the top alone, longer ones against both ends. Refusals pass through refuse(), which
 * signals the entry's type before returning Invalid, so the line edit drops the edit.
 */
#include "QCustomIntValidator.h"

#include "ValidatorRules.h"

QCustomIntValidator::QCustomIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent) {
    setRange(bottom, top);
}

void QCustomIntValidator::setMeasureMenuItemType(PublicDefsData::MeasureMenuItemType eType,
                                                 bool bIsAllowNegative) {
    m_eMeasureMenuItemType = eType;
    m_bIsAllowNegative = bIsAllowNegative;
}

QValidator::State QCustomIntValidator::refuse() const {
    emit const_cast<QCustomIntValidator*>(this)->signal_cueChanged(m_eMeasureMenuItemType);
    return Invalid;
}

QValidator::State QCustomIntValidator::validate(QString& input, int& /*pos*/) const {
    if (input.isEmpty()) {
        return Intermediate;
    }
    if (input.startsWith(QLatin1Char('-'))) {
        if (!m_bIsAllowNegative) {
            return refuse();
        }
        // A lone minus has to be let through here, since toInt() fails on it and a negative number
        // could then not be typed.
        if (input.size() == 1) {
            return Intermediate;
        }
    }
    if (!ValidatorRules::isPlainNumber(input, false) || ValidatorRules::hasLeadingZero(input)) {
        return refuse();
    }
    bool bOk = false;
    const int n = input.toInt(&bOk, 10);
    // Digits too many for an int also fail the conversion and end here.
    if (!bOk) {
        return refuse();
    }
    // The minus counts as a character. With a range of -40 to 120, "12" and "-4" stay open, "120"
    // is accepted, and "130" and "-41" are refused.
    if (input.size() < 3) {
        return n <= top() ? Intermediate : refuse();
    }
    return n >= bottom() && n <= top() ? Acceptable : refuse();
}

void QCustomIntValidator::fixup(QString& input) const {
    ValidatorRules::fixupSign(input, m_bIsAllowNegative);
}
