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

}  // namespace ircmd::decode
