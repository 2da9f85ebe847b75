/*
 * Wraps a command frame for sending and checks the bytes that come back. Both checkers test the
 * size first, because reply_fields cuts the reply at fixed offsets without looking at its length,
 * and then stop at the first test that fails. The status is tested before the CRC, so a reply with
 * a non-zero status and a wrong CRC counts as a status error.
 */
#include "uart_envelope.h"

#include "iruart.h"
#include "iruart_log.h"
#include "sdk_crc.h"
#include "sdk_frame.h"

namespace uartwire {
namespace {

// Low byte first: the bytes BE AA give 0xAABE.
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::size_t header_length(std::uint8_t frame_type) { return sdkframe::header_length(frame_type); }

std::vector<std::uint8_t> build_request(const std::uint8_t* frame, std::uint16_t length) {
    std::vector<std::uint8_t> request(kRequestPrefix + length);
    request[0] = 'U';
    request[1] = 'C';
    request[2] = 'I';
    // Low byte first as well: a length of 300 is sent as 2C 01.
    request[3] = static_cast<std::uint8_t>(length & 0xFF);
    request[4] = static_cast<std::uint8_t>(length >> 8);
    for (std::size_t i = 0; i < length; ++i) {
        request[kRequestPrefix + i] = frame[i];
    }
    return request;
}

ReplyFields reply_fields(const std::uint8_t* reply, std::size_t data_length) {
    ReplyFields fields{};
    fields.magic_header = le16(reply);
    fields.length = le16(reply + 2);
    fields.status = reply[4];
    // With 4 data bytes the data sit at 5 to 8, the CRC at 9 and the end magic at 11, 13 bytes in
    // all; the computed CRC covers bytes 0 to 8.
    fields.crc = le16(reply + 5 + data_length);
    fields.magic_end = le16(reply + 7 + data_length);
    fields.computed_crc = sdkcrc::crc16_xmodem(reply, 5 + data_length);
    return fields;
}

int check_read_reply(const std::uint8_t* reply, std::size_t reply_length, std::size_t data_length) {
    if (reply == nullptr || reply_length != data_length + kReplyOverhead) {
        IRUART_ERROR("uart length verified error");
        return IRUART_ERROR_ENVELOPE;
    }
    ReplyFields f = reply_fields(reply, data_length);
    // Logged before the tests, so the fields of a rejected reply can still be seen.
    IRUART_DEBUG("magic_header = %x", f.magic_header);
    IRUART_DEBUG("length = %x", f.length);
    IRUART_DEBUG("status = %x", f.status);
    IRUART_DEBUG("data_crc16 = %x", f.crc);
    IRUART_DEBUG("magic_end = %x", f.magic_end);
    if (f.magic_header != kMagicHeader) {
        IRUART_ERROR("uart magic header verified error");
        return IRUART_ERROR_ENVELOPE;
    }
    if (f.magic_end != kMagicEnd) {
        IRUART_ERROR("uart magic end verified error");
        return IRUART_ERROR_ENVELOPE;
    }
    // The length field counts the status byte too: 4 data bytes are announced as 5.
    if (f.length != data_length + 1) {
        IRUART_ERROR("uart length verified error");
        return IRUART_ERROR_ENVELOPE;
    }
    if (f.status != 0) {
        IRUART_ERROR("uart status verified error");
        return IRUART_ERROR_STATUS;
    }
    if (f.crc != f.computed_crc) {
        IRUART_ERROR("uart CRC verified error");
        return IRUART_ERROR_CRC;
    }
    return IRUART_SUCCESS;
}

int check_write_reply(const std::uint8_t* reply, std::size_t reply_length) {
    if (reply == nullptr || reply_length != kReplyOverhead) {
        IRUART_ERROR("magic header or magic end error");
        return IRUART_ERROR_ENVELOPE;
    }
    // No data here, so the CRC covers just the first five bytes.
    ReplyFields f = reply_fields(reply, 0);
    if (f.magic_header != kMagicHeader || f.magic_end != kMagicEnd) {
        IRUART_ERROR("magic header or magic end error");
        return IRUART_ERROR_ENVELOPE;
    }
    if (f.status != 0) {
        IRUART_ERROR("status error");
        return IRUART_ERROR_STATUS;
    }
    if (f.crc != f.computed_crc) {
        IRUART_ERROR("data crc error");
        return IRUART_ERROR_CRC;
    }
    return IRUART_SUCCESS;
}

}  // namespace uartwire
