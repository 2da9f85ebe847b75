// The command handle: creation, polling budget, progress, device-model detection, open files.
#include <cstring>
#include <new>

#include "ircmd.h"
#include "ircmd_internal.h"
#include "ircmd_log.h"

namespace {

// The handle holds everything the commands share: the driver's functions, the polling budget, the
// progress callback, the detected model and the table of open files. Creation copies the channel
// from the control handle, and model detection runs at most once successfully, adjusting the
// budget for slow models. The file helpers keep the table packed: positions 0 to file_count - 1
// are in use, and ids are unique but independent of position. None of these functions takes a
// lock.
constexpr std::uint16_t kDefaultPollingTime = 2000;
constexpr std::uint16_t kSlowModelPollingTime = 7000;
constexpr std::uint16_t kSlowModelExtraPollingTime = 5000;
constexpr int kCallbackMode = 0;

}  // namespace

extern "C" {

ircmd_handle* ircmd_create_handle(ir_control_handle* control) {
    if (control == nullptr) {
        IRCMD_ERROR("ir_control_handle is NULL");
        return nullptr;
    }
    // The nothrow form turns lack of memory into a null return instead of an exception leaving a C
    // function. The braces value-initialise the handle before the fields below are filled.
    ircmd_handle* handle = new (std::nothrow) ircmd_handle{};
    if (handle == nullptr) {
        IRCMD_ERROR("there is no more space");
        return nullptr;
    }
    // The function pointers are copied one by one, so later changes to those fields of the control
    // handle do not reach this handle. A new channel function needs a line here.
    handle->read = control->read;
    handle->write = control->write;
    handle->firmware_download = control->firmware_download;
    handle->detect_device_status = control->detect_device_status;
    handle->command_channel_get = control->command_channel_get;
    handle->write_without_read_return_status = control->write_without_read_return_status;
    handle->open = control->open;
    handle->init = control->init;
    handle->close = control->close;
    handle->driver_handle = control->driver_handle;
    handle->polling_time = kDefaultPollingTime;
    IRCMD_DEBUG("ircmd_create_handle");
    return handle;
}

int ircmd_delete_handle(ircmd_handle* handle) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Frees only the handle. The driver's close function is not called, so the channel behind
    // driver_handle remains the caller's to shut down.
    delete handle;
    return IRCMD_SUCCESS;
}

int vdcmd_set_polling_wait_time(ircmd_handle* handle, std::uint16_t polling_time) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Any 16-bit value is taken, 0 included. A first detection that finds model code 1 or 2
    // overwrites it with 7000, so a custom budget for those models should be set after detection.
    handle->polling_time = polling_time;
    return IRCMD_SUCCESS;
}

int ircmd_init_callback_function(ircmd_handle* handle, int mode, ir_progress_callback callback,
                                 void* user_data) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Only mode 0 exists, and the previous callback stays registered when the mode is refused.
    if (mode != kCallbackMode) {
        IRCMD_ERROR("callback mode is invalid");
        return IRCMD_ERROR_PARAM;
    }
    handle->callback = callback;
    handle->callback_user_data = user_data;
    return IRCMD_SUCCESS;
}

int ircmd_delete_callback_function(ircmd_handle* handle, int mode) {
    // Registering null pointers clears the callback, with the same handle and mode checks.
    return ircmd_init_callback_function(handle, mode, nullptr, nullptr);
}

int ircmd_get_percentage_of_data_transfer(ircmd_handle* handle, float* percentage) {
    if (handle == nullptr || percentage == nullptr) {
        IRCMD_ERROR("handle or percentage is NULL");
        return IRCMD_ERROR_PARAM;
    }
    *percentage = handle->total_length == 0
                      ? 0.0f
                      : static_cast<float>(static_cast<double>(handle->transferred_length) /
                                           static_cast<double>(handle->total_length));
    // The result is a fraction, not a number up to 100: 50 of 200 bytes gives 0.25. A total of 0
    // gives 0 instead of a division by zero.
    return IRCMD_SUCCESS;
}

int get_current_device_type(ircmd_handle* handle) {
    if (handle == nullptr) {
        IRCMD_ERROR("ircmd handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Repeated calls send nothing, so model-dependent commands can ask every time.
    if (handle->device_type_known != 0) {
        IRCMD_DEBUG("The device type has been got");
        return IRCMD_SUCCESS;
    }
    // Item 1 is 30 bytes; the buffer is larger and zero-filled so the text always ends.
    std::uint8_t name[IRCMD_DEVICE_MODEL_NAME_BYTES + 2] = {};
    vdcmd_std_header header{};
    header.frame_type = 0x01;
    header.cmd_class = 0x01;
    header.sub_cmd = 0x81;
    // Selects item 1, the model name.
    header.parameter[0] = 1;
    // On failure device_type_known stays 0, so the next call asks the module again.
    if (standard_cmd_read(handle, &header, IRCMD_DEVICE_MODEL_NAME_BYTES, name) != 0) {
        IRCMD_ERROR_AS("basic_device_info_get", "standard_cmd_read failed");
        IRCMD_ERROR("get device infor failed");
        return IRCMD_ERROR_COMMAND;
    }
    // Set before the name is compared: a name missing from the table also counts as known, is not
    // asked for again, and leaves device_type as it was.
    handle->device_type_known = 1;
    const char* text = reinterpret_cast<const char*>(name);
    for (unsigned row = 0; row < IRCMD_DEVICE_MODEL_COUNT; ++row) {
        if (std::strcmp(text, ircmd_device_model_names[row]) == 0) {
            // Codes start at 1, so the order of the name table is fixed: row 0 is code 1 and row 4
            // is code 5, the code that other commands test for.
            handle->device_type = row + 1;
            IRCMD_DEBUG("device type is %u (%s)", row + 1, ircmd_device_model_names[row]);
            // The budget is replaced, not added to. The extra time is kept separately for rows
            // that raise with base_plus_extra.
            if (handle->device_type == 1 || handle->device_type == 2) {
                handle->polling_time = kSlowModelPollingTime;
                handle->extra_polling_time = kSlowModelExtraPollingTime;
                IRCMD_DEBUG("polling_time = %d", kSlowModelPollingTime);
            }
            return IRCMD_SUCCESS;
        }
    }
    IRCMD_DEBUG("The device does not recognize the classification");
    return IRCMD_SUCCESS;
}

}  // extern "C"

int get_file_id(ircmd_handle* handle, const char* file_name, std::uint32_t* file_id) {
    if (handle == nullptr || file_name == nullptr || file_id == nullptr) {
        IRCMD_ERROR("handle or file_name or file_id is NULL");
        return IRCMD_ERROR_PARAM;
    }
    if (std::strlen(file_name) >= IRCMD_FILE_NAME_LENGTH) {
        IRCMD_ERROR("file name is too long (at most %d characters)", IRCMD_FILE_NAME_LENGTH - 1);
        return IRCMD_ERROR_PARAM;
    }
    const std::uint16_t count = handle->file_count;
    // Also what keeps the search for a free id and the write to file_array[count] within bounds.
    if (count >= IRCMD_MAX_FILES) {
        IRCMD_ERROR("Maximum number of files reached");
        return IRCMD_ERROR_PARAM;
    }
    bool used[IRCMD_MAX_FILES] = {};
    for (std::uint16_t i = 0; i < count; ++i) {
        const ircmd_file_info& entry = handle->file_array[i];
        // Names are compared exactly, including case; a name can have only one entry.
        if (std::strcmp(entry.name, file_name) == 0) {
            IRCMD_ERROR("%s is already opened,it's file_id is %d", file_name,
                        static_cast<int>(entry.file_id));
            return IRCMD_ERROR_PARAM;
        }
        if (entry.file_id < IRCMD_MAX_FILES) {
            used[entry.file_id] = true;
        }
    }
    std::uint32_t id = 0;
    // Takes the lowest free id: with 0, 1 and 3 in use, the new file gets 2. Ids of closed files
    // are therefore reused.
    while (used[id]) {
        ++id;  // a free id exists: fewer than 100 entries are in use
    }
    // New entries always go to the end, whatever their id, which keeps the used part of the table
    // contiguous.
    ircmd_file_info& entry = handle->file_array[count];
    entry = ircmd_file_info{};
    // Copies one byte less than the field holds; the entry was just cleared, so the last byte
    // remains a terminator.
    std::strncpy(entry.name, file_name, IRCMD_FILE_NAME_LENGTH - 1);
    entry.file_id = id;
    handle->file_count = static_cast<std::uint16_t>(count + 1);
    *file_id = id;
    return IRCMD_SUCCESS;
}

int delete_file_info_according_file_id(ircmd_handle* handle, int file_id) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    if (file_id < 0 || file_id >= IRCMD_MAX_FILES) {
        IRCMD_ERROR("file id is out of range(0~%d)", IRCMD_MAX_FILES);
        return IRCMD_ERROR_PARAM;
    }
    const std::uint16_t count = handle->file_count;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (handle->file_array[i].file_id == static_cast<std::uint32_t>(file_id)) {
            // Closes the gap and keeps the order: removing position 0 of 3 moves 1 to 0 and 2 to
            // 1, then position 2 is cleared. With the last entry the loop does nothing.
            for (std::uint16_t j = i; j + 1 < count; ++j) {
                handle->file_array[j] = handle->file_array[j + 1];
            }
            handle->file_array[count - 1] = ircmd_file_info{};
            handle->file_count = static_cast<std::uint16_t>(count - 1);
            // Ids are unique, so one match is enough; going on would also use the outdated count.
            break;
        }
    }
    // An id that is not in the table is a success too, which adv_cfg_file_close_all relies on when
    // it tries every id.
    return IRCMD_SUCCESS;
}

int get_file_info_according_file_id(ircmd_handle* handle, std::uint32_t file_id,
                                    ircmd_file_info* file_info) {
    if (handle == nullptr || file_info == nullptr) {
        IRCMD_ERROR("handle or file_info is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Only the first file_count entries are searched; a cleared entry beyond them could otherwise
    // match id 0.
    for (std::uint16_t i = 0; i < handle->file_count; ++i) {
        if (handle->file_array[i].file_id == file_id) {
            *file_info = handle->file_array[i];
            return IRCMD_SUCCESS;
        }
    }
    IRCMD_ERROR("file_id is not in file_array!");
    // file_info is left untouched here. Callers choose their own code for this case:
    // file_for_transfer turns it into -205.
    return IRCMD_ERROR_PARAM;
}
