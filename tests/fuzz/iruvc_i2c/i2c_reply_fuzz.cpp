// A read's reply as a device may send it: byte 0 of the input is the request's frame type, the
// rest is the reply (at most 256 bytes, in a buffer of exactly that size). The reply's own type
// byte may say anything; the check must stay inside the reply. Every input byte is also taken as
// an access-status byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "iruvc_i2c_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const iruvc::AccessStatus s = iruvc::i2c_access_status(data[i]);
        const bool done = (data[i] & 0x03) == 0;
        if ((s == iruvc::AccessStatus::done) != done) {
            std::abort();
        }
    }
    if (size < 1) {
        return 0;
    }
    iruvc::I2cReplyLayout layout{};
    if (!iruvc::i2c_reply_layout(data[0], &layout)) {
        return 0;
    }
    const std::size_t length = size - 1 > 256 ? 256 : size - 1;
    if (length < layout.header) {
        return 0;
    }
    std::vector<std::uint8_t> reply(data + 1, data + 1 + length);
    reply.shrink_to_fit();
    (void)iruvc::i2c_reply_crc_ok(reply.data(), static_cast<std::uint16_t>(length), layout);
    return 0;
}
