// NUC tables, KT/BT correction, environment factors and the gain/offset recalibrations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <cmath>
#include <limits>
#include <vector>

#include "calib_fixtures.h"
#include "irtemp_calib_internal.h"
#include "irtemp_calib.h"

using calibtest::celsius_of;
using calibtest::rising_table;
using testing::HasSubstr;

namespace {

// NUC(T) = 64 T - 16192: NUC 0 at 253 K, one NUC value per 1/64 K.
constexpr nuc_factor kLinear{-16192, 64 << 20, 0};

// 0xFFFF is above every temperature the generators produce in these tests, so an entry they skip
// stands out.
std::vector<uint16_t> garbage_table() {
    return std::vector<uint16_t>(IRTEMP_NUC_TABLE_LEN, 0xFFFF);
}

}  // namespace

TEST(NucTable, HighGainLinearCurveFillsEveryEntry) {
    std::vector<uint16_t> table = garbage_table();
    ASSERT_EQ(generate_high_gain_nuc_t(&kLinear, table.data()), 0);
    // Entry i is NUC value 2i: 253 K + i / 32 K, in 1/16 K; from the 423 K index on the top value.
    for (int i = 0; i < IRTEMP_NUC_TABLE_LEN; ++i) {
        // 4048 is 253 * 16 and 6768 is 423 * 16. The span of 170 K at 32 entries per kelvin ends
        // at entry 5440. The shift drops the half step, so two neighbouring entries share a value.
        const int expected = i < 5440 ? 4048 + (i >> 1) : 6768;
        ASSERT_EQ(table[i], expected) << "entry " << i;
    }
}

TEST(NucTable, HighGainCurveThatSkipsIndicesFillsThemWithTheLaterTemperature) {
    // Two table indices per 1/64 K step.
    const nuc_factor steep{-64768, 1 << 28, 0};
    std::vector<uint16_t> table = garbage_table();
    ASSERT_EQ(generate_high_gain_nuc_t(&steep, table.data()), 0);
    EXPECT_EQ(table[0], 4048);
    for (int j = 1; j < IRTEMP_NUC_TABLE_LEN / 2; ++j) {
        // Step j is the temperature 16192 + j in 1/64 K; the shift by 2 brings it to the 1/16 K of
        // the table. The step lands on index 2j and also fills 2j - 1, which no step reaches.
        const int value = (16192 + j) >> 2;
        ASSERT_EQ(table[2 * j], value) << j;
        ASSERT_EQ(table[2 * j - 1], value) << j;
    }
    // Step 4096 lands on index 8192, just outside, yet the skipped entry 8191 before it still has
    // to receive that step's temperature.
    EXPECT_EQ(table[8191], (16192 + 4096) >> 2);  // the step past the table end
}

TEST(NucTable, HighGainCurveStartingAboveZeroKeepsTheBottomValueBelowIt) {
    // The curve reaches 253 K at index 1000.
    const nuc_factor shifted{-16192 + 2000, 64 << 20, 0};
    std::vector<uint16_t> table = garbage_table();
    ASSERT_EQ(generate_high_gain_nuc_t(&shifted, table.data()), 0);
    for (int i = 0; i <= 1000; ++i) {
        ASSERT_EQ(table[i], 4048) << i;
    }
    EXPECT_EQ(table[1002], 4049);
    // The linear case moved up by 1000 entries: 5439 + 1000 is the last one below the top value.
    EXPECT_EQ(table[6439], 6767);
    EXPECT_EQ(table[6440], 6768);
    EXPECT_EQ(table[8191], 6768);
}

TEST(NucTable, HighGainCurveStartingBelowZeroWritesOnlyTableEntries) {
    // Index -1000 at 253 K: indices are 16-bit, so the curve enters the table at index 0 from
    // above; entries outside the table are never written.
    const nuc_factor early{-16192 - 2000, 64 << 20, 0};
    std::vector<uint16_t> table = garbage_table();
    ASSERT_EQ(generate_high_gain_nuc_t(&early, table.data()), 0);
    // Index 0 is reached 2000 NUC values after 253 K, which is 2000 / 64 = 31.25 K later: 284.25 *
    // 16 = 4548.
    EXPECT_EQ(table[0], 4548);
    EXPECT_EQ(table[1], 4548);
    EXPECT_EQ(table[4439], 4548 + 2219);
    // The ceiling of 423 K is now reached 1000 entries earlier than in the linear case, at 5440 -
    // 1000.
    EXPECT_EQ(table[4440], 6768);
    EXPECT_EQ(table[8191], 6768);
}

TEST(NucTable, LowGainLinearCurve) {
    // NUC(T) = 8 T - 2184 with T in 1/8 K: index T/2 - 1092, value 2 T.
    const nuc_factor low{-2184, 8 << 20, 0};
    std::vector<uint16_t> table = garbage_table();
    ASSERT_EQ(generate_low_gain_nuc_t(&low, table.data()), 0);
    for (int i = 0; i < IRTEMP_NUC_TABLE_LEN; ++i) {
        // Index 0 is T = 2184, or 273 K, which is 4368 in 1/16 K. Each entry is two steps of 1/8
        // K, hence 4 per entry. The curve ends at 823 K: 13168 = 823 * 16, reached at entry 2200.
        const int expected = i < 2200 ? 4368 + 4 * i : 13168;
        ASSERT_EQ(table[i], expected) << "entry " << i;
    }
}

TEST(NucTable, GeneratorsRefuseNull) {
    std::vector<uint16_t> table(IRTEMP_NUC_TABLE_LEN);
    EXPECT_EQ(generate_high_gain_nuc_t(nullptr, table.data()), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(generate_low_gain_nuc_t(&kLinear, nullptr), IRTEMP_ERROR_PARAM);
}

class KtbtCorrect : public testing::Test {
protected:
    // 16384 stands for a gain of 1.0, so with zero offsets the correction changes nothing until a
    // test alters an array.
    KtbtCorrect() : kt(IRTEMP_KTBT_LEN, 16384), bt(IRTEMP_KTBT_LEN, 0) {}

    // The record points into kt and bt and does not own them. A test may change their contents
    // after building it, but must not make them reallocate.
    ktbt_param param(int16_t k_temp, int16_t b_temp, uint16_t address, uint16_t vtemp) {
        return ktbt_param{k_temp, b_temp, address, kt.data(), bt.data(), vtemp};
    }

    std::vector<uint16_t> kt;
    std::vector<int16_t> bt;
};

TEST_F(KtbtCorrect, NeutralArraysGiveTheIdentity) {
    const ktbt_param p = param(16384, 0, 100, 600);
    for (uint16_t nuc : {0, 1, 1234, 16383}) {
        // Starts at a nonzero value so that the result 0 for input 0 has to be written, not merely
        // left over.
        uint16_t out = 1;
        ASSERT_EQ(ktbt_correct_process(&p, nuc, &out), 0);
        EXPECT_EQ(out, nuc);
    }
}

TEST_F(KtbtCorrect, IndexFollowsTheSensorTemperature) {
    for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
        // With gain 1.0 the result is the input plus bt[index], so subtracting 1000 from the
        // output gives the index.
        bt[i] = static_cast<int16_t>(i);  // the output reveals the index used
    }
    struct Case {
        int16_t k_temp;
        int16_t b_temp;
        uint16_t vtemp;
        int index;
    };
    const Case cases[] = {
        {16384, 0, 600, 499},     // position 600, minus Address_CA + 1
        {16384, 0, 50, 0},        // before the first position
        {16384, 0, 4000, 1200},   // beyond the arrays
        {16384, 0, 60000, 1200},  // position limited to 4095 first
        {-16384, 1000, 10, 889},  // (-163840 + 8192) >> 14 is -10: arithmetic, not truncating
        {8192, 0, 1001, 400},     // (1001 * 8192 + 8192) >> 14 = 501
    };
    for (const Case& c : cases) {
        const ktbt_param p = param(c.k_temp, c.b_temp, 100, c.vtemp);
        uint16_t out = 0;
        ASSERT_EQ(ktbt_correct_process(&p, 1000, &out), 0);
        EXPECT_EQ(out, 1000 + c.index) << c.k_temp << " " << c.vtemp;
    }
}

TEST_F(KtbtCorrect, OutputIsLimitedToTheNucRange) {
    kt.assign(IRTEMP_KTBT_LEN, 65535);
    const ktbt_param p = param(16384, 0, 100, 600);
    uint16_t out = 0;
    // 65535 * 65535 does not fit 32 bits; the result is the top NUC value.
    ASSERT_EQ(ktbt_correct_process(&p, 65535, &out), 0);
    EXPECT_EQ(out, 16383);
    // Same length as before, so the storage stays where it is and the pointers in p remain valid.
    kt.assign(IRTEMP_KTBT_LEN, 16384);
    bt.assign(IRTEMP_KTBT_LEN, -100);
    // 50 - 100 is negative and must become 0; stored in 16 bits unchecked it would wrap to a large
    // value.
    ASSERT_EQ(ktbt_correct_process(&p, 50, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST_F(KtbtCorrect, TemperatureComesFromTheTableEntryOfTheCorrectedValue) {
    const std::vector<uint16_t> table = rising_table();
    const ktbt_param p = param(16384, 0, 100, 600);
    uint16_t temp = 0;
    // The corrected value 2001 is odd; halving it drops the remainder and selects entry 1000.
    ASSERT_EQ(temp_measure_with_NUC_value(&p, table.data(), 2001, &temp), 0);
    EXPECT_EQ(temp, 4000 + 1000);
}

TEST_F(KtbtCorrect, RefusesMissingRecordsAndArrays) {
    ktbt_param p = param(16384, 0, 100, 600);
    const std::vector<uint16_t> table = rising_table();
    uint16_t out = 0;
    EXPECT_EQ(ktbt_correct_process(nullptr, 1, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(ktbt_correct_process(&p, 1, nullptr), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(temp_measure_with_NUC_value(&p, nullptr, 1, &out), IRTEMP_ERROR_PARAM);
    // Set only after the checks above, which need an otherwise complete record to show that their
    // own missing argument is what fails.
    p.bt_array = nullptr;
    EXPECT_EQ(ktbt_correct_process(&p, 1, &out), IRTEMP_ERROR_PARAM);
    // A null table is the function's own parameter error, while a failure in the correction step
    // it calls is reported under a separate code.
    EXPECT_EQ(temp_measure_with_NUC_value(&p, table.data(), 1, &out), IRTEMP_ERROR_KTBT_CORRECT);
}

TEST(ReverseLookup, FindsTheNearestEntry) {
    const std::vector<uint16_t> table = rising_table();
    struct Case {
        double sixteenths;
        int nuc;
    };
    const Case cases[] = {
        {4500.0, 1000},                    // an exact entry: twice its index
        {4500.3, 1000},                    // nearer the lower entry
        {4500.5, 1002},                    // halfway: the upper one
        {4500.7, 1002}, {20000.0, 16380},  // above the top: 1/16 K below the top entry
        {100.0, 2},                        // below the bottom: 1/16 K above it
    };
    for (const Case& c : cases) {
        uint16_t nuc = 0;
        // The temperature passes through single precision and back, so even an exact entry arrives
        // with a small error that the nearest-entry search has to absorb.
        ASSERT_EQ(reverse_calc_NUC_with_nuc_t(table.data(), celsius_of(c.sixteenths), &nuc), 0);
        EXPECT_EQ(nuc, c.nuc) << c.sixteenths;
    }
}

TEST(ReverseLookup, HotModeTableAlsoTakesTheNearerEntry) {
    std::vector<uint16_t> table(IRTEMP_NUC_TABLE_LEN);
    for (int i = 0; i < IRTEMP_NUC_TABLE_LEN; ++i) {
        // Falling from 12191 to 4000. A search written for rising tables only would find no match,
        // or pick the wrong neighbour.
        table[i] = static_cast<uint16_t>(12191 - i);
    }
    uint16_t nuc = 0;
    // 4500.3 lies between entry 7690 (4501) and 7691 (4500), nearer the latter.
    ASSERT_EQ(reverse_calc_NUC_with_nuc_t(table.data(), celsius_of(4500.3), &nuc), 0);
    EXPECT_EQ(nuc, 2 * 7691);
    ASSERT_EQ(reverse_calc_NUC_with_nuc_t(table.data(), celsius_of(4500.8), &nuc), 0);
    EXPECT_EQ(nuc, 2 * 7690);
}

TEST(ReverseLookup, TableLengthForms) {
    const std::vector<uint16_t> full = rising_table(IRTEMP_NUC_TABLE_FULL_LEN);
    uint16_t nuc = 0;
    ASSERT_EQ(reverse_calc_NUC_with_nuc_t_table_len(full.data(), celsius_of(4500), 16384, &nuc), 0);
    EXPECT_EQ(nuc, 500);  // one entry per NUC value: not doubled
    // The same data read as a short table: the match is again entry 500, but each entry now stands
    // for two NUC values. The length argument alone decides the scale.
    ASSERT_EQ(reverse_calc_NUC_with_nuc_t_table_len(full.data(), celsius_of(4500), 8192, &nuc), 0);
    EXPECT_EQ(nuc, 1000);
    EXPECT_EQ(reverse_calc_NUC_with_nuc_t_table_len(full.data(), 20.0f, 8191, &nuc),
              IRTEMP_ERROR_PARAM);
    // The length is valid here, so it is the content of all zeros that is refused.
    const std::vector<uint16_t> zero(IRTEMP_NUC_TABLE_LEN, 0);
    EXPECT_EQ(reverse_calc_NUC_with_nuc_t_table_len(zero.data(), 20.0f, 8192, &nuc),
              IRTEMP_ERROR_PARAM);
}

TEST(ReverseLookup, NoMatchFailsAndWritesZero) {
    // Every entry is 5000 / 16 K, about 39 degrees C, so no pair of neighbours encloses the
    // requested 80.
    const std::vector<uint16_t> flat(IRTEMP_NUC_TABLE_LEN, 5000);
    uint16_t nuc = 77;
    EXPECT_EQ(reverse_calc_NUC_with_nuc_t(flat.data(), 80.0f, &nuc), IRTEMP_ERROR_PARAM);
    // A failed search overwrites the previous 77 with 0. Since 0 is also a NUC value, callers have
    // to look at the return code.
    EXPECT_EQ(nuc, 0);
    const std::vector<uint16_t> table = rising_table();
    nuc = 77;
    // Comparisons with NaN are false, so range limits alone would not stop it.
    EXPECT_EQ(reverse_calc_NUC_with_nuc_t(table.data(), std::nanf(""), &nuc), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(reverse_calc_NUC_with_nuc_t(nullptr, 20.0f, &nuc), IRTEMP_ERROR_PARAM);
}

TEST(EnvFactor, OrgScaleClosedForms) {
    env_factor f{};
    // Emissivity and transmittance 1.0: the gain 16383/16384 of this scale and no offset.
    quant_env_param clear{128, 128, 300, 300};
    ASSERT_EQ(calculate_KE_and_BE(&clear, &kLinear, 1, &f), 0);
    EXPECT_EQ(f.KE, 16383);
    EXPECT_EQ(f.BE, 0);
    // Emissivity 0.5: KE doubles and the reflected temperature's NUC value (3008 at 300 K) is
    // the offset.
    quant_env_param half{64, 128, 300, 300};
    ASSERT_EQ(calculate_KE_and_BE(&half, &kLinear, 1, &f), 0);
    // The gain doubles from 16383, not from 16384, so the small deficit of this scale doubles too.
    // The offset is (1 - 0.5) / 0.5 = 1 times the NUC value 64 * 300 - 16192 = 3008.
    EXPECT_EQ(f.KE, 32766);
    EXPECT_EQ(f.BE, 3008);
}

TEST(EnvFactor, NewScaleClosedForms) {
    env_factor f{};
    // Here 16384 stands for 1.0 and temperatures are in 1/16 K, so this is the same case of
    // emissivity 0.5 at 300 K. The gain is exactly twice 16384.
    quant_env_param half{8192, 16384, 300 * 16, 300 * 16};
    ASSERT_EQ(calculate_new_KE_and_BE(&half, &kLinear, 1, &f), 0);
    EXPECT_EQ(f.KE, 32768);
    EXPECT_EQ(f.BE, 3008);
}

TEST(EnvFactor, RangeChecksFollowTheGainMode) {
    env_factor f{};
    // The same record goes through several gain modes: 431 K is refused in mode 1 but accepted in
    // mode 0, and 900 K is refused in mode 0 but accepted in mode 2.
    quant_env_param p{128, 128, 431, 300};
    EXPECT_EQ(calculate_KE_and_BE(&p, &kLinear, 1, &f), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(calculate_KE_and_BE(&p, &kLinear, 0, &f), 0);
    p.ta = 900;
    EXPECT_EQ(calculate_KE_and_BE(&p, &kLinear, 0, &f), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(calculate_KE_and_BE(&p, &kLinear, 2, &f), 0);
    const quant_env_param bad_ems{0, 128, 300, 300};
    const quant_env_param bad_tau{128, 129, 300, 300};
    EXPECT_EQ(calculate_KE_and_BE(&bad_ems, &kLinear, 1, &f), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(calculate_KE_and_BE(&bad_tau, &kLinear, 1, &f), IRTEMP_ERROR_PARAM);
    // 3679 / 16 is just under 230 K; the other fields are valid, so the low temperature alone
    // causes the failure.
    const quant_env_param new_cold{16384, 16384, 3679, 4800};
    EXPECT_EQ(calculate_new_KE_and_BE(&new_cold, &kLinear, 1, &f), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(calculate_KE_and_BE(nullptr, &kLinear, 1, &f), IRTEMP_ERROR_PARAM);
}

TEST(EnvFactor, GainThatDoesNotFitTheRecordFails) {
    // 2^42 / (1 * 1) is no 32-bit gain.
    env_factor f{7, 7};
    const quant_env_param tiny{1, 1, 4800, 4800};
    EXPECT_EQ(calculate_new_KE_and_BE(&tiny, &kLinear, 1, &f), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(f.KE, 7);
}

// A steep curve at an extreme sensor temperature needs more than 64 bits for c2 * t * t; the NUC
// value then saturates at the end of the table's range, exactly like a curve that sits there.
TEST(EnvFactor, QuadraticCurveAtExtremeTemperaturesSaturates) {
    // The square is 4e18, and multiplied by a coefficient near 2^31 it reaches about 8.6e27, far
    // beyond the 9.2e18 of a signed 64-bit value.
    const int32_t huge_t = 2'000'000'000;
    const quant_env_param p{16384, 16384, huge_t, huge_t};
    struct Case {
        nuc_factor steep;
        nuc_factor flat;
    };
    const Case cases[] = {
        {{0, 0, INT32_MAX}, {IRTEMP_NUC_MAX, 0, 0}},
        {{0, INT32_MAX, INT32_MAX}, {IRTEMP_NUC_MAX, 0, 0}},
        {{0, 0, INT32_MIN}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        env_factor steep{};
        env_factor flat{};
        // Mode 2 is used because the tests above show it accepting temperatures that the other
        // modes refuse.
        const int steep_rc = calculate_new_KE_and_BE(&p, &c.steep, 2, &steep);
        // The test does not presume success: whatever the constant curve at the limit returns, the
        // steep one has to return as well. Factors are compared only if both calls succeeded.
        ASSERT_EQ(steep_rc, calculate_new_KE_and_BE(&p, &c.flat, 2, &flat));
        if (steep_rc == 0) {
            EXPECT_EQ(steep.KE, flat.KE);
            EXPECT_EQ(steep.BE, flat.BE);
        }
        const int org_rc = calculate_KE_and_BE(&p, &c.steep, 2, &steep);
        ASSERT_EQ(org_rc, calculate_KE_and_BE(&p, &c.flat, 2, &flat));
        if (org_rc == 0) {
            EXPECT_EQ(steep.KE, flat.KE);
            EXPECT_EQ(steep.BE, flat.BE);
        }
    }
}

TEST(EnvFactor, TableFormsLookTheTemperaturesUp) {
    const std::vector<uint16_t> table = rising_table();
    env_factor f{};
    // ta, tu at 4500 / 16 K = 281 whole kelvin -> entry 496 -> NUC 992.
    const quant_env_param half{8192, 16384, 4500, 4500};
    ASSERT_EQ(calculate_new_KE_and_BE_with_nuc_t(&half, table.data(), 1, &f), 0);
    EXPECT_EQ(f.KE, 32768);
    // At emissivity 0.5 the offset equals the NUC value looked up: 281 * 16 = 4496 is entry 496,
    // doubled to 992.
    EXPECT_EQ(f.BE, 992);
    const quant_env_param org{64, 128, 281, 281};
    ASSERT_EQ(calculate_org_KE_and_BE_with_nuc_t(&org, table.data(), 1, &f), 0);
    // The table form yields the full 32768 for the same emissivity, not the 32766 of the curve
    // form in this scale.
    EXPECT_EQ(f.KE, 32768);
    EXPECT_EQ(f.BE, 992);
    const std::vector<uint16_t> flat(IRTEMP_NUC_TABLE_LEN, 5000);
    // A table without a match is reported as a lookup error, distinct from the parameter error for
    // a null table below.
    EXPECT_EQ(calculate_org_KE_and_BE_with_nuc_t(&org, flat.data(), 1, &f),
              IRTEMP_ERROR_NUC_LOOKUP);
    EXPECT_EQ(calculate_org_KE_and_BE_with_nuc_t(&org, nullptr, 1, &f), IRTEMP_ERROR_PARAM);
}

TEST(EnvFactor, ApplyAndInvert) {
    uint16_t out = 0;
    const env_factor unit_offset{16384, 100};
    ASSERT_EQ(recalc_NUC_with_env_correct(&unit_offset, 1000, &out), 0);
    // (1000 * 16384 >> 14) - 100: the gain is applied first and the offset is taken off
    // afterwards.
    EXPECT_EQ(out, 900);
    ASSERT_EQ(recalc_NUC_with_env_correct(&unit_offset, 50, &out), 0);
    EXPECT_EQ(out, 0);  // below the offset
    // 10000 * 4 = 40000 is a large positive value, read as the top NUC value (not as 0).
    const env_factor gain4{65536, 0};
    ASSERT_EQ(recalc_NUC_with_env_correct(&gain4, 10000, &out), 0);
    EXPECT_EQ(out, 16383);

    const env_factor half{32768, 100};
    ASSERT_EQ(reverse_calc_NUC_without_env_correct(&half, 900, &out), 0);
    // The inverse adds the offset before dividing by the gain: (900 + 100) * 16384 / 32768.
    EXPECT_EQ(out, 500);
    const env_factor big_offset{16384, 300000};  // (BE + NUC) << 14 passes 32 bits
    ASSERT_EQ(reverse_calc_NUC_without_env_correct(&big_offset, 100, &out), 0);
    EXPECT_EQ(out, 16383);
    const env_factor negative{16384, -5000};
    // -5000 + 100 is negative, so the sum has to be treated as signed to end at 0 rather than at
    // the top value.
    ASSERT_EQ(reverse_calc_NUC_without_env_correct(&negative, 100, &out), 0);
    EXPECT_EQ(out, 0);
    // A zero gain would be the divisor of the inverse.
    const env_factor zero_gain{0, 0};
    EXPECT_EQ(reverse_calc_NUC_without_env_correct(&zero_gain, 100, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(recalc_NUC_with_env_correct(nullptr, 100, &out), IRTEMP_ERROR_PARAM);
}

TEST(NucCurve, ForwardAndReverseClosedForms) {
    uint16_t out = 0;
    ASSERT_EQ(calculate_nuc_with_nuc_factor(&kLinear, 26.85f, &out), 0);
    // This function takes degrees C: 26.85 is 300 K, and 64 * 300 - 16192 = 3008. The reverse form
    // below takes kelvin.
    EXPECT_EQ(out, 3008);
    ASSERT_EQ(reverse_calc_NUC_with_env_correct(&kLinear, 300.0, &out), 0);
    EXPECT_EQ(out, 3008);  // 3008.5 truncated
    ASSERT_EQ(reverse_calc_NUC_with_env_correct(&kLinear, 100.0, &out), 0);
    EXPECT_EQ(out, 0);
    ASSERT_EQ(reverse_calc_NUC_with_env_correct(&kLinear, 1000.0, &out), 0);
    // 64 * 1000 - 16192 = 47808 lies above the NUC range and is held at its top, just as the
    // negative value at 100 K is held at 0.
    EXPECT_EQ(out, 16383);
}

TEST(NucCurve, ValuesOutsideSixteenBitsFail) {
    const nuc_factor no_offset{0, 64 << 20, 0};
    uint16_t out = 5;
    // 64 * 1273.15 is about 81481, more than 16 bits can hold. This form refuses such a value
    // instead of holding it at a limit.
    EXPECT_EQ(calculate_nuc_with_nuc_factor(&no_offset, 1000.0f, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(calculate_nuc_with_nuc_factor(&kLinear, -200.0f, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(calculate_nuc_with_nuc_factor(&kLinear, std::nanf(""), &out), IRTEMP_ERROR_PARAM);
    // Even the form that limits its result has to refuse NaN, because NaN lies on neither side of
    // a limit.
    EXPECT_EQ(reverse_calc_NUC_with_env_correct(&kLinear, std::nan(""), &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(out, 5);
}

TEST(GetNucValue, TrimmedMeanOfTheSquareWithCentreSubstitution) {
    std::vector<uint16_t> frame(7 * 7, 100);
    // Both frame dimensions travel in one word, one in the low and one in the high 16 bits.
    const uint32_t size = 7 | (7u << 16);
    frame[3 * 7 + 3] = 5000;  // a hot and a dead pixel near the centre are both dropped
    frame[2 * 7 + 2] = 0;
    uint16_t nuc = 0;
    ASSERT_EQ(get_NUC_value(frame.data(), size, temp_point{3, 3}, &nuc), 0);
    // The 5 by 5 square loses its largest and its smallest value, 5000 and 0, and the 23 values
    // left are all 100.
    EXPECT_EQ(nuc, 100);
    // At the corner 16 of the 25 places lie outside and take the centre's value.
    std::vector<uint16_t> corner(7 * 7, 100);
    corner[0] = 330;
    ASSERT_EQ(get_NUC_value(corner.data(), size, temp_point{0, 0}, &nuc), 0);
    // The centre counts 17 times: once for itself and 16 times for places outside the frame. One
    // 330 and one 100 are trimmed, and adding 11 rounds the division by 23: 5991 / 23 gives 260.
    EXPECT_EQ(nuc, (17 * 330 + 8 * 100 - 330 - 100 + 11) / 23);
    // Valid columns run from 0 to 6, so 7 is the first one outside.
    EXPECT_EQ(get_NUC_value(corner.data(), size, temp_point{7, 0}, &nuc), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(get_NUC_value(nullptr, size, temp_point{0, 0}, &nuc), IRTEMP_ERROR_PARAM);
}

TEST(KnBn, OffsetAtTheEndOfTheChangingPart) {
    std::vector<uint16_t> kt(IRTEMP_KTBT_LEN, 16384);
    // bt_array may be null here, because this calculation succeeds without the offsets.
    const ktbt_param p{16384, 0, 100, kt.data(), nullptr, 0};
    const kt_info info{10, 199};
    const uint32_t value = 10;
    kn_bn_param pair{2, 0};
    ASSERT_EQ(calculate_Kn_and_Bn(&p, &info, &value, &pair), 0);
    EXPECT_EQ(pair.Kn, 2);
    // Kn is an input and stays; only Bn is derived. Index 199 plus Address_CA 100 plus 1 is
    // position 300, and the line is to give 10 * 1024 there: 10240 - 600 = 9640.
    EXPECT_EQ(pair.Bn, 10 * 1024 - 300 * 2);  // vtemp 300 reaches index 199

    kn_bn_param untouched{2, 55};
    const kt_info equal{20, 20};
    EXPECT_EQ(calculate_Kn_and_Bn(&p, &equal, &value, &untouched), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(untouched.Bn, 55);
    // With a slope of 0 the position no longer depends on vtemp, so no vtemp can be found for the
    // end index.
    const ktbt_param flat{0, 0, 100, kt.data(), nullptr, 0};
    EXPECT_EQ(calculate_Kn_and_Bn(&flat, &info, &value, &untouched), IRTEMP_ERROR_PARAM);
    const uint32_t huge = 4000000000u;  // << 10 passes 32 bits
    EXPECT_EQ(calculate_Kn_and_Bn(&p, &info, &huge, &untouched), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(untouched.Bn, 55);
}

TEST(KnBn, StartAndEndOfTheChangingPart) {
    const uint16_t table[] = {5, 5, 5, 7, 8, 9, 9, 9};
    kt_info out{111, 222};
    ASSERT_EQ(find_start_and_end_addr(table, kt_search_range{0, 7}, 7, &out), 0);
    // The start is the first entry that differs from the leading 5s, the end is the first one that
    // already has the final value 9.
    EXPECT_EQ(out.start, 3);
    EXPECT_EQ(out.end, 5);
    const uint16_t flat[] = {4, 4, 4, 4};
    // A table without change counts as success but leaves the record as it was, so a caller can
    // recognise this case only by presetting the fields.
    kt_info kept{111, 222};
    ASSERT_EQ(find_start_and_end_addr(flat, kt_search_range{0, 3}, 3, &kept), 0);
    EXPECT_EQ(kept.start, 111);
    EXPECT_EQ(kept.end, 222);
    EXPECT_EQ(find_start_and_end_addr(nullptr, kt_search_range{0, 3}, 3, &kept),
              IRTEMP_ERROR_PARAM);
}

TEST(RecalibrateKB, SinglePointMeetsTheTarget) {
    const kb_param kb{1024, 0};
    kb_param out{};
    ASSERT_EQ(single_point_recalibrate_KB(&kb, 100, 150.0, &out), 0);
    EXPECT_EQ(out.K, 1024);
    // The old result is 100 * 1024 = 102400 and the target is 150 * 1024 = 153600; the difference
    // goes entirely into B while K is kept.
    EXPECT_EQ(out.B, 51200);
    EXPECT_EQ(single_point_recalibrate_KB(&kb, 100, 1e10, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(single_point_recalibrate_KB(nullptr, 100, 1.0, &out), IRTEMP_ERROR_PARAM);
}

TEST(RecalibrateKB, DoublePointReproducesBothPoints) {
    const kb_param kb{1024, 0};
    kb_param out{};
    const double y[2] = {300.0, 100.0};
    // Both orders of the points are tried; ys is swapped along with x so that 200 always belongs
    // to 300 and 100 to 100.
    for (const auto& x : {std::vector<uint32_t>{200, 100}, std::vector<uint32_t>{100, 200}}) {
        const double ys[2] = {x[0] == 200 ? y[0] : y[1], x[0] == 200 ? y[1] : y[0]};
        ASSERT_EQ(double_point_recalibrate_KB(&kb, x.data(), ys, &out), 0);
        EXPECT_EQ(out.K, 2048);
        for (int i = 0; i < 2; ++i) {
            // The new pair works on the result of the old one, not on x itself. For x = 200: 2048
            // * 204800 / 1024 = 409600, and B = -102400 brings it to 307200 = 1024 * 300.
            const int64_t value = int64_t{out.K} * (int64_t{kb.K} * x[i] + kb.B) / 1024 + out.B;
            EXPECT_EQ(value, static_cast<int64_t>(1024 * ys[i]));
        }
    }
    const uint32_t same[2] = {100, 100};
    EXPECT_EQ(double_point_recalibrate_KB(&kb, same, y, &out), IRTEMP_ERROR_PARAM);
    // A zero gain maps both inputs to the same old result, so their difference cannot serve as a
    // divisor although the inputs differ.
    const kb_param zero{0, 0};
    const uint32_t x[2] = {200, 100};
    EXPECT_EQ(double_point_recalibrate_KB(&zero, x, y, &out), IRTEMP_ERROR_PARAM);
}

TEST(Log, FailuresWriteOneErrorLine) {
    calibtest::LogLevel level(1);
    const std::string text = calibtest::stdout_of([] {
        uint16_t out = 0;
        reverse_calc_NUC_with_nuc_t_table_len(nullptr, 1.0f, 8192, &out);
    });
    EXPECT_THAT(text, HasSubstr("ruzururez error ["));
    // The function name and the message are matched separately from the start of the line, so the
    // text between them is left open.
    EXPECT_THAT(text, HasSubstr("/reverse_calc_NUC_with_nuc_t_table_len] data is invalid\n"));
}

TEST(Truncation, RefusesValuesJustOutsideTheType) {
    int64_t wide = 5;
    // The largest int64_t is not representable as a double and rounds up to 2^63. A check against
    // that rounded limit with "not greater" would let this value through, and converting it is
    // undefined behaviour.
    EXPECT_FALSE(irtemp::truncate_to(9223372036854775808.0, &wide));   // 2^63
    EXPECT_FALSE(irtemp::truncate_to(-9223372036854777856.0, &wide));  // next double below -2^63
    // A refused value leaves the destination alone.
    EXPECT_EQ(wide, 5);
    ASSERT_TRUE(irtemp::truncate_to(-9223372036854775808.0, &wide));
    EXPECT_EQ(wide, INT64_MIN);
    ASSERT_TRUE(irtemp::truncate_to(9223372036854774784.0, &wide));  // largest double below 2^63
    EXPECT_EQ(wide, 9223372036854774784);
    uint16_t narrow = 5;
    EXPECT_FALSE(irtemp::truncate_to(65536.0, &narrow));
    EXPECT_FALSE(irtemp::truncate_to(-1.0, &narrow));
    // The range is judged after cutting toward zero, so everything between -1 and 65536, both
    // exclusive, is accepted: 65535.9 becomes 65535 and -0.9 becomes 0.
    ASSERT_TRUE(irtemp::truncate_to(65535.9, &narrow));
    EXPECT_EQ(narrow, 65535);
    ASSERT_TRUE(irtemp::truncate_to(-0.9, &narrow));
    EXPECT_EQ(narrow, 0);
    int32_t mid = 0;
    EXPECT_FALSE(irtemp::truncate_to(2147483648.0, &mid));
    // The same rule at the negative end: the fraction is cut off and leaves exactly the smallest
    // 32-bit value.
    ASSERT_TRUE(irtemp::truncate_to(-2147483648.5, &mid));
    EXPECT_EQ(mid, INT32_MIN);
}
