// The XMODEM block transmitter and the byte-level helpers of the serial firmware download.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "iruart_internal.h"
#include "iruart_log.h"
#include "iruart_xmodem.h"
#include "sdk_crc.h"

namespace iruart {
namespace {

constexpr int kHandshakeTries = 16;
// A silent line uses up all tries: 16 times 20 s, so 320 s pass before the transfer gives up.
constexpr std::uint16_t kHandshakeTimeoutMs = 20000;
constexpr std::uint16_t kAnswerTimeoutMs = 10000;
constexpr std::uint16_t kSecondCanTimeoutMs = 20000;
constexpr std::uint16_t kEotTimeoutMs = 20000;
// Counts the first send too, so a block is repeated five times at most.
constexpr int kBlockSends = 6;
constexpr int kEotSends = 10;

// Chosen by the receiver's opening byte: checksum adds one check byte to a block, crc and
// streaming add two, and streaming waits for no answer to a block.
enum class Mode { none, checksum, crc, streaming };

void send_cancel(uart_handle* handle) {
    for (int i = 0; i < 3; ++i) {
        send_byte(handle, kCan);
    }
    // Reads away what the receiver still sends; on a silent line this takes one full 15 s
    // time-out.
    xmodem_flush_input(handle);
}

// After a first CAN: a second one within timeout_ms means the receiver cancels; it is then
// acknowledged and the input drained.
bool receiver_cancels(uart_handle* handle, std::uint16_t timeout_ms) {
    int second = 0;
    // The byte read here is used up even when it is not a CAN; the caller then carries on, so a
    // single CAN cancels nothing.
    if (receive_byte(handle, timeout_ms, &second, 1) == 0 && second == kCan) {
        send_byte(handle, kAck);
        xmodem_flush_input(handle);
        return true;
    }
    return false;
}

}  // namespace

int drain_input(uart_handle* handle, std::uint16_t timeout_ms, bool log_bytes) {
    int drained = 0;
    for (; drained < kDrainLimit; ++drained) {
        int byte = 0;
        int rc = receive_byte(handle, timeout_ms, &byte, log_bytes ? 0 : 1);
        if (log_bytes && rc == 0) {
            IRUART_DEBUG("the data which is listened to is 0x%.2x", static_cast<unsigned>(byte));
        }
        // A zero byte ends the drain like a failed read and is not counted: 0x43 0x43 0x00 returns
        // 2.
        if (rc != 0 || byte == 0) {
            break;
        }
    }
    return drained;
}

}  // namespace iruart

using namespace iruart;

extern "C" {

int receive_byte(uart_handle* handle, uint16_t timeout_ms, int* byte, int log) {
    if (byte != nullptr) {
        *byte = 0;
    }
    if (handle == nullptr || byte == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    std::uint8_t value = 0;
    std::size_t got = 0;
    serialport::Status status = serialport::read(port_of(handle), &value, 1, timeout_ms, &got);
    if (status == serialport::Status::failed || status == serialport::Status::hangup) {
        if (log != 0) {
            IRUART_ERROR("uart read error!");
        }
        return IRUART_ERROR_READ;
    }
    if (got == 0) {
        if (log != 0) {
            IRUART_ERROR("uart select time out!");
        }
        return IRUART_ERROR_TIMEOUT;
    }
    *byte = value;
    return IRUART_SUCCESS;
}

// Reports nothing to the caller, who notices a lost byte only by the missing answer.
void send_byte(uart_handle* handle, uint8_t byte) {
    if (handle == nullptr ||
        serialport::write_all(port_of(handle), &byte, 1) != serialport::Status::ok) {
        IRUART_ERROR("write error");
    }
}

void xmodem_flush_input(uart_handle* handle) {
    if (handle != nullptr) {
        drain_input(handle, kFlushTimeoutMs, false);
    }
}

void ymodem_header_fill(const void* source, uint8_t* block, uint32_t count) {
    const auto* info = static_cast<const ymodem_file_info*>(source);
    if (info == nullptr || block == nullptr || count == 0) {
        return;
    }
    const char* name = info->file_name != nullptr ? info->file_name : "";
    // The %c with 0 puts a zero byte between name and length: fw.bin with 1000 gives "fw.bin", a
    // zero, then "1000". At most count - 1 bytes of text and a closing zero are written; bytes
    // after that keep the padding set by xmodem_transmit.
    std::snprintf(reinterpret_cast<char*>(block), count, "%s%c%u", name, 0,
                  static_cast<unsigned>(info->length));
}

uint16_t xmodem_crc16(const uint8_t* data, uint32_t length) {
    return data == nullptr ? 0 : sdkcrc::crc16_xmodem(data, length);
}

int xmodem_transmit(uart_handle* handle, xmodem_fill_function fill, const void* source,
                    uint32_t size, int one_k, int header_mode) {
    // A null source is accepted when the size is 0; no block goes out then, only the handshake
    // and, outside header mode, the EOT.
    if (handle == nullptr || (fill == nullptr && source == nullptr && size > 0) ||
        size > kMaxTransmitSize) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    Mode mode = Mode::none;
    for (int attempt = 0; attempt < kHandshakeTries && mode == Mode::none; ++attempt) {
        int byte = 0;
        if (receive_byte(handle, kHandshakeTimeoutMs, &byte, 1) != 0) {
            continue;
        }
        if (byte == kNak) {
            mode = Mode::checksum;
        } else if (byte == 'C') {
            mode = Mode::crc;
        } else if (byte == 'G') {
            mode = Mode::streaming;
        } else if (byte == kCan && receiver_cancels(handle, kAnswerTimeoutMs)) {
            return XMODEM_CANCELLED;
        }
    }
    if (mode == Mode::none) {
        send_cancel(handle);
        return XMODEM_NO_HANDSHAKE;
    }

    const std::uint8_t padding = header_mode != 0 ? 0x00 : kPadding;
    const std::size_t check_bytes = mode == Mode::checksum ? 1 : 2;
    std::uint8_t block[3 + 1024 + 2];
    std::uint8_t number = header_mode != 0 ? 0 : 1;
    // Whole blocks count, padding included, so this may pass the size: signed, never wrapping.
    std::int64_t sent = 0;
    for (;;) {
        std::int64_t remaining = static_cast<std::int64_t>(size) - sent;
        // With one_k, a size of 1100 goes out as 1024 and then 128, since 76 bytes remain; a size
        // of 1160 leaves 136, so a second block of 1024 follows with 888 bytes of padding.
        std::size_t block_size = (one_k != 0 && remaining > 128) ? 1024 : 128;
        std::int64_t count = std::min<std::int64_t>(remaining, block_size);
        if (count <= 0) {
            break;
        }
        std::uint8_t* data = block + 3;
        block[0] = block_size == 1024 ? kStx : kSoh;
        block[1] = number;
        block[2] = static_cast<std::uint8_t>(255 - number);
        std::memset(data, padding, block_size);
        // fill is given no offset, so for more than one block it has to keep track of its place
        // itself.
        if (fill != nullptr) {
            fill(source, data, static_cast<std::uint32_t>(count));
        } else {
            std::memcpy(data, static_cast<const std::uint8_t*>(source) + sent,
                        static_cast<std::size_t>(count));
        }
        if (mode == Mode::checksum) {
            std::uint8_t sum = 0;
            for (std::size_t i = 0; i < block_size; ++i) {
                sum = static_cast<std::uint8_t>(sum + data[i]);
            }
            data[block_size] = sum;
        } else {
            // The CRC covers data and padding but not the three leading bytes, and goes out high
            // byte first.
            std::uint16_t crc = xmodem_crc16(data, static_cast<std::uint32_t>(block_size));
            data[block_size] = static_cast<std::uint8_t>(crc >> 8);
            data[block_size + 1] = static_cast<std::uint8_t>(crc & 0xFF);
        }
        const std::size_t block_length = 3 + block_size + check_bytes;

        bool accepted = false;
        for (int send = 0; send < kBlockSends && !accepted; ++send) {
            // Drops late answers to an earlier send, so an old ACK is not taken for this one.
            serialport::purge_input(port_of(handle));
            if (serialport::write_all(port_of(handle), block, block_length) !=
                serialport::Status::ok) {
                IRUART_ERROR("write error");
            }
            if (mode == Mode::streaming) {
                accepted = true;
                break;
            }
            int answer = 0;
            // A time-out, a NAK or a stray byte costs one send, and the same block goes out again
            // unchanged.
            if (receive_byte(handle, kAnswerTimeoutMs, &answer, 1) != 0) {
                continue;
            }
            if (answer == kAck) {
                accepted = true;
            } else if (answer == kCan && receiver_cancels(handle, kSecondCanTimeoutMs)) {
                return XMODEM_CANCELLED;
            }
        }
        if (!accepted) {
            send_cancel(handle);
            return XMODEM_BLOCK_FAILED;
        }
        ++number;
        sent += static_cast<std::int64_t>(block_size);
        // Progress is reported for one_k transfers only. A size of 1100 gives about 0.93 and then
        // 1.0, as the padded count of 1152 passes the size. The pointer refers to a local variable
        // and is valid only during the call.
        if (one_k != 0 && handle->callback != nullptr) {
            float fraction =
                sent >= static_cast<std::int64_t>(size)
                    ? 1.0f
                    : static_cast<float>(static_cast<double>(sent) / static_cast<double>(size));
            handle->callback(&fraction, handle->user_data);
        }
    }
    // No EOT follows a header block; the result counts padding, so a header of 1 to 128 bytes
    // returns 128.
    if (header_mode != 0) {
        return static_cast<int>(sent);
    }
    for (int attempt = 0; attempt < kEotSends; ++attempt) {
        send_byte(handle, kEot);
        int answer = 0;
        // Any other answer, a NAK or a CAN included, only leads to the next of the ten attempts.
        // On a silent line they take 200 s before the flush below.
        if (receive_byte(handle, kEotTimeoutMs, &answer, 1) == 0 && answer == kAck) {
            return static_cast<int>(sent);
        }
    }
    xmodem_flush_input(handle);
    return XMODEM_EOT_FAILED;
}

}  // extern "C"
