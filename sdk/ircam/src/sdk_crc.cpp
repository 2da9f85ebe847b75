/*
 * Builds both lookup tables at compile time, one entry per value of a byte, then folds the input
 * into the running CRC one byte at a time. A length of zero returns the CRC passed in.
 */
#include "sdk_crc.h"

#include <array>

namespace sdkcrc {
namespace {

constexpr std::array<std::uint16_t, 256> make_crc16_table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t value = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            // For i = 1 the value reaches 0x8000 after seven shifts, and the eighth drops that bit
            // and leaves 0x1021.
            value = static_cast<std::uint16_t>((value & 0x8000u) != 0 ? (value << 1) ^ 0x1021u
                                                                      : value << 1);
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> make_crc32_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr auto kCrc16Table = make_crc16_table();
constexpr auto kCrc32Table = make_crc32_table();

}  // namespace

std::uint16_t crc16_xmodem(const std::uint8_t* data, std::size_t length, std::uint16_t crc) {
    for (std::size_t i = 0; i < length; ++i) {
        // The top byte picks the entry and the cast drops what was shifted out: from 0, byte 0x01
        // gives 0x1021, then byte 0x10 picks entry 0 and gives 0x2100.
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ data[i]) & 0xFFu]);
    }
    return crc;
}

std::uint32_t crc32_mpeg2(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    for (std::size_t i = 0; i < length; ++i) {
        crc = (crc << 8) ^ kCrc32Table[((crc >> 24) ^ data[i]) & 0xFFu];
    }
    return crc;
}

}  // namespace sdkcrc
