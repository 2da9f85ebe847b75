// Device information, status and stream-control commands.
#include <cstdint>
#include <cstring>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_log.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;
constexpr auto N = Framing::std_write_no_status;

// clang-format off
const Command kDeviceInfoGet{"basic_device_info_get",          R, {0x01, 0x01, 0x81, 0x00}, {}, {4, 1}, 1, 15, "handle or data is NULL", "device_info_type is out of range"};
// Writes stop at item 13 while reads go up to 15, so the two rows keep separate limits although
// both put the item number in header byte 4.
const Command kDeviceInfoSet{"adv_device_info_set",            W, {0x01, 0x01, 0xCB, 0x00}, {}, {4, 1}, 1, 13, "handle or data is NULL", "device_info_type is out of range"};
const Command kResetToRom{"basic_reset_to_rom",                N, {0x01, 0x01, 0x42, 0x00}, {}, {}, 0, 0, "handle is NULL", ""};
const Command kRebootMode{"adv_enter_reboot_mode",             N, {0x01, 0x01, 0x4A, 0x00}, {}, {}, 0, 0, "handle is empty", ""};
const Command kStatusGet{"basic_device_current_status_get",    R, {0x01, 0x01, 0x82, 0x00}, {}, {}, 0, 0, "handle or status is null", "", 1, decode::raw_bytes};
// Variant of the row above for model codes 5 and 6, under the same function name so that log lines
// agree. Its fixed entries set header byte 4 to 0x0C and byte 7 to 0x40.
const Command kStatusGetShort{"basic_device_current_status_get", Framing::short_read, {0x02, 0x01, 0x01, 0x00}, {{4, 0x0C}, {7, 0x40}}, {}, 0, 0, "handle or status is null", "", 1, decode::raw_bytes};
// The address takes four bytes from header byte 8, lowest first: 0x12345678 is laid out as 78 56
// 34 12. There is no decoder because the reply goes straight into the caller's buffer.
const Command kDdrGet{"adv_ddr_data_get",                      R, {0x01, 0x0E, 0x81, 0x00}, {}, {8, 4}, 0, 0, "handle or data is empty", ""};
// get does not look at the range fields; adv_device_realtime_status_get checks the type itself and
// borrows only the range message.
const Command kRealtimeGet{"adv_device_realtime_status_get",   R, {0x01, 0x0F, 0x86, 0x00}, {}, {}, 0, 0, "handle or data is NULL", "status_type is out of range", 2, decode::u16_to_u32};
// Byte 12 is fixed at 10, the same number as the zero bytes basic_preview_stop sends as data.
const Command kPreviewStop{"basic_preview_stop",               W, {0x01, 0x30, 0xC2, 0x00}, {{12, 10}}, {}, 0, 0, "handle is NULL", ""};
const Command kFirmwareLog{"basic_firmware_log_data_get",      R, {0x01, 0x37, 0x82, 0x00}, {}, {}, 0, 0, "handle is NULL", ""};
const Command kPreviewInfo{"adv_device_preview_info_get",      R, {0x10, 0x03, 0x81, 0x00}, {}, {4, 1}, 0, 0, "handle or data is NULL", ""};
// Model code 6 has a separate command for each of types 2 and 3, so these rows need no selector
// byte and fit get, whereas the row above takes the type in byte 4.
const Command kPreviewInfo6Size{"adv_device_preview_info_get", R, {0x01, 0x42, 0x82, 0x00}, {}, {}, 0, 0, "handle or data is NULL", "", 2, decode::u16_to_u32};
const Command kPreviewInfo6Other{"adv_device_preview_info_get", R, {0x01, 0x42, 0x83, 0x00}, {}, {}, 0, 0, "handle or data is NULL", "", 2, decode::u16_to_u32};
const Command kInfoLine{"adv_info_line_get",                   R, {0x10, 0x03, 0x82, 0x00}, {}, {4, 1}, 0, 0, "handle or data is NULL", ""};
const Command kRtcSet{"rtc_current_time_set_to_microsecond",   W, {0x10, 0x01, 0xC1, 0x00}, {}, {}, 0, 0, "handle or rtc_time is NULL", ""};
const Command kRtcGet{"rtc_current_time_get_to_microsecond",   R, {0x10, 0x01, 0x81, 0x00}, {}, {}, 0, 0, "handle is NULL", "", 11, decode::clock_time};
// While this command runs, the polling time is 30000 plus the handle's extra_polling_time,
// whatever it was before, capped at 65535: an extra of 5000 gives 35000, one of 40000 gives 65535.
// The old value returns when exchange ends.
const Command kCacheClear{"adv_cache_clear",                   W, {0x10, 0x01, 0x46, 0x00}, {}, {}, 0, 0, "handle is NULL", "", 0, nullptr, Raise::base_plus_extra, 30000};
// Continue and pause share one command code; this row sets header byte 4 to 1 and the pause row
// sets no byte beyond the shared code.
const Command kStreamContinue{"basic_video_stream_continue",   W, {0x10, 0x05, 0x41, 0x00}, {{4, 1}}, {}, 0, 0, "handle is NULL", ""};
const Command kStreamPause{"basic_video_stream_pause",         W, {0x10, 0x05, 0x41, 0x00}, {}, {}, 0, 0, "handle is NULL", ""};
const Command kVideoDriverGet{"adv_video_driver_status_get",   R, {0x10, 0x05, 0x81, 0x00}, {}, {}, 0, 0, "handle or status is empty", "", 1, decode::u8_to_u32};
const Command kPreviewStart{"basic_preview_start",             W, {0x10, 0x10, 0x4D, 0x00}, {}, {}, 0, 0, "handle is NULL", ""};
const Command kBootLogoSet{"adv_boot_logo_status_set",         W, {0x10, 0x10, 0x41, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "status is invalid"};
const Command kBootLogoGet{"adv_boot_logo_status_get",         R, {0x10, 0x10, 0x81, 0x00}, {}, {}, 0, 0, "handle or status is empty", "", 1, decode::u8_to_u32};
const Command kVoltageSet{"adv_voltage_change_set",            W, {0x10, 0x10, 0x47, 0x00}, {}, {4, 1}, 0, 1, "handle is empty", "voltage is out of range"};
const Command kVoltageGet{"adv_voltage_change_get",            R, {0x10, 0x10, 0x87, 0x00}, {}, {}, 0, 0, "handle or voltage is empty", "", 1, decode::u8_to_u32};
const Command kSleepSet{"adv_device_sleep_set",                W, {0x10, 0x10, 0x48, 0x00}, {}, {4, 1}, 0, 1, "handle is null", "status is invalid"};
const Command kSleepGet{"adv_device_sleep_get",                R, {0x10, 0x10, 0x88, 0x00}, {}, {}, 0, 0, "handle is null", "", 1, decode::u8_to_u32};
// The two reply bytes form one u16 in hundredths, so 3650 is stored as 36.5.
const Command kDeviceTempGet{"basic_device_temp_get",          R, {0x10, 0x10, 0x91, 0x00}, {}, {}, 0, 0, "handle or temp is empty", "", 2, decode::hundredths};
const Command kPoweredTimeGet{"adv_powered_time_get",          R, {0x10, 0x10, 0x93, 0x00}, {}, {}, 0, 0, "handle or time is empty", "", 4, decode::u32_to_u32};
const Command kFpgaVersionGet{"adv_fpga_version_get",          R, {0x10, 0x20, 0x81, 0x00}, {}, {}, 0, 0, "handle or data is NULL", "", 4, decode::raw_bytes};
// clang-format on

// Bytes of each device information item (index = item).
constexpr std::uint32_t kDeviceInfoBytes[16] = {0,  30, 12, 10, 16, 16, 64, 64,
                                                64, 64, 64, 64, 64, 50, 64, 64};
// The text of adv_device_info_set travels with its terminating zero in one u16-sized transfer.
constexpr std::size_t kMaxDeviceInfoText = 0xFFFE;

// A read straight into the caller's buffer (the caller's length).
int read_into(ircmd_handle* handle, const Command& command, Header& header, std::uint32_t length,
              std::uint8_t* data) {
    // The buffer is handed over without the kMaxReply cap that get applies, so it must have room
    // for length bytes.
    return exchange(handle, command, header, length, data);
}

}  // namespace

extern "C" {

// get does not fit here because it builds its header without a value, and the item number has to
// go into byte 4. The caller passes no length, so data must hold the size listed for the item: 30
// bytes for item 1, 64 for item 6.
int basic_device_info_get(ircmd_handle* handle, int device_info_type, std::uint8_t* data) {
    const Command& command = kDeviceInfoGet;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // This check also keeps the index into kDeviceInfoBytes within 1 to 15; without it a negative
    // or larger item would read outside the table.
    if (device_info_type < command.min || device_info_type > command.max) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, device_info_type);
    return read_into(handle, command, header, kDeviceInfoBytes[device_info_type], data);
}

int adv_device_info_set(ircmd_handle* handle, int device_info_type, const char* data) {
    const Command& command = kDeviceInfoSet;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (device_info_type < command.min || device_info_type > command.max) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    const std::size_t text = std::strlen(data);
    // The limit leaves room for the zero: the longest text, 65534 bytes, becomes a transfer of
    // 65535, the largest a u16 can hold. An empty string passes and sends the single zero byte.
    if (text > kMaxDeviceInfoText) {
        fail(command, "data is too long");
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, device_info_type);
    return exchange(handle, command, header, static_cast<std::uint32_t>(text + 1),
                    reinterpret_cast<std::uint8_t*>(const_cast<char*>(data)));
}

int basic_reset_to_rom(ircmd_handle* handle) {
    return action(handle, kResetToRom);
}

int adv_enter_reboot_mode(ircmd_handle* handle) {
    return action(handle, kRebootMode);
}

// The model code decides both the frame and how the state byte is mapped, so detect has to run
// first; its error is returned as it came. status is written only after a successful read.
int basic_device_current_status_get(ircmd_handle* handle, std::uint32_t* status) {
    const Command& command = kStatusGet;
    if (handle == nullptr || status == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    const bool short_frame = code == 5 || code == 6;
    // raw_bytes writes as many bytes as the row's reply length, which is 1 in both status rows. A
    // longer reply length there would overrun this variable.
    std::uint8_t raw = 0;
    result = get(handle, short_frame ? kStatusGetShort : command, &raw);
    if (result == 0) {
        *status =
            short_frame ? decode::device_status_short(raw) : decode::device_status_standard(raw);
    }
    return result;
}

int adv_ddr_data_get(ircmd_handle* handle, int address, std::uint32_t length, std::uint8_t* data) {
    const Command& command = kDdrGet;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, static_cast<std::uint32_t>(address));
    return read_into(handle, command, header, length, data);
}

// data is zeroed before the type is checked, so past the null checks a refused type or a failed
// exchange leaves 0 in it. Only type 0 reaches the module: type 1 gives IRCMD_ERROR_UNSUPPORTED
// and other types give IRCMD_ERROR_PARAM.
int adv_device_realtime_status_get(ircmd_handle* handle, int status_type, std::uint32_t* data) {
    const Command& command = kRealtimeGet;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    *data = 0;
    if (status_type == 1) {
        fail(command, "this command is currently unsupported");
        return IRCMD_ERROR_UNSUPPORTED;
    }
    if (status_type != 0) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    return get(handle, command, data);
}

// Sends nothing: only the handle is looked at, and a null one is reported as a parameter error
// ahead of the unsupported answer.
int adv_device_realtime_status_set(ircmd_handle* handle, int /*status_type*/,
                                   std::uint32_t /*data*/) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    IRCMD_ERROR("this command is currently unsupported");
    return IRCMD_ERROR_UNSUPPORTED;
}

// action would not do here, since it sends no data and this command carries ten zero bytes.
int basic_preview_stop(ircmd_handle* handle) {
    const Command& command = kPreviewStop;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command);
    std::uint8_t zeros[10] = {};
    return exchange(handle, command, header, sizeof zeros, zeros);
}

int basic_firmware_log_data_get(ircmd_handle* handle, std::uint8_t* data) {
    const Command& command = kFirmwareLog;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // A null data pointer is refused by the framing (and reported as a failed read).
    Header header = build(command);
    return read_into(handle, command, header, IRCMD_FIRMWARE_LOG_BYTES, data);
}

// The model code selects one of two paths, which also differ on an unknown type: code 6 gets
// IRCMD_ERROR_COMMAND with data left alone, while the other models get success with data set to 0
// and no preview command sent.
int adv_device_preview_info_get(ircmd_handle* handle, std::uint32_t info_type,
                                std::uint32_t* data) {
    const Command& command = kPreviewInfo;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    if (code != 6) {
        *data = 0;
        if (info_type < 1 || info_type > 3) {
            return IRCMD_SUCCESS;
        }
        // Type 1 is a one-byte value; types 2 and 3 are two bytes, low byte first, so a reply of
        // 0x80 0x02 gives 640. On failure data keeps the 0 set above.
        const std::uint32_t length = info_type == 1 ? 1 : 2;
        Header header = build(command, info_type);
        std::uint8_t reply[2] = {};
        result = exchange(handle, command, header, length, reply);
        if (result == 0) {
            *data = length == 1 ? reply[0] : static_cast<std::uint32_t>(reply[0] | (reply[1] << 8));
        }
        return result;
    }
    note(command, "preview information of model code 6");
    switch (info_type) {
        case 1:
            // Whatever code the frame rate command fails with is turned into IRCMD_ERROR_COMMAND,
            // while the two get calls below return theirs unchanged.
            if (adv_output_frame_rate_get(handle, data) != 0) {
                fail(command, "get preview frame failed");
                return IRCMD_ERROR_COMMAND;
            }
            return IRCMD_SUCCESS;
        case 2:
            return get(handle, kPreviewInfo6Size, data);
        case 3:
            return get(handle, kPreviewInfo6Other, data);
        default:
            fail(command, "preview info is invalid !");
            return IRCMD_ERROR_COMMAND;
    }
}

int adv_info_line_get(ircmd_handle* handle, std::uint8_t line_type, std::uint8_t line_param,
                      std::uint32_t length, std::uint8_t* data) {
    const Command& command = kInfoLine;
    if (handle == nullptr || data == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    Header header = build(command, line_type);
    // A row describes only one value field, so the second selector is placed by hand: line_type
    // sits in byte 4 and line_param in byte 8.
    place(header, 8, 1, line_param);
    return read_into(handle, command, header, length, data);
}

int basic_rtc_current_time_set(ircmd_handle* handle, const rtc_time* rtc_time) {
    if (handle == nullptr || rtc_time == nullptr) {
        IRCMD_ERROR("handle or rtc_time is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // Two-byte fields go low byte first: the year 2024 (0x07E8) becomes E8 07. Field values are
    // sent as the caller filled them, and the total must stay equal to the 11 bytes that kRtcGet
    // asks for.
    const std::uint8_t wire[11] = {
        static_cast<std::uint8_t>(rtc_time->microsecond),
        static_cast<std::uint8_t>(rtc_time->microsecond >> 8),
        static_cast<std::uint8_t>(rtc_time->millisecond),
        static_cast<std::uint8_t>(rtc_time->millisecond >> 8),
        rtc_time->second,
        rtc_time->minute,
        rtc_time->hour,
        rtc_time->day,
        rtc_time->month,
        static_cast<std::uint8_t>(rtc_time->year),
        static_cast<std::uint8_t>(rtc_time->year >> 8),
    };
    Header header = build(kRtcSet);
    std::uint8_t data[sizeof wire];
    std::memcpy(data, wire, sizeof wire);
    if (exchange(handle, kRtcSet, header, sizeof data, data) != 0) {
        IRCMD_ERROR("rtc_current_time_set failed");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int basic_rtc_current_time_get(ircmd_handle* handle, rtc_time* rtc_time) {
    if (handle == nullptr || rtc_time == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    // get can return the decoder's own refusal as well as a failed exchange; both are folded into
    // IRCMD_ERROR_COMMAND, so callers cannot tell them apart.
    if (get(handle, kRtcGet, rtc_time) != 0) {
        IRCMD_ERROR("rtc_current_time_get failed");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int adv_cache_clear(ircmd_handle* handle) {
    return action(handle, kCacheClear);
}

int basic_video_stream_continue(ircmd_handle* handle) {
    return action(handle, kStreamContinue);
}

int basic_video_stream_pause(ircmd_handle* handle) {
    return action(handle, kStreamPause);
}

int adv_video_driver_status_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kVideoDriverGet, status);
}

// video_output must have at least four elements: 0, 1 and 3 are used and 2 is skipped. Only model
// code 6 gets past the detect step, and the values are checked before the header is built, so a
// refused one sends no preview command.
int basic_preview_start(ircmd_handle* handle, const std::uint32_t* video_output) {
    const Command& command = kPreviewStart;
    if (handle == nullptr || video_output == nullptr) {
        fail(command, handle == nullptr ? command.null_message : "video_output is NULL");
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    if (code != 6) {
        fail(command, "The current interface is not implemented");
        return IRCMD_ERROR_UNSUPPORTED;
    }
    const std::uint32_t status = video_output[0];
    const std::uint32_t format = video_output[1];
    const std::uint32_t output_switch = video_output[3];
    if (status > 1) {
        fail(command, "video output status is out of range");
        return IRCMD_ERROR_PARAM;
    }
    std::uint8_t wire = 0;
    // The caller's format numbers differ from those on the wire: 0, 1, 3 and 7 become 0, 2, 1 and
    // 3. Others, 2 among them, are refused, so a new format needs its own case.
    switch (format) {
        case 0:
            wire = 0;
            break;
        case 1:
            wire = 2;
            break;
        case 3:
            wire = 1;
            break;
        case 7:
            wire = 3;
            break;
        default:
            fail(command, "format is out of range");
            return IRCMD_ERROR_PARAM;
    }
    if (output_switch > 1) {
        fail(command, "video output status is out of range");
        return IRCMD_ERROR_PARAM;
    }
    IRCMD_DEBUG("video_output_format is %d", wire);
    Header header = build(command);
    // For status 1, format 7 and switch 0, bytes 4 to 6 become 1, 3, 0. The row has no value
    // field, so build cannot place them.
    place(header, 4, 1, status);
    place(header, 5, 1, wire);
    place(header, 6, 1, output_switch);
    return exchange(handle, command, header, 0, nullptr);
}

// The u32 widens to the signed 64-bit value of set, so 0xFFFFFFFF stays 4294967295 and fails the
// upper limit of 1 before anything is sent.
int adv_boot_logo_status_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kBootLogoSet, status);
}

int adv_boot_logo_status_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kBootLogoGet, status);
}

int adv_voltage_change_set(ircmd_handle* handle, std::uint32_t voltage) {
    return set(handle, kVoltageSet, voltage);
}

int adv_voltage_change_get(ircmd_handle* handle, std::uint32_t* voltage) {
    return get(handle, kVoltageGet, voltage);
}

int adv_device_sleep_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kSleepSet, status);
}

int adv_device_sleep_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kSleepGet, status);
}

int basic_device_temp_get(ircmd_handle* handle, float* temp) {
    return get(handle, kDeviceTempGet, temp);
}

int adv_powered_time_get(ircmd_handle* handle, std::uint32_t* time) {
    return get(handle, kPoweredTimeGet, time);
}

// data must hold four bytes: raw_bytes copies the row's reply length and adds no terminating zero.
int adv_fpga_version_get(ircmd_handle* handle, std::uint8_t* data) {
    return get(handle, kFpgaVersionGet, data);
}

}  // extern "C"
