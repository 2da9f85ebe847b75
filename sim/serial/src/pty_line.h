// The pseudo-terminal both serial peers play on: the master is the peer's side, the slave path is
// the port the host opens.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include <termios.h>

namespace simserial {

struct PtyLine {
    int master = -1;  // non-blocking
    int slave = -1;   // held open by the peer so the line never hangs up under the host
    std::string path;
};

// A new raw line; `speed` (0: left as it is) is set on the slave. Throws when no line is to be
// had.
PtyLine open_pty_line(speed_t speed);

// Writes all of `size` bytes to the master, waiting while it is full; gives up when `stop` is set
// or on an error.
void write_to_line(int master, const std::uint8_t* data, std::size_t size,
                   const std::atomic<bool>& stop);

}  // namespace simserial
