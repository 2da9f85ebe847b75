// The command engine: every command of the library is one descriptor row (a `Command`) run by
// the engine, plus hand-written code only for what a row cannot say (model-dependent headers,
// several exchanges, mapped values, several arguments).
//
// Adding a command:
//   1. Write its row: function name (for log lines), framing, header bytes 0-3, constant header
//      bytes, where the argument goes (offset and width) and its accepted range, the reply length
//      and decoder of a read, the polling raise, and the messages.
//   2. Write the exported function as one call: `set(handle, row, value)` for a setting,
//      `action(handle, row)` for a header-only trigger, `get(handle, row, out)` for a query.
//   3. For a special case use the pieces below: `build` (header of a row with one value placed),
//      `place` (another value into a header), `detect` (device-model code), `exchange` (the one
//      framing call of a row with its polling raise and failure message). Add a sweep case to
//      tests/sdk/ircmd so the frame is checked byte for byte against the simulated module.
//
// The shape every command shares, which the engine keeps:
//   - checks first, in order: handle (and outputs) null, then argument ranges; a refused call
//     sends nothing and returns -200;
//   - a header that is zero except the bytes the command fills; the framing fills bytes 12-17;
//   - one framing call; its failure logs "standard_cmd_write failed" (or the framing's own name)
//     under the command's name and returns -205;
//   - a raised polling budget (`PollingRaise`) is put back on every path, and a raise saturates at
//     65535 instead of wrapping;
//   - a reply is decoded from the engine's own buffer into the caller's typed output, which is
//     written only on success; nothing is written past a caller's output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ircmd.h"

namespace ircmd::engine {

enum class Framing : std::uint8_t {
    std_read,
    std_write,
    std_write_no_status,  // standard_cmd_write_without_read_return_status
    long_read,
    long_write,
    short_read,
};

// How a command raises the polling budget for its one exchange.
enum class Raise : std::uint8_t {
    none,
    saved_plus,       // the budget before the call + amount
    base_plus_extra,  // amount + the handle's extra polling time (5000 on codes 1 and 2)
};

// Where a value goes in the header: `width` bytes (1, 2 or 4, little-endian) from `offset`.
// Width 0: the command carries no value.
struct Field {
    std::uint8_t offset = 0;
    std::uint8_t width = 0;
};

// A constant header byte beyond bytes 0-3 (offset 0: none).
struct Fixed {
    std::uint8_t offset = 0;
    std::uint8_t value = 0;
};

// Turns a reply into the caller's output. `reply` holds exactly `length` bytes (the row's reply
// length). Returns 0, or -205 for a reply the command cannot take (the output is then untouched).
using Decoder = int (*)(const std::uint8_t* reply, std::uint32_t length, void* out);

constexpr std::size_t kMaxReply = 64;  // replies decoded through the engine's buffer

struct Command {
    const char* function;  // the exported name, shown in log lines
    Framing framing;
    std::uint8_t header[4];  // frame type, class, sub-command, argument byte
    Fixed fixed[2];          // further constant header bytes
    Field value;             // where a setting's value goes
    std::int64_t min;        // accepted values of a setting, inclusive
    std::int64_t max;
    const char* null_message;        // null handle (or output); "" logs nothing
    const char* range_message;       // value outside min..max
    std::uint32_t reply_length = 0;  // query: bytes read (at most kMaxReply through `get`)
    Decoder decode = nullptr;        // query: reply -> output
    Raise raise = Raise::none;
    std::uint16_t raise_amount = 0;
    const char* out_null_message = nullptr;  // null output when it differs from null_message
};

// Full header, sized for the longest (24 bytes); unused tail stays zero.
struct Header {
    std::uint8_t bytes[VDCMD_LONG_HEADER_LENGTH] = {};
};

// A setting: checks handle and range, places `value`, one exchange.
int set(ircmd_handle* handle, const Command& command, std::int64_t value);
// A header-only trigger: checks the handle, one exchange.
int action(ircmd_handle* handle, const Command& command);
// A query: checks handle and output, one read of reply_length bytes, decodes into `out`.
int get(ircmd_handle* handle, const Command& command, void* out);

// ---- pieces for hand-written commands ----------------------------------------------------------
// The row's header with `value` placed in its field.
Header build(const Command& command, std::int64_t value = 0);
// Puts `value` (width 1, 2 or 4 bytes, little-endian, truncated to the width) at `offset`.
void place(Header& header, std::uint8_t offset, std::uint8_t width, std::uint64_t value);
// Runs get_current_device_type; on failure logs "get current device type failed" under `function`
// and returns its result. On success `code` holds the device-model code.
int detect(ircmd_handle* handle, const char* function, std::uint32_t* code);
// The row's framing call with its polling raise; logs the framing's failure message under the
// row's function and returns -205 on failure.
int exchange(ircmd_handle* handle, const Command& command, Header& header, std::uint32_t length,
             std::uint8_t* data);
// Logs a message under the row's function (error level / debug level).
void fail(const Command& command, const char* message);
void note(const Command& command, const char* message);

// Restores the handle's polling budget when it goes out of scope.
class PollingRaise {
public:
    PollingRaise(ircmd_handle* handle, Raise raise, std::uint16_t amount);
    ~PollingRaise();
    PollingRaise(const PollingRaise&) = delete;
    PollingRaise& operator=(const PollingRaise&) = delete;

private:
    ircmd_handle* handle_;
    std::uint16_t saved_;
};

// a + b, 65535 at most.
std::uint16_t saturating_add(std::uint16_t a, std::uint16_t b);

}  // namespace ircmd::engine
