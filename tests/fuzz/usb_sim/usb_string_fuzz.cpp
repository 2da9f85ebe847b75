// A device's product text, any bytes: the bus sends it as a string descriptor of whole UTF-16
// code units within the 255-byte limit, and the host reads it back as ASCII with '?' for every
// code unit beyond ASCII; text that is ASCII already comes back unchanged.
#include <libusb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "usb_sim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static libusb_context* ctx = [] {
        libusb_context* c = nullptr;
        if (libusb_init(&c) != 0) {
            std::abort();
        }
        return c;
    }();
    std::string product(reinterpret_cast<const char*>(data), size);
    product.resize(product.find('\0') == std::string::npos ? product.size() : product.find('\0'));

    usbsim_bus_clear();
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    config.product = product.c_str();
    if (usbsim_device_add(&config) < 0) {
        std::abort();
    }
    libusb_device_handle* handle =
        libusb_open_device_with_vid_pid(ctx, USBSIM_MODULE_VID, USBSIM_MODULE_PID);
    if (handle == nullptr) {
        std::abort();
    }
    unsigned char raw[255];
    const int r = libusb_get_string_descriptor(handle, 2, 0x0409, raw, sizeof(raw));
    if (r < 2 || raw[0] != r || r % 2 != 0 || raw[1] != LIBUSB_DT_STRING) {
        std::abort();
    }
    unsigned char ascii[256];
    const int n = libusb_get_string_descriptor_ascii(handle, 2, ascii, sizeof(ascii));
    if (n != (r - 2) / 2 || ascii[n] != 0) {
        std::abort();
    }
    bool is_ascii = true;
    for (unsigned char c : product) {
        is_ascii = is_ascii && c < 0x80;
    }
    for (int i = 0; i < n; ++i) {
        const unsigned unit = raw[2 + 2 * i] | (raw[3 + 2 * i] << 8);
        if (ascii[i] != (unit < 0x80 ? unit : '?') || (is_ascii && ascii[i] != product[i])) {
            std::abort();
        }
    }
    if (is_ascii && static_cast<std::size_t>(n) != std::min<std::size_t>(product.size(), 126)) {
        std::abort();
    }
    libusb_close(handle);
    return 0;
}
