// Firmware download by YMODEM over the serial channel, and the detection of the module's state.
#include <cstdio>
#include <cstring>

#include "iruart_internal.h"
#include "iruart_log.h"
#include "iruart_xmodem.h"
#include "sdk_clock.h"

namespace iruart {
namespace {

// Drives a module's text console and its YMODEM receiver byte by byte over one uart_handle. The
// download types a console command, waits for the receiver's 'C', sends header, image and end
// block through xmodem_transmit, then waits for the new program's sign of life. Detection
// classifies the module by what it sends unasked, and falls back to a console memory read when the
// line stays silent. The exported detection wraps this in a switch to the low baud rate, so a
// handle may come back at another rate than it had.
constexpr char kYmodemStart[] = "ymodem_start\n";
constexpr char kReadMemory[] = "rd_mem_b 0x4000000c 1\n";
constexpr char kRomAnswer[] = "0x01";
constexpr int kStartWaitReads = 100;
constexpr int kStartReports = 6;
constexpr std::uint16_t kByteTimeoutMs = 2000;
constexpr std::uint16_t kConsoleTimeoutMs = 1000;
constexpr int kConsoleReads = 100;
// Counted from the start of the received text: the command is 22 characters with its newline, plus
// 2 gives 24, so the answer is text[24] to text[27].
constexpr std::size_t kAnswerAt = 24;  // two characters after the echo of kReadMemory
constexpr int kYmodemHandshakes = 8;

void send_text(uart_handle* handle, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        send_byte(handle, static_cast<std::uint8_t>(*c));
    }
}

// Leaves the end block's payload as xmodem_transmit prepared it; a header block without a file
// name is what ends a YMODEM session.
void fill_nothing(const void*, std::uint8_t*, std::uint32_t) {}

// Folds each negative transmit result into one public code; the original value survives in the
// debug log alone.
int phase_failed(int rc) {
    IRUART_DEBUG("ymodem_transmit finished = %d", rc);
    return IRUART_ERROR_YMODEM;
}

int detect_device_status_by_vdcmd(uart_handle* handle, std::uint32_t* status) {
    send_text(handle, kReadMemory);
    // 100 received characters at most, always terminated for the search.
    char text[kConsoleReads + 8] = {};
    for (int i = 0; i < kConsoleReads; ++i) {
        int byte = 0;
        // A failed receive is the normal end of a short reply, not an error; what has arrived so
        // far is judged below.
        if (receive_byte(handle, kConsoleTimeoutMs, &byte, 0) != 0) {
            break;
        }
        text[i] = static_cast<char>(byte);
    }
    // Without an echo no console took the command, which is reported as the cache state and as a
    // successful detection.
    if (std::strstr(text, kReadMemory) == nullptr) {
        *status = IRUART_DEVICE_STATUS_CACHE;
        return IRUART_SUCCESS;
    }
    // The fifth byte stays zero as terminator. A reply cut short leaves zeros here too, so it
    // differs from "0x01" and counts as OTHER.
    char answer[5] = {};
    std::memcpy(answer, text + kAnswerAt, 4);
    IRUART_DEBUG("read_data = %s", answer);
    *status = std::strcmp(answer, kRomAnswer) == 0 ? IRUART_DEVICE_STATUS_ROM
                                                   : IRUART_DEVICE_STATUS_OTHER;
    return IRUART_SUCCESS;
}

}  // namespace
}  // namespace iruart

using namespace iruart;

extern "C" {

int iruart_firmware_download(uart_handle* handle, const char* file_name, const uint8_t* data,
                             uint32_t length, ir_progress_callback callback, void* user_data) {
    if (handle == nullptr || file_name == nullptr || data == nullptr) {
        IRUART_ERROR("uart_handle or file_name or data is NULL");
        return IRUART_ERROR_PARAM;
    }
    if (length > kMaxTransmitSize) {
        IRUART_ERROR("firmware image of %u bytes is too large", static_cast<unsigned>(length));
        return IRUART_ERROR_PARAM;
    }
    handle->callback = callback;
    handle->user_data = user_data;
    std::int64_t started_us = sdkclock::wall_time_us();

    IRUART_DEBUG("attempt enter ymodem mode");
    send_text(handle, kYmodemStart);
    bool receiving = false;
    // Other bytes, such as a lowercase echo of the command, are skipped, but each uses up one of
    // the 100 reads, as does a time-out. With 2000 ms per read, a silent module can hold the
    // caller for about 200 s.
    for (int i = 0; i < kStartWaitReads && !receiving; ++i) {
        int byte = 0;
        receiving = receive_byte(handle, kByteTimeoutMs, &byte, 0) == 0 && byte == 'C';
    }
    if (!receiving) {
        IRUART_ERROR("fail to enter ymodem mode");
        return IRUART_ERROR_YMODEM_MODE;
    }

    IRUART_DEBUG("ymodem_transmit start");
    std::printf("Transmit YMODEM header\n");
    std::fflush(stdout);
    ymodem_file_info info{file_name, length};
    int rc = xmodem_transmit(handle, ymodem_header_fill, &info, 128, 0, 1);
    if (rc < 0) {
        return phase_failed(rc);
    }
    std::printf("Transmit Data\n");
    std::fflush(stdout);
    // With no fill function the image itself is passed. The result is kept apart from rc because
    // the end block overwrites rc and the log below reports this one.
    int sent = xmodem_transmit(handle, nullptr, data, length, 1, 0);
    if (sent < 0) {
        return phase_failed(sent);
    }
    std::printf("Transmit End Block\n");
    std::fflush(stdout);
    rc = xmodem_transmit(handle, fill_nothing, nullptr, 128, 0, 1);
    if (rc < 0) {
        return phase_failed(rc);
    }
    IRUART_DEBUG("ymodem_transmit finished = %d", sent);
    std::int64_t finished_us = sdkclock::wall_time_us();
    IRUART_DEBUG("total used %d s", static_cast<int>((finished_us - started_us) / 1000000));

    // The new program reports its start with six '1'.
    int reports = 0;
    // The six must come in a row: "11111" followed by another character stops at 5 and fails. The
    // odd byte is still printed, which helps to see what the module said instead.
    while (reports < kStartReports) {
        int byte = 0;
        if (receive_byte(handle, kByteTimeoutMs, &byte, 1) != 0) {
            break;
        }
        std::putchar(byte);
        if (byte != '1') {
            break;
        }
        ++reports;
    }
    std::printf("\n");
    std::fflush(stdout);
    if (reports < kStartReports) {
        // The image went over but the module never said that it runs: not a success.
        IRUART_DEBUG("firmware program fail to be started");
        IRUART_ERROR("firmware program fail to be started");
        return IRUART_ERROR_YMODEM;
    }
    IRUART_DEBUG("firmware program is started");
    return IRUART_SUCCESS;
}

// Writes *status only when it returns success; on an error the caller's value is untouched.
int detect_device_status(uart_handle* handle, void* /*reserved*/, uint32_t* status) {
    if (handle == nullptr || status == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    // The newline provokes pending console output; the purge must follow the pause, or that output
    // would be read below as the module's state.
    send_byte(handle, '\n');
    sdkclock::sleep_ms(500);
    serialport::purge_input(port_of(handle));

    int handshakes = 0;
    for (;;) {
        int byte = 0;
        int rc = receive_byte(handle, kByteTimeoutMs, &byte, 0);
        IRUART_DEBUG("the %d time the data which is listened to is %x", handshakes,
                     static_cast<unsigned>(byte));
        if (rc != 0) {
            break;
        }
        if (byte == 'C') {
            // One 'C' is not enough: the eighth proves a waiting YMODEM receiver. It is then
            // cancelled with two CAN bytes and the line drained, so leftover handshakes don't
            // reach the next exchange.
            if (++handshakes == kYmodemHandshakes) {
                IRUART_DEBUG("attempt send CAN to exit ymodem mode");
                send_byte(handle, kCan);
                send_byte(handle, kCan);
                drain_input(handle, kByteTimeoutMs, true);
                *status = IRUART_DEVICE_STATUS_CACHE;
                return IRUART_SUCCESS;
            }
        } else if (byte == kCan) {
            drain_input(handle, kByteTimeoutMs, true);
            *status = IRUART_DEVICE_STATUS_ROM;
            return IRUART_SUCCESS;
        } else {
            IRUART_ERROR("fail to detect device status");
            return IRUART_ERROR_DETECT;
        }
    }
    // Silence after one to seven 'C' is inconclusive, so no console command is sent to a module
    // that may be in a transfer.
    if (handshakes > 0) {
        IRUART_ERROR("fail to detect device status");
        return IRUART_ERROR_DETECT;
    }
    return detect_device_status_by_vdcmd(handle, status);
}

int iruart_detect_device_status(uart_handle* handle, void* reserved, uint32_t* status) {
    if (handle == nullptr || status == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    // Copied before iruart_init is given another rate for this handle, since it is needed to go
    // back afterwards.
    std::uint32_t remembered = handle->baudrate;
    if (remembered != IRUART_BAUDRATE_LOW) {
        std::uint32_t rate = IRUART_BAUDRATE_LOW;
        int rc = iruart_init(handle, &rate);
        if (rc != 0) {
            return rc;
        }
    }
    int rc = detect_device_status(handle, reserved, status);
    // A module in ROM state is left at the low rate. Any other outcome, a failed detection
    // included, restores the earlier rate; rc is tested first because *status is not set on
    // failure.
    if ((rc == 0 && *status == IRUART_DEVICE_STATUS_ROM) || remembered == IRUART_BAUDRATE_LOW) {
        return rc;
    }
    iruart_init(handle, &remembered);
    return rc;
}

}  // extern "C"
