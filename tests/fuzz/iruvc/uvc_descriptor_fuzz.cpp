// Class-specific descriptor bytes of a camera's control and streaming interfaces: the checks must
// refuse whatever libuvc's parser would loop on or overrun, so every accepted input is handed to
// libuvc's own parser exactly as the device scan does. libuvc is not instrumented, so the sanitizer
// cannot see its reads: each interface's bytes end right at an inaccessible page instead, and a
// read past them faults.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "uvc_descriptor_check.h"
#include "uvc_private.h"

namespace {

// A copy of some bytes that ends where an inaccessible page begins.
class GuardedBytes {
public:
    GuardedBytes(const std::uint8_t* bytes, std::size_t size) : size_(size) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t pages = (size + page - 1) / page;
        map_size_ = (pages + 1) * page;
        void* map =
            mmap(nullptr, map_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) {
            std::abort();
        }
        map_ = static_cast<std::uint8_t*>(map);
        if (mprotect(map_ + pages * page, page, PROT_NONE) != 0) {
            std::abort();
        }
        data_ = map_ + pages * page - size;
        if (size > 0) {
            std::memcpy(data_, bytes, size);
        }
    }
    ~GuardedBytes() { munmap(map_, map_size_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    std::uint8_t* data() const { return size_ > 0 ? data_ : nullptr; }
    std::size_t size() const { return size_; }
    std::uint8_t operator[](std::size_t i) const { return data_[i]; }

private:
    std::uint8_t* map_ = nullptr;
    std::size_t map_size_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // Byte 0 splits the rest into the control interface's bytes and the streaming interface's.
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const GuardedBytes control(data + 1, split);
    const GuardedBytes stream(data + 1 + split, size - 1 - split);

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
