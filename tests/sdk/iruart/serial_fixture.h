// A serial channel on a real pseudo-terminal with the simulated module on its far side, under a
// virtual clock that moves only while the module has nothing more to say.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ircam.h"
#include "iruart.h"
#include "sdk_clock.h"
#include "serial_peer.h"
#include "serial_port.h"
#include "sim_module.h"
#include "virtual_clock.h"

namespace vexmor::test {

// Sleeps of the code under test first wait until the peer took and answered everything, then
// advance the virtual clock and let the peer act on the new time.
class PeerPacedClock final : public sdkclock::Clock {
public:
    PeerPacedClock(VirtualClock& clock, simserial::SerialPeer& peer);
    ~PeerPacedClock() override;
    PeerPacedClock(const PeerPacedClock&) = delete;
    PeerPacedClock& operator=(const PeerPacedClock&) = delete;

    std::uint64_t monotonic_us() override { return clock_.monotonic_us(); }
    std::int64_t wall_us() override { return clock_.wall_us(); }
    void sleep_us(std::uint64_t us) override;

private:
    VirtualClock& clock_;
    simserial::SerialPeer& peer_;
    sdkclock::Clock* previous_;
};

// Log lines of the serial library, captured.
class LogCapture {
public:
    void start(int level = 0);
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;
    void clear();

private:
    static void receive(const char* text, void* user);
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class SerialTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::wstring wide_path() const { return std::wstring(peer.path().begin(), peer.path().end()); }
    // Opens the channel's port on the pseudo-terminal.
    void open_port();
    // Each empty real poll of a timed read worth `us` of the virtual clock (a second by default),
    // for a test that waits out long silences in fewer steps. The peer's waiting states act at
    // most once a step.
    void set_empty_poll_worth(std::uint64_t us) { serialport::set_wait_pacing({1, us}); }
    // Seconds of virtual time since `since_us`.
    double seconds_since(std::uint64_t since_us) {
        return static_cast<double>(clock.monotonic_us() - since_us) / 1e6;
    }

    VirtualClock virtual_clock;
    simmod::Module module;
    simserial::SerialPeer peer{module};
    PeerPacedClock clock{virtual_clock, peer};
    LogCapture log;
    ir_control_handle* control = nullptr;
    uart_handle* uart = nullptr;

private:
    serialport::WaitPacing saved_pacing_{};
};

// A command frame with valid CRCs: header of the type with class and sub-command, `read_length`
// in the chunk-length field for a read header, or `data` behind the header for a write;
// `parameter` in the first parameter byte (byte 4; short frames have none).
std::vector<std::uint8_t> make_frame(std::uint8_t type, std::uint8_t command_class,
                                     std::uint8_t sub_command, std::uint16_t read_length,
                                     const std::vector<std::uint8_t>& data = {},
                                     std::uint8_t parameter = 0);

// Open descriptors of this process.
int open_descriptors();

}  // namespace vexmor::test
