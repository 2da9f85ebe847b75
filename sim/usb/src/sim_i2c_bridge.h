// The module's USB-to-I2C bridge: command frames arrive as vendor requests 0x45 (out) and 0x44
// (in) with wValue 0x78; wIndex 0x1D00 carries frames, 0x0200 the access status byte and 0x000C
// the device status byte. Ordinary commands go to the module model; the bridge itself keeps the
// device status (rom 1, cache 2) and the NOR flash that the firmware download writes.
//
// Access status byte: 0 done, 1 busy, bit 1 with any of bits 2-7 an error.
// Flash commands (standard frames, class 2): 0x44 erases the 4096-byte block at bytes 8-11,
// 0xC1 writes its chunk at bytes 8-11, 0x84 reads back the CRC-32/MPEG-2 of bytes 4-7 bytes from
// bytes 8-11. Byte 3 picks the flash (1 external). They are taken in rom status only.
// Mode commands (class 1): 0x42 switches to rom, 0x41 to cache, after a few device-status polls.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "sim_module.h"

namespace usbsim {

class I2cBridge {
public:
    explicit I2cBridge(simmod::Module& module) : module_(module) {}

    // One vendor request of the bridge; bytes moved or a libusb error.
    int request(bool in, std::uint16_t index, std::uint8_t* data, std::uint16_t length);

    void script_access_status(const std::uint8_t* statuses, std::size_t count);
    void set_device_status(std::uint8_t status);
    std::uint8_t device_status();
    void set_switch_polls(int polls);
    void corrupt_flash_block(bool ext, std::uint32_t offset);
    void corrupt_next_reply();
    std::size_t flash_size(bool ext);
    std::size_t flash_read(bool ext, std::uint32_t offset, std::uint8_t* out, std::size_t capacity);

    // Largest flash the bridge models; commands beyond it answer an error status.
    static constexpr std::uint32_t kFlashLimit = 16u << 20;
    static constexpr std::uint32_t kBlock = 4096;

private:
    int frame_out(const std::uint8_t* frame, std::uint16_t length);
    int frame_in(std::uint8_t* data, std::uint16_t length);
    std::uint8_t access_status();
    std::uint8_t poll_device_status();
    // Flash and mode commands; false when the frame is none of them.
    bool bridge_command(const std::uint8_t* frame, std::uint16_t length);
    void answer(std::uint8_t status) {
        access_ = status;
        busy_left_ = 0;
    }
    void reply(const std::uint8_t* header, std::size_t header_length,
               std::vector<std::uint8_t> data);

    std::mutex mutex_;
    simmod::Module& module_;
    std::deque<std::uint8_t> scripted_;
    std::uint8_t access_ = 0;
    std::uint32_t busy_left_ = 0;
    bool have_reply_ = false;
    std::vector<std::uint8_t> reply_header_;
    std::vector<std::uint8_t> reply_data_;
    bool corrupt_reply_ = false;
    std::uint8_t device_status_ = 2;
    bool switching_ = false;
    std::uint8_t switch_target_ = 0;
    int switch_polls_ = 2;
    int switch_left_ = 0;
    std::vector<std::uint8_t> flash_[2];
    std::set<std::uint32_t> bad_blocks_[2];
};

}  // namespace usbsim
