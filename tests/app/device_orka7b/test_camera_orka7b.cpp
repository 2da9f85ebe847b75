// The first camera type end to end: its capture node found through sysfs, the simulated capture
// stream through FFmpeg, its parameters, the back-pressure, the stops and its serial commands.
#include <QTimer>
#include <time.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>

#include "DeviceNotifier.h"
#include "gui_meter.h"
#include "library_loads.h"
#include "orka7b_fixture.h"

namespace {

std::vector<uint8_t> renderedFrame(uint32_t nNumber, const vexmor::sim::SceneSettings& settings) {
    std::vector<uint8_t> frame(vexmor::sim::kSceneFrameBytes);
    vexmor::sim::render_scene_frame(nNumber, settings, frame.data());
    return frame;
}

TEST_F(Orka7bTest, CameraNameResolvesToItsFirstCaptureNode) {
    EXPECT_EQ(CameraOrka7bThread::captureNodeOf(QStringLiteral("video=RV227 Camera")), m_sFifo);
    EXPECT_TRUE(CameraOrka7bThread::captureNodeOf(QStringLiteral("video=Other Camera")).isEmpty());
    EXPECT_TRUE(CameraOrka7bThread::captureNodeOf(QStringLiteral("RV227 Camera")).isEmpty());
    EXPECT_TRUE(CameraOrka7bThread::captureNodeOf(QStringLiteral("video=")).isEmpty());
}

TEST_F(Orka7bTest, StreamsTheSceneAsTurnedImagesAndItsTemperatures) {
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(3);
    ASSERT_TRUE(waitFrames(3));

    const std::vector<uint8_t> first = renderedFrame(0, m_state.settings());
    const std::vector<uint8_t> temps(first.begin() + CameraFrame::kTempOffset, first.end());
    EXPECT_EQ(m_record.firstTemp, temps);

    const std::vector<uint8_t> third = renderedFrame(2, m_state.settings());
    const FrameConverter::FrameImages expected =
        FrameConverter::convertFrame(third.data(), third.size(), {});
    EXPECT_EQ(m_record.lastSrc.size(), QSize(192, 256));
    EXPECT_EQ(m_record.lastSrc, expected.imageSrc);
    EXPECT_EQ(m_record.lastDest, expected.imageDest);
    // The camera reports what the settings hold: nothing changed.
    EXPECT_EQ(m_record.parameterSignals(), 0);
}

// The first open in the process loads FFmpeg and its device support: that happens on the stream's
// own thread, and the GUI thread (which makes and opens the camera) never stalls for it. The load
// costs this thread 140 to 170 ms of CPU, as much as a busy host can add to a piece of work, so
// the test checks where the libraries were loaded; the pieces of work here take a few ms.
TEST_F(Orka7bTest, FirstOpenLeavesTheGuiThreadFree) {
    startProducer();
    GuiMeter meter;
    meter.setPhase("open");
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.InitCamera(), 0);
    ASSERT_EQ(device.OpenCamera(), 0);
    meter.setPhase("first frames");
    m_pProducer->allow(2);
    ASSERT_TRUE(waitFrames(2));
    meter.beat();
    EXPECT_EQ(m_record.nFailures, 0);
    expectLoadedOnlyAwayFromThisThread(
        {"libavutil", "libavcodec", "libavformat", "libswscale", "libavdevice"});
    expectNoStallOver(meter, 200.0);
}

TEST_F(Orka7bTest, IsothermalHighlightGreysTheDestinationImage) {
    startProducer();
    QCameraOrka7b& device = makeDevice();
    device.SetIsothermalRuler(30.0f, 20.0f, 0);
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(1);
    ASSERT_TRUE(waitFrames(1));
    const std::vector<uint8_t> frame = renderedFrame(0, m_state.settings());
    FrameConverter::IsothermalRuler ruler;
    ruler.set(30.0f, 20.0f, 0);
    const FrameConverter::FrameImages expected =
        FrameConverter::convertFrame(frame.data(), frame.size(), ruler.bounds());
    EXPECT_EQ(m_record.lastDest, expected.imageDest);
    // The scene is a grey picture, so the highlight shows in the images' kind, not their colours.
    EXPECT_EQ(m_record.lastDest.format(), QImage::Format_RGB32);
    EXPECT_EQ(m_record.lastSrc.format(), QImage::Format_RGB32);
}

TEST_F(Orka7bTest, PaletteSentOverTheSerialPortReturnsInTheFramesOnce) {
    addCameraPeer();
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.InitCamera(), 0);
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(2);
    ASSERT_TRUE(waitFrames(2));
    // The port search has found the camera's port.
    ASSERT_TRUE(processUntil([] { return !QSerialUser::getInstance()->IsSearching(); }));
    ASSERT_FALSE(QSerialUser::getInstance()->portName().isEmpty());

    ASSERT_TRUE(device.SetColorizeType(PublicDefsData::Colorize_Arctic, false));
    // Sent from the search's answer, which reaches the device through the GUI thread's events.
    ASSERT_TRUE(processUntil([&] { return m_state.settings().palette == 5; }));
    m_pProducer->allow(4);
    ASSERT_TRUE(waitFrames(6));
    EXPECT_EQ(m_record.listColorize, std::vector<int>{PublicDefsData::Colorize_Arctic});

    ASSERT_TRUE(device.SwitchTempRange(0, false));
    ASSERT_TRUE(device.OpenShutter());
    ASSERT_TRUE(m_state.wait_for(
        [](const vexmor::sim::SceneSettings& s) { return s.temperature_range == 0; }, kPeerWaitMs));
    m_pProducer->allow(2);
    ASSERT_TRUE(waitFrames(8));
    EXPECT_EQ(m_record.listRange, std::vector<int>{0});
    EXPECT_EQ(m_record.listColorize.size(), 1u);
    EXPECT_EQ(m_record.parameterSignals(), 2);
}

TEST_F(Orka7bTest, ParameterChangesAndValuesThatAreNoChange) {
    // The device's side of a frame, fed directly: each record is compared with the last values.
    QCameraOrka7b& device = makeDevice();
    device.SetCameraName(QStringLiteral("video=absent"));
    ASSERT_EQ(device.OpenCamera(), 0);
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* pName;
        BasicParameter param;
        std::vector<int> listColorize;
        std::vector<int> listRange;
        std::vector<float> listDistance;
        std::vector<float> listEmissivity;
        std::vector<float> listAtmospheric;
    };
    const Case cases[] = {
        {"same as the settings", {0, 1, 0.3f, 0.98f, 25.0f}, {}, {}, {}, {}, {}},
        {"palette out of range", {10, 1, 0.3f, 0.98f, 25.0f}, {}, {}, {}, {}, {}},
        {"range out of range", {0, 2, 0.3f, 0.98f, 25.0f}, {}, {}, {}, {}, {}},
        {"not finite", {0, 1, fNan, fInf, -fNan}, {}, {}, {}, {}, {}},
        {"every field changed", {9, 0, 1.5f, 0.5f, -5.0f}, {9}, {0}, {1.5f}, {0.5f}, {-5.0f}},
        {"the same again", {9, 0, 1.5f, 0.5f, -5.0f}, {}, {}, {}, {}, {}},
        {"palette alone", {3, 0, 1.5f, 0.5f, -5.0f}, {3}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        m_record = DeviceRecord();
        device.slot_cameraFrameReceived(
            QImage(192, 256, QImage::Format_ARGB32), QImage(192, 256, QImage::Format_ARGB32),
            new uint8_t[CameraFrame::kTempSize](), new BasicParameter(c.param));
        EXPECT_EQ(m_record.nFrames, 1);
        EXPECT_EQ(m_record.listColorize, c.listColorize);
        EXPECT_EQ(m_record.listRange, c.listRange);
        EXPECT_EQ(m_record.listDistance, c.listDistance);
        EXPECT_EQ(m_record.listEmissivity, c.listEmissivity);
        EXPECT_EQ(m_record.listAtmospheric, c.listAtmospheric);
    }
}

TEST_F(Orka7bTest, OddParametersInTheStreamEmitNothing) {
    vexmor::sim::SceneSettings odd;
    odd.palette = 12;
    odd.temperature_range = 7;
    odd.distance = std::numeric_limits<float>::quiet_NaN();
    odd.emissivity = std::numeric_limits<float>::infinity();
    odd.ambient = std::numeric_limits<float>::quiet_NaN();
    m_state.set_settings(odd);
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(3);
    ASSERT_TRUE(waitFrames(3));
    EXPECT_EQ(m_record.parameterSignals(), 0);
}

TEST_F(Orka7bTest, StalledPageHoldsAtMost101FramesAndTheStreamResumes) {
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.OpenCamera(), 0);
    // The page takes nothing while the camera sends 250 frames.
    m_pProducer->allow(250);
    ASSERT_TRUE(m_pProducer->wait_written(250, 60000));
    EXPECT_EQ(device.frameCounters().readCount(), FrameBackPressure::kMaxOutstanding);
    EXPECT_EQ(device.frameCounters().consumedCount(), 0);
    EXPECT_EQ(m_record.nFrames, 0);

    ASSERT_TRUE(waitFrames(FrameBackPressure::kMaxOutstanding));
    const int nHeld = m_record.nFrames;
    m_pProducer->allow(10);
    ASSERT_TRUE(waitFrames(nHeld + 10));
}

TEST_F(Orka7bTest, PicturesOfAnotherShapeAreRefused) {
    struct Case {
        const char* pSize;
        const char* pFormat;
    };
    const Case cases[] = {{"256x192", "yuyv422"},
                          {"320x386", "yuyv422"},
                          {"256x386", "gray16le"},
                          {"128x386", "yuyv422"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pSize) + " " + c.pFormat);
        m_record = DeviceRecord();
        setInputSize(c.pSize, c.pFormat);
        startProducer();
        QCameraOrka7b& device = makeDevice();
        ASSERT_EQ(device.OpenCamera(), 0);
        m_pProducer->allow(4);
        m_pProducer->close_after_allowed();
        ASSERT_TRUE(waitThreadEnd());
        QCoreApplication::processEvents();
        EXPECT_EQ(m_record.nFrames, 0);
        m_pDevice.reset();
        m_pProducer.reset();
        ASSERT_TRUE(simcapture::make_fifo(m_sFifo.toStdString()));
    }
}

// Log lines come from the stream thread too.
std::mutex g_logMutex;
QStringList g_listLog;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& sMessage) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_listLog << sMessage;
}

TEST_F(Orka7bTest, OnlyUnusablePicturesFailTheStreamOnceAfterThreeSeconds) {
    struct Case {
        const char* pSize;
        const char* pFormat;
        const char* pNamed;  // how the failure names the picture
    };
    const Case cases[] = {{"320x386", "yuyv422", "320 x 386"},
                          {"256x386", "gray16le", "256 x 386, pixel format"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pSize) + " " + c.pFormat);
        // Virtual time; every unusable picture reads the clock once. A read is counted only once
        // it has its time, so the test never moves the clock under a read it has seen counted.
        std::atomic<qint64> nNowMs{0};
        std::atomic<int> nClockReads{0};
        CameraOrka7bThread::SetClock([&] {
            const qint64 nNow = nNowMs.load();
            ++nClockReads;
            return nNow;
        });
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_listLog.clear();
        }
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        m_record = DeviceRecord();
        setInputSize(c.pSize, c.pFormat);
        startProducer();
        QCameraOrka7b& device = makeDevice();
        ASSERT_EQ(device.OpenCamera(), 0);
        // The run starts at 0 s (the stream's set-up reads some pictures ahead first).
        m_pProducer->allow(12);
        ASSERT_TRUE(processUntil([&] { return nClockReads > 0; }));
        nNowMs = 2999;
        const int nReads = nClockReads;
        m_pProducer->allow(1);
        ASSERT_TRUE(processUntil([&] { return nClockReads > nReads; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(m_record.nFailures, 0);
        EXPECT_TRUE(device.streamThread()->isRunning());

        // Three seconds of unusable pictures: the stream ends.
        nNowMs = 3000;
        m_pProducer->allow(1);
        ASSERT_TRUE(waitThreadEnd());
        ASSERT_TRUE(processUntil([&] { return m_record.nFailures > 0; }));
        // The thread has ended: whatever else it sent is queued already.
        QCoreApplication::sendPostedEvents();
        qInstallMessageHandler(previous);
        EXPECT_EQ(m_record.nFailures, 1);
        EXPECT_EQ(m_record.nFrames, 0);
        const QStringList listFailure =
            g_listLog.filter(QStringLiteral("camera sends no usable picture"));
        ASSERT_EQ(listFailure.size(), 1) << g_listLog.join('\n').toStdString();
        EXPECT_TRUE(listFailure.first().contains(QLatin1String(c.pNamed)))
            << listFailure.first().toStdString();
        EXPECT_EQ(g_listLog.filter(QStringLiteral("camera picture skipped")).size(), 1);
        m_pDevice.reset();
        m_pProducer.reset();
        CameraOrka7bThread::SetClock(nullptr);
        ASSERT_TRUE(simcapture::make_fifo(m_sFifo.toStdString()));
    }
}

TEST_F(Orka7bTest, ShortLastFrameIsNotRead) {
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(3);
    m_pProducer->close_after_allowed(1000);
    ASSERT_TRUE(waitThreadEnd());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_record.nFrames, 3);
    EXPECT_EQ(device.frameCounters().readCount(), 3);
    // The stream ended without being stopped: the camera is gone, and the page hears it once.
    ASSERT_TRUE(processUntil([&] { return m_record.nFailures == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_record.nFailures, 1);
}

TEST_F(Orka7bTest, CloseReturnsOnAStalledCamera) {
    enum class Stall { no_writer, writer_silent, after_frames };
    for (Stall eStall : {Stall::no_writer, Stall::writer_silent, Stall::after_frames}) {
        SCOPED_TRACE(static_cast<int>(eStall));
        m_record = DeviceRecord();
        if (eStall != Stall::no_writer) {
            startProducer();
        }
        QCameraOrka7b& device = makeDevice();
        ASSERT_EQ(device.OpenCamera(), 0);
        if (eStall == Stall::writer_silent) {
            ASSERT_TRUE(m_pProducer->wait_opened(20000));
        } else if (eStall == Stall::after_frames) {
            m_pProducer->allow(2);
            ASSERT_TRUE(waitFrames(2));
        }
        {
            HangGuard guard(20000, "CloseCamera on a stalled camera");
            device.CloseCamera();
        }
        EXPECT_FALSE(device.isOpened());
        EXPECT_TRUE(device.streamThread()->isFinished());
        QCoreApplication::processEvents();
        EXPECT_EQ(m_record.nFailures, 0);  // a close is no failure
        m_pDevice.reset();
        m_pProducer.reset();
    }
}

TEST_F(Orka7bTest, CameraPulledOutEndsTheStreamAndQueuedFramesAreFreed) {
    enum class Ending { close_release_delete, delete_only };
    for (Ending eEnding : {Ending::close_release_delete, Ending::delete_only}) {
        SCOPED_TRACE(static_cast<int>(eEnding));
        m_record = DeviceRecord();
        startProducer();
        QCameraOrka7b& device = makeDevice();
        ASSERT_EQ(device.OpenCamera(), 0);
        m_pProducer->allow(5);
        m_pProducer->close_after_allowed();
        // The thread ends by itself; its five frames wait in the queue, untaken.
        ASSERT_TRUE(waitThreadEnd());
        EXPECT_EQ(device.frameCounters().readCount(), 5);
        EXPECT_EQ(m_record.nFrames, 0);
        EXPECT_EQ(m_record.nFailures, 0);  // the failure is queued behind the frames
        if (eEnding == Ending::close_release_delete) {
            device.CloseCamera();
            device.ReleaseCamera();
            EXPECT_EQ(device.streamThread(), nullptr);
        }
        m_pDevice.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_record.nFrames, 0);
        m_pProducer.reset();
        ASSERT_TRUE(simcapture::make_fifo(m_sFifo.toStdString()));
    }
}

TEST_F(Orka7bTest, RemovalIsMatchedWithTheCaptureNodeTheStreamReads) {
    // A second camera of the same kind, plugged in on another port.
    const QString sSecondUsb = m_sysfs.addUsbDevice(1, "3", 0x1D6B, 0x0102);
    m_sysfs.addVideoNode(sSecondUsb, 0, "video2", kDescription, 0);
    m_sysfs.addVideoNode(sSecondUsb, 0, "video3", kDescription, 1);
    DeviceNotifier notifier;
    notifier.setSysfsRoot(m_sysfs.sysRoot());
    notifier.setDevRoot(m_sysfs.devRoot());
    QString sFirst;
    QString sSecond;
    for (const DeviceNotifier::CaptureDevice& capture : notifier.captureDevices()) {
        if (capture.sNode == m_sFifo) {
            sFirst = capture.sDeviceName;
        } else if (capture.sNode.endsWith(QLatin1String("/video2"))) {
            sSecond = capture.sDeviceName;
        }
    }
    ASSERT_FALSE(sFirst.isEmpty());
    ASSERT_FALSE(sSecond.isEmpty());

    startProducer();
    QCameraOrka7b& device = makeDevice();
    // Nothing opened yet: any removal may be this camera's.
    EXPECT_TRUE(device.IsOpenedDevice(sSecond));
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(1);
    ASSERT_TRUE(waitFrames(1));
    // The detection reports capture interfaces upper-cased.
    EXPECT_TRUE(device.IsOpenedDevice(sFirst.toUpper()));
    EXPECT_FALSE(device.IsOpenedDevice(sSecond.toUpper()));
    EXPECT_FALSE(device.IsOpenedDevice(sSecond));
    EXPECT_TRUE(device.IsOpenedDevice(QString()));
}

TEST_F(Orka7bTest, OpeningTwiceMakesOneThread) {
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.OpenCamera(), 0);
    CameraOrka7bThread* pThread = device.streamThread();
    ASSERT_NE(pThread, nullptr);
    ASSERT_EQ(device.OpenCamera(), 0);
    EXPECT_EQ(device.streamThread(), pThread);
    m_pProducer->allow(2);
    ASSERT_TRUE(waitFrames(2));

    // Closed and opened again: a new stream on the same node.
    device.CloseCamera();
    m_pProducer.reset();
    ASSERT_TRUE(simcapture::make_fifo(m_sFifo.toStdString()));
    startProducer();
    ASSERT_EQ(device.OpenCamera(), 0);
    m_pProducer->allow(1);
    ASSERT_TRUE(waitFrames(3));
}

TEST_F(Orka7bTest, StreamFailureReachesTheDeviceOnTheGuiThread) {
    QCameraOrka7b& device = makeDevice();
    device.SetCameraName(QStringLiteral("video=absent"));
    QThread* pSeenOn = nullptr;
    int nFailures = 0;
    QObject::connect(&device, &QCameraOrka7b::signal_cameraFailed, m_pContext.get(), [&] {
        pSeenOn = QThread::currentThread();
        ++nFailures;
    });
    // A stream that cannot start reports it once, so the page leaves its loading state.
    ASSERT_EQ(device.OpenCamera(), 0);
    CameraOrka7bThread* pThread = device.streamThread();
    ASSERT_TRUE(pThread->wait(20000));
    ASSERT_TRUE(processUntil([&] { return nFailures == 1; }));
    EXPECT_EQ(pSeenOn, QCoreApplication::instance()->thread());
    QCoreApplication::processEvents();
    EXPECT_EQ(nFailures, 1);

    test_support::ScopedThread([pThread] { emit pThread->signal_cameraFailed(); }).join();
    EXPECT_EQ(nFailures, 1);  // queued, not run on the emitting thread
    ASSERT_TRUE(processUntil([&] { return nFailures == 2; }));

    // A failure that arrives after the camera was closed is nobody's concern.
    device.CloseCamera();
    test_support::ScopedThread([pThread] { emit pThread->signal_cameraFailed(); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(nFailures, 2);
}

// Without the camera's port the search finds nothing: the shutter fails at once, and a palette and
// range kept for the search's end are taken back then (the device reports what the camera still
// has, so the page takes the choice back). No new search starts for them.
TEST_F(Orka7bTest, WithoutASerialPortCommandsFail) {
    QCameraOrka7b& device = makeDevice();
    EXPECT_EQ(device.InitCamera(), 0);
    EXPECT_FALSE(device.OpenShutter());
    EXPECT_TRUE(device.SetColorizeType(PublicDefsData::Colorize_Arctic, false));
    EXPECT_TRUE(device.SwitchTempRange(0, false));
    ASSERT_TRUE(processUntil([&] { return !m_record.listColorize.empty(); }));
    const vexmor::sim::SceneSettings scene;
    EXPECT_EQ(m_record.listColorize, std::vector<int>{static_cast<int>(scene.palette)});
    EXPECT_EQ(m_record.listRange, std::vector<int>{static_cast<int>(scene.temperature_range)});
    EXPECT_EQ(QSerialUser::getInstance()->lastError(), QString::fromUtf8("没有可用的串口"));
    EXPECT_FALSE(QSerialUser::getInstance()->IsSearching());

    // The camera's port appears later: the next command finds it.
    addCameraPeer();
    EXPECT_TRUE(device.SwitchTempRange(0, false));
    EXPECT_TRUE(processUntil([&] { return m_state.settings().temperature_range == 0; }));
}

// Silent peers put ahead of the camera's port in the search order; they live as long as the test.
std::vector<std::unique_ptr<simserial::CameraCommandPeer>> addSilentPeersAhead(
    int nCount, simcapture::CameraState& state, QStringList* pPorts) {
    std::vector<std::unique_ptr<simserial::CameraCommandPeer>> peers;
    for (int i = 0; i < nCount; ++i) {
        peers.push_back(std::make_unique<simserial::CameraCommandPeer>(
            simserial::CommandPeerKind::silent, state));
        pPorts->insert(i, QString::fromStdString(peers.back()->path()));
    }
    return peers;
}

// A silent port holds the search for the whole identity wait, which outlasts the test: the test
// ends each hold by unplugging the port (its line hangs up, and the search goes on to the next
// one). For each silent port in turn: waits until the search has put its query to it, runs
// `whileHeld` (the search is held there meanwhile), then unplugs it.
void unplugEachOnceQueried(std::vector<std::unique_ptr<simserial::CameraCommandPeer>>* pPeers,
                           const std::function<void()>& whileHeld) {
    for (std::unique_ptr<simserial::CameraCommandPeer>& pPeer : *pPeers) {
        ASSERT_TRUE(processUntil([&] { return !pPeer->received().empty(); }));
        whileHeld();
        EXPECT_EQ(pPeer->received(), simserial::CameraCommandPeer::frame(0x16, {}));
        pPeer.reset();
    }
}

TEST_F(Orka7bTest, PortSearchBehindSilentPortsLeavesTheGuiThreadFree) {
    addCameraPeer();
    auto silent = addSilentPeersAhead(2, m_state, &m_listPorts);
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.InitCamera(), 0);
    // While the search waits on each silent port, the GUI thread runs what is queued to it: were
    // the search on this thread, nothing would run until the port's wait had passed, long after the
    // test ends the hold.
    unplugEachOnceQueried(&silent, [&] {
        bool bRan = false;
        QTimer::singleShot(0, m_pContext.get(), [&bRan] { bRan = true; });
        ASSERT_TRUE(processUntil([&] { return bRan; }));
        EXPECT_TRUE(QSerialUser::getInstance()->IsSearching());
        EXPECT_TRUE(m_pPeer->received().empty());
    });

    // The search's answer serves the commands.
    ASSERT_TRUE(processUntil([] { return !QSerialUser::getInstance()->IsSearching(); }));
    EXPECT_EQ(QSerialUser::getInstance()->portName().toStdString(), m_pPeer->path());
    ASSERT_TRUE(device.OpenShutter());
    ASSERT_TRUE(m_pPeer->wait_received(6 + 6, kPeerWaitMs));
    EXPECT_EQ(m_state.shutters(), 1u);
}

// A palette chosen while the search is held on a silent port (the picture already streams) is
// kept and reaches the camera when the search has found it; the choice returns at once, and the
// shutter, a moment's action, is refused at once, as no port is known yet.
TEST_F(Orka7bTest, PaletteChosenDuringAHeldPortSearchReachesTheCameraWhenTheSearchEnds) {
    addCameraPeer();
    auto silent = addSilentPeersAhead(2, m_state, &m_listPorts);
    startProducer();
    QCameraOrka7b& device = makeDevice();
    ASSERT_EQ(device.InitCamera(), 0);
    ASSERT_EQ(device.OpenCamera(), 0);
    bool bFirst = true;
    unplugEachOnceQueried(&silent, [&] {
        if (!std::exchange(bFirst, false)) {
            return;
        }
        // The search can only go on once the test unplugs this port: whatever returns now did not
        // wait for it.
        const double fBefore = threadOwnMs();
        EXPECT_TRUE(device.SetColorizeType(PublicDefsData::Colorize_Rainbow, false));
        EXPECT_TRUE(device.SetColorizeType(PublicDefsData::Colorize_Arctic, false));
        EXPECT_FALSE(device.OpenShutter());
        // Nor did it spin or block: a few milliseconds, and a busy host can add some 110 ms to
        // them (see gui_meter.h).
        EXPECT_LT(threadOwnMs() - fBefore, 250.0);
        EXPECT_EQ(QSerialUser::getInstance()->lastError(), QString::fromUtf8("没有可用的串口"));
        EXPECT_TRUE(QSerialUser::getInstance()->IsSearching());
        // The picture goes on meanwhile.
        m_pProducer->allow(2);
        EXPECT_TRUE(waitFrames(2));
        EXPECT_TRUE(QSerialUser::getInstance()->IsSearching());
        EXPECT_TRUE(m_pPeer->received().empty());
    });
    ASSERT_TRUE(processUntil([] { return !QSerialUser::getInstance()->IsSearching(); }));
    EXPECT_EQ(QSerialUser::getInstance()->portName().toStdString(), m_pPeer->path());
    // The newest palette only, after the identity query; no shutter.
    // Sent from the search's answer, which reaches the device through the GUI thread's events.
    ASSERT_TRUE(processUntil([&] { return m_state.settings().palette == 5; }));
    EXPECT_EQ(m_pPeer->received().size(), 6u + 7u);
    EXPECT_EQ(m_state.shutters(), 0u);
    // The camera's frames report it, once.
    m_pProducer->allow(4);
    ASSERT_TRUE(waitFrames(6));
    EXPECT_EQ(m_record.listColorize, std::vector<int>{PublicDefsData::Colorize_Arctic});
}

}  // namespace
