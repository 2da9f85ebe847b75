// New KT/BT arrays from references measured at several sensor temperatures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calib_fixtures.h"
#include "irtemp_calib.h"

using testing::HasSubstr;

namespace {

// Three points whose gains and offsets (K 10650, 16384, 35499; B 199, 0, -666) sit in the factory
// arrays at indices 200, 300 and 400, and whose vtemps (slope 0.1 against point_temp, so K_Temp
// 16384) put them at positions 200, 300 and 400 + shift.
class MultiPointKtbt : public testing::Test {
protected:
    // Rounding the lines at the knots is exact, so kt[200] is 10650 and bt[400] is -666. Over the
    // whole array kt rises and bt falls at every step, so a gain or offset occurs at one index
    // only and its lookup has a single answer.
    MultiPointKtbt() : kt(IRTEMP_KTBT_LEN), bt(IRTEMP_KTBT_LEN) {
        const double ks[3] = {10650, 16384, 35499};
        const double bs[3] = {199, 0, -666};
        for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
            kt[i] = static_cast<uint16_t>(std::lround(piecewise(ks, i, 10, 1)));
            bt[i] = static_cast<int16_t>(std::lround(piecewise(bs, i, -2, -1)));
        }
        p.direction = 0;
        // This field holds the index of the last point, not a count: 2 stands for three points
        // here, and the failure cases below use 0 for a single point.
        p.calib_point_num = 2;
        p.ref_point = 0;
        p.ktbt_len = IRTEMP_KTBT_LEN;
        // Position wanted for the vtemp of ref_point. B_Temp is derived from it: vtemp 1000 at
        // slope 1.0 gives 1000, so B_Temp becomes 200 - 1000 = -800.
        p.ref_position = 200;
        p.Address_CA = 0;
        // H - L is 10000, 6500 and 3000. The middle span is the reference, so the gains are 16384
        // * 6500 / 10000 = 10650, 16384, and 16384 * 6500 / 3000 = 35499. The offsets are the
        // middle reading minus the scaled one, cut toward zero: 1500 - 2000 * 10650 / 16384 =
        // 199.95 gives 199, and 1500 - 1000 * 35499 / 16384 = -666.7 gives -666.
        const uint16_t h[3] = {12000, 8000, 4000};
        const uint16_t l[3] = {2000, 1500, 1000};
        for (int i = 0; i < 3; ++i) {
            p.H[i] = h[i];
            p.L[i] = l[i];
            p.point_vtemp[i] = static_cast<uint16_t>(1000 + 100 * i);
            p.point_temp[i] = p.point_vtemp[i] / 10.0f;
        }
    }

    // Linear through the knots at 200, 300, 400, with the given slopes outside them.
    static double piecewise(const double v[3], int i, double below, double above) {
        // Each branch is half open, so a knot belongs to the segment on its right and still yields
        // v exactly. Index 250 of the gains gives 10650 + 5734 * 50 / 100 = 13517.
        if (i < 200)
            return v[0] + below * (i - 200);
        if (i < 300)
            return v[0] + (v[1] - v[0]) * (i - 200) / 100.0;
        if (i < 400)
            return v[1] + (v[2] - v[1]) * (i - 300) / 100.0;
        return v[2] + above * (i - 400);
    }

    // The record p is both input and output: K_Temp, B_Temp, K, B and P are written back into it.
    // The arrays go in as bare pointers, so all four must hold p.ktbt_len entries before the call.
    int run() {
        return multi_point_calc_new_kt_bt(&p, kt.data(), bt.data(), new_kt.data(), new_bt.data());
    }

    std::vector<uint16_t> kt;
    std::vector<int16_t> bt;
    // Prefilled with 1, which occurs in neither factory array, so a failing call that wrote to the
    // outputs would show.
    std::vector<uint16_t> new_kt = std::vector<uint16_t>(IRTEMP_KTBT_LEN, 1);
    std::vector<int16_t> new_bt = std::vector<int16_t>(IRTEMP_KTBT_LEN, 1);
    multi_point_ktbt_param p{};
};

}  // namespace

TEST_F(MultiPointKtbt, PointsAtTheirOwnPositionsReproduceTheFactoryArrays) {
    // An ASSERT inside the lambda leaves the lambda only; the checks below still run after a
    // failure.
    const std::string text = calibtest::stdout_of([&] { ASSERT_EQ(run(), 0); });
    // The slope is 0.1 and the short arrays scale it by 163840, which gives 16384, or one position
    // per vtemp step.
    EXPECT_EQ(p.K_Temp, 16384);
    EXPECT_EQ(p.B_Temp, -800);
    const uint16_t k[3] = {10650, 16384, 35499};
    const int16_t b[3] = {199, 0, -666};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.K[i], k[i]) << i;
        EXPECT_EQ(p.B[i], b[i]) << i;
        EXPECT_EQ(p.P[i], 200 + 100 * i) << i;
    }
    // Each point's position equals the index of its gain and offset, so the warp maps every
    // position to itself, outside the outer knots as well.
    EXPECT_EQ(new_kt, kt);
    EXPECT_EQ(new_bt, bt);
    // Printed whatever the log level.
    EXPECT_THAT(text, HasSubstr("Ktemp = 16384\nBtemp = -800\n"));
    EXPECT_THAT(text, HasSubstr("K[2] = 35499\nB[2] = -666\nP[2] = 400\n"));
}

TEST_F(MultiPointKtbt, NewPositionsWarpTheArraysAndHoldThemInTheFactoryRange) {
    p.ref_position = 210;  // every point moves 10 positions up
    calibtest::stdout_of([&] { ASSERT_EQ(run(), 0); });
    // Position 210 for vtemp 1000 needs 210 - 1000 = -790. The slope does not depend on
    // ref_position.
    EXPECT_EQ(p.B_Temp, -790);
    for (int m = 0; m < IRTEMP_KTBT_LEN; ++m) {
        // Below position 10 the extrapolation leaves the factory range and is held at its end.
        const int from = m < 10 ? 0 : m - 10;
        // The move is by whole positions, so no interpolation error can enter and exact equality
        // is required: new_kt[210] is kt[200], which is 10650.
        ASSERT_EQ(new_kt[m], kt[from]) << m;
        ASSERT_EQ(new_bt[m], bt[from]) << m;
    }
}

TEST_F(MultiPointKtbt, LongArraysTripleTheSlope) {
    for (int i = 0; i < 3; ++i) {
        // Slope 0.03 gives 0.03 * 163840 = 4915.2, cut to 4915. The fraction is wanted here,
        // because tripling before or after the cut then gives different results.
        p.point_temp[i] = p.point_vtemp[i] * 0.03f;
    }
    calibtest::stdout_of([&] { run(); });
    // Saved now because the second run overwrites K_Temp in the same record.
    const int16_t short_slope = p.K_Temp;
    EXPECT_EQ(short_slope, 4915);
    p.ktbt_len = IRTEMP_KTBT_LONG_LEN;
    // The arrays must grow together with ktbt_len. Repeating the last entry keeps the added part
    // flat, so no gain gets a second match there.
    kt.resize(IRTEMP_KTBT_LONG_LEN, kt.back());
    bt.resize(IRTEMP_KTBT_LONG_LEN, bt.back());
    new_kt.resize(IRTEMP_KTBT_LONG_LEN);
    new_bt.resize(IRTEMP_KTBT_LONG_LEN);
    calibtest::stdout_of([&] { run(); });
    // If the unrounded slope is x with 4915 <= x < 4916, cutting 3 * x gives 14745 to 14747, hence
    // the margin of 2 upward and none downward.
    EXPECT_GE(p.K_Temp, 3 * short_slope);
    EXPECT_LE(p.K_Temp, 3 * short_slope + 2);
}

TEST_F(MultiPointKtbt, BadReferencesFailBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they
        // reach the record through their argument only.
        void (*spoil)(multi_point_ktbt_param*);
        const char* message;
    };
    const Case cases[] = {
        {"20 points", [](multi_point_ktbt_param* q) { q->calib_point_num = 20; },
         "the number of calib point is out of range"},
        {"one point", [](multi_point_ktbt_param* q) { q->calib_point_num = 0; },
         "the number of calib point is out of range"},
        {"H equal to L", [](multi_point_ktbt_param* q) { q->L[0] = q->H[0]; }, "H or L is invalid"},
        {"H not falling", [](multi_point_ktbt_param* q) { q->H[1] = 13000; }, "H is invalid"},
        {"L not falling", [](multi_point_ktbt_param* q) { q->L[1] = 2500; }, "L is invalid"},
        {"rising for direction 0", [](multi_point_ktbt_param* q) { q->direction = 1; },
         "H or L is invalid"},
        {"zero span, other direction",
         [](multi_point_ktbt_param* q) {
             // With a direction that is neither 0 nor 1 the order of the references is not what
             // fails: the zero span alone must be refused, since it would be the divisor of the
             // gain.
             q->direction = 7;
             q->L[0] = q->H[0];
         },
         "H or L is invalid"},
        {"one vtemp",
         [](multi_point_ktbt_param* q) {
             // Equal vtemps leave the slope of point_temp against vtemp with a zero denominator.
             for (auto& v : q->point_vtemp)
                 v = 1000;
         },
         "point_vtemp is invalid"},
        {"ref_point beyond the points", [](multi_point_ktbt_param* q) { q->ref_point = 3; },
         "ref_point is invalid"},
    };
    // Level 1 lets the error lines through to standard output; without it the message checks would
    // find nothing.
    calibtest::LogLevel level(1);
    for (const Case& c : cases) {
        // A fresh copy for each case, so one spoilt field does not carry over into the next case
        // and hide its error.
        multi_point_ktbt_param spoilt = p;
        c.spoil(&spoilt);
        // A marker that shows whether the call stored a slope before it noticed the bad input.
        spoilt.K_Temp = 123;
        const std::string text = calibtest::stdout_of([&] {
            EXPECT_EQ(multi_point_calc_new_kt_bt(&spoilt, kt.data(), bt.data(), new_kt.data(),
                                                 new_bt.data()),
                      IRTEMP_ERROR_PARAM)
                << c.what;
        });
        EXPECT_THAT(text, HasSubstr(c.message)) << c.what;
        EXPECT_EQ(spoilt.K_Temp, 123) << c.what;
    }
    EXPECT_EQ(new_kt, std::vector<uint16_t>(IRTEMP_KTBT_LEN, 1));
}

TEST_F(MultiPointKtbt, GainOutsideTheFactoryArrayFails) {
    // The references are still valid here, so the failure comes from the later step that looks the
    // computed gain up in kt. The output arrays must still be untouched at that point.
    kt.assign(IRTEMP_KTBT_LEN, 20000);  // no entry near 10650
    calibtest::LogLevel level(1);
    const std::string text = calibtest::stdout_of([&] { EXPECT_EQ(run(), IRTEMP_ERROR_PARAM); });
    EXPECT_THAT(text, HasSubstr("calculate_new_value_index_in_orgtable failed"));
    EXPECT_EQ(new_kt, std::vector<uint16_t>(IRTEMP_KTBT_LEN, 1));
    EXPECT_EQ(
        multi_point_calc_new_kt_bt(nullptr, kt.data(), bt.data(), new_kt.data(), new_bt.data()),
        IRTEMP_ERROR_PARAM);
}

TEST_F(MultiPointKtbt, LongArraySlopeTriplesTheRoundedProduct) {
    // Two points at vtemps 0 and 1 make the single-precision slope exactly the second point_temp.
    // For this slope (slope * 163840) * 3 is 51.0 while slope * 491520 is 50.99999 in float.
    const float slope = 0.000103759761f;
    // Last index 1, so two points. Their H and L still come from the fixture and pass the
    // reference checks.
    p.calib_point_num = 1;
    p.point_vtemp[0] = 0;
    p.point_vtemp[1] = 1;
    p.point_temp[0] = 0.0f;
    p.point_temp[1] = slope;
    calibtest::stdout_of([&] { run(); });
    EXPECT_EQ(p.K_Temp, 17);
    p.ktbt_len = IRTEMP_KTBT_LONG_LEN;
    kt.resize(IRTEMP_KTBT_LONG_LEN, kt.back());
    bt.resize(IRTEMP_KTBT_LONG_LEN, bt.back());
    new_kt.resize(IRTEMP_KTBT_LONG_LEN);
    new_bt.resize(IRTEMP_KTBT_LONG_LEN);
    calibtest::stdout_of([&] { run(); });
    // Multiplying by 491520 in one step would fall just below 51 and be cut to 50.
    EXPECT_EQ(p.K_Temp, 51);
}

TEST(MultiPointKtbtWarp, KnotProductDividedByTheWidthLandsOnIntegerPositions) {
    // Two points: gains 8192 and 16384 (KT knots 100 and 114), offsets 500 and 0 (BT knots 314 and
    // 300), positions 0 and 114. BT index 307 moves to 114 * 7 / 14 = 57 exactly; the quotient
    // 114 / 14 times 7 would be 57.0000038 and give 251 in place of the factory value 252.
    std::vector<uint16_t> kt(IRTEMP_KTBT_LEN);
    std::vector<int16_t> bt(IRTEMP_KTBT_LEN);
    for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
        // Clamping the index keeps the gains between 2192 and 17192; unclamped, the line would
        // leave the 16-bit range. Gain 16384 is not in the array itself: entry 114 holds 16592 and
        // entry 113 holds 15992, so 114 is the nearest.
        kt[i] = static_cast<uint16_t>(8192 + 600 * (std::min(std::max(i, 90), 115) - 100));
        // Offset 500 is also matched by its nearest entry, 36 * 14 = 504 at index 314. Index 307
        // holds 36 * 7 = 252.
        bt[i] = static_cast<int16_t>(36 * (std::min(std::max(i, 290), 320) - 300));
    }
    multi_point_ktbt_param p{};
    p.direction = 0;
    p.calib_point_num = 1;
    p.ref_point = 0;
    p.ktbt_len = IRTEMP_KTBT_LEN;
    p.ref_position = 0;
    p.Address_CA = 0;
    // The spans are 7000 and 3500, so point 0 gets half of gain 16384, and its offset is 5500 -
    // 10000 / 2 = 500.
    p.H[0] = 10000;
    p.L[0] = 3000;
    p.H[1] = 5500;
    p.L[1] = 2000;
    p.point_vtemp[0] = 1;  // slope 1/8: K_Temp 20480, positions 1 and 115
    p.point_vtemp[1] = 92;
    p.point_temp[0] = 0.125f;
    p.point_temp[1] = 11.5f;
    std::vector<uint16_t> new_kt(IRTEMP_KTBT_LEN);
    std::vector<int16_t> new_bt(IRTEMP_KTBT_LEN);
    calibtest::stdout_of([&] {
        ASSERT_EQ(
            multi_point_calc_new_kt_bt(&p, kt.data(), bt.data(), new_kt.data(), new_bt.data()), 0);
    });
    // These asserts pin the knots that the final check rests on. Were one of them different, entry
    // 57 would no longer correspond to index 307 and the comparison would mean nothing.
    ASSERT_EQ(p.K_Temp, 20480);
    ASSERT_EQ(p.K[0], 8192);
    ASSERT_EQ(p.B[0], 500);
    ASSERT_EQ(p.P[1], 114);
    EXPECT_EQ(new_bt[57], bt[307]);
    EXPECT_EQ(new_bt[57], 252);
}
