// Device discovery over libuvc's own records: the camera listing, the search by index, the
// control-interface scan and the stream stop with a keep-interface flag. libuvc's uvc_open and
// uvc_close reach the scan and the stop through symbol interposition (uvc_discovery.cpp), so the
// records these return are the ones libuvc's other functions expect.
#pragma once

#include <libuvc/libuvc.h>

#include <cstdint>

#include "uvc_private.h"

extern "C" {

// Every USB device that carries a camera interface (see the rules in uvc_discovery.cpp), each
// with one libuvc and one libusb reference; the list is null-terminated. 0, or -1 when libusb
// cannot list the devices.
uvc_error_t uvcGetDeviceList(uvc_context_t* ctx, uvc_device_t*** list);

// The index-th listed device (from 0) whose vendor id, product id and product string match; 0 and
// null match any. 0 with a referenced device, -4 when fewer devices match, or the listing's error.
uvc_error_t uvcFindDevice(uvc_context_t* ctx, uvc_device_t** dev, int vid, int pid,
                          const char* product, int index);

// Configuration, control interface and streaming interfaces of a device that need not be open.
uvc_error_t uvcGetDeviceInfo(uvc_device_t* dev, uvcpriv::DeviceInfo** info);

// Stops every stream of the device handle and frees it; the streaming interfaces are released
// only when `keep_interface` is 0.
void uvcStopStreaming(uvc_device_handle_t* devh, std::uint32_t keep_interface);
// The same for one stream.
void uvcStreamClose(uvc_stream_handle_t* strmh, std::uint32_t keep_interface);

// True when libuvc's own uvc_open and uvc_close resolve to this project's scan and stop.
bool iruvc_discovery_interposed();
}
