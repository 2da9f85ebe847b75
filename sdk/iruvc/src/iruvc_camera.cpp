// The UVC video layer: camera listing, format query, open, stream start, frame hand-over, stop and
// close, behind the slots of an ir_video_handle.
#include <libusb.h>
#include <libuvc/libuvc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "iruvc_frame_wait.h"
#include "iruvc_internal.h"
#include "iruvc_log.h"
#include "sdk_clock.h"
#include "uvc_discovery.h"

namespace {

iruvc_handle* as_handle(void* p) {
    return static_cast<iruvc_handle*>(p);
}

int32_t counter_load(iruvc_handle* h) {
    return __atomic_load_n(&h->frame_counter, __ATOMIC_ACQUIRE);
}

int32_t word_load(const int32_t* word) {
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

// What a frame wait watches besides the frame counter. `events` changes with every counted frame
// and with a stop, so one word wait sees both without losing a wake between its look and its
// sleep; `stopped` says which it was.
struct FrameWait {
    int32_t events = 0;
    int32_t stopped = 0;
};

// One per handle that has streamed or been stopped, kept apart from the handle's public record.
class FrameWaits {
public:
    // The handle's state, made on first use; null when memory runs out (the wait then watches
    // the frame counter alone and cannot be stopped).
    FrameWait* of(const iruvc_handle* h) {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            std::unique_ptr<FrameWait>& wait = waits_[h];
            if (wait == nullptr) {
                wait.reset(new (std::nothrow) FrameWait);
            }
            return wait.get();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // The handle's state if it has one.
    FrameWait* find(const iruvc_handle* h) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = waits_.find(h);
        return it != waits_.end() ? it->second.get() : nullptr;
    }
    void forget(const iruvc_handle* h) {
        std::lock_guard<std::mutex> lock(mutex_);
        waits_.erase(h);
    }

private:
    std::mutex mutex_;
    std::unordered_map<const iruvc_handle*, std::unique_ptr<FrameWait>> waits_;
};

FrameWaits& frame_waits() {
    static FrameWaits* waits = new FrameWaits;  // never destroyed: a stream may outlive main
    return *waits;
}

// Tells the handle's frame wait that something happened (a frame was counted, or a stop).
void wake_frame_wait(iruvc_handle* h, FrameWait* wait) {
    if (wait != nullptr) {
        __atomic_add_fetch(&wait->events, 1, __ATOMIC_ACQ_REL);
        sdkclock::wake_word(&wait->events);
    } else {
        sdkclock::wake_word(&h->frame_counter);
    }
}

// A frame wait looks whether the camera is still on the bus at its first wait and after every
// this many waits.
constexpr uint32_t kPresenceCheckWaits = 50;

// True when the opened camera has left the bus: its stream can deliver nothing more. A listing
// that fails tells nothing and counts as present.
bool camera_gone(iruvc_handle* h) {
    if (h->ctx == nullptr || h->dev == nullptr) {
        return false;
    }
    libusb_device* own = uvcpriv::device(h->dev)->usb_dev;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(uvcpriv::context(h->ctx)->usb_ctx, &list);
    if (count < 0) {
        return false;
    }
    bool present = false;
    for (ssize_t i = 0; i < count && !present; ++i) {
        present = list[i] == own;
    }
    libusb_free_device_list(list, 1);
    return !present;
}

// The frame format code of a format name.
uvc_frame_format format_of(const char* name) {
    if (name == nullptr) {
        return UVC_FRAME_FORMAT_ANY;
    }
    if (std::strcmp(name, "YUY2") == 0) {
        return UVC_FRAME_FORMAT_YUYV;
    }
    if (std::strcmp(name, "MJPEG") == 0) {
        return UVC_FRAME_FORMAT_MJPEG;
    }
    return UVC_FRAME_FORMAT_ANY;
}

// The format identifier of a format descriptor as text (at most its 16 bytes).
char* format_name(const uvc_format_desc_t* format) {
    const std::size_t n =
        strnlen(reinterpret_cast<const char*>(format->guidFormat), sizeof format->guidFormat);
    auto* text = static_cast<char*>(std::malloc(n + 1));
    if (text != nullptr) {
        std::memcpy(text, format->guidFormat, n);
        text[n] = '\0';
    }
    return text;
}

// Runs on libuvc's callback thread for every completed frame.
void cb(uvc_frame_t* frame, void* ptr) {
    auto* block = static_cast<iruvc_frame_callback*>(ptr);
    if (block == nullptr) {
        IRUVC_ERROR("callback's ptr is NULL");
        return;
    }
    iruvc_handle* h = block->iruvc_handle;
    if (h == nullptr) {
        IRUVC_ERROR("callback's iruvc_handle is NULL");
        return;
    }
    pthread_mutex_lock(&h->frame_mutex);
    if (h->frame == nullptr || h->frame->data == nullptr ||
        frame->data_bytes != h->frame->data_bytes) {
        IRUVC_DEBUG("frame size error:%d", static_cast<int>(frame->data_bytes));
        pthread_mutex_unlock(&h->frame_mutex);
        return;
    }
    bool counted = false;
    if (block->callback != nullptr) {
        std::memcpy(h->frame->data, frame->data, frame->data_bytes);
        block->callback(h->frame->data, block->user_data);
    } else if (uvc_duplicate_frame(frame, h->frame) == UVC_SUCCESS) {
        __atomic_add_fetch(&h->frame_counter, 1, __ATOMIC_ACQ_REL);
        counted = true;
    }
    pthread_mutex_unlock(&h->frame_mutex);
    if (counted) {
        // After the unlock: the woken reader takes the frame lock at once instead of sleeping on
        // it again.
        wake_frame_wait(h, frame_waits().find(h));
    }
}

}  // namespace

namespace iruvc {

void frame_wait_stop(iruvc_handle* handle) {
    if (handle == nullptr) {
        return;
    }
    FrameWait* wait = frame_waits().of(handle);
    if (wait != nullptr) {
        __atomic_store_n(&wait->stopped, 1, __ATOMIC_RELEASE);
        wake_frame_wait(handle, wait);
    }
}

void frame_wait_forget(const iruvc_handle* handle) {
    frame_waits().forget(handle);
}

}  // namespace iruvc

extern "C" {

iruvc_handle* iruvc_camera_handle_create(ir_video_handle* handle) {
    if (handle == nullptr) {
        IRUVC_ERROR("ir_video_handle is NULL");
        return nullptr;
    }
    iruvc_handle* iruvc = iruvc::handle_alloc();
    if (iruvc == nullptr) {
        return nullptr;
    }
    iruvc_camera_handle_create_with_exist_instance(handle, iruvc);
    return iruvc;
}

int iruvc_camera_handle_create_with_exist_instance(ir_video_handle* handle, iruvc_handle* iruvc) {
    if (handle == nullptr || iruvc == nullptr) {
        IRUVC_ERROR("ir_video_handle or iruvc_handle is NULL");
        return IRUVC_ERROR_PARAM;
    }
    handle->driver_handle = iruvc;
    handle->open = iruvc_camera_open;
    handle->init = iruvc_camera_init;
    handle->start_stream = iruvc_camera_start_stream;
    handle->frame_get = iruvc_camera_frame_get;
    handle->stop_stream = iruvc_camera_stop_stream;
    handle->release = iruvc_camera_release;
    handle->close = iruvc_camera_close;
    return 0;
}

int iruvc_camera_handle_delete(iruvc_handle* handle) {
    if (handle == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    iruvc::handle_free(handle);
    return 0;
}

int iruvc_camera_list(dev_cfg* devs) {
    if (devs == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "dev_cfg");
        return IRUVC_ERROR_PARAM;
    }
    uvc_context_t* ctx = nullptr;
    uvc_error_t r = uvc_init(&ctx, nullptr);
    if (r < 0) {
        IRUVC_ERROR("uvc camera get device list failed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_LIST;
    }
    uvc_device_t** list = nullptr;
    r = uvcGetDeviceList(ctx, &list);
    if (r < 0) {
        IRUVC_ERROR("uvc camera get device list failed (uvc_error_code:%d)", r);
        uvc_exit(ctx);
        return IRUVC_ERROR_LIST;
    }
    std::memset(&devs[0], 0, sizeof devs[0]);
    int n = 0;
    for (uvc_device_t** p = list; *p != nullptr && n < IRUVC_MAX_DEVICES; ++p) {
        uvc_device_descriptor_t* desc = nullptr;
        if (uvc_get_device_descriptor(*p, &desc) < 0 || desc == nullptr) {
            continue;
        }
        devs[n].pid = desc->idProduct;
        devs[n].vid = desc->idVendor;
        devs[n].name = desc->product != nullptr ? strdup(desc->product) : nullptr;
        if (desc->product == nullptr) {
            IRUVC_DEBUG("product name is null!");
        }
        uvc_free_device_descriptor(desc);
        ++n;
    }
    uvc_free_device_list(list, 1);
    uvc_exit(ctx);
    IRUVC_DEBUG("uvc camera devices listed");
    return 0;
}

int iruvc_camera_info_get(const dev_cfg* dev, iruvc_camera_format* formats) {
    if (dev == nullptr) {
        IRUVC_ERROR("dev_cfg is NULL");
        return IRUVC_ERROR_PARAM;
    }
    if (formats == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_camera_format");
        return IRUVC_ERROR_PARAM;
    }
    uvc_context_t* ctx = nullptr;
    uvc_error_t r = uvc_init(&ctx, nullptr);
    if (r < 0) {
        IRUVC_ERROR("uvc camera find device failed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_FIND_DEVICE;
    }
    uvc_device_t* device = nullptr;
    r = uvcFindDevice(ctx, &device, static_cast<int>(dev->vid & 0xFFFF),
                      static_cast<int>(dev->pid & 0xFFFF), dev->name, 0);
    if (r < 0) {
        IRUVC_ERROR("uvc camera find device failed (uvc_error_code:%d)", r);
        uvc_exit(ctx);
        return IRUVC_ERROR_FIND_DEVICE;
    }
    uvcpriv::DeviceInfo* info = nullptr;
    r = uvcGetDeviceInfo(device, &info);
    if (r < 0) {
        IRUVC_ERROR("uvc camera get device info failed (uvc_error_code:%d)", r);
        uvc_unref_device(device);
        uvc_exit(ctx);
        return IRUVC_ERROR_DEVICE_INFO;
    }
    const auto* stream_if = static_cast<const uvcpriv::StreamingInterface*>(info->stream_ifs);
    if (stream_if != nullptr) {
        std::memset(&formats[0], 0, sizeof formats[0]);
        int n = 0;
        for (const uvc_format_desc_t* f = stream_if->format_descs; f != nullptr; f = f->next) {
            for (const uvc_frame_desc_t* fr = f->frame_descs; fr != nullptr; fr = fr->next) {
                if (n >= IRUVC_MAX_FORMATS) {
                    break;
                }
                iruvc_camera_format& out = formats[n++];
                std::memset(&out, 0, sizeof out);
                out.format = format_name(f);
                out.width = fr->wWidth;
                out.height = fr->wHeight;
                out.max_frame_size = fr->dwMaxVideoFrameBufferSize;
                int k = 0;
                for (const uint32_t* interval = fr->intervals;
                     interval != nullptr && *interval != 0 && k < IRUVC_MAX_FPS; ++interval) {
                    out.fps[k++] = 10000000u / *interval;
                }
            }
        }
    }
    uvc_free_device_info(info);
    uvc_unref_device(device);
    uvc_exit(ctx);
    return 0;
}

int iruvc_camera_open(void* handle, void* open_request) {
    iruvc_handle* h = as_handle(handle);
    if (h == nullptr || open_request == nullptr) {
        IRUVC_ERROR("%s parameter is empty", h == nullptr ? "iruvc_handle" : "open_request");
        return IRUVC_ERROR_PARAM;
    }
    return iruvc::open_camera(h, static_cast<const ir_open_request*>(open_request),
                              iruvc::OpenCodes{__func__, IRUVC_ERROR_NOT_FOUND, false});
}

int iruvc_camera_init(void*, void*) {
    return 0;
}

int iruvc_camera_start_stream(void* handle, void* stream_param) {
    iruvc_handle* h = as_handle(handle);
    auto* param = static_cast<iruvc_stream_param*>(stream_param);
    if (h == nullptr || param == nullptr) {
        IRUVC_ERROR("%s parameter is empty", h == nullptr ? "iruvc_handle" : "stream_param");
        return IRUVC_ERROR_PARAM;
    }
    if (h->devh == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle->devh");
        return IRUVC_ERROR_PARAM;
    }
    if (h->streaming != 0) {
        // libuvc refuses a second stream on the interface (busy); answer so before the running
        // stream's buffer, callback block and wait count are replaced under it.
        IRUVC_ERROR("start streaming failed (uvc_error_code:%d)", UVC_ERROR_BUSY);
        return IRUVC_ERROR_STREAM_START;
    }
    h->wait_count = param->wait_count;
    if (FrameWait* wait = frame_waits().find(h)) {
        __atomic_store_n(&wait->stopped, 0, __ATOMIC_RELEASE);  // a new stream, read again
    }
    const uvc_frame_format format = format_of(param->format);
    pthread_mutex_lock(&h->frame_mutex);
    if (h->frame != nullptr && h->frame->data_bytes != param->frame_size) {
        // A buffer of another size would make the callback drop every frame of this stream.
        uvc_free_frame(h->frame);
        h->frame = nullptr;
    }
    if (h->frame == nullptr) {
        h->frame = uvc_allocate_frame(param->frame_size);
        if (h->frame != nullptr && param->frame_size > 0 && h->frame->data == nullptr) {
            uvc_free_frame(h->frame);
            h->frame = nullptr;  // frames are dropped rather than copied
        } else if (h->frame != nullptr && h->frame->data != nullptr) {
            // Frames counted before a stop are still owed to frame_get; until this stream's first
            // frame arrives they read this block, which must not hand out stale heap bytes.
            std::memset(h->frame->data, 0, h->frame->data_bytes);
        }
    }
    pthread_mutex_unlock(&h->frame_mutex);
    auto* ctrl = reinterpret_cast<uvc_stream_ctrl_t*>(h->ctrl);
    uvc_error_t r = uvc_get_stream_ctrl_format_size(
        h->devh, ctrl, format, static_cast<int>(param->width & 0x7FFFFFFF),
        static_cast<int>(param->height & 0x7FFFFFFF), static_cast<int>(param->fps & 0x7FFFFFFF));
    if (r < 0) {
        IRUVC_ERROR("get stream format failed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_STREAM_FORMAT;
    }
    param->callback.iruvc_handle = h;
    h->stream_callback = param->callback;
    r = uvc_start_streaming(h->devh, ctrl, cb, &h->stream_callback, 0);
    if (r < 0) {
        IRUVC_ERROR("start streaming failed (uvc_error_code:%d)", r);
        return IRUVC_ERROR_STREAM_START;
    }
    h->streaming = 1;
    IRUVC_DEBUG("streaming...(uvc_error_code:%d)", r);
    return 0;
}

int iruvc_camera_frame_get(void* handle, void*, uint8_t* raw_data, uint32_t length) {
    iruvc_handle* h = as_handle(handle);
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    if (raw_data == nullptr) {
        IRUVC_ERROR("raw_data is empty!");
        return IRUVC_ERROR_PARAM;
    }
    // The word the wait sleeps on: the handle's wait events, or the frame counter itself.
    FrameWait* wait = frame_waits().of(h);
    const int32_t* word = wait != nullptr ? &wait->events : &h->frame_counter;
    // `i` counts the milliseconds waited, up to the wait count of 1 ms waits.
    for (uint32_t i = 0; i < h->wait_count;) {
        // Read before looking at the stop and the counter: a change after these looks ends the
        // word wait at once.
        const int32_t seen = word_load(word);
        if (wait != nullptr && word_load(&wait->stopped) != 0) {
            return IRUVC_ERROR_TIMEOUT;  // stopped by another thread
        }
        if (counter_load(h) >= 1) {
            pthread_mutex_lock(&h->frame_mutex);
            if (h->frame == nullptr || h->frame->data == nullptr) {
                pthread_mutex_unlock(&h->frame_mutex);
                sdkclock::wait_1ms();
                ++i;
                continue;
            }
            // A length of 0 leaves the size to the stream's frame_size; a smaller buffer is
            // refused.
            if (length != 0 && length < h->frame->data_bytes) {
                pthread_mutex_unlock(&h->frame_mutex);
                IRUVC_ERROR("frame buffer too small:%u<%u", static_cast<unsigned>(length),
                            static_cast<unsigned>(h->frame->data_bytes));
                return IRUVC_ERROR_PARAM;
            }
            std::memcpy(raw_data, h->frame->data, h->frame->data_bytes);
            pthread_mutex_unlock(&h->frame_mutex);
            __atomic_sub_fetch(&h->frame_counter, 1, __ATOMIC_ACQ_REL);
            return 0;
        }
        if (i % kPresenceCheckWaits == 0 && camera_gone(h)) {
            // Unplugged: no frame can come any more, so the wait ends now.
            IRUVC_DEBUG("camera is gone");
            return IRUVC_ERROR_TIMEOUT;
        }
        // Until a frame is counted or a stop, or to the next presence check or the end of the
        // wait.
        const uint32_t span =
            std::min(h->wait_count - i, kPresenceCheckWaits - i % kPresenceCheckWaits);
        i += sdkclock::wait_word_ms(word, seen, span);
    }
    IRUVC_DEBUG("overtime!");
    return IRUVC_ERROR_TIMEOUT;
}

int iruvc_camera_stop_stream(void* handle, void* stop_param) {
    iruvc_handle* h = as_handle(handle);
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    if (h->devh == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle->devh");
        return IRUVC_ERROR_PARAM;
    }
    const auto* stop = static_cast<const iruvc_stop_param*>(stop_param);
    uvcStopStreaming(h->devh, stop != nullptr ? stop->keep_interface : 0);
    h->streaming = 0;
    pthread_mutex_lock(&h->frame_mutex);
    if (h->frame != nullptr) {
        uvc_free_frame(h->frame);
        h->frame = nullptr;
    }
    pthread_mutex_unlock(&h->frame_mutex);
    IRUVC_DEBUG("streaming done");
    return 0;
}

int iruvc_camera_release(void*, void*) {
    IRUVC_DEBUG("UVC exited");
    return 0;
}

int iruvc_camera_close(void* handle) {
    iruvc_handle* h = as_handle(handle);
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    if (h->dev == nullptr && h->devh == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle->dev");
        return IRUVC_ERROR_PARAM;
    }
    iruvc::close_camera(h, __func__);
    return 0;
}

uint32_t iruvc_get_same_idx(iruvc_handle* handle) {
    return handle != nullptr ? handle->same_idx : 0;
}

}  // extern "C"
