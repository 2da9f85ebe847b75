// The I2C channel's frame read and write over the simulated bridge: argument refusals before any
// transfer, the length limits, the access-status byte, the reply CRC, failed requests, and one
// command end to end through the command handle.
#include <gtest/gtest.h>
#include <libusb.h>

#include <string>
#include <vector>

#include "i2c_fixture.h"
#include "ircmd.h"
#include "vdcmd.h"

namespace {

using vexmor::test::I2cTest;
using vexmor::test::kBridgeIn;
using vexmor::test::kBridgeOut;
using vexmor::test::kIndexAccess;
using vexmor::test::kIndexFrame;
using vexmor::test::LogCapture;
using vexmor::test::UsbSimTest;

// Exercises the I2C channel from its slot table up to a full palette command. The first test
// builds its own handles on the plain USB fixture, since it checks creation, open and close
// without the video layer; the others start from the opened module of I2cTest. They prepare the
// simulator first (an answer, a status script, a fault or a corrupted reply), run one read or
// write, then compare the return code, the log, the bridge requests in the transcript and the
// state of the mutex. Simulator set-up has to precede the exchange it is meant to affect.
TEST_F(UsbSimTest, HandlesAndSlots) {
    ir_control_handle* control = nullptr;
    ASSERT_EQ(ir_control_handle_create(&control), 0);
    // Filled beforehand so that the null check below proves the create call clears this slot, not
    // just that it was empty from the start.
    control->write_without_read_return_status = iruvc_data_write_without_read_return_status;
    iruvc_handle* h = iruvc_i2c_usb_handle_create(control);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(control->driver_handle, h);
    EXPECT_EQ(control->open, &iruvc_i2c_usb_device_open);
    EXPECT_EQ(control->init, &iruvc_i2c_usb_device_init);
    EXPECT_EQ(control->read, &iruvc_i2c_usb_data_read);
    EXPECT_EQ(control->write, &iruvc_i2c_usb_data_write);
    EXPECT_EQ(control->release, &iruvc_i2c_usb_device_release);
    EXPECT_EQ(control->close, &iruvc_i2c_usb_device_close);
    EXPECT_EQ(control->command_channel_get, &iruvc_i2c_usb_command_channel_get);
    EXPECT_EQ(control->write_without_read_return_status, nullptr);
    EXPECT_EQ(control->firmware_download, nullptr);
    EXPECT_EQ(control->detect_device_status, nullptr);
    EXPECT_EQ(h->wait_count, 2000u);

    // 9 is a marker that differs from both expected results, 4 for a valid handle and 0 for a null
    // one, so a call that left the output untouched would be noticed.
    uint32_t channel = 9;
    EXPECT_EQ(control->command_channel_get(h, &channel), 0);
    EXPECT_EQ(channel, 4u);
    int dummy = 0;
    EXPECT_EQ(control->init(h, &dummy), 0);
    EXPECT_EQ(control->release(h, &dummy), 0);

    // Its own open and close, without the video layer.
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    ASSERT_EQ(control->open(h, &request), 0);
    EXPECT_NE(h->devh, nullptr);
    EXPECT_EQ(control->close(h), 0);
    EXPECT_EQ(h->devh, nullptr);
    EXPECT_EQ(h->cur_dev_cfg->pid, 0u);
    ir_open_request absent{0x1111, 0x2222, 0};
    {
        LogCapture log;
        EXPECT_EQ(control->open(h, &absent), IRUVC_ERROR_NOT_FOUND);
        EXPECT_TRUE(log.contains("/iruvc_i2c_usb_device_open] can not get this device!"));
    }
    EXPECT_EQ(iruvc_i2c_usb_handle_delete(h), 0);

    {
        // The previous capture is closed before this one opens: a LogCapture destructor
        // unregisters the log sink, so overlapping captures would leave the later one deaf.
        LogCapture log;
        EXPECT_EQ(iruvc_i2c_usb_handle_create(nullptr), nullptr);
        EXPECT_TRUE(log.contains("ir_control_handle is NULL"));
        EXPECT_EQ(iruvc_i2c_usb_handle_create_with_exist_instance(control, nullptr),
                  IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains("ir_control_handle or iruvc_handle is NULL"));
        EXPECT_EQ(iruvc_i2c_usb_handle_delete(nullptr), IRUVC_ERROR_PARAM);
        EXPECT_EQ(iruvc_i2c_usb_device_close(nullptr), IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains("handle is NULL"));
        EXPECT_EQ(iruvc_i2c_usb_device_init(nullptr, &dummy), IRUVC_ERROR_PARAM);
        EXPECT_EQ(iruvc_i2c_usb_device_open(nullptr, &request), IRUVC_ERROR_PARAM);
        // Put back to the marker, because the refused call is expected to write 0 as well as
        // return an error.
        channel = 9;
        EXPECT_EQ(iruvc_i2c_usb_command_channel_get(nullptr, &channel), IRUVC_ERROR_PARAM);
        EXPECT_EQ(channel, 0u);
        EXPECT_TRUE(log.contains("handle is empty"));
        // The shared code logs under the channel's own operation names.
        EXPECT_TRUE(log.contains("/iruvc_i2c_usb_handle_create] ir_control_handle is NULL"));
        EXPECT_TRUE(log.contains("/iruvc_i2c_usb_device_init] parameter error"));
        EXPECT_TRUE(log.contains("/iruvc_i2c_usb_command_channel_get] handle is empty"));
        EXPECT_EQ(iruvc_i2c_usb_device_release(nullptr, &dummy), IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains("/iruvc_i2c_usb_device_release] parameter error"));
    }
    ir_control_handle_delete(&control);
}

// Refused arguments: nothing reaches the bus and the mutex stays free.
TEST_F(I2cTest, RefusedBeforeAnyTransfer) {
    usb_cmd_param param{3000, {}};
    std::vector<uint8_t> frame(300, 0);
    frame[0] = 1;
    struct Case {
        const char* name;
        bool read;
        void* handle;
        usb_cmd_param* param;
        uint8_t type;
        uint16_t length;
        const char* message;
    };
    // The two limits count differently. A read's 256 covers the whole frame, header included,
    // while a write's 4096 covers the data alone: 18 + 4097 is refused for its 4097 data bytes,
    // and 12 + 4097 likewise for the shorter header. The header minimums are tried one byte short
    // (17, 11 and 23 against 18, 12 and 24), except the long write at 20.
    const Case cases[] = {
        {"read null handle", true, nullptr, &param, 1, 20, "iruvc_handle parameter is empty"},
        {"read null param", true, h_, nullptr, 1, 20, "i2c_usb_cmd_param is NULL"},
        {"read length 0", true, h_, &param, 1, 0, "parameter error"},
        {"read 257", true, h_, &param, 1, 257, "usb in transfer length out of limitation:256"},
        {"read unknown type", true, h_, &param, 7, 40, "parameter error, frame type 7"},
        {"read below standard header", true, h_, &param, 1, 17, "parameter error"},
        {"read below short header", true, h_, &param, 2, 11, "parameter error"},
        {"read below long header", true, h_, &param, 3, 23, "parameter error"},
        {"write null handle", false, nullptr, &param, 1, 20, "iruvc_handle parameter is empty"},
        {"write null param", false, h_, nullptr, 1, 20, "i2c_usb_cmd_param parameter is empty"},
        {"write length 0", false, h_, &param, 1, 0, "parameter error, length=0"},
        {"write 4097 data", false, h_, &param, 1, 18 + 4097,
         "i2c usb out transfer length out of limitation:4096+18"},
        {"write 4097 short", false, h_, &param, 2, 12 + 4097,
         "i2c usb out transfer length out of limitation:4096+12"},
        {"write unknown type", false, h_, &param, 0, 18, "parameter error, frame type 0"},
        {"write below header", false, h_, &param, 3, 20, "parameter error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture in each pass empties the stored lines, so a message from an earlier case
        // cannot satisfy this one.
        LogCapture log;
        // 5000 bytes exceed the largest length in the table, 4115, so a refusal that failed to
        // happen would still stay inside the buffer. Byte 0 selects the frame type, and with it
        // the header size the length is checked against.
        std::vector<uint8_t> big(5000, 0);
        big[0] = c.type;
        const int r = c.read ? iruvc_i2c_usb_data_read(c.handle, c.param, big.data(), c.length)
                             : iruvc_i2c_usb_data_write(c.handle, c.param, big.data(), c.length);
        EXPECT_EQ(r, IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_EQ(bridge_requests(), 0u);
        EXPECT_TRUE(mutex_free());
    }
    LogCapture log;
    // The table passes a real buffer in every case, so null data is tried here for both
    // directions.
    EXPECT_EQ(iruvc_i2c_usb_data_read(h_, &param, nullptr, 20), IRUVC_ERROR_PARAM);
    EXPECT_EQ(iruvc_i2c_usb_data_write(h_, &param, nullptr, 20), IRUVC_ERROR_PARAM);
    EXPECT_TRUE(log.contains("data parameter is empty"));
    EXPECT_EQ(bridge_requests(), 0u);
}

// The largest read (256 bytes) and the largest write (header + 4096) do go out.
TEST_F(I2cTest, LengthLimitsThatRun) {
    usb_cmd_param param{3000, {}};
    // 238 is the 256-byte limit less the 18-byte header. The step of 7 shares no factor with 256,
    // so the 238 byte values all differ (1, 8, 15 and so on) and a shifted or repeated piece of
    // the reply would fail the comparison.
    std::vector<uint8_t> answer(238);
    for (std::size_t i = 0; i < answer.size(); ++i) {
        answer[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    module_->answer_next_read(answer);
    std::vector<uint8_t> frame = standard_frame(0x7E, 0x81, 238);
    // The one buffer serves both ways: its first 18 bytes go out as the request, and the reply's
    // data is expected from byte 18 on.
    frame.resize(256);
    ASSERT_EQ(iruvc_i2c_usb_data_read(h_, &param, frame.data(), 256), 0);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 18, frame.end()), answer);
    auto out = bridge(kBridgeOut, kIndexFrame);
    auto in = bridge(kBridgeIn, kIndexFrame);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(out[0].wLength, 18);  // the header alone
    EXPECT_EQ(in[0].wLength, 256);
    // In USB terms 0xC1 is device to host, vendor type, interface recipient; the write below uses
    // 0x41, the same with the direction bit clear.
    EXPECT_EQ(in[0].bmRequestType, 0xC1);
    EXPECT_EQ(module_->last_exchange().via, "i2c");
    EXPECT_EQ(module_->last_exchange().read_length, 238u);

    // Without this the read's header, which also goes out as a kBridgeOut request, would be
    // counted with the write.
    usbsim_transcript_clear();
    std::vector<uint8_t> data(4096, 0x5C);
    std::vector<uint8_t> write = standard_frame(0x7E, 0xC1, 4096, data);
    ASSERT_EQ(iruvc_i2c_usb_data_write(h_, &param, write.data(), 18 + 4096), 0);
    out = bridge(kBridgeOut, kIndexFrame);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wLength, 18 + 4096);
    EXPECT_EQ(out[0].bmRequestType, 0x41);
    EXPECT_TRUE(module_->last_exchange().data_crc_ok);
    EXPECT_TRUE(mutex_free());
}

// The access-status byte after a write: done, busy, error, and the end of the count.
TEST_F(I2cTest, AccessStatusByte) {
    struct Case {
        const char* name;
        std::vector<uint8_t> statuses;
        uint16_t count;
        int result;
        std::size_t polls;
        const char* message;
    };
    const std::vector<uint8_t> busy(10, 0x01);
    // Read together, the cases give the rule. Bits 0 and 1 both clear means done, whatever bit 2
    // says. Bit 0 set means ask again, even for 0xFF. With bit 0 clear and bit 1 set, the higher
    // bits decide: 0x02 has none and keeps waiting, while 0x06 and 0x82 have one and end as
    // errors, logged in decimal as 6 and 130. The count limits the number of polls, so 5 on an
    // endless busy gives exactly 5.
    const Case cases[] = {
        {"done", {0x00}, 3000, 0, 1, nullptr},
        {"bit 2 alone is done", {0x04}, 3000, 0, 1, nullptr},
        {"bits 1 and 2: error", {0x06}, 3000, IRUVC_ERROR_ACCESS_STATUS, 1, "vdcmd status error:6"},
        {"0x82 is an error", {0x82}, 3000, IRUVC_ERROR_ACCESS_STATUS, 1, "vdcmd status error:130"},
        {"3 and 2 and 1 keep waiting", {0x03, 0x02, 0x01, 0x00}, 3000, 0, 4, nullptr},
        {"0xFF keeps waiting", {0xFF, 0x00}, 3000, 0, 2, nullptr},
        {"count runs out", busy, 5, IRUVC_ERROR_ACCESS_STATUS, 5, "check done timeout!"},
        {"count 1", busy, 1, IRUVC_ERROR_ACCESS_STATUS, 1, "check done timeout!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a freshly reset bus, which means the handle has to be closed and opened
        // again. module_ was fetched in SetUp, before this reset, and is not used in this test.
        usbsim_reset();
        ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
        video_->close(h_);
        ASSERT_EQ(video_->open(h_, &request), 0);
        usbsim_transcript_clear();
        LogCapture log;
        // Scripted after the reset and the new open, just before the write whose polls consume it.
        usbsim_i2c_script_access_status(1, c.statuses.data(), c.statuses.size());
        usb_cmd_param param{c.count, {}};
        std::vector<uint8_t> frame = standard_frame(0x7E, 0x41, 0);
        EXPECT_EQ(iruvc_i2c_usb_data_write(h_, &param, frame.data(), 18), c.result);
        const auto polls = bridge(kBridgeIn, kIndexAccess);
        // The number of polls shows that waiting ends on the first deciding status: 03 02 01 00
        // takes four requests, a lone 06 takes one.
        EXPECT_EQ(polls.size(), c.polls);
        for (const auto& p : polls) {
            EXPECT_EQ(p.wLength, 1);
        }
        if (c.message != nullptr) {
            EXPECT_TRUE(log.contains(c.message));
            // A failure is logged twice, once by the status wait with its cause and once with the
            // resulting code.
            EXPECT_TRUE(log.contains("get data failed:-630"));
        } else {
            EXPECT_FALSE(log.contains("error"));
        }
        EXPECT_TRUE(mutex_free());
    }
}

// A module that stays busy on a count of 0 is asked 65536 times, one 1 ms pause between asks.
TEST_F(I2cTest, CountZeroMeans65536Polls) {
    // 70000 busy answers outlast the 65536 polls, so the end of the count stops the wait and not
    // the end of the script.
    std::vector<uint8_t> busy(70000, 0x01);
    usbsim_i2c_script_access_status(1, busy.data(), busy.size());
    usb_cmd_param param{0, {}};
    std::vector<uint8_t> frame = standard_frame(0x7E, 0x41, 0);
    EXPECT_EQ(iruvc_i2c_usb_data_write(h_, &param, frame.data(), 18), IRUVC_ERROR_ACCESS_STATUS);
    // Counts in place through bridge_count; bridge would first copy all 65536 events into a
    // vector.
    EXPECT_EQ(bridge_count(kBridgeIn, kIndexAccess), 65536u);
    EXPECT_TRUE(mutex_free());
}

// Failed requests end the exchange with their own code and leave the mutex free.
TEST_F(I2cTest, FailedRequests) {
    usb_cmd_param param{3000, {}};
    struct Case {
        const char* name;
        bool read;
        int request;
        int skip;
        int result;
        const char* message;
    };
    // skip is how many matching requests pass before one fails. The last case needs 1 because a
    // read makes two kBridgeIn requests: the status poll after its header, then the frame itself.
    // With 0 the fault would hit the poll instead.
    const Case cases[] = {
        {"write frame out", false, kBridgeOut, 0, IRUVC_ERROR_TRANSFER, "get data failed:-626"},
        // A status request that fails is no answer: the wait ends at once.
        {"write status request", false, kBridgeIn, 0, IRUVC_ERROR_ACCESS_STATUS,
         "get access status failed:-626"},
        {"read header", true, kBridgeOut, 0, IRUVC_ERROR_OPEN, "send read cmd header failed"},
        {"read frame in", true, kBridgeIn, 1, IRUVC_ERROR_STATUS, "get data failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usbsim_fault_clear();
        usbsim_transcript_clear();
        LogCapture log;
        usbsim_fault fault{USBSIM_FAULT_CONTROL, -1, c.request, c.skip, 1, LIBUSB_ERROR_PIPE};
        usbsim_fault_add(&fault);
        std::vector<uint8_t> frame =
            c.read ? standard_frame(0x7E, 0x81, 8) : standard_frame(0x7E, 0x41, 0);
        // 26 is the 18-byte header plus 8 data bytes for the read. The write shares the buffer but
        // passes a length of 18, so the added zeros are not sent.
        frame.resize(26);
        const int r = c.read ? iruvc_i2c_usb_data_read(h_, &param, frame.data(), 26)
                             : iruvc_i2c_usb_data_write(h_, &param, frame.data(), 18);
        EXPECT_EQ(r, c.result);
        EXPECT_TRUE(log.contains(c.message));
        // A failed status request must not be repeated: more than one here would mean the wait
        // went on after the error.
        EXPECT_LE(bridge(kBridgeIn, kIndexAccess).size(), 1u);
        EXPECT_TRUE(mutex_free());
        // The next exchange runs normally.
        usbsim_fault_clear();
        std::vector<uint8_t> next = standard_frame(0x7E, 0x41, 0);
        EXPECT_EQ(iruvc_i2c_usb_data_write(h_, &param, next.data(), 18), 0);
    }
}

// The reply's data CRC: a wrong one fails with both messages, a right one logs nothing. The
// read's access-status result does not stop it: the CRC decides.
TEST_F(I2cTest, ReplyCrc) {
    usb_cmd_param param{3000, {}};
    LogCapture log;
    module_->answer_next_read({1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<uint8_t> frame = standard_frame(0x7E, 0x81, 8);
    frame.resize(26);
    ASSERT_EQ(iruvc_i2c_usb_data_read(h_, &param, frame.data(), 26), 0);
    // Bytes 18 and 25 are the first and last of the eight data bytes, so both ends of the reply
    // are checked.
    EXPECT_EQ(frame[18], 1);
    EXPECT_EQ(frame[25], 8);
    // Checked before the corrupted read, because the capture keeps collecting over the whole test
    // and would contain these words afterwards.
    EXPECT_FALSE(log.contains("crc16"));
    EXPECT_FALSE(log.contains("error"));

    usbsim_i2c_corrupt_next_reply(1);
    // The frame is rebuilt because the previous read wrote its reply into it; the resize then adds
    // eight zero bytes for the new data.
    frame = standard_frame(0x7E, 0x81, 8);
    frame.resize(26);
    EXPECT_EQ(iruvc_i2c_usb_data_read(h_, &param, frame.data(), 26), IRUVC_ERROR_CRC);
    EXPECT_TRUE(log.contains("iruvc_crc16_cmp] crc16 compare failed"));
    EXPECT_TRUE(log.contains("short command read datas CRC16 compared failed!"));
    EXPECT_TRUE(mutex_free());

    // Short and long frames keep the data CRC at their own positions (8 and 20).
    for (uint8_t type : {uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(type);
        const std::size_t header = type == 2 ? 12 : 24;
        const std::size_t length_at = type == 2 ? 2 : 16;
        std::vector<uint8_t> f(header + 6, 0);
        f[0] = type;
        f[1] = 0x7E;
        f[2] = 0x81;
        // For the short type length_at is 2, so this replaces the 0x81 stored just above and byte
        // 2 ends as 6. In the long type the length sits at 16 and byte 2 keeps 0x81.
        f[length_at] = 6;
        // Computed last, since it covers every header byte before it: 10 bytes for the short type,
        // stored at 10 and 11, and 22 for the long one, stored at 22 and 23. The data CRC field
        // inside that range is still zero here.
        const uint16_t header_crc = simmod::crc16(f.data(), header - 2);
        f[header - 2] = static_cast<uint8_t>(header_crc);
        f[header - 1] = static_cast<uint8_t>(header_crc >> 8);
        module_->answer_next_read({9, 8, 7, 6, 5, 4});
        ASSERT_EQ(iruvc_i2c_usb_data_read(h_, &param, f.data(), static_cast<uint16_t>(f.size())),
                  0);
        EXPECT_EQ(module_->last_exchange().read_length, 6u);
        EXPECT_EQ(f[header], 9);
        // Recomputed over the data that arrived and compared with the header field, which was sent
        // as zero. A match therefore shows that the read also brings the reply's header back into
        // the caller's buffer. The shift binds tighter than the OR, so the second byte is the high
        // one.
        const uint16_t crc = simmod::crc16(f.data() + header, 6);
        const std::size_t pos = type == 2 ? 8 : 20;
        EXPECT_EQ(f[pos] | f[pos + 1] << 8, crc);
    }
}

// The application's set-up: video open, the I2C channel over its handle, the command handle over
// the channel; the palette setting reaches the module through the bridge.
TEST_F(I2cTest, CommandEndToEndThroughTheCommandHandle) {
    ircmd_handle* cmd = ircmd_create_handle(control_);
    ASSERT_NE(cmd, nullptr);
    // Must be set before the command runs; the 0x45 here is the same value expected in byte 2 of
    // the frame below.
    module_->set_busy_polls(0x10, 0x03, 0x45, 2);
    ASSERT_EQ(basic_palette_idx_set(cmd, 5), 0);
    EXPECT_EQ(usbsim_module_palette(1), 5);
    // Kept as a copy, so the checks below look at the palette exchange whatever runs later.
    const simmod::Exchange last = module_->last_exchange();
    EXPECT_EQ(last.via, "i2c");
    EXPECT_TRUE(last.header_crc_ok);
    EXPECT_EQ(last.byte(5), 5);
    // The setting was polled through its two busy answers to done.
    const auto frames = bridge(kBridgeOut, kIndexFrame);
    ASSERT_FALSE(frames.empty());
    // Byte 2 is where standard_frame puts its sub argument. Finding the palette command's value in
    // the last frame shows that nothing else was sent after it. It equals kBridgeOut in value
    // only: that one is a bRequest.
    EXPECT_EQ(frames.back().data[2], 0x45);
    uint32_t channel = 0;
    EXPECT_EQ(adv_command_channel_type_get(cmd, &channel), 0);
    // The same 4 that the channel's own slot reports, here asked for through the command handle.
    EXPECT_EQ(channel, 4u);
    // Deleted before TearDown deletes control_, the handle it was created over.
    ircmd_delete_handle(cmd);
    EXPECT_TRUE(mutex_free());
}

}  // namespace
