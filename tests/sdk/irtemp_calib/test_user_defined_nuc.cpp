// One user-defined calibration point as a pair of NUC values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calib_fixtures.h"
#include "irtemp_calib.h"

using calibtest::celsius_of;
using testing::HasSubstr;

namespace {

// Gives expected values from the same table the code under test reads, so they follow the table
// instead of being fixed numbers.
uint16_t lookup(const std::vector<uint16_t>& table, float celsius) {
    uint16_t nuc = 0;
    EXPECT_EQ(reverse_calc_NUC_with_nuc_t(table.data(), celsius, &nuc), 0);
    return nuc;
}

// Neutral factory and new arrays, the rising table, clear air; the camera saw NUC 2000 on a
// reference whose true temperature is NUC 3000.
class UserDefinedNuc : public testing::Test {
protected:
    UserDefinedNuc() {
        param.env = env_param{0.3f, 1.0f, 0.45f, 25.0f, 25.0f};
        // Both reference vtemps and the four reference temperatures stay 0: a single point takes
        // its vtemp from cur_vtemp and its temperatures from temp.
        param.second_calib_param =
            second_calib_param{16384, 0, 100, 1201, 1201, 8192, 0, 0, 0, 0, 0, 0};
        param.cur_vtemp = 600;
        tables = {kt.data(), bt.data(), table.data(), correct.data(),
                  static_cast<uint32_t>(correct.size())};
        result = {new_kt.data(), new_bt.data()};
    }

    int run(uint32_t mode) {
        // temp is both input and output, since some modes replace setting_temp; a test that runs
        // twice has to allow for that.
        return multi_point_calc_user_defined_nuc(&param, mode, &tables, &result, &temp, &nuc);
    }

    std::vector<uint16_t> table = calibtest::rising_table();
    std::vector<uint16_t> correct = calibtest::clear_air_table();
    std::vector<uint16_t> kt = std::vector<uint16_t>(IRTEMP_KTBT_LEN, 16384);
    std::vector<int16_t> bt = std::vector<int16_t>(IRTEMP_KTBT_LEN, 0);
    // Copied from kt, which therefore has to be declared earlier. Equal old and new arrays make
    // the carry from one to the other neutral until a test changes new_kt or new_bt.
    std::vector<uint16_t> new_kt = kt;
    std::vector<int16_t> new_bt = bt;
    multi_point_one_env_param param{};
    multi_point_calib_array tables{};
    two_point_calib_result result{};
    multi_point_temp temp{celsius_of(5000), celsius_of(5500)};
    multi_point_nuc nuc{};
};

}  // namespace

TEST_F(UserDefinedNuc, IdenticalArraysKeepTheLookedUpValues) {
    ASSERT_EQ(run(8), 0);
    EXPECT_NEAR(nuc.output_nuc, 2000, 1);  // the rounding of the reverse and forward steps
    EXPECT_EQ(nuc.setting_nuc, 3000);
    EXPECT_EQ(temp.setting_temp, celsius_of(5500));
}

TEST_F(UserDefinedNuc, OutputIsCarriedToTheNewArrays) {
    new_kt.assign(IRTEMP_KTBT_LEN, 2 * 16384);
    new_bt.assign(IRTEMP_KTBT_LEN, 10);
    // The factory arrays are neutral, so NUC 2000 goes back to 2000 before correction. The new
    // gain 32768 / 16384 = 2 and the offset 10 then give 4010.
    ASSERT_EQ(run(8), 0);
    EXPECT_NEAR(nuc.output_nuc, 2 * 2000 + 10, 2);
}

TEST_F(UserDefinedNuc, EnvironmentFactorTakesTheEnvironmentOut) {
    ASSERT_EQ(run(0), 0);  // emissivity 1 through clear air: nothing to take out
    EXPECT_EQ(nuc.setting_nuc, 3000);
    // Emissivity 0.5: KE 2.0 and BE the NUC value of the reflected temperature.
    param.env.ems = 0.5f;
    ASSERT_EQ(run(3), 0);
    // The reference contributes half its own value and half the reflected one. At 25 degrees the
    // table gives roughly 1540, so the setting comes out near 2270 instead of 3000.
    EXPECT_EQ(nuc.setting_nuc, (3000 + lookup(table, 25.0f)) / 2);
}

TEST_F(UserDefinedNuc, ReverseDistanceCorrectionReplacesTheSettingTemperature) {
    param.env.ems = 0.9f;
    // The function takes a pointer to a modifiable record, so it gets a copy and the run below
    // starts from the unchanged param.env.
    env_param env = param.env;
    float apparent = 0;
    ASSERT_EQ(reverse_enhance_distance_temp_correct(&env, correct.data(), 4088, temp.setting_temp,
                                                    &apparent),
              0);
    ASSERT_EQ(run(5), 0);
    EXPECT_EQ(temp.setting_temp, apparent);
    // Makes sure the comparison above means something: had the correction left the temperature
    // alone, both sides would simply equal the input.
    EXPECT_NE(apparent, celsius_of(5500));
    EXPECT_EQ(nuc.setting_nuc, lookup(table, apparent));
}

TEST_F(UserDefinedNuc, ErrorsCarryTheirCodes) {
    EXPECT_EQ(multi_point_calc_user_defined_nuc(nullptr, 8, &tables, &result, &temp, &nuc),
              IRTEMP_ERROR_PARAM);
    tables.correct_table = nullptr;
    EXPECT_EQ(run(8), IRTEMP_ERROR_PARAM);
    tables.correct_table = correct.data();
    result.new_bt_array = nullptr;
    EXPECT_EQ(run(8), IRTEMP_ERROR_PARAM);
    result.new_bt_array = new_bt.data();
    temp.output_temp = std::nanf("");
    EXPECT_EQ(run(8), IRTEMP_ERROR_NUC_LOOKUP);
    temp.output_temp = celsius_of(5000);
    temp.setting_temp = std::nanf("");
    EXPECT_EQ(run(8), IRTEMP_ERROR_NUC_LOOKUP);
    temp.setting_temp = celsius_of(5500);
    // One invalid distance gives two codes, depending on the mode: mode 5 fails in the reverse
    // distance correction, mode 1 while forming the environment factor.
    param.env.dist = -1.0f;
    EXPECT_EQ(run(5), IRTEMP_ERROR_REVERSE_SETTING);
    EXPECT_EQ(run(1), IRTEMP_ERROR_ENV_FACTOR);
    param.env.dist = 0.3f;
    // Going back through the factory arrays divides by this gain. The index is 600 - 101 = 499, so
    // zeroing any other entry would not test the point.
    kt[499] = 0;  // the factory gain at the point's index
    EXPECT_EQ(run(8), IRTEMP_ERROR_PARAM);
}

TEST_F(UserDefinedNuc, DispatcherVersions) {
    multi_point_param mp{};
    mp.high_env = param.env;
    mp.high_env.ems = 0.5f;
    mp.low_env = env_param{};  // not read
    mp.second_calib_param = param.second_calib_param;
    mp.cur_vtemp = param.cur_vtemp;
    multi_point_calib_handle handle{&mp, &tables, &temp, &nuc, 1, 0};
    // Version 0 has to come first. Its expected value rests on the setting temperature 5500, which
    // the version 1 call below replaces in temp.
    ASSERT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, 0, &result), 0);
    EXPECT_EQ(nuc.setting_nuc, (3000 + lookup(table, 25.0f)) / 2);  // environment factor
    ASSERT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, 1, &result), 0);
    EXPECT_NE(temp.setting_temp, celsius_of(5500));  // reverse distance correction
    EXPECT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, 3, &result),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, -1, &result),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(multi_point_calc_user_defined_nuc_with_version(nullptr, 0, &result),
              IRTEMP_ERROR_PARAM);
    tables.kt_array = nullptr;
    // A null array behind a valid handle is reported as TABLE_REBUILD, unlike the PARAM code for a
    // null handle or a version outside 0 to 2.
    EXPECT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, 0, &result),
              IRTEMP_ERROR_TABLE_REBUILD);
}

TEST_F(UserDefinedNuc, VersionThreeUsesTheSelectedAreaAndTheFullTable) {
    std::vector<uint16_t> full = calibtest::rising_table(IRTEMP_NUC_TABLE_FULL_LEN);
    std::vector<uint16_t> kt3(IRTEMP_KTBT_LONG_LEN, 16384);
    std::vector<int16_t> bt3(IRTEMP_KTBT_LONG_LEN, 0);
    std::vector<uint16_t> new_kt3(IRTEMP_KTBT_LONG_LEN, 16384);
    std::vector<int16_t> new_bt3(IRTEMP_KTBT_LONG_LEN, 25);
    multi_point_calib_input_param input{{kt3.data(), kt3.data(), kt3.data()},
                                        {bt3.data(), bt3.data(), bt3.data()},
                                        full.data(),
                                        correct.data(),
                                        4088};
    two_point_calib_result_version3 result3{{new_kt3.data(), new_kt3.data(), new_kt3.data()},
                                            {new_bt3.data(), new_bt3.data(), new_bt3.data()}};
    multi_point_param mp{};
    mp.high_env = param.env;
    mp.second_calib_param = param.second_calib_param;
    mp.second_calib_param.nuc_t_len = 16384;
    // The index range has to grow with the longer arrays; the copied record still holds 1201.
    mp.second_calib_param.ktbt_index_len = 3601;
    mp.cur_vtemp = 600;
    multi_point_calib_handle handle{&mp, &input, &temp, &nuc, 1, 2};
    const std::string text = calibtest::stdout_of([&] {
        ASSERT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, 2, &result3), 0);
    });
    EXPECT_THAT(text, HasSubstr("multi_point_nuc->output_nuc = "));
    // Without doubling, 5000 is NUC 1000, half the value in the short table. Neutral gains keep
    // it, and the new offset adds 25. The setting 5500 is 1500 in the same way, and emissivity 1
    // in clear air leaves it there.
    EXPECT_NEAR(nuc.output_nuc, 1000 + 25, 1);  // undoubled index of the full table
    EXPECT_EQ(nuc.setting_nuc, 1500);
    // The areas are 0 to 2, one for each pair of arrays, so 3 is just past the end.
    handle.temp_area = 3;
    calibtest::LogLevel level(1);
    const std::string failure = calibtest::stdout_of([&] {
        EXPECT_EQ(multi_point_calc_user_defined_nuc_with_version(&handle, 2, &result3),
                  IRTEMP_ERROR_TABLE_REBUILD);
    });
    EXPECT_THAT(failure, HasSubstr("temp_area is invalid"));
}

TEST_F(UserDefinedNuc, LensChangeForm) {
    new_kt.assign(IRTEMP_KTBT_LEN, 2 * 16384);
    ASSERT_EQ(
        multi_point_calc_user_defined_nuc_in_change_lens(&param, &tables, &result, &temp, &nuc), 0);
    EXPECT_EQ(nuc.output_nuc, 4000);
    EXPECT_EQ(nuc.setting_nuc, 3000);
    // The carried value is truncated to 16 bits, not limited to the NUC range; only values
    // without a 16-bit form are held at its ends.
    struct Case {
        int16_t new_bt;
        uint16_t output_nuc;
    };
    // The neutral factory arrays and the new gain of 2 carry 2000 to 4000. Adding 20000 gives
    // 24000, which is kept although it lies above the table's last NUC value of 16383. Adding
    // -5000 gives -1000, which an unsigned result cannot hold, so it becomes 0.
    for (const Case& c : {Case{20000, 24000}, Case{-5000, 0}}) {
        new_bt.assign(IRTEMP_KTBT_LEN, c.new_bt);
        ASSERT_EQ(
            multi_point_calc_user_defined_nuc_in_change_lens(&param, &tables, &result, &temp, &nuc),
            0);
        EXPECT_EQ(nuc.output_nuc, c.output_nuc) << c.new_bt;
    }
    new_kt.assign(IRTEMP_KTBT_LEN, 65535);
    new_bt.assign(IRTEMP_KTBT_LEN, 32767);
    temp.output_temp = celsius_of(12000);  // NUC 16000: 63997 + 32767 has no 16-bit form
    // The sum is 96764, above 65535, so the result is held at the upper end instead of wrapping
    // round to 31228.
    ASSERT_EQ(
        multi_point_calc_user_defined_nuc_in_change_lens(&param, &tables, &result, &temp, &nuc), 0);
    EXPECT_EQ(nuc.output_nuc, 65535);
    param.second_calib_param.ktbt_index_len = 0;
    EXPECT_EQ(
        multi_point_calc_user_defined_nuc_in_change_lens(&param, &tables, &result, &temp, &nuc),
        IRTEMP_ERROR_KTBT_INDEX);
    // ktbt_index_len is still 0 here, so getting the lookup code shows that the temperatures are
    // looked up before the index is computed. A change in that order would change which error a
    // caller sees.
    param.second_calib_param.nuc_t_len = 100;
    EXPECT_EQ(
        multi_point_calc_user_defined_nuc_in_change_lens(&param, &tables, &result, &temp, &nuc),
        IRTEMP_ERROR_NUC_LOOKUP);
}
