// The commands against the simulated module: one sweep over every command with byte-exact frames,
// exchange counts and the polling budget each frame came with; model variants; refusals; replies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_rig.h"
#include "sweep.h"

using ircmdtest::Bytes;
using ircmdtest::frame;
using ircmdtest::LogCapture;
using ircmdtest::Rig;
using simmod::Direction;

namespace {

using namespace ircmdtest::sweep;

std::uint32_t u32_out;
std::uint32_t u32_out2;
std::uint16_t attribute_out[3];
float float_out;
ircmd_point point_out;
std::uint8_t bytes_out[64];
rtc_time rtc_out;
Bytes big_out(IRCMD_FIRMWARE_LOG_BYTES);

std::vector<Case> first_sweep() {
    return {
        // Palette, orientation, zoom, video outputs.
        {"palette_num_get",
         4,
         [](auto h) { return basic_palette_num_get(h, &u32_out); },
         {Rd({0x01, 0x32, 0x83, 0}, {{4, 0xFF}}, 1)}},
        {"palette_name_get",
         4,
         [](auto h) { return basic_palette_name_get(h, 3, (char*)bytes_out); },
         {Rd({0x01, 0x32, 0x83, 0}, {{4, 0xFF}}, 1), Rd({0x01, 0x32, 0x83, 0}, {{4, 3}}, 10)}},
        {"palette_idx_get",
         4,
         [](auto h) { return basic_palette_idx_get(h, &u32_out); },
         {Rd({0x10, 0x03, 0x85, 0}, {}, 1)}},
        {"palette_idx_set 5",
         4,
         [](auto h) { return basic_palette_idx_set(h, 5); },
         {W({0x10, 0x03, 0x45, 0}, {{5, 5}})}},
        {"palette_idx_set 300",
         4,
         [](auto h) { return basic_palette_idx_set(h, 300); },
         {W({0x10, 0x03, 0x45, 0}, {{5, 0x2C}})}},
        {"palette_switch_set",
         4,
         [](auto h) { return adv_palette_switch_set(h, 1); },
         {W({0x01, 0x35, 0x42, 0}, {{5, 1}})}},
        {"mirror_flip_set 3, code 4",
         4,
         [](auto h) { return basic_mirror_and_flip_status_set(h, 3); },
         {W({0x01, 0x2C, 0x49, 0}, {{4, 1}}), W({0x01, 0x35, 0x41, 0}, {{5, 1}})}},
        {"mirror_flip_set 2, code 1",
         1,
         [](auto h) { return basic_mirror_and_flip_status_set(h, 2); },
         {W({0x01, 0x2C, 0x49, 0}, {}, {}, 7000), W({0x01, 0x35, 0x41, 0}, {{5, 1}}, {}, 7000)}},
        {"mirror_flip_set 3, code 7",
         7,
         [](auto h) { return basic_mirror_and_flip_status_set(h, 3); },
         {W({0x10, 0x10, 0x43, 0}, {{4, 3}})}},
        {"mirror_flip_get, code 4",
         4,
         [](auto h) { return basic_mirror_and_flip_status_get(h, &u32_out); },
         {Rd({0x01, 0x2C, 0x83, 0}, {}, 1), Rd({0x01, 0x35, 0x81, 0}, {}, 1)}},
        {"mirror_flip_get, code 5",
         5,
         [](auto h) { return basic_mirror_and_flip_status_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x83, 0}, {}, 1)}},
        {"center_zoom_set 1.95",
         4,
         [](auto h) { return basic_center_zoom_set(h, 1.95f); },
         {W({0x01, 0x31, 0x42, 0}, {{5, 20}})}},
        {"center_zoom_get",
         4,
         [](auto h) { return basic_center_zoom_get(h, &float_out); },
         {Rd({0x01, 0x31, 0x82, 0}, {}, 1)}},
        {"coordinate_zoom_set",
         4,
         [](auto h) {
             return adv_coordinate_zoom_set(h, {0x0102, 3}, 2.0f);
         },
         {W({0x01, 0x31, 0x51, 0}, {{5, 20}, {8, 2}, {9, 1}, {10, 3}})}},
        {"coordinate_zoom_get",
         4,
         [](auto h) { return adv_coordinate_zoom_get(h, &point_out, &float_out); },
         {Rd({0x01, 0x31, 0x91, 0}, {}, 5)}},
        {"digital_output_set",
         4,
         [](auto h) {
             std::uint32_t o[3] = {1, 4, 30};
             return adv_digital_video_output_set(h, o);
         },
         {W({0x10, 0x10, 0x46, 0}, {{4, 1}, {5, 0x12}, {6, 0x1E}})}},
        {"digital_output_get",
         4,
         [](auto h) {
             static std::uint32_t o[3];
             return adv_digital_video_output_get(h, o);
         },
         {Rd({0x10, 0x10, 0x86, 0}, {}, 3)}},
        {"freeze_set",
         4,
         [](auto h) { return adv_picture_freeze_status_set(h, 1); },
         {W({0x10, 0x10, 0x42, 0}, {{4, 1}})}},
        {"freeze_get",
         4,
         [](auto h) { return adv_picture_freeze_status_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x82, 0}, {}, 1)}},
        {"yuv_format_set",
         4,
         [](auto h) { return adv_yuv_format_set(h, 2); },
         {W({0x10, 0x03, 0x4D, 2})}},
        {"yuv_format_get",
         4,
         [](auto h) { return adv_yuv_format_get(h, &u32_out); },
         {Rd({0x10, 0x03, 0x8C, 0}, {}, 1)}},
        {"frame_rate_set 60, code 4",
         4,
         [](auto h) { return adv_output_frame_rate_set(h, 60); },
         {W({0x10, 0x10, 0x44, 0}, {{4, 60}}, {}, 7000)}},
        {"frame_rate_set 25, code 7",
         7,
         [](auto h) { return adv_output_frame_rate_set(h, 25); },
         {W({0x10, 0x10, 0x44, 0}, {{4, 25}}, {}, 7000)}},
        {"frame_rate_get, code 4",
         4,
         [](auto h) { return adv_output_frame_rate_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x84, 0}, {}, 1)}},
        {"frame_rate_get, code 6",
         6,
         [](auto h) { return adv_output_frame_rate_get(h, &u32_out); },
         {Rd({0x01, 0x42, 0x81, 0}, {}, 1)}},
        {"mipi_channel_set, code 4",
         4,
         [](auto h) { return adv_mipi_channel_type_set(h, 1); },
         {W({0x10, 0x05, 0x42, 0}, {{4, 1}}, {}, 10000)}},
        {"mipi_channel_set, code 1",
         1,
         [](auto h) { return adv_mipi_channel_type_set(h, 1); },
         {W({0x10, 0x05, 0x42, 0}, {{4, 1}}, {}, 15000)}},
        {"stream_source_set 5, code 3",
         3,
         [](auto h) { return adv_stream_source_mode_set(h, 5); },
         {W({0x10, 0x10, 0x45, 0}, {{4, 3}})}},
        {"stream_source_set 5, code 1",
         1,
         [](auto h) { return adv_stream_source_mode_set(h, 5); },
         {W({0x10, 0x05, 0x43, 0}, {{4, 10}}, {}, 7000)}},
        {"stream_source_set 11, code 5",
         5,
         [](auto h) { return adv_stream_source_mode_set(h, 11); },
         {W({0x01, 0x2C, 0x41, 0}, {{4, 22}})}},
        {"stream_source_get, code 8",
         8,
         [](auto h) { return adv_stream_source_mode_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x85, 0}, {}, 1)}},
        {"stream_source_get, code 2",
         2,
         [](auto h) { return adv_stream_source_mode_get(h, &u32_out); },
         {Rd({0x10, 0x05, 0x83, 0}, {}, 1, 7000)}},
        {"stream_source_get, code 9",
         9,
         [](auto h) { return adv_stream_source_mode_get(h, &u32_out); },
         {Rd({0x01, 0x2C, 0x81, 0}, {}, 1)}},
        {"analog_set",
         4,
         [](auto h) { return adv_analog_video_output_set(h, 1, 6); },
         {W({0x10, 0x10, 0x4A, 0}, {{4, 1}, {5, 1}})}},
        {"analog_get",
         4,
         [](auto h) { return adv_analog_video_output_get(h, &u32_out, &u32_out2); },
         {Rd({0x10, 0x10, 0x8A, 0}, {}, 2)}},
        {"7393_set",
         4,
         [](auto h) { return adv_7393_analog_set(h, 0, 5); },
         {W({0x10, 0x10, 0x4C, 0})}},
        {"7393_get",
         4,
         [](auto h) { return adv_7393_analog_get(h, &u32_out, &u32_out2); },
         {Rd({0x10, 0x10, 0x8C, 0}, {}, 2)}},
        {"external_sync_set",
         4,
         [](auto h) { return adv_external_synchronization_set(h, 1); },
         {W({0x10, 0x10, 0x4B, 0}, {{4, 1}})}},
        {"external_sync_get",
         4,
         [](auto h) { return adv_external_synchronization_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x8B, 0}, {}, 1)}},
        // Shutter, FFC, gain.
        {"auto_ffc_status_set",
         4,
         [](auto h) { return basic_auto_ffc_status_set(h, 2); },
         {W({0x10, 0x02, 0x41, 0}, {{4, 2}})}},
        {"auto_ffc_status_get",
         4,
         [](auto h) { return basic_auto_ffc_status_get(h, &u32_out); },
         {Rd({0x10, 0x02, 0x81, 0}, {}, 1)}},
        {"auto_ffc_params_set",
         4,
         [](auto h) { return basic_auto_ffc_current_params_set(h, 1, 4); },
         {W({0x10, 0x02, 0x42, 0}, {{4, 1}, {5, 4}})}},
        {"auto_ffc_params_set u16",
         4,
         [](auto h) { return basic_auto_ffc_current_params_set(h, 2, 0xABCD); },
         {W({0x10, 0x02, 0x42, 0}, {{4, 2}, {5, 0xCD}, {6, 0xAB}})}},
        {"auto_ffc_params_get",
         4,
         [](auto h) { return basic_auto_ffc_current_params_get(h, 2, &u32_out); },
         {Rd({0x10, 0x02, 0x82, 0}, {{4, 2}, {5, 1}}, 2)}},
        {"auto_ffc_attribute_get",
         4,
         [](auto h) { return basic_auto_ffc_params_attribute_get(h, 1, attribute_out); },
         {Rd({0x10, 0x02, 0x82, 0}, {{4, 1}, {5, 2}}, 6)}},
        {"ffc_update", 4, [](auto h) { return basic_ffc_update(h); }, {W({0x10, 0x02, 0x43, 0})}},
        {"shutter_set",
         4,
         [](auto h) { return adv_shutter_status_set(h, 1); },
         {W({0x10, 0x02, 0x44, 0}, {{4, 1}})}},
        {"shutter_get",
         4,
         [](auto h) { return adv_shutter_status_get(h, &u32_out); },
         {Rd({0x10, 0x02, 0x83, 0}, {}, 1)}},
        {"all_ffc_set 1, code 1",
         1,
         [](auto h) { return basic_all_ffc_function_status_set(h, 1); },
         {W({0x10, 0x03, 0x4C, 0}, {{4, 1}}, {}, 7000)}},
        {"all_ffc_set 2, code 5",
         5,
         [](auto h) { return basic_all_ffc_function_status_set(h, 2); },
         {W({0x10, 0x03, 0x4C, 0}, {{4, 2}})}},
        {"all_ffc_get",
         4,
         [](auto h) { return basic_all_ffc_function_status_get(h, &u32_out); },
         {Rd({0x10, 0x03, 0x8D, 0}, {}, 1)}},
        {"shutterless",
         4,
         [](auto h) { return adv_external_trigger_shutterless(h); },
         {W({0x10, 0x07, 0x41, 0})}},
        {"shutter_tab_close",
         4,
         [](auto h) { return adv_shutter_tab_close(h); },
         {W({0x01, 0x0F, 0x45, 0})}},
        {"shutter_tab_open",
         4,
         [](auto h) { return adv_shutter_tab_open(h); },
         {W({0x01, 0x0F, 0x45, 0}, {{4, 1}})}},
        {"ffc_without_shutter",
         4,
         [](auto h) { return adv_ffc_without_shutter(h); },
         {W({0x01, 0x10, 0x52, 0})}},
        {"gain_set 1, code 6",
         6,
         [](auto h) { return basic_gain_set(h, 1); },
         {W({0x01, 0x2F, 0x41, 0}, {{4, 1}}, {}, 22000)}},
        {"gain_set 3, code 4",
         4,
         [](auto h) { return basic_gain_set(h, 3); },
         {W({0x01, 0x2F, 0x41, 0}, {{4, 3}}, {}, 22000)}},
        {"gain_get",
         4,
         [](auto h) { return basic_gain_get(h, &u32_out); },
         {Rd({0x01, 0x2F, 0x81, 0}, {}, 1)}},
        {"manual_ffc, code 4",
         4,
         [](auto h) { return adv_manual_ffc_update(h, 2); },
         {W({0x01, 0x36, 0x43, 0}, {{4, 2}}, {}, 4000)}},
        {"manual_ffc, code 2",
         2,
         [](auto h) { return adv_manual_ffc_update(h, 0); },
         {W({0x01, 0x36, 0x43, 0}, {}, {}, 9000)}},
        // Device information, status, stream control.
        {"device_info_get 13",
         4,
         [](auto h) { return basic_device_info_get(h, 13, bytes_out); },
         {Rd({0x01, 0x01, 0x81, 0}, {{4, 13}}, 50)}},
        {"device_info_get 6",
         4,
         [](auto h) { return basic_device_info_get(h, 6, bytes_out); },
         {Rd({0x01, 0x01, 0x81, 0}, {{4, 6}}, 64)}},
        {"device_info_set",
         4,
         [](auto h) { return adv_device_info_set(h, 2, "AB"); },
         {W({0x01, 0x01, 0xCB, 0}, {{4, 2}}, {'A', 'B', 0})}},
        {"reset_to_rom",
         4,
         [](auto h) { return basic_reset_to_rom(h); },
         {NoStatus({0x01, 0x01, 0x42, 0})}},
        {"reboot_mode",
         4,
         [](auto h) { return adv_enter_reboot_mode(h); },
         {NoStatus({0x01, 0x01, 0x4A, 0})}},
        {"current_status, code 4",
         4,
         [](auto h) { return basic_device_current_status_get(h, &u32_out); },
         {Rd({0x01, 0x01, 0x82, 0}, {}, 1)}},
        {"current_status, code 5",
         5,
         [](auto h) { return basic_device_current_status_get(h, &u32_out); },
         {Rd({0x02, 0x01, 0x01, 0}, {{4, 0x0C}, {7, 0x40}}, 1)}},
        {"ddr_data_get",
         4,
         [](auto h) { return adv_ddr_data_get(h, 0x1234, 16, bytes_out); },
         {Rd({0x01, 0x0E, 0x81, 0}, {{8, 0x34}, {9, 0x12}}, 16)}},
        {"realtime_status_get",
         4,
         [](auto h) { return adv_device_realtime_status_get(h, 0, &u32_out); },
         {Rd({0x01, 0x0F, 0x86, 0}, {}, 2)}},
        {"realtime_status_set",
         4,
         [](auto h) { return adv_device_realtime_status_set(h, 0, 1); },
         {},
         IRCMD_ERROR_UNSUPPORTED},
        {"preview_stop",
         4,
         [](auto h) { return basic_preview_stop(h); },
         {W({0x01, 0x30, 0xC2, 0}, {}, Bytes(10, 0))}},
        {"preview_info 2, code 4",
         4,
         [](auto h) { return adv_device_preview_info_get(h, 2, &u32_out); },
         {Rd({0x10, 0x03, 0x81, 0}, {{4, 2}}, 2)}},
        {"preview_info 1, code 4",
         4,
         [](auto h) { return adv_device_preview_info_get(h, 1, &u32_out); },
         {Rd({0x10, 0x03, 0x81, 0}, {{4, 1}}, 1)}},
        {"preview_info 0, code 1",
         1,
         [](auto h) { return adv_device_preview_info_get(h, 0, &u32_out); },
         {}},
        {"preview_info 1, code 6",
         6,
         [](auto h) { return adv_device_preview_info_get(h, 1, &u32_out); },
         {Rd({0x01, 0x42, 0x81, 0}, {}, 1)}},
        {"preview_info 3, code 6",
         6,
         [](auto h) { return adv_device_preview_info_get(h, 3, &u32_out); },
         {Rd({0x01, 0x42, 0x83, 0}, {}, 2)}},
        {"preview_info 0, code 6",
         6,
         [](auto h) { return adv_device_preview_info_get(h, 0, &u32_out); },
         {},
         IRCMD_ERROR_COMMAND},
        {"info_line_get",
         4,
         [](auto h) { return adv_info_line_get(h, 3, 7, 20, bytes_out); },
         {Rd({0x10, 0x03, 0x82, 0}, {{4, 3}, {8, 7}}, 20)}},
        {"rtc_set",
         4,
         [](auto h) {
             rtc_time t{2024, 5, 6, 7, 8, 9, 10, 11};
             return basic_rtc_current_time_set(h, &t);
         },
         {W({0x10, 0x01, 0xC1, 0}, {},
            {0x0B, 0x00, 0x0A, 0x00, 0x09, 0x08, 0x07, 0x06, 0x05, 0xE8, 0x07})}},
        {"rtc_get",
         4,
         [](auto h) { return basic_rtc_current_time_get(h, &rtc_out); },
         {Rd({0x10, 0x01, 0x81, 0}, {}, 11)}},
        {"cache_clear, code 4",
         4,
         [](auto h) { return adv_cache_clear(h); },
         {W({0x10, 0x01, 0x46, 0}, {}, {}, 30000)}},
        {"cache_clear, code 2",
         2,
         [](auto h) { return adv_cache_clear(h); },
         {W({0x10, 0x01, 0x46, 0}, {}, {}, 35000)}},
        {"stream_continue",
         4,
         [](auto h) { return basic_video_stream_continue(h); },
         {W({0x10, 0x05, 0x41, 0}, {{4, 1}})}},
        {"stream_pause",
         4,
         [](auto h) { return basic_video_stream_pause(h); },
         {W({0x10, 0x05, 0x41, 0})}},
        {"video_driver_get",
         4,
         [](auto h) { return adv_video_driver_status_get(h, &u32_out); },
         {Rd({0x10, 0x05, 0x81, 0}, {}, 1)}},
        {"preview_start, code 6",
         6,
         [](auto h) {
             std::uint32_t v[4] = {1, 7, 99, 1};
             return basic_preview_start(h, v);
         },
         {W({0x10, 0x10, 0x4D, 0}, {{4, 1}, {5, 3}, {6, 1}})}},
        {"preview_start, code 3",
         3,
         [](auto h) {
             std::uint32_t v[4] = {9, 9, 9, 9};
             return basic_preview_start(h, v);
         },
         {},
         IRCMD_ERROR_UNSUPPORTED},
        {"boot_logo_set",
         4,
         [](auto h) { return adv_boot_logo_status_set(h, 1); },
         {W({0x10, 0x10, 0x41, 0}, {{4, 1}})}},
        {"boot_logo_get",
         4,
         [](auto h) { return adv_boot_logo_status_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x81, 0}, {}, 1)}},
        {"voltage_set",
         4,
         [](auto h) { return adv_voltage_change_set(h, 1); },
         {W({0x10, 0x10, 0x47, 0}, {{4, 1}})}},
        {"voltage_get",
         4,
         [](auto h) { return adv_voltage_change_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x87, 0}, {}, 1)}},
        {"sleep_set",
         4,
         [](auto h) { return adv_device_sleep_set(h, 1); },
         {W({0x10, 0x10, 0x48, 0}, {{4, 1}})}},
        {"sleep_get",
         4,
         [](auto h) { return adv_device_sleep_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x88, 0}, {}, 1)}},
        {"device_temp_get",
         4,
         [](auto h) { return basic_device_temp_get(h, &float_out); },
         {Rd({0x10, 0x10, 0x91, 0}, {}, 2)}},
        {"powered_time_get",
         4,
         [](auto h) { return adv_powered_time_get(h, &u32_out); },
         {Rd({0x10, 0x10, 0x93, 0}, {}, 4)}},
        {"fpga_version_get",
         4,
         [](auto h) { return adv_fpga_version_get(h, bytes_out); },
         {Rd({0x10, 0x20, 0x81, 0}, {}, 4)}},
    };
}

std::vector<Case> sweep() {
    std::vector<Case> cases = first_sweep();
    std::vector<Case> later = later_sweep();
    cases.insert(cases.end(), later.begin(), later.end());
    return cases;
}

}  // namespace

TEST(CommandSweep, EveryCommandSendsItsFramesAndRestoresTheBudget) {
    for (const Case& c : sweep()) {
        SCOPED_TRACE(c.name);
        Rig rig(c.model);
        rig.detect();
        prepare(rig, c);
        const std::uint16_t before = rig.handle->polling_time;
        EXPECT_EQ(c.call(rig.handle), c.result);
        EXPECT_EQ(rig.handle->polling_time, before);
        auto frames = rig.frames();
        ASSERT_EQ(frames.size(), c.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].frame, c.frames[i].bytes) << "frame " << i;
            EXPECT_EQ(frames[i].direction, c.frames[i].direction) << "frame " << i;
            EXPECT_EQ(frames[i].polling_time, c.frames[i].polling) << "frame " << i;
            EXPECT_TRUE(frames[i].header_crc_ok && frames[i].data_crc_ok && frames[i].phase_ok);
            EXPECT_EQ(frames[i].answer.status, simmod::kStatusDone);
        }
    }
}

TEST(CommandSweep, FramingFailureGivesMinus205AndRestoresTheBudget) {
    // Every command of the sweep, with its last exchange failing.
    for (const Case& c : sweep()) {
        if (c.frames.empty()) {
            continue;
        }
        SCOPED_TRACE(c.name);
        Rig rig(c.model);
        rig.detect();
        prepare(rig, c);
        LogCapture log;
        const std::uint16_t before = rig.handle->polling_time;
        rig.module.fail_exchange(c.frames.size(), simmod::Fault::lost_frame());
        EXPECT_EQ(c.call(rig.handle), IRCMD_ERROR_COMMAND);
        EXPECT_EQ(rig.handle->polling_time, before);
        EXPECT_EQ(rig.module.exchange_count(), c.frames.size());
        EXPECT_TRUE(log.has("standard_cmd_write failed") || log.has("standard_cmd_read failed") ||
                    log.has("short_cmd_read failed") || log.has("long_cmd_read failed") ||
                    log.has("long_cmd_write failed") ||
                    log.has("standard_cmd_write_without_read_return_status failed"));
    }
}

TEST(CommandSweep, FirmwareLogIsOneMebibyteIn512Chunks) {
    Rig rig;
    Bytes log(IRCMD_FIRMWARE_LOG_BYTES);
    for (std::size_t i = 0; i < log.size(); ++i) {
        log[i] = static_cast<std::uint8_t>(i * 7 + (i >> 11));
    }
    rig.module.set_register("firmware_log", log);
    ASSERT_EQ(basic_firmware_log_data_get(rig.handle, big_out.data()), 0);
    auto frames = rig.frames();
    ASSERT_EQ(frames.size(), 512u);
    EXPECT_EQ(frames[0].frame, frame({0x01, 0x37, 0x82, 0}, {}, {}, 2048));
    EXPECT_EQ(frames[511].frame, frame({0x01, 0x37, 0x82, 0}, {{9, 0xF8}, {10, 0x0F}}, {}, 2048));
    EXPECT_EQ(big_out, log);
    EXPECT_EQ(basic_firmware_log_data_get(rig.handle, nullptr), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.module.exchange_count(), 512u);
}

TEST(CommandRefusals, BadArgumentsSendNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::uint32_t bad_digital[][3] = {{2, 0, 30}, {1, 5, 30}, {1, 0, 0}, {1, 0, 61}};
    std::uint32_t bad_preview[][4] = {{2, 0, 0, 0}, {1, 2, 0, 0}, {1, 0, 0, 2}};
    const std::vector<std::pair<const char*, std::function<int(ircmd_handle*)>>> calls = {
        {"palette_idx_set -1", [](auto h) { return basic_palette_idx_set(h, -1); }},
        {"palette_switch 2", [](auto h) { return adv_palette_switch_set(h, 2); }},
        {"palette_num null", [](auto h) { return basic_palette_num_get(h, nullptr); }},
        {"palette_name null", [](auto h) { return basic_palette_name_get(h, 0, nullptr); }},
        {"mirror_flip_get null",
         [](auto h) { return basic_mirror_and_flip_status_get(h, nullptr); }},
        {"zoom 0.5", [](auto h) { return basic_center_zoom_set(h, 0.5f); }},
        {"zoom 8.01", [](auto h) { return basic_center_zoom_set(h, 8.01f); }},
        {"zoom NaN", [=](auto h) { return basic_center_zoom_set(h, nan); }},
        {"zoom inf", [=](auto h) { return basic_center_zoom_set(h, inf); }},
        {"coordinate zoom NaN",
         [=](auto h) {
             return adv_coordinate_zoom_set(h, {1, 1}, nan);
         }},
        {"coordinate zoom -inf",
         [=](auto h) {
             return adv_coordinate_zoom_set(h, {1, 1}, -inf);
         }},
        {"zoom_get null", [](auto h) { return basic_center_zoom_get(h, nullptr); }},
        {"coordinate_get null point",
         [](auto h) { return adv_coordinate_zoom_get(h, nullptr, &float_out); }},
        {"coordinate_get null scale",
         [](auto h) { return adv_coordinate_zoom_get(h, &point_out, nullptr); }},
        {"digital null", [](auto h) { return adv_digital_video_output_set(h, nullptr); }},
        {"digital status", [&](auto h) { return adv_digital_video_output_set(h, bad_digital[0]); }},
        {"digital format", [&](auto h) { return adv_digital_video_output_set(h, bad_digital[1]); }},
        {"digital fps 0", [&](auto h) { return adv_digital_video_output_set(h, bad_digital[2]); }},
        {"digital fps 61", [&](auto h) { return adv_digital_video_output_set(h, bad_digital[3]); }},
        {"digital_get null", [](auto h) { return adv_digital_video_output_get(h, nullptr); }},
        {"freeze 2", [](auto h) { return adv_picture_freeze_status_set(h, 2); }},
        {"yuv 4", [](auto h) { return adv_yuv_format_set(h, 4); }},
        {"mipi 2", [](auto h) { return adv_mipi_channel_type_set(h, 2); }},
        {"stream source 12", [](auto h) { return adv_stream_source_mode_set(h, 12); }},
        {"stream source -1", [](auto h) { return adv_stream_source_mode_set(h, -1); }},
        {"stream source get null", [](auto h) { return adv_stream_source_mode_get(h, nullptr); }},
        {"analog status 2", [](auto h) { return adv_analog_video_output_set(h, 2, 5); }},
        {"analog format 7", [](auto h) { return adv_analog_video_output_set(h, 1, 7); }},
        {"analog get null",
         [](auto h) { return adv_analog_video_output_get(h, &u32_out, nullptr); }},
        {"7393 format 4", [](auto h) { return adv_7393_analog_set(h, 0, 4); }},
        {"7393 get null", [](auto h) { return adv_7393_analog_get(h, nullptr, &u32_out); }},
        {"external sync 2", [](auto h) { return adv_external_synchronization_set(h, 2); }},
        {"auto ffc 3", [](auto h) { return basic_auto_ffc_status_set(h, 3); }},
        {"ffc params type 3", [](auto h) { return basic_auto_ffc_current_params_set(h, 3, 10); }},
        {"ffc params value 65536",
         [](auto h) { return basic_auto_ffc_current_params_set(h, 1, 65536); }},
        {"ffc params type 2 value 4",
         [](auto h) { return basic_auto_ffc_current_params_set(h, 2, 4); }},
        {"ffc params get type 3",
         [](auto h) { return basic_auto_ffc_current_params_get(h, 3, &u32_out); }},
        {"ffc attribute null",
         [](auto h) { return basic_auto_ffc_params_attribute_get(h, 0, nullptr); }},
        {"shutter 2", [](auto h) { return adv_shutter_status_set(h, 2); }},
        {"all ffc 3", [](auto h) { return basic_all_ffc_function_status_set(h, 3); }},
        {"gain 4", [](auto h) { return basic_gain_set(h, 4); }},
        {"manual ffc 3", [](auto h) { return adv_manual_ffc_update(h, 3); }},
        {"device info 16", [](auto h) { return basic_device_info_get(h, 16, bytes_out); }},
        {"device info 0", [](auto h) { return basic_device_info_get(h, 0, bytes_out); }},
        {"device info null", [](auto h) { return basic_device_info_get(h, 1, nullptr); }},
        {"device info set 14", [](auto h) { return adv_device_info_set(h, 14, "x"); }},
        {"device info set long",
         [](auto h) {
             static std::string s(70000, 'x');
             return adv_device_info_set(h, 2, s.c_str());
         }},
        {"status null", [](auto h) { return basic_device_current_status_get(h, nullptr); }},
        {"ddr null", [](auto h) { return adv_ddr_data_get(h, 0, 4, nullptr); }},
        {"realtime type 2", [](auto h) { return adv_device_realtime_status_get(h, 2, &u32_out); }},
        {"info line null", [](auto h) { return adv_info_line_get(h, 0, 0, 4, nullptr); }},
        {"rtc set null", [](auto h) { return basic_rtc_current_time_set(h, nullptr); }},
        {"rtc get null", [](auto h) { return basic_rtc_current_time_get(h, nullptr); }},
        {"boot logo 2", [](auto h) { return adv_boot_logo_status_set(h, 2); }},
        {"voltage 2", [](auto h) { return adv_voltage_change_set(h, 2); }},
        {"sleep 2", [](auto h) { return adv_device_sleep_set(h, 2); }},
        {"temp null", [](auto h) { return basic_device_temp_get(h, nullptr); }},
        {"powered null", [](auto h) { return adv_powered_time_get(h, nullptr); }},
        {"fpga null", [](auto h) { return adv_fpga_version_get(h, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        Rig rig;
        rig.detect();
        EXPECT_EQ(call(rig.handle), IRCMD_ERROR_PARAM);
        EXPECT_EQ(rig.module.exchange_count(), 0u);
    }
    // Model-specific refusals: detection may run, the command is never sent.
    Rig preview(6);
    preview.detect();
    for (auto& record : bad_preview) {
        EXPECT_EQ(basic_preview_start(preview.handle, record), IRCMD_ERROR_PARAM);
    }
    EXPECT_EQ(preview.module.exchange_count(), 0u);
    // A null record is refused before the model is even asked for.
    Rig fresh(6);
    EXPECT_EQ(basic_preview_start(fresh.handle, nullptr), IRCMD_ERROR_PARAM);
    EXPECT_EQ(fresh.module.exchange_count(), 0u);
    // Data-phase reads of length 0 are refused by the framing: -205, nothing sent.
    EXPECT_EQ(adv_ddr_data_get(fresh.handle, 0, 0, bytes_out), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(adv_info_line_get(fresh.handle, 1, 1, 0, bytes_out), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(fresh.module.exchange_count(), 0u);
}

TEST(CommandRefusals, NullHandleIsRefusedByEveryCommand) {
    std::uint32_t record[4] = {1, 0, 0, 1};
    rtc_time time{};
    const std::vector<std::function<int()>> calls = {
        [] { return basic_palette_idx_set(nullptr, 1); },
        [] { return basic_palette_num_get(nullptr, &u32_out); },
        [] { return basic_palette_name_get(nullptr, 0, (char*)bytes_out); },
        [] { return basic_mirror_and_flip_status_set(nullptr, 0); },
        [] { return basic_center_zoom_set(nullptr, 2.0f); },
        [] { return adv_coordinate_zoom_get(nullptr, &point_out, &float_out); },
        [&] { return adv_digital_video_output_set(nullptr, record); },
        [] { return adv_output_frame_rate_set(nullptr, 30); },
        [] { return adv_output_frame_rate_get(nullptr, &u32_out); },
        [] { return adv_stream_source_mode_set(nullptr, 0); },
        [] { return adv_analog_video_output_get(nullptr, &u32_out, &u32_out2); },
        [] { return basic_ffc_update(nullptr); },
        [] { return basic_auto_ffc_params_attribute_get(nullptr, 0, attribute_out); },
        [] { return basic_all_ffc_function_status_set(nullptr, 0); },
        [] { return basic_gain_set(nullptr, 0); },
        [] { return adv_manual_ffc_update(nullptr, 0); },
        [] { return basic_device_info_get(nullptr, 1, bytes_out); },
        [] { return adv_device_info_set(nullptr, 1, "x"); },
        [] { return basic_reset_to_rom(nullptr); },
        [] { return basic_device_current_status_get(nullptr, &u32_out); },
        [] { return adv_device_realtime_status_set(nullptr, 0, 0); },
        [] { return basic_preview_stop(nullptr); },
        [] { return basic_firmware_log_data_get(nullptr, big_out.data()); },
        [] { return adv_device_preview_info_get(nullptr, 1, &u32_out); },
        [&] { return basic_rtc_current_time_set(nullptr, &time); },
        [] { return adv_cache_clear(nullptr); },
        [] { return basic_video_stream_continue(nullptr); },
        [&] { return basic_preview_start(nullptr, record); },
        [] { return adv_device_sleep_get(nullptr, &u32_out); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i](), IRCMD_ERROR_PARAM) << i;
    }
}

TEST(CommandModels, ModelRulesDecideWhatIsSent) {
    {
        Rig rig(6);  // gains 0 and 1 only
        LogCapture log;
        EXPECT_EQ(basic_gain_set(rig.handle, 2), IRCMD_ERROR_PARAM);
        EXPECT_TRUE(log.has("gain value is out of range"));
        EXPECT_EQ(rig.module.exchange_count(), 1u);  // the detection alone
    }
    {
        Rig rig(1);
        rig.detect();
        EXPECT_EQ(adv_output_frame_rate_set(rig.handle, 25), IRCMD_ERROR_PARAM);
        EXPECT_EQ(basic_all_ffc_function_status_set(rig.handle, 2), IRCMD_ERROR_PARAM);
        EXPECT_EQ(basic_mirror_and_flip_status_set(rig.handle, 4), IRCMD_ERROR_PARAM);
        EXPECT_EQ(rig.module.exchange_count(), 0u);
    }
    {
        Rig rig(7);
        rig.detect();
        EXPECT_EQ(adv_output_frame_rate_set(rig.handle, 30), IRCMD_ERROR_PARAM);
        EXPECT_EQ(basic_mirror_and_flip_status_set(rig.handle, 4), IRCMD_ERROR_PARAM);
        EXPECT_EQ(rig.module.exchange_count(), 0u);
    }
    {
        Rig rig(2);
        rig.detect();
        LogCapture log;
        EXPECT_EQ(adv_stream_source_mode_set(rig.handle, 11), IRCMD_ERROR_COMMAND);
        EXPECT_TRUE(log.has("current src_stream_type is unsupported"));
        EXPECT_TRUE(log.has("stream_source_mode_set failed"));
        EXPECT_EQ(rig.module.exchange_count(), 0u);
    }
    for (unsigned code : {0u, 8u}) {
        Rig rig(code);
        rig.detect();
        EXPECT_EQ(adv_stream_source_mode_set(rig.handle, 3), IRCMD_ERROR_COMMAND);
        EXPECT_EQ(adv_stream_source_mode_get(rig.handle, &u32_out),
                  code == 0 ? IRCMD_ERROR_COMMAND : 0);
        EXPECT_EQ(rig.module.exchange_count(), code == 0 ? 0u : 1u);
    }
}

// The FFC status set learns the model whatever the status, so a slow model's budget already
// covers its own frame; a failed detection sends no FFC command.
TEST(CommandModels, AllFfcStatusSetDetectsTheModelForEveryStatus) {
    {
        Rig rig(1);
        ASSERT_EQ(basic_all_ffc_function_status_set(rig.handle, 1), 0);
        auto frames = rig.frames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].frame, frame({0x01, 0x01, 0x81, 0x00}, {{4, 1}}, {}, 30));
        EXPECT_EQ(frames[1].frame, frame({0x10, 0x03, 0x4C, 0x00}, {{4, 1}}));
        EXPECT_EQ(frames[1].polling_time, 7000);
        EXPECT_EQ(rig.handle->device_type, 1u);
    }
    {
        Rig rig(5);
        rig.module.fail_exchange(1, simmod::Fault::lost_frame());
        EXPECT_EQ(basic_all_ffc_function_status_set(rig.handle, 0), IRCMD_ERROR_COMMAND);
        EXPECT_EQ(rig.module.exchange_count(), 1u);
        EXPECT_EQ(rig.handle->device_type_known, 0);
    }
}

TEST(CommandReplies, ValuesAreDecodedFromTheModule) {
    Rig rig(4);
    rig.detect();
    std::uint32_t value = 0;
    float scale = 0;

    ASSERT_EQ(basic_palette_idx_set(rig.handle, 7), 0);
    ASSERT_EQ(basic_palette_idx_get(rig.handle, &value), 0);
    EXPECT_EQ(value, 7u);
    char name[12] = {'#', '#', '#', '#', '#', '#', '#', '#', '#', '#', '!', '!'};
    ASSERT_EQ(basic_palette_name_get(rig.handle, 9, name), 0);
    EXPECT_EQ(std::string(name, 12), "palette-09!!");  // ten bytes, nothing more
    EXPECT_EQ(basic_palette_name_get(rig.handle, 10, name), IRCMD_ERROR_PARAM);  // index = count

    ASSERT_EQ(basic_center_zoom_set(rig.handle, 8.0f), 0);
    ASSERT_EQ(basic_center_zoom_get(rig.handle, &scale), 0);
    EXPECT_FLOAT_EQ(scale, 8.0f);
    ASSERT_EQ(basic_center_zoom_set(rig.handle, 1.94f), 0);
    EXPECT_EQ(rig.module.register_value("zoom.center"), 19u);
    ircmd_point point{};
    ASSERT_EQ(adv_coordinate_zoom_set(rig.handle, {640, 480}, 3.5f), 0);
    ASSERT_EQ(adv_coordinate_zoom_get(rig.handle, &point, &scale), 0);
    EXPECT_EQ(point.x, 640);
    EXPECT_EQ(point.y, 480);
    EXPECT_FLOAT_EQ(scale, 3.5f);

    std::uint32_t output[3] = {1, 4, 25};
    ASSERT_EQ(adv_digital_video_output_set(rig.handle, output), 0);
    std::uint32_t back[4] = {9, 9, 9, 0xEE};
    ASSERT_EQ(adv_digital_video_output_get(rig.handle, back), 0);
    EXPECT_THAT(back, testing::ElementsAre(1u, 4u, 25u, 0xEEu));

    std::uint32_t status = 0, format = 0;
    rig.module.set_register("analog_output", {1, 0});
    ASSERT_EQ(adv_analog_video_output_get(rig.handle, &status, &format), 0);
    EXPECT_EQ(format, 5u);
    rig.module.set_register("analog_output", {0, 7});
    ASSERT_EQ(adv_analog_video_output_get(rig.handle, &status, &format), 0);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(format, 7u);
    ASSERT_EQ(adv_7393_analog_set(rig.handle, 1, 6), 0);
    ASSERT_EQ(adv_7393_analog_get(rig.handle, &status, &format), 0);
    EXPECT_EQ(format, 6u);

    std::uint16_t attribute[4] = {0, 0, 0, 0xBEEF};
    rig.module.set_register("ffc.attr.1", {0x00, 0x00, 0x64, 0x00, 0x32, 0x00});
    ASSERT_EQ(basic_auto_ffc_params_attribute_get(rig.handle, 1, attribute), 0);
    EXPECT_THAT(attribute, testing::ElementsAre(0, 100, 50, 0xBEEF));
    ASSERT_EQ(basic_auto_ffc_current_params_set(rig.handle, 2, 300), 0);
    ASSERT_EQ(basic_auto_ffc_current_params_get(rig.handle, 2, &value), 0);
    EXPECT_EQ(value, 300u);

    float temp = 0;
    ASSERT_EQ(basic_device_temp_get(rig.handle, &temp), 0);
    EXPECT_FLOAT_EQ(temp, 46.60f);
    ASSERT_EQ(adv_powered_time_get(rig.handle, &value), 0);
    EXPECT_EQ(value, 3600u);

    rtc_time set_time{2024, 5, 6, 7, 8, 9, 10, 11};
    rtc_time got{};
    ASSERT_EQ(basic_rtc_current_time_set(rig.handle, &set_time), 0);
    ASSERT_EQ(basic_rtc_current_time_get(rig.handle, &got), 0);
    EXPECT_EQ(got.year, 2024);
    EXPECT_EQ(got.month, 5);
    EXPECT_EQ(got.day, 6);
    EXPECT_EQ(got.hour, 7);
    EXPECT_EQ(got.minute, 8);
    EXPECT_EQ(got.second, 9);
    EXPECT_EQ(got.millisecond, 10);
    EXPECT_EQ(got.microsecond, 11);

    std::uint8_t info[IRCMD_DEVICE_INFO_MAX_BYTES] = {};
    ASSERT_EQ(adv_device_info_set(rig.handle, 3, "serial-7"), 0);
    ASSERT_EQ(basic_device_info_get(rig.handle, 3, info), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(info), "serial-7");

    std::uint32_t realtime = 77;
    EXPECT_EQ(adv_device_realtime_status_get(rig.handle, 1, &realtime), IRCMD_ERROR_UNSUPPORTED);
    EXPECT_EQ(realtime, 0u);
}

TEST(CommandReplies, ModelMappedReplies) {
    {
        Rig rig(1);  // separate mirror and flip reads
        rig.module.set_register("mirror", {2});
        rig.module.set_register("flip", {1});
        std::uint32_t value = 9;
        ASSERT_EQ(basic_mirror_and_flip_status_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 0u);
        ASSERT_EQ(basic_mirror_and_flip_status_set(rig.handle, 3), 0);
        ASSERT_EQ(basic_mirror_and_flip_status_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 3u);
    }
    {
        Rig rig(5);
        std::uint32_t value = 0;
        rig.module.set_register("stream_source.others", {26});
        ASSERT_EQ(adv_stream_source_mode_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 10u);
        rig.module.set_register("stream_source.others", {99});
        EXPECT_EQ(adv_stream_source_mode_get(rig.handle, &value), IRCMD_ERROR_COMMAND);
        rig.module.set_register("device_status.short", {1});
        ASSERT_EQ(basic_device_current_status_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 3u);
    }
    {
        Rig rig(1);
        std::uint32_t value = 0;
        rig.module.set_register("device_status", {5});
        ASSERT_EQ(basic_device_current_status_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 0u);
        rig.module.set_register("device_status", {6});
        ASSERT_EQ(basic_device_current_status_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 2u);
        ASSERT_EQ(adv_stream_source_mode_set(rig.handle, 8), 0);
        ASSERT_EQ(adv_stream_source_mode_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 8u);
    }
    {
        Rig rig(7);
        std::uint32_t value = 0;
        ASSERT_EQ(adv_stream_source_mode_set(rig.handle, 11), 0);
        EXPECT_EQ(rig.module.register_value("stream_source.model3"), 5u);
        ASSERT_EQ(adv_stream_source_mode_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 11u);
        ASSERT_EQ(adv_output_frame_rate_get(rig.handle, &value), 0);
        EXPECT_EQ(value, 25u);
    }
}

TEST(CommandBudget, RaisesAreSavedPlusOrBasePlusExtraAndSaturate) {
    Rig rig(4);
    rig.detect();
    vdcmd_set_polling_wait_time(rig.handle, 61000);
    ASSERT_EQ(basic_gain_set(rig.handle, 0), 0);
    EXPECT_EQ(rig.module.last_exchange().polling_time, 65535);  // not 15464
    ASSERT_EQ(adv_output_frame_rate_set(rig.handle, 30), 0);
    EXPECT_EQ(rig.module.last_exchange().polling_time, 65535);  // not 464
    EXPECT_EQ(rig.handle->polling_time, 61000);
    vdcmd_set_polling_wait_time(rig.handle, 60000);
    ASSERT_EQ(adv_output_frame_rate_set(rig.handle, 60), 0);
    EXPECT_EQ(rig.module.last_exchange().polling_time, 65000);

    // A module busy for longer than the default budget finishes only under the raise.
    rig.module.set_busy_polls(0x01, 0x2F, 0x41, 21000);
    rig.module.set_default_busy_polls(2500);
    vdcmd_set_polling_wait_time(rig.handle, 2000);
    EXPECT_EQ(basic_gain_set(rig.handle, 1), 0);
    EXPECT_EQ(basic_palette_idx_set(rig.handle, 1), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.handle->polling_time, 2000);
}

TEST(CommandLog, LinesNameTheExportedFunction) {
    Rig rig;
    LogCapture log;
    EXPECT_EQ(basic_palette_idx_set(rig.handle, -1), IRCMD_ERROR_PARAM);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], testing::MatchesRegex("zedavovu error \\[ircmd_engine\\.cpp:[0-9]+/"
                                                    "basic_palette_idx_set\\] color_index is out "
                                                    "of range\n"));
    log.lines.clear();
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(basic_ffc_update(rig.handle), IRCMD_ERROR_COMMAND);
    EXPECT_THAT(
        log.lines,
        testing::Contains(testing::HasSubstr("/basic_ffc_update] standard_cmd_write failed\n")));

    // The short-frame status query of codes 5 and 6 fails under the same text as the standard one.
    for (unsigned code : {4u, 5u}) {
        SCOPED_TRACE(code);
        Rig model(code);
        model.detect();
        LogCapture lines;
        model.module.fail_exchange(1, simmod::Fault::lost_frame());
        std::uint32_t status = 0;
        EXPECT_EQ(basic_device_current_status_get(model.handle, &status), IRCMD_ERROR_COMMAND);
        EXPECT_THAT(lines.lines,
                    testing::Contains(testing::HasSubstr(
                        "/basic_device_current_status_get] standard_cmd_read failed\n")));
    }
}

// Each model-dependent path of the palette and video-output family logs one debug line naming the
// model group it took.
TEST(CommandLog, ModelDependentPathsNameTheirGroup) {
    struct Row {
        unsigned model;
        std::function<int(ircmd_handle*)> call;
        const char* group;
    };
    const std::vector<Row> rows = {
        {7, [](auto h) { return basic_mirror_and_flip_status_set(h, 1); }, "one orientation"},
        {4, [](auto h) { return basic_mirror_and_flip_status_get(h, &u32_out); },
         "separate mirror"},
        {7, [](auto h) { return adv_output_frame_rate_set(h, 25); }, "rates 25 and 50"},
        {2, [](auto h) { return adv_output_frame_rate_set(h, 30); }, "rates 30 and 60"},
        {6, [](auto h) { return adv_output_frame_rate_get(h, &u32_out); }, "model-6 frame rate"},
        {3, [](auto h) { return adv_output_frame_rate_get(h, &u32_out); }, "common frame rate"},
        {8, [](auto h) { return adv_stream_source_mode_set(h, 1); }, "model-3 group"},
        {1, [](auto h) { return adv_stream_source_mode_get(h, &u32_out); }, "model-1/2 group"},
        {9, [](auto h) { return adv_stream_source_mode_get(h, &u32_out); }, "model-4/5/6/9 group"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        Rig rig(row.model);
        rig.detect();
        LogCapture log;
        ASSERT_EQ(row.call(rig.handle), 0);
        int lines = 0;
        for (const std::string& line : log.lines) {
            if (line.rfind("zedavovu debug [", 0) == 0 &&
                line.find(row.group) != std::string::npos) {
                ++lines;
            }
        }
        EXPECT_EQ(lines, 1);
    }
}
