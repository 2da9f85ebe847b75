// How the I2C channel reads what the bridge sends back: the access-status byte and the data CRC
// of a read's reply. Kept apart so the checks can be driven with any bytes a device may send.
#pragma once

#include <cstdint>

namespace iruvc {

// Where a reply of a frame type keeps its header end and its data CRC.
struct I2cReplyLayout {
    std::uint16_t header;  // header length
    std::uint16_t crc_at;  // position of the little-endian data CRC inside the header
};

// The layout of a frame type the channel reads (1, 16, 2, 3); false for any other type.
bool i2c_reply_layout(std::uint8_t frame_type, I2cReplyLayout* layout);

// True when the CRC-16 of the reply's bytes after the header equals the CRC the header holds.
// The layout is the request's, never taken from the reply; `length` >= layout.header.
bool i2c_reply_crc_ok(const std::uint8_t* reply, std::uint16_t length,
                      const I2cReplyLayout& layout);

// Bits 0 and 1 clear: done; bit 1 alone with any of bits 2-7: error; anything else: busy.
enum class AccessStatus { done, busy, error };
AccessStatus i2c_access_status(std::uint8_t status);

}  // namespace iruvc
