/*
 * Turns little-endian reply bytes of the module into caller types, and translates stream-source,
 * scene-mode and status codes between the two numberings. The reply decoders share one signature
 * so that a command row can name one; the untyped out pointer must match the type the decoder
 * casts it to, which for several outputs is a small record of pointers. Apart from the plain byte
 * copy they check the length before touching the output, so a short reply gives
 * IRCMD_ERROR_COMMAND and changes nothing. The translators choose a constant table by model group
 * and return false where it has no counterpart. No state is kept between calls.
 */
#include "ircmd_decode.h"

#include <cstring>

namespace ircmd::decode {
namespace {

constexpr int kBadReply = IRCMD_ERROR_COMMAND;

// Builds the value byte by byte, so neither alignment nor host byte order matters: 34 12 gives
// 0x1234. The count may be at most 4, as a larger shift would be undefined, and the caller must
// have checked that the bytes exist.
std::uint32_t le(const std::uint8_t* bytes, std::uint32_t count) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return value;
}

}  // namespace

// Writes all 32 bits of the output, so no old upper bytes remain in the caller's variable.
int u8_to_u32(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 1) {
        return kBadReply;
    }
    *static_cast<std::uint32_t*>(out) = reply[0];
    return IRCMD_SUCCESS;
}

int u16_to_u32(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 2) {
        return kBadReply;
    }
    *static_cast<std::uint32_t*>(out) = le(reply, 2);
    return IRCMD_SUCCESS;
}

int u32_to_u32(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 4) {
        return kBadReply;
    }
    *static_cast<std::uint32_t*>(out) = le(reply, 4);
    return IRCMD_SUCCESS;
}

// The output must have room for three uint16_t; reply bytes after the sixth are ignored.
int three_u16(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 6) {
        return kBadReply;
    }
    auto* values = static_cast<std::uint16_t*>(out);
    for (int i = 0; i < 3; ++i) {
        values[i] = static_cast<std::uint16_t>(le(reply + 2 * i, 2));
    }
    return IRCMD_SUCCESS;
}

// Has no minimum length and copies whatever length it is given, so the caller's buffer must be at
// least as large as the reply.
int raw_bytes(const std::uint8_t* reply, std::uint32_t length, void* out) {
    std::memcpy(out, reply, length);
    return IRCMD_SUCCESS;
}

// One byte in steps of 0.1: 25 gives 2.5, and the largest value is 25.5.
int tenths(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 1) {
        return kBadReply;
    }
    *static_cast<float*>(out) = static_cast<float>(reply[0] / 10.0);
    return IRCMD_SUCCESS;
}

// Two bytes in steps of 0.01: 1234 gives 12.34, and the largest value is 655.35.
int hundredths(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 2) {
        return kBadReply;
    }
    *static_cast<float*>(out) = static_cast<float>(le(reply, 2) / 100.0);
    return IRCMD_SUCCESS;
}

int digital_output(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 3) {
        return kBadReply;
    }
    auto* record = static_cast<std::uint32_t*>(out);
    record[0] = reply[0];
    // The module's 0x12 becomes 4 for the caller; other values pass through unchanged.
    record[1] = reply[1] == 0x12 ? 4u : reply[1];
    record[2] = reply[2];
    return IRCMD_SUCCESS;
}

// The 11 bytes are packed without padding, so the year starts at odd offset 9. Reading field by
// field is needed because the record in memory may be laid out differently.
int clock_time(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 11) {
        return kBadReply;
    }
    auto* time = static_cast<rtc_time*>(out);
    time->microsecond = static_cast<std::uint16_t>(le(reply, 2));
    time->millisecond = static_cast<std::uint16_t>(le(reply + 2, 2));
    time->second = reply[4];
    time->minute = reply[5];
    time->hour = reply[6];
    time->day = reply[7];
    time->month = reply[8];
    time->year = static_cast<std::uint16_t>(le(reply + 9, 2));
    return IRCMD_SUCCESS;
}

int point_and_scale(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 5) {
        return kBadReply;
    }
    // The record holds pointers to the caller's variables, and both must be valid. A scale byte of
    // 15 is stored as 1.5.
    auto* target = static_cast<PointScale*>(out);
    target->point->x = static_cast<std::uint16_t>(le(reply, 2));
    target->point->y = static_cast<std::uint16_t>(le(reply + 2, 2));
    *target->scale = static_cast<float>(reply[4] / 10.0);
    return IRCMD_SUCCESS;
}

int analog_output(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 2) {
        return kBadReply;
    }
    // With status 0 the second byte is the format as it stands. With any other status it only
    // chooses between 5 (zero) and 6 (non-zero): 00 03 gives format 3, 01 00 gives 5 and 01 01
    // gives 6.
    auto* target = static_cast<StatusFormat*>(out);
    *target->status = reply[0];
    *target->format = reply[0] == 0 ? reply[1] : (reply[1] != 0 ? 6u : 5u);
    return IRCMD_SUCCESS;
}

// Equals mirror + 2 * flip while both are 0 or 1. Any other input gives 0, so mirror 2 with flip 1
// is 0, not 2.
std::uint32_t orientation(std::uint8_t mirror, std::uint8_t flip) {
    if (mirror == 1 && flip == 1) {
        return 3;
    }
    if (mirror == 1 && flip == 0) {
        return 1;
    }
    if (mirror == 0 && flip == 1) {
        return 2;
    }
    return 0;
}

namespace {

constexpr int kNone = -1;
// Module value of each type 0-11 by group; kNone: the group lacks the type.
constexpr int kModel3[12] = {0, 1, 2, kNone, kNone, 3, 4, kNone, kNone, kNone, kNone, 5};
// Differs from the next table only in type 11, which this group refuses and the other maps to 22.
constexpr int kOthers12[12] = {0, 1, 3, 4, 5, 10, 19, 16, 21, 25, 26, kNone};
constexpr int kOthers[12] = {0, 1, 3, 4, 5, 10, 19, 16, 21, 25, 26, 22};

const int* table_of(StreamGroup group) {
    switch (group) {
        case StreamGroup::model3:
            return kModel3;
        case StreamGroup::others12:
            return kOthers12;
        case StreamGroup::others:
            return kOthers;
    }
    return kOthers;
}

}  // namespace

// On refusal value is left untouched. For model3, type 5 gives 3 and type 3 is refused; for the
// other two groups type 3 gives 4.
bool stream_source_to_module(StreamGroup group, int type, std::uint8_t* value) {
    if (type < 0 || type > 11) {
        return false;
    }
    int module_value = table_of(group)[type];
    if (module_value == kNone) {
        return false;
    }
    *value = static_cast<std::uint8_t>(module_value);
    return true;
}

bool stream_source_from_module(StreamGroup group, std::uint8_t value, std::uint32_t* type) {
    if (group != StreamGroup::model3 && value == 23) {
        *type = 10;  // an older value of type 10, still reported by some modules
        return true;
    }
    // Both "others" groups read back with the full table (22 gives 11 in either).
    const int* table = group == StreamGroup::model3 ? kModel3 : kOthers;
    // Values within a table do not repeat, so the first match is the only one: 19 gives type 6.
    // The comparison is made in int, so a kNone entry of -1 cannot match a byte, not even 255.
    for (int t = 0; t < 12; ++t) {
        if (table[t] == value) {
            *type = static_cast<std::uint32_t>(t);
            return true;
        }
    }
    return false;
}

// The raw codes of this function and device_status_standard are not interchangeable: raw 2 means 2
// here but 1 there. The caller must use the one that belongs to the frame type it read from.
std::uint32_t device_status_short(std::uint8_t raw) {
    switch (raw) {
        case 1:
            return 3;
        case 2:
            return 2;
        default:
            return 4;  // 0 and anything unknown
    }
}

std::uint32_t device_status_standard(std::uint8_t raw) {
    switch (raw) {
        case 0:
        case 1:
        case 5:
            return 0;
        case 2:
            return 1;
        case 3:
            return 3;
        case 6:
            return 2;
        default:
            return 4;
    }
}

// The raw unit is 1/64 kelvin: 19200 is 300 K, which gives 26.85. The scaling is exact in float,
// and subtracting in double leaves one rounding at the end.
float celsius_from_raw64(std::uint16_t raw) {
    const float kelvin = static_cast<float>(raw) * 0.015625f;
    return static_cast<float>(static_cast<double>(kelvin) - 273.15);
}

int point_temp(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 2) {
        return kBadReply;
    }
    *static_cast<float*>(out) = celsius_from_raw64(static_cast<std::uint16_t>(le(reply, 2)));
    return IRCMD_SUCCESS;
}

namespace {

// The index counts 16-bit words, not bytes, so word 3 is bytes 6 and 7.
std::uint16_t word(const std::uint8_t* reply, int index) {
    return static_cast<std::uint16_t>(le(reply + 2 * index, 2));
}

}  // namespace

int area_temp(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 14) {
        return kBadReply;
    }
    auto* info = static_cast<ircmd_area_temp_info*>(out);
    // The reply order is not the field order: temperatures 2, 0, 1, then point 1 before point 0.
    // Seven words make up the 14 bytes required above.
    info->temp2 = celsius_from_raw64(word(reply, 0));
    info->temp0 = celsius_from_raw64(word(reply, 1));
    info->temp1 = celsius_from_raw64(word(reply, 2));
    info->point1 = {word(reply, 3), word(reply, 4)};
    info->point0 = {word(reply, 5), word(reply, 6)};
    return IRCMD_SUCCESS;
}

int frame_temp(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 12) {
        return kBadReply;
    }
    auto* info = static_cast<ircmd_frame_temp_info*>(out);
    // Both temperatures and points arrive with number 1 first, and there is no temp2 word, so
    // area_temp's word indexes do not apply here.
    info->temp1 = celsius_from_raw64(word(reply, 0));
    info->temp0 = celsius_from_raw64(word(reply, 1));
    info->point1 = {word(reply, 2), word(reply, 3)};
    info->point0 = {word(reply, 4), word(reply, 5)};
    return IRCMD_SUCCESS;
}

int position(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 4) {
        return kBadReply;
    }
    *static_cast<point_pos*>(out) = {word(reply, 0), word(reply, 1)};
    return IRCMD_SUCCESS;
}

int min_then_max(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 2) {
        return kBadReply;
    }
    auto* target = static_cast<MinMax*>(out);
    *target->min = reply[0];
    *target->max = reply[1];
    return IRCMD_SUCCESS;
}

// Low comes first. The cast to int16_t restores the sign: FB FF is 65531 unsigned and becomes -5.
int limits_whole(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 4) {
        return kBadReply;
    }
    auto* target = static_cast<HighLow*>(out);
    *target->low = static_cast<float>(static_cast<std::int16_t>(word(reply, 0)));
    *target->high = static_cast<float>(static_cast<std::int16_t>(word(reply, 1)));
    return IRCMD_SUCCESS;
}

// Same order as limits_whole, but the words are unsigned sixteenths of a kelvin: 4800 is 300 K,
// which gives 26.85. This is not the 1/64 step of celsius_from_raw64.
int limits_fine(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 4) {
        return kBadReply;
    }
    auto* target = static_cast<HighLow*>(out);
    *target->low = static_cast<float>(word(reply, 0) * 0.0625 - 273.15);
    *target->high = static_cast<float>(word(reply, 1) * 0.0625 - 273.15);
    return IRCMD_SUCCESS;
}

// The record is input as well as output: the caller sets bit before the call. Three bytes hold
// bits 0 to 23, and a higher number is refused like a short reply. Bytes 00 02 00 with bit 9 give
// 1.
int mask_bit(const std::uint8_t* reply, std::uint32_t length, void* out) {
    auto* target = static_cast<MaskBit*>(out);
    if (length < 3 || target->bit > 23) {
        return kBadReply;
    }
    *target->status = (le(reply, 3) >> target->bit) & 1u;
    return IRCMD_SUCCESS;
}

int open_reply(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 5) {
        return kBadReply;
    }
    auto* target = static_cast<OpenReply*>(out);
    target->permission = reply[0];
    target->storage_length = le(reply + 1, 4);
    return IRCMD_SUCCESS;
}

namespace {

// Both refusals are negative, so one test below zero catches them and they cannot collide with a
// module value.
constexpr int kUnsupported = -2;
constexpr int kOut = -1;
// Module value of each scene mode 0-15 by group; kUnsupported / kOut as the refusals.
constexpr int kScene378[16] = {3, kUnsupported, kUnsupported, 0,    1,   2, 4, 5, 6, 7, 8,
                               9, kUnsupported, kUnsupported, kOut, kOut};
// Same as kScene378 except that modes 6 and 7 are unsupported.
constexpr int kScene5[16] = {
    3, kUnsupported, kUnsupported, 0,    1,   2, kUnsupported, kUnsupported, 6, 7, 8,
    9, kUnsupported, kUnsupported, kOut, kOut};
constexpr int kScene6[16] = {0, kOut, kOut, kOut, kOut, kOut, kOut, kOut,
                             3, kOut, kOut, kOut, kOut, kOut, 1,    2};
constexpr int kSceneOthers[16] = {0,    1,    2,    kOut, kOut, kOut, kOut, kOut,
                                  kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut};
// Module values read back, by value; index = module value.
constexpr std::uint32_t kSceneBack35678[10] = {3, 4, 5, 0, 6, 7, 8, 9, 10, 11};
// Inverse of kScene6: module values 0, 1, 2 and 3 are modes 0, 14, 15 and 8. A change in one table
// needs the same change in the other.
constexpr std::uint32_t kSceneBack6[4] = {0, 14, 15, 8};

const int* scene_table(SceneGroup group) {
    switch (group) {
        case SceneGroup::models378:
            return kScene378;
        case SceneGroup::model5:
            return kScene5;
        case SceneGroup::model6:
            return kScene6;
        case SceneGroup::others:
            return kSceneOthers;
    }
    return kSceneOthers;
}

}  // namespace

// Code 0 (unknown model) joins 1, 2, 4 and 9 in the others group, which knows modes 0 to 2 only.
SceneGroup scene_group(std::uint32_t device_model_code) {
    switch (device_model_code) {
        case 3:
        case 7:
        case 8:
            return SceneGroup::models378;
        case 5:
            return SceneGroup::model5;
        case 6:
            return SceneGroup::model6;
        default:
            return SceneGroup::others;
    }
}

bool scene_to_module(SceneGroup group, std::uint32_t mode, std::uint8_t* value, bool* unsupported) {
    *unsupported = false;
    if (mode > 15) {
        return false;
    }
    const int module_value = scene_table(group)[mode];
    // The flag tells the two refusals apart: model5 with mode 6 sets it, while others with mode 3
    // leaves it false, as does a mode above 15.
    if (module_value < 0) {
        *unsupported = module_value == kUnsupported;
        return false;
    }
    *value = static_cast<std::uint8_t>(module_value);
    return true;
}

bool scene_from_module(SceneGroup group, std::uint8_t value, std::uint32_t* mode) {
    switch (group) {
        case SceneGroup::models378:
        case SceneGroup::model5:
            // The limit is the length of the shared read-back table. Model5 uses it too, so module
            // value 4 reads back as mode 6 there, although scene_to_module refuses that mode for
            // model5.
            if (value < 10) {
                *mode = kSceneBack35678[value];
                return true;
            }
            return false;
        case SceneGroup::model6:
            if (value < 4) {
                *mode = kSceneBack6[value];
                return true;
            }
            return false;
        case SceneGroup::others:
            if (value < 3) {
                *mode = value;
                return true;
            }
            return false;
    }
    return false;
}

}  // namespace ircmd::decode
