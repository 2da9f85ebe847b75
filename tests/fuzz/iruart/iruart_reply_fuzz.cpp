// The serial channel's reply checks over any bytes: the first byte is the number of data bytes the
// host asked for, the rest is what came from the line (of any length). A reply of the expected
// length is checked a second time with its CRC field made right, so the checks after the CRC are
// reached too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iruart.h"
#include "uart_envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        iruart_log_register(2, nullptr, nullptr);
        return true;
    }();
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    std::size_t asked = data[0];
    // An exact copy, so the sanitizer sees any read past the reply.
    std::vector<std::uint8_t> reply(data + 1, data + size);
    const std::uint8_t* bytes = reply.empty() ? nullptr : reply.data();
    int read_result = uartwire::check_read_reply(bytes, reply.size(), asked);
    int write_result = uartwire::check_write_reply(bytes, reply.size());
    if (read_result != 0 && read_result != IRUART_ERROR_ENVELOPE &&
        read_result != IRUART_ERROR_STATUS && read_result != IRUART_ERROR_CRC) {
        __builtin_trap();
    }
    if (read_result == 0 && reply.size() != asked + uartwire::kReplyOverhead) {
        __builtin_trap();
    }
    if (write_result == 0 && reply.size() != uartwire::kReplyOverhead) {
        __builtin_trap();
    }
    if (reply.size() == asked + uartwire::kReplyOverhead) {
        const std::uint16_t crc = uartwire::reply_fields(reply.data(), asked).computed_crc;
        reply[5 + asked] = static_cast<std::uint8_t>(crc & 0xFF);
        reply[6 + asked] = static_cast<std::uint8_t>(crc >> 8);
        const int fixed_read = uartwire::check_read_reply(reply.data(), reply.size(), asked);
        if (fixed_read == IRUART_ERROR_CRC) {
            __builtin_trap();
        }
        // Only the CRC field changed: any other verdict stays as it was.
        if (read_result != IRUART_ERROR_CRC && fixed_read != read_result) {
            __builtin_trap();
        }
        if (asked == 0 &&
            uartwire::check_write_reply(reply.data(), reply.size()) == IRUART_ERROR_CRC) {
            __builtin_trap();
        }
    }
    return 0;
}
