// The USB vendor-request command channel: request transcripts, status polling with its budget
// counted in 1 ms waits of the virtual clock, argument refusals, serialised exchanges.
#include <gtest/gtest.h>

#include <libusb.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "ircam.h"
#include "iruvc.h"
#include "scoped_thread.h"
#include "usb_sim.h"
#include "usb_sim_fixture.h"
#include "exchange_clock.h"

namespace {

using vexmor::test::eventually;
using vexmor::test::LogCapture;
using vexmor::test::UsbSimTest;

// A module that answers from a script: a queue of status bytes (the last one repeats) and the
// bytes of a data stage.
struct ScriptedModule {
    // Held by all three callbacks. Tests set statuses and data without it, so they must do so
    // while no exchange is running.
    std::mutex mutex;
    // Must never be empty, because status_in calls front() without a check. Left at the default,
    // the module answers 3, the status on which a write succeeds.
    std::deque<uint8_t> statuses{3};
    // May be shorter than the request: data_in fills the remainder with zeros.
    std::vector<uint8_t> data;
    std::vector<std::vector<uint8_t>> frames;

    // The callbacks are static because the responder holds plain function pointers; the object
    // itself travels through the user pointer.
    static int frame_out(void* user, const uint8_t* frame, uint16_t length) {
        auto* m = static_cast<ScriptedModule*>(user);
        std::lock_guard<std::mutex> lock(m->mutex);
        // Copies the bytes, so a test can still compare them once the sender's buffer has changed
        // or gone.
        m->frames.emplace_back(frame, frame + length);
        return 0;
    }
    static int status_in(void* user, uint8_t* status) {
        auto* m = static_cast<ScriptedModule*>(user);
        std::lock_guard<std::mutex> lock(m->mutex);
        *status = m->statuses.front();
        // Keeps the last entry in place, so {1, 7} answers 1, then 7 for as long as it is asked,
        // and {1} stays busy forever.
        if (m->statuses.size() > 1) {
            m->statuses.pop_front();
        }
        return 0;
    }
    static int data_in(void* user, uint8_t* data, uint16_t length) {
        auto* m = static_cast<ScriptedModule*>(user);
        std::lock_guard<std::mutex> lock(m->mutex);
        for (uint16_t i = 0; i < length; ++i) {
            data[i] = i < m->data.size() ? m->data[i] : 0;
        }
        return 0;
    }
    // The responder carries a pointer to this object, so the object has to stay at the same
    // address and alive while exchanges run.
    void install(int device) {
        usbsim_command_responder r{this, frame_out, status_in, data_in};
        usbsim_set_command_responder(device, &r);
    }
};

// A standard frame: type 1, header of 18 bytes, then `data` bytes.
std::vector<uint8_t> standard_frame(std::size_t data) {
    // The zero fill leaves the header bytes after the first three at 0, so standard_frame(0) is a
    // complete frame of 18 bytes.
    std::vector<uint8_t> f(18 + data, 0);
    f[0] = 0x01;
    f[1] = 0x01;
    f[2] = 0x81;
    for (std::size_t i = 0; i < data; ++i) {
        // The cast wraps at 256, so byte 37 holds 259 - 256 = 3. As 7 is odd, no value repeats
        // within 256 bytes, and a shifted or truncated payload shows up in a comparison.
        f[18 + i] = static_cast<uint8_t>(i * 7);
    }
    return f;
}

// Gives each test an open channel on device 1 with a scripted module behind it and an empty
// transcript, so request counts start at the test's own first exchange.
class UsbChannel : public UsbSimTest {
protected:
    void SetUp() override {
        UsbSimTest::SetUp();
        ASSERT_EQ(ir_control_handle_create(&control_), 0);
        handle_ = iruvc_usb_handle_create(control_);
        ASSERT_NE(handle_, nullptr);
        // The product id comes before the vendor id in this initialiser; swapping the two would
        // ask for a different camera.
        ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
        ASSERT_EQ(control_->open(handle_, &request), 0);
        module_.install(1);
        // Comes after the open so that whatever the open recorded is not counted as part of a
        // test's exchange.
        usbsim_transcript_clear();
    }
    void TearDown() override {
        // Some tests close the camera themselves, and a second close is refused with -600, so only
        // a handle that still has a device is closed here.
        if (handle_->dev != nullptr) {
            control_->close(handle_);
        }
        // The channel handle was created from control_, so it is deleted first, while control_
        // still exists.
        iruvc_usb_handle_delete(handle_);
        ir_control_handle_delete(&control_);
        UsbSimTest::TearDown();
    }
    // Vendor requests of the transcript as (bRequest, wLength) pairs.
    static std::vector<std::pair<int, int>> requests() {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : transcript(USBSIM_EVENT_CONTROL)) {
            out.emplace_back(e.bRequest, e.wLength);
        }
        return out;
    }

    vexmor::test::ExchangeClock clock_;
    ScriptedModule module_;
    ir_control_handle* control_ = nullptr;
    iruvc_handle* handle_ = nullptr;
    // The test framework builds a new fixture object for each test, so a changed polling_time does
    // not carry over to the next one.
    usb_cmd_param param_{2000, {}};
};

TEST_F(UsbChannel, CreateFillsTheChannelSlots) {
    EXPECT_EQ(control_->driver_handle, handle_);
    EXPECT_NE(control_->open, nullptr);
    EXPECT_NE(control_->init, nullptr);
    EXPECT_NE(control_->read, nullptr);
    EXPECT_NE(control_->write, nullptr);
    EXPECT_NE(control_->write_without_read_return_status, nullptr);
    EXPECT_NE(control_->release, nullptr);
    EXPECT_NE(control_->close, nullptr);
    // These two slots stay null on this channel, so a caller has to test them before calling
    // through them.
    EXPECT_EQ(control_->firmware_download, nullptr);
    EXPECT_EQ(control_->detect_device_status, nullptr);
    // 9 is neither of the two expected answers, which proves that both calls write the output: 1
    // for a valid handle, and 0 even when the null handle is refused.
    uint32_t channel = 9;
    EXPECT_EQ(control_->command_channel_get(handle_, &channel), 0);
    EXPECT_EQ(channel, 1u);
    EXPECT_EQ(control_->command_channel_get(nullptr, &channel), -600);
    EXPECT_EQ(channel, 0u);
    int dummy = 0;
    // The second argument only has to be non-null here; the address of any int is accepted.
    EXPECT_EQ(control_->init(handle_, &dummy), 0);
    EXPECT_EQ(control_->init(handle_, nullptr), -600);
    EXPECT_EQ(control_->release(nullptr, &dummy), -600);

    LogCapture log;
    EXPECT_EQ(iruvc_usb_handle_create(nullptr), nullptr);
    EXPECT_TRUE(log.contains("ir_control_handle is NULL"));
    EXPECT_EQ(iruvc_usb_handle_create_with_exist_instance(control_, nullptr), -600);
    EXPECT_TRUE(log.contains("ir_control_handle or iruvc_handle is NULL"));
    EXPECT_EQ(iruvc_usb_handle_delete(nullptr), -600);
}

// The code shared by the video layer and the channels logs under the name of the public
// operation that was called, not under its own.
TEST_F(UsbChannel, SharedCodeLogsUnderTheCalledOperationsName) {
    int dummy = 0;
    uint32_t channel = 0;
    ir_open_request unknown{0x0001, 0x0002, 0};
    ir_open_request module{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    // The order matters, since all cases run on one handle and each relies on the state the
    // previous one left. The first open finds the camera open already, the close makes room for
    // the failing open, and the next open succeeds. The camera calls then repeat close, failed
    // open and open. The camera ends up open, and TearDown closes it.
    const Case cases[] = {
        {[] { iruvc_usb_handle_create(nullptr); },
         "/iruvc_usb_handle_create] ir_control_handle is NULL"},
        {[] { iruvc_usb_handle_delete(nullptr); },
         "/iruvc_usb_handle_delete] iruvc_handle parameter is empty"},
        {[&] { control_->init(handle_, nullptr); }, "/iruvc_usb_device_init] parameter error"},
        {[&] { control_->release(nullptr, &dummy); }, "/iruvc_usb_device_release] parameter error"},
        {[&] { control_->command_channel_get(nullptr, &channel); },
         "/iruvc_usb_command_channel_get] handle is empty"},
        {[&] { control_->open(handle_, &module); }, "/iruvc_usb_device_open] dev already opened!"},
        {[&] { control_->close(handle_); }, "/iruvc_usb_device_close] uvc camera closed"},
        {[&] { control_->open(handle_, &unknown); },
         "/iruvc_usb_device_open] can not get this device(-1)!"},
        {[&] { control_->open(handle_, &module); }, "/iruvc_usb_device_open] cur_index=0"},
        {[&] { iruvc_camera_close(handle_); }, "/iruvc_camera_close] uvc camera closed"},
        {[&] { iruvc_camera_open(handle_, &unknown); },
         "/iruvc_camera_open] can not get this device!"},
        {[&] { iruvc_camera_open(handle_, &module); }, "/iruvc_camera_open] cur_index=0"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(c.line)) << c.line;
    }
}

TEST_F(UsbChannel, WriteBusyThreeTimesThenDone) {
    // Status 1 means busy and is polled again; 3 ends the write with success. These four answers
    // therefore take four status requests.
    module_.statuses = {1, 1, 1, 3};
    auto frame = standard_frame(10);
    ASSERT_EQ(control_->write(handle_, &param_, frame.data(), static_cast<uint16_t>(frame.size())),
              0);
    const auto r = requests();
    // One frame request plus four polls.
    ASSERT_EQ(r.size(), 5u);
    // 0x20 carries the whole frame in one request: 18 header bytes + 10 data bytes = 28.
    EXPECT_EQ(r[0], std::make_pair(0x20, 28));
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(r[i], std::make_pair(0x22, 1));
    }
    const auto events = transcript(USBSIM_EVENT_CONTROL);
    // In the USB request type, the top bit is the direction: 0x41 is a vendor request to an
    // interface going out, 0xC1 the same coming in.
    EXPECT_EQ(events[0].bmRequestType, 0x41);
    EXPECT_EQ(events[1].bmRequestType, 0xC1);
    EXPECT_EQ(events[0].wValue, 0);
    EXPECT_EQ(events[0].wIndex, 0);
    EXPECT_EQ(module_.frames.at(0), frame);
    // One pause after each of the five requests and one wait after each busy answer.
    EXPECT_EQ(clock_.sleeps(), 8u);
}

TEST_F(UsbChannel, APollingBudgetOfZeroWrapsTo65536Polls) {
    // A single 1 repeats without end, so only the polling budget can stop the write.
    module_.statuses = {1};
    param_.polling_time = 0;
    auto frame = standard_frame(0);
    LogCapture log;
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 18), -627);
    // One frame request, then 65536 polls, which is 2 to the power of 16: a budget of 0 is the
    // longest one and does not mean "do not poll".
    EXPECT_EQ(count(USBSIM_EVENT_CONTROL), 1u + 65536u);
    EXPECT_TRUE(log.contains("usb status get failed"));

    usbsim_transcript_clear();
    param_.polling_time = 3;
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 18), -627);
    // The busy status is still in the script, so a budget of 3 gives one frame request and three
    // polls.
    EXPECT_EQ(requests().size(), 4u);
}

TEST_F(UsbChannel, WriteFinalStatuses) {
    struct Case {
        std::deque<uint8_t> statuses;
        int result;
        const char* message;
    };
    // Of the answers tried here, only 1 leads to another poll. 3 is success, 2 has its own code,
    // -629, and the others end in -627 with the status value in the log. {1, 7} shows that a bad
    // status is also caught after a busy one.
    const Case cases[] = {
        {{3}, 0, "enter usb status check"},
        {{2}, -629, "usb status error"},
        {{1, 7}, -627, "vdcmd status error:7"},
        {{0}, -627, "vdcmd status error:0"},
    };
    auto frame = standard_frame(4);
    for (const Case& c : cases) {
        // Set anew for each case, because the previous write may have consumed entries from the
        // queue.
        module_.statuses = c.statuses;
        LogCapture log;
        EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 22), c.result) << c.message;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

TEST_F(UsbChannel, AFailedFirstStatusRequestEndsWithStatus255) {
    // The fault applies to device 1 and request 0x22. The 0 lets no matching request through
    // first, and the 1 makes it strike once.
    usbsim_fault fault{USBSIM_FAULT_CONTROL, 1, 0x22, 0, 1, LIBUSB_ERROR_PIPE};
    usbsim_fault_add(&fault);
    auto frame = standard_frame(0);
    LogCapture log;
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 18), -627);
    EXPECT_TRUE(log.contains("get usb status failed(-626)"));
    // The module's script would have answered 3, but the failed request never delivers it, and the
    // write judges 255 instead.
    EXPECT_TRUE(log.contains("vdcmd status error:255"));
    EXPECT_TRUE(log.contains("iruvc_control_cmd filed (uvc_error_code:-9)"));
    // The frame and one status request: a failed poll ends the write, while a busy answer would
    // have been polled again.
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(UsbChannel, WriteFrameOutFailureAndWriteWithoutStatus) {
    usbsim_fault fault{USBSIM_FAULT_CONTROL, 1, 0x20, 0, 1, LIBUSB_ERROR_IO};
    usbsim_fault_add(&fault);
    auto frame = standard_frame(6);
    LogCapture log;
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 24), -628);
    EXPECT_TRUE(log.contains("usb set command header or data failed"));
    // After a failed frame there is no exchange to wait for, so no status request follows.
    EXPECT_EQ(requests().size(), 1u);

    usbsim_transcript_clear();
    // The same request succeeds now because the fault was good for one strike, which the write
    // above used up.
    EXPECT_EQ(control_->write_without_read_return_status(handle_, &param_, frame.data(), 24), 0);
    // The frame goes out alone, with no 0x22 request after it, so success here says nothing about
    // how the module judged the command.
    EXPECT_EQ(requests(), (std::vector<std::pair<int, int>>{{0x20, 24}}));
    // A transfer that moves fewer bytes than asked counts as a failure, with the same -628 as a
    // transfer error.
    usbsim_fault short_fault{USBSIM_FAULT_CONTROL_SHORT, 1, 0x20, 0, 1, 1};
    usbsim_fault_add(&short_fault);
    EXPECT_EQ(control_->write_without_read_return_status(handle_, &param_, frame.data(), 24), -628);
    EXPECT_EQ(control_->write_without_read_return_status(handle_, &param_, frame.data(), 0), -600);
    EXPECT_TRUE(log.contains("parameter error, length=0"));
}

TEST_F(UsbChannel, ReadOfA2048ByteChunk) {
    // A read expects 2 after the header, meaning the data can be fetched, and 3 after the data
    // stage. For a write the same 2 is an error.
    module_.statuses = {2, 3};
    module_.data.resize(2048);
    for (std::size_t i = 0; i < module_.data.size(); ++i) {
        module_.data[i] = static_cast<uint8_t>(i ^ 0x5A);
    }
    // The filler makes a data area that the read left untouched fail the comparison at the end.
    std::vector<uint8_t> frame(18 + 2048, 0xEE);
    std::memcpy(frame.data(), standard_frame(0).data(), 18);
    // The length covers header and data together, 18 + 2048 = 2066, and the read asks the module
    // for the 2048 that remain after the header.
    ASSERT_EQ(control_->read(handle_, &param_, frame.data(), static_cast<uint16_t>(frame.size())),
              0);
    EXPECT_EQ(requests(),
              (std::vector<std::pair<int, int>>{{0x20, 18}, {0x22, 1}, {0x21, 2048}, {0x22, 1}}));
    // Only the header is sent to the module; the rest of the buffer is room for the answer.
    EXPECT_EQ(module_.frames.at(0).size(), 18u);
    // The answer goes in behind the header, which keeps its place at the start of the buffer.
    EXPECT_TRUE(std::equal(module_.data.begin(), module_.data.end(), frame.begin() + 18));
}

TEST_F(UsbChannel, ReadStatusAndTransferFailures) {
    struct Case {
        std::deque<uint8_t> statuses;
        usbsim_fault fault;
        int result;
        // Shows how far the read got. A full read is four requests: header, status, data, status.
        // A failed header stops at 1, a wrong first status at 2, a failed data stage at 3.
        std::size_t requests;
        const char* message;
    };
    // Kind 0 marks a case without a fault; the loop does not register it.
    const usbsim_fault none{0, -1, -1, 0, 0, 0};
    const Case cases[] = {
        {{1, 2, 3}, none, -635, 2, "usb status error"},  // no polling after the header
        {{2, 5}, none, -629, 4, "usb status error"},
        {{2, 3},
         {USBSIM_FAULT_CONTROL, 1, 0x21, 0, 1, LIBUSB_ERROR_PIPE},
         -628,
         3,
         "usb data read failed"},
        {{2, 3}, {USBSIM_FAULT_CONTROL_SHORT, 1, 0x21, 0, 1, 10}, -628, 3, "usb data read failed"},
        {{2, 3},
         {USBSIM_FAULT_CONTROL, 1, 0x22, 1, 1, LIBUSB_ERROR_PIPE},
         -627,
         4,
         "usb data read status failed"},
        {{2, 3},
         {USBSIM_FAULT_CONTROL, 1, 0x20, 0, 1, LIBUSB_ERROR_IO},
         -626,
         1,
         "iruvc control cmd failed"},
        {{2, 3},
         {USBSIM_FAULT_CONTROL_SHORT, 1, 0x20, 0, 1, 2},
         -626,
         1,
         "iruvc control cmd failed"},
    };
    for (const Case& c : cases) {
        // A fault or a recorded request left from the previous case would change this case's
        // result or its count.
        usbsim_fault_clear();
        usbsim_transcript_clear();
        if (c.fault.kind != 0) {
            usbsim_fault_add(&c.fault);
        }
        module_.statuses = c.statuses;
        std::vector<uint8_t> frame(18 + 32, 0);
        std::memcpy(frame.data(), standard_frame(0).data(), 18);
        LogCapture log;
        // 50 is the 18-byte header plus 32 data bytes.
        EXPECT_EQ(control_->read(handle_, &param_, frame.data(), 50), c.result) << c.message;
        EXPECT_EQ(requests().size(), c.requests) << c.message;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

TEST_F(UsbChannel, BadArgumentsAreRefusedWithoutATransfer) {
    // One byte more than the largest legal frame, so even the oversized lengths below stay inside
    // real memory.
    std::vector<uint8_t> frame(18 + 4096 + 1, 0);
    frame[0] = 1;
    LogCapture log;
    EXPECT_EQ(control_->read(handle_, &param_, frame.data(), 0), -600);
    EXPECT_TRUE(log.contains("parameter error, length = 0"));
    // 4096 data bytes are the limit in both directions; 4097 is the first length refused.
    EXPECT_EQ(control_->read(handle_, &param_, frame.data(), 18 + 4097), -600);
    EXPECT_TRUE(log.contains("usb in transfer length out of limitation:4096+18"));
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 18 + 4097), -600);
    EXPECT_TRUE(log.contains("usb out transfer length out of limitation:4096+18"));
    // Shorter than the header: the read's data stage would wrap to 65535 bytes.
    EXPECT_EQ(control_->read(handle_, &param_, frame.data(), 10), -600);
    // A bare header leaves a read nothing to fetch and is refused, while a write of 18 bytes is a
    // valid command.
    EXPECT_EQ(control_->read(handle_, &param_, frame.data(), 18), -600);
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 10), -600);
    frame[0] = 9;  // no such frame type
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 20), -600);
    // Restores a valid type, so that the refusals below come from the null arguments alone.
    frame[0] = 1;
    EXPECT_EQ(control_->read(nullptr, &param_, frame.data(), 20), -600);
    EXPECT_TRUE(log.contains("iruvc_handle parameter is empty"));
    EXPECT_EQ(control_->write(handle_, nullptr, frame.data(), 20), -600);
    EXPECT_TRUE(log.contains("usb_cmd_param parameter is empty"));
    EXPECT_EQ(control_->write(handle_, &param_, nullptr, 20), -600);
    EXPECT_TRUE(log.contains("data parameter is empty"));
    // Covers every call above: each was refused before anything reached the bus.
    EXPECT_TRUE(requests().empty());
}

TEST_F(UsbChannel, ControlRequestWithoutDataSendsOneZeroByte) {
    // Null data and length 0: the channel sends a single zero byte in place of the missing buffer.
    usb_control_param p{0x41, 0x20, 0, 0, nullptr, 0, 2000};
    EXPECT_EQ(iruvc_control_cmd(handle_, &p), 0);
    p.wLength = 6;  // still only the one byte that exists
    EXPECT_EQ(iruvc_control_cmd(handle_, &p), 0);
    const auto events = transcript(USBSIM_EVENT_CONTROL);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.wLength, 1);
        EXPECT_EQ(e.data[0], 0);
    }
    EXPECT_EQ(iruvc_control_cmd(nullptr, &p), -600);

    // A caller's buffer with wLength 0 holds no byte: the module's answer does not land in it.
    module_.statuses = {3};
    // The module would answer 3, so a byte that is still 0xAA afterwards proves nothing was
    // written.
    uint8_t after_buffer = 0xAA;
    usb_control_param status{0xC1, 0x22, 0, 0, &after_buffer, 0, 2000};
    EXPECT_EQ(iruvc_control_cmd(handle_, &status), 0);
    EXPECT_EQ(after_buffer, 0xAA);
}

TEST_F(UsbChannel, CloseThenEveryRequestFails) {
    ASSERT_EQ(control_->close(handle_), 0);
    // Close clears the fields but keeps the handle object itself, which is why it can still be
    // passed to write here and be opened again in other tests.
    EXPECT_EQ(handle_->devh, nullptr);
    EXPECT_EQ(handle_->ctx, nullptr);
    EXPECT_EQ(handle_->cur_dev_cfg->vid, 0u);
    auto frame = standard_frame(0);
    LogCapture log;
    // With no device handle, the write reports the code it also uses for a failed frame transfer.
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 18), -628);
    EXPECT_TRUE(log.contains("iruvc_handle->devh parameter is empty"));
    EXPECT_EQ(control_->close(handle_), -600);
    EXPECT_TRUE(log.contains("handle is NULL"));
}

// The camera closed and opened again on one thread while another sends commands: an exchange never
// reaches a device handle the close has freed (a sanitizer build reports one that does), and each
// one either completes or fails with the channel's own code. Every tenth reopening waits until an
// exchange has completed on the open camera, so exchanges run all through the closes however the
// two threads are scheduled (a wait at every one would make the threads take turns, a time slice
// each on a busy machine).
TEST_F(UsbChannel, CloseOnAnotherThreadNeverFreesTheHandleUnderAnExchange) {
    // The flag and counters are declared before the thread so that they outlive it, as its body
    // holds references to them.
    std::atomic<bool> stop{false};
    std::atomic<int> completed{0};
    std::atomic<int> failedCleanly{0};  // counted for a debugger; how many depends on timing
    std::atomic<int> otherResults{0};
    test_support::ScopedThread commands([&] {
        auto frame = standard_frame(8);
        // The thread uses its own frame and parameters, which leaves the channel handle as the
        // object both threads work on.
        usb_cmd_param param{2000, {}};
        while (!stop.load()) {
            const int r = control_->write(handle_, &param, frame.data(), 26);
            if (r == 0) {
                ++completed;
            } else if (r == IRUVC_ERROR_TRANSFER || r == IRUVC_ERROR_STATUS) {
                ++failedCleanly;  // no device handle for the frame, or for a status poll
            } else {
                ++otherResults;
            }
        }
    });
    // A failed ASSERT leaves the test early, and the command loop ends only once stop is set; this
    // hands the thread object the means to set it.
    commands.setUnblock([&] { stop = true; });
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0) {
            // Taken while the camera is open, so a higher count proves that an exchange has
            // completed since then. It happens in cycles 0, 10 and so on up to 90.
            const int before = completed.load();
            ASSERT_TRUE(eventually([&] { return completed.load() > before; })) << "cycle " << i;
        }
        ASSERT_EQ(control_->close(handle_), 0);
        ASSERT_EQ(control_->open(handle_, &request), 0);
    }
    stop = true;
    // The thread has to be finished before its counters are final and before the last close, which
    // must not meet a running command.
    commands.join();
    EXPECT_EQ(otherResults.load(), 0);
    // Once closed for good, every command fails.
    ASSERT_EQ(control_->close(handle_), 0);
    auto frame = standard_frame(8);
    EXPECT_EQ(control_->write(handle_, &param_, frame.data(), 26), IRUVC_ERROR_TRANSFER);
}

TEST_F(UsbChannel, OpenOfAnUnknownCameraListsButOpensNothing) {
    // The fixture has opened the camera already, and an open on an open handle returns -621 before
    // it would get to the unknown ids.
    ASSERT_EQ(control_->close(handle_), 0);
    usbsim_transcript_clear();
    ir_open_request request{0x0001, 0x0002, 0};
    LogCapture log;
    EXPECT_EQ(control_->open(handle_, &request), -619);
    EXPECT_TRUE(log.contains("can not get this device(-1)!"));
    // The failed open claimed no interface and left no context behind, so the handle is as good as
    // closed and the next open succeeds.
    EXPECT_TRUE(transcript(USBSIM_EVENT_CLAIM).empty());
    EXPECT_EQ(handle_->ctx, nullptr);
    ir_open_request module{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    ASSERT_EQ(control_->open(handle_, &module), 0);
    EXPECT_EQ(control_->open(handle_, &module), -621);
}

// The handle's mutex keeps the exchanges of two threads apart: no frame arrives while another
// exchange still waits for its final status.
TEST_F(UsbChannel, TwoThreadsExchangesAreSerialised) {
    // Stands in for the module and watches the order of requests: a frame opens an exchange, and
    // the final status closes it.
    struct Interleaving {
        std::mutex mutex;
        bool in_exchange = false;
        int polls_left = 0;
        bool overlapped = false;
        static int frame_out(void* user, const uint8_t*, uint16_t) {
            auto* s = static_cast<Interleaving*>(user);
            std::lock_guard<std::mutex> lock(s->mutex);
            // Once set it stays set, so a single overlap anywhere in the run is still visible at
            // the end.
            s->overlapped = s->overlapped || s->in_exchange;
            s->in_exchange = true;
            // Three busy answers hold each exchange open for a while, giving the other thread a
            // chance to break in.
            s->polls_left = 3;
            return 0;
        }
        static int status_in(void* user, uint8_t* status) {
            auto* s = static_cast<Interleaving*>(user);
            std::lock_guard<std::mutex> lock(s->mutex);
            // The count is tested before it drops: 3, 2 and 1 answer busy, and the fourth poll
            // finds 0 and finishes. It is then at -1 until the next frame sets it back to 3.
            if (s->polls_left-- > 0) {
                *status = 1;
                return 0;
            }
            s->in_exchange = false;
            *status = 3;
            return 0;
        }
    } script;
    // Takes the place of the fixture's module on device 1. No data callback is given, because the
    // workers only write.
    usbsim_command_responder r{&script, Interleaving::frame_out, Interleaving::status_in, nullptr};
    usbsim_set_command_responder(1, &r);
    std::atomic<int> failures{0};
    auto worker = [&] {
        auto frame = standard_frame(8);
        usb_cmd_param param{2000, {}};
        for (int i = 0; i < 200; ++i) {
            if (control_->write(handle_, &param, frame.data(), 26) != 0) {
                ++failures;
            }
        }
    };
    {
        // The inner block ends both threads before the results are read, which is why overlapped
        // can be read without the lock.
        test_support::ScopedThread a(worker);
        test_support::ScopedThread b(worker);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(script.overlapped);
    // Two threads with 200 writes each make 400 exchanges, and each is one frame, three busy polls
    // and the final one.
    EXPECT_EQ(requests().size(), 400u * 5u);
}

}  // namespace
