// Reply decoders and value maps of the commands: each reads exactly the reply length it is given
// (never more) and writes only its typed output. A reply a command cannot take gives -205 and
// leaves the output untouched.
#pragma once

#include <cstdint>

#include "ircmd.h"

namespace ircmd::decode {

// Decoders of the engine's `Decoder` shape (reply, length, out).
int u8_to_u32(const std::uint8_t* reply, std::uint32_t length, void* out);   // u32*
int u16_to_u32(const std::uint8_t* reply, std::uint32_t length, void* out);  // u32*
int u32_to_u32(const std::uint8_t* reply, std::uint32_t length, void* out);  // u32*
int three_u16(const std::uint8_t* reply, std::uint32_t length, void* out);   // u16[3]
int raw_bytes(const std::uint8_t* reply, std::uint32_t length, void* out);   // u8[length]
int tenths(const std::uint8_t* reply, std::uint32_t length, void* out);      // float*: b / 10.0
int hundredths(const std::uint8_t* reply, std::uint32_t length, void* out);  // float*: u16 / 100.0
// Digital output {status, format (0x12 reads as 4), fps}: u32[3].
int digital_output(const std::uint8_t* reply, std::uint32_t length, void* out);
// Clock time from its 11-byte wire order: rtc_time*.
int clock_time(const std::uint8_t* reply, std::uint32_t length, void* out);

struct PointScale {
    ircmd_point* point;
    float* scale;
};
// Coordinate zoom {x u16, y u16, scale tenths}: PointScale*.
int point_and_scale(const std::uint8_t* reply, std::uint32_t length, void* out);

struct StatusFormat {
    std::uint32_t* status;
    std::uint32_t* format;
};
// Analog output {status, format byte}: format 6 for a non-zero byte, 5 for zero; with status 0
// the raw byte is reported: StatusFormat*.
int analog_output(const std::uint8_t* reply, std::uint32_t length, void* out);

// Mirror and flip bytes to the orientation value (1 and 1: 3; 1 and 0: 1; 0 and 1: 2; else 0).
std::uint32_t orientation(std::uint8_t mirror, std::uint8_t flip);

// Stream source types 0-11 and module values, per model group. to_module returns false for a
// type the group lacks; from_module false for a value the group never reports.
enum class StreamGroup { model3, others12, others };
bool stream_source_to_module(StreamGroup group, int type, std::uint8_t* value);
bool stream_source_from_module(StreamGroup group, std::uint8_t value, std::uint32_t* type);

// Device status: the module's state byte to the SDK's 0-4 (short frame of codes 5 and 6, or the
// standard frame of the others).
std::uint32_t device_status_short(std::uint8_t raw);
std::uint32_t device_status_standard(std::uint8_t raw);

// ---- temperatures ----
// A module temperature in 1/64 K to degrees Celsius: raw x 1/64 in single precision, then
// - 273.15 in double precision, stored as float (19200 gives 26.85).
float celsius_from_raw64(std::uint16_t raw);
// Point query: one raw temperature, float*.
int point_temp(const std::uint8_t* reply, std::uint32_t length, void* out);
// Line, rectangle and region-of-interest queries (14 bytes: temp2, temp0, temp1, point1, point0):
// ircmd_area_temp_info*.
int area_temp(const std::uint8_t* reply, std::uint32_t length, void* out);
// Frame query (12 bytes: temp1, temp0, point1, point0): ircmd_frame_temp_info*.
int frame_temp(const std::uint8_t* reply, std::uint32_t length, void* out);
// Cursor position {x u16, y u16}: point_pos*.
int position(const std::uint8_t* reply, std::uint32_t length, void* out);

struct MinMax {
    std::uint32_t* max;
    std::uint32_t* min;
};
// Two bounds, minimum first, one byte each: MinMax*.
int min_then_max(const std::uint8_t* reply, std::uint32_t length, void* out);

struct HighLow {
    float* high;
    float* low;
};
// Isotherm limits, low first: whole degrees Celsius as i16, or 1/16 K as u16 (x 0.0625 - 273.15
// in double precision): HighLow*.
int limits_whole(const std::uint8_t* reply, std::uint32_t length, void* out);
int limits_fine(const std::uint8_t* reply, std::uint32_t length, void* out);

// One module's bit of the 24-bit bypass mask (3 bytes, bits 0-7 first).
struct MaskBit {
    unsigned bit;
    std::uint32_t* status;
};
int mask_bit(const std::uint8_t* reply, std::uint32_t length, void* out);

// Answer to a configuration-file open: permission byte, storage length (u32).
struct OpenReply {
    std::uint8_t permission;
    std::uint32_t storage_length;
};
int open_reply(const std::uint8_t* reply, std::uint32_t length, void* out);

// Scene modes 0-15 and module values, per model group. to_module gives false with the reason
// ("unsupported": the group lacks the mode; otherwise out of range); from_module false for a value
// the group never reports.
enum class SceneGroup { models378, model5, model6, others };
SceneGroup scene_group(std::uint32_t device_model_code);
bool scene_to_module(SceneGroup group, std::uint32_t mode, std::uint8_t* value, bool* unsupported);
bool scene_from_module(SceneGroup group, std::uint8_t value, std::uint32_t* mode);

}  // namespace ircmd::decode
