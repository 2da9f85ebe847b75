/*
 * Opens a raw pseudo-terminal pair and feeds its non-blocking master; the returned struct has no
 * destructor, so its holder must close both descriptors.
 */
#include "pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace simserial {

PtyLine open_pty_line(speed_t speed) {
    PtyLine line;
    line.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.master < 0 || ::grantpt(line.master) != 0 || ::unlockpt(line.master) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    char name[128] = {};
    if (::ptsname_r(line.master, name, sizeof(name)) != 0) {
        throw std::runtime_error("no pseudo-terminal name");
    }
    line.path = name;
    line.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.slave < 0) {
        throw std::runtime_error("pseudo-terminal slave does not open");
    }
    // Raw mode turns off echo and line editing on the slave, so protocol bytes such as 0x04 pass
    // unchanged.
    termios t{};
    ::tcgetattr(line.slave, &t);
    ::cfmakeraw(&t);
    if (speed != 0) {
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
    }
    ::tcsetattr(line.slave, TCSANOW, &t);
    ::fcntl(line.master, F_SETFL, ::fcntl(line.master, F_GETFL) | O_NONBLOCK);
    return line;
}

void write_to_line(int master, const std::uint8_t* data, std::size_t size,
                   const std::atomic<bool>& stop) {
    std::size_t done = 0;
    // A write may take only part of the data: after 1000 of 1500 bytes, the next pass sends the
    // last 500. Each wait on a full line lasts at most 2 ms, so `stop` is noticed even if the host
    // never reads.
    while (done < size && !stop.load()) {
        const ssize_t n = ::write(master, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            pollfd pfd{master, POLLOUT, 0};
            ::poll(&pfd, 1, 2);
        }
    }
}

}  // namespace simserial
