// The framed exchanges of the serial channel, its rate handling and its handle.
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "serial_fixture.h"
#include "uart_envelope.h"

namespace vexmor::test {
namespace {

// The polling time is the reply time-out in milliseconds: 3000 makes a dropped reply cost three
// seconds of virtual time.
usb_cmd_param param_with(std::uint16_t polling_time) {
    usb_cmd_param param{};
    param.polling_time = polling_time;
    return param;
}

// A read frame: header with the chunk length, room for the data behind it.
std::vector<std::uint8_t> read_frame(std::uint8_t type, std::uint8_t command_class,
                                     std::uint8_t sub_command, std::uint16_t length) {
    std::vector<std::uint8_t> frame = make_frame(type, command_class, sub_command, length);
    // The room is added after make_frame, because the CRCs do not cover it. A length of 20 gives
    // an 18-byte header and 38 bytes in all for type 1, and the 0xEE filler shows whether a read
    // wrote there.
    frame.resize(frame.size() + length, 0xEE);
    return frame;
}

// Opens the port before each test and passes whole frames to the library with a fresh parameter
// block.
class Channel : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        open_port();
    }
    // The frame is request and result in one: its header is sent, and the data of the reply land
    // behind it. The time-out applies to each attempt, so a retried command can take several times
    // as long.
    int read(std::vector<std::uint8_t>& frame, std::uint16_t timeout = 2000) {
        usb_cmd_param param = param_with(timeout);
        return iruart_data_read(uart, &param, frame.data(),
                                static_cast<std::uint16_t>(frame.size()));
    }
    int write(std::vector<std::uint8_t>& frame, std::uint16_t timeout = 2000) {
        usb_cmd_param param = param_with(timeout);
        return iruart_data_write(uart, &param, frame.data(),
                                 static_cast<std::uint16_t>(frame.size()));
    }
};

TEST_F(Channel, HandleFillsAllSlotsAndReportsTheSerialChannel) {
    EXPECT_EQ(control->driver_handle, uart);
    // Every slot must be filled, because the command library calls the channel through this table.
    void* slots[] = {reinterpret_cast<void*>(control->open),
                     reinterpret_cast<void*>(control->init),
                     reinterpret_cast<void*>(control->read),
                     reinterpret_cast<void*>(control->write),
                     reinterpret_cast<void*>(control->write_without_read_return_status),
                     reinterpret_cast<void*>(control->release),
                     reinterpret_cast<void*>(control->close),
                     reinterpret_cast<void*>(control->firmware_download),
                     reinterpret_cast<void*>(control->detect_device_status),
                     reinterpret_cast<void*>(control->command_channel_get)};
    for (void* slot : slots) {
        EXPECT_NE(slot, nullptr);
    }
    std::uint32_t channel = 0;
    EXPECT_EQ(control->command_channel_get(control->driver_handle, &channel), 0);
    EXPECT_EQ(channel, 3u);
    // Starts from a wrong value to show that the output is reset to 0 even when the call is
    // refused.
    channel = 7;
    EXPECT_EQ(iruart_command_channel_get(nullptr, &channel), IRUART_ERROR_PARAM);
    EXPECT_EQ(channel, 0u);
    int token = 0;
    EXPECT_EQ(iruart_release(uart, &token), 0);
    EXPECT_EQ(iruart_release(uart, nullptr), IRUART_ERROR_PARAM);
    EXPECT_EQ(iruart_handle_create(nullptr), nullptr);
    EXPECT_TRUE(log.contains("ir_control_handle is null"));
    EXPECT_STREQ(iruart_version(), "zuvovovur V2.2.34");
}

TEST_F(Channel, ReadSendsTheHeaderInItsEnvelopeAndTakesTheData) {
    module.set_register("device_info.1", {'V', 'X', 'M', '-', '4', '8'});
    // Parameter 1 selects the register device_info.1, and the 20 bytes asked for need a frame of
    // 18 + 20 = 38 bytes.
    std::vector<std::uint8_t> frame = make_frame(1, 0x01, 0x81, 20, {}, 1);
    frame.resize(38, 0xEE);
    std::vector<std::uint8_t> header(frame.begin(), frame.begin() + 18);
    ASSERT_EQ(read(frame), 0);
    EXPECT_EQ(std::string(frame.begin() + 18, frame.begin() + 24), "VXM-48");
    // The register holds six characters, so the seventh byte is a zero from the module and no
    // longer the 0xEE filler.
    EXPECT_EQ(frame[24], 0);
    // The header must come back unchanged, since callers may send the same frame again.
    EXPECT_TRUE(std::equal(header.begin(), header.end(), frame.begin()));

    // The bytes on the line: "UCI", the length 18, the header alone.
    std::vector<std::uint8_t> expected = {'U', 'C', 'I', 18, 0};
    expected.insert(expected.end(), header.begin(), header.end());
    EXPECT_EQ(peer.received(), expected);
    ASSERT_EQ(module.exchange_count(), 1u);
    EXPECT_EQ(module.last_exchange().direction, simmod::Direction::read);
    EXPECT_EQ(module.last_exchange().read_length, 20u);
}

TEST_F(Channel, EveryByteValuePassesUnchangedBothWays) {
    // The 256 values include newline, carriage return and the control characters that a terminal
    // outside raw mode would translate or act on.
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    std::vector<std::uint8_t> out = make_frame(16, 0x01, 0xC1, 0, all);
    usb_cmd_param param = param_with(2000);
    ASSERT_EQ(iruart_data_write_without_read_return_status(uart, &param, out.data(),
                                                           static_cast<std::uint16_t>(out.size())),
              0);
    // The module answers every envelope; the host drops that answer with its next request.
    peer.wait_idle();
    module.answer_next_read(all);
    std::vector<std::uint8_t> in = read_frame(1, 0x01, 0x81, 256);
    ASSERT_EQ(read(in), 0);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), in.begin() + 18));
    // One request for the write and one for the read: neither command was repeated, and the first
    // arrived byte for byte.
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.requests()[0], out);
}

TEST_F(Channel, WriteSendsHeaderAndDataAndChecksTheStatusReply) {
    std::vector<std::uint8_t> frame = make_frame(16, 0x10, 0xC1, 0, {1, 2, 3, 4, 5});
    ASSERT_EQ(write(frame), 0);
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0], frame);
    EXPECT_EQ(module.last_exchange().direction, simmod::Direction::write);
    // 28 is the 5-byte envelope, the 18-byte header and the 5 data bytes.
    EXPECT_TRUE(log.contains("write data to uart:data length = 28"));
}

TEST_F(Channel, ReadOfTheHeaderAloneExpectsAStatusReply) {
    std::vector<std::uint8_t> frame = make_frame(16, 0x02, 0x43, 0);
    EXPECT_EQ(read(frame), 0);
    // With no data asked for, the reply is 9 bytes: two of magic, two of length, one of status,
    // two of CRC and two of end magic.
    EXPECT_TRUE(log.contains("read_len = 9"));
}

// Each fault is queued for one reply. That is enough because neither command used here is retried;
// a retried one would recover and return 0.
TEST_F(Channel, BadReplyFieldsGiveTheirCodes) {
    struct Case {
        simserial::ReplyFault fault;
        int read_result;
        int write_result;  // a write reply's length is not checked
        const char* read_message;
    };
    const Case cases[] = {
        {simserial::ReplyFault::bad_magic_header, -508, -508, "uart magic header verified error"},
        {simserial::ReplyFault::bad_magic_end, -508, -508, "uart magic end verified error"},
        {simserial::ReplyFault::bad_length, -508, 0, "uart length verified error"},
        {simserial::ReplyFault::bad_status, -518, -518, "uart status verified error"},
        {simserial::ReplyFault::bad_crc, -502, -502, "uart CRC verified error"},
        {simserial::ReplyFault::drop, -521, -521, "uart select time out!"},
    };
    for (const Case& c : cases) {
        // Messages of the case before would otherwise satisfy the check below, since three cases
        // share the code -508 and differ only in their text.
        log.clear();
        peer.fault_next_reply(c.fault, 3);
        std::vector<std::uint8_t> in = read_frame(1, 0x01, 0x81, 20);
        // The copy includes the 0xEE filler, so the comparison shows that data from a rejected
        // reply never reach the caller's buffer.
        std::vector<std::uint8_t> untouched = in;
        EXPECT_EQ(read(in), c.read_result) << c.read_message;
        EXPECT_TRUE(log.contains(c.read_message)) << c.read_message;
        EXPECT_EQ(in, untouched) << "a failed read leaves the data alone";

        peer.fault_next_reply(c.fault, 3);
        std::vector<std::uint8_t> out = make_frame(16, 0x10, 0xC1, 0, {9});
        EXPECT_EQ(write(out), c.write_result) << c.read_message;
    }
}

TEST(ReplyChecks, TheFirstFailingCheckInOrderWins) {
    // A good reply of two data bytes, then damaged in several fields at once.
    auto good = [] {
        // The length 3 counts the status byte and the two data bytes. The CRC covers everything
        // before it, the magic included, and the end magic stands outside it.
        std::vector<std::uint8_t> r = {0xBE, 0xAA, 3, 0, 0, 0x11, 0x22};
        std::uint16_t crc = simmod::crc16(r.data(), r.size());
        r.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        r.push_back(static_cast<std::uint8_t>(crc >> 8));
        r.push_back(0xEB);
        r.push_back(0xAA);
        return r;
    };
    struct Case {
        const char* what;
        std::vector<std::size_t> damaged;  // byte offsets flipped
        int result;
    };
    // The order is magic and length (-508), then status (-518), then CRC (-502). Flipping any of
    // bytes 0 to 6 also spoils the CRC, so a code other than -502 proves the earlier check ran
    // first.
    const Case cases[] = {
        {"good", {}, 0},
        {"header and end", {0, 10}, -508},
        {"end and length", {10, 2}, -508},
        {"length and status", {2, 4}, -508},
        {"status and CRC", {4, 7}, -518},
        {"data only: CRC", {5}, -502},
    };
    iruart_log_register(2, nullptr, nullptr);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> reply = good();
        for (std::size_t at : c.damaged) {
            // Flipping one bit always changes the byte, so no damage can accidentally leave a
            // field valid.
            reply[at] ^= 0x40;
        }
        EXPECT_EQ(uartwire::check_read_reply(reply.data(), reply.size(), 2), c.result) << c.what;
    }
    std::vector<std::uint8_t> reply = good();
    // One byte short of the 11 expected for two data bytes is refused as a whole, with the same
    // code as bad magic.
    EXPECT_EQ(uartwire::check_read_reply(reply.data(), reply.size() - 1, 2), -508);
    EXPECT_EQ(uartwire::check_read_reply(nullptr, 0, 0), -508);
    // A write reply carries no data, so a valid read reply with two data bytes does not pass as
    // one.
    EXPECT_EQ(uartwire::check_write_reply(reply.data(), reply.size()), -508);
}

// A retried command gets three attempts in all: two failures end in success, and a third returns
// the code of the last failure. The match includes the sub-command, as 0x87 beside 0x86 gets one
// attempt only.
TEST_F(Channel, OnlyTheTwoTableCommandsAreRetried) {
    struct Case {
        bool is_read;
        std::uint8_t type, command_class, sub_command;
        int failures;
        int result;
        std::size_t requests;
    };
    const Case cases[] = {
        {true, 16, 0x08, 0x86, 2, 0, 3},     {true, 16, 0x08, 0x86, 3, -502, 3},
        {false, 16, 0x08, 0xC1, 2, 0, 3},    {true, 1, 0x01, 0x81, 1, -502, 1},
        {false, 16, 0x10, 0xC1, 1, -502, 1}, {true, 16, 0x08, 0x87, 1, -502, 1},
    };
    for (const Case& c : cases) {
        // The peer's list grows over the whole test, so each case counts from its own start.
        std::size_t before = peer.requests().size();
        // No case queues more faults than it makes requests, so none is left over to spoil the
        // next case.
        for (int i = 0; i < c.failures; ++i) {
            peer.fault_next_reply(simserial::ReplyFault::bad_crc);
        }
        int rc;
        if (c.is_read) {
            std::vector<std::uint8_t> frame = read_frame(c.type, c.command_class, c.sub_command, 4);
            rc = read(frame);
        } else {
            std::vector<std::uint8_t> frame =
                make_frame(c.type, c.command_class, c.sub_command, 0, {1, 2});
            rc = write(frame);
        }
        EXPECT_EQ(rc, c.result) << int(c.sub_command) << " failures " << c.failures;
        EXPECT_EQ(peer.requests().size() - before, c.requests) << int(c.sub_command);
    }
}

// Time-outs are retried like damaged replies. Both dropped replies cost the full 3 seconds, and
// the third request is answered.
TEST_F(Channel, RetriedReadSurvivesDroppedReplies) {
    peer.fault_next_reply(simserial::ReplyFault::drop);
    peer.fault_next_reply(simserial::ReplyFault::drop);
    std::vector<std::uint8_t> frame = read_frame(16, 0x08, 0x86, 4);
    std::uint64_t start = clock.monotonic_us();
    EXPECT_EQ(read(frame, 3000), 0);
    EXPECT_EQ(peer.requests().size(), 3u);
    // Two time-outs of 3 s passed on the clock.
    EXPECT_GE(seconds_since(start), 6.0);
    EXPECT_LT(seconds_since(start), 8.0);
}

TEST_F(Channel, BadFramesAreRefusedBeforeAnythingIsSent) {
    std::vector<std::uint8_t> unknown = make_frame(1, 0x01, 0x81, 4);
    // 22 bytes hold an 18-byte header and 4 of data, so only the type 7 can be the reason for the
    // refusal.
    unknown.resize(22);
    unknown[0] = 7;
    // A type 3 header takes 24 bytes, so passing 23 cuts it by one.
    std::vector<std::uint8_t> short_frame = make_frame(3, 0x01, 0x81, 0);
    usb_cmd_param param = param_with(2000);
    // The three calls share one signature and have to refuse the same bad arguments.
    for (auto* call :
         {iruart_data_read, iruart_data_write, iruart_data_write_without_read_return_status}) {
        EXPECT_EQ(call(uart, &param, unknown.data(), 22), IRUART_ERROR_PARAM);
        EXPECT_EQ(call(uart, &param, short_frame.data(), 23), IRUART_ERROR_PARAM);
        EXPECT_EQ(call(uart, &param, short_frame.data(), 0), IRUART_ERROR_PARAM);
        EXPECT_EQ(call(uart, &param, nullptr, 24), IRUART_ERROR_PARAM);
        EXPECT_EQ(call(nullptr, &param, short_frame.data(), 24), IRUART_ERROR_PARAM);
    }
    EXPECT_EQ(iruart_data_read(uart, nullptr, short_frame.data(), 24), IRUART_ERROR_PARAM);
    EXPECT_TRUE(log.contains("unknown frame type 7"));
    EXPECT_TRUE(log.contains("value must greater than zero"));
    // This looks at raw bytes, not at complete requests, so even an envelope sent without its
    // frame would fail the test.
    EXPECT_TRUE(peer.received().empty());
}

TEST_F(Channel, ExplicitRatesAreSetAsThePeerSeesThem) {
    struct Case {
        std::uint32_t asked, set;
    };
    // 9600 and 0 fall back to 115200. Both follow 921600 in this list, so the fallback has to
    // change the rate and cannot pass on a value left from before.
    for (const Case& c : {Case{921600, 921600}, Case{9600, 115200}, Case{115200, 115200},
                          Case{921600, 921600}, Case{0, 115200}}) {
        std::uint32_t rate = c.asked;
        EXPECT_EQ(iruart_init(uart, &rate), 0);
        EXPECT_EQ(uart->baudrate, c.set) << c.asked;
        EXPECT_EQ(peer.line_rate(), c.set) << c.asked;
    }
    EXPECT_EQ(iruart_init(nullptr, nullptr), IRUART_ERROR_PARAM);
}

TEST_F(Channel, ProbeFindsTheModuleAtTheOtherRate) {
    // The port was opened at 115200, so the two sides disagree until the probe tries the second
    // rate.
    peer.set_rate(921600);
    EXPECT_EQ(iruart_init(uart, nullptr), 0);
    EXPECT_EQ(uart->baudrate, 921600u);
    EXPECT_EQ(peer.line_rate(), 921600u);
    EXPECT_GT(peer.ignored(), 0u);  // the probe at 115200 went unheard
    EXPECT_TRUE(log.contains("baudrate is 921600"));
    // The probe: device information item 1 with its fixed header.
    const std::vector<std::uint8_t> probe = {0x01, 0x01, 0x81, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0xE4, 0xF8};
    // Only the probe at the matching rate counts as a request; the unheard one shows up in
    // ignored() instead.
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0], probe);
}

TEST_F(Channel, ProbeAtTheRightRateChangesNothing) {
    EXPECT_EQ(iruart_init(uart, nullptr), 0);
    EXPECT_EQ(uart->baudrate, 115200u);
    // The current rate is tried first and one good answer ends the search, so a single probe is
    // sent.
    EXPECT_EQ(peer.requests().size(), 1u);
}

// Three passes over two rates make the six probes. After the failure the handle and the line must
// still agree on 115200, or later exchanges would run at a rate the handle does not report.
TEST_F(Channel, SilentModuleFailsAfterThreePassesAndKeepsTheRate) {
    peer.set_state(simserial::State::silent);
    std::uint64_t start = clock.monotonic_us();
    EXPECT_EQ(iruart_init(uart, nullptr), IRUART_ERROR_BAUDRATE);
    EXPECT_EQ(uart->baudrate, 115200u);
    EXPECT_EQ(peer.line_rate(), 115200u);
    EXPECT_TRUE(log.contains("baudrate not match 115200 and 921600"));
    // Six probes of 2 s each.
    EXPECT_GE(seconds_since(start), 12.0);
    EXPECT_LT(seconds_since(start), 14.0);
}

TEST_F(Channel, DebugDumpWritesHexLinesOnlyWhenDebugIsOn) {
    std::vector<std::uint8_t> frame = make_frame(16, 0x02, 0x43, 0);
    ASSERT_EQ(write(frame), 0);
    // 23 is the 5-byte envelope plus the 18-byte header. The dump starts with "UCI" as 55 43 49,
    // then the length 18 as 12 00, then the frame from its type byte on.
    EXPECT_TRUE(log.contains("uart transfer data(len=23):"));
    EXPECT_TRUE(log.contains("] 55 43 49 12 00 10 02 43 00 "));
    log.clear();
    // Registering again at level 1 replaces the level 0 set in SetUp, and a successful write then
    // logs nothing at all.
    log.start(1);
    ASSERT_EQ(write(frame), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Channel, ClosedPortFailsExchangesWithoutHanging) {
    ASSERT_EQ(iruart_close(uart), 0);
    std::vector<std::uint8_t> frame = read_frame(1, 0x01, 0x81, 4);
    // With no port the exchange ends with the write error, not with a reply time-out.
    EXPECT_EQ(read(frame), IRUART_ERROR_WRITE_DEV);
    std::uint32_t rate = 921600;
    // A rate cannot be set without a port either, and here the failure comes from reading the line
    // settings.
    EXPECT_EQ(iruart_init(uart, &rate), IRUART_ERROR_GET_STATE);
}

}  // namespace
}  // namespace vexmor::test
