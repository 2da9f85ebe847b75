// The settings popup: its rows, the update notice and about box over the dimming layer, the
// language and unit lists, closing on another window's activation, following the window, the
// whole road of the measurement parameters, and tearing down with sub-dialogs open.
#include <gtest/gtest.h>

#include "qt_test_app.h"
#include "settings_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTranslator>

#include "AppStartup.h"
#include "MaskLayerDialog.h"
#include "QColorizeDialog.h"
#include "QAppAboutDialog.h"
#include "QMeasureMenuDialog.h"
#include "QMeasureParamDialog.h"
#include "QMeasureParamEditDialog.h"
#include "QSettingDialog.h"
#include "QSettingGeneralDialog.h"
#include "TipMessageBox.h"

namespace {

using namespace SettingsTest;

// Runs the popup as a child of a shown main window and checks its rows, sub-dialogs and signals
// through simulated clicks, key presses and window activations. Much depends on which window is
// active: a sub-dialog closes when another window is activated, the popup then takes the
// activation back, and with no sub-dialog open it hides instead. Tests therefore activate a window
// on purpose and call settle() before they look for deleted dialogs. Modal boxes block the click
// that opens them, so their handler is registered with whenModal() beforehand. The popup's signals
// are collected in m_events, which shows that values from nested dialogs travel all the way up.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// The main window with the popup shown above its settings button, as the main window shows it.
class SettingDialogTest : public testing::Test {
protected:
    // The popup is created and connected here but neither filled nor shown, so a test can still
    // set the globals and flags that showPopup() passes on.
    void SetUp() override {
        resetSettingsValues();
        m_pMainWindow = new QWidget;
        m_pMainWindow->setGeometry(200, 150, 1000, 700);
        m_pMainWindow->show();
        m_pPopup = new QSettingDialog(m_pMainWindow);
        record();
    }
    // Deleting the main window takes the popup and its open sub-dialogs along. The popup is not
    // deleted separately, since a test may already have done so.
    void TearDown() override {
        delete m_pMainWindow;
        settle();
        resetSettingsValues();
    }

    // Takes language and unit from the globals, so a test that wants other values sets them before
    // this call.
    void showPopup(bool bIsNewVersion = false, bool bIsShowMeasureParam = true) {
        m_pPopup->initSettingMenu(g_nLanguageId, g_nTempUnitType, bIsNewVersion,
                                  bIsShowMeasureParam);
        // The height depends on the number of rows and is known only after initSettingMenu(). The
        // bottom edge always lands at 600: the top is at 380 with five rows (height 220) and at
        // 420 with four (height 180).
        m_pPopup->move(210, 600 - m_pPopup->height());
        m_pPopup->show();
        // The popup reacts to losing the activation, so it has to hold it before a test can take
        // it away.
        activate(m_pPopup);
    }
    QListWidget* menuList() const { return child<QListWidget>(m_pPopup, "listWidgetSettingMenu"); }
    // Row numbers shift with the measurement row: the update row is 1 when that row is present and
    // 0 when it is not.
    QWidget* row(int n) const { return menuList()->itemWidget(menuList()->item(n)); }
    void clickMenuRow(int n) { clickRow(menuList(), n); }
    // Null when no list exists. A list that has closed itself is still found until its deletion
    // has run.
    QSettingGeneralDialog* generalDialog() const {
        return m_pPopup->findChild<QSettingGeneralDialog*>();
    }

    QWidget* m_pMainWindow = nullptr;
    // Owned by the main window. A test that deletes the popup has to put a new one here before it
    // calls the helpers again.
    QSettingDialog* m_pPopup = nullptr;
    QStringList m_events;

private:
    // Connects to the popup alone, so a measurement value in the list has passed from the entry
    // through the menu to the popup. A popup that a test creates later is not connected.
    void record() {
        QStringList* pEvents = &m_events;
        QObject::connect(m_pPopup, &QSettingDialog::signal_resetLanguage,
                         [pEvents](int n) { *pEvents << QString("language %1").arg(n); });
        QObject::connect(m_pPopup, &QSettingDialog::signal_resetTemperatureUnit,
                         [pEvents](int n) { *pEvents << QString("unit %1").arg(n); });
        recordMeasureSignals(m_pPopup, pEvents);
    }
};

QString text(QWidget* pRow, const char* name) {
    return child<QLabel>(pRow, name)->text();
}
// Asks about visibility relative to the row, so the answer does not depend on whether the popup is
// on screen.
bool shown(QWidget* pRow, const char* name) {
    return child<QWidget>(pRow, name)->isVisibleTo(pRow);
}

TEST_F(SettingDialogTest, RowsFollowTheMeasurementFlag) {
    g_nLanguageId = 3;
    g_nTempUnitType = 1;
    showPopup(false, false);
    // The measurement row is left out, so the rows start with the update row at index 0.
    ASSERT_EQ(menuList()->count(), 4);
    EXPECT_EQ(m_pPopup->height(), 180);
    EXPECT_EQ(m_pPopup->width(), 344);
    const struct {
        const char* title;
        const char* value;
        bool bArrow;
    } rows4[] = {{"软件更新", "", false},
                 {"语言", "Deutsch", true},
                 {"温度单位", "K", true},
                 {"关于", "", false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(row(i), "labelSettingMenuType"), QString::fromUtf8(rows4[i].title));
        EXPECT_EQ(text(row(i), "labelSettingMenuItemType"), QString::fromUtf8(rows4[i].value));
        EXPECT_EQ(shown(row(i), "labelSettingMenuItemIcon"), rows4[i].bArrow);
        EXPECT_FALSE(shown(row(i), "labelSettingTipIcon"));
    }
    EXPECT_TRUE(child<QLabel>(row(2), "labelSettingMenuItemType")->alignment() & Qt::AlignRight);

    // Shown again with the measurement row, and ids missing from the tables.
    m_pPopup->initSettingMenu(20, 9, false, true);
    // Filling again replaces the rows: five are expected, not nine. The extra row adds 40 pixels,
    // from 180 to 220.
    ASSERT_EQ(menuList()->count(), 5);
    EXPECT_EQ(m_pPopup->height(), 220);
    EXPECT_EQ(text(row(0), "labelSettingMenuType"), QString::fromUtf8("测量参数"));
    EXPECT_TRUE(shown(row(0), "labelSettingMenuItemIcon"));
    // Ids without a table entry leave the value empty instead of keeping "Deutsch" and "K". The
    // rows are now 2 and 3 because the measurement row comes first.
    EXPECT_EQ(text(row(2), "labelSettingMenuItemType"), "");
    EXPECT_EQ(text(row(3), "labelSettingMenuItemType"), "");
}

TEST_F(SettingDialogTest, UpdateDotAndNoticeFollowTheFlag) {
    struct Case {
        // Drives both the dot in the row and the first message. bIsChecked tells the two other
        // messages apart.
        bool bIsNew;
        bool bIsChecked;
        const char* pszMessage;
    };
    // A query that got no answer is never told as "up to date".
    const Case cases[] = {
        {true, true, "当前软件有新版本，请到官网下载最新版本！"},
        {false, true, "当前软件是最新版本，无需更新！"},
        {false, false, "无法检查更新，请检查网络连接后重启软件再试！"},
    };
    for (const Case& c : cases) {
        const bool bIsNew = c.bIsNew;
        SCOPED_TRACE(c.pszMessage);
        // Has to be set before the row is clicked, since the message is chosen from it.
        m_pPopup->setUpdateChecked(c.bIsChecked);
        showPopup(bIsNew);
        EXPECT_EQ(shown(row(1), "labelSettingTipIcon"), bIsNew);
        QString sTitle, sMessage;
        QRect maskGeometry;
        bool bMaskInside = false;
        // The handler runs inside clickMenuRow(1), while the box is open. It copies what it sees
        // into the local variables, because box and layer are gone when the click returns and
        // events have settled.
        whenModal<TipMessageBox>([&](TipMessageBox* pBox) {
            sTitle = child<QLabel>(pBox, "labelMessageInfoTitle")->text();
            sMessage = child<QLabel>(pBox, "labelMessageInfo")->text();
            auto* pMask = m_pMainWindow->findChild<MaskLayerDialog*>();
            if (pMask != nullptr && pMask->isVisible()) {
                maskGeometry = pMask->geometry();
                // The layer has to be a child widget of the main window and not a window of its
                // own.
                bMaskInside = !pMask->isWindow() && pMask->parentWidget() == m_pMainWindow;
            }
            EXPECT_EQ(pBox->parentWidget(), m_pMainWindow);
            // Ends the box; without it the click below would not return.
            QTest::mouseClick(child<QPushButton>(pBox, "btnYesInfo"), Qt::LeftButton);
        });
        clickMenuRow(1);
        // The variables start empty, so these checks also fail if no box appeared.
        EXPECT_EQ(sTitle, QString::fromUtf8("软件更新"));
        EXPECT_EQ(sMessage, QString::fromUtf8(c.pszMessage));
        // The layer covered the whole window, from inside it.
        EXPECT_TRUE(bMaskInside);
        EXPECT_EQ(maskGeometry, QRect(0, 0, 1000, 700));
        settle();
        // Box and layer have to be gone after each round, otherwise the next round's lookup could
        // find the old layer.
        EXPECT_EQ(m_pMainWindow->findChild<TipMessageBox*>(), nullptr);
        EXPECT_EQ(m_pMainWindow->findChild<MaskLayerDialog*>(), nullptr);
    }
}

TEST_F(SettingDialogTest, AboutBoxOverTheMask) {
    showPopup();
    bool bMaskShown = false;
    whenModal<QAppAboutDialog>([&](QAppAboutDialog* pAbout) {
        auto* pMask = m_pMainWindow->findChild<MaskLayerDialog*>();
        // The layer is looked up while the box is open, as it disappears together with it.
        bMaskShown = pMask != nullptr && pMask->isVisible();
        QTest::mouseClick(child<QPushButton>(pAbout, "btnAboutKnow"), Qt::LeftButton);
    });
    // Row 4 is the about row, since showPopup() includes the measurement row by default.
    clickMenuRow(4);
    EXPECT_TRUE(bMaskShown);
    settle();
    EXPECT_EQ(m_pMainWindow->findChild<QAppAboutDialog*>(), nullptr);
    EXPECT_EQ(m_pMainWindow->findChild<MaskLayerDialog*>(), nullptr);
}

// Without a main window the layer and the box are shown where they are.
TEST(SettingDialogAlone, BoxesWithoutAMainWindowAreShownUnplaced) {
    QSettingDialog popup(nullptr);
    popup.initSettingMenu(0, 0, true, true);
    popup.show();
    auto* pList = child<QListWidget>(&popup, "listWidgetSettingMenu");
    bool bAbout = false;
    whenModal<QAppAboutDialog>([&](QAppAboutDialog* pAbout) {
        // With no main window to belong to, the box has to be created without a parent.
        bAbout = pAbout->parentWidget() == nullptr;
        pAbout->on_btnAboutKnow_clicked();
    });
    clickRow(pList, 4);
    EXPECT_TRUE(bAbout);
    bool bNotice = false;
    whenModal<TipMessageBox>([&](TipMessageBox* pBox) {
        bNotice = true;
        pBox->on_btnYesInfo_clicked();
    });
    clickRow(pList, 1);
    EXPECT_TRUE(bNotice);
    // The measurement menu's entry has no main window two parents up either.
    popup.show();
    clickRow(pList, 0);
    auto* pMenu = popup.findChild<QMeasureMenuDialog*>();
    ASSERT_NE(pMenu, nullptr);
    auto* pMenuList = child<QListWidget>(pMenu, "listWidgetMeasureMenu");
    whenModal<QMeasureParamEditDialog>([](QMeasureParamEditDialog* pEdit) {
        QTest::mouseClick(child<QPushButton>(pEdit, "btnCancelDistance"), Qt::LeftButton);
    });
    // Pressing the pencil in the distance row opens a modal entry, which the handler above
    // cancels. The press returning at all is what is tested here; no value is compared.
    QTest::mousePress(
        child<QLabel>(pMenuList->itemWidget(pMenuList->item(2)), "labelMeasureEditIcon"),
        Qt::LeftButton);
    settle();
}

TEST_F(SettingDialogTest, LanguageListTicksTheCurrentLanguage) {
    showPopup();
    clickMenuRow(2);
    QPointer<QSettingGeneralDialog> list(generalDialog());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    // 14 languages need 576 pixels and 3 units need 136: the 11 extra rows account for 440, or 40
    // each.
    EXPECT_EQ(list->height(), 576);
    EXPECT_EQ(list->width(), 200);
    // Beside the popup, bottom edges level.
    EXPECT_EQ(list->pos().x(), m_pPopup->pos().x() + 344 + 8);
    // With the popup's bottom edge at 600, a list of height 576 starts at 24.
    EXPECT_EQ(list->geometry().bottom(), m_pPopup->geometry().bottom());
    auto* pList = child<QListWidget>(list, "listSettingMenuItemByDialog");
    ASSERT_EQ(pList->count(), 14);
    // Language 13 comes from resetSettingsValues(), as this test sets none itself.
    EXPECT_EQ(pList->currentRow(), 13);
    for (int i = 0; i < 14; ++i) {
        QWidget* pRow = pList->itemWidget(pList->item(i));
        EXPECT_EQ(shown(pRow, "labelSettingItemIcon"), i == 13) << i;
        EXPECT_EQ(text(pRow, "labelSettingItemType"), PublicDefsData::mapLanguageIdToName[i]);
    }
    clickRow(pList, 0);
    EXPECT_EQ(m_events, QStringList({"language 0"}));
    // The popup updates its own row on the choice. No translator is installed here, so the name
    // has to come from the popup's language table.
    EXPECT_EQ(text(row(2), "labelSettingMenuItemType"), "English");
    settle();
    EXPECT_TRUE(list.isNull());
}

TEST_F(SettingDialogTest, ChoosingAUnitEmitsOnceAndShowsItsSymbol) {
    showPopup();
    clickMenuRow(3);
    QPointer<QSettingGeneralDialog> list(generalDialog());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->height(), 136);
    // With the list active, its closing gives up the activation, and the popup's reaction to that
    // is what the later checks look at.
    activate(list);
    auto* pList = child<QListWidget>(list, "listSettingMenuItemByDialog");
    ASSERT_EQ(pList->count(), 3);
    clickRow(pList, 2);
    // The choice itself sends the signal. The size is compared again after settle() to show that
    // closing and deleting the list adds none.
    EXPECT_EQ(m_events, QStringList({"unit 2"}));
    auto* pValue = child<QLabel>(row(3), "labelSettingMenuItemType");
    EXPECT_EQ(pValue->text(), QString::fromUtf8("℉"));
    EXPECT_TRUE(pValue->alignment() & Qt::AlignRight);
    settle();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(m_events.size(), 1);
    // The list's farewell made the popup active again, and it stays open.
    EXPECT_TRUE(m_pPopup->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), m_pPopup);
    // Opened again, the list ticks the new unit.
    clickMenuRow(3);
    ASSERT_NE(generalDialog(), nullptr);
    // The test has not changed g_nTempUnitType, so the popup has to remember the chosen unit by
    // itself.
    EXPECT_EQ(child<QListWidget>(generalDialog(), "listSettingMenuItemByDialog")->currentRow(), 2);
}

TEST_F(SettingDialogTest, AnotherWindowClosesAListButNotThePopup) {
    showPopup();
    clickMenuRow(2);
    QPointer<QSettingGeneralDialog> list(generalDialog());
    ASSERT_TRUE(list);
    activate(list);
    // Precondition for the next step: only a list that holds the activation can lose it to the
    // main window.
    ASSERT_EQ(QApplication::activeWindow(), list.data());
    EXPECT_TRUE(m_pPopup->isVisible());

    activate(m_pMainWindow);
    settle();
    EXPECT_TRUE(list.isNull());
    // Closing without a choice must not report a language.
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_TRUE(m_pPopup->isVisible());
    // Runs the events once more, so that the popup's own activation has arrived before it is
    // checked.
    settle();
    EXPECT_EQ(QApplication::activeWindow(), m_pPopup);

    // With nothing open, another window hides the popup.
    activate(m_pMainWindow);
    // The same activation that merely closed the list now hides the popup, because no sub-dialog
    // stands in between. It is hidden and not deleted, so the pointer remains usable.
    EXPECT_FALSE(m_pPopup->isVisible());
}

TEST_F(SettingDialogTest, OnlyTheMeasurementMenuFollowsTheWindow) {
    showPopup();
    clickMenuRow(0);
    QPointer<QMeasureMenuDialog> menu(m_pPopup->findChild<QMeasureMenuDialog*>());
    ASSERT_TRUE(menu);
    // The menu's top is level with the popup's, while the language list is aligned at the bottom.
    // Its left edge is 344 + 8 = 352 to the right.
    EXPECT_EQ(menu->pos(), m_pPopup->pos() + QPoint(344 + 8, 0));
    m_pPopup->move(m_pPopup->pos() + QPoint(40, 30));
    // Moving the popup does not carry the menu along, since it is a window of its own; this call
    // places it again.
    m_pPopup->moveChildDialog();
    EXPECT_EQ(menu->pos(), m_pPopup->pos() + QPoint(344 + 8, 0));

    // Closing the menu makes the popup forget it.
    delete menu;
    const QPoint before = m_pPopup->pos();
    m_pPopup->move(before + QPoint(5, 5));
    // Passes by not crashing: the popup must no longer hold the address of the deleted menu.
    m_pPopup->moveChildDialog();

    clickMenuRow(3);
    QPointer<QSettingGeneralDialog> list(generalDialog());
    ASSERT_TRUE(list);
    const QPoint listPos = list->pos();
    m_pPopup->move(m_pPopup->pos() + QPoint(-30, 10));
    m_pPopup->moveChildDialog();
    // The list keeps its place although the popup moved by (-30, 10).
    EXPECT_EQ(list->pos(), listPos);
}

TEST_F(SettingDialogTest, OutsideClickClosesTheMenuAndReactivatesThePopup) {
    showPopup();
    clickMenuRow(0);
    QPointer<QMeasureMenuDialog> menu(m_pPopup->findChild<QMeasureMenuDialog*>());
    ASSERT_TRUE(menu);
    // The menu has to be the active window first, so that activating the main window counts as a
    // click outside it.
    activate(menu);
    activate(m_pMainWindow);
    settle();
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(m_pPopup->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), m_pPopup);
}

void typeAndConfirm(QMeasureParamEditDialog* pEdit, const char* edit, const char* yes,
                    const QStringList& texts) {
    // A refused text leaves the entry open for the next one, so a single entry can be fed several
    // bad texts. The acceptable text has to be the last, because Yes then closes the entry. A
    // value that needs a second Yes, such as 70 ℉, would leave the entry open.
    for (const QString& sText : texts) {
        auto* pLine = child<QLineEdit>(pEdit, edit);
        QTest::keyClick(pLine, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pLine, Qt::Key_Backspace);
        QTest::keyClicks(pLine, sText);
        QTest::mouseClick(child<QPushButton>(pEdit, yes), Qt::LeftButton);
    }
}

TEST_F(SettingDialogTest, MeasurementParametersArriveAsThePopupsSignals) {
    showPopup();
    clickMenuRow(0);
    QMeasureMenuDialog* pMenu = m_pPopup->findChild<QMeasureMenuDialog*>();
    ASSERT_NE(pMenu, nullptr);
    activate(pMenu);

    // A material from the list.
    clickRow(child<QListWidget>(pMenu, "listWidgetMeasureMenu"), 0);
    QPointer<QMeasureParamDialog> list(pMenu->findChild<QMeasureParamDialog*>());
    ASSERT_TRUE(list);
    auto* pMaterials = child<QListWidget>(list, "listMeasureParamItemByDialog");
    clickRow(pMaterials, 7);
    // The custom value 0.98 is the one set by resetSettingsValues() and goes along unchanged.
    EXPECT_EQ(m_events, QStringList({"id 7", "e 0.85", "custom 0.98"}));
    settle();
    EXPECT_TRUE(list.isNull());

    // A typed custom value; hostile texts never reach it.
    m_events.clear();
    clickRow(child<QListWidget>(pMenu, "listWidgetMeasureMenu"), 0);
    list = pMenu->findChild<QMeasureParamDialog*>();
    ASSERT_TRUE(list);
    pMaterials = child<QListWidget>(list, "listMeasureParamItemByDialog");
    // Six texts go into one entry and one result may come out. The final "0.6" shows that the line
    // still works after the refused ones.
    whenModal<QMeasureParamEditDialog>([](QMeasureParamEditDialog* pEdit) {
        typeAndConfirm(pEdit, "lineEditEmissivity", "btnYesEmissivity",
                       {"", "nan", "1e-1x", "0.00", ".555", "0.6"});
    });
    QTest::mousePress(
        child<QLabel>(pMaterials->itemWidget(pMaterials->item(0)), "labelMeasureParamItemEditIcon"),
        Qt::LeftButton);
    EXPECT_EQ(m_events, QStringList({"id 0", "e 0.6", "custom 0.6"}));
    ASSERT_TRUE(list);
    // A typed value leaves the list open, so it is closed by hand before the menu is used again.
    list->close();
    settle();

    // Ambient temperature in each unit, then the distance.
    m_events.clear();
    for (int nUnit : {0, 1, 2}) {
        // The menu stays open while the unit changes, so the entry has to look up the unit each
        // time it is opened.
        g_nTempUnitType = nUnit;
        // Indexed by the unit: -5 is Celsius, 300 K is 300 - 273 = 27, and 71 ℉ is 21.7, which
        // rounds to 22.
        const char* typed[] = {"-5", "300", "71"};
        editMenuRow(pMenu, 1, [&](QMeasureParamEditDialog* pEdit) {
            typeAndConfirm(pEdit, "lineEditAtmosphericTemp", "btnYesAtmosphericTemp",
                           {"", "-", typed[nUnit]});
        });
    }
    // "0.2" and "9" lie outside the range and the empty text is no number, so the distance arrives
    // once, as 4.5.
    editMenuRow(pMenu, 2, [](QMeasureParamEditDialog* pEdit) {
        typeAndConfirm(pEdit, "lineEditDistance", "btnYesDistance", {"0.2", "9", "", "4.5"});
    });
    EXPECT_EQ(m_events,
              QStringList({"ambient -5.00", "ambient 27.00", "ambient 22.00", "distance 4.5"}));
    // Everything stayed open through the entries.
    EXPECT_TRUE(m_pPopup->isVisible());
    // The modal entries took the activation several times, and neither the menu nor the popup may
    // take that for a click outside.
    EXPECT_TRUE(pMenu->isVisible());
}

TEST_F(SettingDialogTest, LanguageChangeRetitlesTheRows) {
    showPopup();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translation/Language_en"));
    QCoreApplication::installTranslator(&english);
    // The language change reaches the widgets as posted events, so they are delivered here before
    // the labels are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(text(row(0), "labelSettingMenuType"), "Measurement");
    EXPECT_EQ(text(row(3), "labelSettingMenuType"), "Temperature unit");
    // Language names stand in their own language, so this value keeps its text while the titles
    // change.
    EXPECT_EQ(text(row(2), "labelSettingMenuItemType"), QString::fromUtf8("简体中文"));
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Removing the translator is a language change too, and the titles have to return to the
    // source texts.
    EXPECT_EQ(text(row(3), "labelSettingMenuType"), QString::fromUtf8("温度单位"));
}

// Destroying the popup while sub-dialogs are open runs no code of the half-destroyed popup or
// menu (the sanitizer build checks the dynamic types of every call).
TEST_F(SettingDialogTest, TeardownWithSubDialogsOpen) {
    showPopup();
    clickMenuRow(0);
    QPointer<QMeasureMenuDialog> menu(m_pPopup->findChild<QMeasureMenuDialog*>());
    ASSERT_TRUE(menu);
    clickRow(child<QListWidget>(menu, "listWidgetMeasureMenu"), 0);
    QPointer<QMeasureParamDialog> list(menu->findChild<QMeasureParamDialog*>());
    ASSERT_TRUE(list);
    // The popup owns the menu and the menu owns the list, so one delete takes down both levels
    // while they are open.
    delete m_pPopup;
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(list.isNull());

    // TearDown() needs no change for the new popup, because the main window owns it as well.
    m_pPopup = new QSettingDialog(m_pMainWindow);
    showPopup();
    clickMenuRow(2);
    QPointer<QSettingGeneralDialog> languages(generalDialog());
    ASSERT_TRUE(languages);
    delete m_pPopup;
    EXPECT_TRUE(languages.isNull());

    // And with a list that closed itself but is not deleted yet.
    m_pPopup = new QSettingDialog(m_pMainWindow);
    showPopup();
    clickMenuRow(3);
    languages = generalDialog();
    ASSERT_TRUE(languages);
    // The closed list still waits for its deletion when the popup is destroyed. The settle()
    // further down then shows that nothing is deleted twice.
    languages->close();
    delete m_pPopup;
    m_pPopup = nullptr;
    settle();
    EXPECT_TRUE(languages.isNull());
}

// Every text of the settings family fits its label or button in every language, with the fonts
// the application registers.
TEST(SettingDialogTexts, FitInEveryLanguage) {
    // Has to come before any dialog is made, as every width compared below depends on the fonts.
    AppStartup::registerApplicationFonts();
    resetSettingsValues();
    for (const QString& sKey : PublicDefsData::mapLanguageIdToKey) {
        SCOPED_TRACE(qPrintable(sKey));
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translation/" + sKey));
        // Installed before the windows are made, so that they are built with this language's
        // texts.
        QCoreApplication::installTranslator(&translator);
        // Popups close themselves (and go) as the next one becomes active: each is checked while
        // it is the active one, and only those still there are deleted.
        QList<QPointer<QWidget>> windows;
        auto* pPopup = new QSettingDialog(nullptr);
        pPopup->initSettingMenu(0, 1, true, true);
        windows << pPopup << new QMeasureMenuDialog(nullptr) << new QColorizeDialog(nullptr);
        auto* pMaterials = new QMeasureParamDialog(nullptr);
        pMaterials->initMeasureParamList(0);
        // This relies on the palette chooser being the last window added so far, so it has to stay
        // ahead of adding pMaterials.
        qobject_cast<QColorizeDialog*>(windows.last())->initColorizeList(0);
        windows << pMaterials;
        // The entry's texts depend on the unit, so one entry is made under each. Its type is not
        // set, because all its pages are turned through below.
        for (int nUnit : {0, 1, 2}) {
            g_nTempUnitType = nUnit;
            windows << new QMeasureParamEditDialog(nullptr);
        }
        for (const QPointer<QWidget>& window : windows) {
            QWidget* pWindow = window.data();
            const QList<QStackedWidget*> stacks = pWindow->findChildren<QStackedWidget*>();
            for (QStackedWidget* pStack : stacks) {
                // Every page is shown once so its labels get their geometry.
                for (int i = 0; i < pStack->count(); ++i) {
                    pStack->setCurrentIndex(i);
                    // Showing the window and running the events lays out the page just selected;
                    // before that the widths of its labels mean nothing.
                    pWindow->show();
                    QApplication::processEvents();
                    for (QLabel* pLabel : pStack->currentWidget()->findChildren<QLabel*>()) {
                        // Polishing applies the style's font. Measuring earlier could use another
                        // font and give the wrong width.
                        pLabel->ensurePolished();
                        EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()),
                                  pLabel->width())
                            << qPrintable(pLabel->objectName() + " " + pLabel->text());
                    }
                    for (QPushButton* pButton :
                         pStack->currentWidget()->findChildren<QPushButton*>()) {
                        pButton->ensurePolished();
                        // A button has to leave 8 pixels beside its text, while a label may be
                        // filled completely.
                        EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()),
                                  pButton->width() - 8)
                            << qPrintable(pButton->objectName() + " " + pButton->text());
                    }
                }
            }
            // Second pass, for labels outside any stack and for windows that have none.
            pWindow->show();
            QApplication::processEvents();
            for (QLabel* pLabel : pWindow->findChildren<QLabel*>()) {
                // Hidden labels are skipped, since labels on covered pages had their check while
                // their page was the current one.
                if (pLabel->isVisible()) {
                    EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()),
                              pLabel->width())
                        << qPrintable(pLabel->objectName() + " " + pLabel->text());
                }
            }
        }
        for (const QPointer<QWidget>& window : windows) {
            // A window that has already deleted itself reads as null here, and deleting null does
            // nothing.
            delete window.data();
        }
        QCoreApplication::removeTranslator(&translator);
        // There is no fixture to restore the unit, and the next language has to make its popup and
        // menu in Celsius again.
        g_nTempUnitType = 0;
    }
}

}  // namespace
