// The palette chooser: its ten rows and tick, a click's two signals and the closing, closing
// without a choice when another window becomes active, and the name table.
#include <gtest/gtest.h>

#include "qt_test_app.h"
#include "settings_test_support.h"

#include <QLabel>
#include <QTranslator>

#include "QColorizeDialog.h"

namespace {

using namespace SettingsTest;

// Builds the chooser alone or over a plain window and reads it from outside, through child widgets
// found by object name and through its two signals. The row number, the palette id and the key of
// the name map are one index from 0 to 9, so kNames serves as the expected text for both the rows
// and the map. Dialogs that are going to close live on the heap behind a QPointer, which turns
// null once settle() has let the deletion happen.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// The position is the palette id: Colorize_IronRed is 7 and finds "铁红" at index 7.
const char* const kNames[] = {"白热", "彩虹", "丛林", "黑热", "红热",
                              "极光", "金光", "铁红", "微光", "医疗"};

TEST(QColorizeDialog, TenRowsWithTheTickOnTheCurrentPalette) {
    QColorizeDialog dialog(nullptr);
    dialog.initColorizeList(PublicDefsData::Colorize_IronRed);
    EXPECT_EQ(dialog.size(), QSize(344, 416));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    // A dialog that deletes itself on close may stand on the stack here because nothing in this
    // test closes it.
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_DeleteOnClose));
    auto* pList = child<QListWidget>(&dialog, "listWidgetColorize");
    ASSERT_EQ(pList->count(), 10);
    EXPECT_EQ(pList->currentRow(), 7);
    for (int i = 0; i < 10; ++i) {
        QWidget* pRow = pList->itemWidget(pList->item(i));
        EXPECT_EQ(child<QLabel>(pRow, "labelColorizeItemType")->text(),
                  QString::fromUtf8(kNames[i]));
        // The dialog is not shown, so isVisible() would be false for every tick; isVisibleTo()
        // asks whether the tick would show along with its row.
        EXPECT_EQ(child<QLabel>(pRow, "labelColorizeItemTick")->isVisibleTo(pRow), i == 7) << i;
        EXPECT_EQ(pList->visualItemRect(pList->item(i)).height(), 40);
    }
    // An id outside the table ticks nothing.
    QColorizeDialog other(nullptr);
    other.initColorizeList(12);
    auto* pOtherList = child<QListWidget>(&other, "listWidgetColorize");
    for (int i = 0; i < pOtherList->count(); ++i) {
        QWidget* pRow = pOtherList->itemWidget(pOtherList->item(i));
        EXPECT_FALSE(child<QLabel>(pRow, "labelColorizeItemTick")->isVisibleTo(pRow));
    }
}

TEST(QColorizeDialog, ClickEmitsIdThenNameAndCloses) {
    QPointer<QColorizeDialog> dialog(new QColorizeDialog(nullptr));
    dialog->initColorizeList(PublicDefsData::Colorize_IronRed);
    dialog->show();
    activate(dialog);
    QStringList events;
    QObject::connect(dialog, &QColorizeDialog::signal_setColorizeType,
                     [&](PublicDefsData::ColorizeType e) { events << QString("id %1").arg(e); });
    QObject::connect(dialog, &QColorizeDialog::signal_resetColorize,
                     [&](const QString& s) { events << "name " + s; });
    auto* pList = child<QListWidget>(dialog, "listWidgetColorize");
    clickRow(pList, 1);
    // Comparing the whole list checks the order and also that neither signal came twice.
    EXPECT_EQ(events, QStringList({"id 1", QString::fromUtf8("name 彩虹")}));
    QWidget* pRow = pList->itemWidget(pList->item(1));
    EXPECT_TRUE(child<QLabel>(pRow, "labelColorizeItemTick")->isVisibleTo(pRow));
    // Closing hides the dialog at once while the deletion waits for settle(), which is why the row
    // could still be read after the click.
    EXPECT_FALSE(dialog->isVisible());
    settle();
    EXPECT_TRUE(dialog.isNull());
}

TEST(QColorizeDialog, AnotherWindowActivatedClosesItSilently) {
    QWidget page;
    page.resize(400, 300);
    page.show();
    QPointer<QColorizeDialog> dialog(new QColorizeDialog(&page));
    dialog->initColorizeList(0);
    int nSignals = 0;
    QObject::connect(dialog, &QColorizeDialog::signal_setColorizeType, [&] { ++nSignals; });
    QObject::connect(dialog, &QColorizeDialog::signal_resetColorize, [&] { ++nSignals; });
    dialog->show();
    activate(dialog);
    // Without the dialog being active first, activating the page would take nothing away from it
    // and prove nothing.
    ASSERT_EQ(QApplication::activeWindow(), dialog.data());
    activate(&page);
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(nSignals, 0);
}

TEST(QColorizeDialog, NameTableWithoutFilling) {
    QColorizeDialog dialog(nullptr);
    // The map is ready from construction, before initColorizeList() has made any row.
    const QMap<int, QString> names = dialog.getColorizeMap();
    ASSERT_EQ(names.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(names.value(i), QString::fromUtf8(kNames[i]));
    }
    EXPECT_EQ(child<QListWidget>(&dialog, "listWidgetColorize")->count(), 0);

    // The names come in the language of the moment the dialog is made.
    QTranslator english;
    ASSERT_TRUE(english.load(":/translation/Language_en"));
    QCoreApplication::installTranslator(&english);
    // The temporary dialog is made while the translator is installed, and its names stay English
    // after the translator is removed.
    const QMap<int, QString> englishNames = QColorizeDialog(nullptr).getColorizeMap();
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(englishNames.value(PublicDefsData::Colorize_Rainbow), "Rainbow");
    EXPECT_EQ(englishNames.value(PublicDefsData::Colorize_IronRed), "Iron red");
}

}  // namespace
