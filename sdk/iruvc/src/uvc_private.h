// The few private records of Debian's libuvc 0.0.6 that the discovery operations build or read,
// declared once and pinned to that version and to x86-64. A libuvc of another version or layout
// fails the build here instead of corrupting memory at run time.
#pragma once

#include <libusb.h>
#include <libuvc/libuvc.h>

#include <cstddef>
#include <cstdint>

// LIBUVC_VERSION_INT packs major, minor and patch into one number, so 0.0.6 gives 6; 0.0.7 would
// give 7 and stop the build.
static_assert(LIBUVC_VERSION_INT == ((0 << 16) | (0 << 8) | 6), "libuvc 0.0.6 layouts");
static_assert(sizeof(void*) == 8, "x86-64 layouts");

namespace uvcpriv {

// Declares just the leading member, so sizeof says nothing about libuvc's full record: reach it
// through a pointer and never allocate or copy one by this type.
struct Context {
    libusb_context* usb_ctx;  // the rest of the record is libuvc's own
};

struct Device {
    uvc_context_t* ctx;
    int ref;
    libusb_device* usb_dev;
};

// Lies inside DeviceInfo by value. Five pointers fill 40 bytes, bcdUVC follows at 40, alignment
// puts dwClockFrequency at 44, and the tail is padded from 50 to 56 bytes.
struct ControlInterface {
    void* parent;
    void* input_term_descs;
    void* selector_unit_descs;
    void* processing_unit_descs;
    void* extension_unit_descs;
    std::uint16_t bcdUVC;
    std::uint32_t dwClockFrequency;
    std::uint8_t bEndpointAddress;
    std::uint8_t bInterfaceNumber;
};

struct DeviceInfo {
    libusb_config_descriptor* config;
    ControlInterface ctrl_if;
    void* stream_ifs;
};

struct StreamingInterface {
    DeviceInfo* parent;
    StreamingInterface* prev;
    StreamingInterface* next;
    std::uint8_t bInterfaceNumber;
    uvc_format_desc_t* format_descs;
    std::uint8_t bEndpointAddress;
    std::uint8_t bTerminalLink;
};

// The device handle up to the interfaces it has claimed (bit n: interface n).
struct DeviceHandle {
    uvc_device_t* dev;
    DeviceHandle* prev;
    DeviceHandle* next;
    libusb_device_handle* usb_devh;
    DeviceInfo* info;
    libusb_transfer* status_xfer;
    // Held inline, not by pointer: it takes bytes 48 to 79 of the handle, and another length would
    // shift streams and claimed.
    std::uint8_t status_buf[32];
    void* status_cb;
    void* status_user_ptr;
    void* button_cb;
    void* button_user_ptr;
    uvc_stream_handle_t* streams;
    std::uint8_t is_isight;
    // With 32 bits it can mark interfaces 0 to 31. is_isight at 120 leaves three padding bytes
    // before it, hence offset 124 (0x7C).
    std::uint32_t claimed;
};

struct StreamHandle {
    uvc_device_handle_t* devh;
    StreamHandle* prev;
    StreamHandle* next;
    StreamingInterface* stream_if;
};

// These numbers are the layout itself, so a member that is added, moved or retyped must still meet
// them. Device, DeviceInfo and StreamingInterface also have their total size checked; Context and
// the two handles have just offsets.
static_assert(offsetof(Context, usb_ctx) == 0);
static_assert(sizeof(Device) == 24 && offsetof(Device, ref) == 8 &&
              offsetof(Device, usb_dev) == 16);
static_assert(sizeof(DeviceInfo) == 72 && offsetof(DeviceInfo, ctrl_if) == 8 &&
              offsetof(DeviceInfo, stream_ifs) == 64);
// Offsets count from the start of DeviceInfo, where ctrl_if begins at 8: bcdUVC at 40 within it
// gives 48.
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, parent) == 8);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, input_term_descs) == 16);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, selector_unit_descs) ==
              24);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, processing_unit_descs) ==
              32);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, extension_unit_descs) ==
              40);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, bcdUVC) == 48);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, dwClockFrequency) == 52);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, bEndpointAddress) == 56);
static_assert(offsetof(DeviceInfo, ctrl_if) + offsetof(ControlInterface, bInterfaceNumber) == 57);
static_assert(sizeof(StreamingInterface) == 48 && offsetof(StreamingInterface, parent) == 0 &&
              offsetof(StreamingInterface, prev) == 8 && offsetof(StreamingInterface, next) == 16 &&
              offsetof(StreamingInterface, bInterfaceNumber) == 24 &&
              offsetof(StreamingInterface, format_descs) == 32 &&
              offsetof(StreamingInterface, bEndpointAddress) == 40 &&
              offsetof(StreamingInterface, bTerminalLink) == 41);
static_assert(offsetof(DeviceHandle, usb_devh) == 0x18 && offsetof(DeviceHandle, info) == 0x20 &&
              offsetof(DeviceHandle, streams) == 0x70 && offsetof(DeviceHandle, claimed) == 0x7C);
static_assert(offsetof(StreamHandle, devh) == 0 && offsetof(StreamHandle, prev) == 8 &&
              offsetof(StreamHandle, next) == 16 && offsetof(StreamHandle, stream_if) == 24);

// A cast without a copy or a new reference: the result aliases libuvc's live record, so a write
// through it changes what libuvc sees, and null stays null. The same holds for the two helpers
// below.
inline Device* device(uvc_device_t* dev) {
    return reinterpret_cast<Device*>(dev);
}
inline DeviceHandle* device_handle(uvc_device_handle_t* devh) {
    return reinterpret_cast<DeviceHandle*>(devh);
}
inline Context* context(uvc_context_t* ctx) {
    return reinterpret_cast<Context*>(ctx);
}

}  // namespace uvcpriv

// libuvc functions that are exported without a prototype in its public header.
extern "C" {
// C linkage matches symbols by name alone, so a wrong parameter type here would still link; keep
// these in step with libuvc's definitions.
uvc_error_t uvc_parse_vc(uvc_device_t* dev, uvcpriv::DeviceInfo* info, const std::uint8_t* block,
                         std::size_t block_size);
void uvc_free_device_info(uvcpriv::DeviceInfo* info);
uvc_error_t uvc_release_if(uvc_device_handle_t* devh, int idx);
uvc_error_t uvc_claim_if(uvc_device_handle_t* devh, int idx);
}
