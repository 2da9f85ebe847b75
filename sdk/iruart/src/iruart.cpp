// Serial command channel: the handle, opening and configuring the port, the rate, and the framed
// read and write exchanges.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "iruart.h"
#include "iruart_internal.h"
#include "iruart_log.h"
#include "iruart_xmodem.h"
#include "uart_envelope.h"

namespace iruart {
namespace {

// Passed as polling_time, so it limits each wait for bytes, not the whole exchange. A rate at
// which the module stays silent costs about two seconds per probe.
constexpr std::uint16_t kProbeTimeoutMs = 2000;
// Total number of exchanges, the first one included, for the two commands is_retried accepts; all
// others get one.
constexpr int kRetriedAttempts = 3;

// Device information item 1 (20 bytes) read with a standard header; 18 header bytes + 20 data.
constexpr std::uint8_t kProbeHeader[18] = {0x01, 0x01, 0x81, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0xE4, 0xF8};
constexpr std::uint16_t kProbeLength = 38;

// The port name as UTF-8.
std::string narrow(const wchar_t* wide) {
    // wchar_t holds a whole code point on Linux, so each element is encoded independently. U+00E9
    // takes the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9. The cast to unsigned
    // sends a negative wchar_t into the last branch, where it becomes '?'.
    std::string out;
    for (; *wide != L'\0'; ++wide) {
        auto c = static_cast<std::uint32_t>(*wide);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += '?';
        }
    }
    return out;
}

// Clearing the pointer keeps a later open or delete from closing the same port twice, and it is
// what iruart_close tests to report that nothing is open. iruart_open and iruart_handle_delete
// call this without testing the pointer, so a null port reaches serialport::close.
void close_port(uart_handle* handle) {
    serialport::close(port_of(handle));
    handle->port = nullptr;
}

// The data length behind the header of a frame, after checking the frame type and the length:
// 0 and *data_length set, or -500.
int frame_data_length(const std::uint8_t* frame, std::uint16_t length, std::size_t* data_length) {
    // The first frame byte selects the header length, and 0 marks an unknown type. Reading it
    // needs at least one byte, which check_exchange_arguments has ensured by rejecting length 0.
    std::size_t header = uartwire::header_length(frame[0]);
    if (header == 0) {
        IRUART_ERROR("unknown frame type %u", static_cast<unsigned>(frame[0]));
        return IRUART_ERROR_PARAM;
    }
    // Without this check the unsigned subtraction below would wrap to a huge data length. Equality
    // passes and gives 0 data bytes; a 38-byte frame with an 18-byte header gives 20.
    if (length < header) {
        IRUART_ERROR("frame length %u is below the header length %zu",
                     static_cast<unsigned>(length), header);
        return IRUART_ERROR_PARAM;
    }
    *data_length = length - header;
    return IRUART_SUCCESS;
}

// The argument checks shared by the three exchanges.
int check_exchange_arguments(uart_handle* handle, const std::uint8_t* frame, std::uint16_t length,
                             std::size_t* data_length) {
    if (handle == nullptr || frame == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    if (length == 0) {
        IRUART_ERROR("value must greater than zero");
        return IRUART_ERROR_PARAM;
    }
    // Runs last because it dereferences frame and relies on a nonzero length.
    return frame_data_length(frame, length, data_length);
}

// The checks of the two exchanges that wait for a reply: those above and the parameter block.
int check_reply_exchange_arguments(uart_handle* handle, const usb_cmd_param* param,
                                   const std::uint8_t* frame, std::uint16_t length,
                                   std::size_t* data_length) {
    int rc = check_exchange_arguments(handle, frame, length, data_length);
    // param is needed only for its polling_time, the reply timeout, which is why the exchange
    // without a reply uses the shorter check.
    if (rc == 0 && param == nullptr) {
        IRUART_ERROR("parameter is empty");
        rc = IRUART_ERROR_PARAM;
    }
    return rc;
}

// Wraps `length` frame bytes in the envelope and writes it ("head" or "data" in the log): 0 or
// -520.
int send_envelope(uart_handle* handle, const std::uint8_t* frame, std::uint16_t length,
                  const char* what) {
    // The envelope adds five bytes, "UCI" and the length, so an 18-byte header goes out as 23
    // bytes. Callers choose what is sent through length alone: a read passes the header length, a
    // write the full frame length.
    std::vector<std::uint8_t> request = uartwire::build_request(frame, length);
    IRUART_DEBUG("write %s to uart:%s length = %d", what, what, static_cast<int>(request.size()));
    uart_data_print(request.data(), request.size());
    // The detailed code is only in the log; callers of the exchanges see -520 for a failed write
    // and, from receive_reply, -521 for a failed or timed-out read.
    if (iruart_write_data_to_dev(handle, request.data(), request.size()) != 0) {
        IRUART_ERROR("iruart_write_data_to_dev failed");
        return IRUART_ERROR_WRITE_DEV;
    }
    return IRUART_SUCCESS;
}

// Reads a whole reply: 0 or -521.
int receive_reply(uart_handle* handle, std::uint8_t* reply, std::size_t size,
                  std::uint16_t timeout_ms) {
    IRUART_DEBUG("read data from uart");
    // size must be the exact reply length, since the read waits until that many bytes have come. A
    // shorter reply, such as one without the expected data, therefore ends in a timeout and not in
    // a check of its content.
    if (iruart_read_data_from_dev(handle, reply, size, timeout_ms) != 0) {
        IRUART_ERROR("iruart_read_data_from_dev failed");
        return IRUART_ERROR_READ_DEV;
    }
    uart_data_print(reply, size);
    return IRUART_SUCCESS;
}

// Picks the one read (sub-command 0x86) and the one write (0xC1) that are repeated on failure.
// Call it only after the argument checks have passed, because it reads the frame without looking
// at its length.
bool is_retried(const std::uint8_t* frame, std::uint8_t sub_command) {
    return frame[0] == 16 && frame[1] == 0x08 && frame[2] == sub_command;
}

// Reports whether the module answers at the port's current rate. The buffer is the full 38 bytes
// because iruart_data_read stores the 20 data bytes behind the header; they are dropped here. The
// header starts with 0x01, so is_retried is false and each probe is a single exchange.
int probe(uart_handle* handle) {
    std::uint8_t buffer[kProbeLength] = {};
    std::memcpy(buffer, kProbeHeader, sizeof(kProbeHeader));
    usb_cmd_param param{};
    param.polling_time = kProbeTimeoutMs;
    return iruart_data_read(handle, &param, buffer, kProbeLength);
}

// Each pass tries the current rate, then the other one, and goes back if neither answers. Starting
// at 115200, a silent module is probed at 115200 and 921600 three times over: six probes, about 12
// seconds. On success the port stays at the rate that answered; otherwise the error of the last
// pass is returned.
int adapt_baudrate(uart_handle* handle) {
    int result = IRUART_ERROR_BAUDRATE;
    for (int pass = 0; pass < 3; ++pass) {
        // Read again in every pass, because the restore at the end of the previous pass can fail
        // and leave the port at the other rate.
        std::uint32_t remembered = handle->baudrate;
        if (probe(handle) == 0) {
            IRUART_DEBUG("baudrate is %d", static_cast<int>(handle->baudrate));
            return IRUART_SUCCESS;
        }
        std::uint32_t other =
            remembered == IRUART_BAUDRATE_LOW ? IRUART_BAUDRATE_HIGH : IRUART_BAUDRATE_LOW;
        int rc = checkout_baudrate(handle, other);
        if (rc != 0) {
            // A failed switch leaves handle->baudrate unchanged, so the next pass starts from the
            // same rate. Its code replaces -523 unless a later pass ends differently.
            result = rc;
            continue;
        }
        if (probe(handle) == 0) {
            IRUART_DEBUG("baudrate is %d", static_cast<int>(handle->baudrate));
            return IRUART_SUCCESS;
        }
        IRUART_ERROR("baudrate not match 115200 and 921600");
        checkout_baudrate(handle, remembered);
        result = IRUART_ERROR_BAUDRATE;
    }
    return result;
}

// Slot adapters: the control handle's slots take the driver handle as void*.
uart_handle* as_uart(void* driver) {
    return static_cast<uart_handle*>(driver);
}

// param must point to a zero-terminated wide string; a char string would compile just as well
// through void* and be misread.
int slot_open(void* driver, void* param) {
    return iruart_open(as_uart(driver), static_cast<const wchar_t*>(param));
}
// A null param is meaningful and must be passed on: it asks iruart_init to search for the rate.
int slot_init(void* driver, void* param) {
    return iruart_init(as_uart(driver), static_cast<std::uint32_t*>(param));
}
int slot_read(void* driver, usb_cmd_param* param, std::uint8_t* frame, std::uint16_t length) {
    return iruart_data_read(as_uart(driver), param, frame, length);
}
int slot_write(void* driver, usb_cmd_param* param, std::uint8_t* frame, std::uint16_t length) {
    return iruart_data_write(as_uart(driver), param, frame, length);
}
int slot_write_without_status(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                              std::uint16_t length) {
    return iruart_data_write_without_read_return_status(as_uart(driver), param, frame, length);
}
int slot_release(void* driver, void* param) {
    return iruart_release(as_uart(driver), param);
}
int slot_close(void* driver) {
    return iruart_close(as_uart(driver));
}
int slot_firmware_download(void* driver, char* file_name, std::uint8_t* data, std::uint32_t length,
                           ir_progress_callback callback, void* user_data) {
    return iruart_firmware_download(as_uart(driver), file_name, data, length, callback, user_data);
}
// The slot's signed pointer and the function's unsigned one may refer to the same object, as the
// types differ only in signedness, and the states 0 to 2 read the same in both.
int slot_detect_device_status(void* driver, void* reserved, std::int32_t* status) {
    return iruart_detect_device_status(as_uart(driver), reserved,
                                       reinterpret_cast<std::uint32_t*>(status));
}
int slot_command_channel_get(void* driver, std::uint32_t* channel) {
    return iruart_command_channel_get(as_uart(driver), channel);
}

}  // namespace

// A rate other than the two supported ones is not an error: 9600 sets 115200 and returns 0. The
// caller's value is not updated, so handle->baudrate is where to see the rate in effect.
int checkout_baudrate(uart_handle* handle, std::uint32_t baudrate) {
    serialport::Port* port = port_of(handle);
    if (!serialport::read_settings(port)) {
        return IRUART_ERROR_GET_STATE;
    }
    std::uint32_t rate = (baudrate == IRUART_BAUDRATE_LOW || baudrate == IRUART_BAUDRATE_HIGH)
                             ? baudrate
                             : IRUART_BAUDRATE_LOW;
    if (!serialport::apply_settings(port, rate)) {
        IRUART_ERROR("set com configuration failed");
        return IRUART_ERROR_SET_STATE;
    }
    // Stored only after the port accepted the rate, since adapt_baudrate derives the next rate to
    // try from this field.
    handle->baudrate = rate;
    return IRUART_SUCCESS;
}

int iruart_write_data_to_dev(uart_handle* handle, const std::uint8_t* data, std::size_t length) {
    if (handle == nullptr || data == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    serialport::Port* port = port_of(handle);
    // Drops bytes left from an earlier exchange, such as a late reply. Replies are read by count
    // from the first byte, so one stale byte would shift the whole next reply. The purge must come
    // before the write, or it could discard the answer itself.
    serialport::purge_input(port);
    serialport::Status status = serialport::write_all(port, data, length);
    if (status == serialport::Status::timeout) {
        IRUART_ERROR("write com failed: length error");
        return IRUART_ERROR_WRITE;
    }
    if (status != serialport::Status::ok) {
        IRUART_ERROR("write com failed: return error");
        return IRUART_ERROR_WRITE;
    }
    IRUART_DEBUG("write head successed");
    return IRUART_SUCCESS;
}

// Collects exactly count bytes from however many pieces the port delivers: 29 bytes may come as 10
// and then 19. The timeout starts anew for each piece, so the total time can exceed timeout_ms as
// long as bytes keep coming. On failure the bytes already received stay in data; a count of 0
// succeeds at once.
int iruart_read_data_from_dev(uart_handle* handle, std::uint8_t* data, std::size_t count,
                              std::uint16_t timeout_ms) {
    if (handle == nullptr || data == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    std::size_t received = 0;
    while (received < count) {
        std::size_t got = 0;
        serialport::Status status =
            serialport::read(port_of(handle), data + received, count - received, timeout_ms, &got);
        if (status == serialport::Status::failed || status == serialport::Status::hangup) {
            IRUART_ERROR("uart read error");
            return IRUART_ERROR_READ;
        }
        // Failure and hangup were handled above, so no bytes here means the wait ran out. Without
        // this exit the loop would go on waiting for a silent module.
        if (got == 0) {
            IRUART_ERROR("uart select time out!");
            return IRUART_ERROR_TIMEOUT;
        }
        received += got;
        if (received < count) {
            IRUART_DEBUG("read_cnt = %d", static_cast<int>(got));
        }
    }
    return IRUART_SUCCESS;
}

void uart_data_print(const std::uint8_t* data, std::size_t length) {
    if (data == nullptr) {
        IRUART_ERROR("data is empty");
        return;
    }
    // Spares building the hex text when nobody will see it. Relaxed order is enough because the
    // flag only gates printing and guards no other data.
    if (!g_iruart_log.debug_on.load(std::memory_order_relaxed)) {
        return;
    }
    IRUART_DEBUG("uart transfer data(len=%d):", static_cast<int>(length));
    static const char kHex[] = "0123456789abcdef";
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
        line += kHex[data[i] >> 4];
        line += kHex[data[i] & 0x0F];
        line += ' ';
        // Writes a line after every 100 bytes and after the last byte, so 250 bytes give lines of
        // 100, 100 and 50. An exact multiple of 100 gives no empty extra line.
        if ((i + 1) % 100 == 0 || i + 1 == length) {
            IRUART_DEBUG("%s", line.c_str());
            line.clear();
        }
    }
    IRUART_DEBUG("\n");
}

}  // namespace iruart

using namespace iruart;

extern "C" {

uart_handle* iruart_handle_create(ir_control_handle* handle) {
    if (handle == nullptr) {
        IRUART_ERROR("ir_control_handle is null");
        return nullptr;
    }
    // The nothrow form reports lack of memory as NULL instead of throwing through the C interface.
    // The empty braces zero the fields, and iruart_open depends on that: it closes handle->port
    // before opening, so the pointer must not be indeterminate.
    auto* uart = new (std::nothrow) uart_handle{};
    if (uart == nullptr) {
        return nullptr;
    }
    handle->driver_handle = uart;
    handle->open = slot_open;
    handle->init = slot_init;
    handle->read = slot_read;
    handle->write = slot_write;
    handle->write_without_read_return_status = slot_write_without_status;
    handle->release = slot_release;
    handle->close = slot_close;
    handle->firmware_download = slot_firmware_download;
    handle->detect_device_status = slot_detect_device_status;
    handle->command_channel_get = slot_command_channel_get;
    return uart;
}

int iruart_handle_delete(ir_control_handle* handle) {
    if (handle == nullptr || handle->driver_handle == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    uart_handle* uart = as_uart(handle->driver_handle);
    // A port still open belongs to this handle alone: close it rather than leak it.
    close_port(uart);
    delete uart;
    // The slots stay filled, but a call through them with this null driver handle is rejected with
    // -500 by the argument checks of the open, init and exchange functions.
    handle->driver_handle = nullptr;
    return IRUART_SUCCESS;
}

int iruart_open(uart_handle* handle, const wchar_t* port_name) {
    if (handle == nullptr || port_name == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    // A second open replaces the port this handle owns; it never keeps two.
    close_port(handle);
    // The old port is already closed at this point, so a name that cannot be opened leaves the
    // handle with no port instead of the previous one.
    serialport::Port* port = serialport::open(serialport::resolve_name(narrow(port_name)));
    if (port == nullptr) {
        IRUART_ERROR("open com failed");
        return IRUART_ERROR_OPEN;
    }
    handle->port = port;
    if (!serialport::read_settings(port)) {
        return IRUART_ERROR_GET_STATE;  // the port stays open; iruart_close closes it
    }
    handle->baudrate = IRUART_BAUDRATE_LOW;
    if (!serialport::apply_settings(port, IRUART_BAUDRATE_LOW)) {
        close_port(handle);
        IRUART_ERROR("set com configuration failed");
        return IRUART_ERROR_SET_STATE;
    }
    // Serial drivers on Linux size their queues themselves: nothing to set.
    if (!serialport::purge_input(port)) {
        close_port(handle);
        IRUART_ERROR("clear error failed");
        return IRUART_ERROR_CLEAR;
    }
    return IRUART_SUCCESS;
}

int iruart_init(uart_handle* handle, uint32_t* baudrate) {
    if (handle == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    return baudrate != nullptr ? checkout_baudrate(handle, *baudrate) : adapt_baudrate(handle);
}

int iruart_data_read(uart_handle* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length) {
    IRUART_DEBUG("enter iruart_data_read");
    std::size_t data_length = 0;
    int rc = check_reply_exchange_arguments(handle, param, frame, length, &data_length);
    if (rc != 0) {
        return rc;
    }
    // Recovers the header length from the checked total: 38 - 20 = 18. It is both the number of
    // bytes to send and the offset where the data are stored.
    const auto header = static_cast<std::uint16_t>(length - data_length);
    int attempts = is_retried(frame, 0x86) ? kRetriedAttempts : 1;
    // One buffer serves all attempts. It has the exact size of a good reply, data plus envelope:
    // 20 data bytes need 29, made up of 2 magic, 2 length, 1 status, 20 data, 2 CRC and 2 magic.
    std::vector<std::uint8_t> reply(data_length + uartwire::kReplyOverhead);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The header alone goes out; the data come back behind it.
        rc = send_envelope(handle, frame, header, "head");
        if (rc != 0) {
            // In a retried command, a failed send, a failed read and a rejected reply all lead to
            // a complete new exchange, beginning with the purge and the request. rc keeps the
            // latest error and is returned when the attempts run out.
            continue;
        }
        IRUART_DEBUG("read_len = %d", static_cast<int>(reply.size()));
        rc = receive_reply(handle, reply.data(), reply.size(), param->polling_time);
        if (rc != 0) {
            continue;
        }
        rc = uartwire::check_read_reply(reply.data(), reply.size(), data_length);
        if (rc == 0) {
            // Offset 5 skips the magic, the length and the status byte. The copy waits for the
            // reply check, so a failed read leaves the caller's data area unchanged.
            std::memcpy(frame + header, reply.data() + 5, data_length);
            IRUART_DEBUG("leave iruart_data_read");
            return IRUART_SUCCESS;
        }
    }
    return rc;
}

int iruart_data_write(uart_handle* handle, usb_cmd_param* param, uint8_t* frame, uint16_t length) {
    IRUART_DEBUG("enter iruart_data_write");
    std::size_t data_length = 0;
    int rc = check_reply_exchange_arguments(handle, param, frame, length, &data_length);
    if (rc != 0) {
        return rc;
    }
    // A retry sends the whole frame again even if only the reply was lost, so the module may
    // receive the same write up to three times. A command added to is_retried has to tolerate
    // that.
    int attempts = is_retried(frame, 0xC1) ? kRetriedAttempts : 1;
    // A write reply carries only the status, so the envelope overhead is its full size.
    std::uint8_t reply[uartwire::kReplyOverhead];
    for (int attempt = 0; attempt < attempts; ++attempt) {
        rc = send_envelope(handle, frame, length, "data");
        if (rc != 0) {
            continue;
        }
        rc = receive_reply(handle, reply, sizeof(reply), param->polling_time);
        if (rc != 0) {
            continue;
        }
        rc = uartwire::check_write_reply(reply, sizeof(reply));
        if (rc == 0) {
            return IRUART_SUCCESS;
        }
    }
    return rc;
}

int iruart_data_write_without_read_return_status(uart_handle* handle, usb_cmd_param* /*param*/,
                                                 uint8_t* frame, uint16_t length) {
    IRUART_DEBUG("enter iruart_data_write_without_read_return_status");
    std::size_t data_length = 0;
    int rc = check_exchange_arguments(handle, frame, length, &data_length);
    if (rc != 0) {
        return rc;
    }
    // Success means only that the bytes were written to the port; whether the module accepted the
    // command stays unknown. Should it answer anyway, the purge before the next request drops what
    // has arrived by then.
    return send_envelope(handle, frame, length, "data");
}

int iruart_release(uart_handle* handle, void* param) {
    if (handle == nullptr || param == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    return IRUART_SUCCESS;
}

int iruart_close(uart_handle* handle) {
    if (handle == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    // Makes a second close return -510 instead of passing a null port on.
    if (handle->port == nullptr) {
        IRUART_ERROR("no com device opened");
        return IRUART_ERROR_NOT_OPENED;
    }
    close_port(handle);
    return IRUART_SUCCESS;
}

int iruart_command_channel_get(uart_handle* handle, uint32_t* channel) {
    // channel is tested before handle because the null-handle path still writes 0 through it.
    if (channel == nullptr) {
        IRUART_ERROR("parameter is empty");
        return IRUART_ERROR_PARAM;
    }
    if (handle == nullptr) {
        *channel = 0;
        IRUART_ERROR("handle is empty");
        return IRUART_ERROR_PARAM;
    }
    *channel = IR_COMMAND_CHANNEL_UART;
    return IRUART_SUCCESS;
}

}  // extern "C"
