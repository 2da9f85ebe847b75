// Second calibration of KT/BT and the recalibration after a lens change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calib_fixtures.h"
#include "irtemp_calib.h"

using calibtest::celsius_of;
using testing::HasSubstr;

namespace {

// References at table entries 3000 (NUC 6000, vtemp 700, index 599) and 1000 (NUC 2000,
// vtemp 500, index 399); the camera measured exactly the true temperatures.
struct Rig {
    // The members below are initialised before this body runs, so the raw pointers put into tables
    // and result already refer to filled vectors. Tests may change elements in place and the
    // pointers still see the change, but growing a vector would leave them dangling, and a copied
    // Rig would still point at the buffers of its source.
    Rig() {
        const env_param clear{0.3f, 1.0f, 0.45f, 25.0f, 25.0f};
        param.high_env = clear;
        param.low_env = clear;
        param.second_calib_param = second_calib_param{16384,
                                                      0,
                                                      100,
                                                      1201,
                                                      1201,
                                                      8192,
                                                      700,
                                                      500,
                                                      celsius_of(7000),
                                                      celsius_of(5000),
                                                      celsius_of(7000),
                                                      celsius_of(5000)};
        tables = {kt.data(), bt.data(), table.data(), correct.data(), 4088};
        result = {new_kt.data(), new_bt.data()};
    }

    second_calib_param& scp() { return param.second_calib_param; }
    int run(uint32_t mode) {
        return advanced_ktbt_recal_double_point_calculate(&param, mode, &tables, &result);
    }

    // What the corrected camera reads for a reference it measured as `actual` (1/16 K).
    int corrected(double actual, uint16_t vtemp) {
        // The array index is the vtemp less 101, so 700 gives 599 and 500 gives 399, the two
        // entries named above.
        const int k = vtemp - 101;
        uint16_t measured = 0;
        // The table lookup gives the NUC value the camera put out with its factory arrays; 6900
        // becomes 5800. EXPECT is used because an ASSERT cannot return from a function that yields
        // a value.
        EXPECT_EQ(reverse_calc_NUC_with_nuc_t(table.data(), celsius_of(actual), &measured), 0);
        // Inverts the factory correction, offset first and then gain, to recover the value before
        // KT/BT. The new arrays are then applied to that same input, so the result shows what the
        // recalibration changed. The integer division drops a fraction, one reason the callers
        // allow a few counts.
        const int before = static_cast<int>((measured - bt[k]) * 16384 / kt[k]);
        const ktbt_param p{16384, 0, 100, new_kt.data(), new_bt.data(), vtemp};
        uint16_t out = 0;
        EXPECT_EQ(ktbt_correct_process(&p, static_cast<uint16_t>(before), &out), 0);
        return out;
    }

    std::vector<uint16_t> table = calibtest::rising_table();
    std::vector<uint16_t> correct = calibtest::clear_air_table();
    std::vector<uint16_t> kt = std::vector<uint16_t>(IRTEMP_KTBT_LEN, 16384);
    std::vector<int16_t> bt = std::vector<int16_t>(IRTEMP_KTBT_LEN, 0);
    // Filled with 1, a value no successful run here is expected to leave throughout, so a failed
    // run can be shown to have written nothing.
    std::vector<uint16_t> new_kt = std::vector<uint16_t>(IRTEMP_KTBT_LEN, 1);
    std::vector<int16_t> new_bt = std::vector<int16_t>(IRTEMP_KTBT_LEN, 1);
    multi_point_param param{};
    multi_point_calib_array tables{};
    two_point_calib_result result{};
};

// Rig is a separate base so that a test can also build further, independent rigs; the failure
// table below does so for each case.
class SecondCal : public testing::Test, public Rig {};

}  // namespace

TEST_F(SecondCal, ActualEqualToTargetGivesKcOneAndBcZero) {
    calibtest::LogLevel level(0);
    // ASSERT inside the lambda leaves just the lambda, not the test, so the checks after it still
    // run on whatever text was captured.
    const std::string text = calibtest::stdout_of([&] { ASSERT_EQ(run(8), 0); });
    EXPECT_THAT(text, HasSubstr("] Kc = 1.000000\n"));
    EXPECT_THAT(text, HasSubstr("] Bc = 0.000000\n"));
    EXPECT_THAT(text, HasSubstr("] Kd = 1.000000\n"));
    EXPECT_EQ(new_kt, kt);
    EXPECT_EQ(new_bt, bt);
}

// Actual 6900 and 5100 are NUC 5800 and 2200, a span of 3600 where the targets span 4000. The
// correction therefore needs a gain of 4000 / 3600 = 1.111 and an offset of about -444: 5800
// becomes 6444 - 444 = 6000, and 2200 becomes 2444 - 444 = 2000.
TEST_F(SecondCal, CompressedSpanIsCorrectedAtBothReferences) {
    scp().actual_high_temp = celsius_of(6900);
    scp().actual_low_temp = celsius_of(5100);
    ASSERT_EQ(run(8), 0);
    EXPECT_NEAR(corrected(6900, 700), 6000, 2);
    EXPECT_NEAR(corrected(5100, 500), 2000, 2);
}

TEST_F(SecondCal, FactoryArraysThatVaryWithTheIndex) {
    for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
        // Gain and offset now depend on the index: 15599 and -9 at the high reference, 15399 and
        // 11 at the low one. The gains differ by about 1.3 percent, so mixing up the two indices
        // would miss the targets by far more than the tolerance of 3.
        kt[i] = static_cast<uint16_t>(15000 + i);
        bt[i] = static_cast<int16_t>(50 - i / 10);
    }
    scp().actual_high_temp = celsius_of(7100);
    scp().actual_low_temp = celsius_of(4950);
    ASSERT_EQ(run(8), 0);
    EXPECT_NEAR(corrected(7100, 700), 6000, 3);
    EXPECT_NEAR(corrected(4950, 500), 2000, 3);
}

TEST_F(SecondCal, EnvironmentMethods) {
    ASSERT_EQ(run(8), 0);
    // These are copies, because each further run overwrites new_kt and new_bt through the pointers
    // in result.
    const std::vector<uint16_t> plain_kt = new_kt;
    const std::vector<int16_t> plain_bt = new_bt;
    ASSERT_EQ(run(2), 0);  // emissivity 1 in clear air: the environment factor is neutral
    EXPECT_EQ(new_kt, plain_kt);
    EXPECT_EQ(new_bt, plain_bt);

    param.high_env.ems = 0.9f;
    param.low_env.ems = 0.9f;
    const float high = scp().target_high_celsius;
    // Mode 6 writes the converted target back into param, so repeating the call converts an
    // already converted value. A caller that wants the same answer twice has to restore the
    // targets first.
    ASSERT_EQ(run(6), 0);
    const float once = scp().target_high_celsius;
    EXPECT_NE(once, high);  // replaced in the caller's record
    ASSERT_EQ(run(6), 0);
    EXPECT_NE(scp().target_high_celsius, once);  // and again on a second call

    multi_point_one_env_param one{};
    one.env = param.low_env;
    one.env.ems = 1.0f;
    one.second_calib_param = param.second_calib_param;
    // The record copied above carries the targets that mode 6 replaced twice, and the copied
    // environment still has emissivity 0.9. Both are set back, otherwise the single-environment
    // call could not be compared with the plain result.
    one.second_calib_param.target_high_celsius = celsius_of(7000);
    one.second_calib_param.target_low_celsius = celsius_of(5000);
    ASSERT_EQ(new_ktbt_recal_double_point_calculate(&one, 0, &tables, &result), 0);
    EXPECT_EQ(new_kt, plain_kt);
}

TEST_F(SecondCal, FailuresCarryTheirCodesAndLeaveTheResult) {
    const std::vector<uint16_t> untouched(IRTEMP_KTBT_LEN, 1);
    EXPECT_EQ(advanced_ktbt_recal_double_point_calculate(nullptr, 8, &tables, &result),
              IRTEMP_ERROR_PARAM);
    // The table is required in mode 8 as well; it is put back afterwards so that the fault does
    // not outlast this check.
    tables.correct_table = nullptr;
    EXPECT_EQ(run(8), IRTEMP_ERROR_PARAM);
    tables.correct_table = correct.data();

    struct Case {
        const char* what;
        void (*spoil)(Rig*);
        int code;
    };
    // The code tells how far the calculation got. Faults in the targets, the lookups, the index or
    // the factory gain end as SITF_OFFSET, while those that appear when the new gain is formed end
    // as KTBT_UPDATE. In the last case the actual values are NUC 6000 and 5996: a span of 4
    // against 4000 asks for a gain of 1000, or 16384000 in units of 1/16384, far above 65535.
    const Case cases[] = {
        {"equal targets",
         [](Rig* t) { t->scp().target_low_celsius = t->scp().target_high_celsius; },
         IRTEMP_ERROR_SITF_OFFSET},
        {"unreadable actual", [](Rig* t) { t->scp().actual_low_temp = std::nanf(""); },
         IRTEMP_ERROR_SITF_OFFSET},
        {"zero gain at a reference", [](Rig* t) { t->kt[599] = 0; }, IRTEMP_ERROR_SITF_OFFSET},
        {"no index range", [](Rig* t) { t->scp().ktbt_index_len = 0; }, IRTEMP_ERROR_SITF_OFFSET},
        {"equal actual readings",
         [](Rig* t) { t->scp().actual_low_temp = t->scp().actual_high_temp; },
         IRTEMP_ERROR_KTBT_UPDATE},
        {"gain beyond 16 bits", [](Rig* t) { t->scp().actual_low_temp = celsius_of(6998); },
         IRTEMP_ERROR_KTBT_UPDATE},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps one spoiled input from reaching the next and starts the
        // result arrays at 1 again.
        Rig fresh;
        c.spoil(&fresh);
        EXPECT_EQ(fresh.run(8), c.code) << c.what;
        EXPECT_EQ(fresh.new_kt, untouched) << c.what;
    }
}

TEST_F(SecondCal, VersionDispatcher) {
    multi_point_calib_handle handle{&param, &tables, nullptr, nullptr, 0, 0};
    // Version 0 is tried first, while the targets are still those set by the constructor; with
    // actual equal to target it must reproduce the factory gains.
    ASSERT_EQ(new_ktbt_recal_double_point_calculate_with_version(&handle, 0, &result), 0);
    EXPECT_EQ(new_kt, kt);
    calibtest::LogLevel level(0);
    std::string text = calibtest::stdout_of([&] {
        ASSERT_EQ(new_ktbt_recal_double_point_calculate_with_version(&handle, 1, &result), 0);
    });
    EXPECT_THAT(text, HasSubstr("reverse_enhance_distance_temp_correct temp_high = "));
    EXPECT_EQ(new_ktbt_recal_double_point_calculate_with_version(&handle, 3, &result),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(new_ktbt_recal_double_point_calculate_with_version(nullptr, 0, &result),
              IRTEMP_ERROR_PARAM);
    // A missing table behind a valid handle comes back as KTBT_UPDATE, whereas a null handle or an
    // unknown version gives PARAM.
    tables.nuc_table = nullptr;
    EXPECT_EQ(new_ktbt_recal_double_point_calculate_with_version(&handle, 0, &result),
              IRTEMP_ERROR_KTBT_UPDATE);
}

TEST_F(SecondCal, VersionTwoUpdatesAllThreePairsAndPrintsTheCoefficients) {
    std::vector<uint16_t> full = calibtest::rising_table(IRTEMP_NUC_TABLE_FULL_LEN);
    std::vector<uint16_t> kts[3];
    std::vector<int16_t> bts[3];
    std::vector<uint16_t> new_kts[3];
    std::vector<int16_t> new_bts[3];
    multi_point_calib_input_param input{};
    two_point_calib_result_version3 result3{};
    for (int p = 0; p < 3; ++p) {
        kts[p].assign(IRTEMP_KTBT_LEN, static_cast<uint16_t>(16384 - 1000 * p));
        bts[p].assign(IRTEMP_KTBT_LEN, static_cast<int16_t>(10 * p));
        new_kts[p].assign(IRTEMP_KTBT_LEN, 1);
        new_bts[p].assign(IRTEMP_KTBT_LEN, 1);
        // The pointers are taken after assign, which allocates the buffers; taken earlier they
        // would not refer to the data.
        input.kt_array[p] = kts[p].data();
        input.bt_array[p] = bts[p].data();
        result3.new_kt_array[p] = new_kts[p].data();
        result3.new_bt_array[p] = new_bts[p].data();
    }
    input.nuc_table = full.data();
    input.correct_table = correct.data();
    input.correct_table_len = 4088;
    scp().nuc_t_len = 16384;
    // The camera reads the high reference 100 NUC values high.
    scp().target_high_celsius = celsius_of(10000);
    scp().target_low_celsius = celsius_of(6000);
    scp().actual_high_temp = celsius_of(10100);
    scp().actual_low_temp = celsius_of(6000);
    multi_point_calib_handle handle{&param, &input, nullptr, nullptr, 0, 0};
    const std::string text = calibtest::stdout_of([&] {
        ASSERT_EQ(new_ktbt_recal_double_point_calculate_with_version(&handle, 2, &result3), 0);
    });
    EXPECT_THAT(text, HasSubstr("Kc = 0.975"));
    EXPECT_THAT(text, HasSubstr("Bd = "));
    for (int p = 0; p < 3; ++p) {
        // Every pair is scaled by the same Kc * Kd (< 1: the camera's span is too wide).
        EXPECT_LT(new_kts[p][0], kts[p][0]) << p;
        EXPECT_NEAR(new_kts[p][0] / static_cast<double>(kts[p][0]),
                    new_kts[0][0] / static_cast<double>(kts[0][0]), 1e-3);
    }
    // Three pairs exist, so the areas run from 0 to 2 and 3 is the first invalid one. The failure
    // is logged at each level from the inner lookup out to the dispatcher's callee, and the
    // substrings below check that chain.
    handle.temp_area = 3;
    calibtest::LogLevel level(1);
    const std::string failure = calibtest::stdout_of([&] {
        EXPECT_EQ(new_ktbt_recal_double_point_calculate_with_version(&handle, 2, &result3),
                  IRTEMP_ERROR_KTBT_UPDATE);
    });
    EXPECT_THAT(failure, HasSubstr("] data is NULL\n"));
    EXPECT_THAT(failure, HasSubstr("] reverse_calc_nuc_with_ktbt failed\n"));
    EXPECT_THAT(failure,
                HasSubstr("] calculate_target_sitf_and_offset_before_ktbt_with_version3 failed\n"));
    EXPECT_THAT(failure,
                HasSubstr("] advanced_ktbt_recal_double_point_calculate_version3 failed\n"));
}

class LensChange : public SecondCal {
protected:
    // Runs after the Rig constructor and changes kt in place, so tables already points at the
    // varying gains.
    LensChange() {
        for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
            kt[i] = static_cast<uint16_t>(15000 + i);
        }
        scp().ktbt_array_len = 5;  // no effect: the lens change always writes 1201 entries
    }
    int run_lens() {
        return new_ktbt_recal_double_point_calculate_in_change_lens(&param, &coef, &tables,
                                                                    &result);
    }
    lens_change_coef coef{{0.5, 1e-3, 0, 0}, {3, 0, 0, 0}};
};

// With equal spans the kt curve drops out although its coefficients are not flat. Each gain is
// divided by the one at index 499, 15499: entry 0 becomes 16384 * 15000 / 15499 = 15856.5. The
// constant 3 of the second coefficient set is scaled by the new gain, giving about 2.9 there.
TEST_F(LensChange, EqualSpansRenormaliseTheGainsToTheMeanVtemp) {
    ASSERT_EQ(run_lens(), 0);
    // vtemp_avg 600 reaches index 499.
    for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
        const double gain = 16384.0 * kt[i] / kt[499];
        ASSERT_NEAR(new_kt[i], gain, 1.0) << i;
        ASSERT_NEAR(new_bt[i], 3.0 * new_kt[i] / 16384.0, 1.0) << i;
    }
}

TEST_F(LensChange, UnequalSpansFollowTheCorrectionCurve) {
    scp().actual_high_temp = celsius_of(7100);
    ASSERT_EQ(run_lens(), 0);
    // At the mean vtemp the correction curve enters relative to itself: the gain there stays 1.0;
    // elsewhere the curve moves the gains away from the plain renormalisation.
    EXPECT_NEAR(new_kt[499], 16384, 1.0);
    // The limit of 5 lies well above the rounding error of 1 allowed in the equal-span test, so
    // the difference must come from the curve.
    EXPECT_GT(std::fabs(new_kt[0] - 16384.0 * kt[0] / kt[499]), 5.0);
}

TEST_F(LensChange, Failures) {
    EXPECT_EQ(
        new_ktbt_recal_double_point_calculate_in_change_lens(nullptr, &coef, &tables, &result),
        IRTEMP_ERROR_PARAM);
    scp().target_low_celsius = std::nanf("");
    EXPECT_EQ(run_lens(), IRTEMP_ERROR_NUC_LOOKUP);
    scp().target_low_celsius = celsius_of(5000);
    scp().ktbt_index_len = 0;
    EXPECT_EQ(run_lens(), IRTEMP_ERROR_KTBT_INDEX);
    scp().ktbt_index_len = 1201;
    // The mean is 3500, which would be index 3399 in arrays of 1201 entries.
    scp().high_vtemp = 4000;  // mean vtemp beyond the arrays
    scp().low_vtemp = 3000;
    EXPECT_EQ(run_lens(), IRTEMP_ERROR_PARAM);
    scp().high_vtemp = 700;
    scp().low_vtemp = 500;
    // The other two kt coefficients are 0 already, so this makes the whole curve 0 and leaves
    // nothing to divide by at the mean.
    coef.kt_coef[0] = 0;  // no correction at the mean vtemp
    coef.kt_coef[1] = 0;
    EXPECT_EQ(run_lens(), IRTEMP_ERROR_PARAM);
    // One check at the end covers all the failures above, since none of them resets the array.
    EXPECT_EQ(new_kt, std::vector<uint16_t>(IRTEMP_KTBT_LEN, 1));
}

TEST_F(LensChange, ActualPassLogsTheHighVtempBetweenItsTwoIndices) {
    calibtest::LogLevel level(0);
    const std::string text = calibtest::stdout_of([&] { ASSERT_EQ(run_lens(), 0); });
    // Four index computations: low and high of the target pass, then low and high of the actual
    // pass, whose high vtemp line stands between the last two.
    std::vector<size_t> index_lines;
    for (size_t at = text.find("] ktbt_index = "); at != std::string::npos;
         at = text.find("] ktbt_index = ", at + 1)) {
        index_lines.push_back(at);
    }
    // Must stop the test on a wrong count, because the entries 2 and 3 are read below.
    ASSERT_EQ(index_lines.size(), 4u);
    const size_t vtemp_line = text.find("] multi_point_param->second_calib_param.high_vtemp =");
    ASSERT_NE(vtemp_line, std::string::npos);
    EXPECT_GT(vtemp_line, index_lines[2]);
    EXPECT_LT(vtemp_line, index_lines[3]);
}
