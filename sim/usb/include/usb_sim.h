/* Control interface of the simulated USB bus (the drop-in libusb-1.0 of the tests and of the run
 * without a camera). The bus holds simulated thermal camera modules; tests add variants, inject
 * failures, pace the video stream, answer the vendor command channel and read a transcript of the
 * requests the host made. Every function is safe to call from any thread. */
#ifndef VEXMOR_USB_SIM_H
#define VEXMOR_USB_SIM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Identity of the thermal module. */
#define USBSIM_MODULE_VID 0x3474
#define USBSIM_MODULE_PID 0x4321
#define USBSIM_MODULE_PRODUCT "Vexmor Thermal Module"

/* The module's streaming endpoint and interfaces. */
#define USBSIM_CONTROL_INTERFACE 0
#define USBSIM_STREAM_INTERFACE 1
#define USBSIM_STREAM_ENDPOINT 0x81
#define USBSIM_STATUS_ENDPOINT 0x83

typedef struct usbsim_device_config {
    uint16_t vid;
    uint16_t pid;
    const char* product;   /* null: the device has no product string */
    uint8_t control_class; /* first interface: 14/1 video control, 6/1 still image, 255/1 vendor */
    uint8_t control_subclass;
    uint8_t stream_class; /* second interface: 14/2 video streaming, 255/2 vendor */
    uint8_t stream_subclass;
    /* Class-specific descriptor bytes of the two interfaces; null keeps the module's own. */
    const uint8_t* control_extra;
    size_t control_extra_length;
    const uint8_t* stream_extra;
    size_t stream_extra_length;
} usbsim_device_config;

/* Fills `config` with the thermal module: 0x3474/0x4321, UVC 1.0 control and streaming. */
void usbsim_device_config_default(usbsim_device_config* config);

/* Plugs a device in (a hot-plug arrival); returns its id (1 and up) or -1. The strings and
 * descriptor bytes are copied. */
int usbsim_device_add(const usbsim_device_config* config);
/* Unplugs a device: its pending transfers end with "no device", later requests fail. */
int usbsim_device_remove(int device);
/* Removes every device. */
void usbsim_bus_clear(void);
/* Back to the start state: one thermal module (id 1), no faults, empty transcript, the stream
 * paced at 25 frames a second without a frame budget, the module's own command responder. */
void usbsim_reset(void);
/* The module's own descriptor bytes, for tests that build variants of them. Returns the length
 * copied (at most `capacity`). */
size_t usbsim_module_control_extra(uint8_t* out, size_t capacity);
size_t usbsim_module_stream_extra(uint8_t* out, size_t capacity);

/* Failure injection. A fault matches calls of its kind (and device, and for control requests
 * bRequest), lets `skip` matching calls pass, then fails `count` of them (-1: all). */
enum usbsim_fault_kind {
    USBSIM_FAULT_LIST = 1,          /* libusb_get_device_list fails with `error` */
    USBSIM_FAULT_CONFIG_DESC = 2,   /* libusb_get_config_descriptor fails with `error` */
    USBSIM_FAULT_DEVICE_DESC = 3,   /* libusb_get_device_descriptor fails with `error` */
    USBSIM_FAULT_OPEN = 4,          /* libusb_open fails with `error` */
    USBSIM_FAULT_CLAIM = 5,         /* libusb_claim_interface fails with `error` */
    USBSIM_FAULT_CONTROL = 6,       /* the control request fails with `error` */
    USBSIM_FAULT_CONTROL_SHORT = 7, /* the control request moves `error` bytes fewer */
    USBSIM_FAULT_INIT = 8           /* libusb_init fails with `error` */
};

typedef struct usbsim_fault {
    int kind;
    int device;  /* -1: any device */
    int request; /* bRequest of control faults; -1: any */
    int skip;
    int count;
    int error; /* a negative libusb error, or the shortfall of USBSIM_FAULT_CONTROL_SHORT */
} usbsim_fault;

void usbsim_fault_add(const usbsim_fault* fault);
void usbsim_fault_clear(void);

/* Transcript of what the host did on the bus. */
enum usbsim_event_kind {
    USBSIM_EVENT_CONTROL = 1,
    USBSIM_EVENT_OPEN = 2,
    USBSIM_EVENT_CLOSE = 3,
    USBSIM_EVENT_CLAIM = 4,
    USBSIM_EVENT_RELEASE = 5,
    USBSIM_EVENT_SET_ALT = 6,
    USBSIM_EVENT_CLEAR_HALT = 7
};

#define USBSIM_TRANSCRIPT_DATA 64

typedef struct usbsim_event {
    int kind;
    int device;
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue; /* set-alt: the alternate setting */
    uint16_t wIndex; /* claim, release, set-alt: the interface; clear-halt: the endpoint */
    uint16_t wLength;
    int result;           /* bytes moved, or the libusb error */
    uint16_t data_length; /* bytes of the data stage kept below */
    uint8_t data[USBSIM_TRANSCRIPT_DATA];
} usbsim_event;

size_t usbsim_transcript_count(void);
/* Copies event `index`; returns 0, or -1 past the end. */
int usbsim_transcript_get(size_t index, usbsim_event* event);
void usbsim_transcript_clear(void);

/* Video stream of a device. */
/* Pause between the starts of two frames; 0 sends frames as fast as the host reads them. */
void usbsim_stream_set_interval_us(int device, uint32_t interval_us);
/* Frames the device may still send; -1 without limit. */
void usbsim_stream_set_budget(int device, int frames);
/* Size of the frames the device sends (the descriptors keep announcing 0x30400 bytes). */
void usbsim_stream_set_frame_bytes(int device, uint32_t bytes);
/* Frames the scene's warm body takes for one turn of its circle (default 200, about 2 pixels a
 * frame); 36 moves it about 10 pixels from one frame to the next. */
void usbsim_stream_set_scene_turn(int device, uint32_t frames);
/* Frames completely sent since the device was plugged in; for an unplugged device, those it had
 * sent when it was removed. */
uint32_t usbsim_stream_frames_sent(int device);
/* 1 while the host has committed a stream and not released the streaming interface. */
int usbsim_stream_active(int device);
/* Replay mode: `frames` frames of the scene (default settings) are rendered now and the device
 * sends them in a loop, each a copy instead of a rendering, until the mode is turned off with 0
 * frames or by usbsim_reset; the module's palette and range do not reach replayed frames. */
void usbsim_stream_set_replay(int device, int frames);

/* Vendor command channel (requests 0x20 frame out, 0x21 data in, 0x22 status in). A responder
 * replaces the module model of a device; each function returns 0 or a negative libusb error. */
typedef struct usbsim_command_responder {
    void* user;
    int (*frame_out)(void* user, const uint8_t* frame, uint16_t length);
    int (*status_in)(void* user, uint8_t* status);
    int (*data_in)(void* user, uint8_t* data, uint16_t length);
} usbsim_command_responder;

/* Null restores the module model. */
void usbsim_set_command_responder(int device, const usbsim_command_responder* responder);

/* Palette the module shows, as the module model last set it (-1: no such device). */
int usbsim_module_palette(int device);

/* I2C bridge of the module: vendor requests 0x45 (out) and 0x44 (in) with wValue 0x78; wIndex
 * 0x1D00 carries frames, 0x0200 the access status byte (0 done, 1 busy, bit 1 with any of bits
 * 2-7 an error), 0x000C the device status byte. Ordinary frames reach the module model (its
 * transcript labels them "i2c"); a read's reply is the request header with the CRC-16 of the
 * reply data at the header's data-CRC position, then the data. The bridge itself keeps the device
 * status and the NOR flash (main and external, erased bytes 0xFF) that the firmware download
 * writes in rom status. */
#define USBSIM_DEVICE_STATUS_ROM 1
#define USBSIM_DEVICE_STATUS_CACHE 2

/* The next access-status requests answer these bytes, in order, before the bridge's own. */
void usbsim_i2c_script_access_status(int device, const uint8_t* statuses, size_t count);
/* Device status now (a plugged module starts in cache status), and the one it reports. */
void usbsim_i2c_set_device_status(int device, uint8_t status);
int usbsim_i2c_device_status(int device);
/* Device-status requests that still answer the old status after a switch command (default 2);
 * -1: the module never switches. */
void usbsim_i2c_set_switch_polls(int device, int polls);
/* The flash block holding `offset` keeps a wrong first byte whenever it is written. */
void usbsim_i2c_corrupt_flash_block(int device, int ext, uint32_t offset);
/* The next frame-in answers a wrong data CRC. */
void usbsim_i2c_corrupt_next_reply(int device);
/* Bytes of the flash written so far (the highest written or erased address + 1), and a copy of
 * them; returns the bytes copied. */
size_t usbsim_i2c_flash_size(int device, int ext);
size_t usbsim_i2c_flash_read(int device, int ext, uint32_t offset, uint8_t* out, size_t capacity);

#ifdef __cplusplus
}

namespace simmod {
class Module;
}
/* The module model that answers a device's command channel (registers, faults, transcript); null
 * for an unknown device. Valid while the device is on the bus. */
simmod::Module* usbsim_module_model(int device);
#endif

#endif
