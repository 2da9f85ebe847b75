#include "sim_device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace usbsim {
namespace {

constexpr std::uint8_t kCsInterface = 0x24;
constexpr std::uint32_t kFrameInterval100ns = 400000;  // 25 fps
constexpr std::uint16_t kFrameWidth = 256;
constexpr std::uint16_t kFrameHeight = 386;

void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF));
    }
}

void set16(std::uint8_t* p, std::uint16_t x) {
    p[0] = static_cast<std::uint8_t>(x & 0xFF);
    p[1] = static_cast<std::uint8_t>(x >> 8);
}

void set32(std::uint8_t* p, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF);
    }
}

libusb_endpoint_descriptor endpoint(std::uint8_t address, std::uint8_t attributes,
                                    std::uint16_t max_packet, std::uint8_t interval) {
    libusb_endpoint_descriptor ep{};
    ep.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    ep.bDescriptorType = LIBUSB_DT_ENDPOINT;
    ep.bEndpointAddress = address;
    ep.bmAttributes = attributes;
    ep.wMaxPacketSize = max_packet;
    ep.bInterval = interval;
    return ep;
}

}  // namespace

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
    has_product_ = config.product != nullptr;
    if (has_product_) {
        product_ = config.product;
        descriptor_.iProduct = 2;
    }
    serial_ = "VX" + std::to_string(1000 + id);
    descriptor_.iSerialNumber = 3;
    descriptor_.bNumConfigurations = 1;

    InterfaceSpec control;
    control.cls = config.control_class;
    control.subclass = config.control_subclass;
    control.extra =
        config.control_extra != nullptr
            ? std::vector<std::uint8_t>(config.control_extra,
                                        config.control_extra + config.control_extra_length)
            : module_control_extra();
    control.endpoints.push_back(
        endpoint(USBSIM_STATUS_ENDPOINT, LIBUSB_TRANSFER_TYPE_INTERRUPT, 16, 8));
    InterfaceSpec stream;
    stream.cls = config.stream_class;
    stream.subclass = config.stream_subclass;
    stream.extra = config.stream_extra != nullptr
                       ? std::vector<std::uint8_t>(config.stream_extra,
                                                   config.stream_extra + config.stream_extra_length)
                       : module_stream_extra();
    stream.endpoints.push_back(endpoint(USBSIM_STREAM_ENDPOINT, LIBUSB_TRANSFER_TYPE_BULK, 512, 0));
    interfaces_.push_back(std::move(control));
    interfaces_.push_back(std::move(stream));

    // The probe block the module starts with.
    set16(probe_ + 0, 1);
    probe_[2] = 1;
    probe_[3] = 1;
    set32(probe_ + 4, kFrameInterval100ns);
    set32(probe_ + 18, static_cast<std::uint32_t>(vexmor::sim::kSceneFrameBytes));
    set32(probe_ + 22, kPayloadBytes);
}

libusb_config_descriptor* Device::make_config() const {
    auto* config =
        static_cast<libusb_config_descriptor*>(std::calloc(1, sizeof(libusb_config_descriptor)));
    if (config == nullptr) {
        return nullptr;
    }
    config->bLength = LIBUSB_DT_CONFIG_SIZE;
    config->bDescriptorType = LIBUSB_DT_CONFIG;
    config->bNumInterfaces = static_cast<std::uint8_t>(interfaces_.size());
    config->bConfigurationValue = 1;
    config->bmAttributes = 0x80;
    config->MaxPower = 250;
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
        auto* eps = static_cast<libusb_endpoint_descriptor*>(
            std::calloc(spec.endpoints.size() + 1, sizeof(libusb_endpoint_descriptor)));
        std::copy(spec.endpoints.begin(), spec.endpoints.end(), eps);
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

void Device::free_config(libusb_config_descriptor* config) {
    if (config == nullptr) {
        return;
    }
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& iface = config->interface[i];
        for (int a = 0; a < iface.num_altsetting; ++a) {
            std::free(const_cast<libusb_endpoint_descriptor*>(iface.altsetting[a].endpoint));
            std::free(const_cast<unsigned char*>(iface.altsetting[a].extra));
        }
        std::free(const_cast<libusb_interface_descriptor*>(iface.altsetting));
    }
    std::free(const_cast<libusb_interface*>(config->interface));
    std::free(config);
}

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

int Device::class_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                          std::uint16_t index, std::uint8_t* data, std::uint16_t length) {
    const bool in = (request_type & LIBUSB_ENDPOINT_IN) != 0;
    const int type = request_type & 0x60;
    const int recipient = request_type & 0x1F;
    if (type != LIBUSB_REQUEST_TYPE_CLASS || recipient != LIBUSB_RECIPIENT_INTERFACE) {
        return LIBUSB_ERROR_PIPE;
    }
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
        std::uint8_t block[kProbeBytes]{};
        std::memcpy(block, data, n);
        // The module has one format, one frame and one rate: it settles every probe on them.
        std::memcpy(probe_, block, kProbeBytes);
        probe_[2] = 1;
        probe_[3] = 1;
        set32(probe_ + 4, kFrameInterval100ns);
        set32(probe_ + 18, static_cast<std::uint32_t>(vexmor::sim::kSceneFrameBytes));
        set32(probe_ + 22, kPayloadBytes);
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
            std::memset(data, 0, length);
            std::memcpy(data, probe_, n);
            return length;
        case 0x86:  // GET_INFO
            if (length < 1) {
                return LIBUSB_ERROR_OVERFLOW;
            }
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

void Device::release_stream_interface() {
    committed_ = false;
    in_frame_ = false;
}

std::uint64_t Device::next_payload_due() const {
    if (!attached || !committed_) {
        return ~std::uint64_t{0};
    }
    if (in_frame_) {
        return 0;
    }
    if (budget == 0) {
        return ~std::uint64_t{0};
    }
    return next_frame_us_;
}

void Device::start_frame(std::uint64_t now_us) {
    frame_.resize(std::max<std::size_t>(frame_bytes, vexmor::sim::kSceneFrameBytes));
    scene_.palette = module_.register_value("palette.index");
    scene_.temperature_range = module_.register_value("gain");
    vexmor::sim::render_scene_frame(frame_number_, scene_, frame_.data());
    frame_.resize(frame_bytes);
    frame_offset_ = 0;
    in_frame_ = true;
    fid_ ^= 1;
    next_frame_us_ = (next_frame_us_ == 0 ? now_us : next_frame_us_) + interval_us;
    if (next_frame_us_ < now_us) {
        next_frame_us_ = now_us;  // the host fell behind: do not burst to catch up
    }
    if (budget > 0) {
        --budget;
    }
}

int Device::fill_payload(std::uint8_t* buffer, int capacity, std::uint64_t now_us) {
    if (!in_frame_) {
        start_frame(now_us);
    }
    if (capacity < static_cast<int>(kPayloadHeaderBytes)) {
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(capacity) - kPayloadHeaderBytes;
    const std::size_t n = std::min(room, frame_.size() - frame_offset_);
    const bool last = frame_offset_ + n == frame_.size();
    const std::uint32_t pts = frame_number_ * 1000u;
    buffer[0] = static_cast<std::uint8_t>(kPayloadHeaderBytes);
    // End of header, SCR and PTS present, frame id, end of frame on the last payload.
    buffer[1] = static_cast<std::uint8_t>(0x80 | 0x08 | 0x04 | fid_ | (last ? 0x02 : 0x00));
    set32(buffer + 2, pts);
    set32(buffer + 6, static_cast<std::uint32_t>(now_us & 0xFFFFFFFFu));
    set16(buffer + 10, static_cast<std::uint16_t>(frame_number_ & 0x7FF));
    std::memcpy(buffer + kPayloadHeaderBytes, frame_.data() + frame_offset_, n);
    frame_offset_ += n;
    if (last) {
        in_frame_ = false;
        ++frame_number_;
        ++frames_sent;
    }
    return static_cast<int>(kPayloadHeaderBytes + n);
}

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
    if (value == 0x0078 && (request == (in ? 0x44 : 0x45))) {
        return i2c_.request(in, index, data, length);
    }
    std::lock_guard<std::mutex> lock(command_mutex_);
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
        const simmod::FrameKind kind = simmod::classify(data, length);
        answer_ = module_.exchange(kind.direction, data, length, kind.read_length, 0, "usb");
        if (!answer_.delivered) {
            have_answer_ = false;
            return LIBUSB_ERROR_IO;
        }
        have_answer_ = true;
        data_pending_ =
            kind.direction == simmod::Direction::read && answer_.status == simmod::kStatusDone;
        busy_left_ = kind.direction == simmod::Direction::read ? 0 : answer_.busy_polls;
        return length;
    }
    if (in && request == 0x22 && length >= 1) {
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
    if (in && request == 0x21 && data_pending_) {
        std::memset(data, 0, length);
        std::memcpy(data, answer_.data.data(), std::min<std::size_t>(length, answer_.data.size()));
        data_pending_ = false;
        return length;
    }
    return LIBUSB_ERROR_PIPE;
}

}  // namespace usbsim
