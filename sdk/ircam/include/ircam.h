/* Camera-module SDK: the two handles through which a transport plugs in under the command library
 * (ir_control_handle) and a video source under the application (ir_video_handle), their
 * allocation, and the handle library's log and version functions.
 *
 * Result convention of the whole SDK: 0 success, a negative code of the library's own range on
 * failure (handles -100..-101, commands -200..-206, serial -500..-523, UVC -600..-635,
 * pixel formats -1000, temperature -1100..-1131). */
#ifndef VEXMOR_IRCAM_H
#define VEXMOR_IRCAM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IRCAM_SUCCESS 0
#define IRCAM_ERROR_EMPTY_HANDLE (-100)
#define IRCAM_ERROR_NO_MEMORY (-101)

/* Log callback of the libraries that take one: receives the formatted line and the user pointer
 * given at registration (a null pointer for the libraries whose register takes none). */
typedef void (*ir_log_callback)(const char* text, void* user_data);

/* Progress of long transfers and downloads: a pointer to a float holding the fraction done
 * (0 to 1) and the user pointer registered with the callback. */
typedef void (*ir_progress_callback)(float* percentage, void* user_data);

/* Parameter block handed to every transport call together with a frame. polling_time is the
 * status polling budget of the command handle; the rest is reserved and zero. */
typedef struct usb_cmd_param {
    uint16_t polling_time;
    uint16_t reserved[7];
} usb_cmd_param;

/* Open request of the USB transports and of the video layer. */
typedef struct ir_open_request {
    uint32_t pid;
    uint32_t vid;
    uint32_t same_idx;
} ir_open_request;

/* Command channels reported by command_channel_get. */
#define IR_COMMAND_CHANNEL_USB 1
#define IR_COMMAND_CHANNEL_UART 3
#define IR_COMMAND_CHANNEL_I2C_USB 4

typedef struct ir_control_handle {
    void* driver_handle;
    int (*open)(void* driver_handle, void* param);
    int (*init)(void* driver_handle, void* param);
    int (*read)(void* driver_handle, usb_cmd_param* param, uint8_t* frame, uint16_t length);
    int (*write)(void* driver_handle, usb_cmd_param* param, uint8_t* frame, uint16_t length);
    int (*write_without_read_return_status)(void* driver_handle, usb_cmd_param* param,
                                            uint8_t* frame, uint16_t length);
    int (*release)(void* driver_handle, void* param);
    int (*close)(void* driver_handle);
    int (*firmware_download)(void* driver_handle, char* file_name, uint8_t* data, uint32_t length,
                             ir_progress_callback callback, void* user_data);
    int (*detect_device_status)(void* driver_handle, void* reserved, int32_t* status);
    int (*command_channel_get)(void* driver_handle, uint32_t* channel);
} ir_control_handle;

typedef struct ir_video_handle {
    void* driver_handle;
    int (*open)(void* driver_handle, void* open_request);
    int (*init)(void* driver_handle, void* param);
    int (*start_stream)(void* driver_handle, void* stream_param);
    int (*frame_get)(void* driver_handle, void* param, uint8_t* frame, uint32_t length);
    int (*stop_stream)(void* driver_handle, void* stop_param);
    int (*release)(void* driver_handle, void* param);
    int (*close)(void* driver_handle);
} ir_video_handle;

/* New handles come back with a null driver handle and every slot null. */
int ir_video_handle_create(ir_video_handle** handle);
int ir_video_handle_delete(ir_video_handle** handle);
int ir_control_handle_create(ir_control_handle** handle);
int ir_control_handle_delete(ir_control_handle** handle);

/* Level 0 and 1: errors are printed (the library has no debug messages); other: silent. Before
 * any registration errors go to standard output. The callback receives a null user pointer. */
void ircam_log_register(int level, ir_log_callback callback);
const char* ircam_version(void);
const char* ircam_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
