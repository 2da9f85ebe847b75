// Rebuild of NUC tables from calibration points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calib_fixtures.h"
#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"

using calibtest::rising_table;
using testing::HasSubstr;

namespace {

// Takes its argument by value, so the caller's table keeps its order. It turns a rising table into
// the falling, hot-mode form and back again.
std::vector<uint16_t> reversed(std::vector<uint16_t> table) {
    std::reverse(table.begin(), table.end());
    return table;
}

// Rising table shifted by `offset` entries toward higher NUC values, held at the table's bottom.
void expect_shifted(const std::vector<uint16_t>& out, int offset) {
    for (size_t m = 0; m < out.size(); ++m) {
        // With offset 100, out[600] must be 4500, the value the rising table has at 500, and
        // entries 0 to 100 hold 4000. The index is cast to int so that the difference may go below
        // 4000 before it is held. A failed ASSERT leaves this helper only, not the calling test.
        ASSERT_EQ(out[m], std::max<int>(4000, 4000 - offset + static_cast<int>(m))) << m;
    }
}

}  // namespace

TEST(NucRebuild, OutputEqualToSettingLeavesTheTableUnchanged) {
    std::vector<uint16_t> table = rising_table();
    std::vector<multi_point_nuc> points{{1000, 1000}, {5000, 5000}, {9000, 9000}};
    // 0xFFFF lies above the highest table value, 4000 + 8191 = 12191, so an entry that was never
    // written would show.
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN, 0xFFFF);
    ASSERT_EQ(multi_point_calc_new_nuc_table(table.data(), points.data(), 3, out.data()), 0);
    EXPECT_EQ(out, table);
}

TEST(NucRebuild, ConstantOffsetShiftsTheTable) {
    // The camera reads every reference 200 NUC values (100 entries) high.
    std::vector<uint16_t> table = rising_table();
    // Each pair is output first, setting second. The short table has one entry per two NUC values,
    // so output 1200 is entry 600 and setting 1000 is entry 500: the value at 500 has to move to
    // 600.
    std::vector<multi_point_nuc> points{{1200, 1000}, {9200, 9000}};
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    ASSERT_EQ(multi_point_calc_new_nuc_table(table.data(), points.data(), 2, out.data()), 0);
    expect_shifted(out, 100);
    // The rebuild writes to out only; the input table must come back as it was.
    EXPECT_EQ(table, rising_table());
}

TEST(NucRebuild, ColumnsAreSortedOnTheirOwn) {
    std::vector<uint16_t> table = rising_table();
    // Output order reversed against setting order: the sort pairs them again.
    std::vector<multi_point_nuc> points{{9200, 1000}, {1200, 9000}};
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    ASSERT_EQ(multi_point_calc_new_nuc_table(table.data(), points.data(), 2, out.data()), 0);
    expect_shifted(out, 100);
    // The sort happens in the caller's buffer, each column by itself, so afterwards the pairs are
    // no longer the ones passed in. A caller that needs the original pairing has to keep a copy.
    EXPECT_EQ(points[0].output_nuc, 1200);
    EXPECT_EQ(points[0].setting_nuc, 1000);
    EXPECT_EQ(points[1].output_nuc, 9200);
}

TEST(NucRebuild, HotModeTableComesBackUnchangedAndTheResultIsHot) {
    std::vector<uint16_t> hot = reversed(rising_table());
    // For a falling table the NUC scale is mirrored at 16384, so these are the points of the
    // constant offset test seen from the other end.
    std::vector<multi_point_nuc> points{{16384 - 1200, 16384 - 1000}, {16384 - 9200, 16384 - 9000}};
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    ASSERT_EQ(multi_point_calc_new_nuc_table(hot.data(), points.data(), 2, out.data()), 0);
    EXPECT_EQ(hot, reversed(rising_table()));
    // Turning the result round makes it comparable with the rising case; out itself is falling
    // like its input.
    expect_shifted(reversed(out), 100);
    EXPECT_EQ(points[0].setting_nuc, 1000);  // flipped and sorted in the caller's buffer
    EXPECT_EQ(points[1].output_nuc, 9200);
}

TEST(NucRebuild, FullLengthTableUsesTheSettingValuesAsBounds) {
    std::vector<uint16_t> table = rising_table(IRTEMP_NUC_TABLE_FULL_LEN);
    std::vector<multi_point_nuc> points{{2200, 2000}, {12200, 12000}};
    multi_point_calib_input_param input{};
    // The version passed to the call decides which record type calib_array is read as: version 2
    // goes with this input record, versions 0 and 1 with multi_point_calib_array. A mismatch
    // cannot be caught by the compiler.
    input.nuc_table = table.data();
    multi_point_calib_handle handle{};
    handle.calib_array = &input;
    handle.nuc = points.data();
    handle.count = 2;
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_FULL_LEN);
    ASSERT_EQ(multi_point_calc_new_nuc_table_with_version(&handle, 2, out.data()), 0);
    // The full table has one entry per NUC value, so an offset of 200 NUC values moves it by 200
    // entries, not 100.
    expect_shifted(out, 200);
}

TEST(NucRebuild, DispatcherPicksTheTableForm) {
    std::vector<uint16_t> table = rising_table();
    std::vector<multi_point_nuc> points{{1200, 1000}, {9200, 9000}};
    multi_point_calib_array array{};
    array.nuc_table = table.data();
    multi_point_calib_handle handle{};
    handle.calib_array = &array;
    handle.nuc = points.data();
    handle.count = 2;
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    for (uint32_t version : {0u, 1u}) {
        // Restored before each call because the rebuild may reorder the points. The new list has
        // the same length and fits the existing storage, so the pointer in handle.nuc stays valid.
        points = {{1200, 1000}, {9200, 9000}};
        ASSERT_EQ(multi_point_calc_new_nuc_table_with_version(&handle, version, out.data()), 0);
        expect_shifted(out, 100);
    }
    EXPECT_EQ(multi_point_calc_new_nuc_table_with_version(&handle, 3, out.data()),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(multi_point_calc_new_nuc_table_with_version(nullptr, 0, out.data()),
              IRTEMP_ERROR_PARAM);
    // One point gives no segment. The dispatcher reports this as a rebuild error, whereas the
    // direct call returns IRTEMP_ERROR_PARAM for the same input.
    handle.count = 1;
    EXPECT_EQ(multi_point_calc_new_nuc_table_with_version(&handle, 0, out.data()),
              IRTEMP_ERROR_TABLE_REBUILD);
    handle.calib_array = nullptr;
    // Back to a valid count, so the missing calib_array is the only fault left.
    handle.count = 2;
    EXPECT_EQ(multi_point_calc_new_nuc_table_with_version(&handle, 2, out.data()),
              IRTEMP_ERROR_TABLE_REBUILD);
}

TEST(NucRebuild, DegeneratePointsFailWithoutTouchingAnything) {
    // A falling table is used because it needs turning for the calculation: a failing call must
    // also leave it in its own order.
    const std::vector<uint16_t> original = reversed(rising_table());
    std::vector<uint16_t> table = original;
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN, 7);
    struct Case {
        std::vector<multi_point_nuc> points;
    };
    const Case cases[] = {
        {{{1200, 1000}, {1300, 1000}}},   // equal settings: zero denominator
        {{{1200, 1000}, {1200, 2000}}},   // equal outputs: positions that do not rise
        {{{1200, 1000}}},                 // one point: no segment
        {{{1200, 1000}, {40000, 9000}}},  // not a NUC value
    };
    for (const Case& c : cases) {
        // The call gets a copy, so the points of the case remain available for comparison
        // afterwards.
        std::vector<multi_point_nuc> points = c.points;
        EXPECT_EQ(multi_point_calc_new_nuc_table(table.data(), points.data(),
                                                 static_cast<uint16_t>(points.size()), out.data()),
                  IRTEMP_ERROR_PARAM);
        EXPECT_EQ(points[0].output_nuc, c.points[0].output_nuc);
    }
    EXPECT_EQ(table, original);
    EXPECT_EQ(out, std::vector<uint16_t>(IRTEMP_NUC_TABLE_LEN, 7));
    std::vector<multi_point_nuc> points{{1200, 1000}, {9200, 9000}};
    EXPECT_EQ(multi_point_calc_new_nuc_table(nullptr, points.data(), 2, out.data()),
              IRTEMP_ERROR_PARAM);
}

TEST(NucRebuild, ExtrapolationIsHeldAtTheTableRange) {
    // A gain of 0.5: X(i) = i / 2 + 1000 leaves both ends of the output outside the positions.
    std::vector<uint16_t> table = rising_table();
    // In table entries the settings 1000 and 3000 map to the outputs 1500 and 2500, which gives
    // the slope of one half.
    std::vector<multi_point_nuc> points{{3000, 2000}, {5000, 6000}};
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    ASSERT_EQ(multi_point_calc_new_nuc_table(table.data(), points.data(), 2, out.data()), 0);
    EXPECT_EQ(out[0], 4000);
    // Positions run from X(0) = 1000 to X(8191) = 5095.5. Entry 999 lies just below the first one
    // and takes the bottom value rather than an extrapolated, lower one.
    EXPECT_EQ(out[999], 4000);
    // Inside the range the relation is inverted: X(i) = 3000 gives i = 2 * (3000 - 1000) = 4000.
    EXPECT_EQ(out[3000], 4000 + 4000);
    EXPECT_EQ(out[8191], 4000 + 8191);
}

TEST(LeastSquares, SolvesAQuadraticOverFourteenBitAbscissae) {
    const double x[] = {0, 1000, 2500, 4000, 8000};
    double y[5];
    for (int i = 0; i < 5; ++i) {
        y[i] = 1e-5 * x[i] * x[i] + 0.5 * x[i] + 30;
    }
    double a = 0, b = 0, c = 0;
    calibtest::LogLevel level(1);
    const std::string text = calibtest::stdout_of(
        [&] { ASSERT_EQ(irtemp::ordinary_least_squares(x, y, 5, &a, &b, &c), 0); });
    // The tolerances follow the size of the abscissae: at x = 8000 an error of 1e-12 in a moves y
    // by 6.4e-5, and one of 1e-8 in b moves it by 8e-5.
    EXPECT_NEAR(a, 1e-5, 1e-12);
    EXPECT_NEAR(b, 0.5, 1e-8);
    EXPECT_NEAR(c, 30, 1e-5);
    EXPECT_THAT(text, HasSubstr("a=0.000010000000,\nb=0.500000,\nc=30.000000\n\n"));
    EXPECT_THAT(text, HasSubstr("\xc4\xe2\xba\xcf\xb7\xbd\xb3\xcc\xce\xaa\xa3\xba   y="));
    // The value of the curve at x = 1000: 10 + 500 + 30.
    EXPECT_THAT(text, HasSubstr("y=540.0000000000\n"));
}

TEST(LeastSquares, FewerThanThreeDistinctAbscissaeFail) {
    // Four points but only two distinct abscissae, so no single parabola is determined and the
    // system cannot be solved.
    const double x[] = {5, 5, 9, 9};
    const double y[] = {1, 2, 3, 4};
    double a = 0, b = 0, c = 0;
    EXPECT_EQ(irtemp::ordinary_least_squares(x, y, 4, &a, &b, &c), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(irtemp::ordinary_least_squares(x, y, 2, &a, &b, &c), IRTEMP_ERROR_PARAM);
}

TEST(NucRebuild, LensChangeFitsAllPoints) {
    std::vector<uint16_t> table = rising_table();
    std::vector<multi_point_nuc> points{{1200, 1000}, {5200, 5000}, {9200, 9000}};
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    ASSERT_EQ(
        multi_point_calc_new_nuc_table_in_change_lens(table.data(), points.data(), 3, out.data()),
        0);
    // Points on a line: the fit is that line.
    expect_shifted(out, 100);
    // Two points are enough for the rebuild by segments but not for this form, which fits three
    // coefficients.
    std::vector<multi_point_nuc> two{{1200, 1000}, {9200, 9000}};
    EXPECT_EQ(
        multi_point_calc_new_nuc_table_in_change_lens(table.data(), two.data(), 2, out.data()),
        IRTEMP_ERROR_PARAM);
}

TEST(OnePointCorrect, ReplacesOnlyTheRegionOfTheUserPoint) {
    std::vector<uint16_t> table = rising_table();
    struct Case {
        uint16_t user_setting;
        uint16_t user_output;
        size_t begin;
        size_t end;
    };
    // The bounds are the bracket settings halved into table entries: 1000 gives 500 and 9000 gives
    // 4500. The user's setting chooses the region, and its upper bound is exclusive.
    const Case cases[] = {
        {5000, 5200, 500, 4500},                     // between the brackets
        {400, 600, 0, 500},                          // below the first
        {12000, 12400, 4500, IRTEMP_NUC_TABLE_LEN},  // above the second
    };
    for (const Case& c : cases) {
        // Order matters here: the two bracket points come first, the lower one leading, and the
        // user's point is last.
        std::vector<multi_point_nuc> points{
            {1000, 1000}, {9000, 9000}, {c.user_output, c.user_setting}};
        std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
        ASSERT_EQ(multi_point_calc_one_point_correct(table.data(), points.data(), 3, out.data()),
                  0);
        int changed = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (i < c.begin || i >= c.end) {
                // Outside the region the factory values must be copied exactly, without any
                // rounding from a recalculation.
                ASSERT_EQ(out[i], table[i]) << c.user_setting << " entry " << i;
            } else if (out[i] != table[i]) {
                ++changed;
            }
        }
        // Inside the region a single changed entry is enough, since the corrected curve may
        // coincide with the factory one in places.
        EXPECT_GT(changed, 0) << c.user_setting;
    }
}

TEST(OnePointCorrect, HotModeTableIsRestored) {
    const std::vector<uint16_t> original = reversed(rising_table());
    std::vector<uint16_t> hot = original;
    std::vector<multi_point_nuc> points{
        {16384 - 1000, 16384 - 1000}, {16384 - 9000, 16384 - 9000}, {16384 - 5200, 16384 - 5000}};
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    ASSERT_EQ(multi_point_calc_one_point_correct(hot.data(), points.data(), 3, out.data()), 0);
    EXPECT_EQ(hot, original);
    // Outside the region the result is the hot factory table itself.
    EXPECT_EQ(out[0], original[0]);
    // Entry 8191 - i of the falling table corresponds to entry i of the rising one. 4600 lies
    // above the upper bracket at 4500, while 2500 is the setting of the user's point and so must
    // differ.
    EXPECT_EQ(out[8191 - 4600], original[8191 - 4600]);
    EXPECT_NE(out[8191 - 2500], original[8191 - 2500]);
}

TEST(OnePointCorrect, RefusesABadCountOrOrder) {
    std::vector<uint16_t> table = rising_table();
    std::vector<uint16_t> out(IRTEMP_NUC_TABLE_LEN);
    // The bracket points are in falling order. The first call fails on the count of 2 before that
    // matters; the second has a valid count and fails on the order.
    std::vector<multi_point_nuc> points{{9000, 9000}, {1000, 1000}, {5000, 5000}};
    calibtest::LogLevel level(1);
    std::string text = calibtest::stdout_of([&] {
        EXPECT_EQ(multi_point_calc_one_point_correct(table.data(), points.data(), 2, out.data()),
                  IRTEMP_ERROR_PARAM);
    });
    EXPECT_THAT(text, HasSubstr("temp num is in valid."));
    text = calibtest::stdout_of([&] {
        EXPECT_EQ(multi_point_calc_one_point_correct(table.data(), points.data(), 3, out.data()),
                  IRTEMP_ERROR_PARAM);
    });
    EXPECT_THAT(text, HasSubstr("first temperature point.9000 1000"));
    // Unlike the rebuild from many points, this function does not sort wrongly ordered brackets;
    // it refuses them and leaves them as they are.
    EXPECT_EQ(points[0].setting_nuc, 9000);
    // The user's point on a bracket point gives two equal settings.
    std::vector<multi_point_nuc> on_bracket{{1000, 1000}, {9000, 9000}, {9100, 9000}};
    // Count and order are valid here, so the equal settings are noticed only in the rebuild step,
    // which explains the different error code.
    EXPECT_EQ(multi_point_calc_one_point_correct(table.data(), on_bracket.data(), 3, out.data()),
              IRTEMP_ERROR_TABLE_REBUILD);
    EXPECT_EQ(table, rising_table());
}
