// Calibration commands.
#include <cmath>
#include <cstdint>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_log.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// Framing shorthands for the rows below. A W row here sends its header without data, so bit 7 of
// its third header byte is clear; an R row fetches a reply, so its third byte is 0x81 or 0x82,
// with bit 7 set.
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;
constexpr const char* kNull = "handle is NULL";
constexpr const char* kNullLower = "handle is null";

// clang-format off
const Command kAutoDpc{"adv_auto_dpc_cali",                        W, {0x10, 0x06, 0x43, 0x00}, {{4, 1}}, {}, 0, 0, kNull, "", 0, nullptr, Raise::base_plus_extra, 10000};
// Row for the models that second_command_set selects. Both rows of a pair carry the same raise
// setting, 10000 for this pair and 30000 for the rmcover pair, so choosing by model changes the
// header bytes but not that figure.
const Command kAutoDpc2{"adv_auto_dpc_cali",                       W, {0x10, 0x11, 0x51, 0x00}, {}, {}, 0, 0, kNull, "", 0, nullptr, Raise::base_plus_extra, 10000};
const Command kAutoRmcover{"adv_auto_rmcover_cali",                W, {0x10, 0x06, 0x44, 0x00}, {}, {}, 0, 0, kNull, "", 0, nullptr, Raise::base_plus_extra, 30000};
const Command kAutoRmcover2{"adv_auto_rmcover_cali",               W, {0x10, 0x11, 0x61, 0x00}, {}, {}, 0, 0, kNull, "", 0, nullptr, Raise::base_plus_extra, 30000};
const Command kRecal1{"adv_recal_tpd_by_1point",                   W, {0x10, 0x06, 0x41, 0x00}, {}, {4, 2}, -32768, 32767, kNull, "temp is out of range"};
// Used for device-model codes 5 and 6 only; the other codes send kRecal1. The value position {4,
// 2} and the 16-bit range are the same in both rows, so one converted temperature fits either.
const Command kRecal1Models56{"adv_recal_tpd_by_1point",           W, {0x10, 0x11, 0x71, 0x00}, {}, {4, 2}, -32768, 32767, kNull, "temp is out of range"};
// Cancel and clear exist only in class 0x11 and are sent without looking at the model, although
// the calibration itself has a class 0x06 row for other models.
const Command kRecal1Cancel{"adv_recal_tpd_by_1point_cancel",      W, {0x10, 0x11, 0x72, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kRecal1Clear{"adv_recal_tpd_by_1point_clear",        W, {0x10, 0x11, 0x74, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kRecal2{"adv_recal_tpd_by_2point",                   W, {0x10, 0x11, 0x76, 0x03}, {}, {4, 2}, -32768, 32767, kNullLower, "temp is out of range"};
const Command kRecal2Cancel{"adv_recal_tpd_by_2point_cancel",      W, {0x10, 0x11, 0x77, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kRecal2Clear{"adv_recal_tpd_by_2point_clear",        W, {0x10, 0x11, 0x79, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kKValue{"adv_k_value_calibration",                   W, {0x10, 0x11, 0x41, 0x00}, {}, {4, 1}, 0, 2, kNullLower, "status is out of range"};
const Command kKValueCancel{"adv_k_value_calibration_cancel",      W, {0x10, 0x11, 0x42, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kKValueClear{"adv_k_value_clear",                    W, {0x10, 0x11, 0x44, 0x00}, {}, {}, 0, 0, kNullLower, ""};
// Bounds of the full 32-bit range accept every packed point, which is why the range message is
// empty. This row and the next differ only in the last header byte, 0 or 1.
const Command kCursorToDpc{"adv_set_cursor_position_to_dpc",       W, {0x10, 0x11, 0x52, 0x00}, {}, {4, 4}, 0, 0xFFFFFFFF, kNullLower, ""};
const Command kCursorToNonDpc{"adv_set_cursor_position_to_non_dpc", W, {0x10, 0x11, 0x52, 0x01}, {}, {4, 4}, 0, 0xFFFFFFFF, kNullLower, ""};
const Command kDpcCancel{"adv_dpc_calib_data_cancel",              W, {0x10, 0x11, 0x53, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kDpcClear{"adv_dpc_calib_data_clear",                W, {0x10, 0x11, 0x55, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kCursorSwitchSet{"adv_cursor_switch_status_set",     W, {0x10, 0x11, 0x57, 0x00}, {}, {4, 1}, 0, 1, kNullLower, "status is out of range"};
const Command kCursorPositionSet{"adv_cursor_position_set",        W, {0x10, 0x11, 0x58, 0x00}, {}, {4, 4}, 0, 0xFFFFFFFF, kNullLower, ""};
const Command kRmcoverCancel{"adv_rmcover_calib_cancel",           W, {0x10, 0x11, 0x62, 0x00}, {}, {}, 0, 0, kNullLower, ""};
const Command kRmcoverClear{"adv_rmcover_calib_clear",             W, {0x10, 0x11, 0x64, 0x00}, {}, {}, 0, 0, kNullLower, ""};
// The decoder writes through an untyped pointer, so the public function must pass the type its
// row's decoder expects: a uint32_t for u8_to_u32 and a point_pos for position. A change of
// decoder here needs the matching change of signature.
const Command kCursorSwitchGet{"adv_cursor_switch_status_get",     R, {0x10, 0x11, 0x81, 0x00}, {}, {}, 0, 0, "handle or status is null", "", 1, decode::u8_to_u32};
const Command kCursorPositionGet{"adv_cursor_position_get",        R, {0x10, 0x11, 0x82, 0x00}, {}, {}, 0, 0, "handle or point_pos is null", "", 4, decode::position};
const Command kSecondFlagSet{"adv_second_cali_flag_set",           W, {0x10, 0x06, 0x45, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "status is out of range"};
const Command kSecondFlagGet{"adv_second_cali_flag_get",           R, {0x10, 0x06, 0x81, 0x00}, {}, {}, 0, 0, "handle or status is empty", "", 1, decode::u8_to_u32};
// clang-format on

constexpr std::uint32_t kMaxFlagIndex = 5;

// Codes 3, 5, 6, 7 and 8. Code 0 (unknown model) and codes 1, 2, 4 and 9 stay with the first row.
bool second_command_set(std::uint32_t code) {
    return code == 3 || (code >= 5 && code <= 8);
}

// The long-running automatic calibrations: one of two rows by model.
int automatic(ircmd_handle* handle, const Command& first, const Command& second) {
    // Tested here because the model is looked up before action() sees the handle. Messages use the
    // first row whichever row is sent later; both rows of a pair hold the same function name and
    // null text.
    if (handle == nullptr) {
        fail(first, first.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // A failed model lookup ends the call with its own result. No calibration starts on a guessed
    // command set.
    int result = detect(handle, first.function, &code);
    if (result != 0) {
        return result;
    }
    if (second_command_set(code)) {
        note(first, "device with the second calibration command set");
        return action(handle, second);
    }
    return action(handle, first);
}

// A temperature as whole degrees (truncated toward zero) when it fits 16 bits; NaN and values
// beyond are refused.
bool whole_degrees(const Command& command, float temp, std::int64_t* value) {
    // The bounds are one wider than the 16-bit range at the negative end because truncation brings
    // values back: -32768.5 becomes -32768, while 32767.5 becomes 32767. Writing the test as a
    // negated "inside" makes NaN fail it, and it must precede the cast, which is undefined for NaN
    // or values too large. Within range, 36.9 gives 36 and -0.5 gives 0.
    if (!(temp > -32769.0f && temp < 32768.0f)) {
        fail(command, command.range_message);
        return false;
    }
    *value = static_cast<std::int64_t>(temp);
    return true;
}

// Puts x in the low half and y in the high half, the same order in which decode::position reads a
// point back. For x = 100 and y = 50 the result is 0x00320064. Widening to unsigned before the
// shift keeps a y of 0x8000 or more out of a signed sign bit.
std::uint32_t pack(point_pos point) {
    return static_cast<std::uint32_t>(point.x) | (static_cast<std::uint32_t>(point.y) << 16);
}

// The flag commands address a flag together with the current gain (header byte 6).
bool place_gain(ircmd_handle* handle, const Command& command, Header& header) {
    std::uint32_t gain = 0;
    if (basic_gain_get(handle, &gain) != 0) {
        fail(command, "basic_gain_get failed");
        return false;
    }
    place(header, 6, 1, gain);
    return true;
}

}  // namespace

extern "C" {

int adv_auto_dpc_cali(ircmd_handle* handle) {
    return automatic(handle, kAutoDpc, kAutoDpc2);
}

int adv_auto_rmcover_cali(ircmd_handle* handle) {
    return automatic(handle, kAutoRmcover, kAutoRmcover2);
}

int adv_recal_tpd_by_1point(ircmd_handle* handle, float temp) {
    const Command& command = kRecal1;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::int64_t degrees = 0;
    // The temperature is converted before the model lookup, so a refused value costs no exchange
    // with the module.
    if (!whole_degrees(command, temp, &degrees)) {
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    // This split is narrower than second_command_set: codes 3, 7 and 8 use the class 0x06 row
    // here, although the automatic calibrations send them class 0x11.
    return set(handle, code == 5 || code == 6 ? kRecal1Models56 : command, degrees);
}

int adv_recal_tpd_by_1point_cancel(ircmd_handle* handle) {
    return action(handle, kRecal1Cancel);
}

int adv_recal_tpd_by_1point_clear(ircmd_handle* handle) {
    return action(handle, kRecal1Clear);
}

int adv_recal_tpd_by_2point(ircmd_handle* handle, std::uint8_t point_index, float temp) {
    const Command& command = kRecal2;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::int64_t degrees = 0;
    if (!whole_degrees(command, temp, &degrees)) {
        return IRCMD_ERROR_PARAM;
    }
    // The command carries two values, while a row describes one position. build() therefore
    // handles the temperature at bytes 4 and 5, and the point index is added by hand at byte 8,
    // the first byte of the address field. With no data phase there is no chunk to advance that
    // address.
    Header header = build(command, degrees);
    place(header, 8, 1, point_index);
    return exchange(handle, command, header, 0, nullptr);
}

int adv_recal_tpd_by_2point_cancel(ircmd_handle* handle) {
    return action(handle, kRecal2Cancel);
}

int adv_recal_tpd_by_2point_clear(ircmd_handle* handle) {
    return action(handle, kRecal2Clear);
}

// Accepts 0, 1 and 2. The argument is unsigned, so only the upper bound of the row can refuse it.
int adv_k_value_calibration(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kKValue, status);
}

int adv_k_value_calibration_cancel(ircmd_handle* handle) {
    return action(handle, kKValueCancel);
}

int adv_k_value_clear(ircmd_handle* handle) {
    return action(handle, kKValueClear);
}

int adv_set_cursor_position_to_dpc(ircmd_handle* handle, point_pos point) {
    return set(handle, kCursorToDpc, pack(point));
}

int adv_set_cursor_position_to_non_dpc(ircmd_handle* handle, point_pos point) {
    return set(handle, kCursorToNonDpc, pack(point));
}

int adv_dpc_calib_data_cancel(ircmd_handle* handle) {
    return action(handle, kDpcCancel);
}

int adv_dpc_calib_data_clear(ircmd_handle* handle) {
    return action(handle, kDpcClear);
}

int adv_cursor_switch_status_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kCursorSwitchSet, status);
}

int adv_cursor_position_set(ircmd_handle* handle, point_pos point) {
    return set(handle, kCursorPositionSet, pack(point));
}

int adv_rmcover_calib_cancel(ircmd_handle* handle) {
    return action(handle, kRmcoverCancel);
}

int adv_rmcover_calib_clear(ircmd_handle* handle) {
    return action(handle, kRmcoverClear);
}

int adv_cursor_switch_status_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kCursorSwitchGet, status);
}

int adv_cursor_position_get(ircmd_handle* handle, point_pos* point) {
    return get(handle, kCursorPositionGet, point);
}

int adv_second_cali_flag_set(ircmd_handle* handle, std::uint32_t flag_index, std::uint32_t status) {
    const Command& command = kSecondFlagSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The lower bound needs no test because status is unsigned. Status is checked before the flag
    // index, so when both are wrong only the status message is logged; both tests come before the
    // gain is read.
    if (status > static_cast<std::uint32_t>(command.max)) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    if (flag_index > kMaxFlagIndex) {
        fail(command, "flag index is out of range");
        return IRCMD_ERROR_PARAM;
    }
    // Three single bytes of the parameter field are filled: status at 4, flag index at 5 and gain
    // at 6. Flag 2 set to 1 at gain 0 gives bytes 01 02 00.
    Header header = build(command, status);
    place(header, 5, 1, flag_index);
    if (!place_gain(handle, command, header)) {
        return IRCMD_ERROR_COMMAND;
    }
    return exchange(handle, command, header, 0, nullptr);
}

int adv_second_cali_flag_get(ircmd_handle* handle, std::uint32_t flag_index,
                             std::uint32_t* status) {
    const Command& command = kSecondFlagGet;
    // The output pointer is tested here because the decoder writes through it without a test of
    // its own.
    if (handle == nullptr || status == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (flag_index > kMaxFlagIndex) {
        fail(command, "flag index is out of range");
        return IRCMD_ERROR_PARAM;
    }
    // The read row has no value position, so only the flag index and gain are placed, at the same
    // bytes 5 and 6 as in the set command. Both functions must keep this layout to address the
    // same flag.
    Header header = build(command);
    place(header, 5, 1, flag_index);
    if (!place_gain(handle, command, header)) {
        return IRCMD_ERROR_COMMAND;
    }
    std::uint8_t reply[1] = {};
    int result = exchange(handle, command, header, sizeof reply, reply);
    // The reply is decoded only after a successful exchange, so on failure status keeps what the
    // caller had in it.
    return result != 0 ? result : command.decode(reply, sizeof reply, status);
}

}  // extern "C"
