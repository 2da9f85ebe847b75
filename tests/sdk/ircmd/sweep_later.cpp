// Sweep cases of the image-quality, temperature, isotherm, calibration, file and firmware, and
// lifecycle commands (run by the sweep tests of test_commands.cpp).
#include <cstring>

#include "sweep.h"

namespace ircmdtest::sweep {
namespace {

// These file-scope variables are the output targets of the calls below. A case's call is stored in
// a std::function and run after the builder that made it has returned, so a builder's local
// captured by reference would dangle by then. Cases share and overwrite them freely, because a
// Case holds the expected frames and the result code but has no field for the values read back. A
// test that wants those values must look at them before the next case runs.
std::uint32_t u32_a;
std::uint32_t u32_b;
// Three 16-bit values take 6 bytes, which is the read length the attribute cases expect in their
// frames. Keep the two in step, or the array and the expected transfer no longer match.
std::uint16_t attribute_out[3];
float float_a;
float float_b;
ircmd_area_temp_info area_out;
ircmd_frame_temp_info frame_out;
point_pos position_out;
// The largest read aimed at this buffer is the 16 bytes of the flash read case; the file read
// takes 5 and the parameter read 8. A new case that reads more than 64 bytes needs a larger
// buffer.
std::uint8_t bytes_out[64];
// The setup from opened() and the open cases fill this in, yet the read, write, CRC and close
// cases pass a literal 0. They therefore depend on the first file opened in a fresh module getting
// id 0.
std::uint32_t file_id;
std::uint32_t storage;

// Builds the payload a file open writes: the name at the front of 256 bytes, the rest zero.
// frame() runs the data CRC over the whole block, so the padding counts as much as the name. For a
// header of type 0x10 the length 256 is stored low byte first, giving 0 in byte 12 and 1 in byte
// 13. The name must fit the block, since the copy has no bound of its own.
Bytes name_block(const char* name) {
    Bytes block(256, 0);
    std::memcpy(block.data(), name, std::strlen(name));
    return block;
}

// Adds a stored file and opens it (id 0) with the given length.
std::function<void(Rig&)> opened(const char* name, Bytes content, std::uint32_t length) {
    // Captures by value because the setup runs long after this function has returned. That copies
    // the content but only the pointer of the name, so callers must pass a string literal or other
    // text that outlives the case. The captured content is not consumed, so the same setup can
    // serve another rig.
    return [=](Rig& rig) {
        // The file has to be in the module before the open asks for it. The exchanges of this open
        // do not show up in the case's expected frames, because prepare() clears the transcript
        // once the setup is done.
        rig.module.add_file(name, content);
        adv_cfg_file_open(rig.handle, name, length, &file_id, &storage);
    };
}

// One row per image setting whose three calls share the same signatures and frame layout, so that
// level_cases() can generate their cases from the two bytes that differ. The function pointers fix
// those signatures: a call with other parameters does not fit the table and belongs in
// fixed_cases().
struct LevelFamily {
    const char* name;
    int (*set)(ircmd_handle*, std::uint32_t);
    int (*current)(ircmd_handle*, std::uint32_t*);
    int (*attribute)(ircmd_handle*, std::uint16_t*);
    std::uint8_t set_sub;
    // Used for both the current value and the attribute; byte 4 of the frame tells them apart, 1
    // for the former and 2 for the latter. In this table it equals set_sub plus 0x40 (0x47 and
    // 0x87, for example), but it is stored rather than computed because other commands break that
    // pattern: the scene mode is set with 0x42 and read with 0x89.
    std::uint8_t read_sub;
};

// Each row yields three cases, so the eight rows give 24. The region-of-interest level has the
// same frame layout but is written out in fixed_cases(), where its set call is tried with a value
// that does not fit one byte.
const LevelFamily kFamilies[] = {
    {"brightness", basic_image_brightness_level_set, basic_current_brightness_level_get,
     basic_attribute_of_brightness_level_get, 0x47, 0x87},
    {"contrast", basic_image_contrast_level_set, basic_current_contrast_level_get,
     basic_attribute_of_contrast_level_get, 0x48, 0x88},
    {"global contrast", basic_global_contrast_level_set, basic_global_contrast_level_get,
     basic_attribute_of_global_contrast_level_get, 0x4A, 0x8A},
    {"detail", basic_image_detail_enhance_level_set, basic_current_detail_enhance_level_get,
     basic_attribute_of_detail_enhance_level_get, 0x45, 0x85},
    {"noise", basic_image_noise_reduction_level_set, basic_current_image_noise_reduction_level_get,
     basic_attribute_of_noise_reduction_level_get, 0x44, 0x84},
    {"gamma", basic_gamma_rate_set, basic_current_gamma_level_get,
     basic_attribute_of_gamma_level_get, 0x4D, 0x8D},
    {"time noise", basic_time_noise_reduce_level_set, basic_time_noise_reduce_level_get,
     basic_time_noise_reduce_attribute_get, 0x4C, 0x8C},
    {"space noise", basic_space_noise_reduce_level_set, basic_space_noise_reduce_level_get,
     basic_space_noise_reduce_attribute_get, 0x4B, 0x8B},
};

std::vector<Case> level_cases() {
    std::vector<Case> cases;
    for (const LevelFamily& f : kFamilies) {
        // The lambda copies the row, so the case does not refer back to the loop variable. The
        // level 100 is expected in byte 4 and the remaining parameter bytes as zero. As there is
        // no payload, frame() leaves the length and data CRC fields at zero and completes just the
        // header CRC.
        cases.push_back({std::string(f.name) + " set 100",
                         4,
                         [f](auto h) { return f.set(h, 100); },
                         {W({0x10, 0x04, f.set_sub, 0}, {{4, 100}})}});
        // One byte is requested although the call's output is 32 bits wide, so the expected length
        // field holds 1, not 4.
        cases.push_back({std::string(f.name) + " current",
                         4,
                         [f](auto h) { return f.current(h, &u32_a); },
                         {Rd({0x10, 0x04, f.read_sub, 0}, {{4, 1}}, 1)}});
        cases.push_back({std::string(f.name) + " attribute",
                         4,
                         [f](auto h) { return f.attribute(h, attribute_out); },
                         {Rd({0x10, 0x04, f.read_sub, 0}, {{4, 2}}, 6)}});
    }
    return cases;
}

// Makes 19 cases: a restore and a save for each type from 0 to 8, and one more save of type 6 for
// a second model. Both tables are indexed by the type number passed to the library, so moving or
// inserting a row changes which frame is expected for which type.
std::vector<Case> restore_and_save_cases() {
    struct Kind {
        // The first three bytes of the frame. The fourth is 0 in all of these commands and is
        // added where the frame is built.
        std::uint8_t header[3];
    };
    // Row 1 begins with the same four bytes as the gamma set frame in level_cases(). The two
    // differ in byte 4, which is 0 here and 100 there, and so in the header CRC.
    const Kind restore[9] = {{{0x10, 0x06, 0x42}}, {{0x10, 0x04, 0x4D}}, {{0x10, 0x10, 0x52}},
                             {{0x10, 0x11, 0x45}}, {{0x10, 0x11, 0x56}}, {{0x10, 0x11, 0x65}},
                             {{0x10, 0x11, 0x75}}, {{0x10, 0x04, 0x52}}, {{0x10, 0x11, 0x7A}}};
    // The rows do not pair up with the restore table by a fixed offset: save 2 is 0x43 under group
    // 0x11, while the restore that follows in that group, 0x45, is type 3. Do not derive one table
    // from the other. Row 6 holds the bytes for model code 7.
    const Kind save[9] = {{{0x10, 0x04, 0x4B}}, {{0x10, 0x10, 0x51}}, {{0x10, 0x11, 0x43}},
                          {{0x10, 0x11, 0x54}}, {{0x10, 0x11, 0x63}}, {{0x10, 0x11, 0x73}},
                          {{0x10, 0x10, 0x49}}, {{0x10, 0x04, 0x51}}, {{0x10, 0x11, 0x78}}};
    std::vector<Case> cases;
    for (std::uint32_t type = 0; type < 9; ++type) {
        const auto* r = restore[type].header;
        std::vector<Expect> frames;
        // The order of the two entries matters, as the question precedes the write. NoStatus gives
        // the second one the direction write_no_status, so an ordinary write with the same bytes
        // 10 10 52 00 is a different expectation.
        if (type == 2) {  // asks whether the module sleeps, then writes without a final status
            frames = {Rd({0x10, 0x10, 0x88, 0}, {}, 1), NoStatus({r[0], r[1], r[2], 0})};
        } else {
            frames = {W({r[0], r[1], r[2], 0})};
        }
        // The type is captured by value because the loop counter has moved on, and is gone, by the
        // time the call runs.
        cases.push_back({"restore " + std::to_string(type), 4,
                         [type](auto h) { return basic_restore_default_data(h, type); }, frames});
        const auto* s = save[type].header;
        // Type 6 is the one save here whose frame is tied to another model: it runs with code 7
        // and expects 0x49, while the other types run with code 4.
        cases.push_back({"save " + std::to_string(type),
                         type == 6 ? 7u : 4u,
                         [type](auto h) { return basic_save_data(h, type); },
                         {W({s[0], s[1], s[2], 0})}});
    }
    // The same call as save 6 above, on model code 6, must send 0x4F in place of 0x49. Together
    // the two cases pin down that the library picks the frame by model.
    cases.push_back({"save 6, code 6",
                     6,
                     [](auto h) { return basic_save_data(h, 6); },
                     {W({0x10, 0x10, 0x4F, 0})}});
    return cases;
}

// Cases whose frames follow no common table. A byte not listed in a frame is expected to be zero,
// which also checks truncation: a region-of-interest level of 300 is 0x012C, and only 0x2C in byte
// 4 is expected. An empty frame list means that nothing may be sent, as for the unsupported
// gain-control calls. Fields are positional, so a case with a setup must spell out the result 0
// before it. In the second-flag cases the setup makes the module report gain 1, which must
// reappear in byte 6 of the next frame.
std::vector<Case> fixed_cases() {
    // The content of the stored file in the CRC case, the same nine characters the call passes as
    // text, without a terminating zero.
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // Temperatures are expected as whole degrees cut toward zero: 100.7 and -20.9 become 0x0064
    // and 0xFFEC, with the lower limit first, in bytes 8 and 9. The fine limits match kelvin times
    // 16, also cut: 100 gives 373.15 * 16 = 5970.4, so 5970 or 0x1752, and 0 gives 4370 or 0x1112.
    // Scene modes are translated rather than passed on: 6 on code 7 is sent as 4, and 14 on code 6
    // as 1.
    return {
        // Image quality.
        {"roi set 300",
         4,
         [](auto h) { return basic_image_roi_level_set(h, 300); },
         {W({0x10, 0x04, 0x46, 0}, {{4, 0x2C}})}},
        {"roi current",
         4,
         [](auto h) { return basic_current_image_roi_level_get(h, &u32_a); },
         {Rd({0x10, 0x04, 0x86, 0}, {{4, 1}}, 1)}},
        {"roi attribute",
         4,
         [](auto h) { return basic_attribute_of_roi_level_get(h, attribute_out); },
         {Rd({0x10, 0x04, 0x86, 0}, {{4, 2}}, 6)}},
        {"scene set 6, code 7",
         7,
         [](auto h) { return basic_image_scene_mode_set(h, 6); },
         {W({0x10, 0x04, 0x42, 0}, {{4, 4}})}},
        {"scene set 14, code 6",
         6,
         [](auto h) { return basic_image_scene_mode_set(h, 14); },
         {W({0x10, 0x04, 0x42, 0}, {{4, 1}})}},
        {"scene set 2, code 9",
         9,
         [](auto h) { return basic_image_scene_mode_set(h, 2); },
         {W({0x10, 0x04, 0x42, 0}, {{4, 2}})}},
        {"scene get, code 8",
         8,
         [](auto h) { return basic_current_image_scene_mode_get(h, &u32_a); },
         {Rd({0x10, 0x04, 0x89, 0}, {{4, 1}}, 1)}},
        {"scene attribute",
         4,
         [](auto h) { return basic_attribute_of_scene_mode_get(h, attribute_out); },
         {Rd({0x10, 0x04, 0x89, 0}, {{4, 2}}, 6)}},
        {"edge set 7",
         4,
         [](auto h) { return adv_edge_enhance_set(h, 7); },
         {W({0x10, 0x04, 0x4E, 0}, {{4, 7}})}},
        {"edge get",
         4,
         [](auto h) { return adv_edge_enhance_get(h, &u32_a); },
         {Rd({0x10, 0x04, 0x8E, 0}, {}, 1)}},
        {"cel set 7 (the edge frame)",
         4,
         [](auto h) { return adv_cel_level_set(h, 7); },
         {W({0x10, 0x04, 0x4E, 0}, {{4, 7}})}},
        {"cel get",
         4,
         [](auto h) { return adv_cel_level_get(h, &u32_a); },
         {Rd({0x10, 0x04, 0x8F, 0}, {}, 1)}},
        {"cel restore",
         4,
         [](auto h) { return adv_cel_level_restore(h); },
         {W({0x10, 0x04, 0x4F, 0})}},
        {"profession set",
         4,
         [](auto h) { return adv_profession_mode_set(h, 1); },
         {W({0x10, 0x04, 0x50, 0}, {{4, 1}})}},
        {"profession get (the edge frame)",
         4,
         [](auto h) { return adv_profession_mode_get(h, &u32_a); },
         {Rd({0x10, 0x04, 0x8E, 0}, {}, 1)}},
        {"agc set",
         4,
         [](auto h) { return basic_image_agc_level_set(h, 50); },
         {},
         IRCMD_ERROR_UNSUPPORTED},
        {"agc get",
         4,
         [](auto h) { return basic_current_agc_level_get(h, &u32_a); },
         {},
         IRCMD_ERROR_UNSUPPORTED},
        {"agc attribute",
         4,
         [](auto h) { return basic_attribute_of_agc_level_get(h, attribute_out); },
         {},
         IRCMD_ERROR_UNSUPPORTED},
        {"sun switch set",
         4,
         [](auto h) { return basic_sun_detect_switch_set(h, 1); },
         {W({0x10, 0x03, 0x4B, 0}, {{4, 1}})}},
        {"sun switch get",
         4,
         [](auto h) { return basic_sun_detect_switch_get(h, &u32_a); },
         {Rd({0x10, 0x03, 0x8B, 0}, {}, 1)}},
        {"pixel ratio 40/40",
         4,
         [](auto h) { return basic_sun_detect_pixel_ratio_set(h, 40, 40); },
         {W({0x10, 0x03, 0x49, 0}, {{4, 0x28}, {5, 0x28}})}},
        {"pixel ratio get",
         4,
         [](auto h) { return basic_sun_detect_pixel_ratio_get(h, &u32_a, &u32_b); },
         {Rd({0x10, 0x03, 0x89, 0}, {}, 2)}},
        {"roundness 100/0",
         4,
         [](auto h) { return basic_sun_detect_roundness_level_set(h, 100, 0); },
         {W({0x10, 0x03, 0x4A, 0}, {{5, 100}})}},
        {"roundness get",
         4,
         [](auto h) { return basic_sun_detect_roundness_level_get(h, &u32_a, &u32_b); },
         {Rd({0x10, 0x03, 0x8A, 0}, {}, 2)}},
        // Temperature measurement.
        {"point temp",
         4,
         [](auto h) {
             // Coordinates travel as 16-bit values, low byte first, from byte 4 on. Both are below
             // 256 here, so the high bytes 5 and 7 stay zero and are left out of the expected
             // frame.
             return basic_point_temp_info_get(h, {100, 50}, &float_a);
         },
         {Rd({0x03, 0x02, 0x82, 0}, {{4, 100}, {6, 50}}, 2)}},
        {"line temp",
         4,
         [](auto h) {
             // 0x0103 is chosen to exercise the high byte: it must be split into 3 in byte 8 and 1
             // in byte 9. With small values alone, a swapped or dropped high byte would be harder
             // to notice.
             return basic_line_temp_info_get(h, {{1, 2}, {0x0103, 4}}, &area_out);
         },
         {Rd({0x03, 0x02, 0x83, 0}, {{4, 1}, {6, 2}, {8, 3}, {9, 1}, {10, 4}}, 14)}},
        {"rect temp",
         4,
         [](auto h) {
             return basic_rect_temp_info_get(h, {5, 6, 7, 8}, &area_out);
         },
         {Rd({0x03, 0x02, 0x84, 0}, {{4, 5}, {6, 6}, {8, 7}, {10, 8}}, 14)}},
        {"frame temp",
         4,
         [](auto h) { return basic_frame_temp_info_get(h, &frame_out); },
         {Rd({0x03, 0x02, 0x81, 0}, {}, 12)}},
        {"interest temp (standard frame)",
         4,
         [](auto h) {
             // Takes the same four coordinates at the same offsets as the rectangle read above and
             // expects the same 14-byte reply, but under the command bytes 10 10 92 instead of 03
             // 02 84.
             return adv_temp_coordinate_of_interest_get(h, {5, 6, 7, 8}, &area_out);
         },
         {Rd({0x10, 0x10, 0x92, 0}, {{4, 5}, {6, 6}, {8, 7}, {10, 8}}, 14)}},
        {"tpd point",
         4,
         [](auto h) {
             // The index 2 goes unchanged into byte 3 of the header, unlike the temperature reads,
             // where that byte is 0. The coordinates keep their usual place, with 0x0106 split
             // into 6 and 1.
             return adv_tpd_point_coord_set(h, 2, {5, 0x0106});
         },
         {W({0x03, 0x02, 0x42, 2}, {{4, 5}, {6, 6}, {7, 1}})}},
        {"tpd line",
         4,
         [](auto h) {
             return adv_tpd_line_coord_set(h, 1, {{1, 2}, {3, 4}});
         },
         {W({0x03, 0x02, 0x43, 1}, {{4, 1}, {6, 2}, {8, 3}, {10, 4}})}},
        {"tpd rect",
         4,
         [](auto h) {
             return adv_tpd_rect_coord_set(h, 7, {0x0102, 3, 4, 5});
         },
         {W({0x03, 0x02, 0x44, 7}, {{4, 2}, {5, 1}, {6, 3}, {8, 4}, {10, 5}})}},
        {"show point, code 2 edge",
         2,
         [](auto h) {
             // 1279 and 1023 are the last zero-based column and row of a 1280 by 1024 picture:
             // 0x04FF and 0x03FF, low byte first. The two arguments before them take bytes 4 and
             // 5, so the coordinates start at byte 8 instead of 4.
             return adv_show_point_temp(h, 1, 4, {1279, 1023});
         },
         {W({0x03, 0x02, 0x52, 0}, {{4, 1}, {5, 4}, {8, 0xFF}, {9, 0x04}, {10, 0xFF}, {11, 0x03}},
            {}, 7000)}},
        {"show point, code 1 edge",
         1,
         [](auto h) {
             // The matching corner for 640 by 512 is 639 and 511, or 0x027F and 0x01FF. Bytes 4
             // and 5 are zero here and so not listed. The empty braces before 7000 stand for the
             // absent payload, which has to be given to reach the polling argument.
             return adv_show_point_temp(h, 0, 0, {639, 511});
         },
         {W({0x03, 0x02, 0x52, 0}, {{8, 0x7F}, {9, 0x02}, {10, 0xFF}, {11, 0x01}}, {}, 7000)}},
        {"show frame",
         4,
         [](auto h) { return adv_show_frame_temp(h, 1); },
         {W({0x03, 0x02, 0x51, 0}, {{4, 1}})}},
        // Isotherm and environment correction.
        {"iso switch, code 4",
         4,
         [](auto h) { return adv_isothermal_switch_set(h, 1); },
         {W({0x10, 0x03, 0x48, 0}, {{5, 1}}, {}, 5000)}},
        {"iso switch, code 1",
         1,
         [](auto h) { return adv_isothermal_switch_set(h, 0); },
         {W({0x10, 0x03, 0x48, 0}, {}, {}, 10000)}},
        {"iso switch get",
         4,
         [](auto h) { return adv_isothermal_switch_get(h, &u32_a); },
         {Rd({0x10, 0x03, 0x88, 0}, {}, 1)}},
        {"iso mode 3, code 5",
         5,
         [](auto h) { return adv_isothermal_mode_set(h, 3); },
         {W({0x10, 0x03, 0x46, 0}, {{5, 3}})}},
        {"iso mode get",
         4,
         [](auto h) { return adv_isothermal_mode_get(h, &u32_a); },
         {Rd({0x10, 0x03, 0x86, 0}, {}, 1)}},
        {"iso limits 100.7/-20.9, gain 0",
         4,
         [](auto h) { return adv_isothermal_limit_set(h, 100.7f, -20.9f); },
         {Rd({0x01, 0x2F, 0x81, 0}, {}, 1),
          W({0x10, 0x03, 0x47, 0}, {{8, 0xEC}, {9, 0xFF}, {10, 0x64}})}},
        {"iso limits get",
         4,
         [](auto h) { return adv_isothermal_limit_get(h, &float_a, &float_b); },
         {Rd({0x10, 0x03, 0x87, 0}, {}, 4)}},
        {"iso fine limits 100/0, code 2",
         2,
         [](auto h) { return adv_isothermal_limit_set_high_precision(h, 100.0f, 0.0f); },
         {Rd({0x01, 0x2F, 0x81, 0}, {}, 1, 7000),
          W({0x10, 0x03, 0x4E, 0}, {{8, 0x12}, {9, 0x11}, {10, 0x52}, {11, 0x17}}, {}, 10000)}},
        {"iso fine limits get",
         4,
         [](auto h) { return adv_isothermal_limit_get_high_precision(h, &float_a, &float_b); },
         {Rd({0x10, 0x03, 0x8E, 0}, {}, 4)}},
        {"env switch",
         4,
         [](auto h) { return adv_env_correct_switch_set(h, 1); },
         {W({0x10, 0x07, 0x46, 0}, {{4, 1}})}},
        {"env switch get",
         4,
         [](auto h) { return adv_env_correct_switch_get(h, &u32_a); },
         {Rd({0x10, 0x07, 0x86, 0}, {}, 1)}},
        {"tu 373",
         4,
         [](auto h) { return adv_env_correct_tu_set(h, 373); },
         {W({0x10, 0x07, 0x42, 0}, {{4, 0x75}, {5, 0x01}})}},
        {"tu get",
         4,
         [](auto h) { return adv_env_correct_tu_get(h, &u32_a); },
         {Rd({0x10, 0x07, 0x82, 0}, {}, 2)}},
        {"ta 233",
         4,
         [](auto h) { return adv_env_correct_ta_set(h, 233); },
         {W({0x10, 0x07, 0x43, 0}, {{4, 0xE9}})}},
        {"ta get",
         4,
         [](auto h) { return adv_env_correct_ta_get(h, &u32_a); },
         {Rd({0x10, 0x07, 0x83, 0}, {}, 2)}},
        {"ems 16384",
         4,
         [](auto h) { return adv_env_correct_ems_set(h, 16384); },
         {W({0x10, 0x07, 0x44, 0}, {{5, 0x40}})}},
        {"ems get",
         4,
         [](auto h) { return adv_env_correct_ems_get(h, &u32_a); },
         {Rd({0x10, 0x07, 0x84, 0}, {}, 2)}},
        {"tau 1",
         4,
         [](auto h) { return adv_env_correct_tau_set(h, 1); },
         {W({0x10, 0x07, 0x45, 0}, {{4, 1}})}},
        {"tau get",
         4,
         [](auto h) { return adv_env_correct_tau_get(h, &u32_a); },
         {Rd({0x10, 0x07, 0x85, 0}, {}, 2)}},
        // Calibration.
        {"auto dpc, code 1",
         1,
         [](auto h) { return adv_auto_dpc_cali(h); },
         {W({0x10, 0x06, 0x43, 0}, {{4, 1}}, {}, 15000)}},
        {"auto dpc, code 8",
         8,
         [](auto h) { return adv_auto_dpc_cali(h); },
         {W({0x10, 0x11, 0x51, 0}, {}, {}, 10000)}},
        {"auto rmcover, code 4",
         4,
         [](auto h) { return adv_auto_rmcover_cali(h); },
         {W({0x10, 0x06, 0x44, 0}, {}, {}, 30000)}},
        {"auto rmcover, code 5",
         5,
         [](auto h) { return adv_auto_rmcover_cali(h); },
         {W({0x10, 0x11, 0x61, 0}, {}, {}, 30000)}},
        {"1point 36.6, code 6",
         6,
         [](auto h) { return adv_recal_tpd_by_1point(h, 36.6f); },
         {W({0x10, 0x11, 0x71, 0}, {{4, 0x24}})}},
        {"1point 36.6, code 1",
         1,
         [](auto h) { return adv_recal_tpd_by_1point(h, 36.6f); },
         {W({0x10, 0x06, 0x41, 0}, {{4, 0x24}}, {}, 7000)}},
        {"1point cancel",
         4,
         [](auto h) { return adv_recal_tpd_by_1point_cancel(h); },
         {W({0x10, 0x11, 0x72, 0})}},
        {"1point clear",
         4,
         [](auto h) { return adv_recal_tpd_by_1point_clear(h); },
         {W({0x10, 0x11, 0x74, 0})}},
        {"2point -5.5",
         4,
         [](auto h) { return adv_recal_tpd_by_2point(h, 1, -5.5f); },
         {W({0x10, 0x11, 0x76, 3}, {{4, 0xFB}, {5, 0xFF}, {8, 1}})}},
        {"2point cancel",
         4,
         [](auto h) { return adv_recal_tpd_by_2point_cancel(h); },
         {W({0x10, 0x11, 0x77, 0})}},
        {"2point clear",
         4,
         [](auto h) { return adv_recal_tpd_by_2point_clear(h); },
         {W({0x10, 0x11, 0x79, 0})}},
        {"k value 2",
         4,
         [](auto h) { return adv_k_value_calibration(h, 2); },
         {W({0x10, 0x11, 0x41, 0}, {{4, 2}})}},
        {"k value cancel",
         4,
         [](auto h) { return adv_k_value_calibration_cancel(h); },
         {W({0x10, 0x11, 0x42, 0})}},
        {"k value clear",
         4,
         [](auto h) { return adv_k_value_clear(h); },
         {W({0x10, 0x11, 0x44, 0})}},
        {"cursor to dpc",
         4,
         [](auto h) {
             // Differs from the non-dpc case below in byte 3 alone, 0 here and 1 there, apart from
             // the header CRC that depends on it; the command byte 0x52 is shared.
             return adv_set_cursor_position_to_dpc(h, {0x0102, 3});
         },
         {W({0x10, 0x11, 0x52, 0}, {{4, 2}, {5, 1}, {6, 3}})}},
        {"cursor to non dpc",
         4,
         [](auto h) {
             return adv_set_cursor_position_to_non_dpc(h, {0x0102, 3});
         },
         {W({0x10, 0x11, 0x52, 1}, {{4, 2}, {5, 1}, {6, 3}})}},
        {"dpc cancel",
         4,
         [](auto h) { return adv_dpc_calib_data_cancel(h); },
         {W({0x10, 0x11, 0x53, 0})}},
        {"dpc clear",
         4,
         [](auto h) { return adv_dpc_calib_data_clear(h); },
         {W({0x10, 0x11, 0x55, 0})}},
        {"cursor switch",
         4,
         [](auto h) { return adv_cursor_switch_status_set(h, 1); },
         {W({0x10, 0x11, 0x57, 0}, {{4, 1}})}},
        {"cursor position",
         4,
         [](auto h) {
             return adv_cursor_position_set(h, {5, 6});
         },
         {W({0x10, 0x11, 0x58, 0}, {{4, 5}, {6, 6}})}},
        {"rmcover cancel",
         4,
         [](auto h) { return adv_rmcover_calib_cancel(h); },
         {W({0x10, 0x11, 0x62, 0})}},
        {"rmcover clear",
         4,
         [](auto h) { return adv_rmcover_calib_clear(h); },
         {W({0x10, 0x11, 0x64, 0})}},
        {"cursor switch get",
         4,
         [](auto h) { return adv_cursor_switch_status_get(h, &u32_a); },
         {Rd({0x10, 0x11, 0x81, 0}, {}, 1)}},
        {"cursor position get",
         4,
         [](auto h) { return adv_cursor_position_get(h, &position_out); },
         {Rd({0x10, 0x11, 0x82, 0}, {}, 4)}},
        {"second flag set",
         4,
         [](auto h) { return adv_second_cali_flag_set(h, 3, 1); },
         {Rd({0x01, 0x2F, 0x81, 0}, {}, 1), W({0x10, 0x06, 0x45, 0}, {{4, 1}, {5, 3}, {6, 1}})},
         0,
         [](Rig& rig) { rig.module.set_register("gain", {1}); }},
        {"second flag get",
         4,
         [](auto h) { return adv_second_cali_flag_get(h, 5, &u32_a); },
         {Rd({0x01, 0x2F, 0x81, 0}, {}, 1), Rd({0x10, 0x06, 0x81, 0}, {{5, 5}, {6, 1}}, 1)},
         0,
         [](Rig& rig) { rig.module.set_register("gain", {1}); }},
        // Configuration files and firmware.
        {"file open",
         4,
         [](auto h) { return adv_cfg_file_open(h, "cal.bin", 5, &file_id, &storage); },
         {W({0x10, 0x08, 0xC7, 0}, {{4, 5}}, name_block("cal.bin")),
          Rd({0x10, 0x08, 0x87, 0}, {{4, 5}}, 5)},
         0,
         [](Rig& rig) {
             // The file must exist with these five bytes before the open. The 5 in byte 4 of both
             // frames is the length passed to the call, whereas the 5-byte read is the size of the
             // reply: the flash file open below passes 0x100 and still reads 5.
             rig.module.add_file("cal.bin", {1, 2, 3, 4, 5});
         }},
        {"file read",
         4,
         [](auto h) { return adv_cfg_file_read(h, 0, bytes_out); },
         {Rd({0x10, 0x08, 0x86, 0}, {}, 5)},
         0,
         opened("cal.bin", {1, 2, 3, 4, 5}, 5)},
        {"file write",
         4,
         [](auto h) {
             // The call is given no length, so the five bytes it sends come from the length the
             // file was opened with in the setup. This array must hold at least that many bytes;
             // change the two together.
             const std::uint8_t data[5] = {9, 8, 7, 6, 5};
             return adv_cfg_file_write(h, 0, data);
         },
         {W({0x10, 0x08, 0xC1, 0}, {}, {9, 8, 7, 6, 5})},
         0,
         opened("cal.bin", {1, 2, 3, 4, 5}, 5)},
        {"file crc of 123456789",
         4,
         [](auto h) {
             // The nine bytes to cover again come from the open length, which keeps the
             // terminating zero out. The expected bytes E7 E6 76 03 are 0x0376E6E7, the standard
             // check value of CRC-32/MPEG-2 for this text; the reflected CRC-32 used by zip would
             // give 0xCBF43926. Byte 4 is 2 because the close-all command shares 0x48 and uses 1
             // there.
             return adv_cfg_file_modify_crc(h, 0,
                                            reinterpret_cast<const std::uint8_t*>("123456789"));
         },
         {W({0x10, 0x08, 0x48, 0}, {{4, 2}, {8, 0xE7}, {9, 0xE6}, {10, 0x76}, {11, 0x03}})},
         0,
         opened("digits", digits, 9)},
        {"file close",
         4,
         [](auto h) { return adv_cfg_file_close(h, 0); },
         {W({0x10, 0x08, 0x46, 0})},
         0,
         opened("cal.bin", {1}, 1)},
        {"file close all",
         4,
         [](auto h) { return adv_cfg_file_close_all(h); },
         {W({0x10, 0x08, 0x48, 0}, {{4, 1}})}},
        {"enter update mode, code 2",
         2,
         [](auto h) { return adv_enter_file_update_mode(h); },
         {W({0x01, 0x01, 0x48, 0}, {}, {}, 10000)}},
        {"enter update mode, code 4",
         4,
         [](auto h) { return adv_enter_file_update_mode(h); },
         {W({0x01, 0x01, 0x48, 0}, {}, {}, 5000)}},
        {"leave update mode",
         4,
         [](auto h) { return adv_leave_file_update_mode(h); },
         {W({0x01, 0x01, 0x49, 0})}},
        {"flash file open",
         4,
         [](auto h) { return test_flash_read_file_open(h, 0x100, 0x2000, &file_id); },
         {W({0x10, 0x08, 0xC7, 0}, {{5, 1}, {9, 0x20}}, name_block("dataread.bin")),
          Rd({0x10, 0x08, 0x87, 0}, {{5, 1}, {9, 0x20}}, 5)},
         0,
         [](Rig& rig) { rig.module.add_file("dataread.bin", Bytes(0x100, 7)); }},
        {"flash read type 2",
         4,
         [](auto h) { return test_flash_read(h, 2, 0x1000, 16, bytes_out); },
         {Rd({0x01, 0x02, 0x82, 1}, {{9, 0x10}}, 16)}},
        {"firmware download, ROM at once",
         4,
         [](auto h) {
             // No frames are expected because the download runs through the function slots the
             // setup puts in the handle, not through module commands. The setup makes detection
             // report status 1 straight away and leaves the slots' result at its default of 0.
             const std::uint8_t image[4] = {1, 2, 3, 4};
             return basic_firmware_download(h, "fw.bin", image, sizeof image);
         },
         {},
         0,
         [](Rig& rig) { rig.enable_firmware_slots(1); }},
        // Lifecycle, parameter blocks, bypass.
        {"device open",
         4,
         [](auto h) {
             // Static, so the pointer given to the library stays valid after the call returns; the
             // request is zero-initialised once.
             static ir_open_request request{};
             return adv_device_open(h, &request);
         },
         {}},
        {"device init", 4, [](auto h) { return adv_device_init(h); }, {}},
        {"device close", 4, [](auto h) { return adv_device_close(h); }, {}},
        {"channel type", 4, [](auto h) { return adv_command_channel_type_get(h, &u32_a); }, {}},
        {"detect status",
         4,
         [](auto h) { return adv_detect_device_status_get(h, &u32_a); },
         {},
         0,
         [](Rig& rig) { rig.enable_firmware_slots(2); }},
        {"params write",
         4,
         [](auto h) {
             // The length 8 shows up twice in the frame: as 2 in byte 4, which is 8 divided by 4,
             // and as 8 in the length field that frame() fills from the payload. The address
             // 0x0123 goes low byte first into bytes 8 and 9. The read case below expects the same
             // fields with 0x81 as its command byte.
             const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
             return adv_algorithm_parameters_write(h, 0x0123, 8, data);
         },
         {W({0x10, 0x20, 0xC1, 0}, {{4, 2}, {8, 0x23}, {9, 0x01}}, {1, 2, 3, 4, 5, 6, 7, 8})}},
        {"params read",
         4,
         [](auto h) { return adv_algorithm_parameters_read(h, 0x0123, 8, bytes_out); },
         {Rd({0x10, 0x20, 0x81, 0}, {{4, 2}, {8, 0x23}, {9, 0x01}}, 8)}},
        {"bypass set 6, code 6",
         6,
         [](auto h) { return adv_algorithm_module_bypass_set(h, 6, 1); },
         {W({0x01, 0x2C, 0x42, 0}, {{4, 0x10}, {5, 1}})}},
        {"bypass get 6, code 6",
         6,
         [](auto h) { return adv_algorithm_module_bypass_get(h, 6, &u32_a); },
         {Rd({0x01, 0x2C, 0x82, 0}, {}, 3)}},
    };
}

}  // namespace

// The one function of this file visible to the test code. It builds a new list at each call, with
// the level cases first, then the fixed ones, then restore and save.
std::vector<Case> later_sweep() {
    std::vector<Case> cases = level_cases();
    // Both builders have the same type, which lets the list deduce one function pointer type. A
    // new builder must have that signature and be added here, or its cases are not run.
    for (auto* part : {fixed_cases, restore_and_save_cases}) {
        std::vector<Case> more = part();
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

}  // namespace ircmdtest::sweep
