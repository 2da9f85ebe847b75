/*
 * Runs a terminal device through a non-blocking descriptor and builds its timed waits from short
 * polls. Callers open a Port, load its settings, apply a rate, move bytes and close it; loading
 * has to come before applying, because apply_settings edits the stored copy instead of asking the
 * device. write_all and read share step_towards, which polls in real time through wait_ready but
 * measures the deadline on the SDK clock. One pair of pacing values serves the whole process, so
 * changing it affects each open port.
 */
#include "serial_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdk_clock.h"

namespace serialport {

struct Port {
    int fd = -1;
    bool exclusive = false;  // TIOCEXCL was set and must be cleared on close
    termios settings{};
};

namespace {

std::atomic<int> g_poll_ms{20};
std::atomic<std::uint64_t> g_clock_slice_us{20000};

// The number behind "\\.\COM" or "COM"; false when the name is not of that form. COM0 is of
// that form and names no port.
bool com_number(const std::string& name, unsigned* number) {
    std::string rest = name;
    const std::string device_prefix = "\\\\.\\";
    if (rest.compare(0, device_prefix.size(), device_prefix) == 0) {
        rest = rest.substr(device_prefix.size());
    }
    if (rest.size() < 4 || (rest.compare(0, 3, "COM") != 0 && rest.compare(0, 3, "com") != 0)) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t i = 3; i < rest.size(); ++i) {
        char c = rest[i];
        // The bound is tested before a digit is added, so value ends at 1000009 at most and cannot
        // overflow.
        if (c < '0' || c > '9' || value > 100000) {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    *number = value;
    return true;
}

// Ports named <prefix><digits> in dir, sorted by their number.
std::vector<std::string> ports_of(const std::string& dir, const std::string& prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            std::string name = entry->d_name;
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
                continue;
            }
            std::string digits = name.substr(prefix.size());
            // Nine digits at most fit an unsigned long even where it has 32 bits; names such as
            // ttyUSB0.old are skipped.
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            found.emplace_back(std::strtoul(digits.c_str(), nullptr, 10), name);
        }
        ::closedir(d);
    }
    // Sorts by number before name, so ttyUSB2 comes ahead of ttyUSB10, which plain text order
    // would reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& entry : found) {
        paths.push_back(dir + "/" + entry.second);
    }
    return paths;
}

// B0 marks a rate outside the list; apply_settings must refuse it, since as a real speed it asks
// the terminal to hang up.
speed_t speed_of(std::uint32_t baudrate) {
    switch (baudrate) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B0;
    }
}

// Waits for `events` on the port for one real slice at most (0: only looks). 1 ready, 0 nothing,
// -1 failed, -2 hang-up.
int wait_ready(Port* port, short events, int poll_ms) {
    pollfd pfd{port->fd, events, 0};
    int rc;
    do {
        rc = ::poll(&pfd, 1, poll_ms);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        return -1;
    }
    if (rc == 0) {
        return 0;
    }
    // The wanted event is tested before the hang-up flags, so bytes still buffered when the other
    // side leaves are read first.
    if ((pfd.revents & events) != 0) {
        return 1;
    }
    if ((pfd.revents & POLLNVAL) != 0) {
        return -1;
    }
    return (pfd.revents & (POLLHUP | POLLERR)) != 0 ? -2 : 0;
}

// One step towards a deadline on the SDK clock. Polls once for a real slice (also the last time,
// after the deadline passed, so bytes already on their way still count); after an empty poll
// makes sure the SDK clock has moved on by the clock slice. Returns what wait_ready returned, or 2
// when the deadline passed with nothing ready.
int step_towards(Port* port, short events, std::uint64_t deadline_us) {
    std::uint64_t start = sdkclock::now_us();
    bool expired = start >= deadline_us;
    int ready = wait_ready(port, events, g_poll_ms.load());
    if (ready != 0) {
        return ready;
    }
    if (expired) {
        return 2;
    }
    std::uint64_t now = sdkclock::now_us();
    std::uint64_t slice = g_clock_slice_us.load();
    // With the defaults and a steady clock the empty poll has used up the 20000 us and nothing is
    // slept. If the clock stands still at 0 and the deadline is 50000, the steps sleep 20000,
    // 20000 and 10000; the next one finds the deadline reached, polls once more and returns 2.
    if (now < deadline_us && now - start < slice) {
        sdkclock::sleep_us(std::min(slice - (now - start), deadline_us - now));
    }
    return 0;
}

}  // namespace

std::string resolve_name(const std::string& name, const std::string& dev_dir) {
    unsigned number = 0;
    if (!com_number(name, &number)) {
        return name;
    }
    if (number == 0) {
        return std::string();  // never a relative file named "COM0"
    }
    std::vector<std::string> ports = ports_of(dev_dir, "ttyUSB");
    std::vector<std::string> acm = ports_of(dev_dir, "ttyACM");
    ports.insert(ports.end(), acm.begin(), acm.end());
    // With ttyUSB0, ttyUSB3 and ttyACM0 present, COM2 is ttyUSB3, COM3 is ttyACM0 and COM4 is
    // empty, which open turns into ENOENT. The numbers are positions, so they shift when a device
    // comes or goes.
    return number <= ports.size() ? ports[number - 1] : std::string();
}

Port* open(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier and makes a full output queue show up
    // as EAGAIN in write_all, where the deadline applies.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    auto* port = new Port;
    port->fd = fd;
    // Something that is not a terminal has no exclusive mode; its settings fail later instead.
    if (::ioctl(fd, TIOCEXCL) == 0) {
        port->exclusive = true;
    } else if (errno != ENOTTY) {
        int saved = errno;
        close(port);
        errno = saved;
        return nullptr;
    }
    // Exclusive mode does not stop a privileged process, so an advisory lock is taken too; closing
    // the descriptor releases it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int saved = errno;
        close(port);
        errno = saved;
        return nullptr;
    }
    return port;
}

void close(Port* port) {
    if (port == nullptr) {
        return;
    }
    if (port->fd >= 0) {
        // Exclusive mode belongs to the terminal, not to this descriptor, so it is cleared while
        // the descriptor is still open.
        if (port->exclusive) {
            ::ioctl(port->fd, TIOCNXCL);
        }
        ::close(port->fd);
    }
    delete port;
}

bool read_settings(Port* port) {
    return port != nullptr && ::tcgetattr(port->fd, &port->settings) == 0;
}

bool apply_settings(Port* port, std::uint32_t baudrate) {
    speed_t speed = speed_of(baudrate);
    if (port == nullptr || speed == B0) {
        return false;
    }
    // Works on a copy, so a failure below leaves the stored settings as they were.
    termios t = port->settings;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // The system read returns at once even with no data; all waiting is left to poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) {
        return false;
    }
    if (::tcsetattr(port->fd, TCSANOW, &t) != 0) {
        return false;
    }
    port->settings = t;
    return true;
}

bool purge_input(Port* port) {
    return port != nullptr && ::tcflush(port->fd, TCIFLUSH) == 0;
}

Status write_all(Port* port, const std::uint8_t* data, std::size_t length,
                 std::uint32_t timeout_ms) {
    if (port == nullptr || (data == nullptr && length > 0)) {
        return Status::failed;
    }
    // One deadline covers the whole buffer and is looked at only when the descriptor takes no more
    // bytes.
    std::uint64_t deadline = sdkclock::now_us() + static_cast<std::uint64_t>(timeout_ms) * 1000u;
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(port->fd, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            return errno == EIO ? Status::hangup : Status::failed;
        }
        int ready = step_towards(port, POLLOUT, deadline);
        if (ready == 2) {
            return Status::timeout;
        }
        if (ready < 0) {
            return ready == -2 ? Status::hangup : Status::failed;
        }
    }
    int rc;
    do {
        // Waits for the driver to send what it has queued; this part is outside the deadline and
        // also runs for a length of 0.
        rc = ::tcdrain(port->fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? Status::ok : Status::failed;
}

Status read(Port* port, std::uint8_t* data, std::size_t length, std::uint32_t timeout_ms,
            std::size_t* got) {
    std::size_t received = 0;
    if (got != nullptr) {
        *got = 0;
    }
    if (port == nullptr || (data == nullptr && length > 0)) {
        return Status::failed;
    }
    // Widened before multiplying, since a timeout_ms above 4294967 would wrap in 32 bits.
    std::uint64_t deadline = sdkclock::now_us() + static_cast<std::uint64_t>(timeout_ms) * 1000u;
    Status status = Status::ok;
    while (received < length) {
        int ready = step_towards(port, POLLIN, deadline);
        if (ready == 0) {
            continue;
        }
        // Bytes read so far are kept and reported through got; a passed deadline ends the read
        // only once nothing is ready.
        if (ready == 2) {
            status = Status::timeout;
            break;
        }
        if (ready < 0) {
            status = ready == -2 ? Status::hangup : Status::failed;
            break;
        }
        ssize_t n = ::read(port->fd, data + received, length - received);
        if (n > 0) {
            received += static_cast<std::size_t>(n);
        } else if (n == 0) {
            // Readable but nothing to read: the end of the line.
            status = Status::hangup;
            break;
        } else if (errno != EINTR && errno != EAGAIN) {
            status = errno == EIO ? Status::hangup : Status::failed;
            break;
        }
    }
    if (got != nullptr) {
        *got = received;
    }
    return status;
}

WaitPacing set_wait_pacing(WaitPacing pacing) {
    WaitPacing previous{g_poll_ms.load(), g_clock_slice_us.load()};
    // A negative length would make poll wait for ever, so it is raised to 0, which only looks.
    g_poll_ms.store(std::max(pacing.poll_ms, 0));
    g_clock_slice_us.store(pacing.clock_slice_us);
    return previous;
}

}  // namespace serialport
