// Input: byte 0 picks the module's device-model code, byte 1 the query, the rest is what the
// module answers to every read of that query (cut or zero-padded to the length asked). Each
// output is exactly the size the query documents, so the sanitizers see any write past it. The
// reply decoders are also run directly over the raw input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "sim_control.h"
#include "sim_module.h"

namespace {

// Drives one getter of the command library through a handle bound to a simulated module whose
// reads return the fuzzed bytes. The entry point first passes those bytes straight to the
// decoders, then builds module, channel and handle, lets the handle learn the device type, queues
// the replies and calls this function. Here the query byte picks a single call: from 128 up by its
// remainder modulo 16, below that modulo 30. Outputs are locals that get discarded, and apart from
// the file open no return code is looked at, since a refused reply is as valid a result as an
// accepted one.
void run_query(ircmd_handle* h, std::uint8_t which) {
    std::uint32_t u32 = 0;
    std::uint32_t pair[2] = {};
    std::uint32_t record[3] = {};
    std::uint16_t attribute[3] = {};
    float value = 0;
    ircmd_point point{};
    rtc_time time{};
    std::vector<std::uint8_t> info(IRCMD_DEVICE_INFO_MAX_BYTES);
    std::vector<char> name(10);
    std::vector<std::uint8_t> four(4);
    ircmd_area_temp_info area{};
    ircmd_frame_temp_info frame{};
    point_pos position{};
    float low = 0;
    std::uint32_t file_id = 0;
    std::uint32_t storage = 0;
    // For example, 142 is at least 128 and 142 % 16 = 14, so it opens the file and perhaps reads
    // it.
    if (which >= 128) {  // the later command families
        switch (which % 16) {
            case 0:
                basic_current_image_scene_mode_get(h, &u32);
                break;
            case 1:
                basic_attribute_of_brightness_level_get(h, attribute);
                break;
            case 2:
                basic_sun_detect_pixel_ratio_get(h, &pair[0], &pair[1]);
                break;
            case 3:
                basic_point_temp_info_get(h, {1, 2}, &value);
                break;
            case 4:
                basic_line_temp_info_get(h, {{1, 2}, {3, 4}}, &area);
                break;
            case 5:
                basic_frame_temp_info_get(h, &frame);
                break;
            case 6:
                adv_temp_coordinate_of_interest_get(h, {1, 2, 3, 4}, &area);
                break;
            case 7:
                adv_isothermal_limit_get(h, &value, &low);
                break;
            case 8:
                adv_isothermal_limit_get_high_precision(h, &value, &low);
                break;
            case 9:
                adv_env_correct_tau_get(h, &u32);
                break;
            case 10:
                adv_cursor_position_get(h, &position);
                break;
            case 11:
                adv_second_cali_flag_get(h, which % 6, &u32);
                break;
            case 12:
                adv_algorithm_module_bypass_get(h, 1 + which % 11, &u32);
                break;
            case 13:
                adv_algorithm_parameters_read(h, 0, 64, info.data());
                break;
            case 14:
                // The open's answer decides the stored length; the read may only take it when
                // the caller's buffer holds it, so the read runs only for small files.
                if (adv_cfg_file_open(h, "fuzz.cfg", 4, &file_id, &storage) == 0 &&
                    storage <= info.size()) {
                    // The && order matters: storage is compared only after the open returned 0,
                    // and file_id comes from that same open, so both values derive from the fuzzed
                    // reply.
                    adv_cfg_file_read(h, file_id, info.data());
                }
                break;
            default:
                test_flash_read(h, which % 3, 0, static_cast<int>(info.size()), info.data());
                break;
        }
        // Leaves here so that an upper-half byte does not also run a query from the switch below.
        return;
    }
    switch (which % 30) {
        case 0:
            basic_palette_num_get(h, &u32);
            break;
        case 1:
            // The bytes that land here are 1, 31, 61, 91 and 121, so the index passed is 0 to 4.
            basic_palette_name_get(h, which / 30, name.data());
            break;
        case 2:
            basic_mirror_and_flip_status_get(h, &u32);
            break;
        case 3:
            basic_center_zoom_get(h, &value);
            break;
        case 4:
            adv_coordinate_zoom_get(h, &point, &value);
            break;
        case 5:
            adv_digital_video_output_get(h, record);
            break;
        case 6:
            adv_output_frame_rate_get(h, &u32);
            break;
        case 7:
            adv_stream_source_mode_get(h, &u32);
            break;
        case 8:
            adv_analog_video_output_get(h, &pair[0], &pair[1]);
            break;
        case 9:
            adv_7393_analog_get(h, &pair[0], &pair[1]);
            break;
        case 10:
            basic_auto_ffc_current_params_get(h, which % 3, &u32);
            break;
        case 11:
            basic_auto_ffc_params_attribute_get(h, which % 3, attribute);
            break;
        case 12:
            basic_gain_get(h, &u32);
            break;
        case 13:
            basic_device_info_get(h, 1 + which % 15, info.data());
            break;
        case 14:
            basic_device_current_status_get(h, &u32);
            break;
        case 15:
            adv_device_realtime_status_get(h, 0, &u32);
            break;
        case 16:
            adv_device_preview_info_get(h, which % 5, &u32);
            break;
        case 17:
            basic_rtc_current_time_get(h, &time);
            break;
        case 18:
            basic_device_temp_get(h, &value);
            break;
        case 19:
            adv_powered_time_get(h, &u32);
            break;
        case 20:
            adv_fpga_version_get(h, four.data());
            break;
        case 21:
            // The query byte serves as both leading arguments, while the length passed is the real
            // size of info, so request and buffer agree.
            adv_info_line_get(h, which, which, static_cast<std::uint32_t>(info.size()),
                              info.data());
            break;
        case 22:
            basic_palette_idx_get(h, &u32);
            break;
        case 23:
            adv_yuv_format_get(h, &u32);
            break;
        case 24:
            basic_auto_ffc_status_get(h, &u32);
            break;
        case 25:
            adv_external_synchronization_get(h, &u32);
            break;
        case 26:
            adv_device_sleep_get(h, &u32);
            break;
        case 27:
            adv_video_driver_status_get(h, &u32);
            break;
        case 28:
            // This is the second such call on the handle; the one in the entry point ran before
            // the fuzzed replies were queued.
            get_current_device_type(h);
            break;
        // Only remainder 29 arrives here, from the bytes 29, 59, 89 and 119.
        default:
            adv_ddr_data_get(h, which, static_cast<std::uint32_t>(info.size()), info.data());
            break;
    }
}

// Gives decoders of different record shapes the same bytes and length, so one input is too short
// for some and longer than others need. Return values are ignored and the outputs are never read,
// which is why many of them start uninitialised.
void run_decoders(const std::uint8_t* data, std::uint32_t size) {
    namespace d = ircmd::decode;
    std::uint32_t u32 = 0;
    std::uint32_t record[3];
    std::uint16_t attribute[3];
    float value;
    rtc_time time;
    ircmd_point point;
    std::uint32_t status;
    std::uint32_t format;
    // These small structs hold pointers to the locals above, letting a decoder with one output
    // argument fill two values. Later structs point at the same locals again, so a decoder may
    // overwrite what an earlier one wrote.
    d::PointScale point_scale{&point, &value};
    d::StatusFormat status_format{&status, &format};
    d::u8_to_u32(data, size, &u32);
    d::u16_to_u32(data, size, &u32);
    d::u32_to_u32(data, size, &u32);
    d::three_u16(data, size, attribute);
    d::tenths(data, size, &value);
    d::hundredths(data, size, &value);
    d::digital_output(data, size, record);
    d::clock_time(data, size, &time);
    d::point_and_scale(data, size, &point_scale);
    d::analog_output(data, size, &status_format);
    ircmd_area_temp_info area;
    ircmd_frame_temp_info frame;
    point_pos position;
    float low;
    d::MinMax min_max{&status, &format};
    d::HighLow high_low{&value, &low};
    // The remainder keeps the first field within 0 to 25; a first byte of 200 gives 200 % 26 = 18.
    // Empty input uses 0, because data[0] may not be read then.
    d::MaskBit mask{size > 0 ? data[0] % 26u : 0u, &status};
    d::OpenReply open{};
    d::point_temp(data, size, &value);
    d::area_temp(data, size, &area);
    d::frame_temp(data, size, &frame);
    d::position(data, size, &position);
    d::min_then_max(data, size, &min_max);
    d::limits_whole(data, size, &high_low);
    d::limits_fine(data, size, &high_low);
    d::mask_bit(data, size, &mask);
    d::open_reply(data, size, &open);
    // The functions below take byte values instead of a pointer and a length, so an empty reply
    // has to be kept out here.
    if (size > 0) {
        // Looping over the groups tries the same byte against each one listed, independently of
        // the model code, which this function does not receive.
        for (auto group :
             {d::StreamGroup::model3, d::StreamGroup::others12, d::StreamGroup::others}) {
            d::stream_source_from_module(group, data[0], &u32);
        }
        d::device_status_short(data[0]);
        d::device_status_standard(data[0]);
        // A one-byte reply has no second byte to read, so 0 stands in for it.
        d::orientation(data[0], size > 1 ? data[1] : 0);
        for (auto group : {d::SceneGroup::models378, d::SceneGroup::model5, d::SceneGroup::model6,
                           d::SceneGroup::others}) {
            std::uint8_t module_value = 0;
            bool unsupported = false;
            d::scene_from_module(group, data[0], &u32);
            // This is the opposite direction: the raw byte now acts as the caller's scene value
            // and module_value receives the result.
            d::scene_to_module(group, data[0], &module_value, &unsupported);
        }
    }
}

}  // namespace

// Module, channel and handle are built anew in each call, so replies that a query leaves unread do
// not carry over to the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ircmd_log_register(7, nullptr, nullptr);
    // Both selector bytes must be present. An input of exactly two bytes goes on with an empty
    // reply.
    if (size < 2) {
        return 0;
    }
    // The check above keeps size - 2 from wrapping around. An input of 10 bytes gives a reply of
    // 8, and one of 5000 is capped at 4096.
    const std::uint32_t reply_size = static_cast<std::uint32_t>(size - 2 < 4096 ? size - 2 : 4096);
    run_decoders(data + 2, reply_size);

    // Reduces the first byte to a model code from 0 to 9; 27 gives 7.
    simmod::Module module(data[0] % 10);
    simmod::ControlChannel channel(module);
    ir_control_handle control{};
    // The control handle has to be bound to the channel before the command handle is created on
    // top of it.
    channel.bind(&control);
    ircmd_handle* handle = ircmd_create_handle(&control);
    // Queueing the replies before this call would let it use one up and take the model from fuzzed
    // bytes.
    get_current_device_type(handle);  // the model row first, then every read answers the input
    std::vector<std::uint8_t> reply(data + 2, data + 2 + reply_size);
    // Several copies are queued because a query can read more than once, as when the file open in
    // run_query is followed by the file read.
    for (int i = 0; i < 4; ++i) {
        module.answer_next_read(reply);
    }
    run_query(handle, data[1]);
    // Deleted while control, channel and module are still in scope, as the handle was created over
    // them.
    ircmd_delete_handle(handle);
    return 0;
}
