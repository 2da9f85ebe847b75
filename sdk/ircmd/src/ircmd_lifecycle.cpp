// Device lifecycle (the channel's own operations), parameter storage and algorithm-module
// commands.
#include <cstdint>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_log.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// Runs device operations, parameter storage and module bypass on a command handle. Open, init,
// close, channel type and status detection call function pointers stored in the handle and pass
// them its driver_handle, so those slots must be filled beforehand. Restore and save pick a
// Command row by type number and log a failure under both the row's name and the exported
// function's. Parameter blocks and bypass build or select a header and pass it to exchange or get.
// Save and bypass first ask detect for the model code, and no state is kept here between calls.
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;
// Used by a single row, restore type 2; the other rows here use W or R.
constexpr auto N = Framing::std_write_no_status;
constexpr const char* kNull = "handle is NULL";
constexpr const char* kNoSlot =
    "ircmd handle connection to the underlying device driver is not established";

// Restore kinds 0-8 and save kinds 0-8; each row names the inner routine its failure is logged
// under.
// clang-format off
const Command kRestore[9] = {
    {"basic_all_recal_data_restore",        W, {0x10, 0x06, 0x42, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"basic_algorithm_parameters_restore",  W, {0x10, 0x04, 0x4D, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"basic_system_parameter_restore",      N, {0x10, 0x10, 0x52, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_k_value_restore",                 W, {0x10, 0x11, 0x45, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_dpc_calib_data_restore",          W, {0x10, 0x11, 0x56, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_rmcover_calib_restore",           W, {0x10, 0x11, 0x65, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"basic_tpd_data_restore",              W, {0x10, 0x11, 0x75, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_profession_scene_level_restore",  W, {0x10, 0x04, 0x52, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"basic_tpd_data_2point_restore",       W, {0x10, 0x11, 0x7A, 0x00}, {}, {}, 0, 0, kNull, ""},
};
// Indexed directly by the public type number, and numbered differently from kRestore: type 1
// restores algorithm parameters but saves system parameters. Inserting a row in the middle would
// shift the types callers already use, and the maximum of 8 in kSaveOuter must follow the table
// size.
const Command kSave[9] = {
    {"basic_algorithm_parameters_save",     W, {0x10, 0x04, 0x4B, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"basic_system_parameter_save",         W, {0x10, 0x10, 0x51, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_k_value_save",                    W, {0x10, 0x11, 0x43, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_dpc_calib_data_save",             W, {0x10, 0x11, 0x54, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_rmcover_calib_save",              W, {0x10, 0x11, 0x63, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_recal_tpd_by_1point_save",        W, {0x10, 0x11, 0x73, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_video_output_format_save",        W, {0x10, 0x10, 0x49, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_profession_scene_level_save",     W, {0x10, 0x04, 0x51, 0x00}, {}, {}, 0, 0, kNull, ""},
    {"adv_recal_tpd_by_2point_save",        W, {0x10, 0x11, 0x78, 0x00}, {}, {}, 0, 0, kNull, ""},
};
// Replaces row 6 of kSave on model code 6, which takes sub-command 0x4F in place of 0x49. The log
// name is the same, so the log does not show which one was sent.
const Command kVideoFormatSave6{"adv_video_output_format_save", W, {0x10, 0x10, 0x4F, 0x00}, {}, {}, 0, 0, kNull, ""};
// Holds the exported name, type limits and messages for checks and logging. Its command bytes are
// zero because this row is not sent; the row chosen from kRestore is.
const Command kRestoreOuter{"basic_restore_default_data",       W, {0, 0, 0, 0}, {}, {}, 0, 8, kNull, "type is out of range"};
const Command kSaveOuter{"basic_save_data",                     W, {0, 0, 0, 0}, {}, {}, 0, 8, kNull, "type is out of range"};
// The limits 0 to 0xFF describe the count of four-byte words placed at [4], not the byte length
// the caller passes. The range message speaks of the multiple of 4, so params_header logs a text
// of its own when the block is too long.
const Command kParamsWrite{"adv_algorithm_parameters_write",    W, {0x10, 0x20, 0xC1, 0x00}, {}, {4, 1}, 0, 0xFF, "handle or data is NULL", "length must be a multiple of 4"};
const Command kParamsRead{"adv_algorithm_parameters_read",      R, {0x10, 0x20, 0x81, 0x00}, {}, {4, 1}, 0, 0xFF, "handle or data is NULL", "length must be a multiple of 4"};
const Command kBypassSet{"adv_algorithm_module_bypass_set",     W, {0x01, 0x2C, 0x42, 0x00}, {}, {4, 1}, 1, 11, "handle is empty", "module is invalid"};
// Here 1 and 11 are module numbers checked by bypass_module; no value is sent, as the reply is the
// whole mask. Three bytes give 24 bits, just enough for the highest entry of kModuleBit, 23.
const Command kBypassGet{"adv_algorithm_module_bypass_get",     R, {0x01, 0x2C, 0x82, 0x00}, {}, {}, 1, 11, "handle or status is empty", "module is invalid", 3, decode::mask_bit};
// clang-format on

// The bit of each algorithm module (1-11) in the bypass mask; the set command sends bit + 1.
constexpr unsigned kModuleBit[12] = {0, 0, 2, 3, 4, 9, 15, 18, 20, 21, 22, 23};
constexpr std::uint32_t kMaxWordCount = 0xFF;  // the word count travels in one byte

// Fails a parameter-storage call: the reason under the inner routine, then "command failed" under
// the outer function.
int storage_failure(const Command& inner, const Command& outer, const char* reason) {
    // A null reason means the inner step has already logged its cause, so only the outer line is
    // added. Whatever went wrong inside, the caller gets IRCMD_ERROR_COMMAND.
    if (reason != nullptr) {
        fail(inner, reason);
    }
    fail(outer, "command failed");
    return IRCMD_ERROR_COMMAND;
}

// Checks shared by the two parameter-block transfers; the header on success.
int params_header(ircmd_handle* handle, const Command& command, std::uint16_t address,
                  std::uint16_t length, const void* data, Header* header) {
    // A null data pointer is refused even when length is 0.
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (length % 4 != 0) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    // Compares words, not bytes: 1020 bytes give 255 and pass, 1024 give 256, which would no
    // longer fit in the one-byte count. Length 0 passes both tests and yields a count of 0.
    if (length / 4u > kMaxWordCount) {
        fail(command, "length is out of range (at most 1020 bytes)");
        return IRCMD_ERROR_PARAM;
    }
    *header = build(command, length / 4u);
    // The header states the size twice, as words at [4] and as bytes at [12], with the address at
    // [8]. For address 0x0100 and length 64 that is 16, 0x0100 and 64. All three must describe the
    // block that the caller then passes to exchange.
    place(*header, 8, 2, address);
    place(*header, 12, 2, length);
    return IRCMD_SUCCESS;
}

// Checks shared by the bypass functions: the module range, then the model (code 6 only).
int bypass_module(const Command& command, int module) {
    // Besides refusing unknown modules, this keeps the index into kModuleBit within 1 to 11. Entry
    // 0 of that table is a filler, and a negative module falls below the minimum, so both callers
    // must run this check before the lookup.
    if (module < command.min || module > command.max) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    return IRCMD_SUCCESS;
}

int bypass_detect(ircmd_handle* handle, const Command& command) {
    std::uint32_t code = 0;
    // The detection's own error code is replaced by IRCMD_ERROR_COMMAND, unlike in
    // basic_save_data, which returns it unchanged. A model other than code 6 counts as
    // IRCMD_ERROR_PARAM.
    if (detect(handle, command.function, &code) != 0) {
        return IRCMD_ERROR_COMMAND;
    }
    if (code != 6) {
        note(command, "Current device doesnt support this function");
        return IRCMD_ERROR_PARAM;
    }
    return IRCMD_SUCCESS;
}

// One of the channel's own operations: the arguments, the slot, then the call (`operation`
// returns the channel's result); log lines name the exported `function`.
template <typename Operation>
int channel_operation(const char* function, bool arguments_ok, const char* null_message,
                      bool has_slot, const char* failure, Operation operation) {
    // The order matters: the operation dereferences the handle and calls through the slot, so it
    // may run only after both flags have passed. The flags are computed by the caller before this
    // function is entered, which is why callers repeat the null test in front of their slot
    // expression.
    if (!arguments_ok) {
        IRCMD_ERROR_AS(function, "%s", null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (!has_slot) {
        IRCMD_ERROR_AS(function, "%s", kNoSlot);
        return IRCMD_ERROR_PARAM;
    }
    if (operation() != 0) {
        IRCMD_ERROR_AS(function, "%s", failure);
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

}  // namespace

extern "C" {

int adv_device_open(ircmd_handle* handle, void* params) {
    // __func__ is evaluated here, outside the lambda, and so names the exported function; inside
    // the lambda it would name the call operator. The lambda captures by reference, which is fine
    // because it runs before this statement ends.
    return channel_operation(__func__, handle != nullptr && params != nullptr,
                             "handle or params is NULL", handle != nullptr && handle->open,
                             "fail to open device",
                             [&] { return handle->open(handle->driver_handle, params); });
}

int adv_device_init(ircmd_handle* handle) {
    return channel_operation(__func__, handle != nullptr, "handle or params is NULL",
                             handle != nullptr && handle->init, "fail to init device",
                             [&] { return handle->init(handle->driver_handle, nullptr); });
}

int adv_device_close(ircmd_handle* handle) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    if (handle->close == nullptr) {
        IRCMD_ERROR("%s", kNoSlot);
        return IRCMD_ERROR_PARAM;
    }
    // A handle without a driver is treated as already closed: the call logs a line but returns
    // success, so closing again is harmless to a caller that checks the result. The slot test
    // comes first, so a handle lacking both reports the missing slot as an error.
    if (handle->driver_handle == nullptr) {
        IRCMD_ERROR("driver_handle already release");
        return IRCMD_SUCCESS;
    }
    if (handle->close(handle->driver_handle) != 0) {
        IRCMD_ERROR("fail to close device");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int adv_command_channel_type_get(ircmd_handle* handle, std::uint32_t* command_channel_type) {
    // Collected in a local so that the caller's variable is written only after the operation has
    // succeeded.
    std::uint32_t channel = 0;
    int result = channel_operation(
        __func__, handle != nullptr && command_channel_type != nullptr,
        "handle or command_channel_type is NULL", handle != nullptr && handle->command_channel_get,
        "fail to get current command channel type",
        [&] { return handle->command_channel_get(handle->driver_handle, &channel); });
    if (result == 0) {
        *command_channel_type = channel;
    }
    return result;
}

int adv_detect_device_status_get(ircmd_handle* handle, std::uint32_t* status) {
    // A failed detection is never reported as success; status then stays as it was.
    std::int32_t detected = 0;
    // The slot takes a signed status while the API returns an unsigned one; a negative status from
    // the channel would therefore reach the caller as a large number, -1 as 0xFFFFFFFF.
    int result = channel_operation(
        __func__, handle != nullptr && status != nullptr, "handle or status is empty",
        handle != nullptr && handle->detect_device_status, "fail to detect device status",
        [&] { return handle->detect_device_status(handle->driver_handle, nullptr, &detected); });
    if (result == 0) {
        *status = static_cast<std::uint32_t>(detected);
    }
    return result;
}

int basic_restore_default_data(ircmd_handle* handle, std::uint32_t type) {
    const Command& outer = kRestoreOuter;
    if (handle == nullptr) {
        fail(outer, outer.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // Being unsigned, type needs no lower test, and the limit of 8 keeps the index inside the nine
    // rows of kRestore.
    if (type > static_cast<std::uint32_t>(outer.max)) {
        fail(outer, outer.range_message);
        return IRCMD_ERROR_PARAM;
    }
    const Command& inner = kRestore[type];
    // Restoring system parameters is the one type that requires the device to be awake. If the
    // sleep state cannot be read the restore is refused as well, rather than sent on a guess.
    if (type == 2) {
        std::uint32_t asleep = 0;
        if (adv_device_sleep_get(handle, &asleep) != 0) {
            return storage_failure(
                inner, outer, "check device sleep status failed before restore system parameter");
        }
        if (asleep == 1) {
            return storage_failure(inner, outer, "device sleeps now, wake up first");
        }
    }
    if (action(handle, inner) != 0) {
        return storage_failure(inner, outer, nullptr);  // the framing line is logged already
    }
    return IRCMD_SUCCESS;
}

int basic_save_data(ircmd_handle* handle, std::uint32_t type) {
    const Command& outer = kSaveOuter;
    if (handle == nullptr) {
        fail(outer, outer.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (type > static_cast<std::uint32_t>(outer.max)) {
        fail(outer, outer.range_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // Runs for each save type although the code matters only for type 6, so a failed detection
    // prevents the other saves too.
    int result = detect(handle, outer.function, &code);
    if (result != 0) {
        return result;
    }
    const Command* inner = &kSave[type];
    // The video-format save depends on the model: code 6 takes the special row, codes 3, 7 and 8
    // keep row 6 of the table, and another code, such as 5, is refused before anything is saved.
    if (type == 6) {
        if (code == 6) {
            inner = &kVideoFormatSave6;
        } else if (code != 3 && code != 7 && code != 8) {
            return storage_failure(*inner, outer, "current device dont support");
        }
    }
    if (action(handle, *inner) != 0) {
        return storage_failure(*inner, outer, nullptr);
    }
    return IRCMD_SUCCESS;
}

int adv_algorithm_parameters_write(ircmd_handle* handle, std::uint16_t address,
                                   std::uint16_t length, const std::uint8_t* data) {
    Header header;
    int result = params_header(handle, kParamsWrite, address, length, data, &header);
    if (result != 0) {
        return result;
    }
    // exchange takes a mutable buffer because the read function below receives its data through
    // the same parameter. The cast relies on a W command leaving the caller's bytes unchanged.
    return exchange(handle, kParamsWrite, header, length, const_cast<std::uint8_t*>(data));
}

int adv_algorithm_parameters_read(ircmd_handle* handle, std::uint16_t address, std::uint16_t length,
                                  std::uint8_t* data) {
    Header header;
    int result = params_header(handle, kParamsRead, address, length, data, &header);
    if (result != 0) {
        return result;
    }
    // The caller's buffer must hold at least length bytes, as its size cannot be checked here.
    return exchange(handle, kParamsRead, header, length, data);
}

int adv_algorithm_module_bypass_set(ircmd_handle* handle, int module, std::uint32_t status) {
    const Command& command = kBypassSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    int result = bypass_module(command, module);
    if (result != 0) {
        return result;
    }
    // Arguments are settled before detection, so an invalid status is reported as such even on a
    // model that lacks this function.
    if (status > 1) {
        fail(command, "status is invalid");
        return IRCMD_ERROR_PARAM;
    }
    result = bypass_detect(handle, command);
    if (result != 0) {
        return result;
    }
    // Modules are numbered without gaps, the device's bits are not. Module 5 has bit 9, so [4]
    // becomes 10 and [5] carries the status; module 11 has bit 23 and sends 24.
    Header header = build(command, kModuleBit[module] + 1);
    place(header, 5, 1, status);
    return exchange(handle, command, header, 0, nullptr);
}

int adv_algorithm_module_bypass_get(ircmd_handle* handle, int module, std::uint32_t* status) {
    const Command& command = kBypassGet;
    if (handle == nullptr || status == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    int result = bypass_module(command, module);
    if (result == 0) {
        result = bypass_detect(handle, command);
    }
    if (result != 0) {
        return result;
    }
    // Reading uses the plain bit number, without the + 1 of the set command, because it selects a
    // bit in the returned mask. For module 5 the decoder is given bit 9 and the caller's pointer
    // to fill.
    decode::MaskBit out{kModuleBit[module], status};
    return get(handle, command, &out);
}

}  // extern "C"
