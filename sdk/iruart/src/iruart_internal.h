// Operations shared by the serial channel's sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iruart.h"
#include "serial_port.h"

namespace iruart {

inline serialport::Port* port_of(uart_handle* handle) {
    return static_cast<serialport::Port*>(handle->port);
}

// Sets one rate: the requested one when it is 115200 or 921600, otherwise 115200.
int checkout_baudrate(uart_handle* handle, std::uint32_t baudrate);
// Purges the input, then writes all bytes: 0, -500 or -506.
int iruart_write_data_to_dev(uart_handle* handle, const std::uint8_t* data, std::size_t length);
// Reads exactly count bytes, each read within timeout_ms: 0, -500, -505 or -507.
int iruart_read_data_from_dev(uart_handle* handle, std::uint8_t* data, std::size_t count,
                              std::uint16_t timeout_ms);
// Hex dump at the debug level.
void uart_data_print(const std::uint8_t* data, std::size_t length);

// Control characters of the download and the detection.
constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kPadding = 0x1A;

constexpr std::uint16_t kFlushTimeoutMs = 15000;
// A device that keeps talking must not hold a drain for ever: it stops after this many bytes.
constexpr int kDrainLimit = 1024;
// Bytes sent are reported as an int: larger sources are refused.
constexpr std::uint32_t kMaxTransmitSize = 0x7FFFF000u;

// Reads single bytes within timeout_ms each until none or a zero byte arrives (at most
// kDrainLimit); with log_bytes every byte is logged at the debug level, otherwise the final failed
// read is logged at the error level. Returns the bytes read before the last.
int drain_input(uart_handle* handle, std::uint16_t timeout_ms, bool log_bytes);

}  // namespace iruart
