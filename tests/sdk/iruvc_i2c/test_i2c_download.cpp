// Firmware download into the module's NOR flash over the I2C bridge: the rom/cache switching,
// the blocks and their chunks, the CRC-32 check of each block, and the failures.
#include <gtest/gtest.h>
#include <libusb.h>

#include <cstring>
#include <map>
#include <vector>

#include "i2c_fixture.h"

namespace {

using vexmor::test::I2cTest;
using vexmor::test::kBridgeIn;
using vexmor::test::kBridgeOut;
using vexmor::test::kIndexDevice;
using vexmor::test::kIndexFrame;
using vexmor::test::LogCapture;

// The download callback is a plain function that receives a null user pointer here, so the values
// it records live in this function-local static. It lasts for the whole process and is shared by
// the tests.
std::vector<float>& progress() {
    static std::vector<float> values;
    return values;
}

// Copies the number out during the call, so nothing here depends on the pointer staying valid
// afterwards.
void on_progress(float* value, void* user) {
    EXPECT_EQ(user, nullptr);
    progress().push_back(*value);
}

// Repeatable pseudo-random contents: the seed is fixed and the arithmetic wraps modulo 2^32, so
// equal sizes give equal bytes and a shorter image is a prefix of a longer one. Bits 16 to 23 are
// used because the low bits of such a generator repeat quickly. Varied data makes a swapped or
// shifted chunk show up in the comparison with the flash.
std::vector<uint8_t> image(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 0x12345678;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

// Each byte is widened before its shift. Without the cast p[3] would be promoted to a signed int,
// and shifting a value of 0x80 or more by 24 would reach the sign bit.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// What the download sent, command by command, from the bus transcript.
struct Sent {
    // The fields taken from the 18-byte header that starts each frame, plus the length of the
    // control transfer that carried it. For a write the two lengths differ by the header: a chunk
    // of 46 travels in a transfer of 64.
    struct Command {
        uint8_t command_class;
        uint8_t sub;
        uint8_t ext;
        uint32_t param;
        uint32_t offset;
        uint16_t chunk;
        uint16_t wire_length;
    };
    std::vector<Command> commands;

    // Returns copies in the order they were sent, so entry i of the prepares and entry i of the
    // CRC reads belong to the same block.
    std::vector<Command> of(uint8_t command_class, uint8_t sub) const {
        std::vector<Command> out;
        for (const Command& c : commands) {
            if (c.command_class == command_class && c.sub == sub) {
                out.push_back(c);
            }
        }
        return out;
    }
};

Sent sent(const std::vector<usbsim_event>& frames) {
    Sent s;
    for (const usbsim_event& e : frames) {
        EXPECT_GE(e.data_length, 18);
        // The expectation above records a failure but does not stop the function, so short frames
        // must also be skipped here before the header bytes up to 13 are read.
        if (e.data_length < 18) {
            continue;
        }
        s.commands.push_back({e.data[1], e.data[2], e.data[3], le32(e.data + 4), le32(e.data + 8),
                              static_cast<uint16_t>(e.data[12] | e.data[13] << 8), e.wLength});
    }
    return s;
}

class DownloadTest : public I2cTest {
protected:
    void SetUp() override {
        I2cTest::SetUp();
        // The recorded values outlive a test, so they are dropped before each one. Otherwise the
        // checks on their number would depend on which tests ran earlier.
        progress().clear();
    }
    // Reads from address 0 of the chosen area and shrinks the result to the count actually read. A
    // flash shorter than asked for then fails a comparison by its size, instead of being padded
    // with zeros.
    std::vector<uint8_t> flash(int ext, std::size_t size) {
        std::vector<uint8_t> out(size);
        out.resize(usbsim_i2c_flash_read(1, ext, 0, out.data(), size));
        return out;
    }
};

// 10000 bytes from cache status: switch to rom, blocks of 4096, 4096 and 1808 in chunks of at
// most 46 bytes, each block's CRC read back, then back to cache.
TEST_F(DownloadTest, TenThousandBytes) {
    const std::vector<uint8_t> fw = image(10000);
    ASSERT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_CACHE);
    LogCapture log;
    ASSERT_EQ(iri2c_usb_firmware_download(h_, "firmware.bin", fw.data(), 10000, on_progress), 0);
    EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_CACHE);
    EXPECT_EQ(flash(0, 10000), fw);
    EXPECT_EQ(usbsim_i2c_flash_size(1, 0), 3u * 4096);  // the last block was erased whole
    EXPECT_EQ(usbsim_i2c_flash_size(1, 1), 0u);
    ASSERT_EQ(progress().size(), 3u);
    // Each value is the part already finished when a block starts: 0/10000, 4096/10000 and
    // 8192/10000. There is one call per block and no closing call with 1.0.
    EXPECT_FLOAT_EQ(progress()[0], 0.0f);
    EXPECT_FLOAT_EQ(progress()[1], 0.4096f);
    EXPECT_FLOAT_EQ(progress()[2], 0.8192f);
    for (const char* line :
         {"device in cache status", "wait for switch to rom", "switch to rom successful",
          "firmware size=10000", "wait for switch to cache", "switch to cache successful",
          "firmware upgrade successful"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }

    const Sent s = sent(bridge(kBridgeOut, kIndexFrame));
    // Calling front() or back() on an empty vector is undefined, so the test stops here if nothing
    // was sent.
    ASSERT_FALSE(s.commands.empty());
    EXPECT_EQ(s.commands.front().command_class, 0x01);
    EXPECT_EQ(s.commands.front().sub, 0x42);
    EXPECT_EQ(s.commands.back().command_class, 0x01);
    EXPECT_EQ(s.commands.back().sub, 0x41);
    // Sub-command 0x44 prepares a block and 0x84 asks for its CRC. Both counts are asserted
    // because the loop below indexes the two vectors up to 2.
    const auto prepares = s.of(0x02, 0x44);
    const auto crcs = s.of(0x02, 0x84);
    ASSERT_EQ(prepares.size(), 3u);
    ASSERT_EQ(crcs.size(), 3u);
    const uint32_t offsets[] = {0, 4096, 8192};
    const uint32_t lengths[] = {4096, 4096, 1808};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prepares[i].offset, offsets[i]);
        // The prepare names a full 4096 bytes even for the last block, while the CRC request
        // covers only the bytes written, 1808 there. A CRC over the whole last block would also
        // take in bytes that are not part of the image.
        EXPECT_EQ(prepares[i].param, 4096u);
        EXPECT_EQ(crcs[i].offset, offsets[i]);
        EXPECT_EQ(crcs[i].param, lengths[i]);
        // The chunk field of a CRC request holds the size of the answer, 4 bytes for a CRC-32. No
        // payload follows the header, so the transfer stays at 18 bytes.
        EXPECT_EQ(crcs[i].chunk, 4);
        EXPECT_EQ(crcs[i].wire_length, 18);
    }
    // The block's chunks: consecutive addresses, 46 bytes but the last, 64 bytes on the wire.
    std::map<uint32_t, uint32_t> written;  // block -> bytes
    // The expected address runs on across block borders. With full chunks, 4096 bytes are 89
    // chunks of 46 and one of 2, after which the next block starts at exactly 4096.
    uint32_t next = 0;
    for (const auto& w : s.of(0x02, 0xC1)) {
        EXPECT_EQ(w.offset, next);
        EXPECT_LE(w.chunk, 46);
        EXPECT_EQ(w.wire_length, 18 + w.chunk);
        EXPECT_EQ(w.param, 0u);
        // Rounds the address down to its block: 4142 % 4096 is 46, so that chunk is counted under
        // 4096.
        written[w.offset - w.offset % 4096] += w.chunk;
        next = w.offset + w.chunk;
    }
    EXPECT_EQ(written, (std::map<uint32_t, uint32_t>{{0, 4096}, {4096, 4096}, {8192, 1808}}));
    EXPECT_TRUE(mutex_free());
}

// Byte 3 of every flash command is the ext flag: 1 for a name with "EXT.bin".
TEST_F(DownloadTest, ExtFlagFromTheFileName) {
    // 5000 bytes need two blocks, 4096 and 904, so the flag is checked on commands of more than
    // one block.
    const std::vector<uint8_t> fw = image(5000);
    struct Case {
        const char* name;
        uint8_t ext;
    };
    // The cases show that the match is case-sensitive and may sit anywhere in the name: a suffix
    // after EXT.bin still counts, lower-case ext does not.
    for (const Case& c : {Case{"fw.bin", 0}, Case{"update/FW_EXT.bin", 1}, Case{"EXT.bin.bak", 1},
                          Case{"fw_ext.bin", 0}}) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty flash, since the last check expects the other area to hold
        // nothing and an earlier case may have filled it. The handle is opened again after the
        // reset, and the transcript is cleared last so that it holds only the download.
        usbsim_reset();
        video_->close(h_);
        ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
        ASSERT_EQ(video_->open(h_, &request), 0);
        usbsim_transcript_clear();
        ASSERT_EQ(iri2c_usb_firmware_download(h_, c.name, fw.data(), 5000, nullptr), 0);
        const Sent s = sent(bridge(kBridgeOut, kIndexFrame));
        std::size_t flash_commands = 0;
        for (const auto& command : s.commands) {
            // The switch commands have class 0x01 and are left out, as the flag is expected only
            // in flash commands.
            if (command.command_class == 0x02) {
                EXPECT_EQ(command.ext, c.ext);
                ++flash_commands;
            }
        }
        // Guards against a loop that checked nothing. Two blocks already need two prepares and two
        // CRC reads besides their chunks.
        EXPECT_GT(flash_commands, 4u);
        EXPECT_EQ(flash(c.ext, 5000), fw);
        EXPECT_EQ(usbsim_i2c_flash_size(1, c.ext ? 0 : 1), 0u);
    }
}

// Nothing to write: no block goes out, the module only passes through rom back to cache; a
// module already in rom status is not switched to rom again.
TEST_F(DownloadTest, SizeZero) {
    // Supplies a non-null address, because a null data pointer is refused with a parameter error.
    const uint8_t none = 0;
    LogCapture log;
    ASSERT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", &none, 0, on_progress), 0);
    EXPECT_TRUE(progress().empty());
    Sent s = sent(bridge(kBridgeOut, kIndexFrame));
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].sub, 0x42);
    EXPECT_EQ(s.commands[1].sub, 0x41);
    EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_CACHE);
    EXPECT_TRUE(log.contains("firmware size=0"));

    usbsim_i2c_set_device_status(1, USBSIM_DEVICE_STATUS_ROM);
    // Drops the two switch commands of the first download, which would otherwise be counted again
    // below.
    usbsim_transcript_clear();
    ASSERT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", &none, 0, nullptr), 0);
    s = sent(bridge(kBridgeOut, kIndexFrame));
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].sub, 0x41);
    EXPECT_TRUE(log.contains("device in rom status"));
    EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_CACHE);
}

// A block whose CRC does not match: the other blocks still go out, the module is switched back
// to cache, and the download fails.
TEST_F(DownloadTest, CorruptedBlockFailsTheDownload) {
    const std::vector<uint8_t> fw = image(10000);
    // The middle block is chosen so that one block precedes the bad one and one follows it. The
    // third block then shows that the loop went on after the mismatch.
    usbsim_i2c_corrupt_flash_block(1, 0, 4096);
    LogCapture log;
    EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 10000, nullptr),
              IRUVC_ERROR_CRC);
    EXPECT_EQ(log.count("crc check failed"), 1u);
    EXPECT_TRUE(log.contains("file_crc32="));
    EXPECT_FALSE(log.contains("firmware upgrade successful"));
    EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_CACHE);
    const Sent s = sent(bridge(kBridgeOut, kIndexFrame));
    // All three CRCs were requested, so a mismatch is remembered for the final result and does not
    // end the loop.
    EXPECT_EQ(s.of(0x02, 0x84).size(), 3u);
    EXPECT_EQ(s.commands.back().sub, 0x41);
    const std::vector<uint8_t> stored = flash(0, 10000);
    // The size must be certain before the indexed and iterator comparisons, which would otherwise
    // run past the end of a short read.
    ASSERT_EQ(stored.size(), 10000u);
    EXPECT_NE(stored[4096], fw[4096]);
    EXPECT_TRUE(std::equal(fw.begin() + 8192, fw.end(), stored.begin() + 8192));
    EXPECT_TRUE(mutex_free());
}

// Failures of the download: each ends with its code and leaves the mutex free.
TEST_F(DownloadTest, Failures) {
    // The parts below share one simulated module and run in order. Each sets or inherits the
    // status it needs, so moving one can change what the next starts from. 6000 bytes make two
    // blocks, 4096 and 1904.
    const std::vector<uint8_t> fw = image(6000);
    {
        LogCapture log;
        EXPECT_EQ(iri2c_usb_firmware_download(nullptr, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains("iruvc_handle parameter is empty"));
        EXPECT_EQ(iri2c_usb_firmware_download(h_, nullptr, fw.data(), 6000, nullptr),
                  IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains("file_name parameter is empty"));
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", nullptr, 6000, nullptr),
                  IRUVC_ERROR_PARAM);
        EXPECT_TRUE(log.contains("data parameter is empty"));
        // The null arguments are refused before any USB traffic, including the device-status
        // request.
        EXPECT_EQ(usbsim_transcript_count(), 0u);
    }
    {
        SCOPED_TRACE("unknown status");
        LogCapture log;
        usbsim_i2c_set_device_status(1, 0);
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_DEVICE_STATUS);
        EXPECT_TRUE(log.contains("device in unknown status"));
        EXPECT_EQ(bridge(kBridgeOut, kIndexFrame).size(), 0u);
        EXPECT_TRUE(mutex_free());
    }
    {
        SCOPED_TRACE("failed device-status request");
        usbsim_i2c_set_device_status(1, USBSIM_DEVICE_STATUS_CACHE);
        usbsim_transcript_clear();
        // The fault skips no incoming transfer and fails one, which hits the first status request.
        // The caller gets the device-status error and not a transfer error.
        usbsim_fault fault{USBSIM_FAULT_CONTROL, -1, kBridgeIn, 0, 1, LIBUSB_ERROR_TIMEOUT};
        usbsim_fault_add(&fault);
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_DEVICE_STATUS);
        EXPECT_EQ(bridge(kBridgeOut, kIndexFrame).size(), 0u);
        EXPECT_TRUE(mutex_free());
        usbsim_fault_clear();
    }
    {
        SCOPED_TRACE("module never reaches rom");
        LogCapture log;
        // With -1 the module never completes the switch, so only the time limit ends the wait. The
        // value 2 is put back at the end of this part.
        usbsim_i2c_set_switch_polls(1, -1);
        usbsim_transcript_clear();
        const uint64_t before = clock_.monotonic_us();
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_DEVICE_STATUS);
        const uint64_t waited = clock_.monotonic_us() - before;
        // The limit is 10 s. The upper bound leaves one second for the polling itself and catches
        // a wait that runs on.
        EXPECT_GE(waited, 10'000'000u);
        EXPECT_LT(waited, 11'000'000u);
        EXPECT_TRUE(log.contains("wait for switch to rom timeout"));
        EXPECT_EQ(sent(bridge(kBridgeOut, kIndexFrame)).of(0x02, 0xC1).size(), 0u);
        EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_CACHE);
        EXPECT_TRUE(mutex_free());
        usbsim_i2c_set_switch_polls(1, 2);
    }
    {
        SCOPED_TRACE("block write fails: the module stays in rom");
        LogCapture log;
        usbsim_i2c_set_device_status(1, USBSIM_DEVICE_STATUS_ROM);
        usbsim_transcript_clear();
        // Frames out: prepare, then the second chunk of the first block is lost.
        usbsim_fault fault{USBSIM_FAULT_CONTROL, -1, kBridgeOut, 2, 1, LIBUSB_ERROR_PIPE};
        usbsim_fault_add(&fault);
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_TRANSFER);
        EXPECT_TRUE(log.contains("standard command write:send write cmd header and data failed"));
        EXPECT_TRUE(log.contains("iri2c_usb_nor_flash_write failed!"));
        // A failed write ends the download at once with no switch back to cache, unlike a CRC
        // mismatch, after which the module is returned to cache.
        EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_ROM);
        EXPECT_TRUE(mutex_free());
        usbsim_fault_clear();
    }
    {
        SCOPED_TRACE("CRC read fails");
        LogCapture log;
        // The module is still in rom from the part before, so no switch comes first. The result
        // equals that of a mismatch, but the log lines and the module staying in rom tell the two
        // apart.
        usbsim_i2c_corrupt_next_reply(1);
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_CRC);
        EXPECT_TRUE(log.contains("standard command read:read buffer failed!"));
        EXPECT_TRUE(log.contains("iri2c_usb_nor_flash_read_crc failed!"));
        EXPECT_EQ(usbsim_i2c_device_status(1), USBSIM_DEVICE_STATUS_ROM);
        EXPECT_TRUE(mutex_free());
    }
    {
        SCOPED_TRACE("status byte 7 is taken as it is");
        // A module reporting another status byte is taken as it is: no switch, and its refusal
        // of the flash commands ends the download.
        usbsim_i2c_set_device_status(1, 7);
        usbsim_transcript_clear();
        EXPECT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 6000, nullptr),
                  IRUVC_ERROR_ACCESS_STATUS);
        const Sent s = sent(bridge(kBridgeOut, kIndexFrame));
        ASSERT_GE(s.commands.size(), 2u);
        // The first frame is a block prepare and not the 0x42 switch, which proves that no switch
        // was tried.
        EXPECT_EQ(s.commands[0].sub, 0x44);
        EXPECT_TRUE(mutex_free());
    }
}

// The device status is asked once before the download and then after each 1 ms pause of the two
// switch waits.
TEST_F(DownloadTest, DeviceStatusPolls) {
    const std::vector<uint8_t> fw = image(100);
    ASSERT_EQ(iri2c_usb_firmware_download(h_, "fw.bin", fw.data(), 100, nullptr), 0);
    const auto polls = bridge(kBridgeIn, kIndexDevice);
    // The first look, the wait for rom (2 old answers, then rom), the wait for cache (likewise).
    EXPECT_EQ(polls.size(), 7u);
    // One look and two waits of three polls give 1 + 3 + 3 = 7. Each poll reads a single status
    // byte.
    for (const auto& p : polls) {
        EXPECT_EQ(p.wLength, 1);
        EXPECT_EQ(p.bmRequestType, 0xC1);
    }
}

}  // namespace
