// The serial port under the serial channel: a thin termios layer.
//
// - Opening: read and write, no controlling terminal, non-blocking, close-on-exec; exclusive
//   through TIOCEXCL and flock(LOCK_EX | LOCK_NB). A failed open leaves no descriptor open.
// - Settings: raw mode, 8 data bits, no parity, one stop bit, receiver on, modem lines ignored.
// - Reads wait with poll() up to a deadline on the SDK clock (sdk_clock.h); EINTR is retried, and a
//   hang-up is an error, not a time-out. Writes send every byte, then tcdrain().
// - Purge drops unread input only (TCIFLUSH).
//
// Waiting: a timed read polls the descriptor in short real slices and measures its deadline on
// the SDK clock. After a slice in which nothing arrived the clock must have moved on by the
// pacing's clock slice; where it has not (a virtual clock), the rest is slept on the SDK clock.
// With the steady clock the poll itself covers the slice, so production waits cost nothing extra
// and data wake the reader at once. Tests with a virtual clock shorten the real poll and lengthen
// the clock slice, so a time-out of 20 s passes in a few real milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace serialport {

struct Port;

enum class Status {
    ok,       // all bytes moved
    timeout,  // the deadline passed first (a read may have got some bytes)
    hangup,   // the other side went away
    failed,   // the system call failed
};

// A name that is a path is used as it is; "\\.\COMn" and "COMn" (n from 1) name the n-th of the
// sorted existing ttyUSB* ports followed by the sorted ttyACM* ports in `dev_dir` (ttyS* are never
// probed). An unknown COM number resolves to an empty string.
std::string resolve_name(const std::string& name, const std::string& dev_dir = "/dev");

// Opens the port exclusively; nullptr on failure (errno tells why), with nothing left open.
Port* open(const std::string& path);
// Closes the port and frees it; nullptr is ignored.
void close(Port* port);

// Reads the current line settings (fails on something that is not a terminal).
bool read_settings(Port* port);
// Raw 8N1 at `baudrate` (a standard rate; others fail).
bool apply_settings(Port* port, std::uint32_t baudrate);
// Drops unread input.
bool purge_input(Port* port);

// Writes all bytes, then waits until they left. A stalled write gives up after `timeout_ms`.
Status write_all(Port* port, const std::uint8_t* data, std::size_t length,
                 std::uint32_t timeout_ms = 5000);
// Reads until `length` bytes arrived or `timeout_ms` passed on the SDK clock; *got tells how many.
// A time-out of 0 takes only what is there within one real poll.
Status read(Port* port, std::uint8_t* data, std::size_t length, std::uint32_t timeout_ms,
            std::size_t* got);

struct WaitPacing {
    int poll_ms;                   // real length of one poll
    std::uint64_t clock_slice_us;  // SDK-clock length of one empty slice
};
// Process-wide; returns the previous pacing. The default is {20, 20000}.
WaitPacing set_wait_pacing(WaitPacing pacing);

}  // namespace serialport
