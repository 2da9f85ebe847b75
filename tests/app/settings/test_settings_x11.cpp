// The settings dialogs driven by real keys and clicks on an X desktop with a window manager, where
// focus moves as it does for a user: the value entry's Return and OK on each page, the palette
// chooser and the language and unit lists by keyboard, and Escape on the settings popup.
#include <gtest/gtest.h>

#include "settings_test_support.h"
#include "x11_desktop.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>

#include "QColorizeDialog.h"
#include "QMeasureMenuDialog.h"
#include "QMeasureParamEditDialog.h"
#include "QSettingDialog.h"
#include "QSettingGeneralDialog.h"

// Leaks of system libraries, not of the tests: the D-Bus connection that Qt's X11 platform
// integration opens is never freed at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

using namespace SettingsTest;
using PublicDefsData::MeasureMenu_AtmosphericTemp;
using PublicDefsData::MeasureMenu_Distance;
using PublicDefsData::MeasureMenu_Emissivity;
using PublicDefsData::MeasureMenuItemType;

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new X11DesktopApp);

x11desktop::Input& input() {
    return X11DesktopApp::input();
}

bool showActive(QWidget* pWindow) {
    return input().showActive(pWindow);
}

class SettingsOnX11 : public testing::Test {
protected:
    void SetUp() override {
        VEXMOR_SKIP_WITHOUT_X11_DESKTOP();
        resetSettingsValues();
    }
    void TearDown() override {
        settle();
        resetSettingsValues();
    }
};

enum class Press { Return, Ok, TabThenReturn };

struct EntryCase {
    MeasureMenuItemType eType;
    int nUnit;
    float fAmbient;     // the stored ambient temperature the page pre-fills from (Celsius)
    const char* typed;  // nullptr: the pre-filled text is kept
    const char* shown;  // the text when the key or button is pressed
    Press press;
    enum { Stored, Refused, Cancelled } outcome;
    float fStored;  // emissivity, distance in metres, ambient in Celsius
};

const char* const kEdits[] = {nullptr, "lineEditEmissivity", "lineEditAtmosphericTemp",
                              "lineEditDistance"};
const char* const kErrors[] = {nullptr, "labelEmissivityErrorInfo", "labelAtmosphericTempErrorInfo",
                               "labelDistanceErrorInfo"};
const char* const kYeses[] = {nullptr, "btnYesEmissivity", "btnYesAtmosphericTemp",
                              "btnYesDistance"};

TEST_F(SettingsOnX11, ValueEntryStoresOrRefusesWhatWasTypedOnReturnAndOk) {
    using P = Press;
    const EntryCase cases[] = {
        {MeasureMenu_Emissivity, 0, 25, "0.95", "0.95", P::Return, EntryCase::Stored, 0.95f},
        {MeasureMenu_Emissivity, 0, 25, "0.95", "0.95", P::Ok, EntryCase::Stored, 0.95f},
        {MeasureMenu_Emissivity, 0, 25, "0", "0", P::Return, EntryCase::Refused, 0},
        {MeasureMenu_Emissivity, 0, 25, "0.5", "0.5", P::TabThenReturn, EntryCase::Cancelled, 0},
        {MeasureMenu_AtmosphericTemp, 0, 25, "20", "20", P::Return, EntryCase::Stored, 20.0f},
        {MeasureMenu_AtmosphericTemp, 0, 25, "-5", "-5", P::Ok, EntryCase::Stored, -5.0f},
        {MeasureMenu_Distance, 0, 25, "2.5", "2.5", P::Return, EntryCase::Stored, 2.5f},
        {MeasureMenu_Distance, 0, 25, "0", "0", P::Ok, EntryCase::Refused, 0},
        {MeasureMenu_Distance, 0, 25, "0", "0", P::Return, EntryCase::Refused, 0},
        {MeasureMenu_Distance, 0, 25, "0.2", "0.", P::Ok, EntryCase::Refused, 0},
        // Kelvin: the pre-filled ends of the range are taken back exactly.
        {MeasureMenu_AtmosphericTemp, 1, -10, nullptr, "263", P::Return, EntryCase::Stored, -10},
        {MeasureMenu_AtmosphericTemp, 1, 50, nullptr, "323", P::Ok, EntryCase::Stored, 50},
        {MeasureMenu_AtmosphericTemp, 1, 25, "300", "300", P::Return, EntryCase::Stored, 27},
        {MeasureMenu_AtmosphericTemp, 2, 25, "71", "71", P::Ok, EntryCase::Stored, 22.0f},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(qPrintable(QString("page %1 unit %2 ambient %3 typed '%4' press %5")
                                    .arg(c.eType)
                                    .arg(c.nUnit)
                                    .arg(c.fAmbient)
                                    .arg(c.typed != nullptr ? c.typed : "(pre-filled)")
                                    .arg(static_cast<int>(c.press))));
        g_nTempUnitType = c.nUnit;
        g_fAtmosphericTemp = c.fAmbient;
        QPointer<QMeasureParamEditDialog> dialog(new QMeasureParamEditDialog(nullptr));
        dialog->setMeasureMenuItemType(c.eType);
        ASSERT_TRUE(showActive(dialog));
        auto* pEdit = child<QLineEdit>(dialog, kEdits[c.eType]);
        auto* pError = child<QLabel>(dialog, kErrors[c.eType]);
        ASSERT_TRUE(processUntil([pEdit] { return pEdit->hasFocus(); }));
        if (c.typed != nullptr) {
            input().type(c.typed);  // replaces the selected pre-filled text
        }
        ASSERT_TRUE(input().flush(dialog));
        EXPECT_EQ(pEdit->text(), c.shown);
        dialog->slot_timerTimeout();  // no hint left from typing
        ASSERT_FALSE(pError->isVisible());

        switch (c.press) {
            case Press::Return:
                input().key(x11desktop::kKeyReturn);
                break;
            case Press::Ok:
                input().click(child<QPushButton>(dialog, kYeses[c.eType]));
                break;
            case Press::TabThenReturn:
                input().key(x11desktop::kKeyTab);
                input().key(x11desktop::kKeyReturn);
                break;
        }
        processUntil([&] { return !dialog->isVisible() || pError->isVisible(); });
        if (c.outcome == EntryCase::Refused) {
            EXPECT_TRUE(pError->isVisible());
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(pEdit->text(), c.shown);  // nothing rewrote what was typed
        } else {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(),
                      c.outcome == EntryCase::Stored ? QDialog::Accepted : QDialog::Rejected);
        }
        if (c.outcome == EntryCase::Stored) {
            const float fGot = c.eType == MeasureMenu_Emissivity ? dialog->getEmissivity()
                               : c.eType == MeasureMenu_Distance ? dialog->getDistance()
                                                                 : dialog->getAtmosphericTemp();
            EXPECT_NEAR(fGot, c.fStored, 1e-4);
        }
        delete dialog;
        settle();
    }
}

// Records the palette chooser's two signals.
void recordPalette(QColorizeDialog* pDialog, QStringList* pEvents) {
    QObject::connect(pDialog, &QColorizeDialog::signal_setColorizeType,
                     [pEvents](PublicDefsData::ColorizeType e) { *pEvents << QString::number(e); });
    QObject::connect(pDialog, &QColorizeDialog::signal_resetColorize,
                     [pEvents](const QString& s) { *pEvents << s; });
}

TEST_F(SettingsOnX11, PaletteChosenByKeysEmitsWhatAClickEmits) {
    QStringList byClick;
    QPointer<QColorizeDialog> clicked(new QColorizeDialog(nullptr));
    clicked->initColorizeList(PublicDefsData::Colorize_IronRed);
    recordPalette(clicked, &byClick);
    ASSERT_TRUE(showActive(clicked));
    auto* pClickedList = child<QListWidget>(clicked, "listWidgetColorize");
    input().click(pClickedList->itemWidget(pClickedList->item(8)));
    ASSERT_TRUE(processUntil([&] { return clicked.isNull(); }));
    EXPECT_EQ(byClick, QStringList({"8", QString::fromUtf8("微光")}));

    // From iron red (row 7): Down, Down, Up, Return. On a busy machine the window manager can
    // take the focus from a window it has just focused and give it back a moment later; the
    // chooser then closes as it does when the user turns to another window. That happens before
    // a key is sent, and the chooser is opened again.
    QStringList byKeys;
    QPointer<QColorizeDialog> keyed;
    for (int nTry = 0; nTry < 5 && keyed.isNull(); ++nTry) {
        keyed = new QColorizeDialog(nullptr);
        keyed->initColorizeList(PublicDefsData::Colorize_IronRed);
        recordPalette(keyed, &byKeys);
        auto* pList = child<QListWidget>(keyed, "listWidgetColorize");
        if (!showActive(keyed) ||
            !processUntil([&] { return keyed.isNull() || pList->hasFocus(); }) || keyed.isNull() ||
            !input().flush(keyed) || keyed.isNull() || QApplication::activeWindow() != keyed) {
            delete keyed;
            settle();
        }
    }
    ASSERT_FALSE(keyed.isNull()) << "the chooser never kept the focus";
    ASSERT_TRUE(byKeys.isEmpty());
    for (uint32_t k :
         {x11desktop::kKeyDown, x11desktop::kKeyDown, x11desktop::kKeyUp, x11desktop::kKeyReturn}) {
        input().key(k);
    }
    EXPECT_TRUE(processUntil([&] { return keyed.isNull(); })) << "Return left the chooser open";
    EXPECT_EQ(byKeys, byClick);
    delete keyed;
}

// The settings popup over a stand-in for the main window, its rows built with the measurement row.
class SettingsPopupOnX11 : public SettingsOnX11 {
protected:
    void SetUp() override {
        SettingsOnX11::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_mainWindow.resize(800, 600);
        m_mainWindow.move(100, 100);
        m_mainWindow.show();
        m_pPopup = new QSettingDialog(&m_mainWindow);
        m_pPopup->initSettingMenu(0, 0, false, true);
        m_pPopup->move(200, 200);
        ASSERT_TRUE(showActive(m_pPopup));
    }

    // Clicks row nRow of the popup's menu and waits for the window it opens; bActivate: until
    // that window is also the active one.
    template <typename T>
    T* openRow(int nRow, bool bActivate = true) {
        auto* pList = child<QListWidget>(m_pPopup, "listWidgetSettingMenu");
        input().click(pList->itemWidget(pList->item(nRow)));
        T* pOpened = nullptr;
        processUntil([&] {
            pOpened = m_pPopup->findChild<T*>();
            return pOpened != nullptr && pOpened->isVisible();
        });
        if (pOpened != nullptr && bActivate && !showActive(pOpened)) {
            return nullptr;
        }
        return pOpened;
    }

    // The list of an open choice dialog holds the keyboard, and everything before has arrived.
    bool listHasTheKeys(QSettingGeneralDialog* pDialog) {
        auto* pList = child<QListWidget>(pDialog, "listSettingMenuItemByDialog");
        return processUntil(
                   [&] { return QApplication::activeWindow() == pDialog && pList->hasFocus(); }) &&
               input().flush(pDialog);
    }

    QWidget m_mainWindow;
    QSettingDialog* m_pPopup = nullptr;  // owned by the main window stand-in
};

TEST_F(SettingsPopupOnX11, LanguageAndUnitListsTakeUpDownAndReturn) {
    QList<int> languages, units;
    QObject::connect(m_pPopup, &QSettingDialog::signal_resetLanguage,
                     [&](int n) { languages << n; });
    QObject::connect(m_pPopup, &QSettingDialog::signal_resetTemperatureUnit,
                     [&](int n) { units << n; });
    // Rows: measurement 0, update 1, language 2, unit 3, about 4. English (0) to Japanese (1).
    QPointer<QSettingGeneralDialog> list(openRow<QSettingGeneralDialog>(2));
    ASSERT_FALSE(list.isNull());
    ASSERT_TRUE(listHasTheKeys(list));
    input().key(x11desktop::kKeyDown);
    input().key(x11desktop::kKeyReturn);
    EXPECT_TRUE(processUntil([&] { return list.isNull(); })) << "Return left the list open";
    EXPECT_EQ(languages, QList<int>({1}));

    // Celsius (0) to Fahrenheit (2).
    list = openRow<QSettingGeneralDialog>(3);
    ASSERT_FALSE(list.isNull());
    ASSERT_TRUE(listHasTheKeys(list));
    input().key(x11desktop::kKeyDown);
    input().key(x11desktop::kKeyDown);
    input().key(x11desktop::kKeyReturn);
    EXPECT_TRUE(processUntil([&] { return list.isNull(); })) << "Return left the list open";
    EXPECT_EQ(units, QList<int>({2}));
    EXPECT_TRUE(m_pPopup->isVisible());
}

TEST_F(SettingsPopupOnX11, EscapeOnThePopupClosesTheMeasurementMenuBesideIt) {
    QPointer<QMeasureMenuDialog> menu(openRow<QMeasureMenuDialog>(0));
    ASSERT_FALSE(menu.isNull());
    // Escape reaches the popup while the menu stands beside it (as when the window manager hands
    // the focus back to the popup after a value entry closed).
    QTest::keyClick(m_pPopup, Qt::Key_Escape);
    EXPECT_FALSE(m_pPopup->isVisible());
    EXPECT_TRUE(processUntil([&] { return menu.isNull() || !menu->isVisible(); }))
        << "the measurement menu stayed open beside the hidden popup";
    // Shown again, the popup hides on deactivation as before: the child flag went with the menu.
    ASSERT_TRUE(showActive(m_pPopup));
    m_mainWindow.activateWindow();
    input().click(m_mainWindow.mapToGlobal(QPoint(400, 500)));
    EXPECT_TRUE(processUntil([&] { return !m_pPopup->isVisible(); }));
}

}  // namespace
