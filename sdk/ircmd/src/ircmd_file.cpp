// Configuration-file, flash-read and firmware commands.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_internal.h"
#include "ircmd_log.h"
#include "sdk_clock.h"
#include "sdk_crc.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// These functions move files and raw flash data between caller and module, and start firmware
// downloads. A file is first opened by open_file, which reserves an id in the handle's file table,
// sends the name and reads back permission and storage length. Read, write and checksum calls then
// look the id up in that table to learn how many bytes to move, so they work only between open and
// close. Flash reads bypass the table and go piece by piece by address. Firmware download also
// bypasses it, and needs the device in the ROM state first.
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;
constexpr const char* kNull = "handle is NULL";

// clang-format off
const Command kOpenName{"adv_cfg_file_open",                   W, {0x10, 0x08, 0xC7, 0x00}, {}, {4, 4}, 0, 0xFFFFFFFF, "handle or file_name or file_id or storage_length is NULL", ""};
// The messages are empty because open_file makes its checks and logs its refusals under the name
// row.
const Command kOpenReply{"adv_cfg_file_open",                  R, {0x10, 0x08, 0x87, 0x00}, {}, {4, 4}, 0, 0xFFFFFFFF, "", ""};
// For the file rows with field {3, 1} the value is the file id, which takes the header's argument
// byte.
const Command kFileRead{"adv_cfg_file_read",                   R, {0x10, 0x08, 0x86, 0x00}, {}, {3, 1}, 0, 0xFF, "handle or data is NULL", ""};
const Command kFileWrite{"adv_cfg_file_write",                 W, {0x10, 0x08, 0xC1, 0x00}, {}, {3, 1}, 0, 0xFF, "handle or data is NULL", ""};
const Command kFileClose{"adv_cfg_file_close",                 W, {0x10, 0x08, 0x46, 0x00}, {}, {3, 1}, 0, IRCMD_MAX_FILES - 1, kNull, "file_id is out of range!"};
// Shares its first three header bytes with the checksum row below; byte 4 tells them apart, 1 here
// and 2 there.
const Command kFileCloseAll{"adv_cfg_file_close_all",          W, {0x10, 0x08, 0x48, 0x00}, {{4, 1}}, {}, 0, 0, kNull, ""};
const Command kFileCrc{"adv_cfg_file_modify_crc",              W, {0x10, 0x08, 0x48, 0x00}, {{4, 2}}, {3, 1}, 0, 0xFF, kNull, ""};
// One exchange runs with 5000 plus the handle's extra polling time, so 10000 when that extra is
// 5000.
const Command kEnterUpdate{"adv_enter_file_update_mode",       W, {0x01, 0x01, 0x48, 0x00}, {}, {}, 0, 0, kNull, "", 0, nullptr, Raise::base_plus_extra, 5000};
const Command kLeaveUpdate{"adv_leave_file_update_mode",       W, {0x01, 0x01, 0x49, 0x00}, {}, {}, 0, 0, kNull, ""};
const Command kFlashOpenName{"test_flash_read_file_open",      W, {0x10, 0x08, 0xC7, 0x00}, {}, {4, 4}, 0, 0xFFFFFFFF, "handle or file_id is NULL", ""};
const Command kFlashOpenReply{"test_flash_read_file_open",     R, {0x10, 0x08, 0x87, 0x00}, {}, {4, 4}, 0, 0xFFFFFFFF, "", ""};
// Indexed by flash_type, so the order of the rows matters. Row 0 differs from the others in byte
// 1, and rows 1 and 2 differ only in byte 3. The messages are the same in all three, which lets
// test_flash_read report from row 0 before the type has been checked. The address goes into bytes
// 8-11.
const Command kFlashRead[3] = {
    {"test_flash_read", R, {0x01, 0x03, 0x82, 0x00}, {}, {8, 4}, 0, 0xFFFFFFFF, "handle or data is NULL", "flash type is out of range"},
    {"test_flash_read", R, {0x01, 0x02, 0x82, 0x00}, {}, {8, 4}, 0, 0xFFFFFFFF, "handle or data is NULL", "flash type is out of range"},
    {"test_flash_read", R, {0x01, 0x02, 0x82, 0x01}, {}, {8, 4}, 0, 0xFFFFFFFF, "handle or data is NULL", "flash type is out of range"},
};
// clang-format on

constexpr const char* kFlashReadName = "dataread.bin";
// Upper limit of one flash read exchange, in bytes.
constexpr std::uint32_t kFlashPiece = 4096;
constexpr int kRomAttempts = 3;
constexpr std::int32_t kRomState = 1;
constexpr std::int32_t kCacheState = 2;
// Also the starting value before a detection, so a detection that yields nothing is never mistaken
// for ROM or cache.
constexpr std::int32_t kUnknownState = 255;

// Opens `name` on the module: an id from the table, the name block out, the permission and
// storage length in. Any failure after the id was taken frees it again.
int open_file(ircmd_handle* handle, const Command& name_row, const Command& reply_row,
              const char* name, std::uint32_t length, std::uint32_t address, std::uint32_t* file_id,
              std::uint32_t* storage_length) {
    // get_file_id repeats this test and the length test below, but would fail with -205; testing
    // here gives the caller -200 and a specific message.
    if (handle->file_count >= IRCMD_MAX_FILES) {
        fail(name_row, "Maximum number of files reached");
        return IRCMD_ERROR_PARAM;
    }
    if (std::strlen(name) >= IRCMD_FILE_NAME_LENGTH) {
        fail(name_row, "file name is too long (at most 255 bytes)");
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t id = 0;
    // From here the table holds an entry for the name, so each later failure has to pass through
    // the cleanup below. A name that is already open fails here without adding an entry.
    if (get_file_id(handle, name, &id) != 0) {
        fail(name_row, "get_file_id failed");
        return IRCMD_ERROR_COMMAND;
    }
    // The name always travels as a full fixed-size block. The zero fill pads it, and the length
    // check above guarantees at least one terminating zero.
    std::uint8_t block[IRCMD_FILE_NAME_LENGTH] = {};
    std::memcpy(block, name, std::strlen(name));
    Header header = build(name_row, length);
    place(header, 3, 1, id);
    place(header, 8, 4, address);
    decode::OpenReply reply{};
    std::uint8_t raw[5] = {};
    // The module must receive the name before it can be asked about it, so the query is sent only
    // when this write succeeded.
    int result = exchange(handle, name_row, header, sizeof block, block);
    if (result == 0) {
        // The query repeats the id, length and address of the name block; the two headers must
        // agree.
        Header query = build(reply_row, length);
        place(query, 3, 1, id);
        place(query, 8, 4, address);
        result = exchange(handle, reply_row, query, sizeof raw, raw);
    }
    if (result == 0) {
        decode::open_reply(raw, sizeof raw, &reply);
        IRCMD_DEBUG_AS(name_row.function, "storage_length = %u", reply.storage_length);
        IRCMD_DEBUG_AS(name_row.function, "file_rw_permission = %d", reply.permission);
        // Permission 0 is treated as a refusal even though both exchanges succeeded.
        if (reply.permission == 0) {
            fail(name_row, "Mismatch between file information and information stored in flash");
            result = IRCMD_ERROR_COMMAND;
        }
    }
    // Frees the reserved id, so the same name can be opened again. Every failure after the
    // reservation ends as -205.
    if (result != 0) {
        delete_file_info_according_file_id(handle, static_cast<int>(id));
        return IRCMD_ERROR_COMMAND;
    }
    // get_file_id returned only the id, so the entry is found by it. The lengths stored here later
    // decide how many bytes read, write and checksum calls move.
    for (std::uint16_t i = 0; i < handle->file_count; ++i) {
        ircmd_file_info& entry = handle->file_array[i];
        if (entry.file_id == id) {
            entry.file_rw_permission = reply.permission;
            entry.file_length = length;
            entry.storage_length = reply.storage_length;
        }
    }
    *file_id = id;
    // Optional: test_flash_read_file_open passes null because it does not report the length.
    if (storage_length != nullptr) {
        *storage_length = reply.storage_length;
    }
    return IRCMD_SUCCESS;
}

// Looks a file up for a transfer; -205 when the id is not open, -200 when the permission
// refuses the direction (`refused` is the permission value that forbids it).
int file_for_transfer(ircmd_handle* handle, const Command& command, std::uint32_t file_id,
                      std::uint8_t refused, ircmd_file_info* info) {
    // info receives a copy of the table entry, so the caller can use it without holding a
    // reference into the table.
    if (get_file_info_according_file_id(handle, file_id, info) != 0) {
        fail(command, "get_file_info_according_file_id failed");
        return IRCMD_ERROR_COMMAND;
    }
    // Reads pass 1 and writes pass 2 as the refused value; any other permission lets the transfer
    // go on.
    if (info->file_rw_permission == refused) {
        fail(command, "file permission denied");
        return IRCMD_ERROR_PARAM;
    }
    return IRCMD_SUCCESS;
}

// Asks the channel for the module's state; a failed detection leaves the state unknown.
std::int32_t detected_state(ircmd_handle* handle) {
    std::int32_t status = kUnknownState;
    // Calls the channel's function pointer directly; basic_firmware_download has checked it for
    // null before coming here.
    if (handle->detect_device_status(handle->driver_handle, nullptr, &status) != 0) {
        return kUnknownState;
    }
    return status;
}

}  // namespace

extern "C" {

int adv_cfg_file_open(ircmd_handle* handle, const char* file_name, std::uint32_t file_length,
                      std::uint32_t* file_id, std::uint32_t* storage_length) {
    if (handle == nullptr || file_name == nullptr || file_id == nullptr ||
        storage_length == nullptr) {
        fail(kOpenName, kOpenName.null_message);
        return IRCMD_ERROR_PARAM;
    }
    return open_file(handle, kOpenName, kOpenReply, file_name, file_length, 0, file_id,
                     storage_length);
}

int adv_cfg_file_read(ircmd_handle* handle, std::uint32_t file_id, std::uint8_t* data) {
    const Command& command = kFileRead;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    ircmd_file_info info{};
    // A file with permission 1 cannot be read.
    int result = file_for_transfer(handle, command, file_id, 1, &info);
    if (result != 0) {
        return result;
    }
    // This function manages the budget itself because its row has no raise. For device type 1 the
    // read runs with exactly 2000, which is lower than the 7000 set by model detection, and the
    // saved value is put back whether or not the read succeeds.
    const std::uint16_t saved = handle->polling_time;
    if (handle->device_type == 1) {
        handle->polling_time = 2000;
        IRCMD_DEBUG_AS(command.function, "polling_time = %d", handle->polling_time);
    }
    Header header = build(command, file_id);
    // Reads storage_length bytes, the figure reported at open, not the file_length the caller
    // passed. data must have room for that many.
    result = exchange(handle, command, header, info.storage_length, data);
    handle->polling_time = saved;
    return result;
}

int adv_cfg_file_write(ircmd_handle* handle, std::uint32_t file_id, const std::uint8_t* data) {
    const Command& command = kFileWrite;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    ircmd_file_info info{};
    int result = file_for_transfer(handle, command, file_id, 2, &info);
    if (result != 0) {
        return result;
    }
    Header header = build(command, file_id);
    // Sends file_length bytes as given at open, so data must hold at least that many. The cast is
    // there because exchange takes one non-const pointer for both directions.
    return exchange(handle, command, header, info.file_length, const_cast<std::uint8_t*>(data));
}

int adv_cfg_file_close(ircmd_handle* handle, std::uint32_t file_id) {
    const Command& command = kFileClose;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // Has to precede the table removal, so an id out of range changes nothing and the cast to int
    // below keeps its value.
    if (file_id > static_cast<std::uint32_t>(command.max)) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    // The entry goes before the command is sent, so the id and name are free again even when the
    // module's reply is a failure.
    delete_file_info_according_file_id(handle, static_cast<int>(file_id));
    return set(handle, command, file_id);
}

int adv_cfg_file_close_all(ircmd_handle* handle) {
    const Command& command = kFileCloseAll;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // Runs over ids instead of table positions, because each removal shifts the later entries
    // down. Ids that are not open count as success and cost only a search.
    for (int id = 0; id < IRCMD_MAX_FILES; ++id) {
        delete_file_info_according_file_id(handle, id);
    }
    return action(handle, command);
}

int adv_cfg_file_modify_crc(ircmd_handle* handle, std::uint32_t file_id, const std::uint8_t* data) {
    const Command& command = kFileCrc;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (data == nullptr) {
        fail(command, "data is NULL");
        return IRCMD_ERROR_PARAM;
    }
    ircmd_file_info info{};
    // An unknown id gives -200 here, unlike read and write, which return -205 for it.
    if (get_file_info_according_file_id(handle, file_id, &info) != 0) {
        IRCMD_ERROR_AS(command.function, "cannot find any information of file_id(%d)",
                       static_cast<int>(file_id));
        return IRCMD_ERROR_PARAM;
    }
    IRCMD_DEBUG_AS(command.function, "file_length = %d", static_cast<int>(info.file_length));
    // Covers file_length bytes from the table, so data must be the whole file as opened, not a
    // part of it.
    const std::uint32_t crc = sdkcrc::crc32_mpeg2(data, info.file_length);
    IRCMD_DEBUG_AS(command.function, "crc_value = 0x%08x", crc);
    Header header = build(command, file_id);
    // The checksum goes out low byte first: 0x12345678 becomes 78 56 34 12 in bytes 8-11. The file
    // content itself is not sent.
    place(header, 8, 4, crc);
    return exchange(handle, command, header, 0, nullptr);
}

int adv_enter_file_update_mode(ircmd_handle* handle) {
    return action(handle, kEnterUpdate);
}

int adv_leave_file_update_mode(ircmd_handle* handle) {
    return action(handle, kLeaveUpdate);
}

int test_flash_read_file_open(ircmd_handle* handle, int length, int address,
                              std::uint32_t* file_id) {
    if (handle == nullptr || file_id == nullptr) {
        fail(kFlashOpenName, kFlashOpenName.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The name is a constant and the table refuses duplicates, so only one file of this kind can
    // be open at a time; close it before opening another range.
    return open_file(handle, kFlashOpenName, kFlashOpenReply, kFlashReadName,
                     static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(address),
                     file_id, nullptr);
}

int test_flash_read(ircmd_handle* handle, std::uint32_t flash_type, std::uint32_t address,
                    int length, std::uint8_t* data) {
    const Command& first = kFlashRead[0];
    if (handle == nullptr || data == nullptr) {
        fail(first, first.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (flash_type > 2) {
        fail(first, first.range_message);
        return IRCMD_ERROR_PARAM;
    }
    // Zero and negative lengths succeed without an exchange. This also keeps the cast to unsigned
    // and the percentage division below valid.
    if (length < 1) {
        return IRCMD_SUCCESS;
    }
    const Command& command = kFlashRead[flash_type];
    const auto total = static_cast<std::uint32_t>(length);
    std::uint32_t remaining = total;
    std::uint32_t piece_address = address;
    std::uint8_t* position = data;
    // A length of 10000 is read as 4096, 4096 and 1808 bytes, with the address and the output
    // position advancing together. The printed progress is then 40.96, 81.92 and 100.00.
    while (remaining > 0) {
        const std::uint32_t piece = remaining < kFlashPiece ? remaining : kFlashPiece;
        Header header = build(command, piece_address);
        // A failure stops the loop at once. Pieces read before it stay in data, and the logged
        // address is the start of the piece that failed.
        if (exchange(handle, command, header, piece, position) != 0) {
            IRCMD_ERROR_AS(command.function, "flash read is unexpectedly interrupted at addr 0x%x",
                           piece_address);
            return IRCMD_ERROR_COMMAND;
        }
        position += piece;
        piece_address += piece;
        remaining -= piece;
        std::printf("process_cb: %.2f %%\n",
                    static_cast<double>(total - remaining) / static_cast<double>(total) * 100.0);
    }
    std::fflush(stdout);
    return IRCMD_SUCCESS;
}

int basic_firmware_download(ircmd_handle* handle, const char* file_name, const std::uint8_t* data,
                            std::uint32_t length) {
    if (handle == nullptr || file_name == nullptr || data == nullptr) {
        IRCMD_ERROR("handle or file_name or data is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Both functions come from the control handle and may be absent; they are checked together so
    // nothing is reset when the download could not follow.
    if (handle->detect_device_status == nullptr || handle->firmware_download == nullptr) {
        IRCMD_ERROR("ircmd handle connection to the underlying device driver is not established");
        return IRCMD_ERROR_PARAM;
    }
    std::int32_t status = kUnknownState;
    // Detects at most three times. Cache, cache, ROM means two resets and then the download. A
    // state that is neither cache nor ROM ends the loop without a reset.
    for (int attempt = 0; attempt < kRomAttempts; ++attempt) {
        status = detected_state(handle);
        if (status == kRomState) {
            IRCMD_DEBUG("success reset to rom mode!");
            break;
        }
        if (status != kCacheState) {
            IRCMD_ERROR("device is in the unknow status!");
            break;
        }
        IRCMD_DEBUG("device is in the cache status!");
        basic_reset_to_rom(handle);  // a failure is logged there; the next detection decides
        // Leaves a second between the reset and the next detection.
        sdkclock::sleep_ms(1000);
    }
    // Reached after a break or after the last attempt; status decides which, and only ROM may go
    // on to the download.
    if (status != kRomState) {
        IRCMD_ERROR("fail to switch to rom status!");
        return IRCMD_ERROR_COMMAND;
    }
    // The registered progress callback and its user data are passed through to the driver, and are
    // null when none is registered. Any nonzero driver result becomes -205.
    if (handle->firmware_download(handle->driver_handle, const_cast<char*>(file_name),
                                  const_cast<std::uint8_t*>(data), length, handle->callback,
                                  handle->callback_user_data) != 0) {
        IRCMD_ERROR("firmware_download_func ececute failed!");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

}  // extern "C"
