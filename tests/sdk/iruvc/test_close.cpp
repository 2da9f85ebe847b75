// The close of the video layer while the stream's frame callback sends commands on the same
// handle, as a program that commands the camera from its frame callback does.
#include <gtest/gtest.h>

#include <atomic>

#include "exchange_clock.h"
#include "hang_guard.h"
#include "ircam.h"
#include "ircmd.h"
#include "iruvc.h"
#include "usb_sim.h"
#include "usb_sim_fixture.h"
#include "vdcmd.h"

namespace {

using vexmor::test::eventually;
using vexmor::test::UsbSimTest;

// What the frame callback shares with the test.
struct CallbackCommands {
    iruvc_handle* handle = nullptr;
    ircmd_handle* cmd = nullptr;
    std::atomic<int> sent{0};           // commands that succeeded
    std::atomic<bool> refused{false};   // a command failed: the handle was closed
    std::atomic<int> control_after{1};  // the exported control request after that failure
};

// Sends commands, whole exchanges and single control requests in turn, until one fails; the
// handle is then closed, and later frames send nothing.
int send_commands(void*, void* user) {
    auto* c = static_cast<CallbackCommands*>(user);
    for (int i = 0; !c->refused.load(); ++i) {
        int r = 0;
        if (i % 2 == 0) {
            r = basic_palette_idx_set(c->cmd, i % 10);
        } else {
            uint8_t status = 0;
            usb_control_param p{0xC1, 0x22, 0, 0, &status, 1, 2000};
            r = iruvc_control_cmd(c->handle, &p);
        }
        if (r != 0) {
            usb_control_param p{0xC1, 0x22, 0, 0, nullptr, 0, 2000};
            c->control_after = iruvc_control_cmd(c->handle, &p);
            c->refused = true;
        } else {
            ++c->sent;
        }
    }
    return 0;
}

TEST_F(UsbSimTest, CloseWhileTheFrameCallbackSendsCommandsReturnsAndTheCommandsFailCleanly) {
    vexmor::test::ExchangeClock clock;  // the 1 ms pauses of the exchanges cost no real time
    usbsim_stream_set_interval_us(1, 0);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        ir_video_handle* video = nullptr;
        ir_control_handle* control = nullptr;
        ASSERT_EQ(ir_video_handle_create(&video), 0);
        ASSERT_EQ(ir_control_handle_create(&control), 0);
        iruvc_handle* h = iruvc_camera_handle_create(video);
        ASSERT_NE(h, nullptr);
        ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
        ASSERT_EQ(video->open(h, &request), 0);
        ASSERT_EQ(iruvc_usb_handle_create_with_exist_instance(control, h), 0);
        CallbackCommands commands;
        commands.handle = h;
        commands.cmd = ircmd_create_handle(control);
        ASSERT_NE(commands.cmd, nullptr);

        char format[] = "YUY2";
        iruvc_stream_param p = vexmor::test::module_stream(format);
        p.callback.callback = send_commands;
        p.callback.user_data = &commands;
        ASSERT_EQ(video->start_stream(h, &p), 0);
        // The callback is inside its commands when the close begins.
        ASSERT_TRUE(eventually([&] { return commands.sent.load() >= 2; }));
        {
            // A close that waits for the callback while the callback waits for it never returns.
            HangGuard guard(60000, "close while the frame callback sends commands");
            EXPECT_EQ(video->close(h), 0);
        }
        // The close waited for the callback to end, and the callback saw a closed handle.
        EXPECT_TRUE(commands.refused.load());
        EXPECT_EQ(commands.control_after.load(), -600);
        EXPECT_EQ(h->devh, nullptr);

        EXPECT_EQ(ircmd_delete_handle(commands.cmd), 0);
        EXPECT_EQ(iruvc_camera_handle_delete(h), 0);
        ir_control_handle_delete(&control);
        ir_video_handle_delete(&video);
    }
}

}  // namespace
