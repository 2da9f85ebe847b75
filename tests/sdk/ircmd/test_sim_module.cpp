// The simulated module itself: its frame checks, registers, scripted answers, faults and
// transcript, as every simulated transport relies on them.
#include <gtest/gtest.h>

#include "ircmd_rig.h"

using ircmdtest::Bytes;
using ircmdtest::frame;
using simmod::Direction;
using simmod::Module;

// Drives a simulated module with hand-built command frames and checks its replies against its
// registers and its transcript. A frame passes the CRC, phase and format checks before it may
// change a register, and a refused or lost one leaves the registers as they were. Faults, scripted
// answers and busy counts are set on the module first and take effect in later exchanges, so the
// order of calls within a test matters. The last test reaches the module through a bound control
// handle, whose own argument checks come before any exchange.
TEST(SimModule, RefusesFramesWithBadCrcOrPhase) {
    Module module;
    Bytes good = frame({0x10, 0x03, 0x45, 0}, {{5, 4}});
    EXPECT_EQ(module.exchange(Direction::write, good.data(), good.size(), 0, 2000).status,
              simmod::kStatusDone);
    EXPECT_EQ(module.register_value("palette.index"), 4u);

    Bytes bad_header = frame({0x10, 0x03, 0x45, 0}, {{5, 6}});
    // The frame asks for palette.index 6. With one bit flipped in the 18-byte header it must be
    // refused, so the later check still finds the 4 written by the good frame.
    bad_header[16] ^= 1;
    EXPECT_EQ(module.exchange(Direction::write, bad_header.data(), bad_header.size(), 0, 0).status,
              simmod::kStatusHeaderCrcError);
    Bytes bad_data = frame({0x01, 0x01, 0xCB, 0}, {{4, 2}}, {'x', 0});
    // Data begins at offset 18, right behind the header. Changing it leaves the header bytes
    // intact, so the module must blame the data and not the header.
    bad_data[18] = 'y';
    EXPECT_EQ(module.exchange(Direction::write, bad_data.data(), bad_data.size(), 0, 0).status,
              simmod::kStatusDataCrcError);
    // Bit 7 set without data, bit 7 clear with data, a read whose length disagrees.
    Bytes no_data = frame({0x01, 0x01, 0xCB, 0});
    EXPECT_EQ(module.exchange(Direction::write, no_data.data(), no_data.size(), 0, 0).status,
              simmod::kStatusPhaseError);
    Bytes clear_bit = frame({0x01, 0x01, 0x4B, 0}, {}, {1, 2});
    EXPECT_EQ(module.exchange(Direction::write, clear_bit.data(), clear_bit.size(), 0, 0).status,
              simmod::kStatusPhaseError);
    // The frame announces one byte but the caller asks for two. Both CRCs are fine, so only the
    // comparison of the lengths can refuse it.
    Bytes read = frame({0x10, 0x03, 0x85, 0}, {}, {}, 1);
    EXPECT_EQ(module.exchange(Direction::read, read.data(), read.size(), 2, 0).status,
              simmod::kStatusPhaseError);
    Bytes unknown = {0x07, 1, 2, 3};
    EXPECT_EQ(module.exchange(Direction::write, unknown.data(), unknown.size(), 0, 0).status,
              simmod::kStatusFrameError);
    // Nothing refused changed a register.
    EXPECT_EQ(module.register_value("palette.index"), 4u);
    auto transcript = module.transcript();
    // Seven exchanges were made and six were refused, so refused frames are recorded too. Entry n
    // of the vector carries index n + 1, because exchanges are numbered from 1.
    ASSERT_EQ(transcript.size(), 7u);
    EXPECT_FALSE(transcript[1].header_crc_ok);
    EXPECT_FALSE(transcript[2].data_crc_ok);
    EXPECT_FALSE(transcript[3].phase_ok);
    EXPECT_EQ(transcript[0].polling_time, 2000);
    EXPECT_EQ(transcript[0].index, 1u);
}

TEST(SimModule, ClassifiesFramesForTransportsThatSeeOnlyBytes) {
    Bytes read = frame({0x01, 0x01, 0x81, 0}, {{4, 1}}, {}, 30);
    auto kind = simmod::classify(read.data(), read.size());
    EXPECT_EQ(kind.direction, Direction::read);
    EXPECT_EQ(kind.read_length, 30u);
    Bytes header_only = frame({0x10, 0x02, 0x43, 0});
    EXPECT_EQ(simmod::classify(header_only.data(), header_only.size()).direction, Direction::write);
    Bytes write = frame({0x01, 0x01, 0xCB, 0}, {}, {1, 2, 3});
    EXPECT_EQ(simmod::classify(write.data(), write.size()).direction, Direction::write);
    // No read length is passed to frame() and bit 7 of the third byte is clear, yet the frame must
    // classify with a read length of 1.
    Bytes short_read = frame({2, 1, 1, 0}, {{4, 0x0C}});
    EXPECT_EQ(simmod::classify(short_read.data(), short_read.size()).read_length, 1u);
}

TEST(SimModule, FaultsScriptsAndBusyAnswers) {
    Module module;
    Bytes read = frame({0x01, 0x2F, 0x81, 0}, {}, {}, 1);
    Bytes write = frame({0x01, 0x2F, 0x41, 0}, {{4, 2}});
    // Fault positions count from the next exchange: the read below is number 1, the first write is
    // lost as number 2, the second gets status 0x44 as number 3, and the third succeeds.
    module.fail_exchange(2, simmod::Fault::lost_frame());
    module.fail_exchange(3, simmod::Fault::with_status(0x44));
    EXPECT_TRUE(module.exchange(Direction::read, read.data(), read.size(), 1, 0).delivered);
    EXPECT_FALSE(module.exchange(Direction::write, write.data(), write.size(), 0, 0).delivered);
    EXPECT_EQ(module.register_value("gain"), 0u);  // a lost frame changes nothing
    EXPECT_EQ(module.exchange(Direction::write, write.data(), write.size(), 0, 0).status, 0x44);
    EXPECT_EQ(module.exchange(Direction::write, write.data(), write.size(), 0, 0).status,
              simmod::kStatusDone);
    EXPECT_EQ(module.register_value("gain"), 2u);

    // A scripted answer is cut to the length requested, here one byte of three, and is used up by
    // one read. The next read returns the register again, which is 2.
    module.answer_next_read({0x34, 0x12, 0x99});
    auto answer = module.exchange(Direction::read, read.data(), read.size(), 1, 0);
    EXPECT_EQ(answer.data, Bytes({0x34}));
    EXPECT_EQ(module.exchange(Direction::read, read.data(), read.size(), 1, 0).data, Bytes({2}));

    module.set_default_busy_polls(3);
    // A count set for one command wins over the default: this write reports 40 polls and the other
    // command 3. A write without status reports 0 but still runs, so ffc.count reaches 2.
    module.set_busy_polls(0x01, 0x2F, 0x41, 40);
    EXPECT_EQ(module.exchange(Direction::write, write.data(), write.size(), 0, 0).busy_polls, 40u);
    Bytes other = frame({0x10, 0x02, 0x43, 0});
    EXPECT_EQ(module.exchange(Direction::write, other.data(), other.size(), 0, 0).busy_polls, 3u);
    EXPECT_EQ(
        module.exchange(Direction::write_no_status, other.data(), other.size(), 0, 0).busy_polls,
        0u);
    EXPECT_EQ(module.register_value("ffc.count"), 2u);

    // A pending fault keeps its distance across clear_transcript().
    module.fail_exchange(2, simmod::Fault::lost_frame());
    // Clearing restarts the exchange count but not the fault's countdown, so the second read from
    // here is the lost one. The lost exchange is counted as well.
    module.clear_transcript();
    EXPECT_TRUE(module.exchange(Direction::read, read.data(), read.size(), 1, 0).delivered);
    EXPECT_FALSE(module.exchange(Direction::read, read.data(), read.size(), 1, 0).delivered);
    EXPECT_EQ(module.exchange_count(), 2u);
}

TEST(SimModule, ModelNamesComeFromTheSharedTable) {
    for (unsigned code = 1; code <= IRCMD_DEVICE_MODEL_COUNT; ++code) {
        Module module(code);
        Bytes name = module.register_bytes("device_info.1");
        ASSERT_EQ(name.size(), static_cast<std::size_t>(IRCMD_DEVICE_MODEL_NAME_BYTES));
        // Comparing as a C string needs a terminating zero within the fixed-size name block. Codes
        // start at 1 and the table at 0, hence code - 1.
        EXPECT_STREQ(reinterpret_cast<const char*>(name.data()),
                     ircmd_device_model_names[code - 1]);
    }
    Module unknown(0);
    unknown.set_model(6);
    EXPECT_EQ(unknown.model(), 6u);
}

TEST(SimModule, ControlChannelChecksArgumentsAndReportsItsChannel) {
    Module module;
    simmod::ControlChannel channel(module, IR_COMMAND_CHANNEL_UART);
    ir_control_handle control{};
    channel.bind(&control);
    std::uint32_t kind = 0;
    ASSERT_EQ(control.command_channel_get(control.driver_handle, &kind), 0);
    EXPECT_EQ(kind, static_cast<std::uint32_t>(IR_COMMAND_CHANNEL_UART));
    EXPECT_EQ(control.detect_device_status, nullptr);
    usb_cmd_param param{};
    // An 18-byte header with 4097 data bytes. The channel must answer -600 by itself, which the
    // exchange count of 0 confirms after the read without a parameter block has been refused too.
    Bytes too_long(18 + 4097, 0);
    too_long[0] = 1;
    EXPECT_EQ(control.write(control.driver_handle, &param, too_long.data(),
                            static_cast<std::uint16_t>(too_long.size())),
              -600);
    EXPECT_EQ(control.read(control.driver_handle, nullptr, too_long.data(), 19), -600);
    EXPECT_EQ(module.exchange_count(), 0u);
    // The status callback is null in a handle bound before slots are enabled, so the handle is
    // bound again afterwards. The callback then reports the slot number given here.
    channel.enable_firmware_slots(2);
    channel.bind(&control);
    std::int32_t status = 0;
    ASSERT_EQ(control.detect_device_status(control.driver_handle, nullptr, &status), 0);
    EXPECT_EQ(status, 2);
}
