/* Serial command channel: the command frames of the module carried over a serial port in a small
 * envelope, the port's rate handling, firmware download by YMODEM and device-state detection.
 *
 * On the line, a request is "UCI", a 16-bit little-endian length N and the N frame bytes (the
 * header alone for a read, header and data for a write). A reply is the magic BE AA, a 16-bit
 * length (status and data), the status byte (0 success), the data, the CRC-16 of everything before
 * it and the magic EB AA.
 *
 * The handle library's ir_control_handle is filled by iruart_handle_create; the serial port is
 * opened through its open slot with the port name as a wide-character string: a device path as it
 * is, or "\\.\COMn" / "COMn" for the n-th USB serial port (ttyUSB* then ttyACM*, sorted). */
#ifndef VEXMOR_IRUART_H
#define VEXMOR_IRUART_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "ircam.h"

#ifdef __cplusplus
extern "C" {
#endif

#define IRUART_SUCCESS 0
#define IRUART_ERROR_PARAM (-500)
#define IRUART_ERROR_CRC (-502)
#define IRUART_ERROR_READ (-505)
#define IRUART_ERROR_WRITE (-506)
#define IRUART_ERROR_TIMEOUT (-507)
#define IRUART_ERROR_ENVELOPE (-508)
#define IRUART_ERROR_OPEN (-509)
#define IRUART_ERROR_NOT_OPENED (-510)
#define IRUART_ERROR_SET_STATE (-511)
#define IRUART_ERROR_GET_STATE (-512)
#define IRUART_ERROR_QUEUE_SIZE (-513)
#define IRUART_ERROR_CLEAR (-514)
#define IRUART_ERROR_DETECT (-517)
#define IRUART_ERROR_STATUS (-518)
#define IRUART_ERROR_YMODEM_MODE (-519)
#define IRUART_ERROR_WRITE_DEV (-520)
#define IRUART_ERROR_READ_DEV (-521)
#define IRUART_ERROR_YMODEM (-522)
#define IRUART_ERROR_BAUDRATE (-523)

/* The two rates the module runs at. */
#define IRUART_BAUDRATE_LOW 115200u
#define IRUART_BAUDRATE_HIGH 921600u

/* Device states reported by iruart_detect_device_status. */
#define IRUART_DEVICE_STATUS_OTHER 0
#define IRUART_DEVICE_STATUS_ROM 1
#define IRUART_DEVICE_STATUS_CACHE 2

/* The channel's driver handle. */
typedef struct uart_handle {
    void* port;                    /* the open serial port; NULL while none is open */
    uint32_t baudrate;             /* the rate set on the port (115200 after opening) */
    ir_progress_callback callback; /* progress of a firmware download */
    void* user_data;               /* handed back to the callback */
} uart_handle;

/* Allocates a uart_handle, stores it as the control handle's driver handle and fills all ten
 * slots. NULL when the control handle is NULL. */
uart_handle* iruart_handle_create(ir_control_handle* handle);
/* Closes a port still open, frees the driver handle and clears the field. */
int iruart_handle_delete(ir_control_handle* handle);

/* Opens and configures the port: raw, 115200 baud, 8N1. A handle that has a port open closes it
 * first. */
int iruart_open(uart_handle* handle, const wchar_t* port_name);
/* Sets *baudrate (115200 or 921600; any other rate sets 115200), or with NULL finds the rate the
 * module answers at. */
int iruart_init(uart_handle* handle, uint32_t* baudrate);
/* One framed read: frame holds the header; the data behind it are read into frame + header. */
int iruart_data_read(uart_handle* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length);
/* One framed write: frame holds header and data; the module's status is read back. */
int iruart_data_write(uart_handle* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length);
/* Sends the envelope and reads no reply. */
int iruart_data_write_without_read_return_status(uart_handle* handle, usb_cmd_param* param,
                                                 uint8_t* frame, uint16_t length);
/* Checks its arguments; releases nothing. */
int iruart_release(uart_handle* handle, void* param);
int iruart_close(uart_handle* handle);
/* Starts the module's YMODEM receiver, sends the image as a batch of one file and waits for the
 * module to report that the new program runs. */
int iruart_firmware_download(uart_handle* handle, const char* file_name, const uint8_t* data,
                             uint32_t length, ir_progress_callback callback, void* user_data);
/* At 115200 baud: 2 when the module waited in its YMODEM receiver (it is told to leave) or its
 * console did not echo, 1 when it cancelled or its byte at 0x4000000C reads 0x01 (the port is then
 * left at 115200), 0 otherwise. The previous rate is set again except for status 1. */
int iruart_detect_device_status(uart_handle* handle, void* reserved, uint32_t* status);
/* Writes IR_COMMAND_CHANNEL_UART. */
int iruart_command_channel_get(uart_handle* handle, uint32_t* channel);

/* Level 0: debug and errors; 1: errors only; other: silent. Debug and errors are printed before
 * any registration. */
void iruart_log_register(int level, ir_log_callback callback, void* user_data);
const char* iruart_version(void);
const char* iruart_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
