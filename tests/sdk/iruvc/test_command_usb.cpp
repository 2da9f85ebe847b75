// One command end to end: the command library frames basic_palette_idx_set, the USB channel sends
// it as vendor requests over the simulated bus, the module model applies it and the stream shows
// the new palette.
#include <gtest/gtest.h>

#include <vector>

#include "ircam.h"
#include "ircmd.h"
#include "iruvc.h"
#include "sim_module.h"
#include "thermal_scene.h"
#include "usb_sim.h"
#include "usb_sim_fixture.h"
#include "vdcmd.h"
#include "virtual_clock.h"

namespace {

using vexmor::test::eventually;
using vexmor::test::UsbSimTest;

TEST_F(UsbSimTest, PaletteSetOverTheUsbChannel) {
    vexmor::test::VirtualClock clock;
    ir_video_handle* video = nullptr;
    ir_control_handle* control = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    ASSERT_EQ(ir_control_handle_create(&control), 0);
    iruvc_handle* h = iruvc_camera_handle_create(video);
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    ASSERT_EQ(video->open(h, &request), 0);
    ASSERT_EQ(iruvc_usb_handle_create_with_exist_instance(control, h), 0);
    ircmd_handle* cmd = ircmd_create_handle(control);
    ASSERT_NE(cmd, nullptr);

    simmod::Module* module = usbsim_module_model(1);
    ASSERT_NE(module, nullptr);
    module->set_busy_polls(0x10, 0x03, 0x45, 2);
    usbsim_transcript_clear();
    ASSERT_EQ(basic_palette_idx_set(cmd, 5), 0);
    EXPECT_EQ(usbsim_module_palette(1), 5);

    // The setting went out as one frame and was polled to "done" through two busy answers.
    std::vector<usbsim_event> frames;
    std::size_t status_polls_after = 0;
    for (const auto& e : transcript(USBSIM_EVENT_CONTROL)) {
        if (e.bRequest == 0x20) {
            frames.push_back(e);
            status_polls_after = 0;
        } else if (e.bRequest == 0x22) {
            ++status_polls_after;
        }
    }
    ASSERT_FALSE(frames.empty());
    const usbsim_event& set = frames.back();
    EXPECT_EQ(set.wLength, 18);
    EXPECT_EQ(set.data[0], 0x10);
    EXPECT_EQ(set.data[1], 0x03);
    EXPECT_EQ(set.data[2], 0x45);
    EXPECT_EQ(set.data[5], 5);
    EXPECT_EQ(status_polls_after, 3u);
    EXPECT_TRUE(module->last_exchange().header_crc_ok);

    // The stream's parameter lines carry the palette the module now uses.
    usbsim_stream_set_interval_us(1, 0);
    char format[] = "YUY2";
    iruvc_stream_param p = vexmor::test::module_stream(format);
    ASSERT_EQ(video->start_stream(h, &p), 0);
    std::vector<uint8_t> frame(0x30400);
    ASSERT_TRUE(
        eventually([&] { return __atomic_load_n(&h->frame_counter, __ATOMIC_ACQUIRE) > 0; }));
    ASSERT_EQ(video->frame_get(h, nullptr, frame.data(), 0), 0);
    EXPECT_EQ(frame[vexmor::sim::kSceneImageBytes], 5);

    iruvc_stop_param stop{0};
    EXPECT_EQ(video->stop_stream(h, &stop), 0);
    EXPECT_EQ(video->close(h), 0);
    EXPECT_EQ(ircmd_delete_handle(cmd), 0);
    EXPECT_EQ(iruvc_camera_handle_delete(h), 0);
    ir_control_handle_delete(&control);
    ir_video_handle_delete(&video);
}

}  // namespace
