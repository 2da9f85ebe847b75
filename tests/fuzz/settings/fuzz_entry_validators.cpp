// Any text typed into the measurement entries: each validator leaves text and position alone,
// cues exactly its refusals, lets only plain decimal text through, and accepts only values inside
// its range with no more decimals than allowed; fix-ups never make plain text unplain.
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "PublicDefsData.h"
#include "QCustomDoubleValidator.h"
#include "QCustomIntValidator.h"

namespace {

void check(bool bOk) {
    if (!bOk) {
        std::abort();
    }
}

// Unfinished text counts as plain too: "", "-", "." and "1." all match. \z is used because $ would
// also match before a final newline and let "1\n" through.
const QRegularExpression& plainDecimal() {
    static const QRegularExpression re(QStringLiteral("\\A-?[0-9]*(\\.[0-9]*)?\\z"));
    return re;
}

const QRegularExpression& plainInteger() {
    static const QRegularExpression re(QStringLiteral("\\A-?[0-9]*\\z"));
    return re;
}

// The lambda runs inside validate, so the count is complete when it returns. It refers to the
// local nCues, so it must be disconnected before this function ends: the callers go on to use the
// same validator for fixup.
template <typename Validator>
QValidator::State validateChecked(Validator& validator, const QString& sInput) {
    int nCues = 0;
    const QMetaObject::Connection connection =
        QObject::connect(&validator, &Validator::signal_cueChanged,
                         [&nCues](PublicDefsData::MeasureMenuItemType) { ++nCues; });
    QString sText = sInput;
    int nPos = sText.size();
    const QValidator::State state = validator.validate(sText, nPos);
    QObject::disconnect(connection);
    check(sText == sInput && nPos == sInput.size());
    check(nCues == (state == QValidator::Invalid ? 1 : 0));
    return state;
}

void checkDouble(double fBottom, double fTop, int nDecimals, const QString& sInput) {
    QCustomDoubleValidator validator(fBottom, fTop, nDecimals, nullptr);
    validator.setMeasureMenuItemType(PublicDefsData::MeasureMenu_Distance, false);
    const QValidator::State state = validateChecked(validator, sInput);
    if (state == QValidator::Invalid) {
        return;
    }
    check(plainDecimal().match(sInput).hasMatch() && !sInput.startsWith(QLatin1Char('-')));
    const int nPoint = sInput.indexOf(QLatin1Char('.'));
    // For "0.25" the point is at 1, so 4 - 1 - 1 = 2 decimals: allowed with a limit of 2, an abort
    // with 1. Text with no point gives -1 and passes.
    check(nPoint < 0 || sInput.size() - nPoint - 1 <= nDecimals);
    // Only Acceptable promises a value in range; Intermediate text may still be outside it or not
    // be a number yet. The bounds need no tolerance, as "0.3" converts to the same double as the
    // literal 0.3.
    if (state == QValidator::Acceptable) {
        bool bOk = false;
        const double value = sInput.toDouble(&bOk);
        check(bOk && value >= fBottom && value <= fTop);
    }
    QString sFixed = sInput;
    validator.fixup(sFixed);
    check(plainDecimal().match(sFixed).hasMatch());
}

void checkInt(int nBottom, int nTop, bool bAllowNegative, const QString& sInput) {
    QCustomIntValidator validator(nBottom, nTop, nullptr);
    validator.setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp, bAllowNegative);
    const QValidator::State state = validateChecked(validator, sInput);
    if (state == QValidator::Invalid) {
        return;
    }
    check(plainInteger().match(sInput).hasMatch());
    check(bAllowNegative || !sInput.startsWith(QLatin1Char('-')));
    if (state == QValidator::Acceptable) {
        bool bOk = false;
        // toInt clears bOk on overflow as well as on bad text, so accepting "99999999999" aborts.
        const int value = sInput.toInt(&bOk);
        check(bOk && value >= nBottom && value <= nTop);
    }
    QString sFixed = sInput;
    validator.fixup(sFixed);
    check(plainInteger().match(sFixed).hasMatch());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64) {
        return 0;
    }
    // Malformed UTF-8 becomes replacement characters, which neither plain pattern matches, so a
    // validator must refuse such text.
    const QString sInput =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // The same text goes through all five set-ups. "20", for instance, may be Acceptable only for
    // -10 to 50 and 14 to 122; any other range accepting it aborts.
    checkDouble(0.0, 1.0, 2, sInput);
    checkDouble(0.3, 5.0, 1, sInput);
    checkInt(-10, 50, true, sInput);
    checkInt(263, 323, false, sInput);
    checkInt(14, 122, false, sInput);
    return 0;
}
