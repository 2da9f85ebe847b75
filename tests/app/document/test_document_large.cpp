// The library page over a folder of 10 000 files, driven as a user would: scrolled to the end by
// the mouse wheel, everything selected, refreshed, everything deleted. The GUI thread keeps
// answering (the GUI meter), the page keeps a bounded number of tile widgets, and every file
// is accounted for afterwards.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "TipMessageBox.h"
#include "document_page_fixture.h"
#include "gui_meter.h"

namespace {

// Which threads remove files while a test watches (see unlink below).
std::atomic<bool> g_bWatchUnlinks{false};
std::atomic<int> g_nUnlinksOnGuiThread{0};
std::atomic<int> g_nUnlinksElsewhere{0};
pthread_t g_guiThread;

}  // namespace

// The library page removes files with unlink(): this binary's own definition takes every such
// call, counts on which thread it came while a test watches, and removes the file. A delete of
// 10 000 files on the GUI thread costs about as much time as a busy host can add to any piece of
// work (see gui_meter.h), so the thread is checked here as well as the time.
extern "C" int unlink(const char* pPath) noexcept {
    if (g_bWatchUnlinks.load()) {
        ++(pthread_equal(pthread_self(), g_guiThread) != 0 ? g_nUnlinksOnGuiThread
                                                           : g_nUnlinksElsewhere);
    }
    return unlinkat(AT_FDCWD, pPath, 0);
}

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

using namespace DocumentTest;

constexpr int kFiles = 10000;

// Debug lines of the thumbnail makers (files here are not real videos) are not wanted 10 000 times.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& sText) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        fprintf(stderr, "%s\n", qPrintable(sText));
    }
}

class DocumentLargeTest : public DocumentPageTest {
protected:
    void SetUp() override {
        DocumentPageTest::SetUp();
        m_previousHandler = qInstallMessageHandler(quietDebug);
    }
    void TearDown() override {
        qInstallMessageHandler(m_previousHandler);
        DocumentPageTest::TearDown();
    }
    QtMessageHandler m_previousHandler = nullptr;
};

QString fileName(int i) {
    return QStringLiteral("clip%1.mp4").arg(i, 5, 10, QChar('0'));
}

TEST_F(DocumentLargeTest, ScrolledSelectedRefreshedAndDeletedWithoutStalls) {
    QStringList listAll;
    for (int i = 0; i < kFiles; ++i) {
        listAll << fileName(i);
        ASSERT_TRUE(writeFile(photoDir() + "/" + listAll.last(), "x"));
    }
    clickFolder(0);
    ASSERT_EQ(countLabel()->text(), QStringLiteral("%1个项目").arg(kFiles));
    // The process's first message box loads its font faces (a one-time cost of some 60 ms): one
    // is shown and cancelled before the meter starts.
    pressTile(0);
    answerModal([](QWidget* pWidget) {
        auto* pBox = qobject_cast<TipMessageBox*>(pWidget);
        if (pBox == nullptr) {
            return false;
        }
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnCancelDelete"), Qt::LeftButton);
        return true;
    });
    click("btnDeleteFile");
    pressTile(0);
    // Two files chosen before scrolling: one pressed, one double-clicked.
    pressTile(1);
    QTest::mouseDClick(tile(2), Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    GuiMeter meter;
    meter.setPhase("scroll");

    // Wheel down until every row is there and the view stands at the end.
    QScrollBar* pBar = grid()->verticalScrollBar();
    QWidget* pViewport = grid()->viewport();
    const QPoint centre = pViewport->rect().center();
    int nMostTiles = 0;
    int nWheels = 0;
    while ((grid()->count() < kFiles || pBar->value() < pBar->maximum()) && nWheels < 50000) {
        QWheelEvent wheel(centre, pViewport->mapToGlobal(centre), QPoint(), QPoint(0, -120 * 5),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &wheel);
        QApplication::processEvents();
        nMostTiles = std::max(nMostTiles, page()->tileWidgetCount());
        ++nWheels;
    }
    ASSERT_EQ(grid()->count(), kFiles) << nWheels << " wheel events";
    EXPECT_EQ(pBar->value(), pBar->maximum());
    EXPECT_LE(nMostTiles, 150);
    EXPECT_EQ(page()->documentItemWidget(0), nullptr);
    ASSERT_NE(page()->documentItemWidget(kFiles - 1), nullptr);
    EXPECT_EQ(page()->documentItemWidget(kFiles - 1)->filePath(),
              photoDir() + "/" + fileName(kFiles - 1));

    // The selection is held by the files: the reused tiles down here show none, and the two
    // files chosen at the top show selected again when their rows come back.
    for (int i = kFiles - 40; i < kFiles; ++i) {
        if (QDocumentItemWidget* pTile = page()->documentItemWidget(i)) {
            EXPECT_FALSE(pTile->isSelected()) << i;
        }
    }
    EXPECT_EQ(countLabel()->text(), QStringLiteral("%1个项目 选中2个项目").arg(kFiles));
    grid()->scrollToTop();
    QApplication::processEvents();
    EXPECT_FALSE(tile(0)->isSelected());
    EXPECT_TRUE(tile(1)->isSelected());
    EXPECT_TRUE(tile(2)->isSelected());

    meter.setPhase("select-all");
    click("btnSeleteAll");
    EXPECT_EQ(countLabel()->text(), QStringLiteral("%1个项目 选中%1个项目").arg(kFiles));
    EXPECT_TRUE(tile(0)->isSelected());
    click("btnSeleteAll");
    EXPECT_EQ(countLabel()->text(), QStringLiteral("%1个项目").arg(kFiles));
    EXPECT_FALSE(tile(1)->isSelected());

    meter.setPhase("refresh");
    click("btnRefresh");
    waitListed();
    EXPECT_EQ(countLabel()->text(), QStringLiteral("%1个项目").arg(kFiles));
    EXPECT_EQ(grid()->count(), 40);

    // Delete every file; one that arrives after the answer was not confirmed and stays.
    meter.setPhase("delete");
    click("btnSeleteAll");
    QSignalSpy deleted(page(), &QDocumentWidget::signal_resetAnalysisFileByDelete);
    answerModal([this](QWidget* pWidget) {
        auto* pBox = qobject_cast<TipMessageBox*>(pWidget);
        if (pBox == nullptr) {
            return false;
        }
        EXPECT_EQ(pBox->findChild<QLabel*>("labelMessageDeleteTitle")->text(),
                  QStringLiteral("确定删除%1文件？").arg(kFiles));
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
        EXPECT_TRUE(writeFile(photoDir() + "/late.mp4", "x"));
        return true;
    });
    auto* pDelete = child<QPushButton>("btnDeleteFile");
    g_guiThread = pthread_self();
    g_bWatchUnlinks = true;
    QTest::mouseClick(pDelete, Qt::LeftButton);
    EXPECT_TRUE(page()->isDeleting());
    EXPECT_FALSE(pDelete->isEnabled());
    ASSERT_TRUE(processUntil([this]() { return !page()->isDeleting(); }, 120000));
    g_bWatchUnlinks = false;
    // Every file went on another thread.
    EXPECT_EQ(g_nUnlinksOnGuiThread.load(), 0);
    EXPECT_GE(g_nUnlinksElsewhere.load(), kFiles);
    QApplication::processEvents();
    // The stalls are judged here: what follows is the test's own checking of 10 000 names.
    meter.beat();
    std::printf("wheel events: %d, most tile widgets: %d\n", nWheels, nMostTiles);
    // Pieces here take 10 to 20 ms; a busy host adds up to about 110 ms to one of them now and
    // then. What this catches is work for every file or tile at once on the GUI thread (making
    // 10 000 tiles takes seconds) or a wait for the delete; the delete's own thread is checked
    // above.
    expectNoStallOver(meter, 200.0);

    ASSERT_EQ(deleted.count(), 1);
    QStringList listDeleted = deleted.at(0).at(0).toStringList();
    EXPECT_EQ(listDeleted.size(), kFiles);
    for (QString& sPath : listDeleted) {
        sPath = QFileInfo(sPath).fileName();
    }
    std::sort(listDeleted.begin(), listDeleted.end());
    EXPECT_EQ(listDeleted, listAll);
    EXPECT_EQ(QDir(photoDir()).entryList(QDir::Files), QStringList({"late.mp4"}));
    EXPECT_EQ(toastText(), "删除成功");
    EXPECT_EQ(countLabel()->text(), "0个项目");
    EXPECT_LE(page()->tileWidgetCount(), 150);
}

}  // namespace
