// Image-quality setting commands.
#include <cstdint>
#include <limits>

#include "ircmd.h"
#include "ircmd_decode.h"
#include "ircmd_engine.h"
#include "ircmd_log.h"

using namespace ircmd::engine;
namespace decode = ircmd::decode;

namespace {

// Exposes image-quality settings as C functions driven by constant Command rows, which hold a log
// name, framing, four command bytes, value position, limits, messages and reply decoder. A plain
// setting hands its row and the caller's argument to the engine's set, get or action. Scene mode
// first detects the device model and translates the mode number for that model's group. The
// sun-detection bounds check and pack two values into one header, while the AGC functions check
// their arguments and then refuse. The rows are const and nothing is remembered here between
// calls.
constexpr std::int64_t kNoUpperBound = std::numeric_limits<std::int64_t>::max();
constexpr auto W = Framing::std_write;
constexpr auto R = Framing::std_read;

// A level family: setter ([4] = level), current-level reader ([4] = 1, one byte) and attribute
// reader ([4] = 2, three u16), all of frame type 0x10, class 0x04.
struct Family {
    // Limits apply to this row alone: the two read rows carry 0 for both minimum and maximum,
    // since their input is a fixed selector rather than a caller's value.
    Command set;
    Command current;
    Command attribute;
};

// Builds the three rows of a level family from what differs between families. Both readers share
// read_sub and differ in the selector at [4], the reply length (1 or 6 bytes) and the decoder. In
// the calls below read_sub is set_sub plus 0x40, for example 0x47 and 0x87 for brightness, but
// nothing here enforces that, so a new family has to pass both. The message parameters are plain
// strings in a row, so a swapped pair would still compile and show up only as a wrong log line.
constexpr Family family(const char* set_name, const char* current_name, const char* attribute_name,
                        std::uint8_t set_sub, std::uint8_t read_sub, std::int64_t max,
                        const char* range_message, const char* set_null, const char* current_null,
                        const char* attribute_null) {
    // Rows are filled by position, so the order of these values must follow the declaration of
    // Command. The setter stops after its range message because it expects no reply; the readers
    // go on with reply length and decoder.
    return Family{
        {set_name, W, {0x10, 0x04, set_sub, 0x00}, {}, {4, 1}, 0, max, set_null, range_message},
        {current_name,
         R,
         {0x10, 0x04, read_sub, 0x00},
         {{4, 1}},
         {},
         0,
         0,
         current_null,
         "",
         1,
         decode::u8_to_u32},
        {attribute_name,
         R,
         {0x10, 0x04, read_sub, 0x00},
         {{4, 2}},
         {},
         0,
         0,
         attribute_null,
         "",
         6,
         decode::three_u16},
    };
}

// Shared texts for the rows below; a few families pass their own wording instead, so log output
// for the same mistake differs between functions.
constexpr const char* kNull = "handle is NULL";
constexpr const char* kLevelNull = "handle or level is NULL";
constexpr const char* kAttributeNull = "handle or attribute is NULL";
constexpr const char* kLevelRange = "level is out of range";

// clang-format off
const Family kBrightness = family("basic_image_brightness_level_set", "basic_current_brightness_level_get", "basic_attribute_of_brightness_level_get", 0x47, 0x87, 100, kLevelRange, kNull, kLevelNull, kAttributeNull);
const Family kContrast = family("basic_image_contrast_level_set", "basic_current_contrast_level_get", "basic_attribute_of_contrast_level_get", 0x48, 0x88, 100, kLevelRange, kNull, kLevelNull, kAttributeNull);
const Family kGlobalContrast = family("basic_global_contrast_level_set", "basic_global_contrast_level_get", "basic_attribute_of_global_contrast_level_get", 0x4A, 0x8A, 100, kLevelRange, kNull, kLevelNull, kAttributeNull);
const Family kDetail = family("basic_image_detail_enhance_level_set", "basic_current_detail_enhance_level_get", "basic_attribute_of_detail_enhance_level_get", 0x45, 0x85, 100, kLevelRange, kNull, kLevelNull, kAttributeNull);
const Family kNoise = family("basic_image_noise_reduction_level_set", "basic_current_image_noise_reduction_level_get", "basic_attribute_of_noise_reduction_level_get", 0x44, 0x84, 100, kLevelRange, kNull, kLevelNull, kAttributeNull);
// The one family without an upper limit of 100: its row restricts the level only from below, by
// the minimum 0 that family() fills in. Its exported setter takes a signed int, which is why it is
// written out by hand further down.
const Family kRoi = family("basic_image_roi_level_set", "basic_current_image_roi_level_get", "basic_attribute_of_roi_level_get", 0x46, 0x86, kNoUpperBound, kLevelRange, kNull, kLevelNull, kAttributeNull);
const Family kGamma = family("basic_gamma_rate_set", "basic_current_gamma_level_get", "basic_attribute_of_gamma_level_get", 0x4D, 0x8D, 100, "gamma is out of range", "handle is empty", "handle or rate is empty", "handle or attribute is empty");
const Family kTimeNoise = family("basic_time_noise_reduce_level_set", "basic_time_noise_reduce_level_get", "basic_time_noise_reduce_attribute_get", 0x4C, 0x8C, 100, kLevelRange, "handle is empty", "handle or level is empty", "handle or attribute is empty");
const Family kSpaceNoise = family("basic_space_noise_reduce_level_set", "basic_space_noise_reduce_level_get", "basic_space_noise_reduce_attribute_get", 0x4B, 0x8B, 100, kLevelRange, "handle is empty", "handle or level is empty", "handle or attribute is empty");

// The limit 0xFF applies to the translated one-byte device value, not to the caller's mode number.
// Which modes are accepted is decided by scene_to_module before this row is sent, so the range
// message is logged from there.
const Command kSceneSet{"basic_image_scene_mode_set",             W, {0x10, 0x04, 0x42, 0x00}, {}, {4, 1}, 0, 0xFF, kNull, "scene mode is out of range"};
// Delivers the raw device byte instead of a u32, because the number still has to be translated for
// the model group before the caller may see it.
const Command kSceneGet{"basic_current_image_scene_mode_get",     R, {0x10, 0x04, 0x89, 0x00}, {{4, 1}}, {}, 0, 0, kAttributeNull, "", 1, decode::raw_bytes};
const Command kSceneAttribute{"basic_attribute_of_scene_mode_get", R, {0x10, 0x04, 0x89, 0x00}, {{4, 2}}, {}, 0, 0, kAttributeNull, "", 6, decode::three_u16};
const Command kEdgeSet{"adv_edge_enhance_set",                    W, {0x10, 0x04, 0x4E, 0x00}, {}, {4, 1}, 0, kNoUpperBound, kNull, "level is invalid"};
const Command kEdgeGet{"adv_edge_enhance_get",                    R, {0x10, 0x04, 0x8E, 0x00}, {}, {}, 0, 0, kLevelNull, "", 1, decode::u8_to_u32};
const Command kCelSet{"adv_cel_level_set",                        W, {0x10, 0x04, 0x4E, 0x00}, {}, {4, 1}, 0, 100, kNull, kLevelRange};
const Command kCelGet{"adv_cel_level_get",                        R, {0x10, 0x04, 0x8F, 0x00}, {}, {}, 0, 0, kLevelNull, "", 1, decode::u8_to_u32};
const Command kCelRestore{"adv_cel_level_restore",                W, {0x10, 0x04, 0x4F, 0x00}, {}, {}, 0, 0, kNull, ""};
const Command kProfessionSet{"adv_profession_mode_set",           W, {0x10, 0x04, 0x50, 0x00}, {}, {4, 1}, 0, 1, kNull, "mode is out of range"};
const Command kProfessionGet{"adv_profession_mode_get",           R, {0x10, 0x04, 0x8E, 0x00}, {}, {}, 0, 0, "handle or mode is NULL", "", 1, decode::u8_to_u32};
// The sun-detection rows carry 0x03 as their second command byte where the image rows above carry
// 0x04, so a sub-command such as 0x4B can appear in both groups with a different meaning.
const Command kSunSwitchSet{"basic_sun_detect_switch_set",        W, {0x10, 0x03, 0x4B, 0x00}, {}, {4, 1}, 0, 1, kNull, "status is out of range"};
const Command kSunSwitchGet{"basic_sun_detect_switch_get",        R, {0x10, 0x03, 0x8B, 0x00}, {}, {}, 0, 0, "handle or status is NULL", "", 1, decode::u8_to_u32};
const Command kPixelRatioSet{"basic_sun_detect_pixel_ratio_set",  W, {0x10, 0x03, 0x49, 0x00}, {}, {4, 1}, 0, 100, kNull, "min_pixel_ratio or max_pixel_ratio is out of range"};
// Raise::none and 0 are spelled out so that the last text can be reached by position. It covers a
// null output pointer, separately from the null-handle text earlier in the row, and bounds_get
// relies on having both.
const Command kPixelRatioGet{"basic_sun_detect_pixel_ratio_get",  R, {0x10, 0x03, 0x89, 0x00}, {}, {}, 0, 0, kNull, "", 2, decode::min_then_max, Raise::none, 0, "max_pixel_ratio or min_pixel_ratio is NULL"};
const Command kRoundnessSet{"basic_sun_detect_roundness_level_set", W, {0x10, 0x03, 0x4A, 0x00}, {}, {4, 1}, 0, 100, kNull, "min_roundness_level or max_roundness_level is out of range"};
const Command kRoundnessGet{"basic_sun_detect_roundness_level_get", R, {0x10, 0x03, 0x8A, 0x00}, {}, {}, 0, 0, kNull, "", 2, decode::min_then_max, Raise::none, 0, "max_roundness_level or min_roundness_level is NULL"};
// clang-format on

// Sun-detection bounds: minimum in [4], maximum in [5]; the order is checked before the range.
int bounds_set(ircmd_handle* handle, const Command& command, int max, int min,
               const char* order_message) {
    // The handle is tested here because set is bypassed: it takes one value, and this command
    // carries two.
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    if (min > max) {
        fail(command, order_message);
        return IRCMD_ERROR_PARAM;
    }
    // Since min <= max already holds, testing min against the lower limit and max against the
    // upper one covers both values. With the limits 0 to 100 a call with min 130 and max 120 has
    // already left with the order message, while min 20 and max 120 is refused here.
    if (min < command.min || max > command.max) {
        fail(command, command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    // build puts the minimum at the row's value position [4] and place adds the maximum at [5].
    // For max 80 and min 20 the two bytes are 0x14 and 0x50. The range check has to come first, as
    // it guarantees that both values are non-negative and fit in one byte.
    Header header = build(command, min);
    place(header, 5, 1, static_cast<std::uint32_t>(max));
    return exchange(handle, command, header, 0, nullptr);
}

int bounds_get(ircmd_handle* handle, const Command& command, std::uint32_t* max,
               std::uint32_t* min) {
    // Tested here because get would receive the address of the local struct, which is non-null
    // even when the pointers inside it are null. Passing nullptr instead lets get choose between
    // the row's handle and output messages.
    if (max == nullptr || min == nullptr) {
        return get(handle, command, nullptr);  // the row's null messages
    }
    // Both results come from a single two-byte reply, so the two pointers are bundled for the
    // decoder. The struct takes max first, although the decoder's name puts min first. It lives on
    // this stack frame, which is enough because get is finished with it on return.
    decode::MinMax out{max, min};
    return get(handle, command, &out);
}

// Common ending of the AGC functions: nothing is sent, and the result is an error in either
// branch. Bad arguments are reported first, so a caller can tell a null pointer
// (IRCMD_ERROR_PARAM) from the refusal itself (IRCMD_ERROR_UNSUPPORTED).
int agc_refusal(ircmd_handle* handle, const void* out, const char* null_message) {
    if (handle == nullptr || out == nullptr) {
        IRCMD_ERROR("%s", null_message);
        return IRCMD_ERROR_PARAM;
    }
    IRCMD_ERROR("not supported now");
    return IRCMD_ERROR_UNSUPPORTED;
}

}  // namespace

extern "C" {

// Generates the setter, current-level reader and attribute reader of one family. The function
// names given here and the name strings inside the table are typed separately, so a rename must
// touch both or the log will name another function. The attribute reader decodes three u16 values,
// so its caller must supply room for three, not one.
#define LEVEL_FAMILY(set_fn, current_fn, attribute_fn, table)          \
    int set_fn(ircmd_handle* handle, std::uint32_t level) {            \
        return set(handle, table.set, level);                          \
    }                                                                  \
    int current_fn(ircmd_handle* handle, std::uint32_t* level) {       \
        return get(handle, table.current, level);                      \
    }                                                                  \
    int attribute_fn(ircmd_handle* handle, std::uint16_t* attribute) { \
        return get(handle, table.attribute, attribute);                \
    }

LEVEL_FAMILY(basic_image_brightness_level_set, basic_current_brightness_level_get,
             basic_attribute_of_brightness_level_get, kBrightness)
LEVEL_FAMILY(basic_image_contrast_level_set, basic_current_contrast_level_get,
             basic_attribute_of_contrast_level_get, kContrast)
LEVEL_FAMILY(basic_global_contrast_level_set, basic_global_contrast_level_get,
             basic_attribute_of_global_contrast_level_get, kGlobalContrast)
LEVEL_FAMILY(basic_image_detail_enhance_level_set, basic_current_detail_enhance_level_get,
             basic_attribute_of_detail_enhance_level_get, kDetail)
LEVEL_FAMILY(basic_image_noise_reduction_level_set, basic_current_image_noise_reduction_level_get,
             basic_attribute_of_noise_reduction_level_get, kNoise)
LEVEL_FAMILY(basic_gamma_rate_set, basic_current_gamma_level_get,
             basic_attribute_of_gamma_level_get, kGamma)
LEVEL_FAMILY(basic_time_noise_reduce_level_set, basic_time_noise_reduce_level_get,
             basic_time_noise_reduce_attribute_get, kTimeNoise)
LEVEL_FAMILY(basic_space_noise_reduce_level_set, basic_space_noise_reduce_level_get,
             basic_space_noise_reduce_attribute_get, kSpaceNoise)
#undef LEVEL_FAMILY

int basic_image_roi_level_set(ircmd_handle* handle, int level) {
    // The argument is signed here, so a negative level reaches set as a negative number and can be
    // compared with the row's minimum of 0.
    return set(handle, kRoi.set, level);
}

int basic_current_image_roi_level_get(ircmd_handle* handle, std::uint32_t* level) {
    return get(handle, kRoi.current, level);
}

int basic_attribute_of_roi_level_get(ircmd_handle* handle, std::uint16_t* attribute) {
    return get(handle, kRoi.attribute, attribute);
}

int basic_image_scene_mode_set(ircmd_handle* handle, std::uint32_t mode) {
    const Command& command = kSceneSet;
    if (handle == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    // The parameter is unsigned, so a negative number passed by a C caller arrives as a huge
    // value: 0xFFFFFFFF reads as -1 here. Refusing it before detection avoids asking for the model
    // on behalf of a hopeless request.
    if (static_cast<std::int32_t>(mode) < 0) {
        fail(command, "mode is invalid");
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    // The model code decides how mode numbers map to device values, so a failed detection ends the
    // call with its own result, before any setting is sent.
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    const decode::SceneGroup group = decode::scene_group(code);
    IRCMD_DEBUG_AS(command.function, "scene modes of device-model group %d",
                   static_cast<int>(group));
    std::uint8_t value = 0;
    bool unsupported = false;
    // Translation can fail in two ways, told apart by the flag: the mode exists but not on this
    // model group, or it is no known mode. Both return IRCMD_ERROR_PARAM and differ only in the
    // log text.
    if (!decode::scene_to_module(group, mode, &value, &unsupported)) {
        fail(command,
             unsupported ? "current device dont support this mode" : command.range_message);
        return IRCMD_ERROR_PARAM;
    }
    return set(handle, command, value);
}

int basic_current_image_scene_mode_get(ircmd_handle* handle, std::uint32_t* mode) {
    const Command& command = kSceneGet;
    if (handle == nullptr || mode == nullptr) {
        fail(command, command.null_message);
        return IRCMD_ERROR_PARAM;
    }
    std::uint32_t code = 0;
    int result = detect(handle, command.function, &code);
    if (result != 0) {
        return result;
    }
    const decode::SceneGroup group = decode::scene_group(code);
    IRCMD_DEBUG_AS(command.function, "scene modes of device-model group %d",
                   static_cast<int>(group));
    // The device byte goes into a local first, because its meaning depends on the group; the
    // caller's mode is handed only to the translation below.
    std::uint8_t value = 0;
    result = get(handle, command, &value);
    if (result != 0) {
        return result;
    }
    // A byte without a translation is a bad answer from the device rather than a bad argument,
    // hence IRCMD_ERROR_COMMAND here and not the IRCMD_ERROR_PARAM used for a refused mode in the
    // setter.
    if (!decode::scene_from_module(group, value, mode)) {
        fail(command, group == decode::SceneGroup::model6 ? "scene mode is out of range"
                                                          : "Getting the wrong scene mode");
        return IRCMD_ERROR_COMMAND;
    }
    return IRCMD_SUCCESS;
}

int basic_attribute_of_scene_mode_get(ircmd_handle* handle, std::uint16_t* attribute) {
    return get(handle, kSceneAttribute, attribute);
}

int adv_edge_enhance_set(ircmd_handle* handle, int level) {
    return set(handle, kEdgeSet, level);
}

int adv_edge_enhance_get(ircmd_handle* handle, std::uint32_t* level) {
    return get(handle, kEdgeGet, level);
}

int adv_cel_level_set(ircmd_handle* handle, std::uint32_t level) {
    return set(handle, kCelSet, level);
}

int adv_cel_level_get(ircmd_handle* handle, std::uint32_t* level) {
    return get(handle, kCelGet, level);
}

int adv_cel_level_restore(ircmd_handle* handle) {
    return action(handle, kCelRestore);
}

int adv_profession_mode_set(ircmd_handle* handle, std::uint32_t mode) {
    return set(handle, kProfessionSet, mode);
}

int adv_profession_mode_get(ircmd_handle* handle, std::uint32_t* mode) {
    return get(handle, kProfessionGet, mode);
}

int basic_image_agc_level_set(ircmd_handle* handle, std::uint32_t level) {
    if (handle == nullptr) {
        IRCMD_ERROR("handle is NULL");
        return IRCMD_ERROR_PARAM;
    }
    if (level > 100) {
        IRCMD_ERROR("level is out of range");
        return IRCMD_ERROR_PARAM;
    }
    // The address of a parameter cannot be null and the handle was tested above, so this call goes
    // straight to the refusal and the empty message is not used.
    return agc_refusal(handle, &level, "");
}

int basic_current_agc_level_get(ircmd_handle* handle, std::uint32_t* level) {
    return agc_refusal(handle, level, "handle or level is NULL");
}

int basic_attribute_of_agc_level_get(ircmd_handle* handle, std::uint16_t* attribute) {
    return agc_refusal(handle, attribute, "handle or attribute is NULL");
}

int basic_sun_detect_switch_set(ircmd_handle* handle, std::uint32_t status) {
    return set(handle, kSunSwitchSet, status);
}

int basic_sun_detect_switch_get(ircmd_handle* handle, std::uint32_t* status) {
    return get(handle, kSunSwitchGet, status);
}

int basic_sun_detect_pixel_ratio_set(ircmd_handle* handle, int max_pixel_ratio,
                                     int min_pixel_ratio) {
    // Maximum comes before minimum in this signature and in bounds_set. Both are int, so swapped
    // arguments compile and are caught at run time by the order check, unless they are equal.
    return bounds_set(handle, kPixelRatioSet, max_pixel_ratio, min_pixel_ratio,
                      "min_pixel_ratio must be smaller than max_pixel_ratio");
}

int basic_sun_detect_pixel_ratio_get(ircmd_handle* handle, std::uint32_t* max_pixel_ratio,
                                     std::uint32_t* min_pixel_ratio) {
    return bounds_get(handle, kPixelRatioGet, max_pixel_ratio, min_pixel_ratio);
}

int basic_sun_detect_roundness_level_set(ircmd_handle* handle, int max_roundness_level,
                                         int min_roundness_level) {
    return bounds_set(handle, kRoundnessSet, max_roundness_level, min_roundness_level,
                      "min_roundness_level must be lower than max_roundness_level");
}

int basic_sun_detect_roundness_level_get(ircmd_handle* handle, std::uint32_t* max_roundness_level,
                                         std::uint32_t* min_roundness_level) {
    return bounds_get(handle, kRoundnessGet, max_roundness_level, min_roundness_level);
}

}  // extern "C"
