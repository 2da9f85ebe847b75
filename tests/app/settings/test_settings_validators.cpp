// The entry validators: the state and the refusal cue of each typed text, under the C and a German
// default locale, and the fix-ups a line edit applies when editing ends.
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <vector>

#include "PublicDefsData.h"
#include "QCustomDoubleValidator.h"
#include "QCustomIntValidator.h"

namespace {

using PublicDefsData::MeasureMenuItemType;
using State = QValidator::State;
// One-letter names keep the verdict tables below to one short entry per text.
constexpr State I = QValidator::Invalid;
constexpr State M = QValidator::Intermediate;
constexpr State A = QValidator::Acceptable;

struct Case {
    // Read as UTF-8, because the shared refusal table holds a non-ASCII digit.
    const char* text;
    State state;  // an Invalid result always comes with one cue
};

// Validates every case on a fresh validator made by makeValidator, checking state, cue and that
// neither the text nor the position is touched.
template <typename Validator, typename Make>
void expectCases(Make makeValidator, MeasureMenuItemType eType, const std::vector<Case>& cases) {
    // Each text gets its own validator, so neither a cue nor any remembered state can carry over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<Validator> pValidator(makeValidator());
        std::vector<MeasureMenuItemType> cues;
        // Connected without a receiver object, the lambda runs directly inside the emit, so the
        // list is complete as soon as validate returns. Its parameter is the type the signal
        // carries and hides the outer one, which is the expected type.
        QObject::connect(pValidator.get(), &Validator::signal_cueChanged,
                         [&cues](MeasureMenuItemType eType) { cues.push_back(eType); });
        // validate takes both arguments by non-const reference, so it needs local variables, and
        // these then show whether it changed them.
        QString sText = QString::fromUtf8(c.text);
        int nPos = sText.size();
        EXPECT_EQ(pValidator->validate(sText, nPos), c.state);
        EXPECT_EQ(sText, QString::fromUtf8(c.text));
        EXPECT_EQ(nPos, QString::fromUtf8(c.text).size());
        // Comparing whole lists checks number and type together: a refusal must give exactly one
        // cue of the expected type, and an Intermediate or Acceptable text must give none.
        EXPECT_EQ(cues, c.state == I ? std::vector<MeasureMenuItemType>{eType}
                                     : std::vector<MeasureMenuItemType>{});
    }
}

// Texts that are never numbers here, whatever the validator or locale.
const std::vector<Case> kHostile = {
    {"nan", I}, {"inf", I}, {"-inf", I}, {"1e-1", I}, {"1e0", I}, {" 5", I}, {"5 ", I},
    {"0,5", I}, {"+1", I},  {"0x1", I},  {"1.2.", I}, {"٣", I},   {"1-", I},
};

// Takes the first table by value and appends to that copy, so the shared table stays as it is for
// the next caller.
std::vector<Case> with(std::vector<Case> cases, const std::vector<Case>& more) {
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Has no parent, so the caller owns the result; both users put it in a unique_ptr. With two
// decimals allowed, "0.95" passes while "0.955" is refused for its third decimal.
QCustomDoubleValidator* emissivityValidator() {
    auto* p = new QCustomDoubleValidator(0.0, 1.0, 2, nullptr);
    p->setMeasureMenuItemType(PublicDefsData::MeasureMenu_Emissivity, false);
    return p;
}

// One decimal and a lower bound above zero: "0" can still grow into "0.3", so it is Intermediate,
// but "0.2" has used its only decimal and can no longer reach the range.
QCustomDoubleValidator* distanceValidator() {
    auto* p = new QCustomDoubleValidator(0.3, 5.0, 1, nullptr);
    p->setMeasureMenuItemType(PublicDefsData::MeasureMenu_Distance, false);
    return p;
}

// The flag decides on the minus sign: a lone "-" is Intermediate where it is true and Invalid
// where it is false.
QCustomIntValidator* ambientValidator(int nBottom, int nTop, bool bAllowNegative) {
    auto* p = new QCustomIntValidator(nBottom, nTop, nullptr);
    p->setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp, bAllowNegative);
    return p;
}

// The validators are created inside the calls below, after the caller has chosen the default
// locale, so the same tables serve both tests.
void expectAllValidators() {
    // The form counts as well as the value: "01" is refused although it equals 1, and "0." waits
    // for a digit while ".5" is complete.
    expectCases<QCustomDoubleValidator>(emissivityValidator, PublicDefsData::MeasureMenu_Emissivity,
                                        with({{"", M},
                                              {"0", A},
                                              {"0.95", A},
                                              {"1", A},
                                              {"0.", M},
                                              {".5", A},
                                              {"0.00", A},
                                              {"01", I},
                                              {"00", I},
                                              {"0.955", I},
                                              {".555", I},
                                              {"1.5", I},
                                              {"1.01", I},
                                              {"2", I},
                                              {"-", I},
                                              {"-0.5", I},
                                              {".", I}},
                                             kHostile));
    expectCases<QCustomDoubleValidator>(distanceValidator, PublicDefsData::MeasureMenu_Distance,
                                        with({{"0", M},
                                              {"0.", M},
                                              {"0.3", A},
                                              {"0.2", I},
                                              {".2", I},
                                              {"3", A},
                                              {"5", A},
                                              {"5.", M},
                                              {"6", I},
                                              {"5.1", I},
                                              {"0.35", I},
                                              {"10", I}},
                                             kHostile));
    auto celsius = [] { return ambientValidator(-10, 50, true); };
    expectCases<QCustomIntValidator>(celsius, PublicDefsData::MeasureMenu_AtmosphericTemp,
                                     with({{"", M},
                                           {"-", M},
                                           {"-5", M},
                                           {"25", M},
                                           {"-0", M},
                                           {"-10", A},
                                           {"050", I},
                                           {"-11", I},
                                           {"60", I},
                                           {"05", I},
                                           {"1.5", I},
                                           {"--1", I}},
                                          kHostile));
    auto kelvin = [] { return ambientValidator(263, 323, false); };
    // "26" may still become 263, but "262" is already below the bottom and a fourth digit would
    // pass the top. Both bounds are themselves Acceptable.
    expectCases<QCustomIntValidator>(kelvin, PublicDefsData::MeasureMenu_AtmosphericTemp,
                                     with({{"2", M},
                                           {"26", M},
                                           {"262", I},
                                           {"263", A},
                                           {"300", A},
                                           {"323", A},
                                           {"324", I},
                                           {"-1", I},
                                           {"-", I}},
                                          kHostile));
}

TEST(CustomValidators, StateAndCueOfEachText) {
    expectAllValidators();
}

// A decimal comma stays refused and the point accepted when the default locale writes commas.
TEST(CustomValidators, SameVerdictsUnderAGermanDefaultLocale) {
    // A default-constructed QLocale copies the current default, so it must be taken before the
    // switch.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectAllValidators();
    // The default is process-wide, so later tests would otherwise run in German. Failed EXPECT
    // checks don't leave the function, so this line is still reached after them.
    QLocale::setDefault(previous);
}

TEST(CustomValidators, Fixup) {
    std::unique_ptr<QCustomDoubleValidator> pDistance(distanceValidator());
    std::unique_ptr<QCustomDoubleValidator> pEmissivity(emissivityValidator());
    std::unique_ptr<QCustomIntValidator> pCelsius(ambientValidator(-10, 50, true));
    std::unique_ptr<QCustomIntValidator> pKelvin(ambientValidator(263, 323, false));
    struct FixCase {
        // Not owning: the unique_ptrs above outlive the table. The base type lets double and
        // integer validators share one loop through the virtual fixup.
        const QValidator* pValidator;
        const char* in;
        const char* out;
    } cases[] = {
        {pDistance.get(), "0", "0.3"},   {pDistance.get(), "0.", "0.3"},
        {pDistance.get(), "5.", "5."},   {pDistance.get(), "", ""},
        {pEmissivity.get(), "0.", "0."}, {pEmissivity.get(), "-0.5", "0"},
        {pEmissivity.get(), "05", "0"},  {pCelsius.get(), "-0", "0"},
        {pCelsius.get(), "-", "-"},      {pCelsius.get(), "07", "0"},
        {pCelsius.get(), "-5", "-5"},    {pKelvin.get(), "-5", ""},
        {pKelvin.get(), "26", "26"},
    };
    for (const FixCase& c : cases) {
        QString sText = QString::fromUtf8(c.in);
        // A fix-up need not give an Acceptable text: "26" stays as typed though it is below 263,
        // whereas a distance of "0" is raised to the minimum "0.3".
        c.pValidator->fixup(sText);
        EXPECT_EQ(sText, QString::fromUtf8(c.out)) << c.in;
    }
}

}  // namespace
