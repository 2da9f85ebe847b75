// What every transport needs to know of a command frame: the header length, from the frame type
// in byte 0 (standard frames 1 and 16: 18 bytes, short frames 2: 12, long frames 3: 24).
#pragma once

#include <cstdint>

namespace sdkframe {

// 0 for a frame type no transport knows.
constexpr std::uint16_t header_length(std::uint8_t frame_type) {
    switch (frame_type) {
        case 1:
        case 16:
            return 18;
        case 2:
            return 12;
        case 3:
            return 24;
        default:
            return 0;
    }
}

}  // namespace sdkframe
