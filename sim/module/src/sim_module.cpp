/*
 * Models an infrared camera module as a set of named byte registers driven by command frames.
 * exchange numbers a frame, has apply work out the answer, and records both in the transcript.
 * apply checks the CRCs and the shape of the frame, lets a planned fault take over, and otherwise
 * looks up a rule that loads or changes a register. Faults, scripted reads and busy polls are set
 * beforehand and shape later answers. One mutex guards all this state; set_model_locked, reg and
 * apply rely on their caller to hold it.
 */
#include "sim_module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ircmd_models.h"

namespace simmod {
namespace {

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Where a header keeps its fields.
struct Layout {
    std::size_t length_at;    // chunk length (u16)
    std::size_t data_crc_at;  // data CRC (u16)
};

// Call this only for a type that header_length accepts: the default branch serves types 1 and 16,
// but would answer for an unknown type as well.
Layout layout_of(std::uint8_t type) {
    switch (type) {
        case 2:
            return {2, 8};
        case 3:
            return {16, 20};
        default:
            return {12, 14};
    }
}

// The result has exactly `size` bytes: longer text is cut, shorter text is padded with zeros. Text
// that fills the size has no terminator.
std::vector<std::uint8_t> text_bytes(const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), size));
    return bytes;
}

}  // namespace

// The length includes the header CRC, which takes the last two bytes. 0 marks an unknown type, and
// the callers here test for it before they use any header offset.
std::size_t header_length(std::uint8_t frame_type) {
    switch (frame_type) {
        case 1:
        case 16:
            return 18;
        case 2:
            return 12;
        case 3:
            return 24;
        default:
            return 0;
    }
}

// Works bit by bit, high bit first, with polynomial 0x1021 and a start value of 0 (the XMODEM
// variant). The single byte 0x01 gives 0x1021: seven shifts bring its bit to the top, and the
// eighth pushes it out and applies the polynomial. Zero length gives 0, which fits the rule in
// apply that a frame without data carries a data CRC of 0.
std::uint16_t crc16(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit) {
            // The shift is done in a wider type; the cast drops the bit that moves past bit 15.
            crc =
                static_cast<std::uint16_t>((crc & 0x8000u) != 0 ? (crc << 1) ^ 0x1021u : crc << 1);
        }
    }
    return crc;
}

// Tells the direction from the frame alone. A read is a bare header that announces a chunk: an
// 18-byte type 1 frame with 30 in bytes 12-13 is a read of 30 bytes. A frame longer than its
// header already carries its data and is a write. Unusable frames also come back as a write of 0
// bytes, so this result does not show that a frame is valid.
FrameKind classify(const std::uint8_t* frame, std::size_t length) {
    if (frame == nullptr || length == 0) {
        return {Direction::write, 0};
    }
    std::size_t header = header_length(frame[0]);
    if (header == 0 || length != header) {
        return {Direction::write, 0};
    }
    std::size_t chunk = le16(frame + layout_of(frame[0]).length_at);
    return chunk > 0 ? FrameKind{Direction::read, chunk} : FrameKind{Direction::write, 0};
}

// Returns a copy of the bytes after the header, and nothing for a bare header, a cut-off frame or
// an unknown type.
std::vector<std::uint8_t> Exchange::data() const {
    std::size_t header = header_size();
    if (header == 0 || frame.size() <= header) {
        return {};
    }
    return {frame.begin() + static_cast<std::ptrdiff_t>(header), frame.end()};
}

// One command the model understands. Matching: frame type, class (short frames: command) and
// sub-command (ignored for short frames), and optionally one more header byte.
struct Module::Rule {
    enum class Op : std::uint8_t {
        store_header,  // write: header bytes of `segments`, in order, become the register
        store_data,    // write: the chunk data become the register (addressed: at the address)
        load,          // read: the register answers
        count,         // write: the register, a u32, goes up by one
    };
    // A run of bytes counted from the start of the frame. It has to end inside the header, because
    // apply copies it as given.
    struct Segment {
        std::uint8_t offset;
        std::uint8_t width;
    };
    std::uint8_t type;
    std::uint8_t command_class;
    std::uint8_t sub_command;
    Op op;
    const char* name;
    // With key_at 4, a frame whose byte 4 is 3 turns "palette.name" into "palette.name.3".
    int key_at = -1;  // header byte whose value is appended to the name as ".<value>"
    std::vector<Segment> segments = {};
    bool addressed =
        false;          // the frame's address field (bytes 8-11) is an offset into the register
    int match_at = -1;  // one more header byte that must equal match_value
    std::uint8_t match_value = 0;
};

namespace {

using Op = Module::Rule::Op;

}  // namespace

// Built once, on first use, and constant afterwards, so apply can hold a pointer to an entry.
// Values left out at the end of a row keep the defaults of Rule: no key, no segments, not
// addressed, no extra match. A set and a get work together only because their rows name the same
// register, so a rename has to cover both rows and any start value in the constructor.
static const std::vector<Module::Rule>& rules() {
    using R = Module::Rule;
    // The first match wins, so order matters where rows share type, class and sub-command.
    // palette.count wants 0xFF in byte 4 and stands before palette.name, which would otherwise
    // look for "palette.name.255". Likewise fpga_version takes 0x10/0x20/0x81 when byte 4 is 0 and
    // leaves other values to algorithm_params further down; with the two swapped, fpga_version
    // could not be reached.
    static const std::vector<R> table = {
        // Palette, orientation, zoom, video outputs.
        {0x01, 0x32, 0x83, Op::load, "palette.count", -1, {}, false, 4, 0xFF},
        {0x01, 0x32, 0x83, Op::load, "palette.name", 4},
        {0x10, 0x03, 0x85, Op::load, "palette.index"},
        {0x10, 0x03, 0x45, Op::store_header, "palette.index", -1, {{5, 1}}},
        {0x01, 0x35, 0x42, Op::store_header, "palette.switch", -1, {{5, 1}}},
        {0x10, 0x10, 0x43, Op::store_header, "orientation", -1, {{4, 1}}},
        {0x10, 0x10, 0x83, Op::load, "orientation"},
        {0x01, 0x2C, 0x49, Op::store_header, "mirror", -1, {{4, 1}}},
        {0x01, 0x2C, 0x83, Op::load, "mirror"},
        {0x01, 0x35, 0x41, Op::store_header, "flip", -1, {{5, 1}}},
        {0x01, 0x35, 0x81, Op::load, "flip"},
        {0x01, 0x31, 0x42, Op::store_header, "zoom.center", -1, {{5, 1}}},
        {0x01, 0x31, 0x82, Op::load, "zoom.center"},
        {0x01, 0x31, 0x51, Op::store_header, "zoom.coordinate", -1, {{8, 4}, {5, 1}}},
        {0x01, 0x31, 0x91, Op::load, "zoom.coordinate"},
        {0x10, 0x10, 0x46, Op::store_header, "digital_output", -1, {{4, 3}}},
        {0x10, 0x10, 0x86, Op::load, "digital_output"},
        {0x10, 0x10, 0x42, Op::store_header, "freeze", -1, {{4, 1}}},
        {0x10, 0x10, 0x82, Op::load, "freeze"},
        {0x10, 0x03, 0x4D, Op::store_header, "yuv_format", -1, {{3, 1}}},
        {0x10, 0x03, 0x8C, Op::load, "yuv_format"},
        {0x10, 0x10, 0x44, Op::store_header, "frame_rate", -1, {{4, 1}}},
        {0x10, 0x10, 0x84, Op::load, "frame_rate"},
        {0x01, 0x42, 0x81, Op::load, "frame_rate"},
        {0x10, 0x05, 0x42, Op::store_header, "mipi_channel", -1, {{4, 1}}},
        {0x10, 0x10, 0x45, Op::store_header, "stream_source.model3", -1, {{4, 1}}},
        {0x10, 0x10, 0x85, Op::load, "stream_source.model3"},
        {0x10, 0x05, 0x43, Op::store_header, "stream_source.others12", -1, {{4, 1}}},
        {0x10, 0x05, 0x83, Op::load, "stream_source.others12"},
        {0x01, 0x2C, 0x41, Op::store_header, "stream_source.others", -1, {{4, 1}}},
        {0x01, 0x2C, 0x81, Op::load, "stream_source.others"},
        {0x10, 0x10, 0x4A, Op::store_header, "analog_output", -1, {{4, 2}}},
        {0x10, 0x10, 0x8A, Op::load, "analog_output"},
        {0x10, 0x10, 0x4C, Op::store_header, "analog_7393", -1, {{4, 2}}},
        {0x10, 0x10, 0x8C, Op::load, "analog_7393"},
        {0x10, 0x10, 0x4B, Op::store_header, "external_sync", -1, {{4, 1}}},
        {0x10, 0x10, 0x8B, Op::load, "external_sync"},
        // Shutter, FFC, gain.
        {0x10, 0x02, 0x41, Op::store_header, "ffc.auto_status", -1, {{4, 1}}},
        {0x10, 0x02, 0x81, Op::load, "ffc.auto_status"},
        {0x10, 0x02, 0x42, Op::store_header, "ffc.param", 4, {{5, 2}}},
        {0x10, 0x02, 0x82, Op::load, "ffc.param", 4, {}, false, 5, 1},
        {0x10, 0x02, 0x82, Op::load, "ffc.attr", 4, {}, false, 5, 2},
        {0x10, 0x02, 0x43, Op::count, "ffc.count"},
        {0x10, 0x02, 0x44, Op::store_header, "shutter", -1, {{4, 1}}},
        {0x10, 0x02, 0x83, Op::load, "shutter"},
        {0x10, 0x03, 0x4C, Op::store_header, "ffc.all_status", -1, {{4, 1}}},
        {0x10, 0x03, 0x8D, Op::load, "ffc.all_status"},
        {0x10, 0x07, 0x41, Op::count, "shutterless_triggers"},
        {0x01, 0x0F, 0x45, Op::store_header, "shutter_tab", -1, {{4, 1}}},
        {0x01, 0x10, 0x52, Op::count, "ffc_without_shutter"},
        {0x01, 0x2F, 0x41, Op::store_header, "gain", -1, {{4, 1}}},
        {0x01, 0x2F, 0x81, Op::load, "gain"},
        {0x01, 0x36, 0x43, Op::store_header, "manual_ffc", -1, {{4, 1}}},
        // Device information, status, stream control.
        {0x01, 0x01, 0x81, Op::load, "device_info", 4},
        {0x01, 0x01, 0xCB, Op::store_data, "device_info", 4},
        {0x01, 0x01, 0x42, Op::count, "resets_to_rom"},
        {0x01, 0x01, 0x4A, Op::count, "reboots"},
        {0x01, 0x01, 0x82, Op::load, "device_status"},
        {0x02, 0x01, 0x00, Op::load, "device_status.short"},
        {0x01, 0x0E, 0x81, Op::load, "ddr", -1, {}, true},
        {0x01, 0x0F, 0x86, Op::load, "realtime_status"},
        {0x01, 0x30, 0xC2, Op::store_data, "preview_stop"},
        {0x01, 0x37, 0x82, Op::load, "firmware_log", -1, {}, true},
        {0x10, 0x03, 0x81, Op::load, "preview_info", 4},
        {0x01, 0x42, 0x82, Op::load, "preview_info6.2"},
        {0x01, 0x42, 0x83, Op::load, "preview_info6.3"},
        {0x10, 0x03, 0x82, Op::load, "info_line", 4},
        {0x10, 0x01, 0xC1, Op::store_data, "rtc"},
        {0x10, 0x01, 0x81, Op::load, "rtc"},
        {0x10, 0x01, 0x46, Op::count, "cache_clears"},
        {0x10, 0x05, 0x41, Op::store_header, "video_stream", -1, {{4, 1}}},
        {0x10, 0x05, 0x81, Op::load, "video_driver"},
        {0x10, 0x10, 0x4D, Op::store_header, "preview", -1, {{4, 3}}},
        {0x10, 0x10, 0x41, Op::store_header, "boot_logo", -1, {{4, 1}}},
        {0x10, 0x10, 0x81, Op::load, "boot_logo"},
        {0x10, 0x10, 0x47, Op::store_header, "voltage", -1, {{4, 1}}},
        {0x10, 0x10, 0x87, Op::load, "voltage"},
        {0x10, 0x10, 0x48, Op::store_header, "sleep", -1, {{4, 1}}},
        {0x10, 0x10, 0x88, Op::load, "sleep"},
        {0x10, 0x10, 0x91, Op::load, "device_temp"},
        {0x10, 0x10, 0x93, Op::load, "powered_time"},
        {0x10, 0x20, 0x81, Op::load, "fpga_version", -1, {}, false, 4, 0},
        // Image quality: levels by their set sub-command; attributes answer zeros.
        {0x10, 0x04, 0x47, Op::store_header, "level.71", -1, {{4, 1}}},
        {0x10, 0x04, 0x87, Op::load, "level.71", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x48, Op::store_header, "level.72", -1, {{4, 1}}},
        {0x10, 0x04, 0x88, Op::load, "level.72", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x44, Op::store_header, "level.68", -1, {{4, 1}}},
        {0x10, 0x04, 0x84, Op::load, "level.68", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x45, Op::store_header, "level.69", -1, {{4, 1}}},
        {0x10, 0x04, 0x85, Op::load, "level.69", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x46, Op::store_header, "level.70", -1, {{4, 1}}},
        {0x10, 0x04, 0x86, Op::load, "level.70", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x4A, Op::store_header, "level.74", -1, {{4, 1}}},
        {0x10, 0x04, 0x8A, Op::load, "level.74", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x4B, Op::store_header, "level.75", -1, {{4, 1}}},
        {0x10, 0x04, 0x8B, Op::load, "level.75", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x4C, Op::store_header, "level.76", -1, {{4, 1}}},
        {0x10, 0x04, 0x8C, Op::load, "level.76", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x4D, Op::store_header, "level.77", -1, {{4, 1}}},
        {0x10, 0x04, 0x8D, Op::load, "level.77", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x8D, Op::load, "level.77.attribute", -1, {}, false, 4, 2},
        {0x10, 0x04, 0x42, Op::store_header, "scene", -1, {{4, 1}}},
        {0x10, 0x04, 0x89, Op::load, "scene", -1, {}, false, 4, 1},
        {0x10, 0x04, 0x4E, Op::store_header, "edge", -1, {{4, 1}}},
        {0x10, 0x04, 0x8E, Op::load, "edge"},
        {0x10, 0x03, 0x4B, Op::store_header, "sun.switch", -1, {{4, 1}}},
        {0x10, 0x03, 0x8B, Op::load, "sun.switch"},
        {0x10, 0x03, 0x49, Op::store_header, "sun.ratio", -1, {{4, 2}}},
        {0x10, 0x03, 0x89, Op::load, "sun.ratio"},
        {0x10, 0x03, 0x4A, Op::store_header, "sun.roundness", -1, {{4, 2}}},
        {0x10, 0x03, 0x8A, Op::load, "sun.roundness"},
        // Temperature measurement: the module's latest statistics.
        {0x03, 0x02, 0x82, Op::load, "temp.point"},
        {0x03, 0x02, 0x83, Op::load, "temp.line"},
        {0x03, 0x02, 0x84, Op::load, "temp.rect"},
        {0x03, 0x02, 0x81, Op::load, "temp.frame"},
        {0x10, 0x10, 0x92, Op::load, "temp.interest"},
        // Isotherm and environment correction.
        {0x10, 0x03, 0x48, Op::store_header, "iso.switch", -1, {{5, 1}}},
        {0x10, 0x03, 0x88, Op::load, "iso.switch"},
        {0x10, 0x03, 0x46, Op::store_header, "iso.mode", -1, {{5, 1}}},
        {0x10, 0x03, 0x86, Op::load, "iso.mode"},
        {0x10, 0x03, 0x47, Op::store_header, "iso.limits", -1, {{8, 4}}},
        {0x10, 0x03, 0x87, Op::load, "iso.limits"},
        {0x10, 0x03, 0x4E, Op::store_header, "iso.limits_fine", -1, {{8, 4}}},
        {0x10, 0x03, 0x8E, Op::load, "iso.limits_fine"},
        {0x10, 0x07, 0x46, Op::store_header, "env.switch", -1, {{4, 1}}},
        {0x10, 0x07, 0x86, Op::load, "env.switch"},
        {0x10, 0x07, 0x42, Op::store_header, "env.tu", -1, {{4, 2}}},
        {0x10, 0x07, 0x82, Op::load, "env.tu"},
        {0x10, 0x07, 0x43, Op::store_header, "env.ta", -1, {{4, 2}}},
        {0x10, 0x07, 0x83, Op::load, "env.ta"},
        {0x10, 0x07, 0x44, Op::store_header, "env.ems", -1, {{4, 2}}},
        {0x10, 0x07, 0x84, Op::load, "env.ems"},
        {0x10, 0x07, 0x45, Op::store_header, "env.tau", -1, {{4, 2}}},
        {0x10, 0x07, 0x85, Op::load, "env.tau"},
        // Calibration.
        {0x10, 0x11, 0x57, Op::store_header, "cursor.switch", -1, {{4, 1}}},
        {0x10, 0x11, 0x81, Op::load, "cursor.switch"},
        {0x10, 0x11, 0x58, Op::store_header, "cursor.position", -1, {{4, 4}}},
        {0x10, 0x11, 0x82, Op::load, "cursor.position"},
        // Flash by type, algorithm parameters, bypass mask.
        {0x01, 0x03, 0x82, Op::load, "flash.0", -1, {}, true},
        {0x01, 0x02, 0x82, Op::load, "flash.1", -1, {}, true, 3, 0},
        {0x01, 0x02, 0x82, Op::load, "flash.2", -1, {}, true, 3, 1},
        {0x10, 0x20, 0xC1, Op::store_data, "algorithm_params", -1, {}, true},
        {0x10, 0x20, 0x81, Op::load, "algorithm_params", -1, {}, true},
        {0x01, 0x2C, 0x82, Op::load, "bypass_mask"},
    };
    return table;
}

// Gives a number of registers their start values. Other registers do not exist until a write or
// set_register creates them, and a read of one is answered with zeros.
Module::Module(unsigned model_code) {
    // Device information items 2-15 (sizes of the command library's item table).
    static const std::size_t kItemBytes[16] = {0,  30, 12, 10, 16, 16, 64, 64,
                                               64, 64, 64, 64, 64, 50, 64, 64};
    // Starts at 2 because item 1, the model name, is filled in by set_model_locked, and entry 0 of
    // the size table is not used.
    for (int item = 2; item <= 15; ++item) {
        char text[32];
        std::snprintf(text, sizeof text, "VXM item %d", item);
        registers_["device_info." + std::to_string(item)] = text_bytes(text, kItemBytes[item]);
    }
    registers_["palette.count"] = {10};
    for (int i = 0; i < 10; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "palette-%02d", i);  // exactly 10 bytes, no terminator
        registers_["palette.name." + std::to_string(i)] = text_bytes(text, 10);
    }
    registers_["gain"] = {0};
    registers_["digital_output"] = {1, 0, 30};
    registers_["device_status"] = {3};
    registers_["device_status.short"] = {1};
    registers_["video_driver"] = {1};
    registers_["video_stream"] = {1};
    registers_["device_temp"] = {0x34, 0x12};         // 46.60 degC
    registers_["powered_time"] = {0x10, 0x0E, 0, 0};  // 3600 s
    registers_["fpga_version"] = {1, 2, 3, 4};
    registers_["ffc.auto_status"] = {1};
    // The number in the name is matched by byte 4 of the frame. Values are stored low byte first,
    // so ffc.param.0, .1 and .2 start as 10, 11 and 12.
    for (int t = 0; t <= 2; ++t) {
        registers_["ffc.param." + std::to_string(t)] = {static_cast<std::uint8_t>(10 + t), 0};
        registers_["ffc.attr." + std::to_string(t)] = {0, 0, 0xFF, 0xFF, 1, 0};
    }
    // 2025-12-01 12:30:45.500, 250 us, wire order (smallest unit first).
    registers_["rtc"] = {0xFA, 0x00, 0xF4, 0x01, 45, 30, 12, 1, 12, 0xE9, 0x07};
    // Called without the lock, as no other thread can hold the object yet. It also creates
    // device_info.1 and frame_rate, which are not set above.
    set_model_locked(model_code);
}

void Module::set_model(unsigned model_code) {
    std::lock_guard<std::mutex> lock(mutex_);
    set_model_locked(model_code);
}

// Codes count from 1 and the name table from 0, so code 7 uses entry 6. Code 0 and codes past the
// table get the fallback name. Code 7 sets a frame rate of 25, the others 30, and this replaces a
// rate that a command has written before. The remaining registers keep their contents across a
// model change.
void Module::set_model_locked(unsigned model_code) {
    model_code_ = model_code;
    std::string name = model_code >= 1 && model_code <= IRCMD_DEVICE_MODEL_COUNT
                           ? ircmd_device_model_names[model_code - 1]
                           : "VXM-UNKNOWN core";
    registers_["device_info.1"] = text_bytes(name, IRCMD_DEVICE_MODEL_NAME_BYTES);
    registers_["frame_rate"] = {static_cast<std::uint8_t>(model_code == 7 ? 25 : 30)};
}

unsigned Module::model() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_code_;
}

// Replaces the whole register or creates it. The name must include any key, as in "ffc.param.1",
// or the rules will not find it.
void Module::set_register(const std::string& name, std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    registers_[name] = std::move(bytes);
}

// Returns a copy. An absent register and an empty one both give an empty vector; has_register
// tells them apart.
std::vector<std::uint8_t> Module::register_bytes(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = registers_.find(name);
    return it == registers_.end() ? std::vector<std::uint8_t>{} : it->second;
}

// Reads up to four bytes, low byte first: {0x10, 0x0E, 0, 0} gives 0x0E10, or 3600. Shorter
// registers count as padded with zeros, further bytes are ignored, and an absent register gives 0.
// The lock is taken inside register_bytes; taking it here too would lock the same mutex twice.
std::uint32_t Module::register_value(const std::string& name) const {
    std::vector<std::uint8_t> bytes = register_bytes(name);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return value;
}

bool Module::has_register(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registers_.count(name) != 0;
}

// Scripts queue up and are used in order, one for each read that gets past the fault and frame
// checks. A read that fails there leaves the script for the next one.
void Module::answer_next_read(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripted_reads_.push_back(std::move(bytes));
}

// k counts from the present, with 1 as the next exchange: after 5 exchanges, k = 2 marks number 7.
// A k of 0 would mean an exchange already made and is ignored. A second fault for the same
// exchange replaces the first.
void Module::fail_exchange(std::size_t k, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (k >= 1) {
        faults_[count_ + k] = fault;
    }
}

void Module::set_default_busy_polls(std::uint32_t polls) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_busy_polls_ = polls;
}

// The three bytes are packed into one key, so 0x10, 0x02, 0x43 becomes 0x100243. For short frames
// apply looks up sub-command 0, so they have to be entered with 0 here. An entry takes precedence
// over the default, even when its count is 0.
void Module::set_busy_polls(std::uint8_t type, std::uint8_t command_class, std::uint8_t sub_command,
                            std::uint32_t polls) {
    std::lock_guard<std::mutex> lock(mutex_);
    busy_polls_[(static_cast<std::uint32_t>(type) << 16) | (command_class << 8) | sub_command] =
        polls;
}

// The hook runs inside exchange while mutex_ is held. It must not call a method of this module
// that takes the lock, such as register_bytes; it should work from the Exchange it receives.
void Module::on_exchange(std::function<void(const Exchange&)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<Exchange> Module::transcript() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
}

std::size_t Module::exchange_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_.size();
}

// Gives a default-built Exchange when nothing has been recorded yet.
Exchange Module::last_exchange() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_.empty() ? Exchange{} : transcript_.back();
}

void Module::clear_transcript() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pending faults keep their distance from the present.
    std::map<std::size_t, Fault> pending;
    // Numbering restarts at 1 after this, so the keys must move too: with 5 exchanges made, a
    // fault waiting at 7 moves to 2 and still hits the second exchange from now.
    for (const auto& [index, fault] : faults_) {
        if (index > count_) {
            pending[index - count_] = fault;
        }
    }
    faults_ = std::move(pending);
    transcript_.clear();
    count_ = 0;
}

// Creates an empty register when the name is new, so use it for writes only; a lookup through it
// would make has_register true.
std::vector<std::uint8_t>& Module::reg(const std::string& name) {
    return registers_[name];
}

// The lock is held from numbering to hook, so exchanges from several threads are handled one at a
// time and the transcript stays in index order.
Answer Module::exchange(Direction direction, const std::uint8_t* frame, std::size_t length,
                        std::size_t read_length, std::uint16_t polling_time,
                        const std::string& via) {
    std::lock_guard<std::mutex> lock(mutex_);
    Exchange record;
    // Incremented before use, so the first exchange has index 1, the base that fail_exchange
    // counts from.
    record.index = ++count_;
    record.direction = direction;
    if (frame != nullptr && length > 0) {
        record.frame.assign(frame, frame + length);
    }
    record.polling_time = polling_time;
    record.read_length = direction == Direction::read ? read_length : 0;
    record.via = via;
    // The answer is stored before the record is copied into the transcript, so the transcript and
    // the hook both see the finished exchange.
    record.answer = apply(record);
    transcript_.push_back(record);
    if (hook_) {
        hook_(transcript_.back());
    }
    return record.answer;
}

// Works in a fixed order: check the frame and note the results in the record, apply a planned
// fault, refuse a bad frame, then carry out the command. The checks come first so that the
// transcript shows them even when a fault decides the answer.
Answer Module::apply(Exchange& record) {
    Answer answer;
    const std::vector<std::uint8_t>& f = record.frame;
    std::size_t header = f.empty() ? 0 : header_length(f[0]);

    // Frame checks.
    if (header != 0 && f.size() >= header) {
        const Layout layout = layout_of(f[0]);
        // The CRC covers the header up to its own two bytes: for an 18-byte header, bytes 0-15 are
        // compared with bytes 16-17. The length and data CRC fields lie in that range.
        record.header_crc_ok = crc16(f.data(), header - 2) == le16(f.data() + header - 2);
        std::size_t data = f.size() - header;
        std::uint16_t chunk = le16(f.data() + layout.length_at);
        std::uint16_t data_crc = le16(f.data() + layout.data_crc_at);
        // Without data there is nothing to sum, and the field itself has to be 0. A read is a bare
        // header, so this applies to reads as well.
        record.data_crc_ok = data > 0 ? crc16(f.data() + header, data) == data_crc : data_crc == 0;
        bool is_short = f[0] == 2;
        // Bit 7 of the sub-command marks a command with a chunk, in either direction: 0x81 is a
        // read and 0xCB a write with data, while 0x42 is a write that fits in the header. Short
        // frames are exempt, as their sub-command is not used.
        bool bit7 = (f[2] & 0x80) != 0;
        if (record.direction == Direction::read) {
            // A read must be a bare header, and the chunk length it announces must equal the
            // nonzero length the caller asked for.
            record.phase_ok = data == 0 && record.read_length > 0 && chunk == record.read_length &&
                              (is_short || bit7);
        } else if (data > 0) {
            record.phase_ok = chunk == data && (is_short || bit7);
        } else {
            record.phase_ok = is_short || (!bit7 && chunk == 0);
        }
    }

    // A fault comes before the refusals and the command, so a faulted exchange leaves registers
    // and scripted reads as they were.
    auto fault = faults_.find(record.index);
    if (fault != faults_.end()) {
        Fault injected = fault->second;
        // Each fault is used once; sending the same frame again gets the normal answer.
        faults_.erase(fault);
        if (injected.kind == Fault::Kind::lost) {
            answer.delivered = false;
        } else {
            answer.status = injected.status;
        }
        return answer;
    }
    // The first failed check decides the status. A damaged length field therefore normally shows
    // up as a header CRC error, not as a phase error.
    if (header == 0 || f.size() < header) {
        answer.status = kStatusFrameError;
        return answer;
    }
    if (!record.header_crc_ok) {
        answer.status = kStatusHeaderCrcError;
        return answer;
    }
    if (!record.data_crc_ok) {
        answer.status = kStatusDataCrcError;
        return answer;
    }
    if (!record.phase_ok) {
        answer.status = kStatusPhaseError;
        return answer;
    }

    // The file store and the bypass mask (a scripted read still answers its script).
    if ((record.direction != Direction::read || scripted_reads_.empty()) &&
        apply_store(record, answer)) {
        // The store has dealt with the frame, so the rule table and the busy polls below are
        // skipped.
        return answer;
    }

    // The command.
    const bool is_short = f[0] == 2;
    const Rule* rule = nullptr;
    // A linear search in table order that stops at the first fit. If nothing fits, rule stays
    // null; the frame is not refused: a read gets zeros and a write changes no register.
    for (const Rule& candidate : rules()) {
        if (candidate.type != f[0] || candidate.command_class != f[1] ||
            (!is_short && candidate.sub_command != f[2])) {
            continue;
        }
        if (candidate.match_at >= 0 &&
            f[static_cast<std::size_t>(candidate.match_at)] != candidate.match_value) {
            continue;
        }
        rule = &candidate;
        break;
    }
    std::string name;
    if (rule != nullptr) {
        name = rule->name;
        // The key is added in decimal, the same form the constructor builds with std::to_string.
        if (rule->key_at >= 0) {
            name += "." + std::to_string(f[static_cast<std::size_t>(rule->key_at)]);
        }
    }
    // Read for every frame, but used only by rules marked as addressed; elsewhere these bytes can
    // hold ordinary parameters.
    std::size_t address = is_short ? le32(f.data() + 4) : le32(f.data() + 8);

    if (record.direction == Direction::read) {
        std::vector<std::uint8_t> source;
        std::size_t offset = 0;
        // A script goes ahead of the rule and starts at offset 0, whatever address the frame
        // holds, so it can also answer commands that have no rule.
        if (!scripted_reads_.empty()) {
            source = std::move(scripted_reads_.front());
            scripted_reads_.erase(scripted_reads_.begin());
        } else if (rule != nullptr && rule->op == Op::load) {
            auto it = registers_.find(name);
            if (it != registers_.end()) {
                source = it->second;
            }
            offset = rule->addressed ? address : 0;
        }
        // The answer always has the requested length, which slot_read in the control channel
        // insists on.
        answer.data.assign(record.read_length, 0);
        // Copies what the source has from the offset on and leaves the rest at 0: a 4-byte read at
        // address 3 of a 5-byte register gives two register bytes and two zeros. An offset past
        // the end gives zeros only, and a longer source is cut.
        for (std::size_t i = 0; i < record.read_length && offset + i < source.size(); ++i) {
            answer.data[i] = source[offset + i];
        }
        return answer;
    }

    if (rule != nullptr) {
        switch (rule->op) {
            case Op::store_header: {
                std::vector<std::uint8_t> value;
                // Segments are joined in the order of the rule, not of the frame: zoom.coordinate
                // takes bytes 8-11 and then byte 5, a register of 5 bytes. A later read returns
                // them in that layout.
                for (const Rule::Segment& segment : rule->segments) {
                    value.insert(value.end(), f.begin() + segment.offset,
                                 f.begin() + segment.offset + segment.width);
                }
                reg(name) = std::move(value);
                break;
            }
            case Op::store_data: {
                std::vector<std::uint8_t>& target = reg(name);
                if (rule->addressed) {
                    // Grows the register only when needed and fills any gap with zeros: 100 bytes
                    // at address 4096 need a size of 4196. Chunks can thus arrive in any order,
                    // and a write inside the register keeps the bytes around it.
                    if (target.size() < address + (f.size() - header)) {
                        target.resize(address + (f.size() - header), 0);
                    }
                    std::copy(f.begin() + static_cast<std::ptrdiff_t>(header), f.end(),
                              target.begin() + static_cast<std::ptrdiff_t>(address));
                } else {
                    target.assign(f.begin() + static_cast<std::ptrdiff_t>(header), f.end());
                }
                break;
            }
            case Op::count: {
                std::vector<std::uint8_t>& target = reg(name);
                // Makes the register exactly four bytes before it is read as a u32. A new one
                // starts from 0, so the first command leaves 1. After 0xFFFFFFFF the count wraps
                // to 0.
                target.resize(4, 0);
                std::uint32_t value = le32(target.data()) + 1;
                for (int i = 0; i < 4; ++i) {
                    target[static_cast<std::size_t>(i)] =
                        static_cast<std::uint8_t>(value >> (8 * i));
                }
                break;
            }
            case Op::load:
                break;  // a read command sent as a write: accepted, no effect
        }
    }
    // Only a write that waits for its status gets a busy count, and the register has already
    // changed by then. The count is just reported; nothing waits here, and the caller compares it
    // with its polling budget.
    if (record.direction == Direction::write) {
        auto busy = busy_polls_.find((static_cast<std::uint32_t>(f[0]) << 16) | (f[1] << 8) |
                                     (is_short ? 0 : f[2]));
        answer.busy_polls = busy != busy_polls_.end() ? busy->second : default_busy_polls_;
    }
    return answer;
}

}  // namespace simmod
