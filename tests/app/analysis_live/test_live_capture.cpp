// The capture menu's commands on the live page over the simulated module: photos, recordings,
// range switches, and the isotherm bounds kept for photos.
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTimerEvent>

#include <chrono>
#include <functional>

#include "CorrectTemp.h"
#include "QCameraLx48.h"
#include "QVideoPlayer.h"
#include "ThermalPhotoFile.h"
#include "gui_meter.h"
#include "library_loads.h"
#include "live_page_fixture.h"
#include "recorder_clock.h"
#include "view_cell_support.h"

using namespace PublicDefsData;

namespace {

using livetest::LivePageTest;

QStringList photoFiles(const char* sPattern) {
    return QDir(AppPaths::photoDir()).entryList({QLatin1String(sPattern)}, QDir::Files, QDir::Name);
}

TEST_F(LivePageTest, PhotoIsANewRadiometricFileWithTheSceneAndTheSwitchedRange) {
    ASSERT_TRUE(announceAndStream());
    QSignalSpy refreshSpy(&page(), &QOnlineAnalysisWidget::signal_refreshDocument);

    menu().slot_btnSwitchRange_clicked();  // the menu starts in range 1: to 0
    EXPECT_EQ(toastText(), QString::fromUtf8("切换高温"));
    EXPECT_EQ(g_nTempRange.load(), 0);
    EXPECT_EQ(cell().getTempRange(), 0);

    // Frames go on reaching the page after the switch. (Counted where the camera takes them: the
    // page's own hand-over count can come round to the same value within one pass of the event
    // loop.)
    auto* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    ASSERT_NE(pCamera, nullptr);
    const int nTaken = pCamera->frameCounters().consumedCount();
    ASSERT_TRUE(
        processUntil([&] { return pCamera->frameCounters().consumedCount() >= nTaken + 2; }));

    // The file the photo's name is wanted for is already there: it is never replaced.
    const QStringList premade =
        writeAmongTakenNames(AppPaths::photoDir(), QString(), QStringLiteral(".png"), [&] {
            refreshSpy.clear();
            menu().slot_btnTakePhoto_clicked();
        });
    ASSERT_FALSE(premade.isEmpty());
    EXPECT_EQ(toastText(), QString::fromUtf8("图片已保存到素材库“Photo”"));
    ASSERT_EQ(refreshSpy.count(), 1);
    EXPECT_EQ(refreshSpy.at(0).at(0).toString(), AppPaths::photoDir());
    for (const QString& sPath : premade) {
        EXPECT_EQ(readWholeFile(sPath), "premade");
    }
    const QStringList files = photoFiles("*.png");
    ASSERT_EQ(files.size(), premade.size() + 1);
    QString sPhoto;
    for (const QString& sName : files) {
        if (!premade.contains(AppPaths::photoDir() + "/" + sName)) {
            sPhoto = AppPaths::photoDir() + "/" + sName;
        }
    }
    EXPECT_TRUE(QFileInfo(sPhoto).fileName().contains('_')) << sPhoto.toStdString();

    ThermalPhotoFile::PhotoFileContent content;
    ASSERT_EQ(ThermalPhotoFile::readPhotoFile(sPhoto, content), ThermalPhotoFile::ReadError::None);
    EXPECT_EQ(content.data.sDeviceType, QStringLiteral("Lx48"));
    EXPECT_EQ(content.data.nGain, 0);
    EXPECT_FALSE(content.data.bIsUseRuler);
    EXPECT_EQ(content.data.fMaxTempRuler, 0.0f);
    const auto* pFrame = reinterpret_cast<const uint8_t*>(content.tempFrame.constData());
    EXPECT_TRUE(livetest::sceneFrameOf(pFrame, 0) >= 0 || livetest::sceneFrameOf(pFrame, 1) >= 0);
    EXPECT_FALSE(ThermalPhotoFile::decodeSourcePicture(content.srcImageBytes).isNull());
}

// The camera opened while another page was shown, so none of its frames is on the cell yet when
// the page comes back and the photo is asked for at once (as on a busy machine, where the next
// frame is still on its way): the photo is taken from the next frame with its temperatures.
TEST_F(LivePageTest, PhotoAskedForBeforeAShownFrameIsTakenFromTheNextOne) {
    page().setPageActive(false);
    announce();
    ASSERT_TRUE(processUntil([&] { return page().isStreaming(); }));  // frames arrive, unshown
    QSignalSpy refreshSpy(&page(), &QOnlineAnalysisWidget::signal_refreshDocument);
    page().setPageActive(true);
    menu().slot_btnTakePhoto_clicked();
    EXPECT_TRUE(page().isPhotoPending());
    EXPECT_EQ(toastText(), QString());
    EXPECT_TRUE(photoFiles("*.png").isEmpty());

    ASSERT_TRUE(processUntil([&] { return refreshSpy.count() > 0; }));
    EXPECT_FALSE(page().isPhotoPending());
    EXPECT_EQ(toastText(), QString::fromUtf8("图片已保存到素材库“Photo”"));
    const QStringList files = photoFiles("*.png");
    ASSERT_EQ(files.size(), 1);
    ThermalPhotoFile::PhotoFileContent content;
    ASSERT_EQ(ThermalPhotoFile::readPhotoFile(AppPaths::photoDir() + "/" + files.front(), content),
              ThermalPhotoFile::ReadError::None);
    EXPECT_GE(
        livetest::sceneFrameOf(reinterpret_cast<const uint8_t*>(content.tempFrame.constData())), 0);
    EXPECT_EQ(refreshSpy.count(), 1);
}

// A photo that waits for a frame ends as failed when none comes: the wait runs out, or the camera
// is lost first. Nothing is written.
TEST_F(LivePageTest, PhotoWaitingForAFrameThatNeverComesFails) {
    const struct {
        const char* pName;
        std::function<void(QOnlineAnalysisWidget&)> end;
    } cases[] = {
        {"wait runs out",
         [](QOnlineAnalysisWidget& page) {
             // The page's wait timer fires as if its time had passed.
             for (QTimer* pTimer : page.findChildren<QTimer*>()) {
                 if (pTimer->timerId() == page.photoWaitTimerId()) {
                     QTimerEvent event(pTimer->timerId());
                     QCoreApplication::sendEvent(pTimer, &event);
                 }
             }
         }},
        {"camera lost",
         [](QOnlineAnalysisWidget& page) {
             page.slot_setCameraStatus(false, QString(), Device_Lx48);
         }},
    };
    usbsim_stream_set_budget(1, 0);  // the camera opens but sends no frame
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        announce();
        ASSERT_TRUE(page().isHaveDevice());
        menu().slot_btnTakePhoto_clicked();
        ASSERT_TRUE(page().isPhotoPending());
        EXPECT_EQ(toastText(), QString());
        c.end(page());
        EXPECT_FALSE(page().isPhotoPending());
        EXPECT_EQ(toastText(), QString::fromUtf8("拍照失败"));
        EXPECT_TRUE(photoFiles("*").isEmpty());
        page().getToastTip()->setToastTip(QString(), ToastTip::TipType_Plain);
    }
}

TEST_F(LivePageTest, PhotoIntoAPhotoPathThatIsAFileFailsAndWritesNothing) {
    ASSERT_TRUE(announceAndStream());
    QSignalSpy refreshSpy(&page(), &QOnlineAnalysisWidget::signal_refreshDocument);
    {
        QFile blocker(AppPaths::photoDir());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    menu().slot_btnTakePhoto_clicked();
    EXPECT_EQ(toastText(), QString::fromUtf8("拍照失败"));
    EXPECT_EQ(refreshSpy.count(), 0);
    EXPECT_EQ(readWholeFile(AppPaths::photoDir()), QByteArray("not a folder"));
    EXPECT_EQ(QDir(m_root.path()).entryList(QDir::Files), QStringList({"Photo"}));
}

TEST_F(LivePageTest, RefusedRangeSwitchPutsTheMenuBack) {
    ASSERT_TRUE(announceAndStream());
    const usbsim_fault fault{USBSIM_FAULT_CONTROL, -1, -1, 0, -1, -9 /* pipe */};
    usbsim_fault_add(&fault);
    menu().slot_btnSwitchRange_clicked();
    usbsim_fault_clear();
    EXPECT_EQ(toastText(), QString::fromUtf8("切换测温档位失败"));
    EXPECT_EQ(cell().getTempRange(), 1);
    EXPECT_EQ(menu().getTempRange(), 1);
    EXPECT_EQ(g_nTempRange.load(), 1);
}

TEST_F(LivePageTest, RulerBoundsFollowAUnitChangeIntoThePhoto) {
    ASSERT_TRUE(announceAndStream());
    page().slot_setTempValueFromRuler(40.0f, 30.0f, true);
    EXPECT_TRUE(page().isUseRuler());
    g_nTempUnitType = TempUnit_Kelvin;
    page().slot_resetTemperatureUnit(TempUnit_Kelvin);
    EXPECT_EQ(child<QLabel>("labelOnlineTempValShowTitle")->text(),
              QString::fromUtf8("区域温度 K"));
    menu().slot_btnTakePhoto_clicked();
    const QStringList files = photoFiles("*.png");
    ASSERT_EQ(files.size(), 1);
    ThermalPhotoFile::PhotoFileContent content;
    ASSERT_EQ(ThermalPhotoFile::readPhotoFile(AppPaths::photoDir() + "/" + files.front(), content),
              ThermalPhotoFile::ReadError::None);
    EXPECT_TRUE(content.data.bIsUseRuler);
    EXPECT_EQ(content.data.nTempUnitIdRuler, TempUnit_Kelvin);
    EXPECT_NEAR(content.data.fMaxTempRuler, 313.15f, 1e-3);
    EXPECT_NEAR(content.data.fMinTempRuler, 303.15f, 1e-3);

    // Switched off, the bounds are gone.
    page().slot_setTempValueFromRuler(0.0f, 0.0f, false);
    EXPECT_FALSE(page().isUseRuler());
    EXPECT_EQ(page().getRulerMaxTemp(), 0.0f);
}

TEST_F(LivePageTest, RecordingEndedByTheLossOfTheCameraHoldsEveryEncodedFrame) {
    RecorderClock clock;
    ASSERT_TRUE(announceAndStream());
    cameraAtItsOwnPace();
    QSignalSpy refreshSpy(&page(), &QOnlineAnalysisWidget::signal_refreshDocument);
    QSignalSpy encodeSpy(&cell(), &QVideoViewWidget::signal_encodeFrame);
    menu().slot_btnRecord_clicked();
    ASSERT_TRUE(cell().isRecording());
    const QString sPath = g_recordingState.sFilePath;

    // A second of ticks, with a new frame between them; the last ones with the page hidden. (The
    // cell's own 40 ms timer may add ticks of its own; they fall into the slots of the test's.)
    tapFrames();
    int nHiddenFrom = 0;
    for (int k = 0; k < 25; ++k) {
        if (k == 20) {
            page().setPageActive(false);
            nHiddenFrom = encodeSpy.count();
        }
        ASSERT_TRUE(runNewFrames(1));
        clock.advance(RecorderThread::kFrameMs);
        tickRecording();
    }
    const int nEncoded = encodeSpy.count();
    ASSERT_GE(nEncoded, 25);
    // Frames keep reaching the recording while the page is not shown: the scene moves.
    EXPECT_NE(encodeSpy.at(nHiddenFrom).at(0).value<QImage>(),
              encodeSpy.at(nEncoded - 1).at(0).value<QImage>());

    ASSERT_EQ(usbsim_device_remove(1), 0);
    page().slot_setCameraStatus(false, QStringLiteral("camera"), Device_Lx48);
    EXPECT_FALSE(cell().isRecording());
    EXPECT_FALSE(menu().isRecording());
    // The recorder's thread finishes the file, then the page says so.
    ASSERT_TRUE(processUntil([&] { return refreshSpy.count() > 0; }));
    EXPECT_FALSE(g_recordingState.bIsRecording);
    EXPECT_TRUE(g_recordingState.sFilePath.isEmpty());
    EXPECT_EQ(toastText(), QString::fromUtf8("视频已保存到素材库“Photo”"));
    ASSERT_EQ(refreshSpy.count(), 1);
    EXPECT_EQ(analysisPage(), 0);

    QVideoPlayer player(true);
    QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
    ASSERT_TRUE(player.OpenVideo(sPath));
    ASSERT_TRUE(player.InitPlayer(1));
    ASSERT_TRUE(processUntil([&] { return timeSpy.count() > 0; }));
    // Every tick's picture, the last ones included, at 25 a second.
    EXPECT_EQ(timeSpy.at(0).at(0).value<int64_t>(), 25 * 40000);
}

// The first recording of the process, on the real clock and the cell's own 40 ms timer: FFmpeg's
// libraries and the encoder are made ready away from the GUI thread, and the video counts from the
// click, the first picture standing for the moments before it. Loading the libraries would cost
// the GUI thread 140 to 170 ms of CPU, as much as a busy host can add to a piece of work, so where
// they were loaded is checked as such.
TEST_F(LivePageTest, FirstRecordingLastsFromTheClickAndNeverStallsTheWindow) {
    const auto nowMs = [] {
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    ASSERT_TRUE(announceAndStream());
    QSignalSpy finishSpy(&cell(), &QVideoViewWidget::signal_recordFinish);
    auto* pRecordButton = menu().findChild<QPushButton*>(QStringLiteral("btnRecord"));
    ASSERT_NE(pRecordButton, nullptr);

    GuiMeter meter;
    meter.setPhase("start click");
    const double fClickFromMs = nowMs();
    menu().slot_btnRecord_clicked();
    const double fClickToMs = nowMs();
    meter.beat();
    ASSERT_TRUE(cell().isRecording());
    const QString sPath = g_recordingState.sFilePath;
    // The cell lets the recording be stopped two seconds into it.
    meter.setPhase("recording");
    ASSERT_TRUE(processUntil([&] { return pRecordButton->isEnabled(); }, 60000));
    meter.beat();
    expectNoStallOver(meter, 200.0);
    // The stop returns at once: the recorder's thread finishes the file.
    GuiMeter stopMeter;
    stopMeter.setPhase("stop click");
    const double fStopFromMs = nowMs();
    menu().slot_btnRecord_clicked();
    const double fStopToMs = nowMs();
    stopMeter.beat();
    stopMeter.setPhase("finishing");
    ASSERT_TRUE(processUntil([&] { return finishSpy.count() > 0; }));
    ASSERT_EQ(finishSpy.count(), 1);
    ASSERT_TRUE(finishSpy.at(0).at(0).toBool());

    expectLoadedOnlyAwayFromThisThread({"libavutil", "libavcodec", "libavformat", "libswscale"});
    expectNoStallOver(stopMeter, 200.0);
    QVideoPlayer player(true);
    QSignalSpy timeSpy(&player, &QVideoPlayer::signal_sendVideoTime);
    ASSERT_TRUE(player.OpenVideo(sPath));
    ASSERT_EQ(timeSpy.count(), 1);
    const double fFileMs = timeSpy.at(0).at(0).value<int64_t>() / 1000.0;
    // The recording reads its clock somewhere within each click (on a busy machine the thread
    // can wait long between two reads), and its length is that span in whole frames, half a frame
    // either way, the clock's milliseconds truncated.
    const double fSlackMs = RecorderThread::kFrameMs / 2.0 + 1.0;
    EXPECT_GE(fFileMs, fStopFromMs - fClickToMs - fSlackMs);
    EXPECT_LE(fFileMs, fStopToMs - fClickFromMs + fSlackMs);
}

TEST_F(LivePageTest, DestroyingThePageFinishesItsRecording) {
    ASSERT_TRUE(announceAndStream());
    menu().slot_btnRecord_clicked();
    const QString sPath = g_recordingState.sFilePath;
    for (int k = 0; k < 3; ++k) {
        tickRecording();
    }
    m_pPage.reset();
    EXPECT_FALSE(g_recordingState.bIsRecording);
    QVideoPlayer player(true);
    EXPECT_TRUE(player.OpenVideo(sPath));
}

// ---- measurement parameters ---------------------------------------------------------------------

class LocaleGuard {
public:
    LocaleGuard() : m_locale(QLocale()), m_sNumeric(setlocale(LC_NUMERIC, nullptr)) {}
    ~LocaleGuard() {
        QLocale::setDefault(m_locale);
        setlocale(LC_NUMERIC, m_sNumeric.c_str());
    }

private:
    QLocale m_locale;
    std::string m_sNumeric;
};

TEST_F(LivePageTest, MeasurementParametersAreStoredAsCTextWhateverTheLocale) {
    struct Case {
        void (QOnlineAnalysisWidget::*slot)(float);
        float fValue;
        const char* sKey;
        const char* sText;
        std::atomic<float>* pGlobal;
    };
    const Case cases[] = {
        {&QOnlineAnalysisWidget::slot_setDistance, 1.26f, "measure/distance", "1.3", &g_fDistance},
        {&QOnlineAnalysisWidget::slot_setAtmosphericTemp, 25.9f, "measure/atmospherictemp", "26",
         &g_fAtmosphericTemp},
        {&QOnlineAnalysisWidget::slot_setAtmosphericTemp, -3.7f, "measure/atmospherictemp", "-4",
         &g_fAtmosphericTemp},
        {&QOnlineAnalysisWidget::slot_setEmissivity, 0.956f, "measure/emissivity", "0.96",
         &g_fEmissivity},
        {&QOnlineAnalysisWidget::slot_setEmissivityByCustom, 0.5f, "measure/emissivitycustom",
         "0.50", &g_fEmissivityCustom},
    };
    LocaleGuard guard;
    for (const char* sLocale : {"C", "de_DE.UTF-8"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(sLocale).left(5)));
        setlocale(LC_NUMERIC, sLocale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sLocale) + " " + c.sKey + " " + c.sText);
            (page().*c.slot)(c.fValue);
            EXPECT_EQ(c.pGlobal->load(), c.fValue);
            const QByteArray ini = readWholeFile(AppPaths::settingsFilePath());
            EXPECT_TRUE(ini.contains(QByteArray(strchr(c.sKey, '/') + 1) + "=" + c.sText))
                << ini.toStdString();
        }
        page().slot_setEmissivityId(7);
        EXPECT_EQ(g_nEmissivityId.load(), 7);
        EXPECT_TRUE(readWholeFile(AppPaths::settingsFilePath()).contains("emissivityid=7"));
    }
}

TEST_F(LivePageTest, EmissivityOfTheAnnouncedCameraFollowsItsMaterialOrCustomValue) {
    struct Case {
        int nId;
        float fCustom;
        float fBefore;
        float fExpected;
    };
    const Case cases[] = {
        {0, 0.95f, 0.98f, 0.95f},  // custom
        {2, 0.5f, 0.98f, 0.91f},   // printed circuit board
        {15, 0.5f, 0.93f, 0.93f},  // unknown id: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        g_nEmissivityId = c.nId;
        g_fEmissivityCustom = c.fCustom;
        g_fEmissivity = c.fBefore;
        announce();
        EXPECT_EQ(g_fEmissivity.load(), c.fExpected);
        page().slot_setCameraStatus(false, QStringLiteral("camera"), Device_Lx48);
    }
    EXPECT_TRUE(readWholeFile(AppPaths::settingsFilePath()).contains("emissivity=0.91"));
}

}  // namespace

namespace {

using livetest::LivePageTest;

TEST_F(LivePageTest, ShutterAndPaletteReachTheModule) {
    ASSERT_TRUE(announceAndStream());
    menu().slot_btnOpenShutter_clicked();
    EXPECT_EQ(toastText(), QString::fromUtf8("手动快门"));

    auto* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    page().slot_setColorizeType(Colorize_IronRed);
    EXPECT_EQ(g_eColorizeType.load(), int(Colorize_IronRed));
    EXPECT_EQ(usbsim_module_palette(1), pCamera->paletteIndexOf(Colorize_IronRed));
    EXPECT_TRUE(readWholeFile(AppPaths::settingsFilePath()).contains("colorizetype=7"));

    // A palette the module refuses is not stored.
    const usbsim_fault fault{USBSIM_FAULT_CONTROL, -1, -1, 0, -1, -9 /* pipe */};
    usbsim_fault_add(&fault);
    page().slot_setColorizeType(Colorize_Medical);
    usbsim_fault_clear();
    EXPECT_EQ(g_eColorizeType.load(), int(Colorize_Medical));
    EXPECT_TRUE(readWholeFile(AppPaths::settingsFilePath()).contains("colorizetype=7"));
}

}  // namespace
