/*
 * Plays the camera's end of the line in one thread. That thread polls the master side, feeds what
 * it reads into a buffer, cuts whole frames out of it and acts on each according to the kind of
 * peer, either answering on the line or changing the shared CameraState. The mutex guards the
 * record of bytes and commands that other threads query, while the flooding flag stays within the
 * peer thread. Bytes count as handled only once their frames have been acted on, and waiting
 * callers rely on that.
 */
#include "camera_command_peer.h"

#include "pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace simserial {
namespace {

constexpr std::uint8_t kIdentity = 0x16;
constexpr std::uint8_t kPalette = 0x31;
constexpr std::uint8_t kShutter = 0x03;
constexpr std::uint8_t kRange = 0x02;
constexpr std::size_t kMaxPending = 512;
constexpr std::size_t kFloodLead = 4096;  // flood bytes before the identity shows up

const char kIdentityText[] = "RV227 New V1.0";

}  // namespace

// The length field is one byte, so data may hold at most 255 bytes. An identity query without data
// is 55 AA 16 00 15 5A: the first four bytes add up to 0x115, of which the low byte is kept.
std::vector<std::uint8_t> CameraCommandPeer::frame(std::uint8_t command,
                                                   const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    out.reserve(data.size() + 6);
    out.push_back(0x55);
    out.push_back(0xAA);
    out.push_back(command);
    out.push_back(static_cast<std::uint8_t>(data.size()));
    for (std::uint8_t byte : data) {
        out.push_back(byte);
    }
    std::uint8_t sum = 0;
    for (std::uint8_t byte : out) {
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    out.push_back(sum);
    out.push_back(0x5A);
    return out;
}

// Keeps a reference to the state, which must outlive the peer. The thread starts last, because it
// uses the master descriptor at once.
CameraCommandPeer::CameraCommandPeer(CommandPeerKind kind, simcapture::CameraState& state)
    : kind_(kind), state_(state) {
    const PtyLine line = open_pty_line(0);
    master_ = line.master;
    slave_ = line.slave;
    path_ = line.path;
    thread_ = std::thread([this] { run(); });
}

CameraCommandPeer::~CameraCommandPeer() {
    // The thread must have ended before the descriptors are closed, or it could poll a closed one.
    // Its short poll timeout lets it notice the flag soon.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    ::close(slave_);
    ::close(master_);
}

std::vector<std::uint8_t> CameraCommandPeer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<std::uint8_t> CameraCommandPeer::commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

bool CameraCommandPeer::wait_received(std::size_t count, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The count is a total since construction, not since this call, so a target already reached
    // returns at once. False means that the time ran out.
    return received_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                      [&] { return handled_ >= count; });
}

void CameraCommandPeer::run() {
    std::uint8_t buffer[1024];
    std::uint8_t junk[256];
    // Repeated lower-case letters contain neither 55 nor AA, so the noise never looks like the
    // start of a frame.
    for (std::size_t i = 0; i < sizeof(junk); ++i) {
        junk[i] = static_cast<std::uint8_t>('a' + i % 26);
    }
    std::size_t flooded = 0;
    bool identity_sent = false;
    while (!stop_.load()) {
        pollfd pfd{master_, POLLIN, 0};
        // Asked for only while flooding: an idle line is nearly always writable, so poll would
        // return at once and the loop would spin.
        if (flooding_) {
            pfd.events |= POLLOUT;
        }
        if (::poll(&pfd, 1, 2) <= 0) {
            continue;
        }
        if (pfd.revents & POLLIN) {
            const ssize_t n = ::read(master_, buffer, sizeof(buffer));
            if (n > 0) {
                feed(buffer, static_cast<std::size_t>(n));
            }
        }
        if (flooding_ && (pfd.revents & POLLOUT)) {
            // The identity goes out once, after at least 4096 bytes of noise, which is 16 full
            // writes of 256 bytes. The noise then goes on until the peer stops.
            if (flooded >= kFloodLead && !identity_sent) {
                send(frame(kIdentity,
                           std::vector<std::uint8_t>(kIdentityText,
                                                     kIdentityText + sizeof(kIdentityText) - 1)));
                identity_sent = true;
            }
            const ssize_t n = ::write(master_, junk, sizeof(junk));
            if (n > 0) {
                // Counts what the line really took, so short or failed writes don't bring the
                // identity forward.
                flooded += static_cast<std::size_t>(n);
            }
        }
    }
}

void CameraCommandPeer::feed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> frames;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.insert(received_.end(), data, data + size);
        pending_.insert(pending_.end(), data, data + size);
        // Take every whole frame; drop bytes that cannot start one.
        for (;;) {
            // A lone last byte is kept, as it may be the 55 of a header whose AA has not arrived
            // yet.
            while (pending_.size() >= 2 && !(pending_[0] == 0x55 && pending_[1] == 0xAA)) {
                pending_.erase(pending_.begin());
            }
            if (pending_.size() < 4) {
                break;
            }
            // Four header bytes, the data, then checksum and end byte: a length field of 1 makes 7
            // bytes. An incomplete frame waits in the buffer for the next read.
            const std::size_t total = 4 + pending_[3] + 2;
            if (pending_.size() < total) {
                break;
            }
            std::uint8_t sum = 0;
            for (std::size_t i = 0; i + 2 < total; ++i) {
                sum = static_cast<std::uint8_t>(sum + pending_[i]);
            }
            if (sum == pending_[total - 2] && pending_[total - 1] == 0x5A) {
                commands_.push_back(pending_[2]);
                frames.emplace_back(pending_[2],
                                    std::vector<std::uint8_t>(pending_.begin() + 4,
                                                              pending_.begin() + 4 + pending_[3]));
                pending_.erase(pending_.begin(), pending_.begin() + total);
            } else {
                // Drops just one byte of a bad frame, so that a good frame starting inside the
                // rejected bytes is still found.
                pending_.erase(pending_.begin());
            }
        }
        if (pending_.size() > kMaxPending) {
            pending_.clear();
        }
    }
    // Runs after the lock is released, so that a slow write to the line doesn't hold up threads
    // asking for the record.
    for (const auto& f : frames) {
        on_frame(f.first, f.second);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Raised only after the frames were acted on, so a successful wait_received means that
        // their state changes are in place. received() may already show bytes that are not counted
        // here yet.
        handled_ += size;
    }
    received_changed_.notify_all();
}

void CameraCommandPeer::on_frame(std::uint8_t command, const std::vector<std::uint8_t>& data) {
    switch (kind_) {
        case CommandPeerKind::silent:
            return;
        case CommandPeerKind::other_bytes:
            // The reply is a well-formed frame with the same command byte, so only its text tells
            // this device from the camera.
            if (command == kIdentity) {
                const char text[] = "XK100 Old";
                send(frame(kIdentity, std::vector<std::uint8_t>(text, text + sizeof(text) - 1)));
            }
            return;
        case CommandPeerKind::flood:
            // Any well-formed frame starts the flood, not just the identity query, and nothing
            // turns it off again.
            flooding_ = true;
            return;
        case CommandPeerKind::straddle:
            if (command == kIdentity) {
                // Hex text "F5256323237204E65770" holds "5256323237204E6577" from its second digit.
                send({0xF5, 0x25, 0x63, 0x23, 0x23, 0x72, 0x04, 0xE6, 0x57, 0x70});
            }
            return;
        case CommandPeerKind::camera:
            break;
    }
    // The identity is answered whatever data came with the query. The other three commands need
    // their exact data size and send no reply; anything else is dropped in silence, though it is
    // still listed in commands().
    if (command == kIdentity) {
        send(frame(kIdentity, std::vector<std::uint8_t>(
                                  kIdentityText, kIdentityText + sizeof(kIdentityText) - 1)));
    } else if (command == kPalette && data.size() == 1) {
        state_.set_palette(data[0]);
    } else if (command == kShutter && data.empty()) {
        state_.count_shutter();
    } else if (command == kRange && data.size() == 1) {
        state_.set_temperature_range(data[0]);
    }
}

void CameraCommandPeer::send(const std::vector<std::uint8_t>& bytes) {
    write_to_line(master_, bytes.data(), bytes.size(), stop_);
}

}  // namespace simserial
