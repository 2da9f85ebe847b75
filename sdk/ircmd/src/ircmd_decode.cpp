#include "ircmd_decode.h"

#include <cstring>

namespace ircmd::decode {
namespace {

constexpr int kBadReply = IRCMD_ERROR_COMMAND;

std::uint32_t le(const std::uint8_t* bytes, std::uint32_t count) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return value;
}

}  // namespace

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

int raw_bytes(const std::uint8_t* reply, std::uint32_t length, void* out) {
    std::memcpy(out, reply, length);
    return IRCMD_SUCCESS;
}

int tenths(const std::uint8_t* reply, std::uint32_t length, void* out) {
    if (length < 1) {
        return kBadReply;
    }
    *static_cast<float*>(out) = static_cast<float>(reply[0] / 10.0);
    return IRCMD_SUCCESS;
}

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
    record[1] = reply[1] == 0x12 ? 4u : reply[1];
    record[2] = reply[2];
    return IRCMD_SUCCESS;
}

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
    auto* target = static_cast<StatusFormat*>(out);
    *target->status = reply[0];
    *target->format = reply[0] == 0 ? reply[1] : (reply[1] != 0 ? 6u : 5u);
    return IRCMD_SUCCESS;
}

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
    for (int t = 0; t < 12; ++t) {
        if (table[t] == value) {
            *type = static_cast<std::uint32_t>(t);
            return true;
        }
    }
    return false;
}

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

}  // namespace ircmd::decode
