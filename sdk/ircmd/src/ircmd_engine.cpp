/*
 * Carries out a command described by a Command row: build lays out the header, exchange picks the
 * framing call, and set, action and get put the null, range and row checks in front of them. get
 * also receives the reply in a local buffer and hands it to the row's decoder. During an exchange
 * the polling time in the handle may be changed, and it is put back on every way out. Log lines
 * carry the row's function name, so they point to the public command and not to these helpers.
 */
#include "ircmd_engine.h"

#include <cstring>

#include "ircmd_log.h"

namespace ircmd::engine {
namespace {

const char* failure_message(Framing framing) {
    switch (framing) {
        case Framing::std_read:
            return "standard_cmd_read failed";
        case Framing::std_write:
            return "standard_cmd_write failed";
        case Framing::std_write_no_status:
            return "standard_cmd_write_without_read_return_status failed";
        case Framing::long_read:
            return "long_cmd_read failed";
        case Framing::long_write:
            return "long_cmd_write failed";
        case Framing::short_read:
            // The one short-frame query (the device status of some models) reports its failure
            // as its standard-frame variant does.
            return "standard_cmd_read failed";
    }
    return "";
}

void log_if(const Command& command, const char* message) {
    if (message != nullptr && message[0] != '\0') {
        fail(command, message);
    }
}

}  // namespace

// The sum is formed in 32 bits so that it can be capped: 60000 + 10000 gives 65535, where 16-bit
// arithmetic would wrap to 4464.
std::uint16_t saturating_add(std::uint16_t a, std::uint16_t b) {
    std::uint32_t sum = static_cast<std::uint32_t>(a) + b;
    return static_cast<std::uint16_t>(sum > 0xFFFFu ? 0xFFFFu : sum);
}

// Dereferences the handle at once, so it must not be null, and it must outlive this object.
// saved_plus adds to the present polling time (2000 with an amount of 500 gives 2500);
// base_plus_extra ignores the present value and starts from the amount.
PollingRaise::PollingRaise(ircmd_handle* handle, Raise raise, std::uint16_t amount)
    : handle_(handle), saved_(handle->polling_time) {
    switch (raise) {
        case Raise::none:
            break;
        case Raise::saved_plus:
            handle_->polling_time = saturating_add(saved_, amount);
            break;
        case Raise::base_plus_extra:
            handle_->polling_time = saturating_add(amount, handle_->extra_polling_time);
            break;
    }
}

PollingRaise::~PollingRaise() {
    handle_->polling_time = saved_;
}

void fail(const Command& command, const char* message) {
    IRCMD_ERROR_AS(command.function, "%s", message);
}

void note(const Command& command, const char* message) {
    IRCMD_DEBUG_AS(command.function, "%s", message);
}

// Writes the value lowest byte first: 0x1234 with width 2 at offset 8 puts 0x34 in byte 8 and 0x12
// in byte 9. Bytes that would fall past the long header are dropped.
void place(Header& header, std::uint8_t offset, std::uint8_t width, std::uint64_t value) {
    for (std::uint8_t i = 0; i < width && offset + i < VDCMD_LONG_HEADER_LENGTH; ++i) {
        header.bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Header build(const Command& command, std::int64_t value) {
    Header header;
    std::memcpy(header.bytes, command.header, sizeof command.header);
    for (const Fixed& fixed : command.fixed) {
        // Offset 0 marks an unused entry, so a fixed byte can never replace the first header byte.
        // The value is placed after these and wins if offsets overlap.
        if (fixed.offset != 0) {
            header.bytes[fixed.offset] = fixed.value;
        }
    }
    if (command.value.width != 0) {
        place(header, command.value.offset, command.value.width, static_cast<std::uint64_t>(value));
    }
    return header;
}

int detect(ircmd_handle* handle, const char* function, std::uint32_t* code) {
    int result = get_current_device_type(handle);
    if (result != 0) {
        IRCMD_ERROR_AS(function, "get current device type failed");
        return result;
    }
    *code = handle->device_type;
    return IRCMD_SUCCESS;
}

// Callers must have checked the handle. Any non-zero framing result is logged and becomes
// IRCMD_ERROR_COMMAND, so the original code is not passed on.
int exchange(ircmd_handle* handle, const Command& command, Header& header, std::uint32_t length,
             std::uint8_t* data) {
    PollingRaise raise(handle, command.raise, command.raise_amount);
    int result = IRCMD_ERROR_PARAM;
    auto* std_header = reinterpret_cast<vdcmd_std_header*>(header.bytes);
    auto* long_header = reinterpret_cast<vdcmd_long_header*>(header.bytes);
    auto* short_header = reinterpret_cast<vdcmd_short_header*>(header.bytes);
    switch (command.framing) {
        case Framing::std_read:
            result = standard_cmd_read(handle, std_header, length, data);
            break;
        case Framing::std_write:
            result = standard_cmd_write(handle, std_header, length, data);
            break;
        case Framing::std_write_no_status:
            result =
                standard_cmd_write_without_read_return_status(handle, std_header, length, data);
            break;
        case Framing::long_read:
            result = long_cmd_read(handle, long_header, length, data);
            break;
        case Framing::long_write:
            result = long_cmd_write(handle, long_header, length, data);
            break;
        case Framing::short_read:
            // The short frame takes its length as one byte; without this check 256 would be cast
            // to 0.
            if (length > 0xFF) {
                fail(command, failure_message(command.framing));
                return IRCMD_ERROR_COMMAND;
            }
            result = short_cmd_read(handle, short_header, static_cast<std::uint8_t>(length), data);
            break;
    }
    if (result != 0) {
        fail(command, failure_message(command.framing));
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int set(ircmd_handle* handle, const Command& command, std::int64_t value) {
    if (handle == nullptr) {
        log_if(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // Both limits are inclusive. A row without a value field skips the check, and build then
    // ignores the value.
    if (command.value.width != 0 && (value < command.min || value > command.max)) {
        log_if(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, value);
    return exchange(handle, command, header, 0, nullptr);
}

int action(ircmd_handle* handle, const Command& command) {
    if (handle == nullptr) {
        log_if(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    return exchange(handle, command, header, 0, nullptr);
}

int get(ircmd_handle* handle, const Command& command, void* out) {
    if (handle == nullptr || out == nullptr) {
        // The output's own message is used only when the handle is valid and the row has one; a
        // null handle takes precedence.
        log_if(command, handle != nullptr && command.out_null_message != nullptr
                            ? command.out_null_message
                            : command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The length check keeps the reply within the local buffer below.
    if (command.reply_length == 0 || command.reply_length > kMaxReply ||
        command.decode == nullptr) {
        fail(command, "command row has no reply");  // a fault of the row, caught by the tests
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    std::uint8_t reply[kMaxReply] = {};
    int result = exchange(handle, command, header, command.reply_length, reply);
    if (result != 0) {
        return result;
    }
    // Reached only after a successful exchange, so a failed one leaves out untouched; the
    // decoder's result is returned as it is.
    return command.decode(reply, command.reply_length, out);
}

}  // namespace ircmd::engine
