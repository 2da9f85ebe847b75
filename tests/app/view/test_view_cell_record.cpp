// Recording the live view: the 40 ms tick driven by timer events, the menu's time and button, the
// file left behind (or not), and the recorder's own failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <memory>

#include "AppPaths.h"
#include "AppSettings.h"
#include "EventLoopWait.h"
#include "QVideoMenuDialog.h"
#include "QVideoPlayer.h"
#include "QVideoViewWidget.h"
#include "RecorderThread.h"
#include "gui_meter.h"
#include "recorder_clock.h"
#include "view_cell_support.h"
#include "view_test_support.h"

namespace {

class Recording : public testing::Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        ASSERT_TRUE(m_root.isValid());
        AppPaths::setRootDir(m_root.path());
        EventLoopWait::setHook([](int) {});
    }
    void TearDown() override {
        EventLoopWait::setHook({});
        AppPaths::setRootDir(QString());
        g_recordingState = RecordingState();
    }
    QStringList recordings() {
        return QDir(AppPaths::photoDir()).entryList({"*.mp4"}, QDir::Files);
    }
    // The stop returns at once; the file is finished on the recorder's thread and reported.
    static bool waitForReports(const QSignalSpy& finishSpy, int nReports) {
        return processUntil([&] { return finishSpy.count() >= nReports; });
    }
    static void tick(QVideoViewWidget& cell) {
        QTimerEvent event(cell.recordTimerId());
        QCoreApplication::sendEvent(&cell, &event);
    }

    QTemporaryDir m_root;
};

TEST_F(Recording, TimerTicksDriveTheMenuAndTheFilePlaysBack) {
    RecorderClock clock;
    QVideoViewWidget cell(0, false, true);
    cell.getStackedWidgetCameraView()->setCurrentIndex(1);
    cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
    QVideoMenuDialog* pMenu = cell.getVideoMenu();
    ASSERT_NE(pMenu, nullptr);
    auto* pRecordButton = pMenu->findChild<QPushButton*>(QStringLiteral("btnRecord"));
    auto* pTime = pMenu->findChild<QLabel*>(QStringLiteral("labelRecordTime"));
    auto* pTimeArea = pMenu->findChild<QWidget*>(QStringLiteral("widgetRecordTime"));
    QSignalSpy finishSpy(&cell, &QVideoViewWidget::signal_recordFinish);

    pMenu->slot_btnRecord_clicked();
    ASSERT_TRUE(cell.isRecording());
    ASSERT_NE(cell.recordTimerId(), 0);
    EXPECT_TRUE(g_recordingState.bIsRecording);
    EXPECT_TRUE(g_recordingState.sFilePath.startsWith(AppPaths::photoDir() + "/"));
    EXPECT_TRUE(g_recordingState.sFilePath.endsWith(".mp4"));

    // Tick k renders frame k; the recorded time before it is 40 (k - 1) ms.
    for (int k = 1; k <= 75; ++k) {
        clock.advance(RecorderThread::kFrameMs);
        tick(cell);
        const int nRecorded = k * 40;  // after this tick
        if (nRecorded <= 960) {
            EXPECT_FALSE(pTimeArea->isVisibleTo(pMenu)) << k;
        } else {
            EXPECT_TRUE(pTimeArea->isVisibleTo(pMenu)) << k;
        }
        // "00:00:00" until the second second, then one second behind the recorded time; the
        // button can stop the recording from two seconds on.
        const int nShown = nRecorded < 2000 ? 0 : nRecorded / 1000 - 1;
        EXPECT_EQ(pTime->text(), QVideoMenuDialog::formatTime(nShown)) << k;
        EXPECT_EQ(pRecordButton->isEnabled(), nRecorded >= 2000) << k;
    }
    const QString sPath = g_recordingState.sFilePath;
    pMenu->slot_btnRecord_clicked();
    EXPECT_FALSE(cell.isRecording());
    EXPECT_EQ(cell.recordTimerId(), 0);
    // The file is the recording's until the recorder has finished it.
    ASSERT_TRUE(waitForReports(finishSpy, 1));
    EXPECT_FALSE(g_recordingState.bIsRecording);
    ASSERT_EQ(finishSpy.count(), 1);
    EXPECT_TRUE(finishSpy.at(0).at(0).toBool());

    QVideoPlayer player(true);
    QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
    ASSERT_TRUE(player.OpenVideo(sPath));
    ASSERT_TRUE(player.InitPlayer(1));
    ASSERT_TRUE(processUntil([&] { return timeSpy.count() > 0; }));
    EXPECT_EQ(timeSpy.at(0).at(0).value<int64_t>(), 3000000);  // 75 frames at 25 a second
}

// The GUI thread blocked for a second in the middle of a recording (here a virtual second
// between two ticks): the video still lasts the time recorded and plays to its end.
TEST_F(Recording, AStalledGuiThreadNeitherShortensNorBreaksTheVideo) {
    RecorderClock clock;
    QVideoViewWidget cell(0, false, true);
    cell.getStackedWidgetCameraView()->setCurrentIndex(1);
    cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
    QVideoMenuDialog* pMenu = cell.getVideoMenu();
    auto* pTime = pMenu->findChild<QLabel*>(QStringLiteral("labelRecordTime"));
    auto* pRecordButton = pMenu->findChild<QPushButton*>(QStringLiteral("btnRecord"));
    QSignalSpy recordFinishSpy(&cell, &QVideoViewWidget::signal_recordFinish);
    pMenu->slot_btnRecord_clicked();
    ASSERT_TRUE(cell.isRecording());
    const QString sPath = g_recordingState.sFilePath;
    const int64_t nStart = clock.now();
    for (int k = 1; k <= 60; ++k) {
        clock.advance(k == 30 ? 1000 + RecorderThread::kFrameMs : RecorderThread::kFrameMs);
        tick(cell);
        if (k == 30) {
            // 2.2 s recorded: the menu counts the stalled second too.
            EXPECT_EQ(pTime->text(), QVideoMenuDialog::formatTime(1));
            EXPECT_TRUE(pRecordButton->isEnabled());
        }
    }
    EXPECT_EQ(pTime->text(), QVideoMenuDialog::formatTime(2));
    clock.advance(25);
    const int64_t nRecordedMs = clock.now() - nStart;
    pMenu->slot_btnRecord_clicked();
    ASSERT_FALSE(cell.isRecording());
    ASSERT_TRUE(waitForReports(recordFinishSpy, 1));

    QVideoPlayer player(true);
    player.PlayerThread()->SetBaseFrameIntervalMs(0);
    QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
    QSignalSpy frameSpy(&player, &QVideoPlayer::signal_sendVideoFrameData);
    QSignalSpy finishSpy(&player, &QVideoPlayer::signal_sendPlayFinish);
    ASSERT_TRUE(player.OpenVideo(sPath));
    ASSERT_EQ(timeSpy.count(), 1);
    const int64_t nDurationUs = timeSpy.at(0).at(0).value<int64_t>();
    EXPECT_NEAR(double(nDurationUs), double(nRecordedMs) * 1000, 40000);

    ASSERT_TRUE(player.InitPlayer(1));
    player.StartPlay();
    ASSERT_TRUE(processUntil([&] { return finishSpy.count() == 1; }));
    player.PlayerThread()->wait();
    QCoreApplication::sendPostedEvents();
    // Every picture of the 25 a second, in order, up to the last second.
    EXPECT_EQ(frameSpy.count(), nDurationUs / 40000);
    int nLast = 0;
    for (const QList<QVariant>& frame : frameSpy) {
        EXPECT_GE(frame.at(1).toInt(), nLast);
        nLast = frame.at(1).toInt();
    }
    EXPECT_EQ(nLast, nRecordedMs / 1000);
}

// After a long stall of the GUI thread (a minute between two ticks of the virtual clock) the held
// picture fills every missed slot, so the file keeps its length and its 25 pictures a second, and
// no tick, the one after the stall included, costs the GUI thread a burst of encoding.
TEST_F(Recording, ALongStallIsCaughtUpWithoutABurstOnTheGuiThread) {
    RecorderClock clock;
    QVideoViewWidget cell(0, false, true);
    cell.getStackedWidgetCameraView()->setCurrentIndex(1);
    cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
    QSignalSpy finishSpy(&cell, &QVideoViewWidget::signal_recordFinish);
    cell.slot_record(true);
    ASSERT_TRUE(cell.isRecording());
    const QString sPath = g_recordingState.sFilePath;
    const int64_t nStart = clock.now();
    double fLongestTickMs = 0;
    [[maybe_unused]] int nLongestTick = 0;  // judged only where the build is not instrumented
    for (int k = 1; k <= 50; ++k) {
        clock.advance(k == 25 ? 60000 : RecorderThread::kFrameMs);
        const double fBefore = threadOwnMs();
        tick(cell);
        const double fTickMs = threadOwnMs() - fBefore;
        if (fTickMs > fLongestTickMs) {
            fLongestTickMs = fTickMs;
            nLongestTick = k;
        }
    }
    clock.advance(RecorderThread::kFrameMs / 2);
    const int64_t nRecordedMs = clock.now() - nStart;
    cell.slot_record(false);
    ASSERT_TRUE(waitForReports(finishSpy, 1));
    ASSERT_TRUE(finishSpy.at(0).at(0).toBool());
#if !defined(__SANITIZE_ADDRESS__)
    // Instrumented builds run several times slower; the cost is measured there but not judged.
    // A tick costs a few milliseconds, the minute's 1 500 pictures encoded on this thread would
    // cost seconds; a busy host can add some 110 ms to any tick (see gui_meter.h).
    EXPECT_LE(fLongestTickMs, 250.0) << "tick " << nLongestTick;
#endif

    QVideoPlayer player(true);
    QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
    ASSERT_TRUE(player.OpenVideo(sPath));
    ASSERT_EQ(timeSpy.count(), 1);
    const int64_t nDurationUs = timeSpy.at(0).at(0).value<int64_t>();
    EXPECT_NEAR(double(nDurationUs), double(nRecordedMs) * 1000, 40000);
    // Every slot holds a picture: the player counts 25 a second to the end.
    player.PlayerThread()->SetBaseFrameIntervalMs(0);
    int nPictures = 0;  // counted, not kept: they are hundreds
    QObject::connect(&player, &QVideoPlayer::signal_sendVideoFrameData, &player,
                     [&nPictures] { ++nPictures; });
    QSignalSpy playFinishSpy(&player, &QVideoPlayer::signal_sendPlayFinish);
    ASSERT_TRUE(player.InitPlayer(1));
    player.StartPlay();
    // A safety net only: the minute of pictures is decoded as fast as the machine allows, which
    // is slow in the sanitizer build on a busy machine.
    ASSERT_TRUE(processUntil([&] { return playFinishSpy.count() == 1; }, 180000));
    player.PlayerThread()->wait();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nPictures, nDurationUs / 40000);
}

// A stop just after the GUI thread stalled for 30 s: the held picture must fill the 750 slots
// of the stall, which the recorder's thread encodes. The click returns at once and the window
// stays free while the file is finished; the file still holds the whole time recorded.
TEST_F(Recording, AStopAfterALongStallNeverHoldsTheWindow) {
    RecorderClock clock;
    QVideoViewWidget cell(0, false, true);
    cell.getStackedWidgetCameraView()->setCurrentIndex(1);
    cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
    QVideoMenuDialog* pMenu = cell.getVideoMenu();
    QSignalSpy finishSpy(&cell, &QVideoViewWidget::signal_recordFinish);
    pMenu->slot_btnRecord_clicked();
    ASSERT_TRUE(cell.isRecording());
    const QString sPath = g_recordingState.sFilePath;
    const int64_t nStart = clock.now();
    for (int k = 1; k <= 50; ++k) {
        clock.advance(RecorderThread::kFrameMs);
        tick(cell);
    }
    clock.advance(30000);
    tick(cell);  // the first tick after the stall
    clock.advance(RecorderThread::kFrameMs / 2);
    const int64_t nRecordedMs = clock.now() - nStart;

    GuiMeter meter;
    meter.setPhase("stop click");
    pMenu->slot_btnRecord_clicked();
    meter.beat();
    EXPECT_FALSE(cell.isRecording());
    meter.setPhase("finishing");
    ASSERT_TRUE(waitForReports(finishSpy, 1));
    meter.beat();
    expectNoStallOver(meter, 100.0);
    ASSERT_TRUE(finishSpy.at(0).at(0).toBool());
    EXPECT_FALSE(g_recordingState.bIsRecording);

    QVideoPlayer player(true);
    QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
    ASSERT_TRUE(player.OpenVideo(sPath));
    ASSERT_EQ(timeSpy.count(), 1);
    EXPECT_NEAR(double(timeSpy.at(0).at(0).value<int64_t>()), double(nRecordedMs) * 1000, 40000);
}

TEST_F(Recording, ANewRecordingNeverReplacesAFile) {
    QVideoViewWidget cell(0, false, true);
    cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
    QDir().mkpath(AppPaths::photoDir());
    // Two recordings within one second want the same name.
    cell.slot_record(true);
    tick(cell);
    const QString sFirst = g_recordingState.sFilePath;
    cell.slot_record(false);
    cell.slot_record(true);
    tick(cell);
    const QString sSecond = g_recordingState.sFilePath;
    cell.slot_record(false);
    EXPECT_NE(sFirst, sSecond);
    EXPECT_EQ(recordings().size(), 2);
}

// The close of the cell (the window's close, or the end the program is asked for) finishes a
// recording with its whole length: one still running, and one whose stop was clicked just before
// and is still being finished after a long stall.
TEST_F(Recording, ClosingTheCellFinishesItsRecordingWhole) {
    for (const bool bStoppedFirst : {false, true}) {
        SCOPED_TRACE(bStoppedFirst ? "stopped just before" : "still recording");
        RecorderClock clock;
        QString sPath;
        int64_t nRecordedMs = 0;
        {
            QVideoViewWidget cell(0, false, true);
            cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
            cell.slot_record(true);
            sPath = g_recordingState.sFilePath;
            const int64_t nStart = clock.now();
            for (int k = 1; k <= 50; ++k) {
                clock.advance(k == 50 ? 10000 : RecorderThread::kFrameMs);
                tick(cell);
            }
            clock.advance(RecorderThread::kFrameMs / 2);
            nRecordedMs = clock.now() - nStart;
            if (bStoppedFirst) {
                cell.slot_record(false);
            }
        }
        EXPECT_FALSE(g_recordingState.bIsRecording);
        QVideoPlayer player(true);
        QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
        ASSERT_TRUE(player.OpenVideo(sPath));
        ASSERT_TRUE(player.InitPlayer(1));
        ASSERT_EQ(timeSpy.count(), 1);
        EXPECT_NEAR(double(timeSpy.at(0).at(0).value<int64_t>()), double(nRecordedMs) * 1000,
                    40000);
    }
}

TEST_F(Recording, FailuresReportFalseAndLeaveNoFile) {
    QVideoViewWidget cell(0, false, true);
    cell.setCameraImage(makeSourcePicture(), makeSourcePicture());
    QSignalSpy finishSpy(&cell, &QVideoViewWidget::signal_recordFinish);
    QVideoMenuDialog* pMenu = cell.getVideoMenu();
    // The recording ended as a failure (its report the last of `nReports`): flags cleared, the
    // menu idle.
    const auto expectEndedAsFailure = [&](int nReports) {
        ASSERT_EQ(finishSpy.count(), nReports);
        EXPECT_FALSE(finishSpy.at(nReports - 1).at(0).toBool());
        EXPECT_FALSE(cell.isRecording());
        EXPECT_EQ(cell.recordTimerId(), 0);
        EXPECT_FALSE(g_recordingState.bIsRecording);
        EXPECT_TRUE(g_recordingState.sFilePath.isEmpty());
        EXPECT_FALSE(pMenu->isRecording());
        EXPECT_TRUE(pMenu->findChild<QPushButton*>(QStringLiteral("btnRecord"))->isEnabled());
    };

    // Stopped before its first frame: nothing to keep.
    cell.slot_record(true);
    ASSERT_TRUE(cell.isRecording());
    cell.slot_record(false);
    ASSERT_TRUE(waitForReports(finishSpy, 1));
    ASSERT_EQ(finishSpy.count(), 1);
    EXPECT_FALSE(finishSpy.at(0).at(0).toBool());
    EXPECT_TRUE(recordings().isEmpty());

    // The recorder's set-up failed after the click (it is reported later, from its own thread):
    // the recording ends as a failed start does; a report that comes after the end changes
    // nothing.
    pMenu->slot_btnRecord_clicked();
    ASSERT_TRUE(cell.isRecording());
    emit cell.getVideoPlayer()->signal_recordFailed();
    expectEndedAsFailure(2);
    EXPECT_TRUE(recordings().isEmpty());
    emit cell.getVideoPlayer()->signal_recordFailed();
    EXPECT_EQ(finishSpy.count(), 2);

    // A folder that cannot take a file (here "Photo" is a plain file, which even a superuser
    // cannot write into): false at once, flags cleared, the menu idle.
    {
        ASSERT_TRUE(QDir(AppPaths::photoDir()).removeRecursively());
        QFile blocker(AppPaths::photoDir());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    pMenu->slot_btnRecord_clicked();
    expectEndedAsFailure(3);
}

TEST(RecorderThreadFile, AFailedOrEmptyRecordingLeavesNoFile) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath("r.mp4");
    RecorderThread recorder;
    // Started and stopped with no frame: false, no file.
    ASSERT_TRUE(recorder.StartRecord(sPath));
    EXPECT_FALSE(recorder.StopRecord());
    EXPECT_FALSE(QFile::exists(sPath));
    // A failing write: false, no file.
    ASSERT_TRUE(recorder.StartRecord(sPath));
    QImage picture(240, 320, QImage::Format_RGB32);
    picture.fill(Qt::red);
    recorder.slot_encodeFrame(picture);
    recorder.failWritesForTest();
    for (int i = 0; i < 40; ++i) {
        recorder.slot_encodeFrame(picture);
    }
    EXPECT_FALSE(recorder.StopRecord());
    EXPECT_FALSE(QFile::exists(sPath));
    // A good one after both.
    ASSERT_TRUE(recorder.StartRecord(sPath));
    recorder.slot_encodeFrame(picture);
    EXPECT_TRUE(recorder.StopRecord());
    EXPECT_GT(QFileInfo(sPath).size(), 0);
}

}  // namespace
