// The measurement menu, the material list and the value entry: values shown in each unit, the
// material table, the order of the emitted values, custom emissivity, and typed entries that are
// accepted or refused with the red hint.
#include <gtest/gtest.h>

#include "qt_test_app.h"
#include "settings_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTranslator>

#include <cmath>

#include "QMeasureMenuDialog.h"
#include "QMeasureParamDialog.h"
#include "PublicDefsData.h"
#include "QMeasureParamEditDialog.h"
#include "SettingsDialogCommon.h"

namespace {

using namespace SettingsTest;
using PublicDefsData::MeasureMenuItemType;

// Drives the measurement dialogs with simulated clicks and keys and compares their labels, their
// results and the signals they emit. The dialogs take unit, temperature, distance and emissivity
// from global variables, so a test sets those before it makes a dialog, and the fixture resets
// them before and after. Recorded signals land in one string list, which lets a single comparison
// check values, count and order. An accepted ambient value is emitted but not stored by the menu,
// so the tests assign the global themselves where the live page would. The AmbientEntry test needs
// no dialog and calls the conversion functions directly.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// TearDown() lets pending deletions finish before it resets the values, so that no dialog of the
// finished test outlives the values it was made with.
class MeasureDialogs : public testing::Test {
protected:
    void SetUp() override { resetSettingsValues(); }
    void TearDown() override {
        settle();
        resetSettingsValues();
    }
};

// Works for rows that carry a "labelMeasureEditValue" label, so the list has to be the menu's and
// not the material list.
QString rowValue(QListWidget* pList, int nRow) {
    return child<QLabel>(pList->itemWidget(pList->item(nRow)), "labelMeasureEditValue")->text();
}

// Replaces the entry's text by typing: select all, erase, then the keys of sText.
void typeInto(QLineEdit* pEdit, const QString& sText) {
    // Real key presses are used because setText() would bypass the check made on each key. Typing
    // "1.01" into the emissivity line leaves "1.0", as the last key is refused. An empty sText
    // simply leaves the line empty.
    QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    QTest::keyClicks(pEdit, sText);
}

TEST_F(MeasureDialogs, MenuShowsTheValuesInTheCurrentUnit) {
    // 25 degrees Celsius give 25 + 273 = 298 K and 25 * 1.8 + 32 = 77 ℉. The value -9.5 pins the
    // fraction: it is shown as -9, not -10. Unit 7 is no known unit and gives a bare "0" without a
    // symbol.
    const struct {
        float fAmbient;
        int nUnit;
        float fDistance;
        const char* ambient;
        const char* distance;
    } cases[] = {
        {25.0f, 0, 0.3f, "25℃", "0.3m"}, {25.0f, 1, 5.0f, "298K", "5m"},
        {25.0f, 2, 2.5f, "77℉", "2.5m"}, {30.0f, 2, 0.3f, "86℉", "0.3m"},
        {-9.5f, 0, 0.3f, "-9℃", "0.3m"}, {-10.0f, 1, 0.3f, "263K", "0.3m"},
        {0.0f, 7, 0.3f, "0", "0.3m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ambient);
        g_fAtmosphericTemp = c.fAmbient;
        g_nTempUnitType = c.nUnit;
        g_fDistance = c.fDistance;
        // The menu fills its rows while it is constructed, so the three globals have to be set
        // before this line.
        QMeasureMenuDialog menu(nullptr);
        EXPECT_EQ(menu.size(), QSize(340, 136));
        auto* pList = child<QListWidget>(&menu, "listWidgetMeasureMenu");
        ASSERT_EQ(pList->count(), 3);
        EXPECT_EQ(rowValue(pList, 1), QString::fromUtf8(c.ambient));
        EXPECT_EQ(rowValue(pList, 2), QString::fromUtf8(c.distance));
        // The emissivity row has an arrow, the others their value and pencil.
        const QString pages[] = {"pageType1", "pageType2", "pageType2"};
        // The page is compared by object name, so reordering the pages in the stack does not
        // disturb the test.
        for (int i = 0; i < 3; ++i) {
            auto* pStack = child<QStackedWidget>(pList->itemWidget(pList->item(i)),
                                                 "stackedWidgetMeasureMenu");
            EXPECT_EQ(pStack->currentWidget()->objectName(), pages[i]);
        }
    }
}

TEST_F(MeasureDialogs, MaterialListShowsFifteenRowsCustomFirst) {
    // A value unlike any in the material table shows that row 0 takes its number from this global.
    g_fEmissivityCustom = 0.77f;
    QMeasureParamDialog dialog(nullptr);
    // The argument is both the emissivity id and the row, so row 3 becomes current and gets the
    // tick.
    dialog.initMeasureParamList(3);
    EXPECT_EQ(dialog.height(), 616);
    EXPECT_EQ(dialog.width(), 266);
    auto* pList = child<QListWidget>(&dialog, "listMeasureParamItemByDialog");
    ASSERT_EQ(pList->count(), 15);
    EXPECT_EQ(pList->currentRow(), 3);
    const char* const names[] = {"自定义", "人体皮肤", "印刷电路板", "水泥混凝土", "陶瓷",
                                 "橡胶",   "油漆",     "木材",       "沥青",       "砖",
                                 "沙",     "土壤",     "棉布",       "纸",         "水"};
    const char* const values[] = {"0.77", "0.98", "0.91", "0.95", "0.92", "0.95", "0.93", "0.85",
                                  "0.96", "0.95", "0.90", "0.92", "0.98", "0.90", "0.96"};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        QWidget* pRow = pList->itemWidget(pList->item(i));
        // The custom row is built from labels ending in 2, the material rows from labels ending in
        // 1. Looking for the wrong ending would miss the label, so the suffix is chosen per row.
        const char* suffix = i == 0 ? "2" : "1";
        auto label = [&](const char* stem) {
            return child<QLabel>(pRow, (QByteArray(stem) + suffix).constData());
        };
        EXPECT_EQ(label("labelMeasureParamItemTypeName")->text(), QString::fromUtf8(names[i]));
        // Values are written with two decimals, so 0.9 has to read "0.90".
        EXPECT_EQ(label("labelMeasureParamItemValue")->text(), values[i]);
        EXPECT_EQ(label("labelMeasureParamItemIcon")->isVisibleTo(pRow), i == 3);
    }
    QWidget* pCustom = pList->itemWidget(pList->item(0));
    EXPECT_TRUE(child<QLabel>(pCustom, "labelMeasureParamItemEditIcon")->isVisibleTo(pCustom));
}

// Opens the material list from a shown menu's emissivity row.
QMeasureParamDialog* openMaterialList(QMeasureMenuDialog* pMenu) {
    // The click opens the list as a child of the menu, without blocking, so it can be looked up
    // right afterwards. A missing list is recorded as a failure and returned as null, hence the
    // callers' own ASSERT_TRUE. The menu owns the list and the list goes away after a choice, so
    // callers keep it in a QPointer.
    clickRow(child<QListWidget>(pMenu, "listWidgetMeasureMenu"), 0);
    auto* pDialog = pMenu->findChild<QMeasureParamDialog*>();
    EXPECT_NE(pDialog, nullptr);
    return pDialog;
}

TEST_F(MeasureDialogs, MaterialChoiceThenCustomRow) {
    g_fEmissivityCustom = 0.9f;
    QMeasureMenuDialog* pMenu = new QMeasureMenuDialog(nullptr);
    QPointer<QMeasureMenuDialog> menu(pMenu);
    pMenu->move(100, 500);
    pMenu->show();
    QStringList events;
    recordMeasureSignals(pMenu, &events);

    QPointer<QMeasureParamDialog> list(openMaterialList(pMenu));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    // The list stands to the right of the 340 pixel wide menu with a gap of 8, and 380 higher:
    // (448, 120) for a menu at (100, 500).
    EXPECT_EQ(list->pos(), QPoint(100 + 340 + 8, 500 - 380));
    clickRow(child<QListWidget>(list, "listMeasureParamItemByDialog"), 7);
    // A material choice sends three values in a fixed order: id, emissivity in force, custom
    // emissivity. The custom value goes along unchanged at 0.9 although the wood row was chosen.
    EXPECT_EQ(events, QStringList({"id 7", "e 0.85", "custom 0.9"}));
    settle();
    // Choosing a row closes and deletes the list, while the menu stays.
    EXPECT_TRUE(list.isNull());
    ASSERT_TRUE(menu);

    // The live page applies the choice; the custom row then brings the custom value back as it
    // stands, not the wood's emissivity.
    g_nEmissivityId = 7;
    // The menu only announces the choice, so the test stores it by hand; otherwise the list opened
    // next would not stand on row 7.
    g_fEmissivity = 0.85f;
    events.clear();
    list = openMaterialList(pMenu);
    ASSERT_TRUE(list);
    EXPECT_EQ(child<QListWidget>(list, "listMeasureParamItemByDialog")->currentRow(), 7);
    clickRow(child<QListWidget>(list, "listMeasureParamItemByDialog"), 0);
    EXPECT_EQ(events, QStringList({"id 0", "e 0.9", "custom 0.9"}));
    EXPECT_FLOAT_EQ(g_fEmissivityCustom, 0.9f);
    // The second list has closed but settle() has not run since; as a child of the menu it is
    // destroyed here at the latest.
    delete pMenu;
}

// Presses the custom row's pencil; act runs inside the entry.
void editCustom(QMeasureParamDialog* pList, std::function<void(QMeasureParamEditDialog*)> act) {
    auto* pListWidget = child<QListWidget>(pList, "listMeasureParamItemByDialog");
    QWidget* pCustom = pListWidget->itemWidget(pListWidget->item(0));
    // The handler has to be registered before the press, because the press opens a modal entry and
    // returns only after that entry has ended. For the same reason act is expected to finish the
    // entry with Yes or Cancel.
    whenModal<QMeasureParamEditDialog>(act);
    QTest::mousePress(child<QLabel>(pCustom, "labelMeasureParamItemEditIcon"), Qt::LeftButton);
}

TEST_F(MeasureDialogs, TypedCustomEmissivityBecomesTheOnlyTick) {
    // Starting on row 4 gives the tick a place to leave, so the later check can tell a moved tick
    // from a second one.
    g_nEmissivityId = 4;
    QMeasureMenuDialog* pMenu = new QMeasureMenuDialog(nullptr);
    pMenu->show();
    QStringList events;
    recordMeasureSignals(pMenu, &events);
    QPointer<QMeasureParamDialog> list(openMaterialList(pMenu));
    ASSERT_TRUE(list);
    auto* pListWidget = child<QListWidget>(list, "listMeasureParamItemByDialog");

    // Cancel leaves everything as it was.
    editCustom(list, [](QMeasureParamEditDialog* pEdit) {
        // The entry is pre-filled with the custom emissivity left by resetSettingsValues(), not
        // with the value of the ticked material in row 4.
        EXPECT_EQ(child<QLineEdit>(pEdit, "lineEditEmissivity")->text(), "0.98");
        QTest::mouseClick(child<QPushButton>(pEdit, "btnCancelEmissivity"), Qt::LeftButton);
    });
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(pListWidget->currentRow(), 4);

    editCustom(list, [](QMeasureParamEditDialog* pEdit) {
        auto* pEdit1 = child<QLineEdit>(pEdit, "lineEditEmissivity");
        // "0" passes the check on typing, since it can still grow into "0.5", and is refused only
        // at Yes. The entry then stays open with its hint, and the same line takes the next text.
        typeInto(pEdit1, "0");
        QTest::mouseClick(child<QPushButton>(pEdit, "btnYesEmissivity"), Qt::LeftButton);
        EXPECT_TRUE(pEdit->isVisible());
        EXPECT_TRUE(child<QLabel>(pEdit, "labelEmissivityErrorInfo")->isVisible());
        typeInto(pEdit1, "0.5");
        QTest::mouseClick(child<QPushButton>(pEdit, "btnYesEmissivity"), Qt::LeftButton);
    });
    // One set of three signals proves that the refused "0" sent nothing.
    EXPECT_EQ(events, QStringList({"id 0", "e 0.5", "custom 0.5"}));
    // Unlike the ambient temperature, the custom emissivity is written to its global by the
    // dialogs themselves; the test has not assigned it.
    EXPECT_FLOAT_EQ(g_fEmissivityCustom, 0.5f);
    ASSERT_TRUE(list);
    // A typed value leaves the list open, whereas choosing a row closes it.
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(pListWidget->currentRow(), 0);
    for (int i = 0; i < pListWidget->count(); ++i) {
        QWidget* pRow = pListWidget->itemWidget(pListWidget->item(i));
        const char* tick = i == 0 ? "labelMeasureParamItemIcon2" : "labelMeasureParamItemIcon1";
        EXPECT_EQ(child<QLabel>(pRow, tick)->isVisibleTo(pRow), i == 0) << i;
    }
    // The label shows two decimals, "0.50", while the recorded signal reads "0.5".
    EXPECT_EQ(
        child<QLabel>(pListWidget->itemWidget(pListWidget->item(0)), "labelMeasureParamItemValue2")
            ->text(),
        "0.50");
    delete pMenu;
    EXPECT_TRUE(list.isNull());
}

// One typed text with what is expected at two moments: shown and bCuedWhileTyping after the last
// key, bAccepted and fValue after Yes. The two are independent: "1.01" cues the hint because its
// last key is refused, yet the remaining "1.0" is accepted.
struct EntryCase {
    MeasureMenuItemType eType;
    // Matters for the ambient rows; the emissivity and distance rows leave it at 0.
    int nUnit;
    const char* typed;
    const char* shown;  // the text after typing (refused keys are dropped)
    // True when a key was refused. A text that is merely incomplete, such as "0." or "-", raises
    // no hint until Yes is pressed.
    bool bCuedWhileTyping;
    bool bAccepted;
    // Compared only for accepted rows, so the 0 in a refused row carries no expectation.
    float fValue;  // the accepted value (ambient in Celsius)
};

TEST_F(MeasureDialogs, TypedEntriesAreAcceptedOrRefusedWithTheHint) {
    using PublicDefsData::MeasureMenu_AtmosphericTemp;
    using PublicDefsData::MeasureMenu_Distance;
    using PublicDefsData::MeasureMenu_Emissivity;
    // A key is dropped when the text could no longer grow into a value in range. In Kelvin "262"
    // stops at "26", which may still become 263, and "324" stops at "32". In Fahrenheit "5" is
    // kept because 50 is possible, but it is refused at Yes for being below 14. Accepted ambient
    // values are converted: 300 K gives 300 - 273 = 27, and 14 ℉ gives (14 - 32) / 1.8 = -10.
    const EntryCase cases[] = {
        {MeasureMenu_Emissivity, 0, "0.01", "0.01", false, true, 0.01f},
        {MeasureMenu_Emissivity, 0, "1", "1", false, true, 1.0f},
        {MeasureMenu_Emissivity, 0, "0", "0", false, false, 0},
        {MeasureMenu_Emissivity, 0, "0.00", "0.00", false, false, 0},
        {MeasureMenu_Emissivity, 0, "1.01", "1.0", true, true, 1.0f},
        {MeasureMenu_Emissivity, 0, "", "", false, false, 0},
        {MeasureMenu_Emissivity, 0, "0.", "0.", false, false, 0},
        {MeasureMenu_Emissivity, 0, "nan", "", true, false, 0},
        {MeasureMenu_Distance, 0, "0.3", "0.3", false, true, 0.3f},
        {MeasureMenu_Distance, 0, "5", "5", false, true, 5.0f},
        {MeasureMenu_Distance, 0, "0.2", "0.", true, false, 0},
        {MeasureMenu_Distance, 0, "", "", false, false, 0},
        {MeasureMenu_AtmosphericTemp, 1, "300", "300", false, true, 27.0f},
        {MeasureMenu_AtmosphericTemp, 1, "263", "263", false, true, -10.0f},
        {MeasureMenu_AtmosphericTemp, 1, "262", "26", true, false, 0},
        {MeasureMenu_AtmosphericTemp, 1, "324", "32", true, false, 0},
        {MeasureMenu_AtmosphericTemp, 0, "", "", false, false, 0},
        {MeasureMenu_AtmosphericTemp, 0, "-", "-", false, false, 0},
        {MeasureMenu_AtmosphericTemp, 0, "-10", "-10", false, true, -10.0f},
        {MeasureMenu_AtmosphericTemp, 0, "0", "0", false, true, 0.0f},
        {MeasureMenu_AtmosphericTemp, 2, "14", "14", false, true, -10.0f},
        {MeasureMenu_AtmosphericTemp, 2, "5", "5", false, false, 0},
        {MeasureMenu_AtmosphericTemp, 2, "-4", "4", true, false, 0},
    };
    // This table and the next two are indexed by the menu item type, whose values here run from 1
    // to 3; index 0 is a filler. A new type needs an entry in all three.
    const char* const errors[] = {nullptr, "labelEmissivityErrorInfo",
                                  "labelAtmosphericTempErrorInfo", "labelDistanceErrorInfo"};
    const char* const edits[] = {nullptr, "lineEditEmissivity", "lineEditAtmosphericTemp",
                                 "lineEditDistance"};
    const char* const yeses[] = {nullptr, "btnYesEmissivity", "btnYesAtmosphericTemp",
                                 "btnYesDistance"};
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(
            qPrintable(QString("type %1 unit %2 '%3'").arg(c.eType).arg(c.nUnit).arg(c.typed)));
        // The unit has to stand before the entry is set up, because its range and hint are chosen
        // from it.
        g_nTempUnitType = c.nUnit;
        QMeasureParamEditDialog dialog(nullptr);
        dialog.setMeasureMenuItemType(c.eType);
        // The dialog must really be shown, since the checks below use isVisible(), which is false
        // inside a window that was never shown.
        dialog.show();
        auto* pError = child<QLabel>(&dialog, errors[c.eType]);
        auto* pEdit = child<QLineEdit>(&dialog, edits[c.eType]);
        EXPECT_FALSE(pError->isVisible());
        typeInto(pEdit, QString::fromUtf8(c.typed));
        EXPECT_EQ(pEdit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(pError->isVisible(), c.bCuedWhileTyping);
        QTest::mouseClick(child<QPushButton>(&dialog, yeses[c.eType]), Qt::LeftButton);
        // Rejected is also the result of a dialog that has not ended, so this line cannot tell a
        // refusal from a cancelled entry. The next check does that: after a refusal the entry is
        // still open.
        EXPECT_EQ(dialog.result(), c.bAccepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.isVisible(), !c.bAccepted);
        if (c.bAccepted) {
            const float fGot =
                c.eType == PublicDefsData::MeasureMenu_Emissivity ? dialog.getEmissivity()
                : c.eType == PublicDefsData::MeasureMenu_Distance ? dialog.getDistance()
                                                                  : dialog.getAtmosphericTemp();
            // The tolerance allows for the rounding of float values.
            EXPECT_NEAR(fGot, c.fValue, 1e-4);
        } else {
            // After Yes the hint has to show whether or not a refused key had already raised it.
            EXPECT_TRUE(pError->isVisible());
        }
    }
}

// Every whole number the ambient entry accepts in a unit is stored as a Celsius value inside the
// range that reads back as the same number.
TEST(AmbientEntry, EveryAcceptedWholeNumberReadsBackAndStaysInRange) {
    using SettingsDialogCommon::ambientDisplayValue;
    using SettingsDialogCommon::ambientEntryToCelsius;
    // The limits are -10 and 50 degrees Celsius seen in each unit: -10 + 273 = 263 and 50 + 273 =
    // 323, and -10 * 1.8 + 32 = 14 and 50 * 1.8 + 32 = 122.
    const struct {
        int nUnit;
        int nMin;
        int nMax;
    } units[] = {{0, -10, 50}, {1, 263, 323}, {2, 14, 122}};
    for (const auto& u : units) {
        EXPECT_EQ(ambientDisplayValue(-10.0f, u.nUnit), u.nMin) << u.nUnit;
        EXPECT_EQ(ambientDisplayValue(50.0f, u.nUnit), u.nMax) << u.nUnit;
        for (int n = u.nMin; n <= u.nMax; ++n) {
            // The value is narrowed to float because that is the type ambientDisplayValue() is
            // given here. The display drops the fraction, so a result a hair too low would read
            // back as n - 1. The conversion itself keeps fractions: 21 degrees show as 69 ℉ and 22
            // as 71 ℉, so 70 reads back only from a value in between.
            const float fCelsius = static_cast<float>(ambientEntryToCelsius(n, u.nUnit));
            EXPECT_EQ(ambientDisplayValue(fCelsius, u.nUnit), n) << u.nUnit;
            EXPECT_GE(fCelsius, -10.0f) << u.nUnit << " " << n;
            EXPECT_LE(fCelsius, 50.0f) << u.nUnit << " " << n;
        }
    }
}

TEST_F(MeasureDialogs, HintHidesWhenItsTwoSecondsRunOut) {
    QMeasureParamEditDialog dialog(nullptr);
    dialog.setMeasureMenuItemType(PublicDefsData::MeasureMenu_Emissivity);
    dialog.show();
    // The lookup takes the first QTimer below the dialog, so a second timer added to it could be
    // picked instead.
    auto* pTimer = dialog.findChild<QTimer*>();
    ASSERT_NE(pTimer, nullptr);
    auto* pError = child<QLabel>(&dialog, "labelEmissivityErrorInfo");
    EXPECT_EQ(pError->text(), QString::fromUtf8("请输入0.01～1的区间"));
    // Hint and placeholder share one text, so the range is readable in an empty line even while
    // the hint is hidden.
    EXPECT_EQ(child<QLineEdit>(&dialog, "lineEditEmissivity")->placeholderText(), pError->text());
    typeInto(child<QLineEdit>(&dialog, "lineEditEmissivity"), "0.00");
    QTest::mouseClick(child<QPushButton>(&dialog, "btnYesEmissivity"), Qt::LeftButton);
    EXPECT_TRUE(pError->isVisible());
    EXPECT_TRUE(pTimer->isActive());
    EXPECT_EQ(pTimer->interval(), 2000);
    // Emitting the signal by hand spares the test the two seconds of waiting. The timer itself
    // keeps running, so the last check shows that the handler stops it.
    QMetaObject::invokeMethod(pTimer, "timeout");
    EXPECT_FALSE(pError->isVisible());
    EXPECT_FALSE(pTimer->isActive());
}

TEST_F(MeasureDialogs, AmbientRangeAndPrefillFollowTheUnit) {
    const struct {
        int nUnit;
        float fAmbient;
        const char* hint;
        const char* prefill;
    } cases[] = {
        {0, 25.0f, "请输入-10℃～50℃的区间", "25"},
        {1, 25.0f, "请输入263K～323K的区间", "298"},
        {2, 25.0f, "请输入14℉～122℉的区间", "77"},
    };
    // The pre-filled text comes from the global temperature in the current unit, so 25 appears as
    // 25, 298 or 77, while hint and placeholder both name the range in that unit.
    for (const auto& c : cases) {
        g_nTempUnitType = c.nUnit;
        g_fAtmosphericTemp = c.fAmbient;
        QMeasureParamEditDialog dialog(nullptr);
        dialog.setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp);
        auto* pEdit = child<QLineEdit>(&dialog, "lineEditAtmosphericTemp");
        EXPECT_EQ(pEdit->placeholderText(), QString::fromUtf8(c.hint));
        EXPECT_EQ(child<QLabel>(&dialog, "labelAtmosphericTempErrorInfo")->text(),
                  QString::fromUtf8(c.hint));
        EXPECT_EQ(pEdit->text(), c.prefill);
        EXPECT_EQ(child<QStackedWidget>(&dialog, "stackedWidgetMeasureParamEdit")
                      ->currentWidget()
                      ->objectName(),
                  "pageAtmosphericTempParamEdit");
    }
}

// 70 °F is no whole degree Celsius: the entry says it would come back as 69 °F, and a second Yes
// stores that, which the menu then shows, now and after a restart.
TEST_F(MeasureDialogs, SeventyFahrenheitIsOfferedAsWhatComesBack) {
    g_nTempUnitType = PublicDefsData::TempUnit_Fahrenheit;
    QMeasureMenuDialog* pMenu = new QMeasureMenuDialog(nullptr);
    pMenu->show();
    // NAN equals nothing, so the comparison below fails if the signal never arrives.
    float fEmitted = NAN;
    QObject::connect(pMenu, &QMeasureMenuDialog::signal_setAtmosphericTemp,
                     [&](float f) { fEmitted = f; });
    editMenuRow(pMenu, 1, [](QMeasureParamEditDialog* pEdit) {
        auto* pLine = child<QLineEdit>(pEdit, "lineEditAtmosphericTemp");
        typeInto(pLine, "70");
        QTest::mouseClick(child<QPushButton>(pEdit, "btnYesAtmosphericTemp"), Qt::LeftButton);
        // (70 - 32) / 1.8 is 21.1, the nearest whole degree is 21, and 21 * 1.8 + 32 = 69.8 is
        // shown without its fraction as 69. The entry has put that number into the line and stays
        // open.
        EXPECT_EQ(pLine->text(), "69");
        EXPECT_TRUE(child<QLabel>(pEdit, "labelAtmosphericTempErrorInfo")->isVisibleTo(pEdit));
        // The second Yes takes the line as it now stands. 69 ℉ is 20.6, rounds to 21 and shows as
        // 69 again, so there is nothing left to note.
        QTest::mouseClick(child<QPushButton>(pEdit, "btnYesAtmosphericTemp"), Qt::LeftButton);
    });
    EXPECT_FLOAT_EQ(fEmitted, 21.0f);
    // The open menu updates its row on acceptance, before the global temperature has been changed.
    EXPECT_EQ(rowValue(child<QListWidget>(pMenu, "listWidgetMeasureMenu"), 1),
              QString::fromUtf8("69℉"));
    // Stored by the live page, the value pre-fills the next entry as 69 again.
    g_fAtmosphericTemp = fEmitted;
    // New dialogs know the value only through the global, so this entry and the fresh menu below
    // show that 21.0 alone is enough to bring 69 back.
    QMeasureParamEditDialog again(nullptr);
    again.setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp);
    EXPECT_EQ(child<QLineEdit>(&again, "lineEditAtmosphericTemp")->text(), "69");
    QMeasureMenuDialog fresh(nullptr);
    EXPECT_EQ(rowValue(child<QListWidget>(&fresh, "listWidgetMeasureMenu"), 1),
              QString::fromUtf8("69℉"));
    delete pMenu;
}

TEST_F(MeasureDialogs, WholeDegreesNoteStandsWholeInEveryLanguage) {
    g_nTempUnitType = PublicDefsData::TempUnit_Fahrenheit;
    // Iterating the map yields its values, which are the base names of the translation resources.
    for (const QString& sKey : PublicDefsData::mapLanguageIdToKey) {
        SCOPED_TRACE(sKey.toStdString());
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translation/" + sKey));
        // Installed before the entry is made, so that its texts are created in this language.
        QCoreApplication::installTranslator(&translator);
        QMeasureParamEditDialog edit(nullptr);
        edit.setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp);
        edit.show();
        // 70 is a value that raises the note in Fahrenheit; one that comes back as typed, such as
        // 71, would be accepted and close the entry.
        typeInto(child<QLineEdit>(&edit, "lineEditAtmosphericTemp"), "70");
        QTest::mouseClick(child<QPushButton>(&edit, "btnYesAtmosphericTemp"), Qt::LeftButton);
        auto* pNote = child<QLabel>(&edit, "labelAtmosphericTempErrorInfo");
        ASSERT_TRUE(pNote->isVisible());
        EXPECT_TRUE(pNote->text().contains(QString::fromUtf8("69℉")));
        // Every line of the note, its last character included, inside the label; the label
        // between the rule and the buttons.
        const QRect room = pNote->contentsRect();
        // The rectangle is measured with the label's own alignment and word wrap. Text too long
        // for the room yields a rectangle that sticks out of it, which contains() then reports.
        const QRect need = pNote->fontMetrics().boundingRect(
            room, int(pNote->alignment()) | Qt::TextWordWrap, pNote->text());
        EXPECT_TRUE(room.contains(need))
            << pNote->text().toStdString() << ": " << need.width() << "x" << need.height() << " in "
            << room.width() << "x" << room.height();
        EXPECT_LE(pNote->geometry().bottom(),
                  child<QPushButton>(&edit, "btnYesAtmosphericTemp")->geometry().top());
        // Removed in each round so that the next language is not laid over this one.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST_F(MeasureDialogs, AcceptedAmbientShowsInTheMenuRowInEachUnit) {
    // An accepted 30 degrees Celsius reads 30℃ in Celsius; a menu made in Fahrenheit shows 86℉.
    QMeasureMenuDialog* pMenu = new QMeasureMenuDialog(nullptr);
    // The menu is built in the unit left by resetSettingsValues(), so the typed 30 is taken as
    // Celsius.
    pMenu->show();
    QStringList events;
    recordMeasureSignals(pMenu, &events);
    editMenuRow(pMenu, 1, [](QMeasureParamEditDialog* pEdit) {
        typeInto(child<QLineEdit>(pEdit, "lineEditAtmosphericTemp"), "30");
        QTest::mouseClick(child<QPushButton>(pEdit, "btnYesAtmosphericTemp"), Qt::LeftButton);
    });
    editMenuRow(pMenu, 2, [](QMeasureParamEditDialog* pEdit) {
        typeInto(child<QLineEdit>(pEdit, "lineEditDistance"), "2.5");
        QTest::mouseClick(child<QPushButton>(pEdit, "btnYesDistance"), Qt::LeftButton);
    });
    // Each accepted entry sends one signal through the menu, in the order of the edits.
    EXPECT_EQ(events, QStringList({"ambient 30.00", "distance 2.5"}));
    auto* pList = child<QListWidget>(pMenu, "listWidgetMeasureMenu");
    EXPECT_EQ(rowValue(pList, 1), QString::fromUtf8("30℃"));
    EXPECT_EQ(rowValue(pList, 2), "2.5m");
    g_fAtmosphericTemp = 30.0f;
    g_nTempUnitType = PublicDefsData::TempUnit_Fahrenheit;
    // The unit is changed after the first menu was made, so a new menu is needed to show it: 30 *
    // 1.8 + 32 = 86.
    QMeasureMenuDialog fahrenheit(nullptr);
    EXPECT_EQ(rowValue(child<QListWidget>(&fahrenheit, "listWidgetMeasureMenu"), 1),
              QString::fromUtf8("86℉"));
    delete pMenu;
}

}  // namespace
