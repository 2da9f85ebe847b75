// What the video layer and the two command channels share: the handle record's allocation, the
// camera open and the close, and the command mutex.
#pragma once

#include "iruvc.h"

namespace iruvc {

// A zeroed handle with its stream control block and opened-identity record, mutexes initialised,
// wait count 2000; null when memory runs out.
iruvc_handle* handle_alloc();
void handle_free(iruvc_handle* handle);

// Codes that differ between the video layer's open and the command channel's, and the name of
// the public operation that the open's log lines carry.
struct OpenCodes {
    const char* function;
    int info_failed;           // the format query of the chosen camera failed
    bool not_found_with_code;  // "can not get this device(%d)!" instead of "can not get this
                               // device!"
};

// List the cameras, pick the first entry with the request's ids, query its formats and open the
// same_idx-th camera of that identity into the handle.
int open_camera(iruvc_handle* handle, const ir_open_request* request, const OpenCodes& codes);

// Close the device handle, drop the device, clear the opened identity and end the context.
// `function` names the public operation in the log lines.
void close_camera(iruvc_handle* handle, const char* function);

// What the two command channels do alike. `function` names the public operation whose log lines
// these write.
// A new handle record bound to `control` by `bind`; null with "ir_control_handle is NULL".
iruvc_handle* channel_handle_create(ir_control_handle* control,
                                    int (*bind)(ir_control_handle*, iruvc_handle*),
                                    const char* function);
// Frees the record; -600 with "%s parameter is empty" for a null one.
int channel_handle_delete(iruvc_handle* handle, const char* function);
// Checks the arguments and opens the camera of the request into the handle.
int channel_open(void* handle, void* open_request, const OpenCodes& codes);
// init and release: 0 when both are given, else "parameter error" and -600.
int channel_check(void* handle, void* param, const char* function);
// Stores `value` as the channel; a null handle stores 0: "handle is empty", -600.
int channel_get(void* handle, uint32_t* channel, uint32_t value, const char* function);

// One control request on the handle's device, logged as iruvc_control_cmd's. The caller holds the
// handle's exchange lock (see ExchangeLock): it is what keeps the device handle from being closed
// under the request. -600 when the handle has been closed.
int control_request(iruvc_handle* handle, usb_control_param* param);

// Holds the handle's command mutex for one whole exchange of a command channel.
class ExchangeLock {
public:
    explicit ExchangeLock(iruvc_handle* handle) : handle_(handle) {
        pthread_mutex_lock(&handle_->mutex);
    }
    ~ExchangeLock() { pthread_mutex_unlock(&handle_->mutex); }
    ExchangeLock(const ExchangeLock&) = delete;
    ExchangeLock& operator=(const ExchangeLock&) = delete;

private:
    iruvc_handle* handle_;
};

}  // namespace iruvc
