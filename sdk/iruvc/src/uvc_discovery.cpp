/*
 * Finds USB cameras, builds libuvc's device record from checked descriptors, and controls whether
 * stopping a stream gives up its interface. It defines functions under libuvc's own names, so
 * libuvc's internal calls arrive here first and are passed on to the real ones found with dlsym. A
 * per-thread flag links the stop and close calls to the interface release that libuvc makes inside
 * them. This works only if these definitions come first in symbol lookup, which
 * iruvc_discovery_interposed tests and which should hold before streaming is relied on.
 */
#include "uvc_discovery.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "uvc_descriptor_check.h"

namespace {

using uvcpriv::DeviceInfo;

// Keep flag of the stop running on this thread; read by the interposed interface release.
thread_local bool t_keep_interface = false;

// RTLD_NEXT searches the objects loaded after this one. A plain call by name would resolve to the
// interposer in this file and recurse without end. The result is null when no later object defines
// the name.
template <typename Fn>
Fn next_symbol(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using StopStreamingFn = void (*)(uvc_device_handle_t*);
using StreamCloseFn = void (*)(uvc_stream_handle_t*);
using StreamStopFn = uvc_error_t (*)(uvc_stream_handle_t*);
using ReleaseIfFn = uvc_error_t (*)(uvc_device_handle_t*, int);
using ClaimIfFn = uvc_error_t (*)(uvc_device_handle_t*, int);

// The static local is looked up on first use and then kept; C++ makes that initialisation safe
// across threads. The four getters below work alike.
StopStreamingFn real_stop_streaming() {
    static const auto fn = next_symbol<StopStreamingFn>("uvc_stop_streaming");
    return fn;
}
StreamCloseFn real_stream_close() {
    static const auto fn = next_symbol<StreamCloseFn>("uvc_stream_close");
    return fn;
}
StreamStopFn real_stream_stop() {
    static const auto fn = next_symbol<StreamStopFn>("uvc_stream_stop");
    return fn;
}
ReleaseIfFn real_release_if() {
    static const auto fn = next_symbol<ReleaseIfFn>("uvc_release_if");
    return fn;
}
ClaimIfFn real_claim_if() {
    static const auto fn = next_symbol<ClaimIfFn>("uvc_claim_if");
    return fn;
}

// Vendor 0x199E products that are cameras only through a vendor interface, or never.
bool counts_as_camera(std::uint16_t vid, std::uint16_t pid, const libusb_interface_descriptor& s) {
    // This has to come first: these eight products are refused even if they expose a video
    // streaming interface that the tests below would accept.
    if (vid == 0x199E && pid >= 0x8201 && pid <= 0x8208) {
        return false;
    }
    // These two products also count through a vendor-specific interface (class 255). If that does
    // not match, they can still pass the general tests below.
    if (vid == 0x199E && (pid == 0x8101 || pid == 0x8102) && s.bInterfaceClass == 255 &&
        s.bInterfaceSubClass == 2) {
        return true;
    }
    // Class 14 with subclass 2 is USB video streaming; class 6 with subclass 1, tested next, is
    // still imaging.
    if (s.bInterfaceClass == 14 && s.bInterfaceSubClass == 2) {
        return true;
    }
    return s.bInterfaceClass == 6 && s.bInterfaceSubClass == 1;
}

// One matching alternate setting in the first configuration is enough. A device whose descriptors
// cannot be read counts as no camera, so it is left out of the list without failing the whole
// listing.
bool is_camera(libusb_device* usb_dev) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_config_descriptor(usb_dev, 0, &config) != 0 || config == nullptr) {
        return false;
    }
    libusb_device_descriptor desc{};
    bool camera = false;
    if (libusb_get_device_descriptor(usb_dev, &desc) == 0) {
        for (int i = 0; i < config->bNumInterfaces && !camera; ++i) {
            const libusb_interface& iface = config->interface[i];
            for (int a = 0; a < iface.num_altsetting && !camera; ++a) {
                camera = counts_as_camera(desc.idVendor, desc.idProduct, iface.altsetting[a]);
            }
        }
    }
    libusb_free_config_descriptor(config);
    return camera;
}

bool is_control_interface(const libusb_interface_descriptor& s) {
    return (s.bInterfaceClass == 14 || s.bInterfaceClass == 255 || s.bInterfaceClass == 6) &&
           s.bInterfaceSubClass == 1;
}

}  // namespace

extern "C" {

// Returns a null-terminated array that the caller releases with uvc_free_device_list. With no
// camera attached it still succeeds and the array holds just the terminator.
uvc_error_t uvcGetDeviceList(uvc_context_t* ctx, uvc_device_t*** list) {
    if (ctx == nullptr || list == nullptr) {
        return UVC_ERROR_INVALID_PARAM;
    }
    libusb_device** usb_list = nullptr;
    if (libusb_get_device_list(uvcpriv::context(ctx)->usb_ctx, &usb_list) < 0) {
        return UVC_ERROR_IO;
    }
    std::size_t count = 0;
    auto** out = static_cast<uvc_device_t**>(std::malloc(sizeof(uvc_device_t*)));
    if (out == nullptr) {
        libusb_free_device_list(usb_list, 1);
        return UVC_ERROR_NO_MEM;
    }
    out[0] = nullptr;
    for (libusb_device** p = usb_list; *p != nullptr; ++p) {
        if (!is_camera(*p)) {
            continue;
        }
        auto* dev = static_cast<uvcpriv::Device*>(std::calloc(1, sizeof(uvcpriv::Device)));
        // Two extra slots cover the new entry and the terminator: for the third camera count is 2,
        // so there is room for 4 pointers.
        auto** grown =
            static_cast<uvc_device_t**>(std::realloc(out, (count + 2) * sizeof(uvc_device_t*)));
        // Either allocation may have failed alone. If realloc succeeded, the old array is gone and
        // the grown one must be freed; if not, the old one is still valid. Both are still
        // null-terminated at count, as the cleanup needs.
        if (dev == nullptr || grown == nullptr) {
            std::free(dev);
            if (grown != nullptr) {
                out = grown;
            }
            uvc_free_device_list(out, 1);
            libusb_free_device_list(usb_list, 1);
            return UVC_ERROR_NO_MEM;
        }
        out = grown;
        dev->ctx = ctx;
        dev->ref = 1;
        // The extra reference keeps the device alive when the libusb list is freed below, as that
        // call drops the list's own references.
        dev->usb_dev = libusb_ref_device(*p);
        out[count++] = reinterpret_cast<uvc_device_t*>(dev);
        out[count] = nullptr;
    }
    libusb_free_device_list(usb_list, 1);
    *list = out;
    return UVC_SUCCESS;
}

// Finds the index-th device, counted from 0, that fits all the given criteria. A vid or pid of 0
// and a null product match anything. The caller gets its own reference and must release it with
// uvc_unref_device.
uvc_error_t uvcFindDevice(uvc_context_t* ctx, uvc_device_t** dev, int vid, int pid,
                          const char* product, int index) {
    if (dev == nullptr) {
        return UVC_ERROR_INVALID_PARAM;
    }
    uvc_device_t** list = nullptr;
    const uvc_error_t listed = uvcGetDeviceList(ctx, &list);
    if (listed != UVC_SUCCESS) {
        return listed;
    }
    uvc_device_t* found = nullptr;
    int matches = 0;
    // A negative index skips the loop and ends as UVC_ERROR_NO_DEVICE.
    for (uvc_device_t** p = list; *p != nullptr && found == nullptr && index >= 0; ++p) {
        uvc_device_descriptor_t* desc = nullptr;
        // A device whose descriptor cannot be read is skipped and does not use up an index.
        if (uvc_get_device_descriptor(*p, &desc) != UVC_SUCCESS || desc == nullptr) {
            continue;
        }
        const bool match = (vid == 0 || vid == desc->idVendor) &&
                           (pid == 0 || pid == desc->idProduct) &&
                           (product == nullptr ||
                            (desc->product != nullptr && std::strcmp(desc->product, product) == 0));
        uvc_free_device_descriptor(desc);
        // The counter moves only on a match. With index 1, the first match compares 0 and is
        // passed over, and the second compares 1 and is taken.
        if (match && matches++ == index) {
            found = *p;
        }
    }
    if (found != nullptr) {
        // The reference must be taken before the list is freed, since freeing it drops one
        // reference per device and would destroy the one found.
        uvc_ref_device(found);
    }
    uvc_free_device_list(list, 1);
    if (found == nullptr) {
        return UVC_ERROR_NO_DEVICE;
    }
    *dev = found;
    return UVC_SUCCESS;
}

// Builds the record in three steps: pick the control interface, check its descriptor bytes and
// those of the streaming interfaces it names, then let libuvc parse them. *out is written only on
// success, and the record then belongs to the caller.
uvc_error_t uvcGetDeviceInfo(uvc_device_t* dev, DeviceInfo** out) {
    if (dev == nullptr || out == nullptr) {
        return UVC_ERROR_INVALID_PARAM;
    }
    auto* info = static_cast<DeviceInfo*>(std::calloc(1, sizeof(DeviceInfo)));
    if (info == nullptr) {
        return UVC_ERROR_NO_MEM;
    }
    if (libusb_get_config_descriptor(uvcpriv::device(dev)->usb_dev, 0, &info->config) != 0 ||
        info->config == nullptr) {
        std::free(info);
        return UVC_ERROR_IO;
    }
    const libusb_config_descriptor* config = info->config;
    const libusb_interface_descriptor* control = nullptr;
    std::vector<int> altsettings;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& iface = config->interface[i];
        // An interface without a usable altsetting array is recorded as 0, which makes
        // control_blocks_ok refuse a header that names it.
        altsettings.push_back(iface.altsetting != nullptr ? iface.num_altsetting : 0);
        // The first match wins. The pointer refers into info->config, so it is valid only until
        // info is freed.
        if (control == nullptr && iface.num_altsetting > 0 && iface.altsetting != nullptr &&
            is_control_interface(iface.altsetting[0])) {
            control = &iface.altsetting[0];
        }
    }
    if (control == nullptr) {
        uvc_free_device_info(info);
        return UVC_ERROR_INVALID_DEVICE;
    }
    info->ctrl_if.bInterfaceNumber = control->bInterfaceNumber;
    if (control->bNumEndpoints > 0 && control->endpoint != nullptr) {
        info->ctrl_if.bEndpointAddress = control->endpoint[0].bEndpointAddress;
    }
    // Refuse descriptor bytes that libuvc's parsers would overrun or loop on.
    const std::uint8_t* extra = control->extra;
    const std::size_t size =
        control->extra_length > 0 ? static_cast<std::size_t>(control->extra_length) : 0;
    std::vector<int> streaming;
    bool sound = uvccheck::control_blocks_ok(extra, size, altsettings, &streaming);
    for (int index : streaming) {
        // An index enters the list only after its range and altsetting count have been checked, so
        // this access is in bounds even when a later block made the check fail.
        const libusb_interface_descriptor& s = config->interface[index].altsetting[0];
        const std::size_t n = s.extra_length > 0 ? static_cast<std::size_t>(s.extra_length) : 0;
        sound = sound && uvccheck::stream_blocks_ok(s.extra, n);
    }
    if (!sound) {
        uvc_free_device_info(info);
        return UVC_ERROR_INVALID_DEVICE;
    }
    std::size_t offset = 0;
    // The checks above guarantee block lengths of at least 3 that fit in what remains, so the loop
    // ends and the subtraction cannot wrap. Blocks of 13 and 18 bytes in 32 give offsets 0, 13 and
    // 31, and the last byte is ignored.
    while (size - offset >= 3) {
        const std::size_t length = extra[offset];
        const uvc_error_t parsed = uvc_parse_vc(dev, info, extra + offset, length);
        if (parsed != UVC_SUCCESS) {
            uvc_free_device_info(info);
            return parsed;
        }
        offset += length;
    }
    *out = info;
    return UVC_SUCCESS;
}

void uvcStopStreaming(uvc_device_handle_t* devh, std::uint32_t keep_interface) {
    if (devh == nullptr) {
        return;
    }
    // The old value is put back afterwards instead of false, so a call nested in another one on
    // the same thread does not clear the outer flag.
    const bool saved = t_keep_interface;
    t_keep_interface = keep_interface != 0;
    real_stop_streaming()(devh);
    t_keep_interface = saved;
}

// Does for a single stream what uvcStopStreaming does for the whole device: a nonzero
// keep_interface leaves the interface claimed after the close.
void uvcStreamClose(uvc_stream_handle_t* strmh, std::uint32_t keep_interface) {
    if (strmh == nullptr) {
        return;
    }
    const bool saved = t_keep_interface;
    t_keep_interface = keep_interface != 0;
    real_stream_close()(strmh);
    t_keep_interface = saved;
}

// ---- interposers: libuvc calls these names through its PLT ----

uvc_error_t uvc_get_device_info(uvc_device_t* dev, DeviceInfo** info) {
    return uvcGetDeviceInfo(dev, info);
}

// uvc_close and a failed stream start stop with the flag 0, as libuvc's own stop does.
void uvc_stop_streaming(uvc_device_handle_t* devh) {
    uvcStopStreaming(devh, 0);
}

void uvc_stream_close(uvc_stream_handle_t* strmh) {
    if (strmh == nullptr) {
        return;
    }
    // This forwards without touching the flag. libuvc's stop closes each stream through this name,
    // and setting the flag to 0 here would undo a keep request in the middle of uvcStopStreaming.
    real_stream_close()(strmh);
}

// libuvc's stop cancels the transfers, waits until all have ended and joins the callback
// thread; the halt of the streaming endpoint is cleared afterwards, whatever its result.
uvc_error_t uvc_stream_stop(uvc_stream_handle_t* strmh) {
    if (strmh == nullptr) {
        return UVC_ERROR_INVALID_PARAM;
    }
    const uvc_error_t stopped = real_stream_stop()(strmh);
    // The halt is cleared only after a successful stop, when no transfer is pending on the
    // endpoint any more. The cast relies on uvcpriv::StreamHandle having the same layout as
    // libuvc's own stream handle.
    if (stopped == UVC_SUCCESS) {
        const auto* s = reinterpret_cast<const uvcpriv::StreamHandle*>(strmh);
        libusb_device_handle* usb = uvc_get_libusb_handle(s->devh);
        if (usb != nullptr && s->stream_if != nullptr) {
            libusb_clear_halt(usb, s->stream_if->bEndpointAddress);
        }
    }
    return stopped;
}

uvc_error_t uvc_release_if(uvc_device_handle_t* devh, int idx) {
    // Success is reported without a release, so libuvc's claimed bit stays set and uvc_claim_if
    // below lets the next stream reuse the interface.
    if (t_keep_interface) {
        return UVC_SUCCESS;
    }
    return real_release_if()(devh, idx);
}

// libuvc's stream negotiation claims the streaming interface, and its stream open claims it
// again, which libuvc answers with "attempt to claim already-claimed interface" on stderr. An
// interface the handle already holds is not claimed a second time.
uvc_error_t uvc_claim_if(uvc_device_handle_t* devh, int idx) {
    // The range test keeps the shift within the 32-bit mask: idx 1 tests the value 2, while an
    // index outside 0 to 31 goes straight to libuvc.
    if (devh != nullptr && idx >= 0 && idx < 32 &&
        (uvcpriv::device_handle(devh)->claimed & (1u << idx)) != 0) {
        return UVC_SUCCESS;
    }
    return real_claim_if()(devh, idx);
}

// True only if the compared names resolve to this file's functions and each real function was
// found. The real ones are called through their pointers without a null test, so a false result
// means the stop, close, release and claim calls must not be used.
bool iruvc_discovery_interposed() {
    // libuvc's references resolve through the global scope; ours must be the first definition.
    return dlsym(RTLD_DEFAULT, "uvc_get_device_info") ==
               reinterpret_cast<void*>(&uvc_get_device_info) &&
           dlsym(RTLD_DEFAULT, "uvc_stop_streaming") ==
               reinterpret_cast<void*>(&uvc_stop_streaming) &&
           dlsym(RTLD_DEFAULT, "uvc_release_if") == reinterpret_cast<void*>(&uvc_release_if) &&
           dlsym(RTLD_DEFAULT, "uvc_claim_if") == reinterpret_cast<void*>(&uvc_claim_if) &&
           real_claim_if() != nullptr && real_stop_streaming() != nullptr &&
           real_stream_close() != nullptr && real_stream_stop() != nullptr &&
           real_release_if() != nullptr;
}

}  // extern "C"
