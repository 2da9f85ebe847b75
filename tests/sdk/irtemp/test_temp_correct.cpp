// Environment correction: formulas, the enhanced forward and reverse corrections, humidity.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "irtemp.h"
#include "irtemp_internal.h"
#include "irtemp_test_support.h"

using irtemp_test::header_table;
using irtemp_test::log_of;
using irtemp_test::shipped_table;
using testing::HasSubstr;

namespace {

// Checks a radiometric correction in both directions: forward turns an apparent reading into the
// object's temperature, reverse turns an object temperature into the reading it would produce. The
// cases start with the closed formulas, move on to the table-driven corrections, and end with the
// humidity step, small helpers and logging. Transmittance (tau) travels as an integer in which
// 16384 stands for 1.0. Refusal cases preset the output to a marker value where they also prove
// that a failed call leaves it alone. The reverse correction and the humidity step can rewrite the
// distance in the caller's record, so they are given local records whose later contents matter.
const env_param kAppDefaults{0.3f, 0.98f, 0.45f, 25.0f, 25.0f};

// Distance in float ulps between two finite floats.
int64_t ulps(float a, float b) {
    // Equality must come first: +0 and -0 compare equal but differ in the sign bit, so the sign
    // test below would report them as infinitely far apart.
    if (a == b) {
        return 0;
    }
    int32_t ia = 0;
    int32_t ib = 0;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // Bit patterns count consecutive floats only among values of one sign, so a pair straddling
    // zero gets the largest distance and fails any ulp limit.
    if ((ia < 0) != (ib < 0)) {
        return std::numeric_limits<int64_t>::max();
    }
    // Widening before subtracting keeps the difference from overflowing. Neighbouring floats have
    // neighbouring patterns: 0x3F800000 (1.0) and 0x3F800001 give 1.
    return std::llabs(static_cast<int64_t>(ia) - ib);
}

// Every entry is a transmittance of 1.0, so a lookup gives the same tau at whatever distance or
// temperature it lands, and only emissivity is left to change the result. 3584 words is the full
// length of a table without a header.
std::vector<uint16_t> flat_headerless() {
    return std::vector<uint16_t>(3584, 16384);
}

}  // namespace

// The expected values follow from object^4 = (reading^4 - (1 - et) * atmosphere^4) / et in kelvin,
// with et = ems * tau / 16384. For ems 0.95, full tau, 25 and 100 degrees this is the fourth root
// of about 1.99926e10, or 376.025 K, which is 102.875 C. With ems and tau both at 1 the reading
// comes back unchanged.
TEST(TempCorrect, WorkedExamples) {
    float out = 0;
    ASSERT_EQ(temp_correct(0.95f, 16384, 25.0f, 100.0f, &out), 0);
    EXPECT_FLOAT_EQ(out, 102.875328f);
    ASSERT_EQ(temp_correct(0.95f, 14000, 25.0f, 100.0f, &out), 0);
    EXPECT_NEAR(out, 112.203f, 0.0005);
    float back = 0;
    ASSERT_EQ(reverse_temp_correct(0.95f, 16384, 25.0f, 102.875328f, &back), 0);
    EXPECT_LE(ulps(back, 100.0f), 2);
    ASSERT_EQ(temp_correct(1.0f, 16384, 25.0f, 61.3f, &out), 0);
    EXPECT_NEAR(out, 61.3f, 1e-4);
}

TEST(TempCorrect, ApparentBelowAtmosphereAloneGivesAbsoluteZero) {
    float out = 0;
    ASSERT_EQ(temp_correct(0.5f, 8000, 40.0f, -50.0f, &out), 0);
    EXPECT_FLOAT_EQ(out, -273.15f);
}

TEST(TempCorrect, InvalidEmissivityOrTauIsRefusedWithThreeLines) {
    struct Case {
        float ems;
        uint16_t tau;
    };
    // One case each for an emissivity too close to zero, a zero transmittance and a NaN. The first
    // two would make the divisor et vanish or nearly so, and the NaN would spread into the result.
    for (const Case c : {Case{0.00005f, 16384}, Case{0.9f, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 16384}}) {
        float out = 42;
        int rc = 0;
        const std::string log =
            log_of(1, [&] { rc = temp_correct(c.ems, c.tau, 25.0f, 30.0f, &out); });
        EXPECT_EQ(rc, IRTEMP_ERROR_PARAM);
        EXPECT_EQ(out, 42);
        EXPECT_THAT(log, HasSubstr("ems="));
        EXPECT_THAT(log, HasSubstr("tau=" + std::to_string(c.tau) + "\n\n"));
        EXPECT_THAT(log, HasSubstr("data is invalid\n"));
    }
    // The numeric arguments are valid here, so the null output pointer alone causes the refusal.
    EXPECT_EQ(temp_correct(0.9f, 100, 25.0f, 30.0f, nullptr), IRTEMP_ERROR_PARAM);
    float out = 0;
    EXPECT_EQ(reverse_temp_correct(0.9f, 0, 25.0f, 30.0f, &out), IRTEMP_ERROR_PARAM);
}

// An object as warm as the atmosphere and the surroundings gives the reading the scene would give
// anyway: no emissivity or transmittance changes it. (The reading is rounded to single precision in
// kelvin, and a small emissivity-transmittance product magnifies that rounding.)
TEST(TempCorrect, ObjectAtAmbientTemperatureIsUnchanged) {
    for (float ems : {0.05f, 0.3f, 0.7f, 0.98f, 1.0f}) {
        for (uint16_t tau : {500, 4000, 12000, 16384}) {
            // The forward formula divides by et, which magnifies rounding. At ems 0.05 and tau
            // 500, et is about 0.0015 and the tolerance grows to about 0.02 degrees; at full ems
            // and tau it is only 0.00013.
            const double tol = 1e-4 + 3e-5 / (ems * tau / 16384.0);
            for (float t : {-20.0f, 0.0f, 25.0f, 80.0f}) {
                float out = 0;
                ASSERT_EQ(temp_correct(ems, tau, t, t, &out), 0);
                EXPECT_NEAR(out, t, tol) << ems << " " << tau << " " << t;
                ASSERT_EQ(temp_correct_with_reflected_temp(ems, tau, t, t, t, &out), 0);
                EXPECT_NEAR(out, t, tol) << ems << " " << tau << " " << t;
                // The reverse direction multiplies by et instead of dividing, so rounding is not
                // magnified and a fixed tolerance is enough.
                ASSERT_EQ(reverse_temp_correct_with_reflected_temp(ems, tau, t, t, t, &out), 0);
                EXPECT_NEAR(out, t, 1e-4);
            }
        }
    }
    // The same through the whole correction, with a far, humid path.
    const env_param env{35.0f, 0.6f, 0.9f, 30.0f, 30.0f};
    for (const char* name : {"device01/highF.bin", "device02/lowF.bin"}) {
        const std::vector<uint16_t> table = shipped_table(name);
        float out = 0;
        ASSERT_EQ(enhance_distance_temp_correct(&env, table.data(), 4088, 30.0f, &out), 0);
        EXPECT_NEAR(out, 30.0f, 2e-3) << name;
    }
}

// With equal temperatures the reflected share (1 - ems) * tau and the atmospheric share (1 - tau)
// add up to 1 - ems * tau, which is the single ambient share of the plain form.
TEST(TempCorrect, ReflectedFormMatchesPlainFormWhenSurroundingsEqualAtmosphere) {
    for (float ems : {0.4f, 0.95f}) {
        float plain = 0;
        float reflected = 0;
        ASSERT_EQ(temp_correct(ems, 16384, 20.0f, 150.0f, &plain), 0);
        ASSERT_EQ(temp_correct_with_reflected_temp(ems, 16384, 20.0f, 20.0f, 150.0f, &reflected),
                  0);
        EXPECT_NEAR(plain, reflected, 1e-3);
    }
    // Hotter surroundings reflect more, so less of the reading is the object's own.
    float cool = 0;
    float warm = 0;
    ASSERT_EQ(temp_correct_with_reflected_temp(0.7f, 15000, 20.0f, 0.0f, 80.0f, &cool), 0);
    ASSERT_EQ(temp_correct_with_reflected_temp(0.7f, 15000, 20.0f, 60.0f, 80.0f, &warm), 0);
    EXPECT_GT(cool, warm);
}

// With tau at 1.0 the whole correction reduces to the emissivity formula: ems 0.98, air at 25 and
// a reading of 100 give about 374.273 K, or 101.1228 C. The reverse call then takes the first
// forward result back to 36.5.
TEST(EnhanceCorrect, HeaderlessFlatTableWorkedExamples) {
    const std::vector<uint16_t> table = flat_headerless();
    float out = 0;
    ASSERT_EQ(enhance_distance_temp_correct(&kAppDefaults, table.data(), 3584, 36.5f, &out), 0);
    EXPECT_NEAR(out, 36.7217f, 1e-4);
    ASSERT_EQ(enhance_distance_temp_correct(&kAppDefaults, table.data(), 3584, 100.0f, &out), 0);
    EXPECT_NEAR(out, 101.1228f, 1e-4);
    env_param env = kAppDefaults;
    ASSERT_EQ(reverse_enhance_distance_temp_correct(&env, table.data(), 3584, 36.7217f, &out), 0);
    EXPECT_NEAR(out, 36.5f, 1e-4);
    // The reflected temperature has no say without a header.
    env_param hot_surroundings = kAppDefaults;
    hot_surroundings.tu = 90.0f;
    float again = 0;
    ASSERT_EQ(enhance_distance_temp_correct(&hot_surroundings, table.data(), 3584, 100.0f, &again),
              0);
    EXPECT_NEAR(again, 101.1228f, 1e-4);
}

// One reference row. Both forward and reverse are computed from the same temp, read as a reading
// in one case and as an object temperature in the other, so reverse is not the inverse of forward.
struct Golden {
    const char* table;
    float dist, ems, hum, ta, tu, temp, forward, reverse;
};

// The included rows fill the fields by position, so the order of Golden's members must stay in
// step with them.
const Golden kGolden[] = {
#include "golden_correction.inc"
};

TEST(EnhanceCorrect, MatchesTheIndependentOracleWithinOneUlp) {
    std::map<std::string, std::vector<uint16_t>> tables;
    for (const char* name :
         {"device01/highF.bin", "device01/lowF.bin", "device02/highF.bin", "device02/lowF.bin"}) {
        tables[name] = shipped_table(name);
        // The size is asserted here because the loop below passes it on as the table length.
        ASSERT_EQ(tables[name].size(), 4088u) << name;
    }
    tables["flat"] = flat_headerless();
    for (const Golden& g : kGolden) {
        // Each row names its table by the key used above. A name not loaded there makes at()
        // throw, instead of silently testing an empty table.
        const std::vector<uint16_t>& table = tables.at(g.table);
        const uint32_t length = static_cast<uint32_t>(table.size());
        env_param env{g.dist, g.ems, g.hum, g.ta, g.tu};
        float fwd = 0;
        ASSERT_EQ(enhance_distance_temp_correct(&env, table.data(), length, g.temp, &fwd), 0);
        // An ulp limit keeps the demand equally strict at every magnitude, which a fixed tolerance
        // in degrees would not.
        EXPECT_LE(ulps(fwd, g.forward), 1)
            << g.table << " dist " << g.dist << " ems " << g.ems << " temp " << g.temp << ": "
            << fwd << " vs " << g.forward;
        float rev = 0;
        ASSERT_EQ(reverse_enhance_distance_temp_correct(&env, table.data(), length, g.temp, &rev),
                  0);
        EXPECT_LE(ulps(rev, g.reverse), 1)
            << g.table << " dist " << g.dist << " ems " << g.ems << " temp " << g.temp << ": "
            << rev << " vs " << g.reverse;
    }
    // Guards against an include that has lost its rows: with few or none, the loop above would
    // pass while checking little or nothing.
    EXPECT_GT(sizeof(kGolden) / sizeof(kGolden[0]), 200u);
}

TEST(EnhanceCorrect, ForwardThenReverseReturnsTheInput) {
    // Without emissivity compatibility and with a path that humidity leaves alone, the two are
    // exact inverses for any emissivity, transmittance and distance.
    for (uint16_t tau : {16384, 13000, 9000}) {
        const std::vector<uint16_t> table(3584, tau);
        for (float dist : {0.3f, 5.0f, 45.0f}) {
            for (float ems : {0.3f, 0.75f, 0.98f, 1.0f}) {
                for (float t : {-15.0f, 20.0f, 36.5f, 120.0f, 450.0f}) {
                    const double et = ems * tau / 16384.0;
                    // Forward would clamp such a reading to absolute zero, and reverse could not
                    // recover it. With ems 0.3 and tau 9000, et is about 0.165 and the air gives
                    // 6.60e9 K^4, so -15 C (4.44e9) is skipped while 20 C (7.39e9) stays. The
                    // 298.15 is the record's ta of 25 in kelvin, and the two must change together.
                    if (std::pow(t + 273.15, 4) < (1 - et) * std::pow(298.15, 4)) {
                        continue;  // the atmosphere alone outshines such a reading
                    }
                    env_param env{dist, ems, 0.45f, 25.0f, 25.0f};
                    float object = 0;
                    float apparent = 0;
                    ASSERT_EQ(enhance_distance_temp_correct(&env, table.data(), 3584, t, &object),
                              0);
                    ASSERT_EQ(reverse_enhance_distance_temp_correct(&env, table.data(), 3584,
                                                                    object, &apparent),
                              0);
                    // The allowance grows with the reading: 0.002 degrees at 20 and 0.045 at 450.
                    EXPECT_NEAR(apparent, t, 1e-4 * std::max(1.0f, std::fabs(t)))
                        << tau << " " << dist << " " << ems << " " << t;
                }
            }
        }
    }
    // The shipped tables look the emissivity and tau up at slightly different temperatures in the
    // two directions; for everyday scenes the round trip still lands within a few hundredths.
    for (const char* name : {"device01/highF.bin", "device02/lowF.bin"}) {
        const std::vector<uint16_t> table = shipped_table(name);
        for (float t : {-10.0f, 20.0f, 36.5f, 80.0f}) {
            env_param env = kAppDefaults;
            env.dist = 2.5f;
            float object = 0;
            float apparent = 0;
            ASSERT_EQ(enhance_distance_temp_correct(&env, table.data(), 4088, t, &object), 0);
            ASSERT_EQ(
                reverse_enhance_distance_temp_correct(&env, table.data(), 4088, object, &apparent),
                0);
            EXPECT_NEAR(apparent, t, 0.05) << name << " " << t;
        }
    }
}

TEST(EnhanceCorrect, RecordChecks) {
    const std::vector<uint16_t> table = flat_headerless();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        env_param env;
        const char* message;
    };
    // Each record breaks exactly one field, so the message that appears can only be due to that
    // field. The NaN rows matter because a range test written as two plain comparisons would let
    // NaN through.
    const Case cases[] = {
        {{1, 1.01f, 0.45f, 25, 25}, "ems is out of range"},
        {{1, nan, 0.45f, 25, 25}, "ems is out of range"},
        {{1, 0.9f, -0.1f, 25, 25}, "hum is out of range"},
        {{-0.1f, 0.9f, 0.45f, 25, 25}, "dist is invalid"},
        {{1000.5f, 0.9f, 0.45f, 25, 25}, "dist is invalid"},
        {{nan, 0.9f, 0.45f, 25, 25}, "dist is invalid"},
        {{1, 0.9f, 0.45f, -274, 25}, "ta is invalid"},
        {{1, 0.9f, 0.45f, 100.5f, 25}, "ta is invalid"},
        {{1, 0.9f, 0.45f, 25, nan}, "tu is invalid"},
    };
    for (const Case& c : cases) {
        float out = 7;
        int rc = 0;
        const std::string log = log_of(1, [&] {
            rc = enhance_distance_temp_correct(&c.env, table.data(), 3584, 30.0f, &out);
        });
        EXPECT_EQ(rc, IRTEMP_ERROR_PARAM) << c.message;
        // The line names the correction that refused the record, not an inner helper.
        EXPECT_THAT(log, HasSubstr("/enhance_distance_temp_correct] " + std::string(c.message)));
        // This has to be checked before the reverse call, which succeeds for the 1000.5 distance
        // and may then write to the same variable.
        EXPECT_EQ(out, 7);
        // The reverse correction takes a mutable record and may change its distance, so it works
        // on a copy of the constant case.
        env_param reverse_env = c.env;
        const std::string reverse_log = log_of(1, [&] {
            rc = reverse_enhance_distance_temp_correct(&reverse_env, table.data(), 3584, 30.0f,
                                                       &out);
        });
        // Only the 1000.5 row enters here. The NaN distance compares false and goes on to the
        // refusal checks below.
        if (c.env.dist > 1000.0f) {
            EXPECT_EQ(rc, 0);  // the reverse correction accepts far distances
            continue;
        }
        EXPECT_EQ(rc, IRTEMP_ERROR_PARAM) << c.message;
        EXPECT_THAT(reverse_log,
                    HasSubstr("/reverse_enhance_distance_temp_correct] " + std::string(c.message)));
    }
    float out = 0;
    // From here on the record is valid and one pointer or the temperature is bad, so each argument
    // is shown to be checked by itself.
    EXPECT_EQ(enhance_distance_temp_correct(nullptr, table.data(), 3584, 30.0f, &out),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(enhance_distance_temp_correct(&kAppDefaults, nullptr, 3584, 30.0f, &out),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(enhance_distance_temp_correct(&kAppDefaults, table.data(), 3584, 30.0f, nullptr),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(enhance_distance_temp_correct(&kAppDefaults, table.data(), 3584, nan, &out),
              IRTEMP_ERROR_PARAM);
    env_param env = kAppDefaults;
    EXPECT_EQ(reverse_enhance_distance_temp_correct(&env, table.data(), 3584,
                                                    std::numeric_limits<float>::infinity(), &out),
              IRTEMP_ERROR_PARAM);
}

TEST(EnhanceCorrect, ReverseAcceptsFarDistanceAndRewritesIt) {
    const std::vector<uint16_t> table = shipped_table("device01/highF.bin");
    env_param env = kAppDefaults;
    env.dist = 2500.0f;
    float out = 0;
    ASSERT_EQ(reverse_enhance_distance_temp_correct(&env, table.data(), 4088, 50.0f, &out), 0);
    // The cap is written back into the caller's record, not just applied internally.
    EXPECT_EQ(env.dist, 1000.0f);
    env_param at_1000 = kAppDefaults;
    at_1000.dist = 1000.0f;
    float expected = 0;
    ASSERT_EQ(reverse_enhance_distance_temp_correct(&at_1000, table.data(), 4088, 50.0f, &expected),
              0);
    // Exact equality is right because, once the distance is rewritten, both calls compute from
    // identical input.
    EXPECT_EQ(out, expected);

    // Humidity version 1 does not cap the path at 10 m, so in moist air the humidity step must
    // already see the rewritten 1000 m.
    const std::vector<uint16_t> v1 = shipped_table("device02/highF.bin");
    env_param moist{2500.0f, 0.95f, 0.9f, 35.0f, 25.0f};
    env_param moist_1000 = moist;
    moist_1000.dist = 1000.0f;
    ASSERT_EQ(reverse_enhance_distance_temp_correct(&moist, v1.data(), 4088, 50.0f, &out), 0);
    ASSERT_EQ(reverse_enhance_distance_temp_correct(&moist_1000, v1.data(), 4088, 50.0f, &expected),
              0);
    EXPECT_EQ(out, expected);
    // A fixed value is needed as well, since the comparison above would still hold if both calls
    // were wrong in the same way.
    EXPECT_NEAR(out, 40.7048f, 1e-3);  // the oracle's value
}

// A table shorter than its own header says is refused before any word past its end is read (the
// buffers are exactly as long as claimed, so the sanitizer build would see an over-read).
TEST(EnhanceCorrect, ShortTablesAreRefused) {
    struct Case {
        uint16_t version;  // 0: headerless
        uint32_t needed;
    };
    // The required length depends on the version word: 3584 without a header, 3712 and 3824 for
    // versions 10 and 200 with their 128-word header, and 4088 for 0x119.
    for (const Case c :
         {Case{0, 3584}, Case{10, 128 + 3584}, Case{200, 128 + 3696}, Case{0x119, 4088}}) {
        std::vector<uint16_t> full =
            c.version == 0 ? flat_headerless() : header_table(c.version, 16000);
        ASSERT_EQ(full.size(), c.needed);
        const uint32_t short_len = c.needed - 1;
        std::unique_ptr<uint16_t[]> exact(new uint16_t[short_len]);
        std::memcpy(exact.get(), full.data(), short_len * sizeof(uint16_t));
        float out = 5;
        env_param env = kAppDefaults;
        EXPECT_EQ(enhance_distance_temp_correct(&env, exact.get(), short_len, 30.0f, &out),
                  IRTEMP_ERROR_PARAM);
        EXPECT_EQ(reverse_enhance_distance_temp_correct(&env, exact.get(), short_len, 30.0f, &out),
                  IRTEMP_ERROR_PARAM);
        EXPECT_EQ(out, 5);
        // The same table with its last word restored is accepted, which shows that the missing
        // word was the reason for the refusal.
        EXPECT_EQ(enhance_distance_temp_correct(&env, full.data(), c.needed, 30.0f, &out), 0);
    }
    // Three words cannot hold header fields such as those at index 6 or 10, so the length has to
    // be tested before they are read.
    const uint16_t tiny[3] = {0, 0, 0xFFFF};
    float out = 0;
    EXPECT_EQ(enhance_distance_temp_correct(&kAppDefaults, tiny, 3, 30.0f, &out),
              IRTEMP_ERROR_PARAM);
}

// A table that contradicts itself is reported with the code of the direction being run, forward or
// reverse, and not as a parameter error. Setting the version to 1 to match the enable word makes
// the same table usable.
TEST(EnhanceCorrect, ReflectedMismatchFailsBothWays) {
    std::vector<uint16_t> table = header_table(0x119, 15000);
    table[10] = 1;  // reflected_tmp_enable
    table[11] = 2;  // reflected_tmp_version
    float out = 3;
    env_param env = kAppDefaults;
    int rc = 0;
    const std::string log = log_of(
        1, [&] { rc = enhance_distance_temp_correct(&env, table.data(), 4088, 30.0f, &out); });
    EXPECT_EQ(rc, IRTEMP_ERROR_FORWARD);
    EXPECT_THAT(log, HasSubstr("/temp_correct_with_env_param] correction table mismatch between "
                               "reflected tmp enable and reflected tmp version"));
    EXPECT_EQ(reverse_enhance_distance_temp_correct(&env, table.data(), 4088, 30.0f, &out),
              IRTEMP_ERROR_REVERSE);
    EXPECT_EQ(out, 3);
    table[11] = 1;
    EXPECT_EQ(enhance_distance_temp_correct(&env, table.data(), 4088, 30.0f, &out), 0);
}

// A transmittance above 1 lets the atmosphere term go negative; a cold object behind it has no
// real apparent temperature, which is reported instead of a NaN.
TEST(EnhanceCorrect, ReverseWithoutRealSolutionFails) {
    float out = 11;
    // Here et is about 4, so the air's share is about -3 times 373.15^4, far more than the 3.15 K
    // object can offset. The fourth root of the negative sum does not exist.
    EXPECT_EQ(reverse_temp_correct(1.0f, 65535, 100.0f, -270.0f, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(out, 11);
    const std::vector<uint16_t> table(3584, 60000);
    env_param env{1.0f, 1.0f, 0.45f, 100.0f, 25.0f};
    int rc = 0;
    const std::string log = log_of(1, [&] {
        rc = reverse_enhance_distance_temp_correct(&env, table.data(), 3584, -270.0f, &out);
    });
    // The single formula reports this as a parameter error, while the whole correction turns it
    // into its own reverse failure code.
    EXPECT_EQ(rc, IRTEMP_ERROR_REVERSE);
    EXPECT_THAT(log, HasSubstr("no real solution"));
    EXPECT_EQ(out, 11);
}

// Humidity 0.45 at 25 degrees is the neutral point of the humidity step, so tau passes through
// untouched even over 20 m. The round-trip test above depends on this when it uses the same air.
TEST(Humidity, DefaultAtmosphereLeavesTauUnchangedInEveryVersion) {
    env_param env{20.0f, 0.98f, 0.45f, 25.0f, 25.0f};
    for (uint16_t version = 1; version <= 3; ++version) {
        for (float target : {10.0f, 60.0f, 300.0f}) {
            uint16_t tau = 0;
            ASSERT_EQ(recalc_tau_with_hum_version(&env, target, version, 12345, &tau), 0);
            EXPECT_EQ(tau, 12345) << version << " " << target;
        }
    }
}

TEST(Humidity, MoistAirLowersTauOnlyWhereItShould) {
    env_param env{8.0f, 0.98f, 0.9f, 35.0f, 25.0f};
    uint16_t tau = 0;
    ASSERT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 1, 15000, &tau), 0);
    EXPECT_LT(tau, 15000);
    EXPECT_GT(tau, 10000);
    uint16_t v3 = 0;
    ASSERT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 3, 15000, &v3), 0);
    EXPECT_GT(v3, tau);  // version 3 weighs humidity less
    // Below 0 degrees C and at or beyond 1273.1501 K the coefficient is 0; so is a path of 1 m.
    for (float target : {-5.0f, 1000.01f}) {
        ASSERT_EQ(recalc_tau_with_hum_version(&env, target, 1, 15000, &tau), 0);
        EXPECT_EQ(tau, 15000) << target;
    }
    env.dist = 1.0f;
    ASSERT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 1, 15000, &tau), 0);
    EXPECT_EQ(tau, 15000);
    // Versions 1 to 3 exist, and these two calls probe the numbers on either side of that range.
    EXPECT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 4, 15000, &tau), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 0, 15000, &tau), IRTEMP_ERROR_PARAM);
}

// Word 1 of the table is its version, and words 6 and 7 hold the humidity switch and the humidity
// version. The results are compared with direct calls for a fixed version, so the test pins which
// version was chosen and not the formula.
TEST(Humidity, TableDecidesVersionAndSwitch) {
    env_param env{8.0f, 0.98f, 0.9f, 35.0f, 25.0f};
    uint16_t expected_v1 = 0;
    uint16_t expected_v3 = 0;
    ASSERT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 1, 15000, &expected_v1), 0);
    ASSERT_EQ(recalc_tau_with_hum_version(&env, 50.0f, 3, 15000, &expected_v3), 0);
    std::vector<uint16_t> table = header_table(0x200, 16000);  // hum_enable 0
    uint16_t tau = 0;
    ASSERT_EQ(recalc_tau_under_influence_of_hum(table.data(), &env, 50.0f, 15000, &tau), 0);
    EXPECT_EQ(tau, 15000);
    table[1] = 0x119;  // forces version 3 whatever hum_enable says
    ASSERT_EQ(recalc_tau_under_influence_of_hum(table.data(), &env, 50.0f, 15000, &tau), 0);
    EXPECT_EQ(tau, expected_v3);
    table[1] = 0x50;  // up to 0x101: version 1, on
    ASSERT_EQ(recalc_tau_under_influence_of_hum(table.data(), &env, 50.0f, 15000, &tau), 0);
    EXPECT_EQ(tau, expected_v1);
    // The version must go back to 0x200 first, because the two versions tried above do not let the
    // switch words decide. The bad humidity version then surfaces as a humidity error, not as the
    // parameter error a direct call returns.
    table[1] = 0x200;
    table[6] = 1;
    table[7] = 9;  // invalid hum_cor_version
    EXPECT_EQ(recalc_tau_under_influence_of_hum(table.data(), &env, 50.0f, 15000, &tau),
              IRTEMP_ERROR_HUM_RECALC);
}

// The humidity step checks its record in the order ems, hum, dist, ta, tu and rewrites a distance
// above 1000 at the distance check: a record refused before that point keeps its distance.
TEST(Humidity, FarDistanceIsRewrittenOnlyOnceTheChecksBeforeItPass) {
    const std::vector<uint16_t> table = flat_headerless();
    struct Case {
        env_param env;
        int rc;
        float dist_after;
    };
    const Case cases[] = {
        {{2500.0f, 1.5f, 0.45f, 25.0f, 25.0f}, IRTEMP_ERROR_PARAM, 2500.0f},   // ems
        {{2500.0f, 0.9f, 1.5f, 25.0f, 25.0f}, IRTEMP_ERROR_PARAM, 2500.0f},    // hum
        {{2500.0f, 0.9f, 0.45f, 150.0f, 25.0f}, IRTEMP_ERROR_PARAM, 1000.0f},  // ta, after dist
        {{2500.0f, 0.9f, 0.45f, 25.0f, 25.0f}, 0, 1000.0f},
        {{-1.0f, 0.9f, 0.45f, 25.0f, 25.0f}, IRTEMP_ERROR_PARAM, -1.0f},
    };
    for (const Case& c : cases) {
        env_param env = c.env;
        uint16_t tau = 77;
        EXPECT_EQ(recalc_tau_under_influence_of_hum(table.data(), &env, 30.0f, 12000, &tau), c.rc)
            << c.env.ems << " " << c.env.hum << " " << c.env.ta;
        EXPECT_EQ(env.dist, c.dist_after) << c.env.ems << " " << c.env.hum << " " << c.env.ta;
        // On success 12000 comes back unchanged because the accepted record holds the neutral air;
        // on refusal the marker 77 must survive.
        EXPECT_EQ(tau, c.rc == 0 ? 12000 : 77);
    }
}

// The result is (first - second) / (third - fourth) in units of 1/16384: (300 - 100) / (500 - 100)
// is 0.5, hence 8192. Ratios above 1 are capped, negative ones are not clamped, and a zero divisor
// gives 0.
TEST(SmallFunctions, CalculateTau) {
    EXPECT_EQ(calculate_tau(300, 100, 500, 100), 8192);
    EXPECT_EQ(calculate_tau(900, 100, 500, 100), 16384);  // capped
    EXPECT_EQ(calculate_tau(100, 300, 500, 100), -8192);  // negative ratios stay negative
    EXPECT_EQ(calculate_tau(0, 65535, 1, 0), -65535 * 16384);
    EXPECT_EQ(calculate_tau(5, 1, 7, 7), 0);  // no span
}

TEST(SmallFunctions, EnvTempCalculateAndRemap) {
    const int32_t kb1[2] = {2048, 512};   // 2.0, 0.5
    const int32_t kb2[2] = {1536, -256};  // 1.5, -0.25
    double out = 0;
    ASSERT_EQ(env_temp_calculate(kb1, kb2, 10, &out), 0);
    // The coefficients are fixed point with 1024 as 1.0. The first line gives 10 * 2 + 0.5 = 20.5,
    // and the second gives 20.5 * 1.5 - 0.25 = 30.5.
    EXPECT_DOUBLE_EQ(out, ((10 * 2048 + 512) * 1.5 - 256) / 1024.0);
    EXPECT_EQ(env_temp_calculate(nullptr, kb2, 10, &out), IRTEMP_ERROR_PARAM);

    // A ramp starting at 4000 makes each value reveal the index it was read from.
    std::vector<uint16_t> nuc(8192);
    for (std::size_t i = 0; i < nuc.size(); ++i) {
        nuc[i] = static_cast<uint16_t>(4000 + i);
    }
    uint16_t t = 0;
    // The input is halved to form the index and an odd one rounds down: 101 reads entry 50, and
    // 16383 reads the last entry, 8191.
    ASSERT_EQ(remap_temp(nuc.data(), 101, &t), 0);
    EXPECT_EQ(t, 4050);
    ASSERT_EQ(remap_temp(nuc.data(), 16383, &t), 0);
    EXPECT_EQ(t, 4000 + 8191);
    EXPECT_EQ(remap_temp(nuc.data(), 16384, &t), IRTEMP_ERROR_PARAM);  // past an 8192-entry table
    EXPECT_EQ(remap_temp(nullptr, 1, &t), IRTEMP_ERROR_PARAM);
}

TEST(Logging, CorrectionFormatsNothingWhenSilent) {
    const std::vector<uint16_t> table = shipped_table("device01/highF.bin");
    float out = 0;
    // Level 2 silences everything, including the refusal that the all-zero call would otherwise
    // report. Level 1 is used above to capture errors, and level 0 below adds the debug lines.
    EXPECT_EQ(log_of(2,
                     [&] {
                         enhance_distance_temp_correct(&kAppDefaults, table.data(), 4088, 30.0f,
                                                       &out);
                         temp_correct(0, 0, 0, 0, &out);
                     }),
              "");
    const std::string debug = log_of(
        0, [&] { enhance_distance_temp_correct(&kAppDefaults, table.data(), 4088, 30.0f, &out); });
    EXPECT_THAT(debug, HasSubstr("ruzururez debug [temp_correct.cpp:"));
    EXPECT_THAT(debug, HasSubstr("tu does not affect the correction result\n"));
    EXPECT_THAT(debug, HasSubstr("first read  tau = "));
    EXPECT_THAT(debug, HasSubstr("second correct temp = "));
    EXPECT_THAT(debug, HasSubstr("/read_compatible_tau_with_target_temp_and_dist] use correct "
                                 "table version3\n"));
    EXPECT_THAT(debug, HasSubstr("/read_compatible_ems_version3] target_temp index = "));

    // The reverse correction reports each of its steps once, under its own name.
    env_param env = kAppDefaults;
    const std::string reverse = log_of(
        0, [&] { reverse_enhance_distance_temp_correct(&env, table.data(), 4088, 30.0f, &out); });
    for (const char* line :
         {"first read tau = ", "second calculate tau = ", "first corrected ems = ",
          "first reverse temp = ", "second corrected ems = ", "second reverse temp = "}) {
        const std::string tagged = "/reverse_enhance_distance_temp_correct] " + std::string(line);
        const std::size_t at = reverse.find(tagged);
        EXPECT_NE(at, std::string::npos) << line;
        // The second search uses the bare text without the function tag, so a later repeat printed
        // under another function's name fails as well.
        EXPECT_EQ(reverse.find(line, at + tagged.size()), std::string::npos) << line;
    }

    // The humidity step's own record checks name it too.
    env_param cold{2.0f, 0.9f, 0.45f, -300.0f, 25.0f};
    uint16_t tau = 0;
    EXPECT_THAT(log_of(1, [&] { recalc_tau_with_hum_version(&cold, 30.0f, 1, 16000, &tau); }),
                HasSubstr("/recalc_tau_with_hum_version] ta is invalid\n"));
}
