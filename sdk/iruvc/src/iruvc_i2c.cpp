// The I2C-over-USB command channel: command frames go through the module's USB-to-I2C bridge as
// vendor requests on the device that streams the video, the bridge's access status is polled
// until the module took the frame, and firmware is written into the module's NOR flash block by
// block, each block checked by its CRC-32.
#include <cstring>

#include "iruvc_i2c_reply.h"
#include "iruvc_internal.h"
#include "iruvc_log.h"
#include "sdk_clock.h"
#include "sdk_crc.h"
#include "sdk_frame.h"
#include "uvc_private.h"

namespace {

constexpr uint8_t kRequestOut = 0x41;  // vendor, interface, host to device
constexpr uint8_t kRequestIn = 0xC1;   // vendor, interface, device to host
constexpr uint8_t kBridgeOut = 0x45;
constexpr uint8_t kBridgeIn = 0x44;
constexpr uint16_t kBridgeValue = 0x0078;
constexpr uint16_t kIndexFrame = 0x1D00;
constexpr uint16_t kIndexAccessStatus = 0x0200;
constexpr uint16_t kIndexDeviceStatus = 0x000C;

// Limits both transfers of a read, the request header out and the reply in. Writes take their
// limit from the caller's polling_time instead.
constexpr uint32_t kFrameInTimeoutMs = 2000;
// Used as a transfer time-out and, through polling_time, as the number of status polls. With at
// least the 1 ms wait per poll, 3000 polls on a busy bridge last about 3 seconds or more.
constexpr uint16_t kStandardTimeoutMs = 3000;
// Counts data without the header: a frame with an 18-byte header may be 4114 bytes long.
constexpr uint16_t kMaxWriteData = 4096;
constexpr uint16_t kMaxReadLength = 256;
// 16 bytes of fields and the 2-byte header CRC. With the 46 data bytes of a chunk this fills the
// 64-byte frame.
constexpr int kStandardHeader = 18;
constexpr int kChunkData = 46;  // 64-byte frames on the I2C bus

constexpr int kDeviceUnknown = 0;
constexpr int kDeviceRom = 1;
constexpr int kDeviceCache = 2;
constexpr uint32_t kFlashBlock = 4096;
// How long the download waits for the module to reach rom or cache status; an unplugged or
// hung module ends the download instead of holding it forever.
constexpr uint64_t kSwitchWaitUs = 10'000'000;

using sdkframe::header_length;

iruvc_handle* as_handle(void* p) {
    return static_cast<iruvc_handle*>(p);
}

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. Bits above 16 are
// dropped, which put32 relies on for its lower half.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Reverses put32. Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more
// would otherwise be shifted into the sign bit of an int.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A time-out of 0 would let libusb wait without end: the standard time-out stands in for it.
uint32_t request_timeout(uint16_t timeout_ms) {
    return timeout_ms != 0 ? timeout_ms : kStandardTimeoutMs;
}

// Sends one vendor request and returns control_request's result, 0 for success. The caller must
// hold ExchangeLock, so that close_camera cannot take the device handle in the middle of an
// exchange.
int bridge_request(iruvc_handle* h, uint8_t type, uint8_t request, uint16_t index, uint8_t* data,
                   uint16_t length, uint32_t timeout_ms) {
    usb_control_param p{type, request, kBridgeValue, index, data, length, timeout_ms};
    return iruvc::control_request(h, &p);
}

// Polls the bridge's access status until the module took the frame: bits 0 and 1 clear is done,
// bit 1 with any of bits 2-7 an error, anything else busy. `count` polls at most (0: 65536).
int i2c_usb_check_access_done(iruvc_handle* h, uint16_t count) {
    // count is widened to 32 bits because 65536 does not fit in uint16_t. The same count is also
    // the time-out of each status request, where 0 becomes 3000 ms.
    uint32_t left = count != 0 ? count : 0x10000u;
    for (;;) {
        // Starts as a busy value: 0xFF has both low bits set, so a status byte that was not filled
        // in is never read as done.
        uint8_t status = 0xFF;
        const int r = bridge_request(h, kRequestIn, kBridgeIn, kIndexAccessStatus, &status, 1,
                                     request_timeout(count));
        if (r != 0) {
            // No answer is no status: the bridge is gone or hung, not busy.
            IRUVC_ERROR("get access status failed:%d", r);
            return IRUVC_ERROR_ACCESS_STATUS;
        }
        const iruvc::AccessStatus meaning = iruvc::i2c_access_status(status);
        if (meaning == iruvc::AccessStatus::done) {
            return 0;
        }
        if (meaning == iruvc::AccessStatus::error) {
            IRUVC_ERROR("vdcmd status error:%d", status);
            return IRUVC_ERROR_ACCESS_STATUS;
        }
        sdkclock::wait_1ms();
        if (--left == 0) {
            IRUVC_ERROR("check done timeout!");
            return IRUVC_ERROR_ACCESS_STATUS;
        }
    }
}

bool iruvc_crc16_cmp(const uint8_t* reply, uint16_t length, const iruvc::I2cReplyLayout& layout) {
    if (!iruvc::i2c_reply_crc_ok(reply, length, layout)) {
        IRUVC_ERROR("crc16 compare failed");
        return false;
    }
    return true;
}

// A standard header (16 bytes) with its CRC in bytes 16-17.
void seal_header(uint8_t* frame) {
    // Covers bytes 0-15, so it must run after the last change to the length, data CRC or address.
    // A chunk loop therefore seals every frame anew.
    put16(frame + 16, sdkcrc::crc16_xmodem(frame, 16));
}

// Sends a standard command, with its data split into chunks of up to 46 bytes, and stops at the
// first failure; chunks sent before it stay sent. header needs 16 readable bytes. The lock is
// taken inside each frame write, so another thread's command can go between two chunks.
int iri2c_usb_standard_cmd_write(iruvc_handle* h, const uint8_t* header, int data_length,
                                 const uint8_t* data) {
    if (header == nullptr || data_length < 0) {
        IRUVC_ERROR("parameter error");
        return IRUVC_ERROR_PARAM;
    }
    // Bit 7 of the sub-command byte says that data follows. 0x44 must come with length 0 and 0xC1
    // with data; a mismatch is refused before anything is sent.
    const bool has_data = (header[2] & 0x80) != 0;
    if (has_data != (data_length > 0)) {
        IRUVC_ERROR("i2c standard command write: data valid bit and length conflict");
        return IRUVC_ERROR_PARAM;
    }
    i2c_usb_cmd_param param{};
    param.polling_time = kStandardTimeoutMs;
    uint8_t frame[kStandardHeader + kChunkData] = {};
    std::memcpy(frame, header, 16);
    if (data_length == 0) {
        seal_header(frame);
        const int r = iruvc_i2c_usb_data_write(h, &param, frame, kStandardHeader);
        if (r != 0) {
            IRUVC_ERROR("i2c standard command write:send write cmd header failed");
        }
        return r;
    }
    if (data == nullptr) {
        IRUVC_ERROR("i2c Need transfer datas, data pointer was NULL!");
        return IRUVC_ERROR_PARAM;
    }
    const uint32_t start = get32(frame + 8);
    // A 4096-byte flash block makes 90 frames: 89 with 46 bytes (4094 in total) and a last one
    // with 2 bytes, 20 bytes long with its header.
    for (int sent = 0; sent < data_length;) {
        const int n = data_length - sent < kChunkData ? data_length - sent : kChunkData;
        put16(frame + 12, static_cast<uint32_t>(n));
        // The data CRC lies in bytes 14-15, inside the range of the header CRC, so it is written
        // before the header is sealed.
        put16(frame + 14, sdkcrc::crc16_xmodem(data + sent, static_cast<std::size_t>(n)));
        seal_header(frame);
        std::memcpy(frame + kStandardHeader, data + sent, static_cast<std::size_t>(n));
        const int r =
            iruvc_i2c_usb_data_write(h, &param, frame, static_cast<uint16_t>(kStandardHeader + n));
        if (r != 0) {
            IRUVC_ERROR("standard command write:send write cmd header and data failed");
            return r;
        }
        sent += n;
        // Bytes 8-11 hold the address of the chunk. It is computed from the start address, so the
        // second chunk goes to start + 46 and the third to start + 92.
        put32(frame + 8, start + static_cast<uint32_t>(sent));
    }
    return 0;
}

// For commands after which the module may be switching its mode: no status is polled.
int iri2c_standard_cmd_write_without_read_return_status(iruvc_handle* h, const uint8_t* header) {
    if (header == nullptr) {
        IRUVC_ERROR("parameter error");
        return IRUVC_ERROR_PARAM;
    }
    if ((header[2] & 0x80) != 0) {
        IRUVC_ERROR("i2c standard command write: data valid bit and length conflict");
        return IRUVC_ERROR_PARAM;
    }
    uint8_t frame[kStandardHeader] = {};
    std::memcpy(frame, header, 16);
    seal_header(frame);
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        IRUVC_ERROR("i2c standard command write:send write cmd header failed");
        return IRUVC_ERROR_PARAM;
    }
    int r;
    {
        // Held for the one request and released before returning, as switch_device_status polls
        // the status next and takes the lock again for each poll.
        iruvc::ExchangeLock lock(h);
        r = bridge_request(h, kRequestOut, kBridgeOut, kIndexFrame, frame, kStandardHeader,
                           kStandardTimeoutMs);
    }
    if (r != 0) {
        IRUVC_ERROR("i2c standard command write:send write cmd header failed");
    }
    return r;
}

// Reads length bytes into out in chunks of up to 46, each with its own request and CRC check. On
// an error, out keeps the chunks already read. A length of 0 sends nothing and returns 0.
int iri2c_usb_standard_cmd_read(iruvc_handle* h, const uint8_t* header, int length, uint8_t* out) {
    if (header == nullptr || length < 0) {
        IRUVC_ERROR("parameter error");
        return IRUVC_ERROR_PARAM;
    }
    if ((header[2] & 0x80) == 0) {
        IRUVC_ERROR("standard command read: data valid bit and length conflict");
        return IRUVC_ERROR_PARAM;
    }
    if (out == nullptr) {
        IRUVC_ERROR("Need transfer datas, data pointer was NULL!");
        return IRUVC_ERROR_PARAM;
    }
    i2c_usb_cmd_param param{};
    param.polling_time = kStandardTimeoutMs;
    uint8_t request[16];
    std::memcpy(request, header, 16);
    const uint32_t start = get32(request + 8);
    for (int done = 0; done < length;) {
        const int n = length - done < kChunkData ? length - done : kChunkData;
        // The length field asks for this chunk's data alone, while the frame buffer also has room
        // for the 18-byte header that comes back before it.
        put16(request + 12, static_cast<uint32_t>(n));
        // The read leaves the reply header in the buffer: each chunk starts from the request.
        uint8_t frame[kStandardHeader + kChunkData] = {};
        std::memcpy(frame, request, 16);
        seal_header(frame);
        const int r =
            iruvc_i2c_usb_data_read(h, &param, frame, static_cast<uint16_t>(kStandardHeader + n));
        if (r != 0) {
            IRUVC_ERROR("standard command read:read buffer failed!");
            return r;
        }
        // Copied after iruvc_i2c_usb_data_read has checked the CRC, so data that failed the check
        // does not reach out.
        std::memcpy(out + done, frame + kStandardHeader, static_cast<std::size_t>(n));
        done += n;
        put32(request + 8, start + static_cast<uint32_t>(done));
    }
    return 0;
}

// The module's device status byte (1 rom, 2 cache); 0 when the request failed.
int iri2c_usb_detect_device_status(iruvc_handle* h) {
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    uint8_t status = 0;
    int r;
    {
        iruvc::ExchangeLock lock(h);
        r = bridge_request(h, kRequestIn, kBridgeIn, kIndexDeviceStatus, &status, 1,
                           kStandardTimeoutMs);
    }
    // A failed request gives 0 instead of its error code: the download treats that as an unknown
    // device, and the mode switch takes it as not ready yet and polls again.
    return r == 0 ? status : kDeviceUnknown;
}

// A flash command header: standard frame, class 2.
void flash_header(uint8_t* header, uint8_t sub_command, uint8_t ext, uint32_t param,
                  uint32_t offset) {
    std::memset(header, 0, 16);
    header[0] = 1;
    header[1] = 0x02;
    header[2] = sub_command;
    header[3] = ext;
    put32(header + 4, param);
    put32(header + 8, offset);
}

// Asks the module for the CRC-32 of length bytes of its flash at offset. The length travels as the
// command's parameter, while the answer is 4 bytes and fits in one 22-byte frame. crc is left
// unchanged on failure.
int iri2c_usb_nor_flash_read_crc(iruvc_handle* h, uint8_t ext, uint32_t length, uint32_t offset,
                                 uint32_t* crc) {
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    uint8_t header[16];
    flash_header(header, 0x84, ext, length, offset);
    uint8_t answer[4] = {};
    const int r = iri2c_usb_standard_cmd_read(h, header, 4, answer);
    if (r == 0) {
        *crc = get32(answer);
    }
    return r;
}

// Sends the mode switch (sub-command 'B' to rom, 'A' to cache) and waits until the module reports
// the status asked for. A switch may cost the module its USB link for a moment, so neither a
// failed send nor a failed status request ends the wait; the time limit does.
int switch_device_status(iruvc_handle* h, uint8_t sub_command, int target, const char* waiting) {
    uint8_t header[16] = {1, 0x01, sub_command};
    // The result is dropped on purpose, because the status loop below decides whether the switch
    // took place. 'A' (0x41) and 'B' (0x42) have bit 7 clear, as a command without data requires.
    iri2c_standard_cmd_write_without_read_return_status(h, header);
    const uint64_t start = sdkclock::now_us();
    int status = kDeviceUnknown;
    while (status != target) {
        // The limit is tested between polls, not during one, so a request that hangs can stretch
        // the wait past 10 seconds by its own time-out.
        if (sdkclock::now_us() - start >= kSwitchWaitUs) {
            IRUVC_ERROR("device status %d, %s timeout", status, waiting);
            return IRUVC_ERROR_DEVICE_STATUS;
        }
        sdkclock::wait_1ms();
        IRUVC_DEBUG("%s", waiting);
        status = iri2c_usb_detect_device_status(h);
    }
    return 0;
}

}  // namespace

namespace iruvc {

// Turns a frame type into the offsets needed for checking a reply: an 18-byte header has its data
// CRC at byte 14. An unknown type has header length 0 and leaves layout unchanged.
bool i2c_reply_layout(uint8_t frame_type, I2cReplyLayout* layout) {
    const uint16_t header = header_length(frame_type);
    if (header == 0) {
        return false;
    }
    // The data CRC is the second-last field before the header CRC in every header.
    *layout = I2cReplyLayout{header, static_cast<uint16_t>(header - 4)};
    return true;
}

// The data runs from the end of the header to length. length must be at least layout.header, which
// iruvc_i2c_usb_data_read checks beforehand; a smaller value would turn into a huge size in the
// subtraction.
bool i2c_reply_crc_ok(const uint8_t* reply, uint16_t length, const I2cReplyLayout& layout) {
    const uint16_t crc = sdkcrc::crc16_xmodem(reply + layout.header, length - layout.header);
    const uint16_t stored =
        static_cast<uint16_t>(reply[layout.crc_at] | reply[layout.crc_at + 1] << 8);
    return crc == stored;
}

// Examples: 0x04 is done, as both low bits are clear; 0x06 is an error; 0x02 alone is busy, and so
// are 0x01 and 0xFF. The low bits are tested first, so upper bits without bit 1 do not make an
// error.
AccessStatus i2c_access_status(uint8_t status) {
    if ((status & 0x03) == 0) {
        return AccessStatus::done;
    }
    if ((status & 0x03) == 0x02 && (status & 0xFC) != 0) {
        return AccessStatus::error;
    }
    return AccessStatus::busy;
}

}  // namespace iruvc

extern "C" {

iruvc_handle* iruvc_i2c_usb_handle_create(ir_control_handle* handle) {
    return iruvc::channel_handle_create(handle, iruvc_i2c_usb_handle_create_with_exist_instance,
                                        __func__);
}

int iruvc_i2c_usb_handle_create_with_exist_instance(ir_control_handle* handle,
                                                    iruvc_handle* iruvc) {
    if (handle == nullptr || iruvc == nullptr) {
        IRUVC_ERROR("ir_control_handle or iruvc_handle is NULL");
        return IRUVC_ERROR_PARAM;
    }
    // The pointer is stored, not the object: the iruvc_handle must live as long as commands go
    // through this control handle, and deleting it does not clear this field.
    handle->driver_handle = iruvc;
    handle->open = iruvc_i2c_usb_device_open;
    handle->init = iruvc_i2c_usb_device_init;
    handle->read = iruvc_i2c_usb_data_read;
    handle->write = iruvc_i2c_usb_data_write;
    // The three entries this channel does not fill are set to null explicitly, so that none stays
    // from an earlier binding. Users of the table must test them before a call.
    handle->write_without_read_return_status = nullptr;
    handle->release = iruvc_i2c_usb_device_release;
    handle->close = iruvc_i2c_usb_device_close;
    handle->firmware_download = nullptr;
    handle->detect_device_status = nullptr;
    handle->command_channel_get = iruvc_i2c_usb_command_channel_get;
    return 0;
}

int iruvc_i2c_usb_handle_delete(iruvc_handle* handle) {
    return iruvc::channel_handle_delete(handle, __func__);
}

int iruvc_i2c_usb_device_open(void* handle, void* open_request) {
    // With these codes a failed format query is reported as a device not found, and the not-found
    // message carries no number.
    return iruvc::channel_open(handle, open_request,
                               iruvc::OpenCodes{__func__, IRUVC_ERROR_NOT_FOUND, false});
}

int iruvc_i2c_usb_device_init(void* handle, void* param) {
    return iruvc::channel_check(handle, param, __func__);
}

int iruvc_i2c_usb_device_release(void* handle, void* param) {
    return iruvc::channel_check(handle, param, __func__);
}

// Gives an error when no camera is open, so a second close fails where close_camera itself would
// do nothing.
int iruvc_i2c_usb_device_close(void* handle) {
    iruvc_handle* h = as_handle(handle);
    if (h == nullptr || h->dev == nullptr) {
        IRUVC_ERROR("handle is NULL");
        return IRUVC_ERROR_PARAM;
    }
    // Reads the reference count inside libuvc's own device structure, so the declaration in
    // uvc_private.h has to match the libuvc in use. A device with no reference left is not closed
    // again.
    if (reinterpret_cast<const uvcpriv::Device*>(h->dev)->ref < 1) {
        return 0;
    }
    iruvc::close_camera(h, __func__);
    return 0;
}

int iruvc_i2c_usb_command_channel_get(void* handle, uint32_t* channel) {
    return iruvc::channel_get(handle, channel, IR_COMMAND_CHANNEL_I2C_USB, __func__);
}

// Sends the header in frame as the request, waits for the module and reads length bytes, header
// included, back into the same buffer. The request is thus overwritten, even when the CRC check
// then fails; a caller that repeats it must keep a copy.
int iruvc_i2c_usb_data_read(void* handle, i2c_usb_cmd_param* param, uint8_t* frame,
                            uint16_t length) {
    iruvc_handle* h = as_handle(handle);
    if (param == nullptr) {
        IRUVC_ERROR("i2c_usb_cmd_param is NULL");
        return IRUVC_ERROR_PARAM;
    }
    if (h == nullptr) {
        IRUVC_ERROR("%s parameter is empty", "iruvc_handle");
        return IRUVC_ERROR_PARAM;
    }
    if (frame == nullptr || length == 0) {
        IRUVC_ERROR("parameter error");
        return IRUVC_ERROR_PARAM;
    }
    if (length > kMaxReadLength) {
        IRUVC_ERROR("usb in transfer length out of limitation:%d", kMaxReadLength);
        return IRUVC_ERROR_PARAM;
    }
    // The reply must hold a whole header of a known frame type: its data CRC sits there. The
    // layout is the request's; the reply's own type byte is the device's and not trusted.
    iruvc::I2cReplyLayout layout{};
    if (!iruvc::i2c_reply_layout(frame[0], &layout) || length < layout.header) {
        IRUVC_ERROR("parameter error, frame type %d, length = %d", frame[0], length);
        return IRUVC_ERROR_PARAM;
    }
    // One lock covers request, polling and reply: another command in between would put its own
    // answer or status in place of this one's.
    iruvc::ExchangeLock lock(h);
    // Sends the header alone; the rest of the buffer is room for the reply's data.
    int r = bridge_request(h, kRequestOut, kBridgeOut, kIndexFrame, frame, layout.header,
                           kFrameInTimeoutMs);
    if (r != 0) {
        IRUVC_ERROR("send read cmd header failed:%d", r);
        return IRUVC_ERROR_OPEN;
    }
    // The reply's data CRC tells whether what comes back is the module's answer.
    i2c_usb_check_access_done(h, param->polling_time);
    r = bridge_request(h, kRequestIn, kBridgeIn, kIndexFrame, frame, length, kFrameInTimeoutMs);
    if (r != 0) {
        IRUVC_ERROR("get data failed");
        return IRUVC_ERROR_STATUS;
    }
    if (!iruvc_crc16_cmp(frame, length, layout)) {
        IRUVC_ERROR("short command read datas CRC16 compared failed!");
        return IRUVC_ERROR_CRC;
    }
    return 0;
}

// Sends a finished frame, whose CRCs the caller has already filled in, and returns 0 once the
// bridge reports that the module took it. A frame with a header and no data is allowed.
int iruvc_i2c_usb_data_write(void* handle, i2c_usb_cmd_param* param, uint8_t* frame,
                             uint16_t length) {
    iruvc_handle* h = as_handle(handle);
    if (h == nullptr || param == nullptr || frame == nullptr) {
        IRUVC_ERROR(
            "%s parameter is empty",
            h == nullptr ? "iruvc_handle" : (param == nullptr ? "i2c_usb_cmd_param" : "data"));
        return IRUVC_ERROR_PARAM;
    }
    if (length == 0) {
        IRUVC_ERROR("parameter error, length=0");
        return IRUVC_ERROR_PARAM;
    }
    const uint16_t header = header_length(frame[0]);
    if (header == 0 || length < header) {
        IRUVC_ERROR("parameter error, frame type %d, length = %d", frame[0], length);
        return IRUVC_ERROR_PARAM;
    }
    // The sum is an int, so it cannot wrap at 16 bits. The type-dependent header is added to the
    // limit, leaving every frame type the same 4096 bytes of data.
    if (length > header + kMaxWriteData) {
        IRUVC_ERROR("i2c usb out transfer length out of limitation:%d+%d", kMaxWriteData, header);
        return IRUVC_ERROR_PARAM;
    }
    iruvc::ExchangeLock lock(h);
    int r = bridge_request(h, kRequestOut, kBridgeOut, kIndexFrame, frame, length,
                           request_timeout(param->polling_time));
    if (r != 0) {
        IRUVC_ERROR("get data failed:%d", r);
        return IRUVC_ERROR_TRANSFER;
    }
    r = i2c_usb_check_access_done(h, param->polling_time);
    if (r != 0) {
        IRUVC_ERROR("get data failed:%d", r);
        return IRUVC_ERROR_ACCESS_STATUS;
    }
    return 0;
}

// Brings the module to rom status, writes and checks the image block by block, then switches it to
// cache status. Blocks the calling thread throughout and calls callback on that thread. A failed
// data write or CRC read ends it at once, without the switch to cache.
int iri2c_usb_firmware_download(iruvc_handle* handle, const char* file_name, const uint8_t* data,
                                uint32_t size, ir_progress_callback callback) {
    if (handle == nullptr || file_name == nullptr || data == nullptr) {
        IRUVC_ERROR("%s parameter is empty", handle == nullptr
                                                 ? "iruvc_handle"
                                                 : (file_name == nullptr ? "file_name" : "data"));
        return IRUVC_ERROR_PARAM;
    }
    const int status = iri2c_usb_detect_device_status(handle);
    if (status == kDeviceUnknown) {
        IRUVC_ERROR("device in unknown status");
        return IRUVC_ERROR_DEVICE_STATUS;
    }
    if (status == kDeviceCache) {
        IRUVC_DEBUG("device in cache status");
        const int r = switch_device_status(handle, 'B', kDeviceRom, "wait for switch to rom");
        if (r != 0) {
            return r;
        }
        IRUVC_DEBUG("switch to rom successful");
    } else if (status == kDeviceRom) {
        IRUVC_DEBUG("device in rom status");
    }
    IRUVC_DEBUG("firmware size=%d", static_cast<int>(size));
    // Looks for the text anywhere in the name, case-sensitive. The result goes into byte 3 of
    // every flash command, so write and CRC read address the same target.
    const uint8_t ext = std::strstr(file_name, "EXT.bin") != nullptr ? 1 : 0;
    bool crc_failed = false;
    // The 64-bit offset cannot wrap: with 32 bits, a size near 4 GiB would bring it back to 0 and
    // the loop would not end. A size of 10000 gives blocks at 0, 4096 and 8192, the last with 1808
    // bytes. A size of 0 skips straight to the switch.
    for (uint64_t offset = 0; offset < size; offset += kFlashBlock) {
        const uint32_t at = static_cast<uint32_t>(offset);
        const uint32_t length = size - at < kFlashBlock ? size - at : kFlashBlock;
        if (callback != nullptr) {
            // Reported before the block is written: 0, 0.4096 and 0.8192 for a size of 10000. The
            // value does not reach 1, so the return value is what tells the caller that the
            // download is finished.
            float done = static_cast<float>(at) / static_cast<float>(size);
            callback(&done, nullptr);
        }
        uint8_t header[16];
        // The 0x44 command names the full 4096 bytes even for a shorter last block, and carries no
        // data. It must precede the 0xC1 command, which sends the block's real length.
        flash_header(header, 0x44, ext, kFlashBlock, at);
        iri2c_usb_standard_cmd_write(handle, header, 0, nullptr);
        flash_header(header, 0xC1, ext, 0, at);
        int r = iri2c_usb_standard_cmd_write(handle, header, static_cast<int>(length), data + at);
        if (r != 0) {
            IRUVC_ERROR("iri2c_usb_nor_flash_write failed!");
            return r;
        }
        // Taken over the bytes really sent, the same length the module is asked about, so a short
        // last block compares correctly.
        const uint32_t file_crc = sdkcrc::crc32_mpeg2(data + at, length);
        uint32_t flash_crc = 0;
        r = iri2c_usb_nor_flash_read_crc(handle, ext, length, at, &flash_crc);
        if (r != 0) {
            IRUVC_ERROR("iri2c_usb_nor_flash_read_crc failed!");
            return r;
        }
        if (length == kFlashBlock) {
            sdkclock::wait_1ms();
        }
        if (file_crc != flash_crc) {
            IRUVC_ERROR("file_crc32=%u,fw_crc32=%u", file_crc, flash_crc);
            IRUVC_ERROR("crc check failed");
            // A mismatch is remembered and the loop goes on, so the remaining blocks are still
            // written and the module is still switched to cache before the error is returned.
            crc_failed = true;
        }
    }
    const int r = switch_device_status(handle, 'A', kDeviceCache, "wait for switch to cache");
    if (r != 0) {
        return r;
    }
    IRUVC_DEBUG("switch to cache successful");
    if (crc_failed) {
        // The module runs again, but its flash does not hold the image.
        IRUVC_ERROR("firmware upgrade failed");
        return IRUVC_ERROR_CRC;
    }
    IRUVC_DEBUG("firmware upgrade successful");
    return 0;
}

}  // extern "C"
