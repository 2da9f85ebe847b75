// The serial envelope around command frames: the request the host sends and the checks of the
// module's reply. Pure functions over caller buffers; nothing here touches the port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace uartwire {

constexpr std::size_t kRequestPrefix = 5;  // "UCI" and the u16 length
constexpr std::size_t kReplyOverhead = 9;  // magic, length, status, CRC, magic
constexpr std::uint16_t kMagicHeader = 0xAABE;
constexpr std::uint16_t kMagicEnd = 0xAAEB;

// Header length of a frame type: 1 and 16 give 18, 2 gives 12, 3 gives 24, any other 0.
std::size_t header_length(std::uint8_t frame_type);

// "UCI", u16 length, then the frame bytes.
std::vector<std::uint8_t> build_request(const std::uint8_t* frame, std::uint16_t length);

// The fields of a reply carrying data_length data bytes, as received, and the CRC computed over
// everything before the received CRC. Valid only when the reply holds data_length + 9 bytes.
struct ReplyFields {
    std::uint16_t magic_header;
    std::uint16_t length;
    std::uint8_t status;
    std::uint16_t crc;
    std::uint16_t magic_end;
    std::uint16_t computed_crc;
};
ReplyFields reply_fields(const std::uint8_t* reply, std::size_t data_length);

// Checks a read reply in the module's order: magic header, magic end, length field (data + 1),
// status, CRC. 0 or -508, -518, -502; a reply of another size than data_length + 9 is -508.
// Logs the fields at the debug level and the failing check at the error level.
int check_read_reply(const std::uint8_t* reply, std::size_t reply_length, std::size_t data_length);
// Checks a 9-byte write reply: both magics, status, CRC; the length field is not checked.
int check_write_reply(const std::uint8_t* reply, std::size_t reply_length);

}  // namespace uartwire
