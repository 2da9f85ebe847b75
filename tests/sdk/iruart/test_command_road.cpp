// Commands of the command library travelling over the serial channel to the simulated module.
#include <cstring>
#include <string>

#include "ircmd.h"
#include "serial_fixture.h"

namespace vexmor::test {
namespace {

class CommandRoad : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        path_ = wide_path();
        // Opens through the control handle's slot instead of open_port, so the tests take the same
        // function table the command library is given.
        ASSERT_EQ(control->open(control->driver_handle, const_cast<wchar_t*>(path_.c_str())), 0);
        command = ircmd_create_handle(control);
        ASSERT_NE(command, nullptr);
    }
    void TearDown() override {
        // The order matters: the command handle was made from control, and the base TearDown
        // deletes the driver handle that close still needs.
        if (command != nullptr) {
            ircmd_delete_handle(command);
        }
        EXPECT_EQ(control->close(control->driver_handle), 0);
        SerialTest::TearDown();
    }

    ircmd_handle* command = nullptr;

private:
    std::wstring path_;
};

TEST_F(CommandRoad, DeviceInformationComesBackThroughTheCommandHandle) {
    // Ten characters and two zeros fill the 12 bytes requested, so the text ends inside the reply.
    module.set_register("device_info.2", {'S', 'N', '1', '2', '3', '4', '5', '6', '7', '8', 0, 0});
    std::uint8_t info[IRCMD_DEVICE_INFO_MAX_BYTES] = {};
    ASSERT_EQ(basic_device_info_get(command, 2, info), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(info)), "SN12345678");

    // The last request on the line: a standard read header for item 2, 12 bytes long.
    ASSERT_FALSE(peer.requests().empty());
    const std::vector<std::uint8_t> frame = peer.requests().back();
    ASSERT_EQ(frame.size(), 18u);
    EXPECT_EQ(frame[0], 0x01);
    EXPECT_EQ(frame[1], 0x01);
    EXPECT_EQ(frame[2], 0x81);
    EXPECT_EQ(frame[4], 2);
    EXPECT_EQ(frame[12], 12);
    EXPECT_TRUE(module.last_exchange().header_crc_ok);
    EXPECT_EQ(module.last_exchange().via, "serial");
}

TEST_F(CommandRoad, SettingsReachTheModuleAndFailuresComeBackAsCommandFailures) {
    ASSERT_EQ(basic_palette_idx_set(command, 5), 0);
    EXPECT_EQ(module.register_value("palette.index"), 5u);

    // A missing reply and a damaged one both surface as -205, so the caller of the command library
    // cannot tell them apart by code.
    peer.set_state(simserial::State::silent);
    std::uint8_t info[IRCMD_DEVICE_INFO_MAX_BYTES] = {};
    EXPECT_EQ(basic_device_info_get(command, 2, info), -205);
    peer.set_state(simserial::State::console);
    peer.fault_next_reply(simserial::ReplyFault::bad_crc);
    EXPECT_EQ(basic_device_info_get(command, 2, info), -205);
    // The fault was used up by the one failed call, so this succeeds. It also shows that this
    // command is not retried, or the call before would have succeeded too.
    EXPECT_EQ(basic_device_info_get(command, 2, info), 0);
}

}  // namespace
}  // namespace vexmor::test
