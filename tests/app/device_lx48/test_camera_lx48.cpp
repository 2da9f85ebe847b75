// The SDK camera over the simulated USB bus: frames of the rendered scene in the GUI thread, the
// settings sent once the stream has settled, commands while streaming, back-pressure, and closing
// or losing the camera in the middle of a stream.
#include <libusb.h>

#include <QSignalSpy>
#include <cstring>

#include "FrameConverter.h"
#include "lx48_fixture.h"
#include "sim_module.h"
#include "still_wait_clock.h"
#include "thermal_scene.h"
#include "virtual_clock.h"

namespace {

using lx48test::Lx48Test;

// Palette settings (type 0x10, class 0x03, sub-command 0x45) the module received.
std::vector<int> paletteCommands() {
    std::vector<int> indices;
    for (const auto& e : usbsim_module_model(1)->transcript()) {
        if (e.byte(0) == 0x10 && e.byte(1) == 0x03 && e.byte(2) == 0x45) {
            indices.push_back(e.byte(5));
        }
    }
    return indices;
}

uint32_t moduleGain() {
    return usbsim_module_model(1)->register_value("gain");
}

// The bus frame whose temperatures are `temp`, searched among the frames sent so far; -1 if none.
long findRenderedFrame(const std::vector<uint8_t>& temp, std::vector<uint8_t>* pFrame) {
    pFrame->resize(vexmor::sim::kSceneFrameBytes);
    const uint32_t nSent = usbsim_stream_frames_sent(1);
    for (uint32_t n = 0; n <= nSent; ++n) {
        vexmor::sim::render_scene_frame(n, vexmor::sim::SceneSettings{}, pFrame->data());
        if (std::memcmp(pFrame->data() + CameraFrame::kTempOffset, temp.data(), temp.size()) == 0) {
            return static_cast<long>(n);
        }
    }
    return -1;
}

TEST_F(Lx48Test, FramesArriveAsTheRenderedSceneAfterFortyDroppedReads) {
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(3));
    EXPECT_GE(m_pDevice->frameCounters().readCount(), 43);
    closeDevice();

    std::vector<uint8_t> rendered;
    long nPrevious = -1;
    for (const auto& frame : m_page.frames) {
        const long n = findRenderedFrame(frame.temp, &rendered);
        ASSERT_GE(n, 40) << "not a frame of the scene, or one of the 40 dropped";
        EXPECT_GE(n, nPrevious);  // the SDK reads the latest frame, twice when two arrived
        nPrevious = n;
        const auto images = FrameConverter::convertFrame(rendered.data(), CameraFrame::kBufferSize,
                                                         FrameConverter::IsothermalBounds{});
        EXPECT_EQ(frame.imageSrc.size(), QSize(192, 256));
        EXPECT_EQ(frame.imageSrc, images.imageSrc);
        EXPECT_EQ(frame.imageDest, images.imageDest);
    }
}

// In replay mode the bus sends its pre-rendered frames in a loop; a reset of the bus renders the
// scene again.
TEST_F(Lx48Test, ReplayedFramesComeFromThePreRenderedLoopUntilTheBusIsReset) {
    usbsim_stream_set_replay(1, 3);
    std::vector<std::vector<uint8_t>> replayed(3, std::vector<uint8_t>(CameraFrame::kBufferSize));
    for (uint32_t n = 0; n < 3; ++n) {
        vexmor::sim::render_scene_frame(n, vexmor::sim::SceneSettings{}, replayed[n].data());
    }
    const auto replayIndex = [&](const std::vector<uint8_t>& temp) {
        for (int n = 0; n < 3; ++n) {
            if (std::memcmp(replayed[n].data() + CameraFrame::kTempOffset, temp.data(),
                            temp.size()) == 0) {
                return n;
            }
        }
        return -1;
    };
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(4));
    closeDevice();
    for (const auto& frame : m_page.frames) {
        EXPECT_NE(replayIndex(frame.temp), -1) << "a frame that is not one of the replayed";
    }

    usbsim_reset();
    usbsim_stream_set_interval_us(1, 4000);
    m_page.frames.clear();
    m_page.count = 0;
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(1));
    closeDevice();
    std::vector<uint8_t> rendered;
    EXPECT_EQ(replayIndex(m_page.frames.front().temp), -1);
    EXPECT_GE(findRenderedFrame(m_page.frames.front().temp, &rendered), 40);
}

TEST_F(Lx48Test, IsothermalHighlightGreysTheDestinationImageOnly) {
    ASSERT_EQ(openDevice(), 0);
    // The whole scene lies between 10 and 40 degrees: nothing outside a 0..5 band stays coloured,
    // so every pixel of the destination is grey and the source keeps its colours.
    m_pDevice->SetIsothermalRuler(5.0f, 0.0f, 0);
    ASSERT_TRUE(waitFrames(1));
    closeDevice();
    const auto& frame = m_page.frames.front();
    std::vector<uint8_t> rendered;
    ASSERT_GE(findRenderedFrame(frame.temp, &rendered), 0);
    FrameConverter::IsothermalBounds bounds;
    bounds.bEnabled = true;
    bounds.fLow = FrameConverter::rawBoundOf(0.0f, 0);
    bounds.fHigh = FrameConverter::rawBoundOf(5.0f, 0);
    const auto images =
        FrameConverter::convertFrame(rendered.data(), CameraFrame::kBufferSize, bounds);
    EXPECT_EQ(frame.imageSrc, images.imageSrc);
    EXPECT_EQ(frame.imageDest, images.imageDest);
}

// Lets the bus send one frame at a time until the stream loop has read `nTarget` frames. The next
// frame is given only once every frame given so far has been read: libuvc hands on only the latest
// of two frames that complete close together, and a frame given before the previous one was read
// would be read as well, past the target. The bus sends nothing but what is given.
class FrameFeeder {
public:
    explicit FrameFeeder(const FrameBackPressure& counters) : m_counters(counters) {}

    bool feedReads(int nTarget) {
        return processUntil([&] {
            const int nRead = m_counters.readCount();
            if (nRead >= nTarget) {
                return true;
            }
            if (nRead < m_nGiven) {
                return false;  // the frame given last is still on its way
            }
            usbsim_stream_set_budget(1, 1);
            ++m_nGiven;
            return false;
        });
    }

private:
    const FrameBackPressure& m_counters;
    int m_nGiven = 0;
};

TEST_F(Lx48Test, PendingPaletteGoesOutAtFrameFortyAndRangeAtFifty) {
    usbsim_stream_set_budget(1, 0);
    ASSERT_EQ(usbsim_module_model(1)->register_value("gain"), 0u);
    ASSERT_EQ(openDevice(PublicDefsData::Colorize_GoldenRed, 1), 0);
    const FrameBackPressure& counters = m_pDevice->frameCounters();
    FrameFeeder feeder(counters);
    ASSERT_TRUE(feeder.feedReads(39));
    EXPECT_TRUE(paletteCommands().empty());

    ASSERT_TRUE(feeder.feedReads(40));
    ASSERT_TRUE(processUntil([&] { return !paletteCommands().empty(); }));
    EXPECT_EQ(counters.readCount(), 40);
    EXPECT_EQ(paletteCommands(), std::vector<int>{12});  // id 6 is SDK palette 12
    EXPECT_EQ(usbsim_module_palette(1), 12);
    EXPECT_EQ(m_page.count, 0);

    ASSERT_TRUE(feeder.feedReads(49));
    EXPECT_EQ(moduleGain(), 0u);
    ASSERT_TRUE(feeder.feedReads(50));
    ASSERT_TRUE(processUntil([&] { return moduleGain() == 1u; }));
    EXPECT_EQ(counters.readCount(), 50);
    ASSERT_TRUE(waitFrames(10));
    EXPECT_EQ(m_page.count, 10);  // reads 41 to 50

    usbsim_stream_set_budget(1, -1);
    ASSERT_TRUE(waitFrames(20));
    EXPECT_EQ(paletteCommands().size(), 1u);
}

TEST_F(Lx48Test, ImmediateChoiceBeforeTheStreamSettlesSupersedesThePendingOne) {
    usbsim_stream_set_budget(1, 0);
    ASSERT_EQ(openDevice(PublicDefsData::Colorize_GoldenRed, 1), 0);
    FrameFeeder feeder(m_pDevice->frameCounters());
    ASSERT_TRUE(feeder.feedReads(30));
    EXPECT_TRUE(m_pDevice->SetColorizeType(PublicDefsData::Colorize_IronRed, false));
    ASSERT_TRUE(feeder.feedReads(45));
    EXPECT_TRUE(m_pDevice->SwitchTempRange(0, false));
    ASSERT_TRUE(feeder.feedReads(55));
    // The camera keeps what the user chose last, not the values set before opening.
    EXPECT_EQ(paletteCommands(), std::vector<int>{2});
    EXPECT_EQ(usbsim_module_palette(1), 2);
    EXPECT_EQ(moduleGain(), 0u);
}

TEST_F(Lx48Test, CommandsGoOverTheI2cBridgeWhenConfigured) {
    writeConfig(lx48test::streamConfig(
        R"({"is_i2c_usb_control": true, "usb_param": {"pid": "0x4321", "vid": "0x3474",
            "same_id": 0}})"));
    ASSERT_EQ(openDevice(PublicDefsData::Colorize_Medical, 1), 0);
    ASSERT_TRUE(waitFrames(1));
    EXPECT_EQ(usbsim_module_palette(1), 11);
    EXPECT_TRUE(m_pDevice->OpenShutter());
    const auto transcript = usbsim_module_model(1)->transcript();
    ASSERT_FALSE(transcript.empty());
    for (const auto& e : transcript) {
        EXPECT_EQ(e.via, "i2c");
    }
}

TEST_F(Lx48Test, ShutterAndRangeSwitchWhileStreaming) {
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(1));
    simmod::Module* pModule = usbsim_module_model(1);
    const uint32_t nFfc = pModule->register_value("ffc.count");
    EXPECT_TRUE(m_pDevice->OpenShutter());
    EXPECT_EQ(pModule->register_value("ffc.count"), nFfc + 1);
    EXPECT_TRUE(m_pDevice->SwitchTempRange(1, false));
    EXPECT_EQ(moduleGain(), 1u);
    EXPECT_TRUE(m_pDevice->SwitchTempRange(0, false));
    EXPECT_EQ(moduleGain(), 0u);
    EXPECT_TRUE(m_pDevice->SetColorizeType(PublicDefsData::Colorize_IronRed, false));
    EXPECT_EQ(usbsim_module_palette(1), 2);
    const int nBefore = m_page.count;
    ASSERT_TRUE(waitFrames(nBefore + 5));  // the stream goes on

    // A command the bus fails is reported as failed.
    usbsim_fault fault{USBSIM_FAULT_CONTROL, 1, -1, 0, -1, LIBUSB_ERROR_PIPE};
    usbsim_fault_add(&fault);
    EXPECT_FALSE(m_pDevice->OpenShutter());
    usbsim_fault_clear();

    // After closing, no command reaches the module.
    m_pDevice->CloseCamera();
    pModule->clear_transcript();
    EXPECT_FALSE(m_pDevice->OpenShutter());
    EXPECT_FALSE(m_pDevice->SwitchTempRange(1, false));
    EXPECT_FALSE(m_pDevice->SetColorizeType(PublicDefsData::Colorize_WhiteHot, false));
    EXPECT_TRUE(pModule->transcript().empty());
}

// The ceiling counts the frames handed on and not yet taken, whatever the start-up dropped.
TEST_F(Lx48Test, BackPressureHoldsReadsAtTheCeilingOfOutstandingFramesAndResumes) {
    constexpr int kCeiling = FrameBackPressure::kMaxOutstanding;
    constexpr int kStartUp = CameraLx48Thread::kDroppedFrames;
    usbsim_stream_set_interval_us(1, 1000);
    ASSERT_EQ(openDevice(), 0);
    const FrameBackPressure& counters = m_pDevice->frameCounters();
    // The GUI thread takes nothing meanwhile: the 40 start-up frames are dropped, the next 101
    // wait for it. (A frame is counted read before it is handed on.)
    ASSERT_TRUE(spinUntil([&] { return counters.outstanding() >= kCeiling; }))
        << "reads stopped at " << counters.readCount() << " with " << counters.outstanding()
        << " frames outstanding";
    // The bus goes on sending; none of it is read.
    const uint32_t nSent = usbsim_stream_frames_sent(1);
    ASSERT_TRUE(spinUntil([&] { return usbsim_stream_frames_sent(1) >= nSent + 20; }));
    EXPECT_EQ(counters.readCount(), kStartUp + kCeiling);
    EXPECT_EQ(counters.outstanding(), kCeiling);
    EXPECT_EQ(counters.consumedCount(), 0);

    // The page takes them; reading goes on.
    ASSERT_TRUE(waitFrames(kCeiling));
    ASSERT_TRUE(processUntil([&] { return counters.readCount() > kStartUp + kCeiling; }));
    ASSERT_TRUE(waitFrames(kCeiling + 10));
    EXPECT_LE(counters.outstanding(), kCeiling);
}

TEST_F(Lx48Test, CloseInTheMiddleOfTheStreamReleasesTheCamera) {
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(2));
    ASSERT_EQ(usbsim_stream_active(1), 1);
    m_pDevice->CloseCamera();
    EXPECT_EQ(usbsim_stream_active(1), 0);
    closeDevice();
    const int nCount = m_page.count;
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page.count, nCount);

    // The camera is free again: a new device streams from it.
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(nCount + 1));
}

TEST_F(Lx48Test, CameraRemovedInTheMiddleOfTheStream) {
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(2));
    ASSERT_EQ(usbsim_device_remove(1), 0);
    EXPECT_FALSE(m_pDevice->OpenShutter());
    closeDevice();
    const int nCount = m_page.count;
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page.count, nCount);
}

// How often the host has closed a handle on the device.
int deviceCloses(int nDevice) {
    int nCloses = 0;
    usbsim_event e{};
    for (size_t i = 0; usbsim_transcript_get(i, &e) == 0; ++i) {
        nCloses += e.kind == USBSIM_EVENT_CLOSE && e.device == nDevice ? 1 : 0;
    }
    return nCloses;
}

// True when the host has closed its handle on the device.
bool deviceClosed(int nDevice) {
    return deviceCloses(nDevice) > 0;
}

// Shutter, palette and range commands sent while the camera leaves the bus race the worker, which
// finds the loss and releases the stream meanwhile. Every one of them fails (the camera is gone),
// none reaches a handle the release has freed (a sanitizer build reports one that does), and the
// loss is reported once.
TEST_F(Lx48Test, CommandsSentAsTheCameraIsUnpluggedFailCleanly) {
    constexpr int kRounds = 12;
    // Commands still sent once the worker has reported the loss.
    constexpr int kRoundsAfterTheLoss = 20;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        SCOPED_TRACE(nRound);
        usbsim_reset();
        usbsim_stream_set_interval_us(1, 1000);
        ASSERT_EQ(openDevice(), 0);
        // The stream is running (its command channel is open) once the first frame was read.
        const FrameBackPressure& counters = m_pDevice->frameCounters();
        ASSERT_TRUE(processUntil([&] { return counters.readCount() >= 1; }));
        QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
        ASSERT_EQ(usbsim_device_remove(1), 0);
        int nSucceeded = 0;
        int nAfterTheLoss = 0;
        QDeadlineTimer deadline(30000);
        while (nAfterTheLoss < kRoundsAfterTheLoss && !deadline.hasExpired()) {
            nSucceeded += m_pDevice->OpenShutter() ? 1 : 0;
            nSucceeded +=
                m_pDevice->SetColorizeType(PublicDefsData::Colorize_IronRed, false) ? 1 : 0;
            nSucceeded += m_pDevice->SwitchTempRange(nRound % 2, false) ? 1 : 0;
            QCoreApplication::processEvents();
            nAfterTheLoss += failed.isEmpty() ? 0 : 1;
        }
        EXPECT_EQ(nSucceeded, 0);
        EXPECT_EQ(failed.count(), 1);
        EXPECT_TRUE(deviceClosed(1));
        closeDevice();
    }
}

TEST_F(Lx48Test, UnplugInTheMiddleOfTheStreamFailsOnceAndAReplugStreamsAgain) {
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(2));
    QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
    ASSERT_EQ(usbsim_device_remove(1), 0);
    ASSERT_TRUE(failed.wait(30000));
    // The worker released the stream before it reported the loss.
    EXPECT_TRUE(deviceClosed(1));
    EXPECT_FALSE(m_pDevice->OpenShutter());
    // Frames handed on before the loss may still be queued to the page; none comes after them.
    QCoreApplication::sendPostedEvents();
    const int nCount = m_page.count;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(m_page.count, nCount);

    // The camera comes back; the live page closes the lost one and opens it again.
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    const int nDevice = usbsim_device_add(&config);
    ASSERT_GT(nDevice, 1);
    usbsim_stream_set_interval_us(nDevice, 4000);
    m_pDevice->CloseCamera();
    ASSERT_EQ(m_pDevice->OpenCamera(), 0);
    ASSERT_TRUE(waitFrames(nCount + 3));
    EXPECT_GT(usbsim_stream_frames_sent(nDevice), 40u);
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(Lx48Test, CloseRightAfterAnUnplugDoesNotWaitOutTheFrameWait) {
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(2));
    QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
    // From here on every SDK wait passes on a virtual clock: a frame wait that ran on to its
    // time-out would move it by nearly the whole time-out, a frame wait that sees the close or the
    // unplug by a slice of it.
    vexmor::test::VirtualClock clock;
    const uint64_t nStart = clock.monotonic_us();
    ASSERT_EQ(usbsim_device_remove(1), 0);
    m_pDevice->CloseCamera();
    EXPECT_LT(clock.monotonic_us() - nStart,
              static_cast<uint64_t>(CameraLx48Thread::kReadTimeoutMs) * 1000u / 4);
    EXPECT_TRUE(deviceClosed(1));
    // A failure the worker may have found before the close is not reported after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 0);
}

// Stalls the camera: it stays on the bus but sends nothing more. True once the camera thread
// waits in its frame read. The wait runs the event loop: a camera thread held at its back-pressure
// ceiling reaches the read only after the GUI thread has taken the queued frames.
bool stallUntilTheFrameRead(const vexmor::test::StillWaitClock& clock) {
    usbsim_stream_set_budget(1, 0);
    return processUntil([&] { return clock.waiting() == 1; });
}

// The GUI thread is busy elsewhere for a while, as on a loaded machine: the camera thread fills
// the frame queue up to its ceiling and waits there, in no SDK wait.
bool fillTheFrameQueue(const QCameraLx48& device) {
    return spinUntil([&] { return !device.frameCounters().mayRead(); });
}

// Closes the fixture's camera when it goes out of scope, however the test ends: declared after a
// test clock, it ends the camera thread (which may be inside one of the clock's waits) before the
// clock goes.
class CloseBeforeTheClockGoes {
public:
    explicit CloseBeforeTheClockGoes(Lx48Test& test) : m_test(test) {}
    ~CloseBeforeTheClockGoes() { m_test.closeIfOpen(); }
    CloseBeforeTheClockGoes(const CloseBeforeTheClockGoes&) = delete;
    CloseBeforeTheClockGoes& operator=(const CloseBeforeTheClockGoes&) = delete;

private:
    Lx48Test& m_test;
};

TEST_F(Lx48Test, CloseEndsAFrameReadThatWaitsOnAStalledCamera) {
    ASSERT_EQ(openDevice(), 0);
    QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
    ASSERT_TRUE(fillTheFrameQueue(*m_pDevice));
    // No word wait passes time on this clock: only a wake ends the worker's frame read before its
    // time-out.
    vexmor::test::StillWaitClock clock;
    const CloseBeforeTheClockGoes closeFirst(*this);
    ASSERT_TRUE(stallUntilTheFrameRead(clock));
    const uint64_t nStart = clock.monotonic_us();
    m_pDevice->CloseCamera();
    // The stream was released before the close returned, with no more than the stop's own
    // pauses on the clock.
    EXPECT_EQ(usbsim_stream_active(1), 0);
    EXPECT_LT(clock.monotonic_us() - nStart, 100'000u);
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(Lx48Test, AnOpenOverAStalledStreamEndsItsFrameReadAndStreamsAgain) {
    ASSERT_EQ(openDevice(), 0);
    QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
    ASSERT_TRUE(fillTheFrameQueue(*m_pDevice));
    vexmor::test::StillWaitClock clock;
    const CloseBeforeTheClockGoes closeFirst(*this);
    ASSERT_TRUE(stallUntilTheFrameRead(clock));
    // The page opens the camera again without closing it: the stalled read gives way at once and
    // the old stream is released (a read left to its time-out would hold it for minutes of this
    // clock's give-ups).
    const int nCloses = deviceCloses(1);
    ASSERT_EQ(m_pDevice->OpenCamera(), 0);
    ASSERT_TRUE(processUntil([&] { return deviceCloses(1) > nCloses; }));
    // What the old stream sent reaches the page now; the frames counted after it are the new
    // stream's.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    const int nCount = m_page.count;
    usbsim_stream_set_budget(1, -1);
    ASSERT_TRUE(waitFrames(nCount + 3));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(Lx48Test, FailedStartsReleaseEverythingAndReportTheFailure) {
    struct Case {
        const char* name;
        void (*arrange)(Lx48Test*);
    };
    const Case cases[] = {
        {"no camera on the bus", [](Lx48Test*) { usbsim_bus_clear(); }},
        {"camera refuses to open",
         [](Lx48Test*) {
             usbsim_fault fault{USBSIM_FAULT_OPEN, -1, -1, 0, -1, -3};
             usbsim_fault_add(&fault);
         }},
        {"frames smaller than a camera frame",
         [](Lx48Test* t) { t->writeConfig(lx48test::streamConfig(lx48test::kUsbControl, 380)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usbsim_reset();
        c.arrange(this);
        ASSERT_EQ(openDevice(), 0);
        QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
        ASSERT_TRUE(failed.wait(30000));
        EXPECT_EQ(usbsim_stream_active(1), 0);
        EXPECT_FALSE(m_pDevice->OpenShutter());
        closeDevice();
        EXPECT_EQ(m_page.count, 0);
        writeConfig(lx48test::streamConfig(lx48test::kUsbControl));
    }
}

TEST_F(Lx48Test, ConfigurationErrorsFailTheOpening) {
    QFile::remove(AppPaths::streamConfigFilePath());
    EXPECT_EQ(openDevice(), 1);
    closeDevice();
    writeConfig("not json");
    EXPECT_EQ(openDevice(), 1);
    closeDevice();
    writeConfig("[]");
    EXPECT_EQ(openDevice(), 1);
    closeDevice();
}

TEST_F(Lx48Test, PaletteMapAndCloseBeforeAnyStream) {
    QCameraLx48 device;
    device.InitCamera();
    const int expected[] = {0, 4, 5, 1, 3, 6, 12, 2, 8, 11};
    for (int id = 0; id < 10; ++id) {
        EXPECT_EQ(device.paletteIndexOf(id), expected[id]) << id;
    }
    EXPECT_EQ(device.paletteIndexOf(10), 0);
    device.CloseCamera();  // nothing started: returns at once
    EXPECT_FALSE(device.OpenShutter());
}

}  // namespace
