// The lens change's new KT/BT arrays against the form that first filled both correction curves
// for all 1201 indices and then computed the arrays: the same arrays, the same failure message
// at the same entry, and the same correction at the average vtemp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "irtemp_calib_internal.h"

namespace {

// Each of 120 seeded rounds feeds the same LensArrays input to irtemp::lens_new_arrays and to the
// local reference_arrays. The reference fills both correction curves through curve() and cubic(),
// then works entry by entry and returns at the first entry that fails. Before that, the correction
// at the average index is checked bit for bit, because it goes into the input as k_avg. The
// failure texts are compared first, and the arrays only in rounds where the reference completed
// them.
constexpr int kLen = IRTEMP_KTBT_LEN;

struct Arrays {
    std::vector<uint16_t> kt = std::vector<uint16_t>(kLen);
    std::vector<int16_t> bt = std::vector<int16_t>(kLen);
    std::string failure;  // empty when the arrays were made
};

// The terms are summed from the constant up with std::pow; a rearranged form such as Horner's
// could round differently and break the bitwise check against lens_kt_correction.
double cubic(const double coef[4], double v) {
    return coef[0] + coef[1] * v + coef[2] * std::pow(v, 2) + coef[3] * std::pow(v, 3);
}

std::vector<double> curve(const double coef[4], const second_calib_param& scp) {
    std::vector<double> out(kLen);
    for (int i = 0; i < kLen; ++i) {
        // With Address_CA 100, B_Temp 50 and K_Temp 16384, index 0 gives (0 + 1 + 100 - 50) *
        // 16384 / 16384 = 51. K_Temp must not be zero.
        const double v =
            static_cast<double>((i + 1 + scp.Address_CA) - scp.B_Temp) * 16384.0 / scp.K_Temp;
        out[i] = cubic(coef, v);
    }
    return out;
}

Arrays reference_arrays(const irtemp::LensArrays& in) {
    const std::vector<double> kt_correct = curve(in.coef->kt_coef, *in.scp);
    const std::vector<double> bt_correct = curve(in.coef->bt_coef, *in.scp);
    Arrays out;
    for (int i = 0; i < kLen; ++i) {
        // This check comes before the two divisions by in.kt[i] below.
        if (in.kt[i] == 0) {
            out.failure = "kt_array value is 0";
            return out;
        }
        const double denominator =
            static_cast<double>(in.target_value) * in.kt[in.avg_index] / in.kt[i] +
            static_cast<double>(in.difference) * kt_correct[i] / in.k_avg;
        // A zero denominator is refused before the division. NaN compares unequal to zero, so it
        // goes on to truncate_to.
        if (!(denominator != 0.0 && irtemp::truncate_to(in.scale / denominator, &out.kt[i]))) {
            out.failure = "new kt value is out of range";
            return out;
        }
        // The new gain enters as the integer just stored, so it must be made first. For bt 100, kt
        // 16384, correction 3 and new kt 8192, the offset is (100 + 3) * 0.5 = 51.5 before
        // conversion.
        const double offset = (static_cast<double>(in.bt[i]) * 16384.0 / in.kt[i] + bt_correct[i]) *
                              (out.kt[i] / 16384.0);
        if (!irtemp::truncate_to(offset, &out.bt[i])) {
            out.failure = "new bt value is out of range";
            return out;
        }
    }
    return out;
}

// Comparing bytes lets identical NaNs match, which == would reject, and tells 0.0 from -0.0.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(LensArrays, SameArraysAsCurvesFilledFirst) {
    std::mt19937 rng(17);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Gentle and steep curves, curves that overflow at the far indices, and non-finite ones.
    const lens_change_coef coefs[] = {
        {{0.5, 1e-3, 0, 0}, {3, 0, 0, 0}},    {{1, 2e-4, -3e-8, 1e-12}, {-7, 1e-2, 4e-6, -2e-9}},
        {{0, 0, 0, 1e300}, {0, 0, 1e300, 0}}, {{1e-9, -1e-9, 1e-9, -1e-9}, {0, 0, 0, 0}},
        {{nan, 1, 1, 1}, {1, 1, 1, 1}},       {{1, 1, 1, 1}, {inf, 0, 0, 0}}};
    std::uniform_int_distribution<int> gain(1, 65535);
    std::uniform_int_distribution<int> offset(-32768, 32767);
    std::uniform_int_distribution<int> index(0, kLen - 1);
    std::uniform_int_distribution<int> k_temp(-32768, 32767);
    std::uniform_real_distribution<float> span(-3000.0f, 3000.0f);
    int made = 0;
    for (int n = 0; n < 120; ++n) {
        const lens_change_coef& coef = coefs[n % 6];
        std::vector<uint16_t> kt(kLen);
        std::vector<int16_t> bt(kLen);
        for (int i = 0; i < kLen; ++i) {
            kt[i] = static_cast<uint16_t>(n % 2 ? 15000 + i : gain(rng));
            bt[i] = static_cast<int16_t>(n % 3 ? offset(rng) / 64 : offset(rng));
        }
        if (n % 5 == 4) {
            kt[index(rng)] = 0;  // a zero gain somewhere in the arrays
        }
        second_calib_param scp{};
        // Setting the lowest bit keeps a random K_Temp odd and therefore never zero.
        scp.K_Temp = static_cast<int16_t>(n % 4 ? 16384 : k_temp(rng) | 1);
        scp.B_Temp = static_cast<int16_t>(offset(rng) / 16);
        scp.Address_CA = static_cast<uint16_t>(gain(rng) % 2048);
        const int32_t a = index(rng);
        const double k_avg =
            cubic(coef.kt_coef, static_cast<double>((a + 1 + scp.Address_CA) - scp.B_Temp) *
                                    16384.0 / scp.K_Temp);
        ASSERT_TRUE(same_bits(irtemp::lens_kt_correction(&coef, &scp, a), k_avg)) << n;
        const float target = span(rng);
        // Six rounds in seven keep actual within one percent of target, so the difference stays
        // small; the others draw both independently.
        const float actual = n % 7 ? target * 1.01f : span(rng);
        const irtemp::LensArrays in{
            kt.data(),       bt.data(),        &coef, &scp, a, k_avg, target,
            actual - target, actual * 16384.0f};
        const Arrays want = reference_arrays(in);
        Arrays got;
        const char* failure = irtemp::lens_new_arrays(in, got.kt.data(), got.bt.data());
        got.failure = failure != nullptr ? failure : "";
        ASSERT_EQ(got.failure, want.failure) << n;
        if (want.failure.empty()) {
            ++made;
            ASSERT_EQ(got.kt, want.kt) << n;
            ASSERT_EQ(got.bt, want.bt) << n;
        }
    }
    EXPECT_GT(made, 10);  // the cases reach the arrays, not only the failures
}
