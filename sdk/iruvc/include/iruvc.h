/* UVC video layer, the USB vendor-request command channel and the I2C-over-USB command channel.
 * The video layer fills the slots of an ir_video_handle, each command channel those of an
 * ir_control_handle; all work on one iruvc_handle, so video and commands share the opened
 * device. */
#ifndef VEXMOR_IRUVC_H
#define VEXMOR_IRUVC_H

#include <pthread.h>
#include <stdint.h>

#include "ircam.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Silent before any registration. The
 * callback receives a null user pointer. */
void iruvc_log_register(int level, ir_log_callback callback);

/* Result codes of the video layer and the USB command channel. */
#define IRUVC_SUCCESS 0
#define IRUVC_ERROR_PARAM (-600)
#define IRUVC_ERROR_FIND_DEVICE (-606)
#define IRUVC_ERROR_INIT (-615)
#define IRUVC_ERROR_LIST (-616)
#define IRUVC_ERROR_DEVICE_INFO (-617)
#define IRUVC_ERROR_OPEN (-618)
#define IRUVC_ERROR_NOT_FOUND (-619)
#define IRUVC_ERROR_DESCRIPTOR (-620)
#define IRUVC_ERROR_ALREADY_OPEN (-621)
#define IRUVC_ERROR_STREAM_FORMAT (-622)
#define IRUVC_ERROR_STREAM_START (-624)
#define IRUVC_ERROR_TIMEOUT (-625)
#define IRUVC_ERROR_CONTROL (-626)
#define IRUVC_ERROR_STATUS (-627)
#define IRUVC_ERROR_TRANSFER (-628)
#define IRUVC_ERROR_FINAL_STATUS (-629)
#define IRUVC_ERROR_READ_STATUS (-635)
/* I2C-over-USB channel and flash download. */
#define IRUVC_ERROR_CRC (-603)           /* a reply's data CRC-16 or a flash block's CRC-32 */
#define IRUVC_ERROR_ACCESS_STATUS (-630) /* bridge status error, or no done status in time */
#define IRUVC_ERROR_DEVICE_STATUS (-631) /* the module's device status is unknown */

/* Capacity the callers give the camera list and the format query. */
#define IRUVC_MAX_DEVICES 64
#define IRUVC_MAX_FORMATS 32
#define IRUVC_MAX_FPS 33

struct uvc_context;
struct uvc_device;
struct uvc_device_handle;
struct uvc_stream_ctrl;
struct uvc_frame;

/* A camera entry: product id, vendor id and the product string (a heap string owned by whoever
 * received the entry; null when the camera has none). */
typedef struct dev_cfg {
    uint32_t pid;
    uint32_t vid;
    char* name;
} dev_cfg;

/* One frame size of one format of a camera. */
typedef struct iruvc_camera_format {
    char* format; /* heap string, for example "YUY2" */
    uint32_t width;
    uint32_t height;
    uint32_t max_frame_size;
    uint32_t fps[IRUVC_MAX_FPS];
} iruvc_camera_format;

/* Receives each frame when a stream is started with a user callback. */
typedef int (*iruvc_user_callback)(void* frame_data, void* user_data);

typedef struct iruvc_frame_callback {
    struct iruvc_handle* iruvc_handle; /* written by start_stream */
    iruvc_user_callback callback;      /* null: frames are kept for frame_get */
    void* user_data;
} iruvc_frame_callback;

typedef struct iruvc_stream_param {
    char* format; /* "YUY2", "MJPEG", anything else: any format */
    uint32_t width;
    uint32_t height;
    uint32_t frame_size; /* exact bytes of one frame; frames of another size are dropped */
    uint32_t fps;
    uint32_t wait_count; /* 1 ms waits of frame_get */
    iruvc_frame_callback callback;
} iruvc_stream_param;

typedef struct iruvc_stop_param {
    uint32_t keep_interface; /* 0: release the streaming interface */
} iruvc_stop_param;

/* One per opened camera. The mutex is held by the command channels across a whole exchange (a
 * single iruvc_control_cmd is one) and by the close while it takes the device handle away, so no
 * exchange uses a freed one. The close frees the handle after letting the mutex go: it waits for
 * the stream's callback thread, and a frame callback may be sending a command, which then fails
 * (-600) instead of waiting for the close. The frame lock keeps the stream's copy into the frame
 * buffer apart from frame_get's copy out. */
typedef struct iruvc_handle {
    struct uvc_context* ctx;
    struct uvc_device* dev;
    struct uvc_device_handle* devh;
    struct uvc_stream_ctrl* ctrl;
    dev_cfg* cur_dev_cfg; /* opened identity */
    struct uvc_frame* frame;
    pthread_mutex_t mutex;
    uint32_t same_idx;
    int32_t frame_counter; /* accessed atomically */
    uint32_t wait_count;
    pthread_mutex_t frame_mutex;
    /* The stream's copy of the caller's callback block, so the stream never reads the caller's
     * stream parameters after start_stream returned. */
    struct iruvc_frame_callback stream_callback;
    /* 1 from a successful start_stream to the stop or close: a second start is refused before it
     * can touch the running stream's buffer or callback block. */
    int32_t streaming;
} iruvc_handle;

/* One control request of the command channel. */
typedef struct usb_control_param {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint8_t* data;
    uint16_t wLength;
    uint32_t timeout;
} usb_control_param;

/* ---- video layer; the slot functions take the iruvc_handle as void* ---- */
iruvc_handle* iruvc_camera_handle_create(ir_video_handle* handle);
int iruvc_camera_handle_create_with_exist_instance(ir_video_handle* handle, iruvc_handle* iruvc);
int iruvc_camera_handle_delete(iruvc_handle* handle);
/* Fills up to IRUVC_MAX_DEVICES entries of a zeroed array; the list ends at an entry whose pid and
 * vid are both 0. */
int iruvc_camera_list(dev_cfg* devs);
/* Fills up to IRUVC_MAX_FORMATS entries of a zeroed array with the formats of the camera. */
int iruvc_camera_info_get(const dev_cfg* dev, iruvc_camera_format* formats);
/* open_request: an ir_open_request. */
int iruvc_camera_open(void* handle, void* open_request);
int iruvc_camera_init(void* handle, void* param);
/* stream_param: an iruvc_stream_param. */
int iruvc_camera_start_stream(void* handle, void* stream_param);
int iruvc_camera_frame_get(void* handle, void* param, uint8_t* raw_data, uint32_t length);
/* stop_param: an iruvc_stop_param. */
int iruvc_camera_stop_stream(void* handle, void* stop_param);
int iruvc_camera_release(void* handle, void* param);
int iruvc_camera_close(void* handle);
uint32_t iruvc_get_same_idx(iruvc_handle* handle);

/* ---- USB vendor-request command channel ---- */
int iruvc_control_cmd(iruvc_handle* handle, usb_control_param* param);
iruvc_handle* iruvc_usb_handle_create(ir_control_handle* handle);
int iruvc_usb_handle_create_with_exist_instance(ir_control_handle* handle, iruvc_handle* iruvc);
int iruvc_usb_handle_delete(iruvc_handle* handle);
int iruvc_usb_device_open(void* handle, void* open_request);
int iruvc_usb_device_init(void* handle, void* param);
int iruvc_usb_data_read(void* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length);
int iruvc_usb_data_write(void* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length);
int iruvc_data_write_without_read_return_status(void* handle, usb_cmd_param* param, uint8_t* frame,
                                                uint16_t length);
int iruvc_usb_device_release(void* handle, void* param);
int iruvc_usb_device_close(void* handle);
int iruvc_usb_command_channel_get(void* handle, uint32_t* channel);

/* ---- I2C-over-USB command channel and flash download ----
 * Command frames travel through the module's USB-to-I2C bridge as vendor requests on the device
 * of an iruvc_handle (normally the one the video layer opened); every exchange holds the handle's
 * mutex. The parameter block's polling_time is the time-out in milliseconds of a write's frame
 * request and of every access-status request, and the number of access-status polls. */
typedef usb_cmd_param i2c_usb_cmd_param;

iruvc_handle* iruvc_i2c_usb_handle_create(ir_control_handle* handle);
int iruvc_i2c_usb_handle_create_with_exist_instance(ir_control_handle* handle, iruvc_handle* iruvc);
int iruvc_i2c_usb_handle_delete(iruvc_handle* handle);
int iruvc_i2c_usb_device_open(void* handle, void* open_request);
int iruvc_i2c_usb_device_init(void* handle, void* param);
int iruvc_i2c_usb_device_release(void* handle, void* param);
int iruvc_i2c_usb_device_close(void* handle);
int iruvc_i2c_usb_command_channel_get(void* handle, uint32_t* channel);
/* On entry the frame holds the request header; on return the reply header and data. length is
 * the whole reply (header + data), at most 256 bytes. */
int iruvc_i2c_usb_data_read(void* handle, i2c_usb_cmd_param* param, uint8_t* frame,
                            uint16_t length);
/* A whole frame: header + at most 4096 data bytes. */
int iruvc_i2c_usb_data_write(void* handle, i2c_usb_cmd_param* param, uint8_t* frame,
                             uint16_t length);
/* Writes a firmware image into the module's flash in blocks of 4096 bytes, each checked by its
 * CRC-32; a name containing "EXT.bin" goes to the external flash. The callback (may be null) gets
 * the fraction done before each block and a null user pointer. */
int iri2c_usb_firmware_download(iruvc_handle* handle, const char* file_name, const uint8_t* data,
                                uint32_t size, ir_progress_callback callback);

const char* iruvc_version(void);
const char* iruvc_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
