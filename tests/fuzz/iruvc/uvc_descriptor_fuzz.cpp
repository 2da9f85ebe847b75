// Class-specific descriptor bytes of a camera's control and streaming interfaces: the checks must
// refuse whatever libuvc's parser would loop on or overrun, so every accepted input is handed to
// libuvc's own parser exactly as the device scan does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "uvc_descriptor_check.h"
#include "uvc_private.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // Byte 0 splits the rest into the control interface's bytes and the streaming interface's.
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    std::vector<std::uint8_t> control(data + 1, data + 1 + split);
    std::vector<std::uint8_t> stream(data + 1 + split, data + size);

    libusb_interface_descriptor alts[2]{};
    alts[0].bInterfaceNumber = 0;
    alts[0].bInterfaceClass = 14;
    alts[0].bInterfaceSubClass = 1;
    alts[0].extra = control.data();
    alts[0].extra_length = static_cast<int>(control.size());
    alts[1].bInterfaceNumber = 1;
    alts[1].bInterfaceClass = 14;
    alts[1].bInterfaceSubClass = 2;
    alts[1].extra = stream.data();
    alts[1].extra_length = static_cast<int>(stream.size());
    libusb_interface ifaces[2]{};
    ifaces[0].altsetting = &alts[0];
    ifaces[0].num_altsetting = 1;
    ifaces[1].altsetting = &alts[1];
    ifaces[1].num_altsetting = 1;
    libusb_config_descriptor config{};
    config.bNumInterfaces = 2;
    config.interface = ifaces;

    std::vector<int> streaming;
    if (!uvccheck::control_blocks_ok(control.data(), control.size(), {1, 1}, &streaming)) {
        return 0;
    }
    for (int index : streaming) {
        const auto& s = ifaces[index].altsetting[0];
        if (!uvccheck::stream_blocks_ok(s.extra, static_cast<std::size_t>(s.extra_length))) {
            return 0;
        }
    }
    auto* info = static_cast<uvcpriv::DeviceInfo*>(std::calloc(1, sizeof(uvcpriv::DeviceInfo)));
    info->config = &config;
    uvcpriv::Device device{};
    std::size_t offset = 0;
    while (control.size() - offset >= 3) {
        const std::size_t length = control[offset];
        if (uvc_parse_vc(reinterpret_cast<uvc_device_t*>(&device), info, control.data() + offset,
                         length) != UVC_SUCCESS) {
            break;
        }
        offset += length;
    }
    info->config = nullptr;  // on the stack
    // libuvc 0.0.6 frees every parsed unit but the selector units.
    auto* unit = static_cast<uvc_selector_unit_t*>(info->ctrl_if.selector_unit_descs);
    while (unit != nullptr) {
        auto* next = unit->next;
        std::free(unit);
        unit = next;
    }
    info->ctrl_if.selector_unit_descs = nullptr;
    uvc_free_device_info(info);
    return 0;
}
