// CRCs, command framing, the command handle, device-model detection and the open-file table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <string>

#include "ircmd_engine.h"
#include "ircmd_internal.h"
#include "ircmd_rig.h"
#include "sdk_crc.h"

using ircmdtest::Bytes;
using ircmdtest::frame;
using ircmdtest::LogCapture;
using ircmdtest::Rig;

namespace {

// Nine separate characters instead of a string literal, so sizeof gives 9. A literal would add a
// terminating zero byte to the CRC input and change every result below.
const std::uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// The braces zero the whole record, so the parameter, address, length and CRC fields start at 0
// and a test sets only the bytes it is about. The top bit of sub says whether the command carries
// data: 0x81 does, 0x41 does not.
vdcmd_std_header std_header(std::uint8_t type, std::uint8_t cls, std::uint8_t sub) {
    vdcmd_std_header header{};
    header.frame_type = type;
    header.cmd_class = cls;
    header.sub_cmd = sub;
    return header;
}

// Global because the progress callback is a plain function pointer and cannot capture anything. It
// outlives each test, so a test that checks its contents must clear it first.
std::vector<float> g_progress;
// The user pointer must point to an int, which is incremented on each call. That also proves that
// the pointer given at registration comes back unchanged.
void record_progress(float* fraction, void* user) {
    g_progress.push_back(*fraction);
    ++*static_cast<int*>(user);
}

}  // namespace

TEST(Crc, CheckValuesAndPiecewiseContinuation) {
    EXPECT_EQ(sdkcrc::crc16_xmodem(kCheck, sizeof kCheck), 0x31C3);
    EXPECT_EQ(sdkcrc::crc32_mpeg2(kCheck, sizeof kCheck), 0x0376E6E7u);
    // With no input both functions return their start value, 0 for the 16-bit CRC and all ones for
    // the 32-bit one. Neither result is inverted at the end.
    EXPECT_EQ(sdkcrc::crc16_xmodem(kCheck, 0), 0x0000);
    EXPECT_EQ(sdkcrc::crc32_mpeg2(kCheck, 0), 0xFFFFFFFFu);
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(sdkcrc::crc32_mpeg2(abc, 3), 0x9B73448Cu);
    // Running CRCs over pieces equal the CRC of the whole.
    std::uint16_t crc16 = sdkcrc::crc16_xmodem(kCheck, 4);
    // The previous result goes in as the new start value. This works because there is no final XOR
    // to undo between the pieces.
    EXPECT_EQ(sdkcrc::crc16_xmodem(kCheck + 4, 5, crc16), 0x31C3);
    std::uint32_t crc32 = sdkcrc::crc32_mpeg2(kCheck, 2);
    EXPECT_EQ(sdkcrc::crc32_mpeg2(kCheck + 2, 7, crc32), 0x0376E6E7u);
}

TEST(Crc, TableCrc16AgreesWithTheModulesBitwiseCrc) {
    // The fixed seed makes the data the same on each run, so a mismatch can be reproduced. The
    // length printed on failure then tells which prefix to look at.
    std::mt19937 random(7);
    Bytes data(3000);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (std::size_t length : {1u, 2u, 17u, 255u, 2048u, 3000u}) {
        EXPECT_EQ(sdkcrc::crc16_xmodem(data.data(), length), simmod::crc16(data.data(), length))
            << length;
    }
}

TEST(Framing, HeaderOnlyWriteCarriesTheHeaderCrcLowByteFirst) {
    Rig rig;
    vdcmd_std_header header = std_header(0x10, 0x02, 0x43);
    ASSERT_EQ(standard_cmd_write(rig.handle, &header, 0, nullptr), 0);
    auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 1u);
    // A standard header is 18 bytes: 16 bytes of fields followed by their CRC. The CRC here is
    // 0xC8CF, so CF goes first.
    Bytes expected = {0x10, 0x02, 0x43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCF, 0xC8};
    EXPECT_EQ(frames[0].frame, expected);
    EXPECT_EQ(frames[0].polling_time, 2000);
    // The caller's record is left as it was.
    EXPECT_EQ(header.header_crc[0], 0);
}

TEST(Framing, ReadHeaderOfDeviceInformationItemOne) {
    Rig rig;
    vdcmd_std_header header = std_header(0x01, 0x01, 0x81);
    header.parameter[0] = 1;
    std::uint8_t name[20];
    ASSERT_EQ(standard_cmd_read(rig.handle, &header, sizeof name, name), 0);
    // The parameter starts at byte 4, the address at byte 8 and the length at byte 12. The 20
    // bytes requested appear there as 0x14, although the caller did not fill in a length.
    Bytes expected = {0x01, 0x01, 0x81, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x14, 0, 0, 0, 0xE4, 0xF8};
    EXPECT_EQ(rig.module.last_exchange().frame, expected);
    // A Rig built without an argument reports model 3. All 20 bytes are compared, so whatever
    // follows the name's terminator in the table entry must arrive as well.
    EXPECT_EQ(std::memcmp(name, ircmd_device_model_names[3], sizeof name), 0);
}

TEST(Framing, MultiChunkReadAdvancesTheAddressAndReportsProgress) {
    Rig rig;
    // The block ends exactly where the 5000-byte read from 0x10000 ends. The pattern repeats every
    // 256 bytes and chunks start 2048 apart, so the data alone could not show a wrong chunk
    // address; the frame comparison below does that.
    Bytes memory(0x10000 + 5000);
    std::iota(memory.begin(), memory.end(), 0);  // byte i holds i mod 256
    rig.module.set_register("ddr", memory);
    int calls = 0;
    g_progress.clear();
    ASSERT_EQ(ircmd_init_callback_function(rig.handle, 0, &record_progress, &calls), 0);

    vdcmd_std_header header = std_header(0x01, 0x0E, 0x81);
    header.address[2] = 0x01;  // 0x10000
    Bytes out(5000);
    ASSERT_EQ(standard_cmd_read(rig.handle, &header, 5000, out.data()), 0);
    auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 3u);
    // Chunks hold at most 2048 bytes, so 5000 splits into 2048 + 2048 + 904.
    const std::size_t chunks[] = {2048, 2048, 904};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].read_length, chunks[i]);
        // Addresses are sent low byte first. Each chunk adds 2048 = 0x800, which raises byte 9 by
        // 8: 0x10000, 0x10800, 0x11000. Byte 10 stays 1 throughout.
        EXPECT_EQ(frames[i].frame,
                  frame({0x01, 0x0E, 0x81, 0x00},
                        {{9, static_cast<std::uint8_t>(i * 8)}, {10, 0x01}}, {}, chunks[i]));
    }
    EXPECT_TRUE(std::equal(out.begin(), out.end(), memory.begin() + 0x10000));
    EXPECT_EQ(calls, 3);
    // The callback runs after each chunk with the share done so far: 2048/5000 = 0.4096, 4096/5000
    // = 0.8192, then exactly 1.
    EXPECT_THAT(g_progress,
                testing::ElementsAre(testing::FloatEq(0.4096f), testing::FloatEq(0.8192f), 1.0f));
    float percentage = -1;
    ASSERT_EQ(ircmd_get_percentage_of_data_transfer(rig.handle, &percentage), 0);
    EXPECT_FLOAT_EQ(percentage, 1.0f);
}

TEST(Framing, FailureInTheMiddleStopsAtOnceAndKeepsWhatArrived) {
    Rig rig;
    LogCapture log;
    int calls = 0;
    g_progress.clear();
    ircmd_init_callback_function(rig.handle, 0, &record_progress, &calls);
    rig.module.set_register("ddr", Bytes(5000, 0xAB));
    // Lets the first chunk through and loses the second. The number counts exchanges from this
    // call onward, not from the creation of the rig.
    rig.module.fail_exchange(2, simmod::Fault::lost_frame());

    vdcmd_std_header header = std_header(0x01, 0x0E, 0x81);
    Bytes out(5000, 0);
    EXPECT_EQ(standard_cmd_read(rig.handle, &header, 5000, out.data()), IRCMD_ERROR_READ);
    EXPECT_TRUE(log.has("standard command read:read buffer failed!"));
    EXPECT_EQ(rig.module.exchange_count(), 2u);  // no third chunk
    // Index 2047 is the last byte of the first chunk. Index 2048 still has the zero the buffer was
    // filled with, so a failed chunk writes nothing to the caller.
    EXPECT_EQ(out[2047], 0xAB);
    EXPECT_EQ(out[2048], 0);
    // The callback reports finished chunks only, and the stored percentage likewise stays at the
    // last success, 2048/5000.
    EXPECT_EQ(calls, 1);
    float percentage = 0;
    ircmd_get_percentage_of_data_transfer(rig.handle, &percentage);
    EXPECT_FLOAT_EQ(percentage, 0.4096f);

    // A write that fails on its second chunk: -204, the first chunk stays sent.
    std::vector<std::uint8_t> data(4096, 0x5A);
    // Also resets the exchange count, so the 2 expected below covers the write alone.
    rig.module.clear_transcript();
    rig.module.fail_exchange(2, simmod::Fault::with_status(simmod::kStatusError));
    vdcmd_std_header write = std_header(0x10, 0x08, 0xC1);
    EXPECT_EQ(standard_cmd_write(rig.handle, &write, 4096, data.data()), IRCMD_ERROR_WRITE);
    EXPECT_EQ(rig.module.exchange_count(), 2u);
    ircmd_get_percentage_of_data_transfer(rig.handle, &percentage);
    // One of two 2048-byte chunks went through. The value also shows that a new transfer replaces
    // the 0.4096 left by the failed read.
    EXPECT_FLOAT_EQ(percentage, 0.5f);
}

TEST(Framing, WriteChunksCarryLengthAndDataCrc) {
    Rig rig;
    Bytes data(4096);
    std::iota(data.begin(), data.end(), 3);
    vdcmd_std_header header = std_header(0x10, 0x08, 0xC1);
    header.address[0] = 0x10;
    ASSERT_EQ(standard_cmd_write(rig.handle, &header, 4096, data.data()), 0);
    auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame,
              frame({0x10, 0x08, 0xC1, 0}, {{8, 0x10}}, Bytes(data.begin(), data.begin() + 2048)));
    // The second chunk starts at 0x10 + 0x800 = 0x0810, sent as 10 08. Its length and data CRC
    // describe its own 2048 bytes, not the whole transfer.
    EXPECT_EQ(frames[1].frame, frame({0x10, 0x08, 0xC1, 0}, {{8, 0x10}, {9, 0x08}},
                                     Bytes(data.begin() + 2048, data.end())));
    for (const auto& f : frames) {
        EXPECT_TRUE(f.header_crc_ok && f.data_crc_ok && f.phase_ok);
    }
    float percentage = 0;
    ircmd_get_percentage_of_data_transfer(rig.handle, &percentage);
    EXPECT_FLOAT_EQ(percentage, 1.0f);

    // Ten bytes: one frame, length 10 and the data CRC in bytes 12-15.
    rig.module.clear_transcript();
    // Reuses the same header record. The frame must start at 0x10 again, so the earlier two-chunk
    // write advanced a copy and not the caller's address.
    ASSERT_EQ(standard_cmd_write(rig.handle, &header, 10, data.data()), 0);
    EXPECT_EQ(rig.module.last_exchange().frame,
              frame({0x10, 0x08, 0xC1, 0}, {{8, 0x10}}, Bytes(data.begin(), data.begin() + 10)));
}

// The long header has two addresses and both must advance with each chunk. For 3000 bytes the
// second chunk has 952 left, with 0x0001 becoming 0x0801 and 0x0200 becoming 0x0A00.
TEST(Framing, LongAndShortFrames) {
    Rig rig;
    vdcmd_long_header header{};
    header.frame_type = 3;
    header.cmd_class = 2;
    header.sub_cmd = 0x83;
    header.address[0] = 0x01;
    header.second_address[1] = 0x02;  // 0x200
    Bytes out(3000);
    ASSERT_EQ(long_cmd_read(rig.handle, &header, 3000, out.data()), 0);
    auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].frame,
              frame({3, 2, 0x83, 0}, {{8, 0x01}, {9, 0x08}, {12, 0x00}, {13, 0x0A}}, {}, 952));
    EXPECT_EQ(frames[1].header_size(), 24u);

    // A short read of one byte: 12-byte header, 01 00 in bytes 2-3, through the read slot.
    rig.module.clear_transcript();
    rig.module.set_register("device_status.short", {0x42});
    vdcmd_short_header short_header{};
    short_header.frame_type = 2;
    short_header.command = 1;
    short_header.address[0] = 0x0C;
    short_header.address[3] = 0x40;
    std::uint8_t byte = 0;
    // The long read above has already used the read slot, so the count is taken here and only the
    // difference is checked.
    unsigned reads = rig.channel.calls().read;
    ASSERT_EQ(short_cmd_read(rig.handle, &short_header, 1, &byte), 0);
    EXPECT_EQ(rig.channel.calls().read, reads + 1);
    EXPECT_EQ(rig.module.last_exchange().frame, frame({2, 1, 1, 0}, {{4, 0x0C}, {7, 0x40}}));
    EXPECT_EQ(byte, 0x42);
}

// Each call breaks one precondition and must return the parameter error before anything reaches
// the transport. The exchange count at the end covers all of them together.
TEST(Framing, RefusalsSendNothing) {
    Rig rig;
    LogCapture log;
    std::uint8_t data[8] = {};
    // One header announces data and the other does not. Length 0 with the first and length 5 with
    // the second both contradict the top bit of sub_cmd.
    vdcmd_std_header read_header = std_header(1, 1, 0x81);
    vdcmd_std_header plain = std_header(1, 1, 0x41);
    EXPECT_EQ(standard_cmd_read(rig.handle, &read_header, 0, data), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("standard command read: data valid bit and length conflict"));
    EXPECT_EQ(standard_cmd_write(rig.handle, &plain, 5, data), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("standard command write: data valid bit and length conflict"));
    EXPECT_EQ(standard_cmd_read(rig.handle, &read_header, 5, nullptr), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("Need transfer datas, data pointer was NULL!"));
    EXPECT_EQ(standard_cmd_read(nullptr, &read_header, 5, data), IRCMD_ERROR_PARAM);
    EXPECT_EQ(standard_cmd_read(rig.handle, nullptr, 5, data), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("vdcmd_std_header or ircmd_handle is NULL"));
    vdcmd_long_header long_header{};
    long_header.frame_type = 3;
    long_header.sub_cmd = 0x52;
    EXPECT_EQ(long_cmd_write(rig.handle, &long_header, 4, data), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("long command write: data valid bit and length conflict"));
    // Kept so that it can be put back. Otherwise the missing-slot case below would already be
    // refused for its null driver handle and would not test the slot.
    void* driver = rig.handle->driver_handle;
    rig.handle->driver_handle = nullptr;
    EXPECT_EQ(standard_cmd_write(rig.handle, &plain, 0, nullptr), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("ircmd_handle->driver_handle is NULL"));
    rig.handle->driver_handle = driver;
    // A transport without the slot (as the I2C channel has no write without status).
    rig.handle->write_without_read_return_status = nullptr;
    EXPECT_EQ(standard_cmd_write_without_read_return_status(rig.handle, &plain, 0, nullptr),
              IRCMD_ERROR_PARAM);
    EXPECT_EQ(rig.module.exchange_count(), 0u);
}

// 3000 bytes make two chunks, hence two calls of the slot. The registered callback stays silent
// here, yet the stored percentage still reaches 1, so polling it is how a caller follows this kind
// of write.
TEST(Framing, WriteWithoutStatusUsesOnlyItsSlotAndNoCallback) {
    Rig rig;
    int calls = 0;
    ircmd_init_callback_function(rig.handle, 0, &record_progress, &calls);
    Bytes data(3000, 1);
    vdcmd_std_header header = std_header(1, 1, 0xC2);
    ASSERT_EQ(standard_cmd_write_without_read_return_status(rig.handle, &header, 3000, data.data()),
              0);
    EXPECT_EQ(rig.channel.calls().write_without_status, 2u);
    EXPECT_EQ(rig.channel.calls().write, 0u);
    EXPECT_EQ(rig.channel.calls().read, 0u);
    EXPECT_EQ(calls, 0);
    float percentage = 0;
    ircmd_get_percentage_of_data_transfer(rig.handle, &percentage);
    EXPECT_FLOAT_EQ(percentage, 1.0f);
}

TEST(Framing, TransportCodesBecomeReadAndWriteFailures) {
    Rig rig;
    vdcmd_std_header plain = std_header(1, 1, 0x41);
    rig.module.fail_exchange(1, simmod::Fault::with_status(simmod::kStatusError));
    EXPECT_EQ(standard_cmd_write(rig.handle, &plain, 0, nullptr), IRCMD_ERROR_WRITE);
    // A read function with length 0 goes through the write slot and fails as a read.
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(standard_cmd_read(rig.handle, &plain, 0, nullptr), IRCMD_ERROR_READ);
    EXPECT_EQ(rig.channel.calls().read, 0u);
    // Busy until the budget runs out.
    rig.module.set_default_busy_polls(2000);
    EXPECT_EQ(standard_cmd_write(rig.handle, &plain, 0, nullptr), IRCMD_ERROR_WRITE);
    // The module answers busy 2000 times per command. A budget of 2000 is used up by those
    // answers, while 2001 leaves the one poll that sees it ready.
    vdcmd_set_polling_wait_time(rig.handle, 2001);
    EXPECT_EQ(standard_cmd_write(rig.handle, &plain, 0, nullptr), 0);
    EXPECT_EQ(rig.module.last_exchange().polling_time, 2001);
}

namespace {

// Stands in for the transport's read slot and fills exactly the length it is given, so the
// caller's data must be all 0xAA afterwards.
int fill_with_aa(void*, usb_cmd_param*, std::uint8_t* frame, std::uint16_t length) {
    std::memset(frame, 0xAA, length);
    return 0;
}

// Claims success but leaves the frame buffer untouched, which is the case the next test is about.
int succeed_without_data(void*, usb_cmd_param*, std::uint8_t*, std::uint16_t) {
    return 0;
}

}  // namespace

TEST(Framing, AReadTheTransportDidNotFillGivesZerosNotOldBytes) {
    Rig rig;
    vdcmd_std_header item = std_header(1, 1, 0x81);
    std::vector<std::uint8_t> data(64, 0x11);
    rig.handle->read = &fill_with_aa;
    ASSERT_EQ(standard_cmd_read(rig.handle, &item, data.size(), data.data()), 0);
    EXPECT_EQ(data, std::vector<std::uint8_t>(64, 0xAA));
    // The caller's buffer now holds 0xAA from the first read. If that, or bytes left in a reused
    // transfer buffer, showed through, the comparison with zeros would fail.
    rig.handle->read = &succeed_without_data;
    ASSERT_EQ(standard_cmd_read(rig.handle, &item, data.size(), data.data()), 0);
    EXPECT_EQ(data, std::vector<std::uint8_t>(64, 0x00));
}

TEST(Handle, CreationCopiesTheSlotsAndStartsWithDefaults) {
    Rig rig;
    EXPECT_EQ(ircmd_create_handle(nullptr), nullptr);
    ircmd_handle* handle = rig.handle;
    EXPECT_EQ(handle->read, rig.control->read);
    EXPECT_EQ(handle->write_without_read_return_status,
              rig.control->write_without_read_return_status);
    EXPECT_EQ(handle->close, rig.control->close);
    EXPECT_EQ(handle->driver_handle, rig.control->driver_handle);
    EXPECT_EQ(handle->polling_time, 2000);
    EXPECT_EQ(handle->device_type, 0u);
    EXPECT_EQ(handle->device_type_known, 0);
    EXPECT_EQ(handle->extra_polling_time, 0);
    EXPECT_EQ(handle->file_count, 0);
    // Starts at -1 so that reading 0 proves the call wrote the value.
    float percentage = -1;
    EXPECT_EQ(ircmd_get_percentage_of_data_transfer(handle, &percentage), 0);
    EXPECT_EQ(percentage, 0.0f);
    EXPECT_EQ(ircmd_get_percentage_of_data_transfer(handle, nullptr), IRCMD_ERROR_PARAM);
    // Callback type 0 is accepted elsewhere in these tests; type 1 is refused. Nothing is
    // registered at this point, and deleting type 0 still succeeds.
    EXPECT_EQ(ircmd_init_callback_function(handle, 1, &record_progress, nullptr),
              IRCMD_ERROR_PARAM);
    EXPECT_EQ(ircmd_delete_callback_function(handle, 0), 0);
    EXPECT_EQ(vdcmd_set_polling_wait_time(nullptr, 5), IRCMD_ERROR_PARAM);
    EXPECT_EQ(ircmd_delete_handle(nullptr), IRCMD_ERROR_PARAM);
}

TEST(Detection, EveryTableRowAndAnUnknownName) {
    // Runs one step past the table on purpose. The last code stands for a name not in the table,
    // and detection must still succeed and store IRCMD_DEVICE_MODEL_COUNT as the type.
    for (unsigned code = 0; code <= IRCMD_DEVICE_MODEL_COUNT; ++code) {
        Rig rig(code);
        // A value different from the default 2000, so the check below can tell a polling time left
        // alone from one reset to the default.
        vdcmd_set_polling_wait_time(rig.handle, 3333);
        ASSERT_EQ(get_current_device_type(rig.handle), 0) << code;
        EXPECT_EQ(rig.handle->device_type, code);
        EXPECT_EQ(rig.handle->device_type_known, 1);
        // Models 1 and 2 replace even a caller's polling time with 7000 and set 5000 extra. The
        // others keep 3333 and get no extra.
        const bool slow = code == 1 || code == 2;
        EXPECT_EQ(rig.handle->polling_time, slow ? 7000 : 3333) << code;
        EXPECT_EQ(rig.handle->extra_polling_time, slow ? 5000 : 0) << code;
        // One device-information read, item 1, 30 bytes; never again for this handle.
        ASSERT_EQ(rig.module.exchange_count(), 1u);
        EXPECT_EQ(rig.module.last_exchange().frame,
                  frame({0x01, 0x01, 0x81, 0x00}, {{4, 1}}, {}, 30));
        std::uint32_t gain = 0;
        ASSERT_EQ(basic_gain_set(rig.handle, 1), 0);
        ASSERT_EQ(basic_gain_get(rig.handle, &gain), 0);
        EXPECT_EQ(gain, 1u);
        // One detection read plus the gain set and the gain get. A fourth exchange would mean that
        // a command had detected the model again.
        EXPECT_EQ(rig.module.exchange_count(), 3u) << code;
    }
}

TEST(Detection, AFailedReadIsRetriedByTheNextCommand) {
    Rig rig(2);
    LogCapture log;
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    // The gain command detects the model first. When that read fails, the caller gets the command
    // error, not the read error, and the type stays unknown so that the next command tries again.
    EXPECT_EQ(basic_gain_set(rig.handle, 1), IRCMD_ERROR_COMMAND);
    EXPECT_TRUE(log.has("get device infor failed"));
    EXPECT_TRUE(log.has("get current device type failed"));
    EXPECT_EQ(rig.handle->device_type_known, 0);
    EXPECT_EQ(rig.handle->polling_time, 2000);
    EXPECT_EQ(rig.module.exchange_count(), 1u);  // nothing after the failed read

    ASSERT_EQ(basic_gain_set(rig.handle, 1), 0);
    auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].frame, frame({0x01, 0x01, 0x81, 0x00}, {{4, 1}}, {}, 30));
    EXPECT_EQ(frames[2].frame, frame({0x01, 0x2F, 0x41, 0x00}, {{4, 1}}));
    // The 20000 applies to this one command: the frame goes out with 27000 while the handle keeps
    // 7000.
    EXPECT_EQ(frames[2].polling_time, 7000 + 20000);  // model 2 raised the base, gain adds more
    EXPECT_EQ(rig.handle->polling_time, 7000);
    // Polling times are 16 bits wide. The sum 80000 is held at 65535, where plain wrapping would
    // give 14464 and a much shorter wait.
    EXPECT_EQ(ircmd::engine::saturating_add(60000, 20000), 65535);
    EXPECT_EQ(get_current_device_type(nullptr), IRCMD_ERROR_PARAM);
}

TEST(FileTable, IdsAreTheLowestFreeAndRemovalKeepsOrder) {
    Rig rig;
    LogCapture log;
    ircmd_handle* h = rig.handle;
    std::uint32_t id = 99;
    ASSERT_EQ(get_file_id(h, "a", &id), 0);
    EXPECT_EQ(id, 0u);
    ASSERT_EQ(get_file_id(h, "b", &id), 0);
    ASSERT_EQ(get_file_id(h, "c", &id), 0);
    EXPECT_EQ(id, 2u);
    // Removing b closes the gap, so c moves to index 1 but keeps id 2. An id is therefore not an
    // array index.
    ASSERT_EQ(delete_file_info_according_file_id(h, 1), 0);
    ASSERT_EQ(h->file_count, 2);
    EXPECT_STREQ(h->file_array[0].name, "a");
    EXPECT_STREQ(h->file_array[1].name, "c");
    EXPECT_EQ(h->file_array[1].file_id, 2u);
    // Id 1 is free again and is the lowest, so d gets it, but the entry goes at the end. The table
    // is now a/0, c/2, d/1.
    ASSERT_EQ(get_file_id(h, "d", &id), 0);
    EXPECT_EQ(id, 1u);
    EXPECT_STREQ(h->file_array[2].name, "d");

    EXPECT_EQ(get_file_id(h, "a", &id), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("a is already opened,it's file_id is 0"));
    // An id that is in range but not in use counts as success and removes nothing. Only an id
    // outside 0 to 99 is an error, so 100 itself is refused.
    EXPECT_EQ(delete_file_info_according_file_id(h, 7), 0);
    EXPECT_EQ(h->file_count, 3);
    EXPECT_EQ(delete_file_info_according_file_id(h, 100), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("file id is out of range(0~100)"));
    EXPECT_EQ(h->file_count, 3);

    ircmd_file_info info{};
    // Written by index 2 and read back below by id 1. Getting 77 proves that the lookup compares
    // ids and does not index the array.
    h->file_array[2].storage_length = 77;
    ASSERT_EQ(get_file_info_according_file_id(h, 1, &info), 0);
    EXPECT_STREQ(info.name, "d");
    EXPECT_EQ(info.storage_length, 77u);
    EXPECT_EQ(get_file_info_according_file_id(h, 5, &info), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("file_id is not in file_array!"));
    EXPECT_EQ(get_file_id(h, nullptr, &id), IRCMD_ERROR_PARAM);
    // The longest accepted name has 255 characters; 256 is refused rather than cut short.
    EXPECT_EQ(get_file_id(h, std::string(256, 'x').c_str(), &id), IRCMD_ERROR_PARAM);
    EXPECT_EQ(get_file_id(h, std::string(255, 'x').c_str(), &id), 0);
    // The file table is kept in the handle alone, so none of these calls talks to the module.
    EXPECT_EQ(rig.module.exchange_count(), 0u);
}

TEST(FileTable, AFullTableRefusesAHundredAndFirst) {
    Rig rig;
    std::uint32_t id = 0;
    // The names must differ because a name that is already open is refused. With no removals the
    // ids simply count up from 0 to 99.
    for (int i = 0; i < IRCMD_MAX_FILES; ++i) {
        ASSERT_EQ(get_file_id(rig.handle, ("f" + std::to_string(i)).c_str(), &id), 0);
        EXPECT_EQ(id, static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(get_file_id(rig.handle, "more", &id), IRCMD_ERROR_PARAM);
    EXPECT_EQ(rig.handle->file_count, IRCMD_MAX_FILES);
}
