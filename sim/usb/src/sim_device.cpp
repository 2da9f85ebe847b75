/*
 * Simulates a USB camera module at the request level, turning control requests and payload polls
 * into the bytes a real device would send. The constructor builds one set of interface specs, from
 * which both the libusb structures and the raw configuration bytes are made, so the two views
 * agree. Streaming is gated by a commit in class_request: it arms next_payload_due, after which
 * fill_payload cuts frames from start_frame into bulk payloads until the interface is released.
 * Vendor commands keep separate state under their own mutex and reach the stream through the
 * module's registers, which start_frame reads.
 */
#include "sim_device.h"

#include "sim_replay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace usbsim {
namespace {

constexpr std::uint8_t kCsInterface = 0x24;
// In units of 100 ns: 400000 is 40 ms, the same period as the default interval_us of 40000. The
// descriptors and the probe block announce this value, while the pacing uses interval_us, so
// changing one does not change the other.
constexpr std::uint32_t kFrameInterval100ns = 400000;  // 25 fps
constexpr std::uint16_t kFrameWidth = 256;
constexpr std::uint16_t kFrameHeight = 386;

// Appends the low byte first, as USB fields are sent, whatever the byte order of the host: 0x0201
// becomes 01 02.
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF));
    }
}

// Overwrites two bytes in place where put16 appends, so the caller must already have that room at
// p.
void set16(std::uint8_t* p, std::uint16_t x) {
    p[0] = static_cast<std::uint8_t>(x & 0xFF);
    p[1] = static_cast<std::uint8_t>(x >> 8);
}

void set32(std::uint8_t* p, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF);
    }
}

EndpointSpec endpoint(std::uint8_t address, std::uint8_t attributes, std::uint16_t max_packet,
                      std::uint8_t interval) {
    EndpointSpec ep;
    ep.descriptor.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    ep.descriptor.bDescriptorType = LIBUSB_DT_ENDPOINT;
    ep.descriptor.bEndpointAddress = address;
    ep.descriptor.bmAttributes = attributes;
    ep.descriptor.wMaxPacketSize = max_packet;
    ep.descriptor.bInterval = interval;
    return ep;
}

// Descriptor types of USB 2.0 that libusb.h does not name.
constexpr std::uint8_t kDtDeviceQualifier = 0x06;
constexpr std::uint8_t kDtOtherSpeedConfig = 0x07;
constexpr std::uint8_t kDtInterfaceAssociation = 0x0B;
constexpr std::uint8_t kDeviceQualifierSize = 10;

// The same endpoint at full speed: bulk packets of 64 bytes, interrupt intervals in frames.
libusb_endpoint_descriptor full_speed(libusb_endpoint_descriptor ep) {
    // The low two bits of bmAttributes hold the transfer type. A bulk size of 512 drops to 64. For
    // an interrupt interval of 8, 2^7 = 128 microframes make 16 frames; an interval of 1 would
    // give 0 and is raised to 1, and 16 would give 4096 and is held at 255. The check for 1 to 16
    // also keeps the shift count in range.
    const int type = ep.bmAttributes & 0x03;
    if (type == LIBUSB_TRANSFER_TYPE_BULK) {
        ep.wMaxPacketSize = std::min<std::uint16_t>(ep.wMaxPacketSize, 64);
    } else if (type == LIBUSB_TRANSFER_TYPE_INTERRUPT && ep.bInterval >= 1 && ep.bInterval <= 16) {
        // 2^(bInterval-1) microframes of 125 us, in frames of 1 ms (at least one).
        ep.bInterval =
            static_cast<std::uint8_t>(std::clamp((1u << (ep.bInterval - 1)) / 8u, 1u, 255u));
    }
    return ep;
}

// Writes the seven wire bytes field by field, because the libusb struct also holds a host pointer
// and a length that are not part of the descriptor.
void put_endpoint(std::vector<std::uint8_t>& v, const libusb_endpoint_descriptor& ep) {
    v.insert(v.end(),
             {LIBUSB_DT_ENDPOINT_SIZE, LIBUSB_DT_ENDPOINT, ep.bEndpointAddress, ep.bmAttributes});
    put16(v, ep.wMaxPacketSize);
    v.push_back(ep.bInterval);
}

// UTF-8 text as the UTF-16LE code units of a string descriptor (at most 126 of them); a byte that
// starts no valid sequence stands for itself.
std::vector<std::uint8_t> string_descriptor(const std::string& text) {
    // The first byte holds the place of the length, which is known only once the text has been
    // converted.
    std::vector<std::uint8_t> v{0, LIBUSB_DT_STRING};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto put_unit = [&v](std::uint32_t unit) {
        // The limit of 254 bytes is the two header bytes plus 126 units of two bytes. It also
        // keeps the size within the single length byte. Units past it are dropped.
        if (v.size() + 2 <= 254) {
            put16(v, static_cast<std::uint16_t>(unit));
        }
    };
    while (i < n) {
        std::uint32_t cp = p[i];
        std::size_t len = 1;
        // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms of
        // ASCII. The test on i + 1 comes before the read, so a sequence cut off at the end of the
        // text falls back to single bytes.
        if (cp >= 0xC2 && cp <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            cp = ((cp & 0x1F) << 6) | (p[i + 1] & 0x3F);
            len = 2;
        } else if (cp >= 0xE0 && cp <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80) {
            cp = ((cp & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            // Overlong forms and surrogate code points are refused by setting the length back to
            // 1. E0 80 80, for example, decodes to 0, which is below 0x800, so its three bytes are
            // taken one at a time.
            len = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? 3 : 1;
        } else if (cp >= 0xF0 && cp <= 0xF4 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80 && (p[i + 3] & 0xC0) == 0x80) {
            cp = ((cp & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                 (p[i + 3] & 0x3F);
            len = cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 1;
        }
        // A refused sequence has already overwritten cp with its decoded value, so the raw byte is
        // loaded again.
        if (len == 1) {
            cp = p[i];
        }
        if (cp >= 0x10000) {
            // A surrogate pair goes in whole or not at all, since half a pair would be invalid
            // UTF-16; the text ends here if four bytes do not fit. U+1F600 minus 0x10000 is
            // 0xF600, which gives the units D83D and DE00.
            if (v.size() + 4 > 254) {
                break;
            }
            put_unit(0xD800 + ((cp - 0x10000) >> 10));
            put_unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put_unit(cp);
        }
        i += len;
    }
    v[0] = static_cast<std::uint8_t>(v.size());
    return v;
}

// Cuts the reply to the length the host asked for, which is normal USB behaviour: a host may read
// the first 9 bytes of a configuration to learn its total length, then ask again for the rest.
// With nothing to copy, data is not touched and may be null.
int answer(const std::vector<std::uint8_t>& bytes, std::uint8_t* data, std::uint16_t length) {
    const std::size_t n = std::min<std::size_t>(length, bytes.size());
    if (n > 0) {
        std::memcpy(data, bytes.data(), n);
    }
    return static_cast<int>(n);
}

}  // namespace

// Each block starts with its own length, and the header's total must equal their sum: 13 + 18 + 11
// + 9 = 51. Adding or resizing a block means changing both. The blocks are chained by id: unit 2
// names terminal 1 as its source, and terminal 3 names unit 2.
std::vector<std::uint8_t> module_control_extra() {
    std::vector<std::uint8_t> v;
    // Video control header, UVC 1.0, one streaming interface (1).
    const std::uint16_t total = 13 + 18 + 11 + 9;
    v.insert(v.end(), {13, kCsInterface, 0x01});
    put16(v, 0x0100);
    put16(v, total);
    put32(v, 48000000);
    v.insert(v.end(), {1, USBSIM_STREAM_INTERFACE});
    // Camera input terminal 1.
    v.insert(v.end(), {18, kCsInterface, 0x02, 1});
    put16(v, 0x0201);
    v.insert(v.end(), {0, 0});
    put16(v, 0);
    put16(v, 0);
    put16(v, 0);
    v.insert(v.end(), {3, 0x00, 0x00, 0x00});
    // Processing unit 2 fed by the terminal.
    v.insert(v.end(), {11, kCsInterface, 0x05, 2, 1});
    put16(v, 0);
    v.insert(v.end(), {2, 0x00, 0x00, 0});
    // Output terminal 3 (streaming) fed by the unit.
    v.insert(v.end(), {9, kCsInterface, 0x03, 3});
    put16(v, 0x0101);
    v.insert(v.end(), {0, 2, 0});
    return v;
}

// The same length rule as for the control block holds here: 14 + 27 + 30 = 71, with the total
// written into the input header. The format and frame numbers, both 1, are the ones the probe
// block settles on.
std::vector<std::uint8_t> module_stream_extra() {
    std::vector<std::uint8_t> v;
    const std::uint16_t total = 14 + 27 + 30;
    // Input header: one format, bulk endpoint, linked to output terminal 3.
    v.insert(v.end(), {14, kCsInterface, 0x01, 1});
    put16(v, total);
    v.insert(v.end(), {USBSIM_STREAM_ENDPOINT, 0, 3, 0, 0, 0, 1, 0});
    // Uncompressed format 1: YUY2, 16 bits a pixel.
    v.insert(v.end(), {27, kCsInterface, 0x04, 1, 1});
    v.insert(v.end(), {'Y', 'U', 'Y', '2', 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00,
                       0x38, 0x9B, 0x71});
    v.insert(v.end(), {16, 1, 0, 0, 0, 0});
    // Frame 1: 256 x 386 at 25 fps, one discrete interval.
    const std::uint32_t frame_bytes = static_cast<std::uint32_t>(vexmor::sim::kSceneFrameBytes);
    v.insert(v.end(), {30, kCsInterface, 0x05, 1, 0});
    put16(v, kFrameWidth);
    put16(v, kFrameHeight);
    put32(v, frame_bytes * 8 * 25);
    put32(v, frame_bytes * 8 * 25);
    put32(v, frame_bytes);
    put32(v, kFrameInterval100ns);
    v.push_back(1);
    put32(v, kFrameInterval100ns);
    return v;
}

// Copies what it needs from the config, including the strings and the extra descriptor bytes, so
// the config need not outlive the call. Unconfigured state is not the start: configuration_ begins
// at 1, while the stream begins uncommitted.
Device::Device(int id, const usbsim_device_config& config) : id_(id) {
    descriptor_.bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor_.bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor_.bcdUSB = 0x0200;
    descriptor_.bDeviceClass = 0xEF;  // miscellaneous, interface association
    descriptor_.bDeviceSubClass = 2;
    descriptor_.bDeviceProtocol = 1;
    descriptor_.bMaxPacketSize0 = 64;
    descriptor_.idVendor = config.vid;
    descriptor_.idProduct = config.pid;
    descriptor_.bcdDevice = 0x0100;
    descriptor_.iManufacturer = 1;
    // Without a product name iProduct stays 0, which in USB means no string, and string() refuses
    // index 2 to match. An empty but non-null name still counts as present.
    has_product_ = config.product != nullptr;
    if (has_product_) {
        product_ = config.product;
        descriptor_.iProduct = 2;
    }
    // Derived from the id so that devices with different ids can be told apart: id 3 becomes
    // VX1003.
    serial_ = "VX" + std::to_string(1000 + id);
    descriptor_.iSerialNumber = 3;
    descriptor_.bNumConfigurations = 1;

    InterfaceSpec control;
    control.cls = config.control_class;
    control.subclass = config.control_subclass;
    // A null pointer selects the module's own descriptors, whereas a non-null pointer with length
    // 0 gives an interface with no class-specific bytes. The stream interface follows the same
    // rule.
    control.extra =
        config.control_extra != nullptr
            ? std::vector<std::uint8_t>(config.control_extra,
                                        config.control_extra + config.control_extra_length)
            : module_control_extra();
    // Interval 8 means 2^7 microframes at high speed, a poll each 16 ms; full_speed() turns it
    // into 16 frames, which is the same time.
    control.endpoints.push_back(
        endpoint(USBSIM_STATUS_ENDPOINT, LIBUSB_TRANSFER_TYPE_INTERRUPT, 16, 8));
    // Class-specific interrupt endpoint: status packets of up to 16 bytes.
    control.endpoints.back().extra = {5, 0x25, 0x03, 16, 0};
    InterfaceSpec stream;
    stream.cls = config.stream_class;
    stream.subclass = config.stream_subclass;
    stream.extra = config.stream_extra != nullptr
                       ? std::vector<std::uint8_t>(config.stream_extra,
                                                   config.stream_extra + config.stream_extra_length)
                       : module_stream_extra();
    stream.endpoints.push_back(endpoint(USBSIM_STREAM_ENDPOINT, LIBUSB_TRANSFER_TYPE_BULK, 512, 0));
    // The two interfaces form one function (the device class 0xEF/2/1 announces the association).
    const std::uint8_t function_subclass = control.cls == 14 ? 3 : control.subclass;
    // Covers two interfaces starting at number 0. It must be built after iProduct is set, since
    // the function reuses that string, and before control is moved away below.
    association_ = {8,           kDtInterfaceAssociation, 0, 2,
                    control.cls, function_subclass,       0, descriptor_.iProduct};
    // The position in interfaces_ is the interface number in the descriptors and in
    // has_interface(), so control must stay first and stream second for the association and the
    // stream requests to match.
    interfaces_.push_back(std::move(control));
    interfaces_.push_back(std::move(stream));

    // The probe block the module starts with.
    set16(probe_ + 0, 1);
    // Bytes 2 and 3 are the format and frame index, 4 the frame interval, 18 the largest frame
    // size and 22 the largest payload size. The last field ends at byte 26, exactly kProbeBytes.
    probe_[2] = 1;
    probe_[3] = 1;
    set32(probe_ + 4, kFrameInterval100ns);
    set32(probe_ + 18, static_cast<std::uint32_t>(vexmor::sim::kSceneFrameBytes));
    set32(probe_ + 22, kPayloadBytes);
}

// Builds the nested structures from separate heap blocks, one for each array and each run of extra
// bytes, so the result shares no memory with the device. The caller owns it and must hand it to
// free_config(), which releases the blocks one by one.
libusb_config_descriptor* Device::make_config() const {
    auto* config =
        static_cast<libusb_config_descriptor*>(std::calloc(1, sizeof(libusb_config_descriptor)));
    if (config == nullptr) {
        return nullptr;
    }
    config->bLength = LIBUSB_DT_CONFIG_SIZE;
    config->bDescriptorType = LIBUSB_DT_CONFIG;
    // Measured from the serialised form rather than added up here, so it equals what a
    // GET_DESCRIPTOR request reports. config_bytes() caps its size at 0xFFFF, so the cast loses
    // nothing.
    config->wTotalLength = static_cast<std::uint16_t>(config_bytes(false).size());
    config->bNumInterfaces = static_cast<std::uint8_t>(interfaces_.size());
    config->bConfigurationValue = 1;
    config->bmAttributes = 0x80;
    config->MaxPower = 250;
    auto* association = static_cast<unsigned char*>(std::malloc(association_.size()));
    std::memcpy(association, association_.data(), association_.size());
    config->extra = association;
    config->extra_length = static_cast<int>(association_.size());
    auto* ifaces =
        static_cast<libusb_interface*>(std::calloc(interfaces_.size(), sizeof(libusb_interface)));
    config->interface = ifaces;
    for (std::size_t i = 0; i < interfaces_.size(); ++i) {
        const InterfaceSpec& spec = interfaces_[i];
        auto* alt = static_cast<libusb_interface_descriptor*>(
            std::calloc(1, sizeof(libusb_interface_descriptor)));
        ifaces[i].altsetting = alt;
        ifaces[i].num_altsetting = 1;
        alt->bLength = LIBUSB_DT_INTERFACE_SIZE;
        alt->bDescriptorType = LIBUSB_DT_INTERFACE;
        alt->bInterfaceNumber = static_cast<std::uint8_t>(i);
        alt->bNumEndpoints = static_cast<std::uint8_t>(spec.endpoints.size());
        alt->bInterfaceClass = spec.cls;
        alt->bInterfaceSubClass = spec.subclass;
        alt->bInterfaceProtocol = spec.protocol;
        // The extra zeroed element keeps the allocation size above zero for an interface with no
        // endpoints; bNumEndpoints does not count it.
        auto* eps = static_cast<libusb_endpoint_descriptor*>(
            std::calloc(spec.endpoints.size() + 1, sizeof(libusb_endpoint_descriptor)));
        for (std::size_t e = 0; e < spec.endpoints.size(); ++e) {
            // The copied struct carries a null extra pointer, which remains when there are no
            // class-specific bytes and which free() accepts. Otherwise it is replaced by a heap
            // copy of its own.
            eps[e] = spec.endpoints[e].descriptor;
            const std::vector<std::uint8_t>& extra = spec.endpoints[e].extra;
            if (!extra.empty()) {
                auto* copy = static_cast<unsigned char*>(std::malloc(extra.size()));
                std::memcpy(copy, extra.data(), extra.size());
                eps[e].extra = copy;
                eps[e].extra_length = static_cast<int>(extra.size());
            }
        }
        alt->endpoint = eps;
        if (!spec.extra.empty()) {
            auto* extra = static_cast<unsigned char*>(std::malloc(spec.extra.size()));
            std::memcpy(extra, spec.extra.data(), spec.extra.size());
            alt->extra = extra;
            alt->extra_length = static_cast<int>(spec.extra.size());
        }
    }
    return config;
}

// Frees children before the arrays that point to them, because the pointers and counts are read
// from those arrays. It relies on the counts set by make_config() being unchanged. The casts are
// needed because libusb declares these pointers const.
void Device::free_config(libusb_config_descriptor* config) {
    if (config == nullptr) {
        return;
    }
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& iface = config->interface[i];
        for (int a = 0; a < iface.num_altsetting; ++a) {
            const libusb_interface_descriptor& alt = iface.altsetting[a];
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                std::free(const_cast<unsigned char*>(alt.endpoint[e].extra));
            }
            std::free(const_cast<libusb_endpoint_descriptor*>(iface.altsetting[a].endpoint));
            std::free(const_cast<unsigned char*>(iface.altsetting[a].extra));
        }
        std::free(const_cast<libusb_interface_descriptor*>(iface.altsetting));
    }
    std::free(const_cast<libusb_interface*>(config->interface));
    std::free(const_cast<unsigned char*>(config->extra));
    std::free(config);
}

// Bytes 2 and 3 are placeholders for the total length, patched once everything is appended. With
// the module's own descriptors the total is 9 + 8 for the head, 9 + 51 + 7 + 5 for control and 9 +
// 71 + 7 for the stream: 176, sent as B0 00.
std::vector<std::uint8_t> Device::config_bytes(bool other_speed) const {
    std::vector<std::uint8_t> v{LIBUSB_DT_CONFIG_SIZE,
                                other_speed ? kDtOtherSpeedConfig : std::uint8_t{LIBUSB_DT_CONFIG},
                                0,
                                0,
                                static_cast<std::uint8_t>(interfaces_.size()),
                                1,
                                0,
                                0x80,
                                250};
    v.insert(v.end(), association_.begin(), association_.end());
    for (std::size_t i = 0; i < interfaces_.size(); ++i) {
        const InterfaceSpec& spec = interfaces_[i];
        v.insert(v.end(),
                 {LIBUSB_DT_INTERFACE_SIZE, LIBUSB_DT_INTERFACE, static_cast<std::uint8_t>(i), 0,
                  static_cast<std::uint8_t>(spec.endpoints.size()), spec.cls, spec.subclass,
                  spec.protocol, 0});
        v.insert(v.end(), spec.extra.begin(), spec.extra.end());
        for (const EndpointSpec& ep : spec.endpoints) {
            put_endpoint(v, other_speed ? full_speed(ep.descriptor) : ep.descriptor);
            v.insert(v.end(), ep.extra.begin(), ep.extra.end());
        }
    }
    // A configuration longer than wTotalLength can say is cut to what it can say.
    v.resize(std::min<std::size_t>(v.size(), 0xFFFF));
    set16(v.data() + 2, static_cast<std::uint16_t>(v.size()));
    return v;
}

// Compares the whole address, direction bit included, so 0x01 does not find 0x81. The pointer
// leads into interfaces_, which is not changed after construction, and stays valid as long as the
// device does.
const libusb_endpoint_descriptor* Device::find_endpoint(std::uint8_t address) const {
    for (const InterfaceSpec& spec : interfaces_) {
        for (const EndpointSpec& ep : spec.endpoints) {
            if (ep.descriptor.bEndpointAddress == address) {
                return &ep.descriptor;
            }
        }
    }
    return nullptr;
}

// Leaves out untouched when it returns false. Index 0, the language list, is not a text and is
// answered in standard_request().
bool Device::string(std::uint8_t index, std::string& out) const {
    switch (index) {
        case 1:
            out = manufacturer_;
            return true;
        case 2:
            if (!has_product_) {
                return false;
            }
            out = product_;
            return true;
        case 3:
            out = serial_;
            return true;
        default:
            return false;
    }
}

int Device::standard_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                             std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    const bool in = (request_type & LIBUSB_ENDPOINT_IN) != 0;
    const int recipient = request_type & 0x1F;
    // Reply bytes are written for IN requests alone, so OUT requests and zero-length reads may
    // pass null.
    if (in && data == nullptr && length > 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // What a request names: the device, one of its interfaces, or endpoint 0 or one of its own.
    // (To the device, wIndex is a language id or 0.)
    const bool target_exists =
        recipient == LIBUSB_RECIPIENT_DEVICE ||
        (recipient == LIBUSB_RECIPIENT_INTERFACE && has_interface(index)) ||
        (recipient == LIBUSB_RECIPIENT_ENDPOINT && index <= 0xFF &&
         ((index & 0x7F) == 0 ||
          (configuration_ != 0 && find_endpoint(static_cast<std::uint8_t>(index)) != nullptr)));
    // has_interface() is false while the device is unconfigured, so interface requests stall then.
    // Endpoint 0 is reachable in either state, as 0x00 or 0x80.
    if (!target_exists) {
        return LIBUSB_ERROR_PIPE;
    }
    switch (request) {
        case LIBUSB_REQUEST_GET_STATUS:
            // Bus powered, no remote wake-up, no interface or endpoint halted.
            if (!in || value != 0) {
                return LIBUSB_ERROR_PIPE;
            }
            return answer({0, 0}, data, length);
        case LIBUSB_REQUEST_CLEAR_FEATURE:
            // Only ENDPOINT_HALT, which no endpoint of the module is in.
            if (in || recipient != LIBUSB_RECIPIENT_ENDPOINT || value != 0 || length != 0) {
                return LIBUSB_ERROR_PIPE;
            }
            return 0;
        case LIBUSB_REQUEST_GET_DESCRIPTOR: {
            if (!in || recipient != LIBUSB_RECIPIENT_DEVICE) {
                return LIBUSB_ERROR_PIPE;
            }
            // The high byte of wValue is the descriptor type and the low byte its index: 0x0302
            // asks for string 2, the product name.
            const std::uint8_t type = static_cast<std::uint8_t>(value >> 8);
            const std::uint8_t which = static_cast<std::uint8_t>(value & 0xFF);
            const libusb_device_descriptor& d = descriptor_;
            switch (type) {
                case LIBUSB_DT_DEVICE: {
                    std::vector<std::uint8_t> v{LIBUSB_DT_DEVICE_SIZE, LIBUSB_DT_DEVICE};
                    put16(v, d.bcdUSB);
                    v.insert(v.end(), {d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol,
                                       d.bMaxPacketSize0});
                    put16(v, d.idVendor);
                    put16(v, d.idProduct);
                    put16(v, d.bcdDevice);
                    v.insert(v.end(),
                             {d.iManufacturer, d.iProduct, d.iSerialNumber, d.bNumConfigurations});
                    return answer(v, data, length);
                }
                case LIBUSB_DT_CONFIG:
                case kDtOtherSpeedConfig:
                    if (which != 0) {
                        return LIBUSB_ERROR_PIPE;
                    }
                    return answer(config_bytes(type == kDtOtherSpeedConfig), data, length);
                case LIBUSB_DT_STRING: {
                    if (which == 0) {
                        return answer({4, LIBUSB_DT_STRING, 0x09, 0x04}, data, length);  // en-US
                    }
                    std::string text;
                    if (!string(which, text)) {
                        return LIBUSB_ERROR_PIPE;
                    }
                    return answer(string_descriptor(text), data, length);
                }
                case kDtDeviceQualifier: {
                    // The device at its other speed (full speed): same class, same packet size
                    // on endpoint 0, one configuration.
                    std::vector<std::uint8_t> v{kDeviceQualifierSize, kDtDeviceQualifier};
                    put16(v, d.bcdUSB);
                    v.insert(v.end(), {d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol,
                                       d.bMaxPacketSize0, d.bNumConfigurations, 0});
                    return answer(v, data, length);
                }
                default:
                    // No BOS (a USB 2.00 device), no debug, OTG or interface-power descriptor.
                    return LIBUSB_ERROR_PIPE;
            }
        }
        case LIBUSB_REQUEST_GET_CONFIGURATION:
            if (!in || recipient != LIBUSB_RECIPIENT_DEVICE) {
                return LIBUSB_ERROR_PIPE;
            }
            return answer({configuration_}, data, length);
        case LIBUSB_REQUEST_SET_CONFIGURATION:
            if (in || recipient != LIBUSB_RECIPIENT_DEVICE || value > 1 || length != 0) {
                return LIBUSB_ERROR_PIPE;
            }
            // Choosing a configuration, even the current one, ends streaming, so the host has to
            // commit again before payloads flow.
            configuration_ = static_cast<std::uint8_t>(value);
            release_stream_interface();
            return 0;
        case LIBUSB_REQUEST_GET_INTERFACE:
            // Every interface has the one alternate setting 0.
            if (!in || recipient != LIBUSB_RECIPIENT_INTERFACE) {
                return LIBUSB_ERROR_PIPE;
            }
            return answer({0}, data, length);
        case LIBUSB_REQUEST_SET_INTERFACE:
            if (in || recipient != LIBUSB_RECIPIENT_INTERFACE || value != 0 || length != 0) {
                return LIBUSB_ERROR_PIPE;
            }
            // Choosing alternate setting 0 again is how a host stops a bulk stream without
            // unconfiguring the device, so this drops the commit. On the control interface the
            // request succeeds and changes nothing.
            if (index == USBSIM_STREAM_INTERFACE) {
                release_stream_interface();
            }
            return 0;
        default:
            // SET_FEATURE (no remote wake-up, no test mode), SET_DESCRIPTOR, SYNCH_FRAME (no
            // isochronous endpoint); SET_ADDRESS belongs to the host controller.
            return LIBUSB_ERROR_PIPE;
    }
}

int Device::class_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                          std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    const bool in = (request_type & LIBUSB_ENDPOINT_IN) != 0;
    const int type = request_type & 0x60;
    const int recipient = request_type & 0x1F;
    if (type != LIBUSB_REQUEST_TYPE_CLASS || recipient != LIBUSB_RECIPIENT_INTERFACE) {
        return LIBUSB_ERROR_PIPE;
    }
    // The low byte of wIndex is the interface, and the high byte of wValue the control selector:
    // 0x0200 names commit, 0x0100 probe.
    const int iface = index & 0xFF;
    const int selector = value >> 8;
    // Only the streaming interface's probe (1) and commit (2) controls exist.
    if (iface != USBSIM_STREAM_INTERFACE || (selector != 1 && selector != 2)) {
        return LIBUSB_ERROR_PIPE;
    }
    const std::size_t n = std::min<std::size_t>(length, kProbeBytes);
    if (!in) {
        if (request != 0x01 || data == nullptr) {  // SET_CUR
            return LIBUSB_ERROR_PIPE;
        }
        // Starts out zeroed, so a host block shorter than 26 bytes replaces the whole probe state
        // with zeros in its tail instead of leaving old values there. Longer blocks are cut by n.
        std::uint8_t block[kProbeBytes]{};
        std::memcpy(block, data, n);
        // The module has one format, one frame and one rate: it settles every probe on them.
        std::memcpy(probe_, block, kProbeBytes);
        probe_[2] = 1;
        probe_[3] = 1;
        set32(probe_ + 4, kFrameInterval100ns);
        set32(probe_ + 18, static_cast<std::uint32_t>(vexmor::sim::kSceneFrameBytes));
        set32(probe_ + 22, kPayloadBytes);
        // A probe ends here with nothing but the negotiated block changed. A commit also arms the
        // stream: any half-sent frame is abandoned, and a due time of 0 makes the first payload
        // due at once. The frame number and frame id carry on from before.
        if (selector == 2) {
            committed_ = true;
            stream_stopping = false;
            in_frame_ = false;
            next_frame_us_ = 0;
        }
        return length;
    }
    if (data == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    switch (request) {
        case 0x81:  // GET_CUR
        case 0x82:  // GET_MIN
        case 0x83:  // GET_MAX
        case 0x87:  // GET_DEF
            // Clears the host's whole buffer first, since it may be longer than the block: of 34
            // bytes, the last 8 read as zero. Current, minimum, maximum and default are the same
            // because there is nothing to choose between.
            std::memset(data, 0, length);
            std::memcpy(data, probe_, n);
            return length;
        case 0x86:  // GET_INFO
            if (length < 1) {
                return LIBUSB_ERROR_OVERFLOW;
            }
            // The two low bits say that the control supports GET and SET requests.
            data[0] = 0x03;
            return 1;
        case 0x85:  // GET_LEN
            if (length < 2) {
                return LIBUSB_ERROR_OVERFLOW;
            }
            set16(data, static_cast<std::uint16_t>(kProbeBytes));
            return 2;
        default:
            return LIBUSB_ERROR_PIPE;
    }
}

// Clearing the commit makes next_payload_due() report that nothing will come. The due time is left
// as it is, since the next commit resets it.
void Device::release_stream_interface() {
    committed_ = false;
    in_frame_ = false;
}

std::uint64_t Device::next_payload_due() const {
    if (!attached || !committed_) {
        return ~std::uint64_t{0};
    }
    // A frame in progress is due immediately, so its payloads follow each other without pacing.
    // This test must precede the one on budget: start_frame() has already counted the frame, and
    // the last one allowed would otherwise never be finished.
    if (in_frame_) {
        return 0;
    }
    if (budget == 0) {
        return ~std::uint64_t{0};
    }
    return next_frame_us_;
}

void Device::start_frame(std::uint64_t now_us) {
    // Makes room for a full scene even when frame_bytes is smaller, because the source fills the
    // buffer before the resize below cuts it to the size to be sent.
    frame_.resize(std::max<std::size_t>(frame_bytes, vexmor::sim::kSceneFrameBytes));
    // Read anew for each frame, so a palette or gain changed through the command channel shows
    // from the next frame on and not in the middle of one.
    scene_.palette = module_.register_value("palette.index");
    scene_.temperature_range = module_.register_value("gain");
    scene_.hot_turn_frames = scene_turn_frames;
    // A replayed frame takes precedence; the synthetic scene is drawn when there is none for this
    // device and frame number.
    if (!replay_frame(id_, frame_number_, frame_)) {
        vexmor::sim::render_scene_frame(frame_number_, scene_, frame_.data());
    }
    frame_.resize(frame_bytes);
    frame_offset_ = 0;
    in_frame_ = true;
    // The frame id flips between 0 and 1 with each new frame, which lets the host see a frame
    // boundary even if the end-of-frame payload never reached it.
    fid_ ^= 1;
    // Counts from the previous due time rather than from now, so small delays do not add up. A
    // frame due at 1000000 but started at 1003000 puts the next at 1040000. Started at 1100000
    // instead, that would lie in the past and is moved to now. After a commit the zero makes now
    // the base.
    next_frame_us_ = (next_frame_us_ == 0 ? now_us : next_frame_us_) + interval_us;
    if (next_frame_us_ < now_us) {
        next_frame_us_ = now_us;  // the host fell behind: do not burst to catch up
    }
    // A negative budget means no limit and is left alone; zero is caught earlier by
    // next_payload_due().
    if (budget > 0) {
        --budget;
    }
}

// Sends the next slice of the current frame behind a 12-byte header, opening a new frame if none
// is in progress. It does not check the due time or the commit, so callers must ask
// next_payload_due() first.
int Device::fill_payload(std::uint8_t* buffer, int capacity, std::uint64_t now_us) {
    if (!in_frame_) {
        start_frame(now_us);
    }
    if (capacity < static_cast<int>(kPayloadHeaderBytes)) {
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(capacity) - kPayloadHeaderBytes;
    // With a capacity of 32768, 32756 bytes of image fit. A frame of 100000 bytes then takes three
    // full payloads and a last one with 1732 bytes.
    const std::size_t n = std::min(room, frame_.size() - frame_offset_);
    // True on the payload that reaches the end, also when the data fits exactly, so no empty
    // payload follows.
    const bool last = frame_offset_ + n == frame_.size();
    // Derived from the frame number, which does not change until the frame is finished, so all
    // payloads of one frame carry the same time stamp.
    const std::uint32_t pts = frame_number_ * 1000u;
    buffer[0] = static_cast<std::uint8_t>(kPayloadHeaderBytes);
    // End of header, SCR and PTS present, frame id, end of frame on the last payload.
    buffer[1] = static_cast<std::uint8_t>(0x80 | 0x08 | 0x04 | fid_ | (last ? 0x02 : 0x00));
    set32(buffer + 2, pts);
    // The source clock field takes the low 32 bits of the microsecond clock and the 11-bit counter
    // after it, which wraps to 0 at frame 2048. With the time stamp at offset 2 this fills the
    // header up to byte 12.
    set32(buffer + 6, static_cast<std::uint32_t>(now_us & 0xFFFFFFFFu));
    set16(buffer + 10, static_cast<std::uint16_t>(frame_number_ & 0x7FF));
    std::memcpy(buffer + kPayloadHeaderBytes, frame_.data() + frame_offset_, n);
    frame_offset_ += n;
    // The number advances on completion alone, so a frame cut short by a release or a new commit
    // is started again under the same number, with the other frame id. frames_sent therefore
    // counts whole frames.
    if (last) {
        in_frame_ = false;
        ++frame_number_;
        ++frames_sent;
    }
    return static_cast<int>(kPayloadHeaderBytes + n);
}

// Copies the struct, so the caller's may go away, but its callbacks and user pointer must stay
// valid until replaced. Callbacks run under this same mutex: once this returns, no call to the old
// responder is still running, and a callback that called this function would deadlock.
void Device::set_responder(const usbsim_command_responder* responder) {
    std::lock_guard<std::mutex> lock(command_mutex_);
    has_responder_ = responder != nullptr;
    responder_ = responder != nullptr ? *responder : usbsim_command_responder{};
}

int Device::palette() {
    return static_cast<int>(module_.register_value("palette.index"));
}

int Device::vendor_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                           std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    const bool in = (request_type & LIBUSB_ENDPOINT_IN) != 0;
    // The bridge is served before the lock is taken, so I2C traffic does not wait for a slow
    // responder. Request 0x44 reads and 0x45 writes, both with wValue 0x0078.
    if (value == 0x0078 && (request == (in ? 0x44 : 0x45))) {
        return i2c_.request(in, index, data, length);
    }
    std::lock_guard<std::mutex> lock(command_mutex_);
    // An installed responder replaces the module model completely: a request whose callback is
    // null stalls and does not fall through to the model. Negative results go back as errors,
    // while other results are reported as a full transfer.
    if (has_responder_) {
        if (!in && request == 0x20 && responder_.frame_out != nullptr) {
            const int r = responder_.frame_out(responder_.user, data, length);
            return r < 0 ? r : length;
        }
        if (in && request == 0x22 && responder_.status_in != nullptr && length >= 1) {
            const int r = responder_.status_in(responder_.user, data);
            return r < 0 ? r : 1;
        }
        if (in && request == 0x21 && responder_.data_in != nullptr) {
            const int r = responder_.data_in(responder_.user, data, length);
            return r < 0 ? r : length;
        }
        return LIBUSB_ERROR_PIPE;
    }
    // The module model answers: a read's header gets "data ready", then its data, then the
    // final status; a write gets its busy answers, then the final status.
    if (!in && request == 0x20) {
        // Runs the whole command at once and stores the outcome; the status and data requests that
        // follow merely play it back in steps. A new frame overwrites the previous answer, whether
        // or not the host has collected it.
        const simmod::FrameKind kind = simmod::classify(data, length);
        answer_ = module_.exchange(kind.direction, data, length, kind.read_length, 0, "usb");
        if (!answer_.delivered) {
            have_answer_ = false;
            return LIBUSB_ERROR_IO;
        }
        have_answer_ = true;
        // A read has data to fetch only if it succeeded; a failed one goes straight to its final
        // status. Busy answers are given for writes alone.
        data_pending_ =
            kind.direction == simmod::Direction::read && answer_.status == simmod::kStatusDone;
        busy_left_ = kind.direction == simmod::Direction::read ? 0 : answer_.busy_polls;
        return length;
    }
    if (in && request == 0x22 && length >= 1) {
        // The order of the tests is the order in which the host sees the states. A write with two
        // busy polls answers busy, busy, then its final status. A read keeps answering data ready
        // until the data is fetched. Before the first frame the channel reports done.
        if (!have_answer_) {
            data[0] = simmod::kStatusDone;
        } else if (data_pending_) {
            data[0] = simmod::kStatusDataReady;
        } else if (busy_left_ > 0) {
            --busy_left_;
            data[0] = simmod::kStatusBusy;
        } else {
            data[0] = answer_.status;
        }
        return 1;
    }
    // The data can be fetched once: clearing the flag lets the next status poll give the final
    // status, and a second fetch stalls. A buffer longer than the answer is filled up with zeros,
    // and a shorter one gets the beginning.
    if (in && request == 0x21 && data_pending_) {
        std::memset(data, 0, length);
        std::memcpy(data, answer_.data.data(), std::min<std::size_t>(length, answer_.data.size()));
        data_pending_ = false;
        return length;
    }
    return LIBUSB_ERROR_PIPE;
}

}  // namespace usbsim
