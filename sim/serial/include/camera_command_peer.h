// The first camera type's serial command port on a pseudo-terminal: the host opens path(), this
// peer plays the camera on the master side in a thread of its own.
//
// Frames are 55 AA, command, length, data, checksum (low byte of the sum of all bytes before it),
// 5A. The camera answers the identity query (16) with a frame holding "RV227 New"; palette (31),
// shutter (03) and range (02) change the CameraState its capture stream reports. Frames with a bad
// checksum or end byte are ignored. Other behaviours stand in for the wrong device on a port:
// silence, a device answering with other bytes, one flooding the line, and one whose reply holds
// the identity's hexadecimal text only across byte boundaries.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture_stream.h"

namespace simserial {

enum class CommandPeerKind {
    camera,
    silent,       // hears, never answers
    other_bytes,  // answers every query with a reply of another device
    flood,        // answers with an endless stream of bytes (the identity far into it)
    straddle,     // answers with bytes whose hex text holds the identity's, shifted by a nibble
};

class CameraCommandPeer {
public:
    CameraCommandPeer(CommandPeerKind kind, simcapture::CameraState& state);
    ~CameraCommandPeer();  // the pseudo-terminal goes away with the peer
    CameraCommandPeer(const CameraCommandPeer&) = delete;
    CameraCommandPeer& operator=(const CameraCommandPeer&) = delete;

    const std::string& path() const { return path_; }

    // Every byte heard, and the commands of the well-formed frames among them.
    std::vector<std::uint8_t> received() const;
    std::vector<std::uint8_t> commands() const;
    // Waits up to `timeout_ms` until `count` bytes were heard and acted on.
    bool wait_received(std::size_t count, int timeout_ms) const;

    // The frame of a command, as the camera expects it.
    static std::vector<std::uint8_t> frame(std::uint8_t command,
                                           const std::vector<std::uint8_t>& data);

private:
    void run();
    void feed(const std::uint8_t* data, std::size_t size);
    void on_frame(std::uint8_t command, const std::vector<std::uint8_t>& data);
    void send(const std::vector<std::uint8_t>& bytes);

    CommandPeerKind kind_;
    simcapture::CameraState& state_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1;  // held open so the line never hangs up under the host
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool flooding_ = false;  // peer thread

    mutable std::mutex mutex_;
    mutable std::condition_variable received_changed_;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> commands_;
    std::vector<std::uint8_t> pending_;  // bytes of a frame not complete yet
    std::size_t handled_ = 0;            // bytes heard and acted on
};

}  // namespace simserial
