// The USB vendor-request command channel: command frames go out as vendor control requests on the
// device that streams the video, and the module's status byte is polled until it reports done.
#include <libusb.h>
#include <libuvc/libuvc.h>

#include "iruvc_internal.h"
#include "iruvc_log.h"
#include "sdk_clock.h"
#include "sdk_frame.h"

namespace {

constexpr uint8_t kRequestOut = 0x41;  // vendor, interface, host to device
constexpr uint8_t kRequestIn = 0xC1;   // vendor, interface, device to host
// These are bRequest codes: 0x20 sends a command frame, 0x21 fetches reply data and 0x22 fetches
// the single status byte.
constexpr uint8_t kFrameOut = 0x20;
constexpr uint8_t kDataIn = 0x21;
constexpr uint8_t kStatusIn = 0x22;
// The limit applies to each control request, not to a whole exchange. A read makes four requests,
// so it can hold the command mutex for about 8 seconds (4 x 2000 ms) plus the short waits between
// them.
constexpr uint32_t kTimeoutMs = 2000;
constexpr uint16_t kMaxData = 4096;

// Which status counts as success depends on the step: a read needs data ready before its data
// stage and done after it, while a write polls on busy, accepts done and fails on data ready.
constexpr uint8_t kStatusBusy = 1;
constexpr uint8_t kStatusDataReady = 2;
constexpr uint8_t kStatusDone = 3;

iruvc_handle* as_handle(void* p) {
    return static_cast<iruvc_handle*>(p);
}

using sdkframe::header_length;

// wValue and wIndex stay 0, since the request code alone tells the steps apart. The caller must
// already hold the exchange lock, because control_request does not take it.
int request(iruvc_handle* h, uint8_t type, uint8_t req, uint8_t* data, uint16_t length) {
    usb_control_param p{type, req, 0, 0, data, length, kTimeoutMs};
    return iruvc::control_request(h, &p);
}

// Argument checks shared by the three frame transfers; `direction` names the limit message.
int check_frame(iruvc_handle* h, usb_cmd_param* param, uint8_t* frame, uint16_t length,
                const char* zero_message, bool in, uint16_t* header) {
    if (h == nullptr || param == nullptr || frame == nullptr) {
        IRUVC_ERROR("%s parameter is empty",
                    h == nullptr ? "iruvc_handle" : (param == nullptr ? "usb_cmd_param" : "data"));
        return IRUVC_ERROR_PARAM;
    }
    // This test has to come before frame[0] is read for the header length, as an empty frame has
    // no type byte.
    if (length == 0) {
        IRUVC_ERROR("%s", zero_message);
        return IRUVC_ERROR_PARAM;
    }
    *header = header_length(frame[0]);
    // The sum is computed as int, so it cannot wrap at 65535. With a 16-byte header, for example,
    // 4112 bytes pass and 4113 are refused.
    if (length > *header + kMaxData) {
        if (in) {
            IRUVC_ERROR("usb in transfer length out of limitation:%d+%d", kMaxData, *header);
        } else {
            IRUVC_ERROR("usb out transfer length out of limitation:%d+%d", kMaxData, *header);
        }
        return IRUVC_ERROR_PARAM;
    }
    // A frame must hold its whole header (and a read room for data after it): the data stage
    // of a read is sized from what follows the header.
    if (*header == 0 || length < *header || (in && length == *header)) {
        IRUVC_ERROR("parameter error, frame type %d, length = %d", frame[0], length);
        return IRUVC_ERROR_PARAM;
    }
    return 0;
}

using Exchange = iruvc::ExchangeLock;

}  // namespace

namespace iruvc {

int control_request(iruvc_handle* handle, usb_control_param* param) {
    if (handle->devh == nullptr) {
        IRUVC_ERROR_AS("iruvc_control_cmd", "%s parameter is empty", "iruvc_handle->devh");
        return IRUVC_ERROR_PARAM;
    }
    if (param == nullptr) {
        IRUVC_ERROR_AS("iruvc_control_cmd", "%s parameter is empty", "usb_control_param");
        return IRUVC_ERROR_PARAM;
    }
    uint8_t zero = 0;
    uint8_t* data = param->data;
    uint16_t length = param->wLength;
    if (data == nullptr || length == 0) {
        // No data stage of the caller's: one byte, from a buffer that holds it. A caller's buffer
        // of wLength 0 holds nothing, so an answer byte must not land in it.
        data = &zero;
        // With the length raised to 1, the comparison at the end expects one byte, so a request
        // without a data stage of its own succeeds only if that byte is transferred.
        length = 1;
    }
    const int r = libusb_control_transfer(uvc_get_libusb_handle(handle->devh), param->bmRequestType,
                                          param->bRequest, param->wValue, param->wIndex, data,
                                          length, param->timeout);
    // The wait runs before the result is looked at, so a failed request is followed by the same
    // pause as a good one.
    sdkclock::wait_1ms();
    if (r < 0) {
        IRUVC_ERROR_AS("iruvc_control_cmd", "iruvc_control_cmd filed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_CONTROL;
    }
    // A non-negative result is the number of bytes moved, so a short transfer fails too: 3 bytes
    // out of 4 gives IRUVC_ERROR_CONTROL, without a log line.
    return r == length ? 0 : IRUVC_ERROR_CONTROL;
}

}  // namespace iruvc

extern "C" {

int iruvc_control_cmd(iruvc_handle* handle, usb_control_param* param) {
    // The null test must come before the lock, because ExchangeLock's constructor dereferences the
    // handle to reach its mutex.
    if (handle == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle->devh");
        return IRUVC_ERROR_PARAM;
    }
    // A request on its own is an exchange too: a close on another thread cannot free the device
    // handle under it.
    Exchange exchange(handle);
    return iruvc::control_request(handle, param);
}

// The shared helper makes the record and fills the control table through the bind function passed
// here, the same one that a caller with its own record uses directly.
iruvc_handle* iruvc_usb_handle_create(ir_control_handle* handle) {
    return iruvc::channel_handle_create(handle, iruvc_usb_handle_create_with_exist_instance,
                                        __func__);
}

int iruvc_usb_handle_create_with_exist_instance(ir_control_handle* handle, iruvc_handle* iruvc) {
    if (handle == nullptr || iruvc == nullptr) {
        IRUVC_ERROR("ir_control_handle or iruvc_handle is NULL");
        return IRUVC_ERROR_PARAM;
    }
    // The pointer is stored, not copied, so the record must outlive the table's use of it. The
    // functions installed below take a void* and cast it back to iruvc_handle without any check of
    // its type.
    handle->driver_handle = iruvc;
    handle->open = iruvc_usb_device_open;
    handle->init = iruvc_usb_device_init;
    handle->read = iruvc_usb_data_read;
    handle->write = iruvc_usb_data_write;
    handle->write_without_read_return_status = iruvc_data_write_without_read_return_status;
    handle->release = iruvc_usb_device_release;
    handle->close = iruvc_usb_device_close;
    handle->command_channel_get = iruvc_usb_command_channel_get;
    return 0;
}

int iruvc_usb_handle_delete(iruvc_handle* handle) {
    return iruvc::channel_handle_delete(handle, __func__);
}

int iruvc_usb_device_open(void* handle, void* open_request) {
    // __func__ is taken here so that the shared open logs under this function's name. The true
    // selects the "can not get this device" message that includes a code.
    return iruvc::channel_open(handle, open_request,
                               iruvc::OpenCodes{__func__, IRUVC_ERROR_DESCRIPTOR, true});
}

int iruvc_usb_device_init(void* handle, void* param) {
    return iruvc::channel_check(handle, param, __func__);
}

int iruvc_usb_device_release(void* handle, void* param) {
    return iruvc::channel_check(handle, param, __func__);
}

// Runs a read as one locked exchange: header out, status must be data ready, data in, status must
// be done. The reply lands in the caller's frame behind the header, which is left as sent. param
// must not be null, although no field of it is used here.
int iruvc_usb_data_read(void* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length) {
    iruvc_handle* h = as_handle(handle);
    uint16_t header = 0;
    const int checked =
        check_frame(h, param, frame, length, "parameter error, length = 0", true, &header);
    if (checked != 0) {
        return checked;
    }
    Exchange exchange(h);
    // Only the header goes out. A failure here or in the first status request returns
    // control_request's own code, while the later steps have codes of their own, so the caller can
    // tell how far the exchange got.
    int r = request(h, kRequestOut, kFrameOut, frame, header);
    if (r != 0) {
        IRUVC_ERROR("iruvc control cmd failed");
        return r;
    }
    uint8_t status = 0;
    r = request(h, kRequestIn, kStatusIn, &status, 1);
    if (r != 0) {
        IRUVC_ERROR("iruvc control cmd failed");
        return r;
    }
    // The status is read once, with no polling: a busy answer ends the read as an error.
    if (status != kStatusDataReady) {
        IRUVC_ERROR("usb status error");
        return IRUVC_ERROR_READ_STATUS;
    }
    // With a 16-byte header and a length of 20, 4 bytes are requested. check_frame has made sure
    // that the difference is at least 1; for 0, control_request would read into its own one-byte
    // buffer instead.
    r = request(h, kRequestIn, kDataIn, frame + header, static_cast<uint16_t>(length - header));
    if (r != 0) {
        IRUVC_ERROR("usb data read failed");
        return IRUVC_ERROR_TRANSFER;
    }
    r = request(h, kRequestIn, kStatusIn, &status, 1);
    if (r != 0) {
        IRUVC_ERROR("usb data read status failed");
        return IRUVC_ERROR_STATUS;
    }
    // The caller's buffer has already been overwritten by now, so a failure here leaves reply
    // bytes in it that were not confirmed.
    if (status != kStatusDone) {
        IRUVC_ERROR("usb status error");
        return IRUVC_ERROR_FINAL_STATUS;
    }
    return 0;
}

// Sends header and data in a single transfer, then polls the status until it is no longer busy or
// the budget in param->polling_time runs out. The lock is held throughout, so no other exchange
// can slip in between the frame and its status.
int iruvc_usb_data_write(void* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length) {
    iruvc_handle* h = as_handle(handle);
    uint16_t header = 0;
    const int checked =
        check_frame(h, param, frame, length, "parameter error, length = 0", false, &header);
    if (checked != 0) {
        return checked;
    }
    Exchange exchange(h);
    int r = request(h, kRequestOut, kFrameOut, frame, length);
    if (r != 0) {
        IRUVC_ERROR("usb set command header or data failed");
        return IRUVC_ERROR_TRANSFER;
    }
    IRUVC_DEBUG("enter usb status check done!");
    // 0xFF is none of the known codes, so if the very first poll fails, the loop falls through to
    // the status error at its end.
    uint8_t status = 0xFF;
    uint16_t budget = param->polling_time;
    for (;;) {
        IRUVC_DEBUG("enter usb status check");
        uint8_t answer = 0;
        r = request(h, kRequestIn, kStatusIn, &answer, 1);
        if (r != 0) {
            IRUVC_ERROR("get usb status failed(%d)", r);
        } else {
            // Only a successful poll replaces the status. After a busy answer, a failed poll
            // therefore counts as busy again and is retried while the budget lasts.
            status = answer;
        }
        if (status == kStatusBusy) {
            sdkclock::wait_1ms();
            // The budget counts polls, not milliseconds: with polling_time 3, the third busy
            // answer brings it to 0 and ends the write with IRUVC_ERROR_STATUS.
            --budget;
            if (budget != 0) {
                continue;
            }
            IRUVC_ERROR("usb status get failed");
            return IRUVC_ERROR_STATUS;
        }
        if (status == kStatusDone) {
            return 0;
        }
        if (status == kStatusDataReady) {
            IRUVC_ERROR("usb status error");
            return IRUVC_ERROR_FINAL_STATUS;
        }
        IRUVC_ERROR("vdcmd status error:%d", status);
        IRUVC_ERROR("usb status get failed");
        return IRUVC_ERROR_STATUS;
    }
}

// Returns once the frame has been transferred. A result of 0 says that the bytes went out, not
// that the module has carried out the command, since the status byte is never read.
int iruvc_data_write_without_read_return_status(void* handle, usb_cmd_param* param, uint8_t* frame,
                                                uint16_t length) {
    iruvc_handle* h = as_handle(handle);
    uint16_t header = 0;
    const int checked =
        check_frame(h, param, frame, length, "parameter error, length=0", false, &header);
    if (checked != 0) {
        return checked;
    }
    Exchange exchange(h);
    if (request(h, kRequestOut, kFrameOut, frame, length) != 0) {
        IRUVC_ERROR("usb set command header or data failed");
        return IRUVC_ERROR_TRANSFER;
    }
    return 0;
}

int iruvc_usb_device_close(void* handle) {
    iruvc_handle* h = as_handle(handle);
    // A handle without a device, such as one that was never opened, is refused in the same way as
    // a null one.
    if (h == nullptr || h->dev == nullptr) {
        IRUVC_ERROR("handle is NULL");
        return IRUVC_ERROR_PARAM;
    }
    iruvc::close_camera(h, __func__);
    IRUVC_DEBUG("UVC exited");
    return 0;
}

int iruvc_usb_command_channel_get(void* handle, uint32_t* channel) {
    return iruvc::channel_get(handle, channel, IR_COMMAND_CHANNEL_USB, __func__);
}

}  // extern "C"
