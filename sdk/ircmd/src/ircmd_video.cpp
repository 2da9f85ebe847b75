// Palette, orientation, zoom and video-output commands.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_log.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// For a row whose value is bounded only from below; kPaletteIdxSet uses it, so there only the
// minimum of 0 restricts the index.
constexpr std::int64_t kNoUpperBound = std::numeric_limits<std::int64_t>::max();
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;

// clang-format off
//                   function                            framing header              fixed            value    min max  null message / range message
const Command kPaletteNumGet{"basic_palette_num_get",          R, {0x01, 0x32, 0x83, 0x00}, {{4, 0xFF}}, {}, 0, 0, "handle or color_number is NULL", "", 1, decode::u8_to_u32};
// Shares its header bytes with the palette count query. Byte 4 tells them apart: 0xFF asks for the
// count, a palette index asks for that palette's name. The zero range is not used, because the
// function compares the index with the count the device reports.
const Command kPaletteNameGet{"basic_palette_name_get",        R, {0x01, 0x32, 0x83, 0x00}, {}, {4, 1}, 0, 0, "handle or color_name is NULL", "color_index is out of range", 10, decode::raw_bytes};
const Command kPaletteIdxGet{"basic_palette_idx_get",          R, {0x10, 0x03, 0x85, 0x00}, {}, {}, 0, 0, "handle or color_index is NULL", "", 1, decode::u8_to_u32};
const Command kPaletteIdxSet{"basic_palette_idx_set",          W, {0x10, 0x03, 0x45, 0x00}, {}, {5, 1}, 0, kNoUpperBound, "handle is NULL", "color_index is out of range"};
const Command kPaletteSwitchSet{"adv_palette_switch_set",      W, {0x01, 0x35, 0x42, 0x00}, {}, {5, 1}, 0, 1, "handle is NULL", "palette_switch is invalid"};
const Command kOrientationSet{"basic_mirror_and_flip_status_set", W, {0x10, 0x10, 0x43, 0x00}, {}, {4, 1}, 0, 3, "handle is NULL", "value is out of range"};
// The mirror and flip rows serve devices without a combined orientation command. Their value bytes
// differ: mirror uses byte 4, flip byte 5.
const Command kMirrorSet{"mirror_status_set",                  W, {0x01, 0x2C, 0x49, 0x00}, {}, {4, 1}, 0, 1, "handle is NULL", ""};
const Command kFlipSet{"flip_status_set",                      W, {0x01, 0x35, 0x41, 0x00}, {}, {5, 1}, 0, 1, "handle is NULL", ""};
const Command kOrientationGet{"basic_mirror_and_flip_status_get", R, {0x10, 0x10, 0x83, 0x00}, {}, {}, 0, 0, "handle or value is NULL", "", 1, decode::u8_to_u32};
// The mirror and flip states are read as one raw byte each into local variables and merged
// afterwards, so these rows do not use the 32-bit decoder.
const Command kMirrorGet{"mirror_status_get",                  R, {0x01, 0x2C, 0x83, 0x00}, {}, {}, 0, 0, "handle or value is NULL", "", 1, decode::raw_bytes};
const Command kFlipGet{"flip_status_get",                      R, {0x01, 0x35, 0x81, 0x00}, {}, {}, 0, 0, "handle or value is NULL", "", 1, decode::raw_bytes};
// The range is in tenths, so 10 to 80 stands for a scale of 1.0 to 8.0, the same limits
// zoom_byte() applies to the float.
const Command kCenterZoomSet{"basic_center_zoom_set",          W, {0x01, 0x31, 0x42, 0x00}, {}, {5, 1}, 10, 80, "handle is empty", "scale is invalid"};
const Command kCenterZoomGet{"basic_center_zoom_get",          R, {0x01, 0x31, 0x82, 0x00}, {}, {}, 0, 0, "handle or scale is empty", "", 1, decode::tenths};
const Command kCoordinateZoomSet{"adv_coordinate_zoom_set",    W, {0x01, 0x31, 0x51, 0x00}, {}, {5, 1}, 10, 80, "handle is empty", "scale is out of range"};
const Command kCoordinateZoomGet{"adv_coordinate_zoom_get",    R, {0x01, 0x31, 0x91, 0x00}, {}, {}, 0, 0, "handle or scale or scale is empty", "", 5, decode::point_and_scale};
// Has no value slot because three separate bytes are sent; the function places and checks them
// itself.
const Command kDigitalOutputSet{"adv_digital_video_output_set", W, {0x10, 0x10, 0x46, 0x00}, {}, {}, 0, 0, "handle is empty", ""};
const Command kDigitalOutputGet{"adv_digital_video_output_get", R, {0x10, 0x10, 0x86, 0x00}, {}, {}, 0, 0, "handle or output_info is empty", "", 3, decode::digital_output};
const Command kFreezeSet{"adv_picture_freeze_status_set",      W, {0x10, 0x10, 0x42, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "status is invalid"};
const Command kFreezeGet{"adv_picture_freeze_status_get",      R, {0x10, 0x10, 0x82, 0x00}, {}, {}, 0, 0, "handle or status is empty", "", 1, decode::u8_to_u32};
// The format goes into byte 3, the last of the four opening bytes, where most setters here keep
// 0x00. The getter's third byte is 0x8C, so it does not follow from 0x4D by adding 0x40.
const Command kYuvFormatSet{"adv_yuv_format_set",              W, {0x10, 0x03, 0x4D, 0x00}, {}, {3, 1}, 0, 3, "handle is empty", "format is out of range"};
const Command kYuvFormatGet{"adv_yuv_format_get",              R, {0x10, 0x03, 0x8C, 0x00}, {}, {}, 0, 0, "handle or format is empty", "", 1, decode::u8_to_u32};
// The row admits any byte; the rates really accepted depend on the device-model code and are
// checked in adv_output_frame_rate_set().
const Command kFrameRateSet{"adv_output_frame_rate_set",       W, {0x10, 0x10, 0x44, 0x00}, {}, {4, 1}, 0, 0xFF, "handle is empty", "rate is invalid", 0, nullptr, Raise::saved_plus, 5000};
const Command kFrameRateGet{"adv_output_frame_rate_get",       R, {0x10, 0x10, 0x84, 0x00}, {}, {}, 0, 0, "handle or rate is empty", "", 1, decode::u8_to_u32};
// Carries the same function name as the row above, so log lines look the same whichever query was
// chosen.
const Command kFrameRateGet6{"adv_output_frame_rate_get",      R, {0x01, 0x42, 0x81, 0x00}, {}, {}, 0, 0, "handle or rate is empty", "", 1, decode::u8_to_u32};
const Command kMipiChannelSet{"adv_mipi_channel_type_set",     W, {0x10, 0x05, 0x42, 0x00}, {}, {4, 1}, 0, 1, "handle or status is empty", "channel_type is out of range", 0, nullptr, Raise::base_plus_extra, 10000};
// Stream source rows come in three variants, chosen by device-model code. The range covers any
// byte because the value sent is the module's own number, converted from the public type, and not
// the type itself.
const Command kStreamSourceSet3{"adv_stream_source_mode_set",  W, {0x10, 0x10, 0x45, 0x00}, {}, {4, 1}, 0, 0xFF, "handle is NULL", "src_stream_type is out of range"};
const Command kStreamSourceSet12{"stream_source_mode_set_for_others", W, {0x10, 0x05, 0x43, 0x00}, {}, {4, 1}, 0, 0xFF, "handle is NULL", ""};
const Command kStreamSourceSetOthers{"stream_source_mode_set_for_others", W, {0x01, 0x2C, 0x41, 0x00}, {}, {4, 1}, 0, 0xFF, "handle is NULL", ""};
const Command kStreamSourceGet3{"stream_source_mode_get_for_model3", R, {0x10, 0x10, 0x85, 0x00}, {}, {}, 0, 0, "handle or src_stream_mode is NULL", "", 1, decode::raw_bytes};
const Command kStreamSourceGet12{"stream_source_mode_get_for_others", R, {0x10, 0x05, 0x83, 0x00}, {}, {}, 0, 0, "handle or src_stream_mode is NULL", "", 1, decode::raw_bytes};
const Command kStreamSourceGetOthers{"stream_source_mode_get_for_others", R, {0x01, 0x2C, 0x81, 0x00}, {}, {}, 0, 0, "handle or src_stream_mode is NULL", "", 1, decode::raw_bytes};
const Command kAnalogSet{"adv_analog_video_output_set",        W, {0x10, 0x10, 0x4A, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "status is invalid"};
const Command kAnalogGet{"adv_analog_video_output_get",        R, {0x10, 0x10, 0x8A, 0x00}, {}, {}, 0, 0, "handle or status or  is empty", "", 2, decode::analog_output};
// Laid out like the analog output rows above, with only the third header byte changed, which is
// why analog_set() and analog_get() can serve both pairs.
const Command kAnalog7393Set{"adv_7393_analog_set",            W, {0x10, 0x10, 0x4C, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "status is invalid"};
const Command kAnalog7393Get{"adv_7393_analog_get",            R, {0x10, 0x10, 0x8C, 0x00}, {}, {}, 0, 0, "handle is empty", "", 2, decode::analog_output, Raise::none, 0, ""};
const Command kExternalSyncSet{"adv_external_synchronization_set", W, {0x10, 0x10, 0x4B, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "status is invalid"};
const Command kExternalSyncGet{"adv_external_synchronization_get", R, {0x10, 0x10, 0x8B, 0x00}, {}, {}, 0, 0, "handle is empty", "", 1, decode::u8_to_u32, Raise::none, 0, ""};
// clang-format on

// The zoom byte of a scale: (scale + 0.05) x 10 in double precision, truncated. NaN and values
// outside 1.0..8.0 are refused before any conversion.
bool zoom_byte(const Command& command, float scale, std::uint8_t* byte) {
    // Adding 0.05 before truncation rounds to the nearest tenth. As a float 1.3 is slightly below
    // 1.3, so multiplying by ten alone would give 12; with the offset it is about 13.5 and becomes
    // 13. The ends map to 10 and 80, so an accepted scale also fits the row's range.
    if (!(scale >= 1.0f && scale <= 8.0f)) {
        fail(command, command.range_message);
        return false;
    }
    *byte = static_cast<std::uint8_t>((static_cast<double>(scale) + 0.05) * 10.0);
    // Logs the byte in tenths, not the scale: 13 for a scale of 1.3.
    IRCMD_DEBUG_AS(command.function, "Current scale is %d", *byte);
    return true;
}

int analog_set(ircmd_handle* handle, const Command& command, std::uint32_t status, int format) {
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (status > 1) {
        fail(command, "status is invalid");
        return IRCMD_ERROR_PARAM;
    }
    // The public formats are 5 and 6 only; on the wire they become 0 and 1 in byte 5, next to the
    // status in byte 4. The format is checked even when the output is being switched off.
    if (format != 5 && format != 6) {
        fail(command, "format is invalid");
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, status);
    place(header, 5, 1, format == 6 ? 1 : 0);
    return exchange(handle, command, header, 0, nullptr);
}

int analog_get(ircmd_handle* handle, const Command& command, std::uint32_t* status,
               std::uint32_t* format, const char* disabled) {
    if (status == nullptr || format == nullptr) {
        return get(handle, command, nullptr);  // the row's null messages
    }
    // Bundles the two pointers, since a decoder receives a single output. Both were checked above,
    // so the decoder can write through them.
    decode::StatusFormat out{status, format};
    int result = get(handle, command, &out);
    // The note is only for the log: a disabled output is still a success, and both values have
    // been delivered. The result must be tested first, as *status holds nothing new after a
    // failure.
    if (result == 0 && *status == 0) {
        note(command, disabled);
    }
    return result;
}

// Codes 3 and 5 to 8 take mirror and flip in one command. Every other code, 4 or 9 for instance,
// goes the way of two separate commands. The setter and the getter both rely on this test, so they
// stay in agreement.
bool one_command_orientation(std::uint32_t code) {
    return code == 3 || (code >= 5 && code <= 8);
}

}  // namespace

extern "C" {

int basic_palette_num_get(ircmd_handle* handle, std::uint32_t* color_number) {
    return get(handle, kPaletteNumGet, color_number);
}

int basic_palette_name_get(ircmd_handle* handle, int color_index, char* color_name) {
    const Command& command = kPaletteNameGet;
    if (handle == nullptr || color_name == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t count = 0;
    // The number of palettes is asked from the device on each call, so fetching one name takes two
    // exchanges. If the count cannot be read, no name is requested.
    if (basic_palette_num_get(handle, &count) != 0) {
        fail(command, "basic_palette_num_get failed");
        return IRCMD_ERROR_COMMAND;
    }
    // Valid indexes run from 0 to count - 1: with a count of 10, index 9 passes and 10 is refused,
    // and a count of 0 refuses all of them. The sign is tested first so that the cast sees only
    // non-negative numbers.
    if (color_index < 0 || static_cast<std::uint32_t>(color_index) >= count) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, color_index);
    // The size matches the reply length in the row. The caller's color_name must have room for
    // these 10 bytes, and it is filled only after a successful exchange.
    std::uint8_t reply[10];
    int result = exchange(handle, command, header, sizeof reply, reply);
    if (result == 0) {
        decode::raw_bytes(reply, sizeof reply, color_name);
    }
    return result;
}

int basic_palette_idx_get(ircmd_handle* handle, std::uint32_t* color_index) {
    return get(handle, kPaletteIdxGet, color_index);
}

int basic_palette_idx_set(ircmd_handle* handle, int color_index) {
    return set(handle, kPaletteIdxSet, color_index);
}

int adv_palette_switch_set(ircmd_handle* handle, std::uint32_t palette_switch) {
    return set(handle, kPaletteSwitchSet, palette_switch);
}

int basic_mirror_and_flip_status_set(ircmd_handle* handle, std::uint32_t value) {
    const Command& command = kOrientationSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // Detection comes before the range check, so with a device that cannot be identified the
    // caller gets the detection error even for a value above 3.
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    if (value > 3) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    if (one_command_orientation(code)) {
        note(command, "device with one orientation command");
        Header header = build(command, value);
        return exchange(handle, command, header, 0, nullptr);
    }
    note(command, "device with separate mirror and flip commands");
    // The value combines two switches: 1 is mirror, 2 is flip, 3 is both and 0 neither. A value of
    // 2 sends mirror 0 and then flip 1. Both commands are sent each time, because switching one on
    // must also clear the other if it was set before.
    Header mirror = build(kMirrorSet, value == 1 || value == 3 ? 1 : 0);
    // If the mirror command fails, the flip command is not sent. On this path a failure of either
    // is reported as IRCMD_ERROR_COMMAND, while the combined command returns the result of
    // exchange() itself.
    if (exchange(handle, kMirrorSet, mirror, 0, nullptr) != 0) {
        fail(command, "mirror_status_set failed");
        return IRCMD_ERROR_COMMAND;
    }
    Header flip = build(kFlipSet, value == 2 || value == 3 ? 1 : 0);
    // The mirror setting has already been accepted at this point, so an error here means that only
    // the flip part is missing. Repeating the whole call is enough, as it sends both again.
    if (exchange(handle, kFlipSet, flip, 0, nullptr) != 0) {
        fail(command, "flip_status_set failed");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int basic_mirror_and_flip_status_get(ircmd_handle* handle, std::uint32_t* value) {
    const Command& command = kOrientationGet;
    // The null test comes first because detect() needs the handle and the two-command path later
    // writes through `value`.
    if (handle == nullptr || value == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    if (one_command_orientation(code)) {
        note(command, "device with one orientation command");
        return get(handle, command, value);
    }
    note(command, "device with separate mirror and flip commands");
    // Both states are collected locally and merged only once both reads have succeeded, so a
    // failure in either leaves the caller's value unchanged.
    std::uint8_t mirror = 0;
    std::uint8_t flip = 0;
    if (get(handle, kMirrorGet, &mirror) != 0) {
        fail(command, "mirror_status_get failed");
        return IRCMD_ERROR_COMMAND;
    }
    if (get(handle, kFlipGet, &flip) != 0) {
        fail(command, "flip_status_get failed");
        return IRCMD_ERROR_COMMAND;
    }
    *value = decode::orientation(mirror, flip);
    return IRCMD_SUCCESS;
}

int basic_center_zoom_set(ircmd_handle* handle, float scale) {
    const Command& command = kCenterZoomSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint8_t byte = 0;
    // The scale must be checked and converted before set(), which works on whole numbers.
    // zoom_byte() has already logged the reason when it refuses, so nothing more is logged here.
    if (!zoom_byte(command, scale, &byte)) {
        return IRCMD_ERROR_PARAM;
    }
    // The byte lies between 10 and 80 by now, so it meets the row's range as well.
    return set(handle, command, byte);
}

int basic_center_zoom_get(ircmd_handle* handle, float* scale) {
    return get(handle, kCenterZoomGet, scale);
}

int adv_coordinate_zoom_set(ircmd_handle* handle, ircmd_point point, float scale) {
    const Command& command = kCoordinateZoomSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint8_t byte = 0;
    if (!zoom_byte(command, scale, &byte)) {
        return IRCMD_ERROR_PARAM;
    }
    // The scale byte goes through the row's value slot at byte 5, and the point is added in bytes
    // 8-11, x before y. The point is sent as given, without a comparison with the image size.
    Header header = build(command, byte);
    place(header, 8, 2, point.x);
    place(header, 10, 2, point.y);
    return exchange(handle, command, header, 0, nullptr);
}

int adv_coordinate_zoom_get(ircmd_handle* handle, ircmd_point* point, float* scale) {
    // Passing a null output makes get() report the row's message, so the struct below is never
    // built around a null pointer.
    if (point == nullptr || scale == nullptr) {
        return get(handle, kCoordinateZoomGet, nullptr);
    }
    decode::PointScale out{point, scale};
    return get(handle, kCoordinateZoomGet, &out);
}

int adv_digital_video_output_set(ircmd_handle* handle, std::uint32_t* output_info) {
    const Command& command = kDigitalOutputSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (output_info == nullptr) {
        // Returns without a log line of its own; the row's message speaks only of the handle.
        return IRCMD_ERROR_PARAM;
    }
    // The caller must supply at least three elements, in the order status, format and frame rate.
    // The getter uses the same array, with the status in element 0.
    const std::uint32_t status = output_info[0];
    const std::uint32_t format = output_info[1];
    const std::uint32_t fps = output_info[2];
    if (status > 1) {
        fail(command, "video output status is out of range");
        return IRCMD_ERROR_PARAM;
    }
    if (format > 4) {
        fail(command, "format is out of range");
        return IRCMD_ERROR_PARAM;
    }
    // The rate has to be within 1 to 60 even when the output is being disabled, so an array of
    // three zeros is refused.
    if (fps < 1 || fps > 60) {
        fail(command, "video output fps is out of range");
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    place(header, 4, 1, status);
    // Formats 0 to 3 are sent unchanged, while 4 is sent as 0x12. An input of {1, 4, 30} therefore
    // puts 0x01, 0x12 and 0x1E into bytes 4 to 6.
    place(header, 5, 1, format == 4 ? 0x12 : format);
    place(header, 6, 1, fps);
    return exchange(handle, command, header, 0, nullptr);
}

int adv_digital_video_output_get(ircmd_handle* handle, std::uint32_t* output_info) {
    int result = get(handle, kDigitalOutputGet, output_info);
    // The result is tested before the array is read, because after a failure output_info may be
    // null or may hold old data.
    if (result == 0 && output_info[0] == 0) {
        note(kDigitalOutputGet, "Digital output is disabled");
    }
    return result;
}

int adv_picture_freeze_status_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kFreezeSet, status);
}

int adv_picture_freeze_status_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kFreezeGet, status);
}

int adv_yuv_format_set(ircmd_handle* handle, std::uint32_t format) {
    return set(handle, kYuvFormatSet, format);
}

int adv_yuv_format_get(ircmd_handle* handle, std::uint32_t* format) {
    return get(handle, kYuvFormatGet, format);
}

int adv_output_frame_rate_set(ircmd_handle* handle, std::uint32_t rate) {
    const Command& command = kFrameRateSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // The permitted rates depend on the device-model code, so detection has to come before the
    // check of the rate.
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    note(command, code == 7 ? "device with output frame rates 25 and 50"
                            : "device with output frame rates 30 and 60");
    // Code 7 takes 25 or 50, every other code 30 or 60. A rate of 30 is thus refused on code 7,
    // although it lies within the row's own range.
    const bool allowed = code == 7 ? (rate == 25 || rate == 50) : (rate == 30 || rate == 60);
    if (!allowed) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    return set(handle, command, rate);
}

int adv_output_frame_rate_get(ircmd_handle* handle, std::uint32_t* rate) {
    // With a null argument the call goes straight to get() for the usual message, before detect()
    // would need the handle.
    if (handle == nullptr || rate == nullptr) {
        return get(handle, kFrameRateGet, rate);
    }
    std::uint32_t code = 0;
    int result = detect(handle, kFrameRateGet.function, &code);
    if (result != 0) {
        return result;
    }
    note(kFrameRateGet, code == 6 ? "device with the model-6 frame rate query"
                                  : "device with the common frame rate query");
    // Only code 6 has a query of its own; the reply is one byte in both cases, so the caller sees
    // no difference.
    return get(handle, code == 6 ? kFrameRateGet6 : kFrameRateGet, rate);
}

int adv_mipi_channel_type_set(ircmd_handle* handle, std::uint32_t channel_type) {
    return set(handle, kMipiChannelSet, channel_type);
}

int adv_stream_source_mode_set(ircmd_handle* handle, int src_stream_type) {
    const Command& command = kStreamSourceSet3;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // This is the outer range of public types. Each device group accepts its own selection from
    // it, which the conversion further down decides.
    if (src_stream_type < 0 || src_stream_type > 11) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // get_current_device_type() leaves its answer in the handle, so device_type may be read only
    // after it has succeeded.
    if (get_current_device_type(handle) != 0) {
        fail(command, "get current device type failed");
        return IRCMD_ERROR_COMMAND;
    }
    code = handle->device_type;
    std::uint8_t value = 0;
    // Starts as an error so that branches which refuse the type without setting a result still end
    // in the failure path below.
    int result = IRCMD_ERROR_COMMAND;
    // Codes 3, 7 and 8 form the first group. The conversion turns the public type into the
    // module's number; if the group has no such source, nothing is sent.
    if (code == 3 || code == 7 || code == 8) {
        note(command, "stream source of the model-3 group");
        if (!decode::stream_source_to_module(decode::StreamGroup::model3, src_stream_type,
                                             &value)) {
            fail(command, command.range_message);
        } else {
            Header header = build(command, value);
            result = exchange(handle, command, header, 0, nullptr);
        }
    } else {
        // stream_source_mode_set_for_others
        const bool group12 = code == 1 || code == 2;
        // The inner row decides both the header bytes and the function name in the log, so
        // messages from here on name the helper and not the public function.
        const Command& inner = group12 ? kStreamSourceSet12 : kStreamSourceSetOthers;
        // Code 0 is refused before any conversion, since it would otherwise fall into the group
        // for the remaining codes.
        if (code == 0) {
            fail(inner, "This command is not supported by the current device");
            result = IRCMD_ERROR_UNSUPPORTED;
        } else if (!decode::stream_source_to_module(
                       group12 ? decode::StreamGroup::others12 : decode::StreamGroup::others,
                       src_stream_type, &value)) {
            fail(inner, "current src_stream_type is unsupported");
        } else {
            note(inner, group12 ? "stream source of the model-1/2 group"
                                : "stream source of the model-4/5/6/9 group");
            Header header = build(inner, value);
            result = exchange(handle, inner, header, 0, nullptr);
        }
    }
    // Every failure after detection reaches the caller as IRCMD_ERROR_COMMAND, including the
    // unsupported-device result set above. Only the log tells the causes apart. A type of 12, by
    // contrast, was refused earlier with IRCMD_ERROR_PARAM.
    if (result != 0) {
        fail(command, "stream_source_mode_set failed");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int adv_stream_source_mode_get(ircmd_handle* handle, std::uint32_t* src_stream_mode) {
    // Used only for its null message. Its function name is that of the model-3 helper, which is
    // why the messages of the public function pass their name explicitly.
    const Command& outer = kStreamSourceGet3;
    if (handle == nullptr || src_stream_mode == nullptr) {
        IRCMD_ERROR_AS("adv_stream_source_mode_get", "%s", outer.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (get_current_device_type(handle) != 0) {
        IRCMD_ERROR_AS("adv_stream_source_mode_get", "get current device type failed");
        return IRCMD_ERROR_COMMAND;
    }
    const std::uint32_t code = handle->device_type;
    const bool model3 = code == 3 || code == 7 || code == 8;
    // Picks the query by device group: codes 3, 7 and 8, then 1 and 2, then the rest. Code 0 also
    // lands on the last row, but only so that the refusal below has a name to log.
    const Command& inner = model3                     ? kStreamSourceGet3
                           : (code == 1 || code == 2) ? kStreamSourceGet12
                                                      : kStreamSourceGetOthers;
    bool ok = false;
    if (code == 0) {
        fail(inner, "This command is not supported by the current device");
    } else {
        note(inner, model3                     ? "stream source of the model-3 group"
                    : (code == 1 || code == 2) ? "stream source of the model-1/2 group"
                                               : "stream source of the model-4/5/6/9 group");
        // The module's number is read into a local byte first, because it still has to be
        // converted to the public type and may have no counterpart.
        std::uint8_t raw = 0;
        if (get(handle, inner, &raw) == 0) {
            std::uint32_t type = 0;
            ok = decode::stream_source_from_module(
                model3 ? decode::StreamGroup::model3 : decode::StreamGroup::others, raw, &type);
            // The caller's variable is written only when the conversion succeeded, so after an
            // error it keeps its old value.
            if (ok) {
                *src_stream_mode = type;
            } else if (model3) {
                fail(inner, "get src_stream_mode is error");
            } else {
                IRCMD_ERROR_AS(inner.function, "get src_stream_mode is error %d", raw);
            }
        }
    }
    // Collects the unsupported device, the failed read and the unknown number into one error code;
    // the specific reason has been logged before.
    if (!ok) {
        IRCMD_ERROR_AS("adv_stream_source_mode_get", "stream_source_mode_get failed");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int adv_analog_video_output_set(ircmd_handle* handle, std::uint32_t status, int format) {
    return analog_set(handle, kAnalogSet, status, format);
}

int adv_analog_video_output_get(ircmd_handle* handle, std::uint32_t* status,
                                std::uint32_t* format) {
    // The last argument is the text logged when the device reports status 0; it does not affect
    // the values returned.
    return analog_get(handle, kAnalogGet, status, format, "Analog output is disabled");
}

int adv_7393_analog_set(ircmd_handle* handle, std::uint32_t status, int format) {
    return analog_set(handle, kAnalog7393Set, status, format);
}

int adv_7393_analog_get(ircmd_handle* handle, std::uint32_t* status, std::uint32_t* format) {
    // Differs from the function above only in the row, so both getters fill status and format in
    // the same way.
    return analog_get(handle, kAnalog7393Get, status, format, "Analog output is disabled");
}

int adv_external_synchronization_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kExternalSyncSet, status);
}

int adv_external_synchronization_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kExternalSyncGet, status);
}

}  // extern "C"
