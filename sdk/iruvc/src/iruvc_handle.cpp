/*
 * Creates and frees the driver handle, and opens and closes its camera through libuvc; thin
 * wrappers add the argument checks for the command channels. An open goes through context, device
 * list, identity match, format query and device open in that order, and a failure after the
 * context exists is undone by the same close that ends a normal session. The device handle is
 * shared with command exchanges on other threads, so it is set and taken under ExchangeLock. The
 * camera must be closed before the handle is freed, because freeing releases neither device nor
 * context.
 */
#include <libuvc/libuvc.h>

#include <cstdlib>
#include <cstring>

#include "iruvc_frame_wait.h"
#include "iruvc_internal.h"
#include "iruvc_log.h"
#include "uvc_discovery.h"

namespace iruvc {
namespace {

// The names are heap strings owned by the entries, the entries themselves belong to the caller.
// Unfilled entries must hold null, which free accepts; setting each pointer to null makes a second
// call harmless.
void free_entries(dev_cfg* devs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::free(devs[i].name);
        devs[i].name = nullptr;
    }
}

void free_formats(iruvc_camera_format* formats, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::free(formats[i].format);
        formats[i].format = nullptr;
    }
}

// Index of the first entry whose ids equal the request's, or -1.
int get_dev_index_with_pid_vid(const dev_cfg* devs, const ir_open_request* request) {
    // Scans the whole array, not a returned count, so the caller must have zeroed the entries the
    // listing leaves unfilled. Cameras of the same model share their ids: this finds the model,
    // and same_idx later picks the unit.
    for (int i = 0; i < IRUVC_MAX_DEVICES; ++i) {
        if (devs[i].pid == request->pid && devs[i].vid == request->vid) {
            IRUVC_DEBUG("name=%s", devs[i].name != nullptr ? devs[i].name : "(null)");
            return i;
        }
    }
    return -1;
}

// Opens the same_idx-th camera with the entry's identity into the handle.
int iruvc_camera_open_same(iruvc_handle* handle, const dev_cfg& entry, std::uint32_t same_idx) {
    // Counts as the same camera when both ids are non-zero and equal and the names are equal or
    // both missing. A closed handle has zero ids here and so passes.
    const dev_cfg* opened = handle->cur_dev_cfg;
    if (opened->pid != 0 && opened->pid == entry.pid && opened->vid != 0 &&
        opened->vid == entry.vid &&
        ((opened->name == nullptr && entry.name == nullptr) ||
         (opened->name != nullptr && entry.name != nullptr &&
          std::strcmp(opened->name, entry.name) == 0))) {
        IRUVC_ERROR("dev already opened!");
        return IRUVC_ERROR_ALREADY_OPEN;
    }
    uvc_device_t* dev = nullptr;
    // An index above the int range becomes -1 instead of wrapping to some other number in the
    // cast.
    const int index = same_idx > 0x7FFFFFFFu ? -1 : static_cast<int>(same_idx);
    uvc_error_t r = uvcFindDevice(handle->ctx, &dev, static_cast<int>(entry.vid & 0xFFFF),
                                  static_cast<int>(entry.pid & 0xFFFF), entry.name, index);
    if (r < 0) {
        IRUVC_ERROR("uvc camera find device failed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_FIND_DEVICE;
    }
    handle->same_idx = same_idx;
    uvc_device_handle_t* devh = nullptr;
    r = uvc_open(dev, &devh);
    if (r < 0) {
        IRUVC_ERROR("uvc camera open device failed (uvc_error_code:%d)", r);
        // handle->dev is not set yet, so close_camera would not find this reference; it has to be
        // dropped here.
        uvc_unref_device(dev);
        return IRUVC_ERROR_OPEN;
    }
    // Stored before the descriptor is read: if that read fails, the caller's close_camera finds
    // both dev and devh in the handle and releases them.
    handle->dev = dev;
    {
        ExchangeLock exchange(handle);
        handle->devh = devh;
    }
    uvc_device_descriptor_t* desc = nullptr;
    r = uvc_get_device_descriptor(dev, &desc);
    if (r < 0) {
        IRUVC_ERROR("uvc get device descriptor failed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_DESCRIPTOR;
    }
    handle->cur_dev_cfg->pid = desc->idProduct;
    handle->cur_dev_cfg->vid = desc->idVendor;
    // The product string belongs to the descriptor, which is freed below, so the handle keeps its
    // own copy. A camera without a product name still opens, with a null name.
    std::free(handle->cur_dev_cfg->name);
    handle->cur_dev_cfg->name = desc->product != nullptr ? strdup(desc->product) : nullptr;
    if (desc->product == nullptr) {
        IRUVC_ERROR("product name is empty!");
    }
    uvc_free_device_descriptor(desc);
    IRUVC_DEBUG("uvc camera opened success");
    return 0;
}

}  // namespace

// Returns a handle with nothing open, or null when memory runs out. calloc leaves the device,
// context and frame pointers null, which is what open_camera, close_camera and handle_free test
// for.
iruvc_handle* handle_alloc() {
    auto* handle = static_cast<iruvc_handle*>(std::calloc(1, sizeof(iruvc_handle)));
    if (handle == nullptr) {
        return nullptr;
    }
    handle->ctrl = static_cast<struct uvc_stream_ctrl*>(std::calloc(1, sizeof(uvc_stream_ctrl_t)));
    handle->cur_dev_cfg = static_cast<dev_cfg*>(std::calloc(1, sizeof(dev_cfg)));
    // One check serves both allocations: the one that failed is null, and free ignores it. The
    // mutexes come after it, so this path has none to destroy.
    if (handle->ctrl == nullptr || handle->cur_dev_cfg == nullptr) {
        std::free(handle->ctrl);
        std::free(handle->cur_dev_cfg);
        std::free(handle);
        return nullptr;
    }
    pthread_mutex_init(&handle->mutex, nullptr);
    pthread_mutex_init(&handle->frame_mutex, nullptr);
    handle->wait_count = 2000;
    return handle;
}

// Needs a non-null handle that no other thread uses any more, since both mutexes are destroyed.
// The name goes before the cur_dev_cfg that points to it.
void handle_free(iruvc_handle* handle) {
    frame_wait_forget(handle);
    if (handle->frame != nullptr) {
        uvc_free_frame(handle->frame);
    }
    std::free(handle->ctrl);
    if (handle->cur_dev_cfg != nullptr) {
        std::free(handle->cur_dev_cfg->name);
    }
    std::free(handle->cur_dev_cfg);
    pthread_mutex_destroy(&handle->mutex);
    pthread_mutex_destroy(&handle->frame_mutex);
    std::free(handle);
}

// Returns 0 or one of the IRUVC_ERROR codes; codes supplies the function name for the log and the
// result for a failed format query. The two early returns skip the cleanup at the end: a refused
// second open must not close the camera that is running.
int open_camera(iruvc_handle* handle, const ir_open_request* request, const OpenCodes& codes) {
    if (handle->devh != nullptr) {
        // One device per handle: a second open would lose the first one's context and device.
        IRUVC_ERROR_AS(codes.function, "dev already opened!");
        return IRUVC_ERROR_ALREADY_OPEN;
    }
    int r = uvc_init(&handle->ctx, nullptr);
    if (r < 0) {
        IRUVC_ERROR_AS(codes.function, "uvc_camera_init:%d", r);
        handle->ctx = nullptr;
        return IRUVC_ERROR_INIT;
    }
    dev_cfg devs[IRUVC_MAX_DEVICES];
    // Zeroed so that the search and free_entries can run over the full array however few cameras
    // were listed.
    std::memset(devs, 0, sizeof devs);
    int result = 0;
    r = iruvc_camera_list(devs);
    if (r < 0) {
        IRUVC_ERROR_AS(codes.function, "uvc_camera_list:%d", r);
        result = IRUVC_ERROR_LIST;
    }
    int index = -1;
    if (result == 0) {
        index = get_dev_index_with_pid_vid(devs, request);
        if (index < 0) {
            if (codes.not_found_with_code) {
                IRUVC_ERROR_AS(codes.function, "can not get this device(%d)!", -1);
            } else {
                IRUVC_ERROR_AS(codes.function, "can not get this device!");
            }
            result = IRUVC_ERROR_NOT_FOUND;
        } else {
            IRUVC_DEBUG_AS(codes.function, "cur_index=%d", index);
        }
    }
    if (result == 0) {
        iruvc_camera_format formats[IRUVC_MAX_FORMATS];
        std::memset(formats, 0, sizeof formats);
        r = iruvc_camera_info_get(&devs[index], formats);
        // Freed before the result is looked at, so formats filled in before a failure are released
        // too. The query serves as a check here; its formats are not kept.
        free_formats(formats, IRUVC_MAX_FORMATS);
        if (r < 0) {
            IRUVC_ERROR_AS(codes.function, "uvc_camera_info_get:%d", r);
            result = codes.info_failed;
        }
    }
    if (result == 0) {
        r = iruvc_camera_open_same(handle, devs[index], request->same_idx);
        if (r < 0) {
            IRUVC_ERROR_AS(codes.function, "uvc_camera_open:%d", r);
            result = IRUVC_ERROR_OPEN;
        }
    }
    // Reached with every result from the listing on, so the names are freed once on success and on
    // failure alike.
    free_entries(devs, IRUVC_MAX_DEVICES);
    if (result != 0) {
        // Leave the handle as it was before the open: nothing open, no context.
        close_camera(handle, codes.function);
    }
    return result;
}

// Works on a partly opened handle as well: each resource is released if present and its pointer
// cleared, so a repeated call finds nothing to do. The order is device handle, device reference,
// context, as the first two live inside the context.
void close_camera(iruvc_handle* handle, const char* function) {
    uvc_device_handle_t* devh = nullptr;
    {
        // The command channels hold this lock over each whole exchange and take the device handle
        // inside it: an exchange on another thread ends before the handle is taken here, and one
        // that comes after finds none and fails.
        ExchangeLock exchange(handle);
        devh = handle->devh;
        handle->devh = nullptr;
    }
    if (devh != nullptr) {
        // Outside the lock: the close stops the device's streams and waits for libuvc's callback
        // thread, whose frame callback may be sending a command on this handle, and so waiting
        // for the lock.
        uvc_close(devh);
        handle->streaming = 0;
        IRUVC_DEBUG_AS(function, "uvc camera closed");
    }
    if (handle->dev != nullptr) {
        uvc_unref_device(handle->dev);
        handle->dev = nullptr;
    }
    // Clearing the identity lets the same camera be opened again; otherwise iruvc_camera_open_same
    // would report it as already open.
    handle->cur_dev_cfg->pid = 0;
    handle->cur_dev_cfg->vid = 0;
    std::free(handle->cur_dev_cfg->name);
    handle->cur_dev_cfg->name = nullptr;
    if (handle->ctx != nullptr) {
        uvc_exit(handle->ctx);  // also closes any device still open in the context
        handle->ctx = nullptr;
    }
}

// Allocates a handle and lets bind enter it, with the channel's functions, into the control
// handle. The caller owns the result and gives it back through channel_handle_delete. Null means a
// missing control handle or no memory.
iruvc_handle* channel_handle_create(ir_control_handle* control,
                                    int (*bind)(ir_control_handle*, iruvc_handle*),
                                    const char* function) {
    if (control == nullptr) {
        IRUVC_ERROR_AS(function, "ir_control_handle is NULL");
        return nullptr;
    }
    iruvc_handle* handle = handle_alloc();
    if (handle == nullptr) {
        return nullptr;
    }
    bind(control, handle);
    return handle;
}

// Frees the handle without closing its camera; the channel's close comes first.
int channel_handle_delete(iruvc_handle* handle, const char* function) {
    if (handle == nullptr) {
        IRUVC_ERROR_AS(function, "%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    handle_free(handle);
    return 0;
}

// Takes void pointers to fit the control handle's function table. open_request must point to an
// ir_open_request, as the cast cannot check it.
int channel_open(void* handle, void* open_request, const OpenCodes& codes) {
    auto* h = static_cast<iruvc_handle*>(handle);
    if (h == nullptr || open_request == nullptr) {
        IRUVC_ERROR_AS(codes.function, "%s parameter is empty",
                       h == nullptr ? "iruvc_handle" : "open_request");
        return IRUVC_ERROR_PARAM;
    }
    return open_camera(h, static_cast<const ir_open_request*>(open_request), codes);
}

// Checks the two pointers for table entries that have no work of their own; param must be non-null
// although it is not read.
int channel_check(void* handle, void* param, const char* function) {
    if (handle == nullptr || param == nullptr) {
        IRUVC_ERROR_AS(function, "parameter error");
        return IRUVC_ERROR_PARAM;
    }
    return 0;
}

// With a null handle the channel is still set to 0, so the caller does not read an old value after
// the error.
int channel_get(void* handle, uint32_t* channel, uint32_t value, const char* function) {
    if (handle == nullptr || channel == nullptr) {
        IRUVC_ERROR_AS(function, "handle is empty");
        if (channel != nullptr) {
            *channel = 0;
        }
        return IRUVC_ERROR_PARAM;
    }
    *channel = value;
    return 0;
}

}  // namespace iruvc
