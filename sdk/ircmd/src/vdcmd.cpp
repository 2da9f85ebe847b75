// Command framing: header completion, CRCs, chunking, progress, and the transport slot calls.
#include <cstddef>
#include <cstring>

#include "ircmd_internal.h"
#include "ircmd_log.h"
#include "sdk_crc.h"
#include "vdcmd.h"

namespace {

// Sends device commands as framed packets through function pointers held in an ircmd_handle. Seven
// C entry points each pair a header layout, transport slots and log texts in a static Call and
// pass it to transfer, which does the work. It copies the caller's header into a stack frame,
// checks it against the length, then sends either one header-only frame or a run of chunks with
// fresh address, length and CRC fields. State that outlasts a call sits in the handle: the
// standard functions overwrite its progress counters, so overlapping transfers on one handle would
// mix their counts.
enum class Slot { read, write, write_without_status };

// Where a header shape keeps its fields.
struct Shape {
    // Also the offset at which the payload starts in the frame. The header CRC takes the last two
    // bytes of this span.
    std::size_t header_length;
    std::size_t length_at;
    std::size_t data_crc_at;
    std::size_t address_at[2];
    // Number of address_at entries in use. Both advance by the chunk size when it is 2; an unused
    // entry holds 0, which must not be taken for an offset.
    int addresses;
    bool data_phase_bit;  // bit 7 of byte 2 must agree with the length
    bool progress;        // standard functions: progress counters (and callback, see below)
};

constexpr Shape kStandard{VDCMD_STD_HEADER_LENGTH, 12, 14, {8, 0}, 1, true, true};
// Bytes 2 and 3 hold the length here, so bit 7 of byte 2 is part of a number: a length of 200 is
// 0xC8 and has it set. The data phase check therefore has to stay off for this shape.
constexpr Shape kShort{VDCMD_SHORT_HEADER_LENGTH, 2, 8, {4, 0}, 1, false, false};
constexpr Shape kLong{VDCMD_LONG_HEADER_LENGTH, 16, 20, {8, 12}, 2, true, false};

// The public header records are the bytes on the wire: the framing reads and writes them through
// the offsets above.
static_assert(sizeof(vdcmd_std_header) == VDCMD_STD_HEADER_LENGTH &&
              offsetof(vdcmd_std_header, parameter) == 4 &&
              offsetof(vdcmd_std_header, address) == kStandard.address_at[0] &&
              offsetof(vdcmd_std_header, data_length) == kStandard.length_at &&
              offsetof(vdcmd_std_header, data_crc) == kStandard.data_crc_at &&
              offsetof(vdcmd_std_header, header_crc) == 16);
// The header_crc offset matters because seal_header writes at header length minus 2 without
// consulting the shape.
static_assert(sizeof(vdcmd_short_header) == VDCMD_SHORT_HEADER_LENGTH &&
              offsetof(vdcmd_short_header, data_length) == kShort.length_at &&
              offsetof(vdcmd_short_header, address) == kShort.address_at[0] &&
              offsetof(vdcmd_short_header, data_crc) == kShort.data_crc_at &&
              offsetof(vdcmd_short_header, header_crc) == 10);
static_assert(sizeof(vdcmd_long_header) == VDCMD_LONG_HEADER_LENGTH &&
              offsetof(vdcmd_long_header, parameter) == 4 &&
              offsetof(vdcmd_long_header, address) == kLong.address_at[0] &&
              offsetof(vdcmd_long_header, second_address) == kLong.address_at[1] &&
              offsetof(vdcmd_long_header, data_length) == kLong.length_at &&
              offsetof(vdcmd_long_header, data_crc) == kLong.data_crc_at &&
              offsetof(vdcmd_long_header, header_crc) == 22);

// Messages of one framing function.
struct Messages {
    // Logged for a null header and for a null handle alike.
    const char* null_header;
    const char* null_driver;
    // Logged when bit 7 of byte 2 disagrees with the length, so it is not reached for shapes
    // without data_phase_bit.
    const char* conflict;
    const char* header_failed;
    const char* chunk_failed;
    const char* null_data;
};

// Everything that sets one public function apart from the others. transfer reads it and never
// changes it, so one static instance serves all calls of that function.
struct Call {
    const char* function;
    Shape shape;
    Slot data_slot;    // slot for frames with data
    Slot header_slot;  // slot for a header-only frame
    // Selects the buffer that must not be null, the copy direction, whether a data CRC is written,
    // and the error code for a failed slot.
    bool is_read;
    // Has an effect only if shape.progress is also set, because the callback sits inside that
    // branch.
    bool callback;  // progress callback after each chunk
    Messages messages;
};

// Looks the pointer up in the handle at call time. The result is null if the transport left that
// slot unset, and transfer checks for this before calling it.
ircmd_frame_slot slot_of(const ircmd_handle* handle, Slot slot) {
    switch (slot) {
        case Slot::read:
            return handle->read;
        case Slot::write:
            return handle->write;
        case Slot::write_without_status:
            return handle->write_without_read_return_status;
    }
    return nullptr;
}

const char* slot_name(Slot slot) {
    switch (slot) {
        case Slot::read:
            return "read";
        case Slot::write:
            return "write";
        case Slot::write_without_status:
            return "write_without_read_return_status";
    }
    return "";
}

// Stores the low 16 bits with the low byte first, whatever the host byte order or alignment:
// 0x1234 becomes 34 12. Higher bits are dropped, so callers must keep the value below 65536.
void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Inverse of put32. Each byte is widened to unsigned before the shift, since a byte of 0x80 or
// more shifted by 24 as a plain int would run into the sign bit.
std::uint32_t get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// The CRC covers every header byte except its own two, so this must run after the last change to
// any other field. A field altered later would leave the CRC stale.
void seal_header(std::uint8_t* header, std::size_t length) {
    put16(header + length - 2, sdkcrc::crc16_xmodem(header, length - 2));
}

// Common path of all public functions. Parameter errors are reported before anything is sent. A
// slot failure stops the loop at once, and chunks already sent or read stay as they are, so a
// failed call may have taken partial effect. Read functions pass null for write_data and write
// functions pass null for read_data.
int transfer(const Call& call, ircmd_handle* handle, const void* header_record,
             std::uint32_t length, std::uint8_t* read_data, const std::uint8_t* write_data) {
    const Shape& shape = call.shape;
    // Any nonzero slot result is mapped to this one code; the transport's own value is not passed
    // on. A header-only frame of a read function goes out through a write slot but still reports
    // the read error.
    const int failure = call.is_read ? IRCMD_ERROR_READ : IRCMD_ERROR_WRITE;
    if (header_record == nullptr || handle == nullptr) {
        IRCMD_ERROR_AS(call.function, "%s", call.messages.null_header);
        return IRCMD_ERROR_PARAM;
    }
    if (handle->driver_handle == nullptr) {
        IRCMD_ERROR_AS(call.function, "%s", call.messages.null_driver);
        return IRCMD_ERROR_PARAM;
    }

    // One frame buffer per call, sized for the largest header and one chunk.
    std::uint8_t frame[VDCMD_LONG_HEADER_LENGTH + VDCMD_MAX_CHUNK];
    std::uint8_t* header = frame;
    // Working on a copy leaves the caller's header untouched and puts header and payload side by
    // side, as the slot expects one contiguous buffer. Fields not rewritten per chunk are filled
    // here once and reused for every chunk.
    std::memcpy(header, header_record, shape.header_length);
    usb_cmd_param param{};
    param.polling_time = handle->polling_time;
    // Reset before the remaining checks, so even a call refused for a conflict or a null buffer
    // replaces the counts of the previous transfer.
    if (shape.progress) {
        handle->total_length = length;
        handle->transferred_length = 0;
    }

    const bool data_phase = (header[2] & 0x80u) != 0;
    // Without data the caller's address, length and data CRC fields go out as given; only the
    // header CRC is computed. The data pointer is not looked at and may be null.
    if (length == 0) {
        if (shape.data_phase_bit && data_phase) {
            IRCMD_ERROR_AS(call.function, "%s", call.messages.conflict);
            return IRCMD_ERROR_PARAM;
        }
        ircmd_frame_slot slot = slot_of(handle, call.header_slot);
        if (slot == nullptr) {
            IRCMD_ERROR_AS(call.function, "the transport has no %s slot",
                           slot_name(call.header_slot));
            return IRCMD_ERROR_PARAM;
        }
        seal_header(header, shape.header_length);
        if (slot(handle->driver_handle, &param, frame,
                 static_cast<std::uint16_t>(shape.header_length)) != 0) {
            IRCMD_ERROR_AS(call.function, "%s", call.messages.header_failed);
            return failure;
        }
        return IRCMD_SUCCESS;
    }

    if (shape.data_phase_bit && !data_phase) {
        IRCMD_ERROR_AS(call.function, "%s", call.messages.conflict);
        return IRCMD_ERROR_PARAM;
    }
    // Only the pointer for this direction is tested, as the other one is null by design.
    if ((call.is_read ? static_cast<const void*>(read_data) : write_data) == nullptr) {
        IRCMD_ERROR_AS(call.function, "%s\n", call.messages.null_data);
        return IRCMD_ERROR_PARAM;
    }
    ircmd_frame_slot slot = slot_of(handle, call.data_slot);
    if (slot == nullptr) {
        IRCMD_ERROR_AS(call.function, "the transport has no %s slot", slot_name(call.data_slot));
        return IRCMD_ERROR_PARAM;
    }

    // Read once before the loop, since the header copy is overwritten with each chunk's own
    // address. The 0 for a single-address shape is never used, because the loops below stop at
    // shape.addresses.
    std::uint32_t address[2] = {get32(header + shape.address_at[0]),
                                shape.addresses > 1 ? get32(header + shape.address_at[1]) : 0};
    std::uint32_t remaining = length;
    std::uint32_t done = 0;
    while (remaining > 0) {
        // Full chunks first, then the rest: a length of two full chunks plus 1 byte gives three
        // frames, the last with 1 byte. The minimum also keeps the payload inside the frame
        // buffer.
        const std::uint32_t chunk = remaining < VDCMD_MAX_CHUNK ? remaining : VDCMD_MAX_CHUNK;
        for (int i = 0; i < shape.addresses; ++i) {
            put32(header + shape.address_at[i], address[i]);
        }
        // Replaces whatever length the caller put in the header with that of this chunk. The field
        // has 16 bits, which limits how far VDCMD_MAX_CHUNK can be raised.
        put16(header + shape.length_at, chunk);
        if (!call.is_read) {
            std::memcpy(frame + shape.header_length, write_data + done, chunk);
            // The data CRC lies inside the header, so it must be in place before seal_header
            // computes the header CRC over it. Reads leave this field as the caller set it.
            put16(header + shape.data_crc_at,
                  sdkcrc::crc16_xmodem(frame + shape.header_length, chunk));
        } else {
            // A transport that reports success without filling the chunk hands over zeros,
            // never what an earlier call left on the stack.
            std::memset(frame + shape.header_length, 0, chunk);
        }
        seal_header(header, shape.header_length);
        // The slot takes a 16-bit frame length, so header and chunk together must stay below
        // 65536. For a read the size includes the room for the reply, which is taken from behind
        // the header.
        if (slot(handle->driver_handle, &param, frame,
                 static_cast<std::uint16_t>(shape.header_length + chunk)) != 0) {
            IRCMD_ERROR_AS(call.function, "%s", call.messages.chunk_failed);
            return failure;
        }
        if (call.is_read) {
            // Reached only after the slot reported success, so a failed chunk leaves its part of
            // the caller's buffer unwritten.
            std::memcpy(read_data + done, frame + shape.header_length, chunk);
        }
        done += chunk;
        remaining -= chunk;
        // The device address moves in step with done: a start of 0x1000 and a first chunk of N
        // bytes make the second frame carry 0x1000 + N. With two addresses both move by the same
        // amount.
        for (int i = 0; i < shape.addresses; ++i) {
            address[i] += chunk;
        }
        if (shape.progress) {
            handle->transferred_length += chunk;
            // Runs on the calling thread between frames, so a slow callback delays the next chunk.
            // The last chunk brings the fraction to 1.0. The pointer refers to a local variable
            // and is valid only during the callback.
            if (call.callback && handle->callback != nullptr) {
                float fraction =
                    static_cast<float>(static_cast<double>(handle->transferred_length) /
                                       static_cast<double>(handle->total_length));
                handle->callback(&fraction, handle->callback_user_data);
            }
        }
    }
    return IRCMD_SUCCESS;
}

constexpr Messages kShortRead{"vdcmd_short_header or ircmd_handle is NULL",
                              "ircmd_handle->driver_handle is NULL",
                              "",
                              "short command read:send write cmd header failed",
                              "short command read:read buffer failed!",
                              "Need transfer datas, data pointer was NULL!"};
constexpr Messages kShortWrite{"vdcmd_short_header or ircmd_handle is NULL",
                               "ircmd_handle->driver_handle is error",
                               "",
                               "short command write:send write cmd header failed",
                               "short command write:send write cmd header and data failed",
                               "Need transfer datas, data pointer was NULL!"};
constexpr Messages kStandardRead{"vdcmd_std_header or ircmd_handle is NULL",
                                 "ircmd_handle->driver_handle is NULL",
                                 "standard command read: data valid bit and length conflict",
                                 "standard command read:send write cmd header failed",
                                 "standard command read:read buffer failed!",
                                 "Need transfer datas, data pointer was NULL!"};
constexpr Messages kStandardWrite{"vdcmd_std_header or ircmd_handle is NULL",
                                  "ircmd_handle->driver_handle is NULL",
                                  "standard command write: data valid bit and length conflict",
                                  "standard command write:send write cmd header failed",
                                  "standard command write:send write cmd header and data failed",
                                  "Need transfer datas, data pointer is NULL!"};
constexpr Messages kStandardWriteNoStatus{
    "vdcmd_std_header or ircmd_handle is NULL",
    "ircmd_handle->driver_handle is NULL",
    "standard command write: data valid bit and length conflict",
    "standard command write:send write cmd header failed",
    "standard command write:send write cmd header and data failed",
    "Need transfer datas, data pointer was NULL!"};
constexpr Messages kLongRead{"vdcmd_long_header or ircmd_handle is NULL",
                             "ircmd_handle->driver_handle is NULL",
                             "long command read: data valid bit and length conflict",
                             "long command read:send write cmd header failed",
                             "long command read:send write cmd failed",
                             "Need transfer datas, data pointer was NULL!"};
constexpr Messages kLongWrite{"vdcmd_long_header or ircmd_handle is NULL",
                              "ircmd_handle->driver_handle is NULL",
                              "long command write: data valid bit and length conflict",
                              "long command write:send write cmd header failed",
                              "long command write:send write cmd header and data failed",
                              "Need transfer datas, data pointer was NULL!"};

}  // namespace

extern "C" {

// The 8-bit length limits one call to 255 bytes. A length of 0 sends just the header through the
// write slot, and data may then be null.
int short_cmd_read(ircmd_handle* handle, const vdcmd_short_header* header, std::uint8_t length,
                   std::uint8_t* data) {
    static const Call call{"short_cmd_read", kShort, Slot::read, Slot::write, true, false,
                           kShortRead};
    return transfer(call, handle, header, length, data, nullptr);
}

int short_cmd_write(ircmd_handle* handle, const vdcmd_short_header* header, std::uint8_t length,
                    const std::uint8_t* data) {
    static const Call call{"short_cmd_write", kShort, Slot::write, Slot::write, false, false,
                           kShortWrite};
    return transfer(call, handle, header, length, nullptr, data);
}

// Needs bit 7 of header byte 2 set if length is above 0 and clear if it is 0; otherwise nothing is
// sent. Progress is counted in the handle and reported to its callback after each chunk.
int standard_cmd_read(ircmd_handle* handle, const vdcmd_std_header* header, std::uint32_t length,
                      std::uint8_t* data) {
    static const Call call{"standard_cmd_read", kStandard, Slot::read, Slot::write, true, true,
                           kStandardRead};
    return transfer(call, handle, header, length, data, nullptr);
}

int standard_cmd_write(ircmd_handle* handle, const vdcmd_std_header* header, std::uint32_t length,
                       const std::uint8_t* data) {
    static const Call call{"standard_cmd_write", kStandard, Slot::write, Slot::write, false, true,
                           kStandardWrite};
    return transfer(call, handle, header, length, nullptr, data);
}

// Uses the same header, checks and counters as standard_cmd_write, but both the header-only and
// the data frames take the slot without status. The progress callback is not run, even if one is
// registered.
int standard_cmd_write_without_read_return_status(ircmd_handle* handle,
                                                  const vdcmd_std_header* header,
                                                  std::uint32_t length, const std::uint8_t* data) {
    static const Call call{"standard_cmd_write_without_read_return_status",
                           kStandard,
                           Slot::write_without_status,
                           Slot::write_without_status,
                           false,
                           false,
                           kStandardWriteNoStatus};
    return transfer(call, handle, header, length, nullptr, data);
}

// Both header addresses advance with each chunk. The progress counters in the handle are left
// alone and no callback runs.
int long_cmd_read(ircmd_handle* handle, const vdcmd_long_header* header, std::uint32_t length,
                  std::uint8_t* data) {
    static const Call call{"long_cmd_read", kLong, Slot::read, Slot::write, true, false, kLongRead};
    return transfer(call, handle, header, length, data, nullptr);
}

int long_cmd_write(ircmd_handle* handle, const vdcmd_long_header* header, std::uint32_t length,
                   const std::uint8_t* data) {
    static const Call call{"long_cmd_write", kLong, Slot::write, Slot::write, false, false,
                           kLongWrite};
    return transfer(call, handle, header, length, nullptr, data);
}

}  // extern "C"
