// Shutter, FFC and gain commands.
#include <cstdint>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// Each exported function here pairs one constant row with an engine call. Plain settings, triggers
// and queries go straight to set, action or get, and the row supplies the checks, header bytes and
// decoder. Queries with a parameter type go through selected_get. Functions whose limits depend on
// the device model check their arguments first, ask detect for the model code, apply the model's
// limit, and then hand the same row to set. The rows are never modified, so the state that
// persists between calls is the handle's.
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;

// clang-format off
const Command kAutoFfcStatusSet{"basic_auto_ffc_status_set",   W, {0x10, 0x02, 0x41, 0x00}, {}, {4, 1}, 0, 2, "handle is NULL", "ffc_status is out of range"};
const Command kAutoFfcStatusGet{"basic_auto_ffc_status_get",   R, {0x10, 0x02, 0x81, 0x00}, {}, {}, 0, 0, "handle or ffc_status is NULL", "", 1, decode::u8_to_u32};
// The row's single value field covers bytes 5-6 and its range describes that value. The parameter
// type in byte 4 is checked and placed by hand in basic_auto_ffc_current_params_set.
const Command kAutoFfcParamsSet{"basic_auto_ffc_current_params_set", W, {0x10, 0x02, 0x42, 0x00}, {}, {5, 2}, 0, 0xFFFF, "handle is NULL", "value is out of range"};
// Here min..max and byte 4 describe the parameter type, not a setting. Fixed byte 5 = 1 separates
// this query from the attribute query below, whose first four header bytes are the same.
const Command kAutoFfcParamsGet{"basic_auto_ffc_current_params_get", R, {0x10, 0x02, 0x82, 0x00}, {{5, 1}}, {4, 1}, 0, 2, "handle or value is NULL", "param_type is out of range", 2, decode::u16_to_u32};
// Byte 5 = 2 asks for the six-byte reply, so the caller's output has to hold everything the
// decoder produces from six bytes, not a single 16-bit value.
const Command kAutoFfcAttributeGet{"basic_auto_ffc_params_attribute_get", R, {0x10, 0x02, 0x82, 0x00}, {{5, 2}}, {4, 1}, 0, 2, "handle or attribute is NULL", "param_type is out of range", 6, decode::three_u16};
const Command kFfcUpdate{"basic_ffc_update",                   W, {0x10, 0x02, 0x43, 0x00}, {}, {}, 0, 0, "handle is NULL", ""};
const Command kShutterSet{"adv_shutter_status_set",            W, {0x10, 0x02, 0x44, 0x00}, {}, {4, 1}, 0, 1, "handle is NULL", "status is invalid"};
const Command kShutterGet{"adv_shutter_status_get",            R, {0x10, 0x02, 0x83, 0x00}, {}, {}, 0, 0, "handle or status is NULL", "", 1, decode::u8_to_u32};
const Command kAllFfcSet{"basic_all_ffc_function_status_set",  W, {0x10, 0x03, 0x4C, 0x00}, {}, {4, 1}, 0, 2, "handle is NULL", "status is out of range"};
const Command kAllFfcGet{"basic_all_ffc_function_status_get",  R, {0x10, 0x03, 0x8D, 0x00}, {}, {}, 0, 0, "handle or status is NULL", "", 1, decode::u8_to_u32};
const Command kShutterless{"adv_external_trigger_shutterless", W, {0x10, 0x07, 0x41, 0x00}, {}, {}, 0, 0, "handle is NULL", ""};
const Command kShutterTabClose{"adv_shutter_tab_close",        W, {0x01, 0x0F, 0x45, 0x00}, {}, {}, 0, 0, "handle is empty", ""};
// Identical to the close row except that byte 4 is 1 instead of 0. The two must stay distinct
// there.
const Command kShutterTabOpen{"adv_shutter_tab_open",          W, {0x01, 0x0F, 0x45, 0x00}, {{4, 1}}, {}, 0, 0, "handle is empty", ""};
const Command kFfcWithoutShutter{"adv_ffc_without_shutter",    W, {0x01, 0x10, 0x52, 0x00}, {}, {}, 0, 0, "handle is empty", ""};
// The raise adds to the budget in force: 2000 becomes 22000 for this one exchange, and 7000
// becomes 27000. The two zero/null entries before it only fill the reply length and decoder, which
// a setting does not use.
const Command kGainSet{"basic_gain_set",                       W, {0x01, 0x2F, 0x41, 0x00}, {}, {4, 1}, 0, 3, "handle is NULL", "gain value is out of range", 0, nullptr, Raise::saved_plus, 20000};
const Command kGainGet{"basic_gain_get",                       R, {0x01, 0x2F, 0x81, 0x00}, {}, {}, 0, 0, "handle or gain_value is NULL", "", 1, decode::u8_to_u32};
// The raise replaces the current budget instead of adding to it: 4000 plus the handle's extra
// polling time, so 9000 when that extra is 5000.
const Command kManualFfc{"adv_manual_ffc_update",              W, {0x01, 0x36, 0x43, 0x00}, {}, {4, 1}, 0, 2, "handle is NULL", "mode_type is out of range", 0, nullptr, Raise::base_plus_extra, 4000};
// clang-format on

// A query with a selector argument (the parameter type) placed before the read.
int selected_get(ircmd_handle* handle, const Command& command, std::uint32_t param_type,
                 void* out) {
    // Both pointers are checked before the range, so a null handle is reported even if the
    // parameter type is also wrong.
    if (handle == nullptr || out == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // param_type is unsigned and max is a signed 64-bit value, so the comparison is exact for the
    // whole input range: 2 passes, 3 and 0xFFFFFFFF are refused.
    if (param_type > command.max) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, param_type);
    // The engine-sized buffer is larger than both replies that come through here (2 and 6 bytes).
    // A new row used with this function must keep reply_length within kMaxReply.
    std::uint8_t reply[kMaxReply] = {};
    int result = exchange(handle, command, header, command.reply_length, reply);
    // The decoder runs only after a successful exchange, so a failed read leaves the caller's
    // output untouched. The decoder's own result is passed on.
    return result != 0 ? result : command.decode(reply, command.reply_length, out);
}

}  // namespace

extern "C" {

int basic_auto_ffc_status_set(ircmd_handle* handle, std::uint32_t ffc_status) {
    return set(handle, kAutoFfcStatusSet, ffc_status);
}

int basic_auto_ffc_status_get(ircmd_handle* handle, std::uint32_t* ffc_status) {
    return get(handle, kAutoFfcStatusGet, ffc_status);
}

int basic_auto_ffc_current_params_set(ircmd_handle* handle, std::uint32_t param_type,
                                      std::uint32_t value) {
    const Command& command = kAutoFfcParamsSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The limit is written out because the row's min..max already describe the 16-bit value.
    if (param_type > 2) {
        fail(command, "param_type is out of range");
        return IRCMD_ERROR_PARAM;
    }
    if (value > 0xFFFF) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    // Type 2 has a lower bound of its own that the row cannot express: (2, 4) is refused while (2,
    // 5) and (0, 4) are sent.
    if (param_type == 2 && value < 5) {
        fail(command, "value is invalid");
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, value);
    // Completes the header: type 1 with value 300 (0x012C) gives byte 4 = 01, byte 5 = 2C and byte
    // 6 = 01.
    place(header, 4, 1, param_type);
    return exchange(handle, command, header, 0, nullptr);
}

int basic_auto_ffc_current_params_get(ircmd_handle* handle, std::uint32_t param_type,
                                      std::uint32_t* value) {
    return selected_get(handle, kAutoFfcParamsGet, param_type, value);
}

int basic_auto_ffc_params_attribute_get(ircmd_handle* handle, std::uint32_t param_type,
                                        std::uint16_t* attribute) {
    return selected_get(handle, kAutoFfcAttributeGet, param_type, attribute);
}

int basic_ffc_update(ircmd_handle* handle) {
    return action(handle, kFfcUpdate);
}

int adv_shutter_status_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kShutterSet, status);
}

int adv_shutter_status_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kShutterGet, status);
}

int basic_all_ffc_function_status_set(ircmd_handle* handle, std::uint32_t status) {
    const Command& command = kAllFfcSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // Tested before detect, because detection may itself talk to the module and a refused argument
    // must send nothing.
    if (status > 2) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    // The model is learned for every status (as every model-dependent command does), so the
    // model's polling budget is in force from this command on.
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    // Status 2 is accepted on model codes 5 and 6 only; 0 and 1 pass on every model. This needs
    // the code, so it can only come after detection.
    if (status == 2 && code != 5 && code != 6) {
        fail(command, "current device type dosen't support the status");
        return IRCMD_ERROR_PARAM;
    }
    return set(handle, command, status);
}

int basic_all_ffc_function_status_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kAllFfcGet, status);
}

int adv_external_trigger_shutterless(ircmd_handle* handle) {
    return action(handle, kShutterless);
}

int adv_shutter_tab_close(ircmd_handle* handle) {
    return action(handle, kShutterTabClose);
}

int adv_shutter_tab_open(ircmd_handle* handle) {
    return action(handle, kShutterTabOpen);
}

int adv_ffc_without_shutter(ircmd_handle* handle) {
    return action(handle, kFfcWithoutShutter);
}

int basic_gain_set(ircmd_handle* handle, std::uint32_t gain_value) {
    const Command& command = kGainSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (gain_value > 3) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // Detection comes before set so that the raise in the row builds on the model's budget. A
    // detection failure is returned as it is and no gain command is sent.
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    // Codes 5 and 6 accept only 0 and 1. Gain 2 on code 5 is refused here although it passed the
    // general 0..3 check above.
    if ((code == 5 || code == 6) && gain_value > 1) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    return set(handle, command, gain_value);
}

int basic_gain_get(ircmd_handle* handle, std::uint32_t* gain_value) {
    return get(handle, kGainGet, gain_value);
}

// No model check is needed: modes 0..2 are accepted for every code, and the model matters only
// through the extra polling time in the row's raise.
int adv_manual_ffc_update(ircmd_handle* handle, std::uint32_t mode_type) {
    return set(handle, kManualFfc, mode_type);
}

}  // extern "C"
