// Endpoint 0 of the simulated module answers the standard requests as a high-speed USB 2.0 video
// device does: the configuration it sends is the one libusb hands out, with lengths a host can
// trust, and what the module lacks stalls.
#include <gtest/gtest.h>

#include <libusb.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "usb_host.h"
#include "usb_sim.h"

namespace {

using vexmor::test::control;
using vexmor::test::get_descriptor;
using vexmor::test::le16;
using vexmor::test::UsbHost;
using Bytes = std::vector<std::uint8_t>;

// Sends standard requests to endpoint 0 of simulated devices and compares the replies with literal
// bytes or with the structures libusb returns. split_config() turns raw configuration bytes into a
// SentConfig tree, which expect_sent_config_is_parsed_config() and the other-speed test then walk.
// The fixture gives each test handle_ open on the module. A test that needs another variant fills
// a usbsim_device_config, adds it under its own product id, opens it in the same context and
// closes that handle itself.
constexpr std::uint8_t kIn = LIBUSB_ENDPOINT_IN;
constexpr std::uint8_t kOut = LIBUSB_ENDPOINT_OUT;
// The recipient is or-ed into the direction to make bmRequestType: kIn | kToInterface is 0x81. A
// standard request and the device as recipient are both coded as 0, so kIn alone addresses the
// device.
constexpr std::uint8_t kToInterface = LIBUSB_RECIPIENT_INTERFACE;
constexpr std::uint8_t kToEndpoint = LIBUSB_RECIPIENT_ENDPOINT;

// A configuration as a host rebuilds it from the bytes the device sent: what follows the
// configuration descriptor up to the first interface belongs to the configuration, what follows an
// interface or an endpoint descriptor belongs to it.
struct SentEndpoint {
    // Holds the descriptor whole, with its length and type bytes, so that one comparison covers
    // every byte sent.
    Bytes descriptor;
    Bytes extra;
};
struct SentInterface {
    Bytes descriptor;
    // Class-specific descriptors are joined here in the order sent, without separators, which is
    // also how libusb presents its extra bytes.
    Bytes extra;
    std::vector<SentEndpoint> endpoints;
};
struct SentConfig {
    Bytes header;
    Bytes extra;
    std::vector<SentInterface> interfaces;
};

::testing::AssertionResult split_config(const Bytes& raw, SentConfig& out) {
    // The size is tested first, so raw[0] and the length field at offset 2 can be read even from
    // an empty or short reply. The type byte is not tested, which lets the same function split an
    // other-speed configuration.
    if (raw.size() < LIBUSB_DT_CONFIG_SIZE || raw[0] != LIBUSB_DT_CONFIG_SIZE) {
        return ::testing::AssertionFailure() << "no configuration descriptor";
    }
    // A reply cut short by a small request length fails here, because wTotalLength still states
    // the full size.
    if (le16(&raw[2]) != raw.size()) {
        return ::testing::AssertionFailure()
               << "wTotalLength " << le16(&raw[2]) << ", sent " << raw.size();
    }
    out.header.assign(raw.begin(), raw.begin() + LIBUSB_DT_CONFIG_SIZE);
    // The sink is where the next class-specific bytes go. It points into vector elements that a
    // push_back may move, so both branches that add an element set it again right afterwards.
    Bytes* sink = &out.extra;
    std::size_t pos = LIBUSB_DT_CONFIG_SIZE;
    while (pos < raw.size()) {
        const std::size_t length = raw[pos];
        // A length below 2 has no room for the type byte, and 0 would keep the loop at the same
        // place. Together the two tests also keep raw[pos + 1] within the buffer.
        if (length < 2 || pos + length > raw.size()) {
            return ::testing::AssertionFailure() << "descriptor at " << pos << " runs past the end";
        }
        const Bytes bytes(raw.begin() + static_cast<long>(pos),
                          raw.begin() + static_cast<long>(pos + length));
        if (raw[pos + 1] == LIBUSB_DT_INTERFACE) {
            out.interfaces.push_back(SentInterface{bytes, {}, {}});
            sink = &out.interfaces.back().extra;
        } else if (raw[pos + 1] == LIBUSB_DT_ENDPOINT) {
            // Without an interface there is no owner for the endpoint, and back() on an empty
            // vector is undefined.
            if (out.interfaces.empty()) {
                return ::testing::AssertionFailure() << "endpoint before any interface";
            }
            out.interfaces.back().endpoints.push_back(SentEndpoint{bytes, {}});
            sink = &out.interfaces.back().endpoints.back().extra;
        } else {
            sink->insert(sink->end(), bytes.begin(), bytes.end());
        }
        pos += length;
    }
    return ::testing::AssertionSuccess();
}

Bytes extra_of(const unsigned char* extra, int length) {
    // With no extra bytes the pointer may be null, so it is used only for a positive length.
    return length > 0 ? Bytes(extra, extra + length) : Bytes{};
}

// The configuration sent on endpoint 0 describes exactly the one libusb hands out.
void expect_sent_config_is_parsed_config(libusb_device_handle* handle) {
    // As the kernel reads it: the 9-byte head first, then wTotalLength bytes.
    Bytes head;
    // A failed ASSERT leaves only this helper, and the calling test goes on. The head must be
    // complete before its length field is read below.
    ASSERT_EQ(get_descriptor(handle, LIBUSB_DT_CONFIG, 0, 0, LIBUSB_DT_CONFIG_SIZE, &head),
              LIBUSB_DT_CONFIG_SIZE);
    const std::uint16_t total = le16(&head[2]);
    Bytes raw;
    // Asking for 0xFFFF bytes shows that the device ends the reply at its own total: the count
    // returned has to be wTotalLength, not the length requested.
    ASSERT_EQ(get_descriptor(handle, LIBUSB_DT_CONFIG, 0, 0, 0xFFFF, &raw), total);
    SentConfig sent;
    ASSERT_TRUE(split_config(raw, sent));

    libusb_config_descriptor* config = nullptr;
    // libusb allocates this structure, and the alt and ep references below point into it, so it is
    // freed only after the last comparison.
    ASSERT_EQ(libusb_get_config_descriptor(libusb_get_device(handle), 0, &config), 0);
    EXPECT_EQ(config->wTotalLength, total);
    EXPECT_EQ(sent.header[4], config->bNumInterfaces);
    EXPECT_EQ(sent.header[5], config->bConfigurationValue);
    EXPECT_EQ(sent.header[7], config->bmAttributes);
    EXPECT_EQ(sent.header[8], config->MaxPower);
    EXPECT_EQ(sent.extra, extra_of(config->extra, config->extra_length));
    // This has to stop the helper on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(sent.interfaces.size(), config->bNumInterfaces);
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        SCOPED_TRACE("interface " + std::to_string(i));
        // The sent list has one entry per interface descriptor, that is per alternate setting.
        // Only with a single setting each does entry i of that list match interface i of libusb.
        ASSERT_EQ(config->interface[i].num_altsetting, 1);
        const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
        const SentInterface& s = sent.interfaces[static_cast<std::size_t>(i)];
        // The nine bytes are rebuilt from libusb's fields, so a wrong value at any offset shows in
        // one comparison.
        EXPECT_EQ(s.descriptor,
                  (Bytes{LIBUSB_DT_INTERFACE_SIZE, LIBUSB_DT_INTERFACE, alt.bInterfaceNumber,
                         alt.bAlternateSetting, alt.bNumEndpoints, alt.bInterfaceClass,
                         alt.bInterfaceSubClass, alt.bInterfaceProtocol, alt.iInterface}));
        EXPECT_EQ(s.extra, extra_of(alt.extra, alt.extra_length));
        ASSERT_EQ(s.endpoints.size(), alt.bNumEndpoints);
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            const SentEndpoint& se = s.endpoints[static_cast<std::size_t>(e)];
            // The packet size goes back to little-endian bytes: 512 is 0x0200 and becomes 0x00,
            // 0x02.
            EXPECT_EQ(se.descriptor,
                      (Bytes{LIBUSB_DT_ENDPOINT_SIZE, LIBUSB_DT_ENDPOINT, ep.bEndpointAddress,
                             ep.bmAttributes, static_cast<std::uint8_t>(ep.wMaxPacketSize & 0xFF),
                             static_cast<std::uint8_t>(ep.wMaxPacketSize >> 8), ep.bInterval}));
            EXPECT_EQ(se.extra, extra_of(ep.extra, ep.extra_length));
        }
    }
    libusb_free_config_descriptor(config);
}

TEST_F(UsbHost, TheConfigurationSentIsTheOneLibusbHandsOut) {
    {
        SCOPED_TRACE("the module");
        expect_sent_config_is_parsed_config(handle_);
    }
    {
        // Class-specific bytes of another length count in wTotalLength all the same.
        SCOPED_TRACE("a variant with its own class-specific bytes");
        usbsim_device_config config;
        usbsim_device_config_default(&config);
        // A product id of its own is needed because the device is opened by vendor and product id
        // while the module is on the same bus.
        config.pid = 0x4322;
        // Two blocks, of 3 and 5 bytes by their leading length bytes. The control interface gets
        // all 8 bytes, the streaming interface only the first block, so the two lengths differ as
        // well.
        const std::uint8_t control[] = {3, 0x24, 0x01, 5, 0x24, 0x03, 0x07, 0x00};
        config.control_extra = control;
        config.control_extra_length = sizeof(control);
        config.stream_extra = control;
        config.stream_extra_length = 3;
        ASSERT_GT(usbsim_device_add(&config), 0);
        libusb_device_handle* other =
            libusb_open_device_with_vid_pid(ctx_, USBSIM_MODULE_VID, 0x4322);
        ASSERT_NE(other, nullptr);
        expect_sent_config_is_parsed_config(other);
        libusb_close(other);
    }
}

// The class-specific descriptors of the module: every block has the length of its kind, and the
// totals of the VideoControl and VideoStreaming headers count exactly the blocks that follow them.
TEST_F(UsbHost, ClassSpecificLengthsAddUp) {
    libusb_config_descriptor* config = nullptr;
    ASSERT_EQ(libusb_get_config_descriptor(libusb_get_device(handle_), 0, &config), 0);
    struct Case {
        int interface;
        std::uint8_t header_total_at;  // offset of the header's wTotalLength
    };
    for (const Case c : {Case{USBSIM_CONTROL_INTERFACE, 5}, Case{USBSIM_STREAM_INTERFACE, 4}}) {
        SCOPED_TRACE("interface " + std::to_string(c.interface));
        const libusb_interface_descriptor& alt = config->interface[c.interface].altsetting[0];
        const Bytes extra = extra_of(alt.extra, alt.extra_length);
        // Seven bytes cover both header offsets: the later field starts at 5 and ends at 6.
        ASSERT_GE(extra.size(), 7u);
        // The total is compared with all the extra bytes, so it includes the header's own length.
        EXPECT_EQ(le16(&extra[c.header_total_at]), extra.size());
        std::size_t pos = 0;
        while (pos < extra.size()) {
            const std::uint8_t* d = &extra[pos];
            ASSERT_EQ(d[1], 0x24) << "CS_INTERFACE at " << pos;
            ASSERT_LE(pos + d[0], extra.size());
            // A subtype without a case keeps 0, so a block of a kind not listed here is reported
            // with its subtype and offset.
            std::size_t expected = 0;
            if (c.interface == USBSIM_CONTROL_INTERFACE) {
                switch (d[2]) {
                    case 0x01:
                        // Byte 11 counts the streaming interfaces listed at the end, one byte
                        // each: a header with one of them is 13 bytes long.
                        expected = 12u + d[11];
                        break;  // header: 12 + bInCollection
                    case 0x02:
                        expected = 15u + d[14];
                        break;  // camera terminal: 15 + bControlSize
                    case 0x03:
                        expected = 9;
                        break;  // output terminal
                    case 0x05:
                        // The n control bytes are followed by one string index. Later UVC versions
                        // append a further byte, so the formula holds for 1.0 only.
                        expected = 9u + d[7];
                        break;  // UVC 1.0 processing unit: 9 + n
                }
            } else {
                switch (d[2]) {
                    case 0x01:
                        // Each of the p formats has its own n control bytes: one format with one
                        // control byte gives 14.
                        expected = 13u + d[3] * d[12];
                        break;  // input header: 13 + p*n
                    case 0x04:
                        expected = 27;
                        break;  // uncompressed format
                    case 0x05:
                        // Byte 25 counts the discrete frame intervals of 4 bytes each, so one rate
                        // gives 30. A continuous range is coded as 0 there and has another length,
                        // which this formula does not cover.
                        expected = 26u + 4u * d[25];
                        break;  // frame, discrete rates
                }
            }
            EXPECT_EQ(d[0], expected) << "subtype " << int(d[2]) << " at " << pos;
            pos += d[0];
        }
        EXPECT_EQ(pos, extra.size());
    }
    // The interrupt endpoint carries its class-specific descriptor (UVC 1.0, 3.8.2.2).
    const libusb_endpoint_descriptor& status =
        config->interface[USBSIM_CONTROL_INTERFACE].altsetting[0].endpoint[0];
    // The last two bytes are the maximum transfer size, 16, in little-endian order. The block
    // belongs to the endpoint because it follows the endpoint descriptor.
    EXPECT_EQ(extra_of(status.extra, status.extra_length), (Bytes{5, 0x25, 0x03, 16, 0}));
    libusb_free_config_descriptor(config);
}

TEST_F(UsbHost, StandardRequestsAreAnsweredOrStalled) {
    constexpr int kStall = LIBUSB_ERROR_PIPE;
    // These are constants below 256, so the compiler accepts them in braces for the 8-bit request
    // field without a narrowing error.
    const std::uint16_t status = LIBUSB_REQUEST_GET_STATUS;
    const std::uint16_t get = LIBUSB_REQUEST_GET_DESCRIPTOR;
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint8_t request;
        std::uint16_t value;
        std::uint16_t index;
        std::uint16_t length;
        // Either the number of bytes moved or a negative libusb error. A request without a data
        // stage succeeds with 0.
        int result;
        Bytes reply;
    };
    // For GET_DESCRIPTOR the value is type << 8 | index: 0x0201 asks for configuration index 1,
    // the second one, and 0x0304 for string 4. For an endpoint recipient the index is the address
    // with its direction bit, so 0x81 is IN endpoint 1 and 0x80 is endpoint 0.
    const Case cases[] = {
        {"device status: bus powered, no remote wake-up", kIn, status, 0, 0, 2, 2, {0, 0}},
        {"control interface status", kIn | kToInterface, status, 0, 0, 2, 2, {0, 0}},
        {"streaming interface status", kIn | kToInterface, status, 0, 1, 2, 2, {0, 0}},
        {"no interface 2", kIn | kToInterface, status, 0, 2, 2, kStall, {}},
        {"endpoint 0 status", kIn | kToEndpoint, status, 0, 0x80, 2, 2, {0, 0}},
        {"bulk endpoint not halted", kIn | kToEndpoint, status, 0, 0x81, 2, 2, {0, 0}},
        {"interrupt endpoint not halted", kIn | kToEndpoint, status, 0, 0x83, 2, 2, {0, 0}},
        {"no endpoint 0x82", kIn | kToEndpoint, status, 0, 0x82, 2, kStall, {}},
        {"device descriptor, first 8 bytes",
         kIn,
         get,
         0x0100,
         0,
         8,
         8,
         {18, 1, 0x00, 0x02, 0xEF, 2, 1, 64}},
        {"device qualifier of a high-speed device",
         kIn,
         get,
         0x0600,
         0,
         10,
         10,
         {10, 6, 0x00, 0x02, 0xEF, 2, 1, 64, 1, 0}},
        {"no debug descriptor", kIn, get, 0x0A00, 0, 4, kStall, {}},
        {"no BOS descriptor below USB 2.01", kIn, get, 0x0F00, 0, 5, kStall, {}},
        {"no second configuration", kIn, get, 0x0201, 0, 9, kStall, {}},
        {"no string 4", kIn, get, 0x0304, 0x0409, 255, kStall, {}},
        {"descriptor asked of an interface", kIn | kToInterface, get, 0x2100, 0, 9, kStall, {}},
        {"configuration 1 in force", kIn, LIBUSB_REQUEST_GET_CONFIGURATION, 0, 0, 1, 1, {1}},
        {"interface 0 at setting 0",
         kIn | kToInterface,
         LIBUSB_REQUEST_GET_INTERFACE,
         0,
         0,
         1,
         1,
         {0}},
        {"interface 1 at setting 0",
         kIn | kToInterface,
         LIBUSB_REQUEST_GET_INTERFACE,
         0,
         1,
         1,
         1,
         {0}},
        {"no interface 5", kIn | kToInterface, LIBUSB_REQUEST_GET_INTERFACE, 0, 5, 1, kStall, {}},
        {"clear a halt", kOut | kToEndpoint, LIBUSB_REQUEST_CLEAR_FEATURE, 0, 0x81, 0, 0, {}},
        {"no remote wake-up to enable", kOut, LIBUSB_REQUEST_SET_FEATURE, 1, 0, 0, kStall, {}},
        {"no alternate setting 1",
         kOut | kToInterface,
         LIBUSB_REQUEST_SET_INTERFACE,
         1,
         1,
         0,
         kStall,
         {}},
        {"no isochronous endpoint to synchronise",
         kIn | kToEndpoint,
         LIBUSB_REQUEST_SYNCH_FRAME,
         0,
         0x81,
         2,
         kStall,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes reply;
        // Cleared for each case, so that EPIPE below can only come from this request and not from
        // an earlier stall.
        errno = 0;
        EXPECT_EQ(control(handle_, c.type, c.request, c.value, c.index, c.length, &reply),
                  c.result);
        // control() empties the reply on an error, which is why the stalled cases list no bytes.
        EXPECT_EQ(reply, c.reply);
        if (c.result == kStall) {
            EXPECT_EQ(errno, EPIPE);  // as Linux reports a stall
        }
    }

    // The whole device descriptor is the one libusb hands out.
    Bytes reply;
    // The request asks for 64 bytes and gets the 18 that exist.
    ASSERT_EQ(get_descriptor(handle_, LIBUSB_DT_DEVICE, 0, 0, 64, &reply), LIBUSB_DT_DEVICE_SIZE);
    libusb_device_descriptor d{};
    ASSERT_EQ(libusb_get_device_descriptor(libusb_get_device(handle_), &d), 0);
    // The comparison starts at offset 8, because the first 8 bytes are checked literally in the
    // table above.
    EXPECT_EQ(le16(&reply[8]), d.idVendor);
    EXPECT_EQ(le16(&reply[10]), d.idProduct);
    EXPECT_EQ(le16(&reply[12]), d.bcdDevice);
    EXPECT_EQ(reply[14], d.iManufacturer);
    EXPECT_EQ(reply[15], d.iProduct);
    EXPECT_EQ(reply[16], d.iSerialNumber);
    EXPECT_EQ(reply[17], d.bNumConfigurations);
}

// The other-speed configuration is the same function at full speed: same layout and length, bulk
// packets of 64 bytes.
TEST_F(UsbHost, OtherSpeedConfigurationIsTheFullSpeedOne) {
    Bytes high;
    Bytes full;
    ASSERT_GT(get_descriptor(handle_, LIBUSB_DT_CONFIG, 0, 0, 0xFFFF, &high), 0);
    // Type 0x07 is the other-speed configuration. Its total must equal the high-speed one, since
    // only field values change.
    ASSERT_EQ(get_descriptor(handle_, 0x07, 0, 0, 0xFFFF, &full), static_cast<int>(high.size()));
    SentConfig h;
    SentConfig f;
    ASSERT_TRUE(split_config(high, h));
    ASSERT_TRUE(split_config(full, f));
    // split_config() looks only at the header's length, so the type is checked here.
    EXPECT_EQ(f.header[1], 0x07);
    ASSERT_EQ(f.interfaces.size(), 2u);
    // at(0) throws when the endpoint is missing, which fails the test instead of reading past the
    // vector.
    const Bytes& bulk = f.interfaces[USBSIM_STREAM_INTERFACE].endpoints.at(0).descriptor;
    EXPECT_EQ(bulk[2], USBSIM_STREAM_ENDPOINT);
    EXPECT_EQ(le16(&bulk[4]), 64);
    const Bytes& interrupt = f.interfaces[USBSIM_CONTROL_INTERFACE].endpoints.at(0).descriptor;
    // At high speed bInterval is an exponent, at full speed it counts frames of 1 ms directly, so
    // the same period needs another value.
    EXPECT_EQ(interrupt[6], 16);  // 2^(8-1) microframes = 16 frames
    EXPECT_EQ(f.interfaces[0].extra, h.interfaces[0].extra);
    EXPECT_EQ(f.interfaces[1].extra, h.interfaces[1].extra);
}

TEST_F(UsbHost, StringsTravelAsUtf16AndReadBackAsAscii) {
    Bytes languages;
    // String 0 lists the languages: two header bytes and one language id, 0x0409 for US English,
    // which the later string requests pass as their index.
    ASSERT_EQ(get_descriptor(handle_, LIBUSB_DT_STRING, 0, 0, 255, &languages), 4);
    EXPECT_EQ(languages, (Bytes{4, LIBUSB_DT_STRING, 0x09, 0x04}));

    usbsim_device_config config;
    usbsim_device_config_default(&config);
    config.pid = 0x4323;
    config.product = "Kamera \xC3\x9C \xF0\x9F\x94\xA5";  // "Kamera Ü " and a U+1F525
    ASSERT_GT(usbsim_device_add(&config), 0);
    libusb_device_handle* other = libusb_open_device_with_vid_pid(ctx_, USBSIM_MODULE_VID, 0x4323);
    ASSERT_NE(other, nullptr);
    Bytes text;
    // The text has 11 UTF-16 units: seven for "Kamera " with its space, one for the umlaut, one
    // space and two for the surrogate pair. With the two header bytes that makes 24.
    ASSERT_EQ(get_descriptor(other, LIBUSB_DT_STRING, 2, 0x0409, 255, &text), 2 + 2 * 11);
    EXPECT_EQ(text[0], 24);
    EXPECT_EQ(text[1], LIBUSB_DT_STRING);
    EXPECT_EQ(le16(&text[2]), 'K');
    // Unit i lies at offset 2 + 2 * i, so the umlaut, unit 7, is at 16 and the pair starts at 20.
    EXPECT_EQ(le16(&text[16]), 0x00DC);
    EXPECT_EQ(le16(&text[20]), 0xD83D);  // the surrogate pair of U+1F525
    EXPECT_EQ(le16(&text[text.size() - 2]), 0xDD25);

    unsigned char ascii[64];
    // Each unit outside ASCII becomes one question mark, so the surrogate pair gives two and the
    // count stays 11.
    EXPECT_EQ(libusb_get_string_descriptor_ascii(other, 2, ascii, sizeof(ascii)), 11);
    EXPECT_STREQ(reinterpret_cast<const char*>(ascii), "Kamera ? ??");
    // A short buffer keeps its terminating zero.
    EXPECT_EQ(libusb_get_string_descriptor_ascii(other, 2, ascii, 4), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(ascii), "Kam");
    libusb_close(other);

    // The module's own strings, read as a host reads them: through endpoint 0.
    usbsim_transcript_clear();
    EXPECT_EQ(libusb_get_string_descriptor_ascii(handle_, 2, ascii, sizeof(ascii)),
              static_cast<int>(std::strlen(USBSIM_MODULE_PRODUCT)));
    EXPECT_STREQ(reinterpret_cast<const char*>(ascii), USBSIM_MODULE_PRODUCT);
    usbsim_event e{};
    // libusb first reads string 0 to learn the language, which is event 0. Event 1 is the request
    // for the text itself.
    ASSERT_EQ(usbsim_transcript_get(1, &e), 0);
    EXPECT_EQ(e.kind, USBSIM_EVENT_CONTROL);
    EXPECT_EQ(e.bRequest, LIBUSB_REQUEST_GET_DESCRIPTOR);
    EXPECT_EQ(e.wValue, 0x0302);
    EXPECT_EQ(e.wIndex, 0x0409);

    // A descriptor holds at most 126 code units: a longer text is cut where the next character
    // no longer fits, never between the two halves of a surrogate pair.
    const std::string long_text = std::string(125, 'x') + "\xF0\x9F\x94\xA5" + "yz";
    config.pid = 0x4325;
    config.product = long_text.c_str();
    ASSERT_GT(usbsim_device_add(&config), 0);
    other = libusb_open_device_with_vid_pid(ctx_, USBSIM_MODULE_VID, 0x4325);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(get_descriptor(other, LIBUSB_DT_STRING, 2, 0x0409, 255, &text), 2 + 2 * 125);
    EXPECT_EQ(le16(&text[text.size() - 2]), 'x');
    config.pid = 0x4326;
    // With single units only, the cut falls exactly at the limit: 130 become 126, or 254 bytes.
    const std::string longer = std::string(130, 'z');
    config.product = longer.c_str();
    ASSERT_GT(usbsim_device_add(&config), 0);
    libusb_close(other);
    other = libusb_open_device_with_vid_pid(ctx_, USBSIM_MODULE_VID, 0x4326);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(get_descriptor(other, LIBUSB_DT_STRING, 2, 0x0409, 255, &text), 2 + 2 * 126);
    libusb_close(other);

    // A device without a product string stalls its request.
    config.pid = 0x4324;
    config.product = nullptr;
    ASSERT_GT(usbsim_device_add(&config), 0);
    other = libusb_open_device_with_vid_pid(ctx_, USBSIM_MODULE_VID, 0x4324);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(libusb_get_string_descriptor_ascii(other, 2, ascii, sizeof(ascii)),
              LIBUSB_ERROR_PIPE);
    libusb_close(other);
}

TEST_F(UsbHost, UnconfiguredDeviceHasNoInterfaces) {
    int value = -1;
    ASSERT_EQ(libusb_get_configuration(handle_, &value), 0);
    EXPECT_EQ(value, 1);
    // The claim makes the configuration change below fail as busy. It has to be released before
    // the device can be unconfigured.
    ASSERT_EQ(libusb_claim_interface(handle_, 0), 0);
    EXPECT_EQ(libusb_set_configuration(handle_, 0), LIBUSB_ERROR_BUSY);
    ASSERT_EQ(libusb_release_interface(handle_, 0), 0);

    // In libusb -1 asks for the unconfigured state, which libusb_get_configuration() then reports
    // as 0.
    ASSERT_EQ(libusb_set_configuration(handle_, -1), 0);
    ASSERT_EQ(libusb_get_configuration(handle_, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(control(handle_, kIn | kToInterface, LIBUSB_REQUEST_GET_INTERFACE, 0, 0, 1),
              LIBUSB_ERROR_PIPE);
    EXPECT_EQ(control(handle_, kIn | kToEndpoint, LIBUSB_REQUEST_GET_STATUS, 0, 0x81, 2),
              LIBUSB_ERROR_PIPE);
    // Endpoint 0 exists without a configuration, so it still answers while the bulk endpoint
    // stalls.
    EXPECT_EQ(control(handle_, kIn | kToEndpoint, LIBUSB_REQUEST_GET_STATUS, 0, 0x80, 2), 2);
    EXPECT_EQ(libusb_claim_interface(handle_, 0), LIBUSB_ERROR_NOT_FOUND);
    EXPECT_EQ(libusb_set_configuration(handle_, 2), LIBUSB_ERROR_NOT_FOUND);

    // The configuration is set by a raw request on endpoint 0 here, and libusb's own view of the
    // device has to follow it.
    ASSERT_EQ(control(handle_, kOut, LIBUSB_REQUEST_SET_CONFIGURATION, 1, 0, 0), 0);
    ASSERT_EQ(libusb_get_configuration(handle_, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(libusb_claim_interface(handle_, 0), 0);
}

TEST_F(UsbHost, AnUnpluggedDeviceAnswersNothing) {
    // Device 1 is the module behind handle_. The handle stays open after the removal, and
    // TearDown() closes it.
    ASSERT_EQ(usbsim_device_remove(1), 0);
    errno = 0;
    EXPECT_EQ(control(handle_, kIn, LIBUSB_REQUEST_GET_STATUS, 0, 0, 2), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_EQ(errno, ENODEV);
    int value = -1;
    EXPECT_EQ(libusb_get_configuration(handle_, &value), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_EQ(libusb_set_configuration(handle_, 1), LIBUSB_ERROR_NO_DEVICE);
}

}  // namespace
