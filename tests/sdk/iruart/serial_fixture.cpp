/*
 * Runs the serial library against a simulated module on a virtual clock and builds the command
 * frames the tests send. While a PeerPacedClock lives it is the installed sdkclock, so library
 * sleeps go through it to the shared VirtualClock and the peer. SerialTest sets the poll pacing,
 * the log capture and the two handles before a test body runs, but the port stays closed until a
 * test opens it. LogCapture hands the library a raw pointer to itself, so TearDown unregisters it
 * before the fixture's members are destroyed.
 */
#include "serial_fixture.h"

#include <dirent.h>

#include "sdk_crc.h"

namespace vexmor::test {

PeerPacedClock::PeerPacedClock(VirtualClock& clock, simserial::SerialPeer& peer)
    : clock_(clock), peer_(peer), previous_(sdkclock::install(this)) {}

PeerPacedClock::~PeerPacedClock() {
    sdkclock::install(previous_);
}

void PeerPacedClock::sleep_us(std::uint64_t us) {
    // Advancing the clock first could time out a reply the peer is still producing.
    peer_.wait_idle();
    clock_.sleep_us(us);
    peer_.tick(clock_.monotonic_us());
}

void LogCapture::start(int level) {
    iruart_log_register(level, receive, this);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

void LogCapture::receive(const char* text, void* user) {
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->lines_.emplace_back(text);
}

void SerialTest::SetUp() {
    // Real polls of 1 ms, each empty one worth a second of the virtual clock.
    saved_pacing_ = serialport::set_wait_pacing({1, 1'000'000});
    log.start(0);
    ASSERT_EQ(ir_control_handle_create(&control), 0);
    uart = iruart_handle_create(control);
    ASSERT_NE(uart, nullptr);
}

void SerialTest::TearDown() {
    // gtest runs TearDown even after a failed SetUp, so either handle may be null here. A test may
    // also have deleted the driver handle itself.
    if (control != nullptr) {
        if (control->driver_handle != nullptr) {
            iruart_handle_delete(control);
        }
        ir_control_handle_delete(&control);
    }
    iruart_log_register(2, nullptr, nullptr);
    serialport::set_wait_pacing(saved_pacing_);
}

void SerialTest::open_port() {
    std::wstring path = wide_path();
    ASSERT_EQ(iruart_open(uart, path.c_str()), 0);
}

std::vector<std::uint8_t> make_frame(std::uint8_t type, std::uint8_t command_class,
                                     std::uint8_t sub_command, std::uint16_t read_length,
                                     const std::vector<std::uint8_t>& data,
                                     std::uint8_t parameter) {
    std::size_t header = type == 2 ? 12 : type == 3 ? 24 : 18;
    std::size_t length_at = type == 2 ? 2 : type == 3 ? 16 : 12;
    std::size_t data_crc_at = type == 2 ? 8 : type == 3 ? 20 : 14;
    std::vector<std::uint8_t> frame(header, 0);
    frame[0] = type;
    frame[1] = command_class;
    frame[2] = sub_command;
    if (type != 2) {
        frame[4] = parameter;
    }
    // Data takes precedence over read_length: five data bytes store 05 00, low byte first.
    std::uint16_t chunk = data.empty() ? read_length : static_cast<std::uint16_t>(data.size());
    frame[length_at] = static_cast<std::uint8_t>(chunk & 0xFF);
    frame[length_at + 1] = static_cast<std::uint8_t>(chunk >> 8);
    if (!data.empty()) {
        std::uint16_t crc = sdkcrc::crc16_xmodem(data.data(), data.size());
        frame[data_crc_at] = static_cast<std::uint8_t>(crc & 0xFF);
        frame[data_crc_at + 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    // This sum covers the data CRC, so it must come last: an 18-byte header is summed over bytes 0
    // to 15 and the result goes to 16 and 17.
    std::uint16_t crc = sdkcrc::crc16_xmodem(frame.data(), header - 2);
    frame[header - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[header - 1] = static_cast<std::uint8_t>(crc >> 8);
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

int open_descriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        // The count includes the entries for "." and ".." and the descriptor opendir itself holds,
        // so only differences between two calls mean anything.
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

}  // namespace vexmor::test
