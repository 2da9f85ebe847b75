/*
 * Prepares the page under test with hooks in place of its questions and pauses, makes files to
 * import, and reads back what the page shows. Setup installs the hooks before the page is built,
 * and teardown destroys the page before it removes them, since the folder chooser holds a pointer
 * to the fixture. The unit and the recording state are globals, so both are reset before and after
 * a test.
 */
#include "offline_page_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

#include "AppSettings.h"
#include "EventLoopWait.h"
#include "FolderQuestion.h"
#include "QFileItemWidget.h"
#include "ToastTip.h"
#include "csv_fixture.h"
#include "view_cell_support.h"
#include "view_test_support.h"

void OfflinePage::SetUp() {
    ensureViewTestApp();
    ASSERT_TRUE(dir.isValid());
    g_nTempUnitType = 0;
    g_recordingState = RecordingState();
    EventLoopWait::setHook([](int) {});
    // Timers and posted events still run in a tile pause, while mouse and key input waits.
    QOfflineAnalysisWidget::setTilePauseHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // Counting the questions lets a test prove that none was asked. An empty `sChosenDir` acts as
    // a cancelled question.
    FolderQuestion::setChooser([this](QWidget*, const QString&, const QString& sStartDir) {
        ++nDirQuestions;
        sAskedFrom = sStartDir;
        return sChosenDir;
    });
    page = std::make_unique<QOfflineAnalysisWidget>();
    page->resize(1540, 953);
    page->show();
}

void OfflinePage::TearDown() {
    page.reset();
    FolderQuestion::setChooser({});
    QOfflineAnalysisWidget::setTilePauseHook({});
    EventLoopWait::setHook({});
    g_nTempUnitType = 0;
    g_recordingState = RecordingState();
}

QString OfflinePage::makePhoto(const QString& sName, const QString& sItemJson) {
    const QString sPath = dir.filePath(sName);
    // The name may contain a folder, as in "Photo/p0.png", and opening a file for writing does not
    // create folders.
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    PhotoDataParam data;
    EXPECT_TRUE(writePhotoFixture(sPath, makeFixtureFrame(), sItemJson, data));
    return sPath;
}

QStringList OfflinePage::makePhotos(int n, const QString& sSubDir) {
    QStringList list;
    for (int i = 0; i < n; ++i) {
        const QString sName = (sSubDir.isEmpty() ? QString() : sSubDir + QLatin1Char('/')) +
                              QStringLiteral("p%1.png").arg(i);
        // The point moves with the file number: p0.png has it at x 20, p1.png at x 21.
        list << makePhoto(sName,
                          QStringLiteral(R"([{"id":1,"type":"P","x":%1,"y":40}])").arg(20 + i));
    }
    return list;
}

QStringList OfflinePage::makeVideos(int n) {
    QStringList list;
    for (int i = 0; i < n; ++i) {
        const QString sPath = dir.filePath(QStringLiteral("v%1.mp4").arg(i));
        QFile file(sPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        list << sPath;
    }
    return list;
}

QStringList OfflinePage::namesOf(const QStringList& listPath) {
    QStringList list;
    for (const QString& sPath : listPath) {
        list << QFileInfo(sPath).fileName();
    }
    return list;
}

QString OfflinePage::toastText() const {
    QStringList texts;
    for (QLabel* pLabel : page->getToastTip()->findChildren<QLabel*>()) {
        // Labels without text are left out, so a toast with a single message equals that message,
        // with no stray '|'.
        if (!pLabel->text().isEmpty()) {
            texts << pLabel->text();
        }
    }
    return texts.join(QLatin1Char('|'));
}

int OfflinePage::tilesWithRecord(bool bIsVideo) const {
    QListWidget* pList = bIsVideo ? page->getVideoList() : page->getPhotoList();
    const QMap<int, FileItemInfo>& map =
        bIsVideo ? page->getVideoRecords() : page->getPhotoRecords();
    int n = 0;
    for (int row = 0; row < pList->count(); ++row) {
        auto* pTile = qobject_cast<QFileItemWidget*>(pList->itemWidget(pList->item(row)));
        // The record has to point back at this very row. A record that still carries the item of
        // another row is not counted, so comparing the result with the row count reveals stale
        // tiles.
        if (pTile != nullptr && map.contains(pTile->itemIndex()) &&
            map.value(pTile->itemIndex()).pItem == pList->item(row)) {
            ++n;
        }
    }
    return n;
}
