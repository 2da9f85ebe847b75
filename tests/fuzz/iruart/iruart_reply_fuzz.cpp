// The serial channel's reply checks over any bytes: the first byte is the number of data bytes the
// host asked for, the rest is what came from the line (of any length).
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
    return 0;
}
