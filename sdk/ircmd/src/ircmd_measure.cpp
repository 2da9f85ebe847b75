// Temperature measurement, isotherm and environment-correction commands.
#include <cmath>
#include <cstdint>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_log.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// Short names keep each row below on one line. A row supplies the opening header bytes, the slot
// and range of the value, the messages, and the reply length and decoder. Plain calls hand their
// row to set() or get(). Calls with coordinates, paired limits or device-dependent rules check
// their input here first, and those with extra fields fill them in with place() before exchange().
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;
constexpr auto LR = Framing::long_read;
constexpr auto LW = Framing::long_write;
constexpr const char* kNull = "handle is NULL";
constexpr const char* kLimitsNull = "handle or high_temp or low_temp is NULL";

// clang-format off
const Command kPointTemp{"basic_point_temp_info_get",            LR, {0x03, 0x02, 0x82, 0x00}, {}, {4, 4}, 0, 0, "handle or point_temp_value is NULL", "", 2, decode::point_temp};
// Line, rectangle and coordinate-of-interest queries share one 14-byte reply layout and one
// decoder, so a change to decode::area_temp affects all three.
const Command kLineTemp{"basic_line_temp_info_get",              LR, {0x03, 0x02, 0x83, 0x00}, {}, {4, 8}, 0, 0, "handle or line_temp_info is NULL", "", 14, decode::area_temp};
const Command kRectTemp{"basic_rect_temp_info_get",              LR, {0x03, 0x02, 0x84, 0x00}, {}, {4, 8}, 0, 0, "handle or rect_temp_info is NULL", "", 14, decode::area_temp};
// The whole frame needs no coordinates, so the value slot is empty and the row goes through the
// plain get().
const Command kFrameTemp{"basic_frame_temp_info_get",            LR, {0x03, 0x02, 0x81, 0x00}, {}, {}, 0, 0, "handle or frame_temp_info is NULL", "", 12, decode::frame_temp};
// Takes the same packed rectangle as kRectTemp but travels with the standard read framing, not the
// long one.
const Command kInterestTemp{"adv_temp_coordinate_of_interest_get", R, {0x10, 0x10, 0x92, 0x00}, {}, {4, 8}, 0, 0, "handle or rect_temp_info is NULL", "", 14, decode::area_temp};
// In the three mark rows the value slot gives the width of the packed coordinates: 4 bytes for one
// point, 8 for two. Byte 3 is 0x00 here because mark_set() puts the index there.
const Command kTpdPoint{"adv_tpd_point_coord_set",               LW, {0x03, 0x02, 0x42, 0x00}, {}, {4, 4}, 0, 0, kNull, ""};
const Command kTpdLine{"adv_tpd_line_coord_set",                 LW, {0x03, 0x02, 0x43, 0x00}, {}, {4, 8}, 0, 0, kNull, ""};
const Command kTpdRect{"adv_tpd_rect_coord_set",                 LW, {0x03, 0x02, 0x44, 0x00}, {}, {4, 8}, 0, 0, kNull, ""};
const Command kShowPoint{"adv_show_point_temp",                  LW, {0x03, 0x02, 0x52, 0x00}, {}, {4, 1}, 0, 1, kNull, "status is invalid"};
const Command kShowFrame{"adv_show_frame_temp",                  LW, {0x03, 0x02, 0x51, 0x00}, {}, {4, 1}, 0, 1, kNull, "status is invalid"};

// In the isotherm and environment rows a getter's third byte is its setter's plus 0x40, as in 0x48
// and 0x88. Keep the two in step when adding a pair.
const Command kIsoSwitchSet{"adv_isothermal_switch_set",         W, {0x10, 0x03, 0x48, 0x00}, {}, {5, 1}, 0, 1, kNull, "iosthermal_switch_type is out of range", 0, nullptr, Raise::base_plus_extra, 5000};
const Command kIsoSwitchGet{"adv_isothermal_switch_get",         R, {0x10, 0x03, 0x88, 0x00}, {}, {}, 0, 0, "handle or iosthermal_switch_type is NULL", "", 1, decode::u8_to_u32};
const Command kIsoModeSet{"adv_isothermal_mode_set",             W, {0x10, 0x03, 0x46, 0x00}, {}, {5, 1}, 0, 5, kNull, "isothermal_mode is out of range"};
const Command kIsoModeGet{"adv_isothermal_mode_get",             R, {0x10, 0x03, 0x86, 0x00}, {}, {}, 0, 0, "handle or isothermal_mode is NULL", "", 1, decode::u8_to_u32};
// No value slot, because a limit command carries two values; limit_set() places them itself in
// bytes 8-11.
const Command kIsoLimitSet{"adv_isothermal_limit_set",           W, {0x10, 0x03, 0x47, 0x00}, {}, {}, 0, 0, kNull, ""};
const Command kIsoLimitGet{"adv_isothermal_limit_get",           R, {0x10, 0x03, 0x87, 0x00}, {}, {}, 0, 0, kLimitsNull, "", 4, decode::limits_whole};
const Command kIsoFineSet{"adv_isothermal_limit_set_high_precision", W, {0x10, 0x03, 0x4E, 0x00}, {}, {}, 0, 0, kNull, "", 0, nullptr, Raise::base_plus_extra, 5000};
const Command kIsoFineGet{"adv_isothermal_limit_get_high_precision", R, {0x10, 0x03, 0x8E, 0x00}, {}, {}, 0, 0, kLimitsNull, "", 4, decode::limits_fine};
const Command kEnvSwitchSet{"adv_env_correct_switch_set",        W, {0x10, 0x07, 0x46, 0x00}, {}, {4, 1}, 0, 1, kNull, "env_correct_switch is invalid"};
const Command kEnvSwitchGet{"adv_env_correct_switch_get",        R, {0x10, 0x07, 0x86, 0x00}, {}, {}, 0, 0, "handle or status is NULL", "", 1, decode::u8_to_u32};
// The value takes two bytes because the upper bound of 373 does not fit in one.
const Command kTuSet{"adv_env_correct_tu_set",                   W, {0x10, 0x07, 0x42, 0x00}, {}, {4, 2}, 233, 373, kNull, "tu is invalid"};
const Command kTuGet{"adv_env_correct_tu_get",                   R, {0x10, 0x07, 0x82, 0x00}, {}, {}, 0, 0, "handle or tu is NULL", "", 2, decode::u16_to_u32};
const Command kTaSet{"adv_env_correct_ta_set",                   W, {0x10, 0x07, 0x43, 0x00}, {}, {4, 2}, 233, 373, kNull, "ta is invalid"};
const Command kTaGet{"adv_env_correct_ta_get",                   R, {0x10, 0x07, 0x83, 0x00}, {}, {}, 0, 0, "handle or ta is NULL", "", 2, decode::u16_to_u32};
// The range starts at 1, so zero is refused here and for tau below.
const Command kEmsSet{"adv_env_correct_ems_set",                 W, {0x10, 0x07, 0x44, 0x00}, {}, {4, 2}, 1, 16384, kNull, "ems is invalid"};
const Command kEmsGet{"adv_env_correct_ems_get",                 R, {0x10, 0x07, 0x84, 0x00}, {}, {}, 0, 0, "handle or ems is NULL", "", 2, decode::u16_to_u32};
const Command kTauSet{"adv_env_correct_tau_set",                 W, {0x10, 0x07, 0x45, 0x00}, {}, {4, 2}, 1, 16384, kNull, "tau is invalid"};
const Command kTauGet{"adv_env_correct_tau_get",                 R, {0x10, 0x07, 0x85, 0x00}, {}, {}, 0, 0, "handle or tau is NULL", "", 2, decode::u16_to_u32};
// clang-format on

std::uint32_t pack(ircmd_point point) {
    // x takes the low 16 bits and y the high 16. The point (320, 256) becomes 0x01000140.
    return static_cast<std::uint32_t>(point.x) | (static_cast<std::uint32_t>(point.y) << 16);
}

// The first point fills the low 32 bits and the second the high 32. Points (10, 20) and (30, 40)
// give 0x0028001E0014000A. The cast must come before the shift, since shifting a 32-bit value by
// 32 is undefined.
std::uint64_t pack(ircmd_point first, ircmd_point second) {
    return pack(first) | (static_cast<std::uint64_t>(pack(second)) << 32);
}

// Gives the same layout as packing the start and end corners as two points, so lines and
// rectangles look alike in the header. Each field is widened first so that the shifts by 32 and 48
// take place in 64 bits.
std::uint64_t pack(ircmd_rect rect) {
    return static_cast<std::uint64_t>(rect.start_x) |
           (static_cast<std::uint64_t>(rect.start_y) << 16) |
           (static_cast<std::uint64_t>(rect.end_x) << 32) |
           (static_cast<std::uint64_t>(rect.end_y) << 48);
}

// A query whose header carries packed coordinates in bytes 4-11.
int coordinate_get(ircmd_handle* handle, const Command& command, std::uint64_t packed, void* out) {
    // Both pointers are checked before anything is sent, since the decoder writes through `out`
    // without another check here.
    if (handle == nullptr || out == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    // Only the width comes from the row; the offset of 4 is fixed here, so changing the offset in
    // a row would not move the coordinates.
    place(header, 4, command.value.width, packed);
    // A row used with this function needs a reply_length of at most kMaxReply, or the exchange
    // would run past this buffer.
    std::uint8_t reply[kMaxReply] = {};
    int result = exchange(handle, command, header, command.reply_length, reply);
    // Decoding happens only after a successful exchange, so a failed one leaves `out` as the
    // caller had it. The decoder's own result is passed on.
    return result != 0 ? result : command.decode(reply, command.reply_length, out);
}

// A mark setter: index in byte 3, packed coordinates in bytes 4-11.
int mark_set(ircmd_handle* handle, const Command& command, std::uint8_t index,
             std::uint64_t packed) {
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    place(header, 3, 1, index);
    place(header, 4, command.value.width, packed);
    // A mark command expects no reply, hence the zero length and null buffer.
    return exchange(handle, command, header, 0, nullptr);
}

// Both limits on the wire, low in bytes 8-9 and high in bytes 10-11.
struct WireLimits {
    // The meaning of the 16 bits depends on the encoder: a signed whole degree in two's
    // complement, or an unsigned count of 1/16 K.
    std::uint16_t low;
    std::uint16_t high;
};

// Whole degrees: truncated toward zero, within the signed 16-bit range.
bool whole_degrees(float celsius, std::uint16_t* wire) {
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too. The bounds lie beyond the 16-bit limits because the fraction is cut off: -32768.9 still
    // becomes -32768. The conversion goes through a signed type, as turning a negative float
    // straight into an unsigned one is undefined; -20.7 becomes -20, sent as 0xFFEC.
    if (!(celsius > -32769.0f && celsius < 32768.0f)) {
        return false;
    }
    *wire = static_cast<std::uint16_t>(static_cast<std::int16_t>(celsius));
    return true;
}

// 1/16 K: (celsius + 273.15) in single precision, x 16 in single precision, truncated; within
// the unsigned 16-bit range.
bool sixteenths_kelvin(float celsius, std::uint16_t* wire) {
    if (!std::isfinite(celsius)) {
        return false;
    }
    // For 25.0 this gives 298.15, and 16 times that is about 4770.4, sent as 4770. Multiplying by
    // 16 is exact in binary floating point, so precision is lost only in the narrowing to float
    // and the final truncation.
    const float kelvin = static_cast<float>(static_cast<double>(celsius) + 273.15);
    const float scaled = kelvin * 16.0f;
    // Temperatures below -273.15 come out negative and are refused. The upper bound corresponds to
    // 4096 K, about 3822.85 degrees Celsius.
    if (!(scaled >= 0.0f && scaled < 65536.0f)) {
        return false;
    }
    *wire = static_cast<std::uint16_t>(scaled);
    return true;
}

// The two limit setters: order, encoding, the gain's band, then the write.
int limit_set(ircmd_handle* handle, const Command& command, float high, float low,
              bool (*encode)(float, std::uint16_t*)) {
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // Equal limits are accepted. A NaN passes this test because the comparison is false, and is
    // caught by the encoder next.
    if (low > high) {
        fail(command, "low temp must lower than high temp!");
        return IRCMD_ERROR_PARAM;
    }
    WireLimits wire{};
    // Encoding comes before the gain query so that unusable input is refused without a command to
    // the device.
    if (!encode(low, &wire.low) || !encode(high, &wire.high)) {
        fail(command, "limit is invalid!");  // NaN, or beyond what the wire can carry
        return IRCMD_ERROR_PARAM;
    }
    // The permitted band depends on the gain now set in the device, so it is read on each call; if
    // that fails, no limit is written.
    std::uint32_t gain = 0;
    if (basic_gain_get(handle, &gain) != 0) {
        fail(command, "basic_gain_get failed");
        return IRCMD_ERROR_COMMAND;
    }
    // The bounds are inclusive: -50 to 650 for gain 0 and -70 to 200 for gain 1, so limits of 20
    // and 250 pass with gain 0 but not with gain 1. Other gain values have no band here. Testing
    // low against the bottom and high against the top is enough because low <= high already holds.
    // The caller's floats are compared, not the encoded values, so -50.5 is refused with gain 0
    // although it would truncate to -50.
    if ((gain == 0 && (low < -50.0f || high > 650.0f)) ||
        (gain == 1 && (low < -70.0f || high > 200.0f))) {
        fail(command, "limit is invalid!");
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    place(header, 8, 2, wire.low);
    place(header, 10, 2, wire.high);
    return exchange(handle, command, header, 0, nullptr);
}

int limit_get(ircmd_handle* handle, const Command& command, float* high, float* low) {
    if (high == nullptr || low == nullptr) {
        return get(handle, command, nullptr);  // the row's null messages
    }
    // A decoder takes a single output pointer, so the two are bundled. The order is high, then
    // low; swapping them would still compile, as both are float pointers.
    decode::HighLow out{high, low};
    return get(handle, command, &out);
}

}  // namespace

extern "C" {

int basic_point_temp_info_get(ircmd_handle* handle, ircmd_point point, float* point_temp_value) {
    return coordinate_get(handle, kPointTemp, pack(point), point_temp_value);
}

int basic_line_temp_info_get(ircmd_handle* handle, ircmd_line line,
                             ircmd_area_temp_info* line_temp_info) {
    return coordinate_get(handle, kLineTemp, pack(line.start_point, line.end_point),
                          line_temp_info);
}

int basic_rect_temp_info_get(ircmd_handle* handle, ircmd_rect rect,
                             ircmd_area_temp_info* rect_temp_info) {
    return coordinate_get(handle, kRectTemp, pack(rect), rect_temp_info);
}

int basic_frame_temp_info_get(ircmd_handle* handle, ircmd_frame_temp_info* frame_temp_info) {
    return get(handle, kFrameTemp, frame_temp_info);
}

int adv_temp_coordinate_of_interest_get(ircmd_handle* handle, ircmd_rect rect,
                                        ircmd_area_temp_info* rect_temp_info) {
    return coordinate_get(handle, kInterestTemp, pack(rect), rect_temp_info);
}

int adv_tpd_point_coord_set(ircmd_handle* handle, std::uint8_t index, ircmd_point point) {
    return mark_set(handle, kTpdPoint, index, pack(point));
}

int adv_tpd_line_coord_set(ircmd_handle* handle, std::uint8_t index, ircmd_line line) {
    return mark_set(handle, kTpdLine, index, pack(line.start_point, line.end_point));
}

int adv_tpd_rect_coord_set(ircmd_handle* handle, std::uint8_t index, ircmd_rect rect) {
    return mark_set(handle, kTpdRect, index, pack(rect));
}

int adv_show_point_temp(ircmd_handle* handle, std::uint32_t status, std::uint8_t point_idx,
                        ircmd_point point) {
    const Command& command = kShowPoint;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The index is checked first, so 0 to 4 are the marks that can be shown or hidden.
    if (point_idx > 4) {
        fail(command, "point_idx is out of range");
        return IRCMD_ERROR_PARAM;
    }
    if (status > 1) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // The coordinate limits depend on the device-model code, so it has to be known before the
    // point can be judged. A detection error goes back to the caller unchanged.
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    if (code != 1 && code != 2) {
        fail(command, "This function doesnt support current device");
        return IRCMD_ERROR_PARAM;
    }
    // These are the largest valid coordinates, not sizes: code 2 accepts x up to 1279 and y up to
    // 1023, code 1 up to 639 and 511. The point is checked even when status is 0.
    const std::uint16_t max_x = code == 2 ? 1279 : 639;
    const std::uint16_t max_y = code == 2 ? 1023 : 511;
    if (point.x > max_x) {
        fail(command, "point.x is invalid");
        return IRCMD_ERROR_PARAM;
    }
    if (point.y > max_y) {
        fail(command, "point.y is invalid");
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, status);
    // The index sits next to the status, and the point goes in bytes 8-11, unlike the mark
    // setters, which put it at byte 4.
    place(header, 5, 1, point_idx);
    place(header, 8, 4, pack(point));
    return exchange(handle, command, header, 0, nullptr);
}

int adv_show_frame_temp(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kShowFrame, status);
}

int adv_isothermal_switch_set(ircmd_handle* handle, std::uint32_t iosthermal_switch_type) {
    return set(handle, kIsoSwitchSet, iosthermal_switch_type);
}

int adv_isothermal_switch_get(ircmd_handle* handle, std::uint32_t* iosthermal_switch_type) {
    return get(handle, kIsoSwitchGet, iosthermal_switch_type);
}

int adv_isothermal_mode_set(ircmd_handle* handle, int isothermal_mode) {
    const Command& command = kIsoModeSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The range is tested before detect(), so a mode outside 0 to 5 is refused without involving
    // the device.
    if (isothermal_mode < command.min || isothermal_mode > command.max) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    // Code 5 lacks only modes 1 and 2; modes 0, 3, 4 and 5 go on to the common setter.
    if (code == 5 && (isothermal_mode == 1 || isothermal_mode == 2)) {
        IRCMD_ERROR_AS(command.function, "device-model code 5 does not support isothermal mode %d",
                       isothermal_mode);
        return IRCMD_ERROR_PARAM;
    }
    return set(handle, command, isothermal_mode);
}

int adv_isothermal_mode_get(ircmd_handle* handle, std::uint32_t* isothermal_mode) {
    return get(handle, kIsoModeGet, isothermal_mode);
}

int adv_isothermal_limit_set(ircmd_handle* handle, float high_temp, float low_temp) {
    // The encoder given here must match the decoder in the getter's row: whole_degrees with
    // limits_whole, and sixteenths_kelvin with limits_fine for the high-precision pair. Mixing
    // them would misread the device's values.
    return limit_set(handle, kIsoLimitSet, high_temp, low_temp, whole_degrees);
}

int adv_isothermal_limit_get(ircmd_handle* handle, float* high_temp, float* low_temp) {
    return limit_get(handle, kIsoLimitGet, high_temp, low_temp);
}

int adv_isothermal_limit_set_high_precision(ircmd_handle* handle, float high_temp, float low_temp) {
    return limit_set(handle, kIsoFineSet, high_temp, low_temp, sixteenths_kelvin);
}

int adv_isothermal_limit_get_high_precision(ircmd_handle* handle, float* high_temp,
                                            float* low_temp) {
    return limit_get(handle, kIsoFineGet, high_temp, low_temp);
}

int adv_env_correct_switch_set(ircmd_handle* handle, std::uint32_t env_correct_switch) {
    return set(handle, kEnvSwitchSet, env_correct_switch);
}

int adv_env_correct_switch_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kEnvSwitchGet, status);
}

// The limits of 233 and 373 live in the row, so a change of range belongs there and not in this
// function.
int adv_env_correct_tu_set(ircmd_handle* handle, int tu) {
    return set(handle, kTuSet, tu);
}

int adv_env_correct_tu_get(ircmd_handle* handle, std::uint32_t* tu) {
    return get(handle, kTuGet, tu);
}

int adv_env_correct_ta_set(ircmd_handle* handle, int ta) {
    return set(handle, kTaSet, ta);
}

int adv_env_correct_ta_get(ircmd_handle* handle, std::uint32_t* ta) {
    return get(handle, kTaGet, ta);
}

// The value is passed on as the integer the caller gives, from 1 to 16384; no scaling is applied
// here.
int adv_env_correct_ems_set(ircmd_handle* handle, int ems) {
    return set(handle, kEmsSet, ems);
}

int adv_env_correct_ems_get(ircmd_handle* handle, std::uint32_t* ems) {
    return get(handle, kEmsGet, ems);
}

int adv_env_correct_tau_set(ircmd_handle* handle, int tau) {
    return set(handle, kTauSet, tau);
}

int adv_env_correct_tau_get(ircmd_handle* handle, std::uint32_t* tau) {
    return get(handle, kTauGet, tau);
}

}  // extern "C"
