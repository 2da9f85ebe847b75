// The checks that stand between a camera's class-specific descriptor bytes and libuvc's parsers.
#include <gtest/gtest.h>

#include <vector>

#include "usb_sim.h"
#include "uvc_descriptor_check.h"

namespace {

// Gives class-specific descriptor bytes to uvccheck's control and stream checks: the simulated
// module's own must pass, and bytes with a wrong length, count or interface number must fail. The
// helpers fill a 256-byte buffer from the simulator and cut it to the length returned. Bad control
// blocks are written out whole, while bad stream blocks are the module's bytes with one value
// changed.
std::vector<uint8_t> module_control() {
    std::vector<uint8_t> v(256);
    v.resize(usbsim_module_control_extra(v.data(), v.size()));
    return v;
}

std::vector<uint8_t> module_stream() {
    std::vector<uint8_t> v(256);
    v.resize(usbsim_module_stream_extra(v.data(), v.size()));
    return v;
}

TEST(DescriptorCheck, TheModulesOwnBytesPass) {
    std::vector<int> streaming;
    const auto control = module_control();
    // The list in braces gives the number of settings of each interface, by position. The
    // streaming interfaces that the header names are handed back through the last argument, which
    // may be null.
    ASSERT_TRUE(uvccheck::control_blocks_ok(control.data(), control.size(), {1, 1}, &streaming));
    EXPECT_EQ(streaming, std::vector<int>{1});
    const auto stream = module_stream();
    EXPECT_TRUE(uvccheck::stream_blocks_ok(stream.data(), stream.size()));
    EXPECT_TRUE(uvccheck::stream_blocks_ok(nullptr, 0));
    // Fewer than 3 bytes left at the end are ignored, as libuvc does.
    auto tail = stream;
    tail.push_back(0);
    tail.push_back(0);
    EXPECT_TRUE(uvccheck::stream_blocks_ok(tail.data(), tail.size()));
}

TEST(DescriptorCheck, ControlBlocksThatWouldBeOverrun) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The inner sizes matter as much as the block length: the processing unit is 8 bytes long, and
    // the 4 in its last byte claims control bytes 8 to 11, beyond its end.
    const std::vector<Case> cases = {
        {"zero length", {0, 0x24, 0x01, 0}},
        {"length 2", {2, 0x24, 0x01}},
        {"longer than the rest", {20, 0x24, 0x02, 1, 0x01, 0x02}},
        {"short header", {11, 0x24, 0x01, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"header names interface 5", {13, 0x24, 0x01, 0, 1, 0, 0, 0, 0, 0, 0, 1, 5}},
        {"header names interface without settings", {13, 0x24, 0x01, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"camera terminal without control size",
         {14, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"camera terminal controls past block",
         {15, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
        {"processing unit controls past block", {8, 0x24, 0x05, 2, 1, 0, 0, 4}},
        {"extension unit pins past block",
         {23, 0x24, 0x06, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0}},
        {"extension unit controls past block",
         {24, 0x24, 0x06, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 8}},
        {"selector unit too short", {3, 0x24, 0x04}},
    };
    for (const Case& c : cases) {
        // Interface 2 exists but has no settings and interface 5 is past the list, so the two
        // header cases fail for different reasons.
        EXPECT_FALSE(
            uvccheck::control_blocks_ok(c.bytes.data(), c.bytes.size(), {1, 1, 0}, nullptr))
            << c.what;
    }
    // Bytes 4 and 5 hold the terminal type, low byte first. This one is 0x0101 and not the
    // camera's 0x0201, so 8 bytes are enough and no control size is looked for.
    const std::vector<uint8_t> other_terminal = {8, 0x24, 0x02, 1, 0x01, 0x01, 0, 0};
    EXPECT_TRUE(
        uvccheck::control_blocks_ok(other_terminal.data(), other_terminal.size(), {1}, nullptr));
}

TEST(DescriptorCheck, StreamBlocksThatWouldBeOverrun) {
    const auto good = module_stream();
    // The input header takes 14 bytes and the format block 27, so the frame block starts at 41.
    const std::size_t format = 14;
    const std::size_t frame = 14 + 27;
    struct Case {
        const char* what;
        std::size_t at;
        uint8_t value;
    };
    // Byte 25 of the frame is its interval count. The block has 30 bytes, room for one 4-byte
    // interval after the first 26; a count of 2 would need 34, and 0, a continuous range of three
    // values, would need 38.
    const Case cases[] = {
        {"zero-length input header", 0, 0},
        {"input header too short", 0, 8},
        {"format too short", format, 26},
        {"frame too short", frame, 25},
        {"more intervals than room", frame + 25, 2},
        {"continuous intervals without room", frame + 25, 0},
        {"frame longer than the rest", frame, 31},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        bytes[c.at] = c.value;
        EXPECT_FALSE(uvccheck::stream_blocks_ok(bytes.data(), bytes.size())) << c.what;
    }
    std::vector<uint8_t> orphan(good.begin() + static_cast<long>(frame), good.end());
    EXPECT_FALSE(uvccheck::stream_blocks_ok(orphan.data(), orphan.size())) << "frame before format";
}

}  // namespace
