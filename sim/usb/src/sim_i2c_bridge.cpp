/*
 * Answers the vendor requests of a simulated USB-to-I2C bridge. request() takes mutex_ and passes
 * an outgoing frame to bridge_command(), which handles mode switches and flash commands itself, or
 * else on to the module model. The outcome of a delivered frame is kept as state rather than
 * returned: answer() stores the access status and reply() the data, and the host collects both
 * with later in-requests. The device status decides whether flash commands are accepted, and a
 * mode command changes it only after some polls. The private methods take no lock and count on
 * request() holding it.
 */
#include "sim_i2c_bridge.h"

#include <algorithm>
#include <cstring>

#include <libusb.h>

namespace usbsim {
namespace {

constexpr std::uint16_t kIndexFrame = 0x1D00;
constexpr std::uint16_t kIndexAccessStatus = 0x0200;
constexpr std::uint16_t kIndexDeviceStatus = 0x000C;

constexpr std::uint8_t kAccessDone = 0x00;
constexpr std::uint8_t kAccessBusy = 0x01;
constexpr std::uint8_t kAccessError = 0x06;
constexpr std::uint8_t kDeviceRom = 1;
constexpr std::uint8_t kDeviceCache = 2;

std::uint32_t get16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t get32(const std::uint8_t* p) {
    return get16(p) | get16(p + 2) << 16;
}

// A module error as the bridge reports it: bit 1 and the error in bits 2-7.
std::uint8_t access_error(std::uint8_t module_status) {
    // Module status 5, for example, becomes 0x16: 5 << 2 is 0x14, plus bit 1. A status whose low
    // six bits are zero would leave a bare 0x02 with no error in bits 2-7, so the general error
    // replaces it.
    const auto byte = static_cast<std::uint8_t>(0x02 | ((module_status << 2) & 0xFC));
    return byte != 0x02 ? byte : kAccessError;
}

// Offset of the two-byte data CRC inside the request header, chosen by the frame's first byte;
// frame_in() writes the reply's CRC there.
std::size_t crc_position(std::uint8_t frame_type) {
    switch (frame_type) {
        case 2:
            return 8;
        case 3:
            return 20;
        default:
            return 14;
    }
}

}  // namespace

int I2cBridge::request(bool in, std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (data == nullptr || length == 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    if (!in) {
        return index == kIndexFrame ? frame_out(data, length) : LIBUSB_ERROR_PIPE;
    }
    switch (index) {
        case kIndexFrame:
            return frame_in(data, length);
        case kIndexAccessStatus:
            data[0] = access_status();
            return 1;
        case kIndexDeviceStatus:
            data[0] = poll_device_status();
            return 1;
        default:
            return LIBUSB_ERROR_PIPE;
    }
}

int I2cBridge::frame_out(const std::uint8_t* frame, std::uint16_t length) {
    if (bridge_command(frame, length)) {
        return length;
    }
    const simmod::FrameKind kind = simmod::classify(frame, length);
    const simmod::Answer a =
        module_.exchange(kind.direction, frame, length, kind.read_length, 0, "i2c");
    // An undelivered frame leaves the access status of the previous command in place. An error
    // from the module is different: the transfer succeeds with its full length and the host learns
    // of the error from the access status.
    if (!a.delivered) {
        return LIBUSB_ERROR_IO;
    }
    if (a.status != simmod::kStatusDone) {
        answer(access_error(a.status));
        return length;
    }
    answer(kAccessDone);
    if (kind.direction == simmod::Direction::read) {
        reply(frame, std::min<std::size_t>(length, simmod::header_length(frame[0])), a.data);
    } else {
        // answer() has just cleared the count, so it must be set afterwards. With 2 busy polls the
        // host reads busy, busy, then done.
        busy_left_ = a.busy_polls;
    }
    return length;
}

bool I2cBridge::bridge_command(const std::uint8_t* frame, std::uint16_t length) {
    if (length < 18 || frame[0] != 1 || (frame[1] != 0x01 && frame[1] != 0x02)) {
        return false;
    }
    const std::uint8_t sub = frame[2];
    const bool mode = frame[1] == 0x01 && (sub == 0x41 || sub == 0x42);
    const bool flash = frame[1] == 0x02 && (sub == 0x44 || sub == 0xC1 || sub == 0x84);
    if (!mode && !flash) {
        return false;
    }
    // The header CRC covers bytes 0-15 and is checked before any state changes. From here on each
    // outcome returns true, errors included, so that the frame does not reach the module as well.
    if (get16(frame + 16) != simmod::crc16(frame, 16)) {
        answer(access_error(simmod::kStatusHeaderCrcError));
        return true;
    }
    if (mode) {
        switching_ = true;
        switch_target_ = sub == 0x42 ? kDeviceRom : kDeviceCache;
        switch_left_ = switch_polls_;
        answer(kAccessDone);
        return true;
    }
    if (device_status_ != kDeviceRom) {
        answer(access_error(simmod::kStatusError));
        return true;
    }
    std::vector<std::uint8_t>& image = flash_[frame[3] != 0 ? 1 : 0];
    const std::uint32_t address = get32(frame + 8);
    const std::size_t chunk = length - 18u;
    if (sub == 0x44) {
        if (chunk != 0 || address % kBlock != 0 || address >= kFlashLimit) {
            answer(access_error(simmod::kStatusPhaseError));
            return true;
        }
        image.resize(std::max<std::size_t>(image.size(), address + kBlock), 0xFF);
        std::fill(image.begin() + address, image.begin() + address + kBlock, 0xFF);
        answer(kAccessDone);
        return true;
    }
    if (sub == 0xC1) {
        // The chunk is far smaller than kFlashLimit, so the subtraction cannot wrap, whereas
        // address + chunk could for an address near the top of 32 bits.
        if (chunk == 0 || get16(frame + 12) != chunk ||
            get16(frame + 14) != simmod::crc16(frame + 18, chunk) ||
            address > kFlashLimit - chunk) {
            answer(access_error(simmod::kStatusDataCrcError));
            return true;
        }
        image.resize(std::max<std::size_t>(image.size(), address + chunk), 0xFF);
        std::memcpy(image.data() + address, frame + 18, chunk);
        const std::uint32_t block = address - address % kBlock;
        // Only a write that starts at the block's first byte is spoiled: with block 0x1000 marked
        // bad, a chunk at 0x1000 has its first byte changed and one at 0x1100 is kept whole. The
        // command still answers done, so the damage shows only when the flash is read or its CRC
        // compared.
        if (address == block && bad_blocks_[frame[3] != 0 ? 1 : 0].count(block) != 0) {
            image[address] ^= 0x5A;  // the cell does not keep what was written
        }
        answer(kAccessDone);
        return true;
    }
    // 0x84: the CRC-32 of a range, as a 4-byte read.
    const std::uint32_t range = get32(frame + 4);
    if (chunk != 0 || get16(frame + 12) != 4 || range > kFlashLimit ||
        address > kFlashLimit - range) {
        answer(access_error(simmod::kStatusPhaseError));
        return true;
    }
    // Bytes past the end of the image count as erased, so a range that was never written has the
    // CRC of that many 0xFF bytes.
    std::vector<std::uint8_t> bytes(range, 0xFF);
    if (address < image.size()) {
        const std::size_t n = std::min<std::size_t>(range, image.size() - address);
        std::memcpy(bytes.data(), image.data() + address, n);
    }
    const std::uint32_t crc = simmod::crc32(bytes.data(), bytes.size());
    answer(kAccessDone);
    reply(frame, 18,
          {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
           static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)});
    return true;
}

void I2cBridge::reply(const std::uint8_t* header, std::size_t header_length,
                      std::vector<std::uint8_t> data) {
    reply_header_.assign(header, header + header_length);
    reply_data_ = std::move(data);
    have_reply_ = true;
}

int I2cBridge::frame_in(std::uint8_t* data, std::uint16_t length) {
    if (!have_reply_) {
        return LIBUSB_ERROR_PIPE;
    }
    // The bridge's reply buffer: the request header with the data CRC of what follows it, then
    // the data, zero-padded to the length asked. It stays until the next read replaces it.
    std::vector<std::uint8_t> out(length, 0);
    const std::size_t header = reply_header_.size();
    std::memcpy(out.data(), reply_header_.data(), std::min<std::size_t>(header, length));
    if (length > header) {
        std::memcpy(out.data() + header, reply_data_.data(),
                    std::min<std::size_t>(reply_data_.size(), length - header));
    }
    const std::size_t pos = crc_position(reply_header_.empty() ? 0 : reply_header_[0]);
    // The CRC covers all that follows the header in this read, padding included, so it depends on
    // the length asked for. corrupt_reply_ is used up only when a CRC is written; a read shorter
    // than the header leaves it for a later one.
    if (length >= header && pos + 2 <= header) {
        std::uint16_t crc = simmod::crc16(out.data() + header, length - header);
        if (corrupt_reply_) {
            crc ^= 0x0100;
            corrupt_reply_ = false;
        }
        out[pos] = static_cast<std::uint8_t>(crc);
        out[pos + 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    std::memcpy(data, out.data(), length);
    return length;
}

std::uint8_t I2cBridge::access_status() {
    // Scripted bytes go out first, one a read, and leave busy_left_ and access_ alone, so the
    // command's own status follows once the script is empty.
    if (!scripted_.empty()) {
        const std::uint8_t s = scripted_.front();
        scripted_.pop_front();
        return s;
    }
    if (busy_left_ > 0) {
        --busy_left_;
        return kAccessBusy;
    }
    return access_;
}

std::uint8_t I2cBridge::poll_device_status() {
    if (switching_) {
        // With switch_left_ at 2, the first two polls return the old status and the third the new
        // one. A negative count matches neither branch, so the switch stays pending.
        if (switch_left_ == 0) {
            device_status_ = switch_target_;
            switching_ = false;
        } else if (switch_left_ > 0) {
            --switch_left_;
        }
    }
    return device_status_;
}

void I2cBridge::script_access_status(const std::uint8_t* statuses, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_.insert(scripted_.end(), statuses, statuses + count);
}

void I2cBridge::set_device_status(std::uint8_t status) {
    std::lock_guard<std::mutex> lock(mutex_);
    device_status_ = status;
    // A switch still pending would otherwise overwrite this status at a later poll.
    switching_ = false;
}

std::uint8_t I2cBridge::device_status() {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_status_;
}

void I2cBridge::set_switch_polls(int polls) {
    std::lock_guard<std::mutex> lock(mutex_);
    switch_polls_ = polls < 0 ? -1 : polls;
}

void I2cBridge::corrupt_flash_block(bool ext, std::uint32_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    bad_blocks_[ext ? 1 : 0].insert(offset - offset % kBlock);
}

void I2cBridge::corrupt_next_reply() {
    std::lock_guard<std::mutex> lock(mutex_);
    corrupt_reply_ = true;
}

std::size_t I2cBridge::flash_size(bool ext) {
    std::lock_guard<std::mutex> lock(mutex_);
    return flash_[ext ? 1 : 0].size();
}

std::size_t I2cBridge::flash_read(bool ext, std::uint32_t offset, std::uint8_t* out,
                                  std::size_t capacity) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<std::uint8_t>& image = flash_[ext ? 1 : 0];
    if (out == nullptr || offset >= image.size()) {
        return 0;
    }
    const std::size_t n = std::min(capacity, image.size() - offset);
    std::memcpy(out, image.data() + offset, n);
    return n;
}

}  // namespace usbsim
