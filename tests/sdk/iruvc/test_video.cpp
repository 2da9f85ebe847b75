// The video layer over the simulated module: list, info, open, start, frame_get, stop, close.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <libusb.h>
#include <libuvc/libuvc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ircam.h"
#include "iruvc.h"
#include "iruvc_frame_wait.h"
#include "scoped_thread.h"
#include "still_wait_clock.h"
#include "thermal_scene.h"
#include "usb_sim.h"
#include "usb_sim_fixture.h"
#include "virtual_clock.h"

namespace {

using vexmor::test::eventually;
using vexmor::test::LogCapture;
using vexmor::test::UsbSimTest;

constexpr uint32_t kFrameBytes = 0x30400;

int32_t frames_waiting(iruvc_handle* h) {
    return __atomic_load_n(&h->frame_counter, __ATOMIC_ACQUIRE);
}

void free_list(dev_cfg* devs) {
    for (int i = 0; i < IRUVC_MAX_DEVICES; ++i) {
        std::free(devs[i].name);
    }
}

// What the process writes to its standard error while the capture is alive (libuvc reports some
// of its own errors only there).
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(fileno(file_), 2);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::fclose(file_);
    }
    std::string text() {
        std::fflush(stderr);
        std::string out;
        char buffer[512];
        for (off_t at = 0;;) {
            const ssize_t n = pread(fileno(file_), buffer, sizeof buffer, at);
            if (n <= 0) {
                return out;
            }
            out.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};

class Video : public UsbSimTest {
protected:
    void SetUp() override {
        UsbSimTest::SetUp();
        ASSERT_EQ(ir_video_handle_create(&video_), 0);
        handle_ = iruvc_camera_handle_create(video_);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override {
        if (handle_->devh != nullptr) {
            iruvc_stop_param stop{0};
            video_->stop_stream(handle_, &stop);
            video_->close(handle_);
        }
        iruvc_camera_handle_delete(handle_);
        ir_video_handle_delete(&video_);
        UsbSimTest::TearDown();
    }
    int open_module(uint32_t same_idx = 0) {
        ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, same_idx};
        return video_->open(handle_, &request);
    }
    iruvc_stream_param stream(uint32_t frame_size = kFrameBytes, uint32_t wait_count = 2000) {
        return vexmor::test::module_stream(format_, frame_size, wait_count);
    }

    char format_[8] = "YUY2";
    ir_video_handle* video_ = nullptr;
    iruvc_handle* handle_ = nullptr;
};

TEST_F(Video, CreateFillsTheSevenSlots) {
    EXPECT_EQ(video_->driver_handle, handle_);
    EXPECT_EQ(video_->open, &iruvc_camera_open);
    EXPECT_EQ(video_->init, &iruvc_camera_init);
    EXPECT_EQ(video_->start_stream, &iruvc_camera_start_stream);
    EXPECT_EQ(video_->frame_get, &iruvc_camera_frame_get);
    EXPECT_EQ(video_->stop_stream, &iruvc_camera_stop_stream);
    EXPECT_EQ(video_->release, &iruvc_camera_release);
    EXPECT_EQ(video_->close, &iruvc_camera_close);
    EXPECT_EQ(handle_->wait_count, 2000u);
    EXPECT_EQ(handle_->devh, nullptr);
    ASSERT_NE(handle_->cur_dev_cfg, nullptr);
    EXPECT_EQ(handle_->cur_dev_cfg->pid, 0u);

    LogCapture log;
    EXPECT_EQ(iruvc_camera_handle_create(nullptr), nullptr);
    EXPECT_TRUE(log.contains("ir_video_handle is NULL"));
    EXPECT_EQ(iruvc_camera_handle_create_with_exist_instance(video_, nullptr), -600);
    EXPECT_EQ(iruvc_camera_handle_delete(nullptr), -600);
}

TEST_F(Video, ListAndInfoDescribeTheModule) {
    dev_cfg devs[IRUVC_MAX_DEVICES] = {};
    ASSERT_EQ(iruvc_camera_list(devs), 0);
    EXPECT_EQ(devs[0].vid, USBSIM_MODULE_VID);
    EXPECT_EQ(devs[0].pid, USBSIM_MODULE_PID);
    ASSERT_NE(devs[0].name, nullptr);
    EXPECT_STREQ(devs[0].name, USBSIM_MODULE_PRODUCT);
    EXPECT_EQ(devs[1].vid, 0u);
    EXPECT_EQ(devs[1].pid, 0u);

    iruvc_camera_format formats[IRUVC_MAX_FORMATS] = {};
    ASSERT_EQ(iruvc_camera_info_get(&devs[0], formats), 0);
    ASSERT_NE(formats[0].format, nullptr);
    EXPECT_STREQ(formats[0].format, "YUY2");
    EXPECT_EQ(formats[0].width, 256u);
    EXPECT_EQ(formats[0].height, 386u);
    EXPECT_EQ(formats[0].max_frame_size, kFrameBytes);
    EXPECT_EQ(formats[0].fps[0], 25u);
    EXPECT_EQ(formats[0].fps[1], 0u);
    EXPECT_EQ(formats[1].format, nullptr);
    std::free(formats[0].format);
    free_list(devs);

    EXPECT_EQ(iruvc_camera_info_get(nullptr, formats), -600);
    dev_cfg missing{0x1111, 0x2222, nullptr};
    EXPECT_EQ(iruvc_camera_info_get(&missing, formats), -606);
}

TEST_F(Video, ListingFailureIsReported) {
    usbsim_fault fault{USBSIM_FAULT_LIST, -1, -1, 0, -1, LIBUSB_ERROR_IO};
    usbsim_fault_add(&fault);
    LogCapture log;
    dev_cfg devs[IRUVC_MAX_DEVICES] = {};
    EXPECT_EQ(iruvc_camera_list(devs), -616);
    EXPECT_TRUE(log.contains("uvc camera get device list failed (uvc_error_code:-1)"));
    EXPECT_EQ(open_module(), -616);
    EXPECT_TRUE(log.contains("uvc_camera_list:-616"));
    EXPECT_EQ(handle_->ctx, nullptr);
}

TEST_F(Video, OpenStartGetStopClose) {
    LogCapture log;
    ASSERT_EQ(open_module(), 0);
    EXPECT_NE(handle_->devh, nullptr);
    EXPECT_EQ(handle_->cur_dev_cfg->vid, USBSIM_MODULE_VID);
    EXPECT_EQ(handle_->cur_dev_cfg->pid, USBSIM_MODULE_PID);
    EXPECT_STREQ(handle_->cur_dev_cfg->name, USBSIM_MODULE_PRODUCT);
    EXPECT_TRUE(log.contains("uvc camera opened success"));
    EXPECT_EQ(video_->init(handle_, nullptr), 0);

    usbsim_stream_set_interval_us(1, 0);
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    EXPECT_EQ(p.callback.iruvc_handle, handle_);
    EXPECT_EQ(usbsim_stream_active(1), 1);

    std::vector<uint8_t> frame(kFrameBytes);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) >= 1; }));
    ASSERT_EQ(video_->frame_get(handle_, nullptr, frame.data(), 0), 0);
    // A real thermal frame: raw temperatures of a room-temperature scene, the parameter lines
    // carrying the scene's minimum and maximum.
    const uint8_t* temps = frame.data() + vexmor::sim::kSceneImageBytes + 1024;
    const uint16_t centre =
        static_cast<uint16_t>(temps[2 * (96 * 256 + 128)] | (temps[2 * (96 * 256 + 128) + 1] << 8));
    EXPECT_GT(centre / 64.0 - 273.15, 10.0);
    EXPECT_LT(centre / 64.0 - 273.15, 45.0);
    const uint8_t* params = frame.data() + vexmor::sim::kSceneImageBytes;
    const uint16_t min_raw = static_cast<uint16_t>(params[24] | (params[25] << 8));
    const uint16_t max_raw = static_cast<uint16_t>(params[26] | (params[27] << 8));
    EXPECT_LT(min_raw, centre + 1);
    EXPECT_GT(max_raw, centre - 1);

    iruvc_stop_param stop{0};
    ASSERT_EQ(video_->stop_stream(handle_, &stop), 0);
    EXPECT_EQ(handle_->frame, nullptr);
    EXPECT_EQ(usbsim_stream_active(1), 0);
    EXPECT_TRUE(log.contains("streaming done"));
    // The stop cleared the halt of the streaming endpoint and released the interface.
    const auto halts = transcript(USBSIM_EVENT_CLEAR_HALT);
    ASSERT_FALSE(halts.empty());
    EXPECT_EQ(halts.back().wIndex, USBSIM_STREAM_ENDPOINT);
    bool released = false;
    for (const auto& e : transcript(USBSIM_EVENT_RELEASE)) {
        released = released || e.wIndex == USBSIM_STREAM_INTERFACE;
    }
    EXPECT_TRUE(released);

    EXPECT_EQ(video_->release(handle_, nullptr), 0);
    ASSERT_EQ(video_->close(handle_), 0);
    EXPECT_EQ(handle_->devh, nullptr);
    EXPECT_EQ(handle_->ctx, nullptr);
    EXPECT_EQ(handle_->cur_dev_cfg->pid, 0u);
    EXPECT_EQ(handle_->cur_dev_cfg->name, nullptr);

    // A new open after close initialises a new context.
    ASSERT_EQ(open_module(), 0);
    EXPECT_NE(handle_->ctx, nullptr);
}

TEST_F(Video, StopWithKeepFlagKeepsTheStreamingInterface) {
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    usbsim_transcript_clear();
    iruvc_stop_param keep{1};
    ASSERT_EQ(video_->stop_stream(handle_, &keep), 0);
    for (const auto& e : transcript(USBSIM_EVENT_RELEASE)) {
        EXPECT_NE(e.wIndex, USBSIM_STREAM_INTERFACE);
    }
    EXPECT_EQ(transcript(USBSIM_EVENT_CLEAR_HALT).size(), 1u);
    // A start after the stop allocates a new buffer of the new frame size.
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_NE(handle_->frame, nullptr);
    EXPECT_EQ(handle_->frame->data_bytes, kFrameBytes);
}

TEST_F(Video, RefusedCallsOnAClosedOrOpenHandle) {
    LogCapture log;
    iruvc_stop_param stop{0};
    iruvc_stream_param p = stream();
    std::vector<uint8_t> frame(kFrameBytes);
    EXPECT_EQ(video_->stop_stream(handle_, &stop), -600);
    EXPECT_EQ(video_->close(handle_), -600);
    EXPECT_EQ(video_->start_stream(handle_, &p), -600);
    EXPECT_EQ(video_->frame_get(handle_, nullptr, nullptr, 0), -600);
    EXPECT_TRUE(log.contains("raw_data is empty!"));
    EXPECT_EQ(iruvc_camera_open(nullptr, nullptr), -600);

    ASSERT_EQ(open_module(), 0);
    // The device the handle already holds, whatever the same index; then any other open.
    EXPECT_EQ(open_module(0), -621);
    EXPECT_EQ(open_module(1), -621);
    EXPECT_TRUE(log.contains("dev already opened!"));
    EXPECT_NE(handle_->devh, nullptr);

    ir_open_request unknown{0x1234, 0x5678, 0};
    iruvc_handle* other = iruvc_camera_handle_create(video_);
    EXPECT_EQ(iruvc_camera_open(other, &unknown), -619);
    EXPECT_TRUE(log.contains("can not get this device!"));
    EXPECT_EQ(other->ctx, nullptr);
    iruvc_camera_handle_delete(other);
    video_->driver_handle = handle_;
}

TEST_F(Video, FormatSizeAndRateMustMatchTheCamera) {
    ASSERT_EQ(open_module(), 0);
    iruvc_stream_param p = stream();
    p.width = 640;
    LogCapture log;
    EXPECT_EQ(video_->start_stream(handle_, &p), -622);
    EXPECT_TRUE(log.contains("get stream format failed (uvc_error_code:"));
    // Any format name but the two known ones negotiates with any format.
    std::strcpy(format_, "YUYV");
    p = stream();
    EXPECT_EQ(video_->start_stream(handle_, &p), 0);
}

TEST_F(Video, StreamStartFailureIsReported) {
    ASSERT_EQ(open_module(), 0);
    // The commit (SET_CUR, after probe SET_CUR and GET_CUR) fails.
    usbsim_fault fault{USBSIM_FAULT_CONTROL, -1, 0x01, 1, 1, LIBUSB_ERROR_PIPE};
    usbsim_fault_add(&fault);
    iruvc_stream_param p = stream();
    LogCapture log;
    EXPECT_EQ(video_->start_stream(handle_, &p), -624);
    EXPECT_TRUE(log.contains("start streaming failed (uvc_error_code:"));
}

TEST_F(Video, WaitCountZeroGivesUpAtOnce) {
    vexmor::test::VirtualClock clock;
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 1);
    iruvc_stream_param p = stream(kFrameBytes, 0);
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) == 1; }));
    std::vector<uint8_t> frame(kFrameBytes);
    LogCapture log;
    EXPECT_EQ(video_->frame_get(handle_, nullptr, frame.data(), 0), -625);
    EXPECT_TRUE(log.contains("overtime!"));
    EXPECT_EQ(clock.sleeps(), 0u);
    EXPECT_EQ(frames_waiting(handle_), 1);
}

TEST_F(Video, ThreeFramesBeforeTheFirstGetAreTakenAtOnceAsTheNewest) {
    vexmor::test::VirtualClock clock;
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 0);
    iruvc_stream_param p = stream(kFrameBytes, 5);
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    // One frame at a time, so libuvc's callback thread sees each of the three.
    for (int32_t n = 1; n <= 3; ++n) {
        usbsim_stream_set_budget(1, 1);
        ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) == n; }));
    }
    std::vector<uint8_t> frame(kFrameBytes);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), 0);
        const uint8_t* params = frame.data() + vexmor::sim::kSceneImageBytes;
        const uint32_t number = static_cast<uint32_t>(params[20] | (params[21] << 8));
        EXPECT_EQ(number, 2u) << "call " << i;  // frames 0, 1, 2 went out: all get frame 2
    }
    EXPECT_EQ(clock.sleeps(), 0u);
    // The fourth waits its 5 waits of 1 ms on the clock and gives up.
    EXPECT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), -625);
    EXPECT_EQ(clock.sleeps(), 5u);
    // A caller buffer smaller than the frame is refused, not overrun.
    usbsim_stream_set_budget(1, 1);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) == 1; }));
    EXPECT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes - 1), -600);
}

TEST_F(Video, AWrongFrameSizeDropsEveryFrame) {
    vexmor::test::VirtualClock clock;
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 4);
    LogCapture log;
    iruvc_stream_param p = stream(kFrameBytes - 2, 10);
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    // libuvc's callback thread hands on the newest frame when it wakes, so some may coalesce.
    ASSERT_TRUE(eventually([] { return usbsim_stream_frames_sent(1) == 4; }));
    ASSERT_TRUE(eventually([&] { return log.count("frame size error:197632") >= 1; }));
    std::vector<uint8_t> frame(kFrameBytes);
    EXPECT_EQ(video_->frame_get(handle_, nullptr, frame.data(), 0), -625);
    EXPECT_EQ(frames_waiting(handle_), 0);
}

TEST_F(Video, FramesOfTheWrongSizeFromTheCameraAreDropped) {
    vexmor::test::VirtualClock clock;
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_frame_bytes(1, 1000);
    usbsim_stream_set_budget(1, 2);
    LogCapture log;
    iruvc_stream_param p = stream(kFrameBytes, 10);
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([] { return usbsim_stream_frames_sent(1) == 2; }));
    ASSERT_TRUE(eventually([&] { return log.count("frame size error:1000") >= 1; }));
    EXPECT_EQ(frames_waiting(handle_), 0);
}

std::atomic<int> g_user_calls{0};
std::atomic<bool> g_user_frame_ok{true};
int count_frame(void* data, void* user) {
    g_user_frame_ok = g_user_frame_ok && data != nullptr && user == &g_user_calls;
    ++g_user_calls;
    return 0;
}

TEST_F(Video, AUserCallbackReceivesEveryFrameInsteadOfFrameGet) {
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 3);
    g_user_calls = 0;
    iruvc_stream_param p = stream();
    p.callback.callback = count_frame;
    p.callback.user_data = &g_user_calls;
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([] { return g_user_calls >= 1; }));
    iruvc_stop_param stop{0};
    ASSERT_EQ(video_->stop_stream(handle_, &stop), 0);
    EXPECT_LE(g_user_calls, 3);
    EXPECT_TRUE(g_user_frame_ok);
    EXPECT_EQ(frames_waiting(handle_), 0);
}

// A second start while the stream runs is refused before it replaces the running stream's callback
// block or buffer: frames keep reaching the first stream's callback.
TEST_F(Video, ASecondStartLeavesTheRunningStreamAlone) {
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 1);
    g_user_calls = 0;
    iruvc_stream_param p = stream();
    p.callback.callback = count_frame;
    p.callback.user_data = &g_user_calls;
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([] { return g_user_calls == 1; }));
    uvc_frame* buffer = handle_->frame;

    LogCapture log;
    iruvc_stream_param again = stream(kFrameBytes / 2, 7);
    EXPECT_EQ(video_->start_stream(handle_, &again), -624);
    EXPECT_TRUE(log.contains("start streaming failed (uvc_error_code:-6)"));
    EXPECT_EQ(handle_->frame, buffer);
    EXPECT_EQ(handle_->wait_count, 2000u);

    usbsim_stream_set_budget(1, 1);
    ASSERT_TRUE(eventually([] { return g_user_calls == 2; }));
    EXPECT_EQ(frames_waiting(handle_), 0);
    EXPECT_TRUE(g_user_frame_ok);

    // After the stop a start runs again.
    iruvc_stop_param stop{0};
    ASSERT_EQ(video_->stop_stream(handle_, &stop), 0);
    EXPECT_EQ(video_->start_stream(handle_, &again), 0);
}

// Frames counted before a stop are still owed after the next start; until the new stream's first
// frame they read the new buffer, which holds zeros rather than leftover heap bytes.
TEST_F(Video, AFrameOwedFromBeforeAStopReadsAZeroedBuffer) {
    vexmor::test::VirtualClock clock;
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 1);
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) == 1; }));
    iruvc_stop_param stop{0};
    ASSERT_EQ(video_->stop_stream(handle_, &stop), 0);

    usbsim_stream_set_budget(1, 0);
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    std::vector<uint8_t> frame(kFrameBytes, 0x77);
    ASSERT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<long>(kFrameBytes));
}

TEST_F(Video, TheStreamShowsAMovingScene) {
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    std::vector<uint8_t> first(kFrameBytes);
    std::vector<uint8_t> later(kFrameBytes);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) >= 1; }));
    ASSERT_EQ(video_->frame_get(handle_, nullptr, first.data(), 0), 0);
    auto number = [](const std::vector<uint8_t>& f) {
        const uint8_t* params = f.data() + vexmor::sim::kSceneImageBytes;
        return static_cast<uint32_t>(params[20] | (params[21] << 8) | (params[22] << 16));
    };
    ASSERT_TRUE(eventually([&] {
        return frames_waiting(handle_) >= 1 &&
               video_->frame_get(handle_, nullptr, later.data(), 0) == 0 &&
               number(later) >= number(first) + 20;
    }));
    // The hot spot moved: its position in the parameter lines changed, and so did the image.
    EXPECT_NE(std::memcmp(first.data() + vexmor::sim::kSceneImageBytes + 30,
                          later.data() + vexmor::sim::kSceneImageBytes + 30, 4),
              0);
    EXPECT_NE(std::memcmp(first.data(), later.data(), vexmor::sim::kSceneImageBytes), 0);
}

TEST_F(Video, AStopFromAnotherThreadEndsTheFrameWaitAtOnceUntilTheNextStart) {
    ASSERT_EQ(open_module(), 0);
    // The camera sends one frame and then nothing more while it stays on the bus: once that frame
    // is read, a read waits its whole count. (A budget spent only after the start would leave a
    // frame that was already under way to reach the frame callback later.)
    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 1);
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    std::vector<uint8_t> frame(kFrameBytes);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) == 1; }));
    ASSERT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), 0);
    ASSERT_EQ(usbsim_stream_frames_sent(1), 1u);
    ASSERT_EQ(frames_waiting(handle_), 0);

    vexmor::test::StillWaitClock clock;
    const uint64_t start = clock.monotonic_us();
    std::atomic<int> result{1};
    test_support::ScopedThread reader(
        [&] { result = video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes); });
    reader.setUnblock([&] { iruvc::frame_wait_stop(handle_); });
    ASSERT_TRUE(eventually([&] { return clock.waiting() == 1; }));
    iruvc::frame_wait_stop(handle_);
    reader.join();
    EXPECT_EQ(result.load(), -625);
    EXPECT_EQ(clock.monotonic_us(), start);  // woken, not timed out

    // Stopped for good: a frame that arrives later is not handed out either.
    usbsim_stream_set_budget(1, -1);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) >= 1; }));
    EXPECT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), -625);

    // The next stream reads again.
    iruvc_stop_param stop{0};
    ASSERT_EQ(video_->stop_stream(handle_, &stop), 0);
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    EXPECT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), 0);
}

TEST_F(Video, UnplugWhileStreamingEndsCleanly) {
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) >= 1; }));
    // No frame can come from an unplugged camera: the wait ends without running to its count.
    vexmor::test::VirtualClock clock;
    ASSERT_EQ(usbsim_device_remove(1), 0);
    std::vector<uint8_t> frame(kFrameBytes);
    // Frames the camera sent before the unplug are still handed out, also those that libuvc
    // finishes and hands to the frame callback only afterwards; how many of them come late
    // depends on the threads. None can come that the camera never sent: with the device gone
    // that count no longer grows, so no more reads than it can succeed, and the next one ends.
    const uint32_t sent = usbsim_stream_frames_sent(1);
    uint32_t reads = 0;
    int result = 0;
    while (reads <= sent && result == 0) {
        result = video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes);
        reads += result == 0 ? 1 : 0;
    }
    EXPECT_EQ(result, -625) << reads << " frames read of " << sent << " sent";
    EXPECT_EQ(usbsim_stream_frames_sent(1), sent);
    EXPECT_LT(clock.slept_us(), 50'000u);
    iruvc_stop_param stop{0};
    EXPECT_EQ(video_->stop_stream(handle_, &stop), 0);
    EXPECT_EQ(video_->close(handle_), 0);
}

TEST_F(Video, AStreamStartClaimsTheStreamingInterfaceOnce) {
    ASSERT_EQ(open_module(), 0);
    usbsim_stream_set_interval_us(1, 0);
    usbsim_transcript_clear();
    StderrCapture errors;
    iruvc_stream_param p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    std::vector<uint8_t> frame(kFrameBytes);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) >= 1; }));
    ASSERT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), 0);
    // A stop that keeps the interface, and a new start on it.
    iruvc_stop_param keep{1};
    ASSERT_EQ(video_->stop_stream(handle_, &keep), 0);
    p = stream();
    ASSERT_EQ(video_->start_stream(handle_, &p), 0);
    ASSERT_TRUE(eventually([&] { return frames_waiting(handle_) >= 1; }));
    ASSERT_EQ(video_->frame_get(handle_, nullptr, frame.data(), kFrameBytes), 0);
    const std::string text = errors.text();
    EXPECT_EQ(text.find("already-claimed"), std::string::npos) << text;
    int claims = 0;
    for (const auto& e : transcript(USBSIM_EVENT_CLAIM)) {
        claims += e.wIndex == USBSIM_STREAM_INTERFACE ? 1 : 0;
    }
    EXPECT_EQ(claims, 1);
}

}  // namespace
