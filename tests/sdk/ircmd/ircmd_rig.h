// A command handle over the in-process simulated module, and helpers to build expected frames.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ircam.h"
#include "ircmd.h"
#include "ircmd_log.h"
#include "sim_control.h"
#include "sim_module.h"

namespace ircmdtest {

using Bytes = std::vector<std::uint8_t>;

struct Rig {
    explicit Rig(unsigned model_code = 4) : module(model_code), channel(module) {
        ir_control_handle_create(&control);
        channel.bind(control);
        handle = ircmd_create_handle(control);
    }
    ~Rig() {
        ircmd_delete_handle(handle);
        ir_control_handle_delete(&control);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Learns the model now and forgets that exchange, so later counts are the command's own.
    void detect() {
        get_current_device_type(handle);
        module.clear_transcript();
    }
    std::vector<simmod::Exchange> frames() const { return module.transcript(); }
    // Gives the command handle the channel's detection and download slots (status: what the
    // detections report once their script is used up).
    void enable_firmware_slots(std::int32_t status, int result = 0) {
        channel.enable_firmware_slots(status, result);
        channel.bind(control);
        handle->detect_device_status = control->detect_device_status;
        handle->firmware_download = control->firmware_download;
    }

    simmod::Module module;
    simmod::ControlChannel channel;
    ir_control_handle* control = nullptr;
    ircmd_handle* handle = nullptr;
};

// Header of `type` with bytes 0-3 and further (offset, value) bytes, length/CRC fields completed
// the way the module expects them, followed by `data` (writes).
inline Bytes frame(std::initializer_list<std::uint8_t> first4,
                   std::initializer_list<std::pair<int, std::uint8_t>> more = {},
                   const Bytes& data = {}, std::size_t read_length = 0) {
    Bytes f(first4);
    std::uint8_t type = f[0];
    std::size_t header = simmod::header_length(type);
    f.resize(header, 0);
    for (const auto& [offset, value] : more) {
        f[static_cast<std::size_t>(offset)] = value;
    }
    std::size_t length_at = type == 2 ? 2 : type == 3 ? 16 : 12;
    std::size_t crc_at = type == 2 ? 8 : type == 3 ? 20 : 14;
    std::size_t chunk = data.empty() ? read_length : data.size();
    if (chunk > 0) {
        f[length_at] = static_cast<std::uint8_t>(chunk);
        f[length_at + 1] = static_cast<std::uint8_t>(chunk >> 8);
    }
    if (!data.empty()) {
        std::uint16_t crc = simmod::crc16(data.data(), data.size());
        f[crc_at] = static_cast<std::uint8_t>(crc);
        f[crc_at + 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    std::uint16_t crc = simmod::crc16(f.data(), header - 2);
    f[header - 2] = static_cast<std::uint8_t>(crc);
    f[header - 1] = static_cast<std::uint8_t>(crc >> 8);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// Collects the command library's log lines while alive.
struct LogCapture {
    LogCapture() { ircmd_log_register(0, &LogCapture::callback, this); }
    ~LogCapture() { ircmd_log_register(7, nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool has(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static void callback(const char* text, void* user) {
        static_cast<LogCapture*>(user)->lines.emplace_back(text);
    }
    std::vector<std::string> lines;
};

}  // namespace ircmdtest
