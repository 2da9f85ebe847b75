// A library page over a scratch application folder, with the helpers its tests share: clicks on
// folder rows and tool buttons, the tiles in grid order, the count label and the toast.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "AppPaths.h"
#include "AppSettings.h"
#include "QDocumentItemWidget.h"
#include "QDocumentWidget.h"
#include "ToastTip.h"
#include "document_test_support.h"
#include "shown_text.h"

class DocumentPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        AppPaths::setRootDir(m_root.path());
        AppSettings::createDefaultSettings();
        ASSERT_TRUE(QDir().mkpath(photoDir()));
        g_eFileSortType = PublicDefsData::FileSort_Name;
        g_eFileSortOrderType = PublicDefsData::FileSortOrder_Ascending;
        g_recordingState = RecordingState();
    }
    void TearDown() override {
        m_pPage.reset();
        g_recordingState = RecordingState();
        AppPaths::setRootDir(QString());
    }

    QString photoDir() const { return AppPaths::photoDir(); }
    QString scratch(const QString& sName) const { return m_root.filePath(sName); }

    // A shown page (the folder list reads the settings file when it is made).
    QDocumentWidget* page() {
        if (!m_pPage) {
            m_pPage = std::make_unique<QDocumentWidget>();
            m_pPage->resize(1540, 953);
            m_pPage->show();
            QApplication::processEvents();
        }
        return m_pPage.get();
    }

    template <typename T>
    T* child(const char* name) {
        T* p = page()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    QListWidget* folders() { return child<QListWidget>("listWidgetDirectory"); }
    QListWidget* grid() { return child<QListWidget>("listWidgetDocument"); }
    QLabel* countLabel() { return child<QLabel>("labelDocumentCount"); }
    int stackPage() { return child<QStackedWidget>("stackedWidgetDocument")->currentIndex(); }

    // Clicks folder row `nRow` and waits for its listing.
    void clickFolder(int nRow) {
        QListWidget* pList = folders();
        ASSERT_LT(nRow, pList->count());
        const QRect rect = pList->visualItemRect(pList->item(nRow));
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        waitListed();
    }
    void waitListed() {
        ASSERT_TRUE(processUntil([this]() { return !page()->isListing(); }));
        QApplication::processEvents();
    }
    void waitThumbnails() {
        ASSERT_TRUE(processUntil(
            [this]() { return !page()->isListing() && !page()->isMakingThumbnails(); }));
        QApplication::processEvents();  // the grid lays out and asks for the next rows
        ASSERT_TRUE(processUntil([this]() { return !page()->isMakingThumbnails(); }));
    }
    // Clicks a tool button; a delete is waited for until its worker is done.
    void click(const char* button) {
        auto* pButton = child<QPushButton>(button);
        ASSERT_TRUE(pButton->isEnabled()) << button;
        QTest::mouseClick(pButton, Qt::LeftButton);
        ASSERT_TRUE(processUntil([this]() { return !page()->isDeleting(); }));
        QApplication::processEvents();
    }

    // The tile over grid row `nRow` (row n shows record n); it exists while the row is near the
    // view, and the grid is scrolled to the row when it is not.
    QDocumentItemWidget* tile(int nRow) {
        if (page()->documentItemWidget(nRow) == nullptr && nRow < grid()->count()) {
            grid()->scrollToItem(grid()->item(nRow));
            QApplication::processEvents();
        }
        QDocumentItemWidget* pTile = page()->documentItemWidget(nRow);
        EXPECT_NE(pTile, nullptr) << "row " << nRow;
        return pTile;
    }
    // File names of the tiles in grid order, as their tool tips show them whole.
    QStringList tileNames() {
        QStringList names;
        for (int i = 0; i < grid()->count(); ++i) {
            names << shownText(tile(i)->findChild<QLabel*>("labelDocumentName1Part")->toolTip());
        }
        return names;
    }
    bool hasBadge(int nRow) {
        return tile(nRow)->findChild<QLabel*>("labelTempIcon")->isVisibleTo(tile(nRow));
    }
    void pressTile(int nRow) {
        QTest::mouseClick(tile(nRow), Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    }
    void scrollToBottom() {
        QScrollBar* pBar = grid()->verticalScrollBar();
        pBar->setValue(pBar->maximum());
        QApplication::processEvents();
    }
    QString toastText() {
        auto* pToast = page()->findChild<ToastTip*>();
        auto* pLabel = pToast ? pToast->findChild<QLabel*>("labelToastMessage") : nullptr;
        return pLabel ? pLabel->text() : QString();
    }

    QTemporaryDir m_root;
    std::unique_ptr<QDocumentWidget> m_pPage;
};
