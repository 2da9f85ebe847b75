/* The block transmitter under the serial firmware download: an XMODEM sender with 128- and
 * 1024-byte blocks, 8-bit checksum or CRC-16, and the streaming variant without acknowledgements;
 * the YMODEM header block; the device-state detection at the current rate. */
#ifndef VEXMOR_IRUART_XMODEM_H
#define VEXMOR_IRUART_XMODEM_H

#include <stdint.h>

#include "iruart.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of xmodem_transmit besides the number of bytes sent. */
#define XMODEM_CANCELLED (-1)    /* the receiver cancelled */
#define XMODEM_NO_HANDSHAKE (-2) /* no NAK, 'C' or 'G' came */
#define XMODEM_BLOCK_FAILED (-4) /* a block was not acknowledged */
#define XMODEM_EOT_FAILED (-5)   /* the end of transmission was not acknowledged */

/* Writes one block's data (count bytes at most) from source. */
typedef void (*xmodem_fill_function)(const void* source, uint8_t* block, uint32_t count);

/* Source of ymodem_header_fill. */
typedef struct ymodem_file_info {
    const char* file_name;
    uint32_t length;
} ymodem_file_info;

/* Sends size bytes as blocks: from fill, or copied from source when fill is NULL. one_k: 1024-byte
 * blocks while more than 128 bytes remain, and progress reports; header_mode: block numbers from
 * 0, padding 0x00 and no end of transmission (else from 1, padding 0x1A, EOT). Returns the bytes
 * sent in whole blocks, or one of the XMODEM_ results. */
int xmodem_transmit(uart_handle* handle, xmodem_fill_function fill, const void* source,
                    uint32_t size, int one_k, int header_mode);
/* One byte within timeout_ms: 0, or -505 (read failed) / -507 (nothing came; *byte is 0). The
 * failures are logged only when log is set. */
int receive_byte(uart_handle* handle, uint16_t timeout_ms, int* byte, int log);
/* One-byte write; a failure is only logged. */
void send_byte(uart_handle* handle, uint8_t byte);
/* Reads and drops input until 15 s of silence or a zero byte. */
void xmodem_flush_input(uart_handle* handle);
/* "%s%c%u": the file name, a zero byte and the length in decimal, cut to count bytes. */
void ymodem_header_fill(const void* source, uint8_t* block, uint32_t count);
/* CRC-16 of the block data (polynomial 0x1021, initial value 0). */
uint16_t xmodem_crc16(const uint8_t* data, uint32_t length);
/* Detection at the port's current rate (see iruart_detect_device_status). */
int detect_device_status(uart_handle* handle, void* reserved, uint32_t* status);

#ifdef __cplusplus
}
#endif

#endif
