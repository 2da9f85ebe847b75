// The image-quality, temperature, isotherm, calibration, file, firmware and lifecycle commands
// beyond their sweep frames: model tables, replies, refusals, the configuration-file lifecycle,
// flash reads, the firmware download's rounds, parameter storage and the bypass mask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "ircmd_rig.h"
#include "virtual_clock.h"

using ircmdtest::Bytes;
using ircmdtest::LogCapture;
using ircmdtest::Rig;

namespace {

// Non-finite limits compare false or without bound in range checks, so the refusal table below
// passes both kinds to make sure that neither reaches a conversion to an integer.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// Checks the mapping between the public scene mode and the value the module uses, in both
// directions. The mapping depends on the model: mode 6 goes out as 4 on model 7 but is refused on
// model 5, and nothing may be sent for a refused mode.
TEST(ModuleCommands, SceneModesFollowTheModelTables) {
    struct Row {
        unsigned model;
        std::uint32_t mode;
        int result;
        int sent;  // module value, or -1 for nothing sent
    };
    // Two modes may share a module value across models: mode 0 on model 3 and mode 8 on model 6
    // both send 3. The last row sets the top bit of the mode, which would turn negative if the
    // code narrowed it to a signed int before its range check.
    const Row rows[] = {
        {5, 6, IRCMD_ERROR_PARAM, -1},
        {7, 6, 0, 4},
        {6, 14, 0, 1},
        {2, 14, IRCMD_ERROR_PARAM, -1},
        {3, 0, 0, 3},
        {6, 8, 0, 3},
        {6, 1, IRCMD_ERROR_PARAM, -1},
        {8, 12, IRCMD_ERROR_PARAM, -1},
        {8, 16, IRCMD_ERROR_PARAM, -1},
        {0, 2, 0, 2},
        {4, 0x80000000u, IRCMD_ERROR_PARAM, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.model) + "/" + std::to_string(row.mode));
        Rig rig(row.model);
        // Detection comes first so that the model is already known. The exchange count is still 0
        // afterwards, so the 0 or 1 expected below covers the command alone.
        rig.detect();
        EXPECT_EQ(basic_image_scene_mode_set(rig.handle, row.mode), row.result);
        ASSERT_EQ(rig.module.exchange_count(), row.sent < 0 ? 0u : 1u);
        if (row.sent >= 0) {
            // Byte 4 of the frame carries the translated module value, not the mode the caller
            // passed.
            EXPECT_EQ(rig.module.last_exchange().byte(4), row.sent);
        }
    }
    // The reverse direction: a module value is turned back into a mode. Value 3 shows why the
    // model matters, as it reads as mode 0 on model 8, as mode 8 on model 6 and as an error on
    // model 1.
    struct Back {
        unsigned model;
        std::uint8_t value;
        int result;
        std::uint32_t mode;
    };
    for (const Back& back :
         {Back{8, 3, 0, 0}, Back{6, 3, 0, 8}, Back{1, 3, IRCMD_ERROR_COMMAND, 77},
          Back{5, 9, 0, 11}, Back{6, 4, IRCMD_ERROR_COMMAND, 77}}) {
        Rig rig(back.model);
        rig.module.set_register("scene", {back.value});
        // 77 is a marker. A value without a mode on that model must give an error and leave the
        // caller's variable as it was, so the failing rows expect 77 back.
        std::uint32_t mode = 77;
        EXPECT_EQ(basic_current_image_scene_mode_get(rig.handle, &mode), back.result);
        EXPECT_EQ(mode, back.mode);
    }
}

// Loads raw register bytes or sets values through the commands, then checks the decoded results.
// The words are little-endian, and the replies do not always list their fields in the order of the
// result structs.
TEST(ModuleCommands, RepliesAreDecoded) {
    Rig rig;
    // The reply fills three 16-bit words: 0x0000, 0x0064 = 100 and 0x0032 = 50. The fourth element
    // is a guard that shows the decoder does not write past the third.
    std::uint16_t attribute[4] = {0, 0, 0, 0xBEEF};
    rig.module.set_register("level.77.attribute", {0x00, 0x00, 0x64, 0x00, 0x32, 0x00});
    ASSERT_EQ(basic_attribute_of_gamma_level_get(rig.handle, attribute), 0);
    EXPECT_THAT(attribute, testing::ElementsAre(0, 100, 50, 0xBEEF));

    std::uint32_t max = 0, min = 0;
    ASSERT_EQ(basic_sun_detect_pixel_ratio_set(rig.handle, 70, 20), 0);
    ASSERT_EQ(basic_sun_detect_pixel_ratio_get(rig.handle, &max, &min), 0);
    EXPECT_EQ(max, 70u);
    EXPECT_EQ(min, 20u);

    float temp = 0;
    // Temperatures arrive in 1/64 kelvin: 0x4B00 = 19200, 19200 / 64 = 300 K, and 300 - 273.15 =
    // 26.85 degrees Celsius. A raw 0 is therefore absolute zero, -273.15, and is still returned as
    // a success.
    rig.module.set_register("temp.point", {0x00, 0x4B});
    ASSERT_EQ(basic_point_temp_info_get(rig.handle, {100, 50}, &temp), 0);
    EXPECT_FLOAT_EQ(temp, 26.85f);
    rig.module.set_register("temp.point", {0, 0});
    ASSERT_EQ(basic_point_temp_info_get(rig.handle, {0, 0}, &temp), 0);
    EXPECT_FLOAT_EQ(temp, -273.15f);

    ircmd_area_temp_info area{};
    // The reply order differs from the struct order. The words are 300 K, 304 K and 296 K; the
    // second goes to temp0, the third to temp1 and the first to temp2. The points are crossed as
    // well: the first pair, 10 and 20, lands in point1 and the second in point0.
    rig.module.set_register("temp.line",
                            {0x00, 0x4B, 0x00, 0x4C, 0x00, 0x4A, 10, 0, 20, 0, 30, 0, 40, 0});
    ASSERT_EQ(basic_line_temp_info_get(rig.handle, {{0, 0}, {1, 1}}, &area), 0);
    EXPECT_FLOAT_EQ(area.temp0, 30.85f);
    EXPECT_FLOAT_EQ(area.temp1, 22.85f);
    EXPECT_FLOAT_EQ(area.temp2, 26.85f);
    EXPECT_EQ(area.point0.x, 30);
    EXPECT_EQ(area.point0.y, 40);
    EXPECT_EQ(area.point1.x, 10);
    EXPECT_EQ(area.point1.y, 20);

    ircmd_frame_temp_info frame{};
    // The frame reply has no third temperature, and here too the first word and first point belong
    // to temp1 and point1. 0x4A00 / 64 = 296 K gives 22.85, and 0x4C00 / 64 = 304 K gives 30.85.
    rig.module.set_register("temp.frame", {0x00, 0x4A, 0x00, 0x4C, 1, 0, 2, 0, 3, 0, 4, 0});
    ASSERT_EQ(basic_frame_temp_info_get(rig.handle, &frame), 0);
    EXPECT_FLOAT_EQ(frame.temp0, 30.85f);
    EXPECT_FLOAT_EQ(frame.temp1, 22.85f);
    EXPECT_EQ(frame.point0.x, 3);
    EXPECT_EQ(frame.point1.y, 2);

    float high = 0, low = 0;
    // The plain limits keep whole degrees and drop the fraction toward zero: 100.7 becomes 100 and
    // -20.9 becomes -20, where rounding down would have given -21.
    ASSERT_EQ(adv_isothermal_limit_set(rig.handle, 100.7f, -20.9f), 0);
    ASSERT_EQ(adv_isothermal_limit_get(rig.handle, &high, &low), 0);
    EXPECT_FLOAT_EQ(low, -20.0f);
    EXPECT_FLOAT_EQ(high, 100.0f);
    // The fine limits use 1/16 kelvin with the low limit first: 0x1112 = 4370, 4370 / 16 = 273.125
    // K, which is -0.025 degrees, and 0x1752 = 5970 gives 373.125 K, which is 99.975 degrees.
    rig.module.set_register("iso.limits_fine", {0x12, 0x11, 0x52, 0x17});
    ASSERT_EQ(adv_isothermal_limit_get_high_precision(rig.handle, &high, &low), 0);
    EXPECT_FLOAT_EQ(low, -0.025f);
    EXPECT_FLOAT_EQ(high, 99.975f);

    std::uint32_t value = 0;
    // 16384 is the largest value accepted; the refusal table in the next test covers 16385 and 0.
    ASSERT_EQ(adv_env_correct_ems_set(rig.handle, 16384), 0);
    ASSERT_EQ(adv_env_correct_ems_get(rig.handle, &value), 0);
    EXPECT_EQ(value, 16384u);
    point_pos position{};
    // An x above 255 with two different bytes shows that the whole 16-bit coordinate survives the
    // round trip.
    ASSERT_EQ(adv_cursor_position_set(rig.handle, {0x0201, 77}), 0);
    ASSERT_EQ(adv_cursor_position_get(rig.handle, &position), 0);
    EXPECT_EQ(position.x, 0x0201);
    EXPECT_EQ(position.y, 77);
}

// Argument checks must come before any traffic, so a bad call costs no exchange and changes
// nothing in the module or the handle. Model-dependent refusals are tested separately, as they
// need a detected model.
TEST(ModuleCommands, BadInputIsRefusedBeforeAnythingIsSent) {
    std::uint32_t u32 = 0;
    float f = 0;
    std::uint8_t bytes[16] = {};
    // One character too many for a file name: 256 characters plus the terminator. It must be
    // refused rather than cut, since a cut name could match another file.
    const std::string long_name(256, 'n');
    // Most numeric rows sit just outside a limit, such as 101 for a level or index 6 for a flag.
    // Length 10 fails because parameter blocks are counted in words of 4 bytes, and 1024 bytes are
    // 256 words, one more than a single count byte can hold. The std::function wrapper lets
    // lambdas with and without captures share one table.
    const std::vector<std::pair<const char*, std::function<int(ircmd_handle*)>>> calls = {
        {"contrast 101", [](auto h) { return basic_image_contrast_level_set(h, 101); }},
        {"roi -1", [](auto h) { return basic_image_roi_level_set(h, -1); }},
        {"gamma null", [](auto h) { return basic_current_gamma_level_get(h, nullptr); }},
        {"edge -1", [](auto h) { return adv_edge_enhance_set(h, -1); }},
        {"cel 101", [](auto h) { return adv_cel_level_set(h, 101); }},
        {"profession 2", [](auto h) { return adv_profession_mode_set(h, 2); }},
        {"agc 101", [](auto h) { return basic_image_agc_level_set(h, 101); }},
        {"agc get null", [](auto h) { return basic_current_agc_level_get(h, nullptr); }},
        {"ratio 30 < 40", [](auto h) { return basic_sun_detect_pixel_ratio_set(h, 30, 40); }},
        {"ratio max 101", [](auto h) { return basic_sun_detect_pixel_ratio_set(h, 101, 0); }},
        {"roundness min -1", [](auto h) { return basic_sun_detect_roundness_level_set(h, 5, -1); }},
        {"ratio get null",
         [&](auto h) { return basic_sun_detect_pixel_ratio_get(h, &u32, nullptr); }},
        {"point temp null",
         [](auto h) {
             return basic_point_temp_info_get(h, {1, 1}, nullptr);
         }},
        {"frame temp null", [](auto h) { return basic_frame_temp_info_get(h, nullptr); }},
        {"show point idx 5",
         [](auto h) {
             return adv_show_point_temp(h, 1, 5, {0, 0});
         }},
        {"show point status 2",
         [](auto h) {
             return adv_show_point_temp(h, 2, 0, {0, 0});
         }},
        {"show frame 2", [](auto h) { return adv_show_frame_temp(h, 2); }},
        {"iso switch 2", [](auto h) { return adv_isothermal_switch_set(h, 2); }},
        {"iso mode 6", [](auto h) { return adv_isothermal_mode_set(h, 6); }},
        {"iso low above high", [](auto h) { return adv_isothermal_limit_set(h, 10.0f, 20.0f); }},
        {"iso NaN", [](auto h) { return adv_isothermal_limit_set(h, kNaN, 0.0f); }},
        {"iso huge", [](auto h) { return adv_isothermal_limit_set(h, 1e9f, 0.0f); }},
        {"iso fine inf",
         [](auto h) { return adv_isothermal_limit_set_high_precision(h, kInf, 0.0f); }},
        {"iso fine below 0 K",
         [](auto h) { return adv_isothermal_limit_set_high_precision(h, 0.0f, -300.0f); }},
        {"iso get null", [&](auto h) { return adv_isothermal_limit_get(h, &f, nullptr); }},
        {"tu 232", [](auto h) { return adv_env_correct_tu_set(h, 232); }},
        {"ems 0", [](auto h) { return adv_env_correct_ems_set(h, 0); }},
        {"ems 16385", [](auto h) { return adv_env_correct_ems_set(h, 16385); }},
        {"ems get null", [](auto h) { return adv_env_correct_ems_get(h, nullptr); }},
        {"1point NaN", [](auto h) { return adv_recal_tpd_by_1point(h, kNaN); }},
        {"2point 40000", [](auto h) { return adv_recal_tpd_by_2point(h, 0, 40000.0f); }},
        {"k value 3", [](auto h) { return adv_k_value_calibration(h, 3); }},
        {"cursor switch 2", [](auto h) { return adv_cursor_switch_status_set(h, 2); }},
        {"flag index 6", [](auto h) { return adv_second_cali_flag_set(h, 6, 0); }},
        {"flag get index 6", [&](auto h) { return adv_second_cali_flag_get(h, 6, &u32); }},
        {"position null", [](auto h) { return adv_cursor_position_get(h, nullptr); }},
        {"open name of 256 bytes",
         [&](auto h) { return adv_cfg_file_open(h, long_name.c_str(), 1, &u32, &u32); }},
        {"open null id", [&](auto h) { return adv_cfg_file_open(h, "a", 1, nullptr, &u32); }},
        {"read null", [](auto h) { return adv_cfg_file_read(h, 0, nullptr); }},
        {"close 100", [](auto h) { return adv_cfg_file_close(h, 100); }},
        {"crc unknown id", [&](auto h) { return adv_cfg_file_modify_crc(h, 3, bytes); }},
        {"crc null data", [](auto h) { return adv_cfg_file_modify_crc(h, 0, nullptr); }},
        {"flash type 3", [&](auto h) { return test_flash_read(h, 3, 0, 4, bytes); }},
        {"flash null", [](auto h) { return test_flash_read(h, 0, 0, 4, nullptr); }},
        {"firmware null", [](auto h) { return basic_firmware_download(h, "x", nullptr, 1); }},
        {"firmware without slots",
         [&](auto h) { return basic_firmware_download(h, "x", bytes, 1); }},
        {"detect without slot", [&](auto h) { return adv_detect_device_status_get(h, &u32); }},
        {"open null params", [](auto h) { return adv_device_open(h, nullptr); }},
        {"restore 9", [](auto h) { return basic_restore_default_data(h, 9); }},
        {"save 9", [](auto h) { return basic_save_data(h, 9); }},
        {"params length 10",
         [&](auto h) { return adv_algorithm_parameters_write(h, 0, 10, bytes); }},
        {"params 256 words",
         [&](auto h) { return adv_algorithm_parameters_read(h, 0, 1024, bytes); }},
        {"params null", [](auto h) { return adv_algorithm_parameters_read(h, 0, 4, nullptr); }},
        {"bypass module 12", [](auto h) { return adv_algorithm_module_bypass_set(h, 12, 0); }},
        {"bypass status 2", [](auto h) { return adv_algorithm_module_bypass_set(h, 1, 2); }},
        {"bypass get null", [](auto h) { return adv_algorithm_module_bypass_get(h, 1, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // A fresh rig for each row keeps the counts independent. The default rig has no firmware
        // slots, which is what the rows "firmware without slots" and "detect without slot" rely
        // on.
        Rig rig;
        rig.detect();
        EXPECT_EQ(call(rig.handle), IRCMD_ERROR_PARAM);
        // The same bad arguments are passed with a null handle too, which must give the same code
        // instead of a crash.
        EXPECT_EQ(call(nullptr), IRCMD_ERROR_PARAM);
        EXPECT_EQ(rig.module.exchange_count(), 0u);
        // A refused open must not leave a reserved entry behind in the file table.
        EXPECT_EQ(rig.handle->file_count, 0);
    }
    // Model refusals after detection: nothing beyond the detection is sent.
    struct ModelCase {
        unsigned model;
        std::function<int(ircmd_handle*)> call;
    };
    // These arguments pass the general checks and fail for the model. Model 1 refuses x = 640 and
    // model 2 refuses y = 1024, while model 3 refuses even {0, 0}, so there the position is not
    // the cause.
    const ModelCase model_cases[] = {
        {1,
         [](auto h) {
             return adv_show_point_temp(h, 1, 0, {640, 0});
         }},
        {2,
         [](auto h) {
             return adv_show_point_temp(h, 1, 0, {0, 1024});
         }},
        {3,
         [](auto h) {
             return adv_show_point_temp(h, 1, 0, {0, 0});
         }},
        {5, [](auto h) { return adv_isothermal_mode_set(h, 1); }},
        {4, [](auto h) { return adv_algorithm_module_bypass_set(h, 1, 1); }},
    };
    for (const ModelCase& c : model_cases) {
        Rig rig(c.model);
        rig.detect();
        EXPECT_EQ(c.call(rig.handle), IRCMD_ERROR_PARAM);
        EXPECT_EQ(rig.module.exchange_count(), 0u);
    }
}

// The permitted temperature range depends on the gain, so the limit setters query the gain before
// they send. A high limit of 300 is accepted at gain 0 and 2 but refused at gain 1.
TEST(ModuleCommands, IsothermBandFollowsTheGain) {
    for (std::uint8_t gain : {0, 1, 2}) {
        Rig rig;
        rig.module.set_register("gain", {gain});
        LogCapture log;
        const int result = adv_isothermal_limit_set(rig.handle, 300.0f, 0.0f);
        EXPECT_EQ(result, gain == 1 ? IRCMD_ERROR_PARAM : 0) << int(gain);
        EXPECT_EQ(log.has("limit is invalid!"), gain == 1);
        // At gain 1 the query is the sole exchange, because the refusal comes after its reply;
        // otherwise the limit follows as a second exchange.
        EXPECT_EQ(rig.module.exchange_count(), gain == 1 ? 1u : 2u);  // the gain query first
    }
    Rig rig;
    // The number passed to fail_exchange counts from this call, so 1 hits the next exchange, the
    // gain query. Without a known gain the band cannot be chosen, and the setter must stop before
    // sending a limit.
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    LogCapture log;
    EXPECT_EQ(adv_isothermal_limit_set_high_precision(rig.handle, 10.0f, 0.0f),
              IRCMD_ERROR_COMMAND);
    EXPECT_TRUE(log.has("basic_gain_get failed"));
    EXPECT_EQ(rig.module.exchange_count(), 1u);
    EXPECT_EQ(adv_second_cali_flag_set(rig.handle, 2, 2), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("status is out of range"));  // status is checked before the index
}

// Follows several files through open, read, write, CRC confirmation and close on one rig. The
// steps build on each other: later expectations on ids and on file_count depend on which files are
// still open.
TEST(ConfigFiles, LifecycleWithPermissionsIdsAndCrc) {
    Rig rig;
    // The last argument is the permission: 2 refuses writes and 1 refuses reads, as checked below,
    // and the file that is rewritten later gets 3.
    rig.module.add_file("a.cfg", {1, 2, 3}, 3);
    rig.module.add_file("readonly.cfg", {4, 5}, 2);
    rig.module.add_file("writeonly.cfg", {6}, 1);
    // Ids are handed out from 0, so id starts at 99 to show that the open really wrote it.
    std::uint32_t id = 99, size = 0;
    ASSERT_EQ(adv_cfg_file_open(rig.handle, "a.cfg", 3, &id, &size), 0);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(size, 3u);
    std::uint32_t ro = 0, wo = 0;
    ASSERT_EQ(adv_cfg_file_open(rig.handle, "readonly.cfg", 2, &ro, &size), 0);
    ASSERT_EQ(adv_cfg_file_open(rig.handle, "writeonly.cfg", 1, &wo, &size), 0);
    EXPECT_EQ(ro, 1u);
    EXPECT_EQ(wo, 2u);

    // Permissions are checked before any exchange.
    rig.module.clear_transcript();
    std::uint8_t buffer[8] = {};
    // Neither read nor write takes a length, so the caller's buffer has to cover the length given
    // at the open, here two bytes for the read-only file.
    const std::uint8_t two[2] = {7, 7};
    EXPECT_EQ(adv_cfg_file_write(rig.handle, ro, two), IRCMD_ERROR_PARAM);
    EXPECT_EQ(adv_cfg_file_read(rig.handle, wo, buffer), IRCMD_ERROR_PARAM);
    // An id that is not open is a command error, while a missing permission on an open file is a
    // parameter error. Both are decided from the handle's table without asking the module.
    EXPECT_EQ(adv_cfg_file_read(rig.handle, 42, buffer), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.module.exchange_count(), 0u);
    ASSERT_EQ(adv_cfg_file_read(rig.handle, ro, buffer), 0);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);

    // A write takes effect once its CRC-32 matches; a wrong CRC is refused by the module.
    const std::uint8_t abc[3] = {'a', 'b', 'c'};
    ASSERT_EQ(adv_cfg_file_write(rig.handle, id, abc), 0);
    ASSERT_EQ(adv_cfg_file_modify_crc(rig.handle, id, abc), 0);
    EXPECT_EQ(rig.module.file_content("a.cfg"), (Bytes{'a', 'b', 'c'}));
    const std::uint32_t crc = simmod::crc32(abc, 3);
    const Bytes sent = rig.module.last_exchange().frame;
    // The CRC travels little-endian in bytes 8 to 11. The top byte is cast to unsigned before the
    // shift by 24, because as an int a value of 0x80 or more would shift into the sign bit.
    EXPECT_EQ(sent[8] | (sent[9] << 8) | (sent[10] << 16) | (std::uint32_t(sent[11]) << 24), crc);
    const std::uint8_t other[3] = {'x', 'y', 'z'};
    // The new bytes are sent but confirmed with the CRC of the old ones. The refusal must leave
    // the stored file at its last confirmed content, "abc".
    ASSERT_EQ(adv_cfg_file_write(rig.handle, id, other), 0);
    EXPECT_EQ(adv_cfg_file_modify_crc(rig.handle, id, abc), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.module.file_content("a.cfg"), (Bytes{'a', 'b', 'c'}));

    // Names: one open at a time; the lowest free id is reused after a close.
    EXPECT_EQ(adv_cfg_file_open(rig.handle, "a.cfg", 3, &id, &size), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.handle->file_count, 3);
    // Closing id 1 opens a gap between 0 and 2. The next open must fill that gap instead of taking
    // 3, and the module's own list must drop the id as well.
    ASSERT_EQ(adv_cfg_file_close(rig.handle, ro), 0);
    EXPECT_EQ(rig.module.open_files().count(ro), 0u);
    std::uint32_t again = 0;
    ASSERT_EQ(adv_cfg_file_open(rig.handle, "readonly.cfg", 2, &again, &size), 0);
    EXPECT_EQ(again, 1u);

    // A failed open (unknown to the flash, or a lost exchange) reports no id and frees it.
    std::uint32_t none = 1234;
    LogCapture log;
    EXPECT_EQ(adv_cfg_file_open(rig.handle, "missing.cfg", 1, &none, &size), IRCMD_ERROR_COMMAND);
    EXPECT_TRUE(log.has("Mismatch between file information and information stored in flash"));
    // An open takes more than one exchange. Losing the second one fails it after the first has
    // gone through, so the entry already reserved has to be released again.
    rig.module.fail_exchange(2, simmod::Fault::lost_frame());
    EXPECT_EQ(adv_cfg_file_open(rig.handle, "a2.cfg", 1, &none, &size), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(none, 1234u);
    EXPECT_EQ(rig.handle->file_count, 3);

    // A file of stored length 0 cannot be read; close-all empties the table even when the send
    // fails.
    rig.module.add_file("empty.cfg", {});
    std::uint32_t empty = 0;
    ASSERT_EQ(adv_cfg_file_open(rig.handle, "empty.cfg", 0, &empty, &size), 0);
    // Id 3 is the lowest free one, which confirms that the two failed opens above did not keep it.
    EXPECT_EQ(empty, 3u);
    EXPECT_EQ(adv_cfg_file_read(rig.handle, empty, buffer), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(adv_cfg_file_write(rig.handle, empty, buffer), IRCMD_ERROR_COMMAND);
    rig.module.clear_transcript();
    // With no content, the confirmation still goes out and succeeds. It carries no data bytes, and
    // the first and last bytes of its CRC field are 0xFF.
    ASSERT_EQ(adv_cfg_file_modify_crc(rig.handle, empty, buffer), 0);
    EXPECT_EQ(rig.module.last_exchange().data(), Bytes{});
    EXPECT_EQ(rig.module.last_exchange().byte(8), 0xFF);
    EXPECT_EQ(rig.module.last_exchange().byte(11), 0xFF);
    // The local table has to be emptied even if the module never answers; otherwise stale entries
    // would go on blocking names and ids.
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(adv_cfg_file_close_all(rig.handle), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.handle->file_count, 0);
}

TEST(ConfigFiles, LengthBeyondTheModuleFlashIsAMismatch) {
    // The module stages a file at its open: a length no flash can hold is answered with
    // permission 0 instead of being staged, and the id is free again.
    Rig rig;
    rig.module.add_file("a.cfg", {1, 2, 3});
    std::uint32_t id = 77, size = 0;
    LogCapture log;
    EXPECT_EQ(adv_cfg_file_open(rig.handle, "a.cfg", 0xFFFFFFFFu, &id, &size), IRCMD_ERROR_COMMAND);
    EXPECT_TRUE(log.has("Mismatch between file information and information stored in flash"));
    EXPECT_EQ(rig.handle->file_count, 0);
    EXPECT_TRUE(rig.module.open_files().empty());
    // Opening the same name again with its true length works and gets id 0, so the mismatch left
    // neither the name nor the id taken.
    ASSERT_EQ(adv_cfg_file_open(rig.handle, "a.cfg", 3, &id, &size), 0);
    EXPECT_EQ(id, 0u);
}

// Fills the handle's table to its limit, then checks that a further open is refused locally. The
// full table also serves to show that a file read on model 1 runs with its own polling time.
TEST(ConfigFiles, TableFullAndReadBudgetOfModelOne) {
    Rig rig(1);
    rig.detect();
    std::uint32_t id = 0, size = 0;
    for (int i = 0; i < IRCMD_MAX_FILES; ++i) {
        const std::string name = "f" + std::to_string(i);
        rig.module.add_file(name, {1, 2});
        ASSERT_EQ(adv_cfg_file_open(rig.handle, name.c_str(), 2, &id, &size), 0);
    }
    rig.module.clear_transcript();
    LogCapture log;
    EXPECT_EQ(adv_cfg_file_open(rig.handle, "one-more", 2, &id, &size), IRCMD_ERROR_PARAM);
    EXPECT_TRUE(log.has("Maximum number of files reached"));
    EXPECT_EQ(rig.module.exchange_count(), 0u);
    std::uint8_t buffer[2] = {};
    ASSERT_EQ(adv_cfg_file_read(rig.handle, 5, buffer), 0);
    // The read lowers the polling time to 2000 for its exchange and then puts the handle's 7000
    // back, so later commands keep their usual budget.
    EXPECT_EQ(rig.module.last_exchange().polling_time, 2000);
    EXPECT_EQ(rig.handle->polling_time, 7000);
}

// A long read is split twice: into pieces of 4096 bytes, with one progress line after each, and
// within a piece into frames of at most 2048 bytes.
TEST(FlashRead, PiecesOf4096WithProgressLines) {
    Rig rig;
    Bytes flash(0x1000 + 10000);
    for (std::size_t i = 0; i < flash.size(); ++i) {
        // i * 13 alone would repeat after 256 bytes, and data from a wrong piece would then
        // compare equal. Adding i >> 8 shifts the pattern from one 256-byte page to the next, so
        // data that is 2048 or 4096 bytes off is noticed.
        flash[i] = static_cast<std::uint8_t>(i * 13 + (i >> 8));
    }
    rig.module.set_register("flash.0", flash);
    Bytes out(10000);
    testing::internal::CaptureStdout();
    ASSERT_EQ(test_flash_read(rig.handle, 0, 0x1000, 10000, out.data()), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    // 10000 bytes make pieces of 4096, 4096 and 1808, so the running totals are 4096, 8192 and
    // 10000, or 40.96, 81.92 and 100 percent.
    EXPECT_EQ(printed, "process_cb: 40.96 %\nprocess_cb: 81.92 %\nprocess_cb: 100.00 %\n");
    EXPECT_TRUE(std::equal(out.begin(), out.end(), flash.begin() + 0x1000));
    // Pieces start at 0x1000, 0x2000 and 0x3000; each is framed in chunks of 2048.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> frames;
    for (const auto& e : rig.frames()) {
        // Bytes 8 and 9 hold the low half of the address and bytes 12 and 13 the chunk length,
        // both little-endian.
        frames.emplace_back(e.byte(8) | (e.byte(9) << 8), e.byte(12) | (e.byte(13) << 8));
    }
    EXPECT_THAT(frames,
                testing::ElementsAre(testing::Pair(0x1000, 2048), testing::Pair(0x1800, 2048),
                                     testing::Pair(0x2000, 2048), testing::Pair(0x2800, 2048),
                                     testing::Pair(0x3000, 1808)));

    // A failed piece names its address; earlier pieces stay.
    rig.module.clear_transcript();
    // Exchanges 1 and 2 carry the piece at 0x1000, so losing the third breaks the first chunk of
    // the piece at 0x2000. One progress line has been printed by then.
    rig.module.fail_exchange(3, simmod::Fault::lost_frame());
    Bytes partial(10000, 0);
    LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(test_flash_read(rig.handle, 0, 0x1000, 10000, partial.data()), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "process_cb: 40.96 %\n");
    EXPECT_TRUE(log.has("flash read is unexpectedly interrupted at addr 0x2000"));
    EXPECT_TRUE(std::equal(partial.begin(), partial.begin() + 4096, flash.begin() + 0x1000));
    // A read of length 0 succeeds without traffic: the count stays at the three exchanges of the
    // interrupted read.
    EXPECT_EQ(test_flash_read(rig.handle, 0, 0, 0, partial.data()), 0);
    EXPECT_EQ(rig.module.exchange_count(), 3u);
}

// The download first asks for the device status. Status 1 starts it, status 2 triggers a reset, a
// one-second wait and another query, and at most three queries are made. The virtual clock lets
// the test measure those waits.
TEST(FirmwareDownload, RoundsOfDetectionAndReset) {
    vexmor::test::VirtualClock clock;
    const std::uint8_t image[6] = {1, 2, 3, 4, 5, 6};
    struct Round {
        std::vector<std::int32_t> statuses;
        int detect_result;
        int download_result;
        int result;
        unsigned detections;
        unsigned resets;
    };
    // In {2, 2, 1} two resets lead to a ready device at the third query. In {2, 2, 2, 1} the third
    // query still gives 2, so the download gives up after a third reset and the final 1 is never
    // read. Status 7 and a failed detection end it at once, without a reset.
    const Round rounds[] = {
        {{1}, 0, 0, 0, 1, 0},
        {{2, 2, 1}, 0, 0, 0, 3, 2},
        {{2, 2, 2, 1}, 0, 0, IRCMD_ERROR_COMMAND, 3, 3},
        {{7}, 0, 0, IRCMD_ERROR_COMMAND, 1, 0},
        {{1}, -627, 0, IRCMD_ERROR_COMMAND, 1, 0},
        {{1}, 0, -1, IRCMD_ERROR_COMMAND, 1, 0},
    };
    for (const Round& round : rounds) {
        Rig rig;
        rig.enable_firmware_slots(1, round.download_result);
        rig.channel.script_device_status(round.statuses);
        rig.channel.set_detect_result(round.detect_result);
        ircmd_init_callback_function(
            rig.handle, 0, [](float*, void*) {}, nullptr);
        // The clock is shared by all rounds and keeps adding up, so each round compares against
        // its own starting value.
        const std::uint64_t slept = clock.slept_us();
        EXPECT_EQ(basic_firmware_download(rig.handle, "fw.bin", image, sizeof image), round.result);
        EXPECT_EQ(rig.channel.calls().detect, round.detections);
        EXPECT_EQ(rig.channel.calls().write_without_status, round.resets);
        EXPECT_EQ(clock.slept_us() - slept, round.resets * 1000000ull);
        // Tells whether the transfer was attempted, not whether it worked: the last row reaches
        // the channel and then fails there. The size limit of 3 excludes the script whose 1 comes
        // too late.
        const bool downloaded =
            round.detect_result == 0 && round.statuses.back() == 1 && round.statuses.size() <= 3;
        EXPECT_EQ(rig.channel.calls().firmware, downloaded ? 1u : 0u);
        if (downloaded) {
            EXPECT_EQ(rig.channel.last_download().file_name, "fw.bin");
            EXPECT_EQ(rig.channel.last_download().data, Bytes(image, image + 6));
            EXPECT_TRUE(rig.channel.last_download().had_callback);
        }
        // Resets are the sole frames allowed on the command path. In rounds without a reset this
        // loop has nothing to check.
        for (const auto& e : rig.frames()) {
            EXPECT_EQ(e.frame, ircmdtest::frame({0x01, 0x01, 0x42, 0}));
        }
    }
}

// Covers the calls that go straight to the channel's function slots, along with what happens when
// a slot or the driver handle is absent.
TEST(Lifecycle, ChannelOperationsAndStatusQuery) {
    Rig rig;
    std::uint32_t channel = 0;
    ASSERT_EQ(adv_command_channel_type_get(rig.handle, &channel), 0);
    EXPECT_EQ(channel, static_cast<std::uint32_t>(IR_COMMAND_CHANNEL_USB));
    ASSERT_EQ(adv_device_init(rig.handle), 0);
    ASSERT_EQ(adv_device_close(rig.handle), 0);
    EXPECT_EQ(rig.channel.calls().init, 1u);
    EXPECT_EQ(rig.channel.calls().close, 1u);

    rig.enable_firmware_slots(2);
    std::uint32_t status = 255;
    ASSERT_EQ(adv_detect_device_status_get(rig.handle, &status), 0);
    EXPECT_EQ(status, 2u);
    // A detection error from the channel becomes the library's command error, and the caller's
    // status keeps its marker 255.
    rig.channel.set_detect_result(-600);
    status = 255;
    EXPECT_EQ(adv_detect_device_status_get(rig.handle, &status), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(status, 255u);

    // Closing without a driver handle counts as success but must not reach the channel, so the
    // close count stays at 1. The handle is put back afterwards so that the refused open below is
    // due to the empty open slot alone.
    void* driver = rig.handle->driver_handle;
    rig.handle->driver_handle = nullptr;
    EXPECT_EQ(adv_device_close(rig.handle), 0);
    EXPECT_EQ(rig.channel.calls().close, 1u);
    rig.handle->driver_handle = driver;
    rig.handle->open = nullptr;
    ir_open_request request{};
    EXPECT_EQ(adv_device_open(rig.handle, &request), IRCMD_ERROR_PARAM);
}

// Restore kind 2 asks for the sleep state first and goes on only if the module is awake. A
// sleeping module and a failed query give the same error code, so the log lines are what tells
// them apart.
TEST(Lifecycle, RestoreOfSystemParametersWaitsForAnAwakeModule) {
    Rig rig;
    rig.module.set_register("sleep", {1});
    LogCapture log;
    EXPECT_EQ(basic_restore_default_data(rig.handle, 2), IRCMD_ERROR_COMMAND);
    EXPECT_TRUE(log.has("device sleeps now, wake up first"));
    EXPECT_TRUE(log.has("/basic_restore_default_data] command failed"));
    EXPECT_EQ(rig.module.exchange_count(), 1u);  // the sleep query alone
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(basic_restore_default_data(rig.handle, 2), IRCMD_ERROR_COMMAND);
    EXPECT_TRUE(log.has("check device sleep status failed before restore system parameter"));
    EXPECT_EQ(rig.module.exchange_count(), 2u);
    rig.module.set_register("sleep", {0});
    EXPECT_EQ(basic_restore_default_data(rig.handle, 2), 0);
    // A count of 1 after three calls shows that the two refused restores sent no such write.
    EXPECT_EQ(rig.channel.calls().write_without_status, 1u);
}

// Save kind 6 exists on models 3, 6, 7 and 8 alone. Elsewhere it fails with a command error and
// without traffic, since the model is already known from detection.
TEST(Lifecycle, SaveKindSixByModel) {
    for (unsigned code = 0; code <= 9; ++code) {
        Rig rig(code);
        rig.detect();
        const int result = basic_save_data(rig.handle, 6);
        const bool offered = code == 3 || code == 6 || code == 7 || code == 8;
        EXPECT_EQ(result, offered ? 0 : IRCMD_ERROR_COMMAND) << code;
        EXPECT_EQ(rig.module.exchange_count(), offered ? 1u : 0u) << code;
        if (offered) {
            // Model 6 uses a different command byte for this kind than the other three models do.
            EXPECT_EQ(rig.module.last_exchange().byte(2), code == 6 ? 0x4F : 0x49);
        }
    }
    // This rig has not been detected, so the first exchange belongs to the detection that the save
    // starts by itself. Its loss ends the save.
    Rig rig(4);
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(basic_save_data(rig.handle, 0), IRCMD_ERROR_COMMAND);  // detection failed
}

TEST(Lifecycle, BypassMaskTableAndParameterBlocks) {
    // Bit position in the bypass mask, indexed by module number. Modules start at 1, so entry 0 is
    // a filler. Module 5, for example, has bit 9: the frame carries 9 + 1 = 10 and the mask
    // becomes 0x200.
    const unsigned bits[12] = {0, 0, 2, 3, 4, 9, 15, 18, 20, 21, 22, 23};
    Rig rig(6);
    rig.detect();
    for (int module = 1; module <= 11; ++module) {
        SCOPED_TRACE(module);
        ASSERT_EQ(adv_algorithm_module_bypass_set(rig.handle, module, 1), 0);
        EXPECT_EQ(rig.module.last_exchange().byte(4), bits[module] + 1);
        const std::uint32_t mask = rig.module.register_value("bypass_mask");
        EXPECT_EQ(mask, 1u << bits[module]);
        std::uint32_t status = 9;
        // Reading back all eleven modules catches a getter that tests the wrong bit, which a check
        // of the module just set could miss.
        for (int other = 1; other <= 11; ++other) {
            ASSERT_EQ(adv_algorithm_module_bypass_get(rig.handle, other, &status), 0);
            EXPECT_EQ(status, other == module ? 1u : 0u) << other;
        }
        // Clears the bit again, as the mask check in the next round expects a single bit to be
        // set.
        ASSERT_EQ(adv_algorithm_module_bypass_set(rig.handle, module, 0), 0);
    }
    Rig other(1);
    std::uint32_t status = 9;
    // On an undetected rig the first call loses its exchange and ends in a command error. The
    // second gets through and is refused for model 1. Neither may touch status.
    other.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(adv_algorithm_module_bypass_get(other.handle, 1, &status), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(adv_algorithm_module_bypass_get(other.handle, 1, &status), IRCMD_ERROR_PARAM);
    EXPECT_EQ(status, 9u);

    // Parameter blocks: written and read back at their address; length 0 is refused by framing.
    Bytes block(1020);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i ^ 0x5A);
    }
    ASSERT_EQ(adv_algorithm_parameters_write(rig.handle, 0x40, 1020, block.data()), 0);
    EXPECT_EQ(rig.module.last_exchange().byte(4), 255);
    Bytes back(1020);
    ASSERT_EQ(adv_algorithm_parameters_read(rig.handle, 0x40, 1020, back.data()), 0);
    EXPECT_EQ(back, block);
    rig.module.clear_transcript();
    // Length 0 passes the argument check as a multiple of 4 and fails later, so it yields a
    // command error, not a parameter error, though still without an exchange.
    EXPECT_EQ(adv_algorithm_parameters_write(rig.handle, 0, 0, block.data()), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.module.exchange_count(), 0u);
}

// Long calibrations raise the handle's polling time while they run. The caller's own setting has
// to return after success and after failure alike.
TEST(Calibration, LongCalibrationsRestoreTheBudgetOnEveryPath) {
    Rig rig(2);
    rig.detect();
    vdcmd_set_polling_wait_time(rig.handle, 1234);
    ASSERT_EQ(adv_auto_rmcover_cali(rig.handle), 0);
    EXPECT_EQ(rig.module.last_exchange().polling_time, 35000);
    rig.module.fail_exchange(1, simmod::Fault::lost_frame());
    EXPECT_EQ(adv_auto_dpc_cali(rig.handle), IRCMD_ERROR_COMMAND);
    EXPECT_EQ(rig.module.last_exchange().polling_time, 15000);
    // One check at the end covers both paths: had the first calibration left 35000 behind, the
    // second would have restored that value instead of 1234.
    EXPECT_EQ(rig.handle->polling_time, 1234);
}

TEST(Calibration, SecondCalibrationFlagsFollowTheCurrentGain) {
    // A flag is addressed by its index together with the gain the module runs at.
    Rig rig;
    rig.module.set_register("gain", {1});
    ASSERT_EQ(adv_second_cali_flag_set(rig.handle, 3, 1), 0);
    std::uint32_t status = 9;
    ASSERT_EQ(adv_second_cali_flag_get(rig.handle, 3, &status), 0);
    EXPECT_EQ(status, 1u);
    // Flag 4 at the same gain must stay clear, and so must flag 3 at gain 0 further down. Both
    // fail if the address ignores the index or the gain.
    ASSERT_EQ(adv_second_cali_flag_get(rig.handle, 4, &status), 0);
    EXPECT_EQ(status, 0u);
    rig.module.set_register("gain", {0});
    ASSERT_EQ(adv_second_cali_flag_get(rig.handle, 3, &status), 0);
    EXPECT_EQ(status, 0u);
    rig.module.set_register("gain", {1});
    ASSERT_EQ(adv_second_cali_flag_set(rig.handle, 3, 0), 0);
    ASSERT_EQ(adv_second_cali_flag_get(rig.handle, 3, &status), 0);
    EXPECT_EQ(status, 0u);
}

// Runs the setter and getter of nine image levels on one rig, so values set earlier stay in the
// module while later ones are read.
TEST(ModuleCommands, EveryImageLevelReadsBackWhatWasSet) {
    struct Family {
        const char* name;
        // The setter is a std::function because the roi setter takes a signed int and needs a
        // lambda to adapt it. The getters share one signature, so a plain function pointer is
        // enough.
        std::function<int(ircmd_handle*, std::uint32_t)> set;
        int (*current)(ircmd_handle*, std::uint32_t*);
    };
    const Family families[] = {
        {"brightness", basic_image_brightness_level_set, basic_current_brightness_level_get},
        {"contrast", basic_image_contrast_level_set, basic_current_contrast_level_get},
        {"global contrast", basic_global_contrast_level_set, basic_global_contrast_level_get},
        {"detail", basic_image_detail_enhance_level_set, basic_current_detail_enhance_level_get},
        {"noise", basic_image_noise_reduction_level_set,
         basic_current_image_noise_reduction_level_get},
        {"roi",
         [](ircmd_handle* h, std::uint32_t v) { return basic_image_roi_level_set(h, int(v)); },
         basic_current_image_roi_level_get},
        {"gamma", basic_gamma_rate_set, basic_current_gamma_level_get},
        {"time noise", basic_time_noise_reduce_level_set, basic_time_noise_reduce_level_get},
        {"space noise", basic_space_noise_reduce_level_set, basic_space_noise_reduce_level_get},
    };
    Rig rig;
    // The levels run from 11 in steps of 7 up to 67 for the ninth family, so they stay distinct
    // and below the limit of 100 that the contrast setter enforces.
    std::uint32_t level = 11;
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        ASSERT_EQ(family.set(rig.handle, level), 0);
        std::uint32_t back = 0;
        ASSERT_EQ(family.current(rig.handle, &back), 0);
        EXPECT_EQ(back, level);
        level += 7;  // each family its own value, so none reads another's register
    }
}
