/* Command handle and command framing of the command library.
 *
 * The command handle (ircmd_handle) is made over an ir_control_handle that a transport filled. It
 * keeps copies of the transport's slots, the status polling budget handed to the transport with
 * every frame, the progress of standard transfers, the open-file table and the device-model code
 * (learned once from device information item 1, see ircmd_models.h).
 *
 * Framing: a command fills a header record and calls one framing function with its data. The
 * framing function works on its own copy of the header: it splits the data into chunks of at most
 * 2048 bytes, writes each chunk's length, its data CRC (writes) and the header CRC
 * (CRC-16/XMODEM, low byte first), advances the address field(s) by each chunk, and hands every
 * frame (header + chunk) to the transport. Bit 7 of a standard or long sub-command marks a data
 * phase: it must be set when the length is above 0 and clear when it is 0. Length 0 sends the
 * header alone through the write slot (also from the read functions).
 *
 * Results: 0 success; -200 null or conflicting argument, null handle or driver handle, or a
 * transport without the slot the call needs; -203 a read's transport call failed; -204 a write's
 * transport call failed.
 *
 * Commands are added as descriptor rows of the command engine (sdk/ircmd/src/ircmd_engine.h):
 * one row per command, hand-written code only for what a row cannot say. */
#ifndef VEXMOR_VDCMD_H
#define VEXMOR_VDCMD_H

#include <stdint.h>

#include "ircam.h"

#ifdef __cplusplus
extern "C" {
#endif

#define IRCMD_SUCCESS 0
#define IRCMD_ERROR_PARAM (-200)
#define IRCMD_ERROR_READ (-203)
#define IRCMD_ERROR_WRITE (-204)
#define IRCMD_ERROR_COMMAND (-205)
#define IRCMD_ERROR_UNSUPPORTED (-206)

#define VDCMD_STD_HEADER_LENGTH 18
#define VDCMD_SHORT_HEADER_LENGTH 12
#define VDCMD_LONG_HEADER_LENGTH 24
#define VDCMD_MAX_CHUNK 2048

/* Standard header, frame types 1 and 16. Multi-byte fields little-endian, as byte arrays so the
 * record is exactly the 18 bytes on the wire. */
typedef struct vdcmd_std_header {
    uint8_t frame_type;
    uint8_t cmd_class;
    uint8_t sub_cmd; /* bit 7: data phase */
    uint8_t argument;
    uint8_t parameter[4];
    uint8_t address[4];     /* advanced by each chunk */
    uint8_t data_length[2]; /* framing */
    uint8_t data_crc[2];    /* framing, writes */
    uint8_t header_crc[2];  /* framing: CRC-16 of bytes 0-15 */
} vdcmd_std_header;

/* Short header, frame type 2: an address-based read or write of at most 255 bytes. */
typedef struct vdcmd_short_header {
    uint8_t frame_type;
    uint8_t command;
    uint8_t data_length[2]; /* framing when there is data, else as the command set it */
    uint8_t address[4];
    uint8_t data_crc[2];
    uint8_t header_crc[2]; /* CRC-16 of bytes 0-9 */
} vdcmd_short_header;

/* Long header, frame type 3. */
typedef struct vdcmd_long_header {
    uint8_t frame_type;
    uint8_t cmd_class;
    uint8_t sub_cmd;
    uint8_t argument;
    uint8_t parameter[4];
    uint8_t address[4];
    uint8_t second_address[4];
    uint8_t data_length[2];
    uint8_t reserved[2];
    uint8_t data_crc[2];
    uint8_t header_crc[2]; /* CRC-16 of bytes 0-21 */
} vdcmd_long_header;

#define IRCMD_MAX_FILES 100
#define IRCMD_FILE_NAME_LENGTH 256

/* One device file opened on the module. */
typedef struct ircmd_file_info {
    char name[IRCMD_FILE_NAME_LENGTH];
    uint8_t file_rw_permission; /* 1: reads refused, 2: writes refused */
    uint32_t file_length;       /* bytes a write of the file sends */
    uint32_t storage_length;    /* bytes a read of the file takes (as the module reported) */
    uint32_t file_id;           /* 0-99, unique among the used entries */
} ircmd_file_info;

typedef int (*ircmd_frame_slot)(void* driver_handle, usb_cmd_param* param, uint8_t* frame,
                                uint16_t length);

/* The command handle. One thread uses a handle at a time. */
typedef struct ircmd_handle {
    ircmd_frame_slot read;
    ircmd_frame_slot write;
    int (*firmware_download)(void* driver_handle, char* file_name, uint8_t* data, uint32_t length,
                             ir_progress_callback callback, void* user_data);
    int (*detect_device_status)(void* driver_handle, void* reserved, int32_t* status);
    int (*command_channel_get)(void* driver_handle, uint32_t* channel);
    ircmd_frame_slot write_without_read_return_status;
    int (*open)(void* driver_handle, void* param);
    int (*init)(void* driver_handle, void* param);
    int (*close)(void* driver_handle);
    void* driver_handle;
    uint16_t polling_time; /* status polling budget, 2000 at creation */
    ir_progress_callback callback;
    void* callback_user_data;
    ircmd_file_info file_array[IRCMD_MAX_FILES];
    uint16_t file_count;
    uint32_t total_length;       /* of the latest standard transfer */
    uint32_t transferred_length; /* of the latest standard transfer */
    uint32_t device_type;        /* 0 unknown, 1-9 the rows of ircmd_models.h */
    uint8_t device_type_known;   /* 1 once device information item 1 was read */
    uint16_t extra_polling_time; /* 5000 for device-model codes 1 and 2, else 0 */
} ircmd_handle;

/* Handle. */
ircmd_handle* ircmd_create_handle(ir_control_handle* control);
int ircmd_delete_handle(ircmd_handle* handle);
int vdcmd_set_polling_wait_time(ircmd_handle* handle, uint16_t polling_time);
/* mode 0 only: progress callback of standard transfers. */
int ircmd_init_callback_function(ircmd_handle* handle, int mode, ir_progress_callback callback,
                                 void* user_data);
int ircmd_delete_callback_function(ircmd_handle* handle, int mode);
/* Transferred / total of the latest standard transfer (0 before any). */
int ircmd_get_percentage_of_data_transfer(ircmd_handle* handle, float* percentage);
/* Reads device information item 1 once per handle and sets the device-model code; 0, -200, or
 * -205 when the read failed (the next call reads again). */
int get_current_device_type(ircmd_handle* handle);

/* Framing. */
int short_cmd_read(ircmd_handle* handle, const vdcmd_short_header* header, uint8_t length,
                   uint8_t* data);
int short_cmd_write(ircmd_handle* handle, const vdcmd_short_header* header, uint8_t length,
                    const uint8_t* data);
int standard_cmd_read(ircmd_handle* handle, const vdcmd_std_header* header, uint32_t length,
                      uint8_t* data);
int standard_cmd_write(ircmd_handle* handle, const vdcmd_std_header* header, uint32_t length,
                       const uint8_t* data);
int standard_cmd_write_without_read_return_status(ircmd_handle* handle,
                                                  const vdcmd_std_header* header, uint32_t length,
                                                  const uint8_t* data);
int long_cmd_read(ircmd_handle* handle, const vdcmd_long_header* header, uint32_t length,
                  uint8_t* data);
int long_cmd_write(ircmd_handle* handle, const vdcmd_long_header* header, uint32_t length,
                   const uint8_t* data);

#ifdef __cplusplus
}
#endif

#endif
