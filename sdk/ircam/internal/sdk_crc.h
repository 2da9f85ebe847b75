// The two CRCs of the SDK, shared by every SDK library.
//   CRC-16/XMODEM: polynomial 0x1021, initial value 0, MSB first, no reflection, no final XOR
//     ("123456789" gives 0x31C3). Command frames (header and data CRCs), the serial channel's
//     replies and the I2C channel's read check.
//   CRC-32/MPEG-2: polynomial 0x04C11DB7, initial value 0xFFFFFFFF, MSB first, no reflection, no
//     final XOR ("123456789" gives 0x0376E6E7). Flash blocks of the I2C download and the
//     configuration-file CRC.
// Both are table driven (256 entries each, built at compile time). `crc` continues a running CRC
// so that data in pieces gives the same value as data in one piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdkcrc {

constexpr std::uint16_t kCrc16Initial = 0x0000;
constexpr std::uint32_t kCrc32Initial = 0xFFFFFFFFu;

std::uint16_t crc16_xmodem(const std::uint8_t* data, std::size_t length,
                           std::uint16_t crc = kCrc16Initial);
std::uint32_t crc32_mpeg2(const std::uint8_t* data, std::size_t length,
                          std::uint32_t crc = kCrc32Initial);

}  // namespace sdkcrc
