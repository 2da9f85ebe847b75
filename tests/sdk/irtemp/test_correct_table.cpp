// Correction tables: index searches, tau grids, emissivity compatibility, the shipped tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "irtemp.h"
#include "irtemp_internal.h"
#include "irtemp_tables.h"
#include "irtemp_test_support.h"

using irtemp_test::header_table;
using irtemp_test::load_words;
using irtemp_test::log_of;
using irtemp_test::shipped_table;
using testing::HasSubstr;

// Checks the lookup of correction factors from the axis searches up to a full temperature
// correction. A search turns a distance, humidity, emissivity or temperature into a grid index,
// and the tau readers interpolate between the neighbouring cells. Writes use a single cell and
// fall back to a reserved row or column when a value is not on the axis. Header words decide where
// the grid starts, which layout it has and which emissivity rule applies, so many tests build a
// table and then edit its header or cells. The last test runs the shipped tables through the same
// functions.
TEST(IndexSearch, DistanceReadAndWriteAtTheirEdges) {
    struct Case {
        float dist;
        int read;   // -1: refused
        int write;  // -1: refused
    };
    // Reading takes the axis value at or below the distance, while writing needs a match and
    // otherwise uses column 63. So 1.25 reads column 19, which is 1.2, but writes to column 63.
    // 1.19995 still counts as 1.2 because of a small tolerance, yet 0.2499 is already too far
    // below the first value. 50 is past the end for reading but allowed for writing.
    const Case cases[] = {
        {0.2499f, -1, -1},
        {0.25f, 0, 0},
        {1.2f, 19, 19},
        {1.19995f, 19, 19},
        {1.25f, 19, 63},
        {49.9f, 62, 63},
        {49.99995f, 62, 63},
        {50.0f, -1, 63},
        {50.001f, -1, -1},
        {-1.0f, -1, -1},
        {std::numeric_limits<float>::quiet_NaN(), -1, -1},
    };
    for (const Case& c : cases) {
        // 999 is no valid column, so an index that was never stored can't pass for a result. It is
        // set again before the write search, which would otherwise start with the read result.
        uint16_t index = 999;
        EXPECT_EQ(get_dist_read_index(c.dist, &index), c.read < 0 ? IRTEMP_ERROR_PARAM : 0)
            << c.dist;
        if (c.read >= 0) {
            EXPECT_EQ(index, c.read) << c.dist;
        }
        index = 999;
        EXPECT_EQ(get_dist_write_index(c.dist, &index), c.write < 0 ? IRTEMP_ERROR_PARAM : 0)
            << c.dist;
        if (c.write >= 0) {
            EXPECT_EQ(index, c.write) << c.dist;
        }
    }
}

// Each class includes its lower bound: 0.3 is in class 1 and 0.5 in class 2. Both ends of 0 to 1
// are accepted, and values just outside are refused rather than moved to the nearest class.
TEST(IndexSearch, HumidityClasses) {
    const std::pair<float, int> cases[] = {{0.0f, 0},    {0.29f, 0}, {0.3f, 1},  {0.49f, 1},
                                           {0.5f, 2},    {0.69f, 2}, {0.71f, 3}, {1.0f, 3},
                                           {-0.01f, -1}, {1.01f, -1}};
    for (const auto& c : cases) {
        uint16_t index = 9;
        const int rc = get_hum_index(c.first, &index);
        if (c.second < 0) {
            EXPECT_EQ(rc, IRTEMP_ERROR_PARAM) << c.first;
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(index, c.second) << c.first;
        }
    }
}

// Mode 1 picks the nearest axis value and mode 2 the one at or below. An emissivity outside its
// axis is an error, whereas a temperature outside its axis is held at the first or last row.
// Temperatures are in kelvin here.
TEST(IndexSearch, NearestAndFloorOverEmissivityAndTemperatureAxes) {
    uint16_t index = 0;
    // 0.985 lies (within 1e-5) halfway between 0.98 and 0.99: the tie goes up.
    ASSERT_EQ(get_compatible_ems_read_index_of_ems_table(1, org_ems_list_v1, 20, 0.985f, &index),
              0);
    EXPECT_EQ(index, 19);
    ASSERT_EQ(get_compatible_ems_read_index_of_ems_table(1, org_ems_list_v1, 20, 0.9841f, &index),
              0);
    EXPECT_EQ(index, 18);
    // In mode 2 even 0.9899 stays at 0.98, index 18, although 0.99 is much closer.
    ASSERT_EQ(get_compatible_ems_read_index_of_ems_table(2, org_ems_list_v1, 20, 0.9899f, &index),
              0);
    EXPECT_EQ(index, 18);
    ASSERT_EQ(get_compatible_ems_read_index_of_ems_table(1, org_ems_list_v1, 20, 0.80f, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(get_compatible_ems_read_index_of_ems_table(1, org_ems_list_v1, 20, 0.995f, &index),
              IRTEMP_ERROR_PARAM);
    EXPECT_EQ(get_compatible_ems_read_index_of_ems_table(1, org_ems_list_v1, 20, 0.7f, &index),
              IRTEMP_ERROR_PARAM);

    ASSERT_EQ(
        get_compatible_target_temp_read_index_of_ems_table(1, ems_temp_list_v1, 86, 100.0f, &index),
        0);
    EXPECT_EQ(index, 0);  // too low
    ASSERT_EQ(get_compatible_target_temp_read_index_of_ems_table(1, ems_temp_list_v1, 86, 5000.0f,
                                                                 &index),
              0);
    EXPECT_EQ(index, 85);  // too high
    ASSERT_EQ(
        get_compatible_target_temp_read_index_of_ems_table(2, ems_temp_list_v2, 81, 850.0f, &index),
        0);
    EXPECT_EQ(index, 60);  // floor: 823.15
    // The midpoint between 823.15 and 873.15 is 848.15, so 850 goes up here although the floor
    // search above stayed at row 60.
    ASSERT_EQ(
        get_compatible_target_temp_read_index_of_ems_table(1, ems_temp_list_v2, 81, 850.0f, &index),
        0);
    EXPECT_EQ(index, 61);  // nearest: 873.15
    index = 77;
    // The unknown mode still returns 0. Only the untouched 77 shows that no search took place, so
    // a caller should give the index a value beforehand.
    ASSERT_EQ(
        get_compatible_target_temp_read_index_of_ems_table(5, ems_temp_list_v1, 86, 300.0f, &index),
        0);
    EXPECT_EQ(index, 77);  // an unknown mode leaves the index alone
    EXPECT_EQ(get_compatible_target_temp_read_index_of_ems_table(1, nullptr, 86, 300.0f, &index),
              IRTEMP_ERROR_PARAM);
}

TEST(TauGrid, ReadTauByHumidityAmbientAndDistance) {
    // 3584 words are 4 humidity classes of 14 ambient rows of 64 distances. The helper returns a
    // reference to one cell, so the tests can set and inspect cells by their three indices.
    std::vector<uint16_t> table(3584, 0);
    auto word = [&](int hi, int ai, int di) -> uint16_t& {
        return table[(hi * 14 + ai) * 64 + di];
    };
    // Humidity class 1, ambient rows 6 (25 C) and 7 (30 C), distance columns 15 (1.0), 16 (1.05).
    word(1, 6, 15) = 10000;
    word(1, 6, 16) = 10100;
    word(1, 7, 15) = 10200;
    word(1, 7, 16) = 10301;
    uint16_t tau = 0;
    // Humidity only selects a class and is not interpolated. Ambient 27.5 and distance 1.025 both
    // lie halfway between their neighbours, so the result is the mean of the four cells, 40601 /
    // 4.
    ASSERT_EQ(read_tau(table.data(), 0.4f, 27.5f, 1.025f, &tau), 0);
    EXPECT_EQ(tau, 10150);  // bilinear 10150.25, truncated
    ASSERT_EQ(read_tau(table.data(), 0.4f, 25.0f, 1.0f, &tau), 0);
    EXPECT_EQ(tau, 10000);

    // Exactly 55 reads the fourteenth row; write_tau writes 55 into row 12.
    word(0, 13, 0) = 3000;
    word(0, 13, 1) = 3101;
    ASSERT_EQ(read_tau(table.data(), 0.1f, 55.0f, 0.275f, &tau), 0);
    EXPECT_EQ(tau, 3050);  // along distance only, 3050.5 truncated
    ASSERT_EQ(write_tau(table.data(), 0.1f, 55.0f, 0.25f, 4444), 0);
    EXPECT_EQ(word(0, 12, 0), 4444);
    // Ambient or distance off the axis: row 12 / column 63.
    ASSERT_EQ(write_tau(table.data(), 0.9f, 12.5f, 0.5f, 5555), 0);
    EXPECT_EQ(word(3, 12, 5), 5555);
    ASSERT_EQ(write_tau(table.data(), 0.9f, 10.0f, 0.52f, 6666), 0);
    EXPECT_EQ(word(3, 3, 63), 6666);

    EXPECT_EQ(read_tau(table.data(), 1.5f, 25.0f, 1.0f, &tau), IRTEMP_ERROR_HUM_INDEX);
    EXPECT_EQ(read_tau(table.data(), 0.5f, 25.0f, 60.0f, &tau), IRTEMP_ERROR_DIST_INDEX);
    EXPECT_EQ(read_tau(nullptr, 0.5f, 25.0f, 1.0f, &tau), IRTEMP_ERROR_PARAM);
    // Falling back to row 12 applies only within the ambient range. At 56 degrees the write is
    // refused, with a code different from the ones for humidity and distance.
    EXPECT_EQ(write_tau(table.data(), 0.5f, 56.0f, 1.0f, 1), IRTEMP_ERROR_WRITE_INDEX);
    EXPECT_EQ(write_tau(table.data(), 0.5f, 20.0f, 0.1f, 1), IRTEMP_ERROR_DIST_INDEX);
    EXPECT_EQ(write_tau(table.data(), -0.5f, 20.0f, 1.0f, 1), IRTEMP_ERROR_HUM_INDEX);
}

TEST(TauGrid, TargetTemperatureGridVersionOne) {
    // The same 3584 words are read here as 56 target-temperature rows of 64 distances. Nothing in
    // a headerless table tells the two layouts apart, so the caller has to pick the function that
    // fits.
    std::vector<uint16_t> table(3584, 0);
    // Rows 2 (298.15 K) and 3 (323.15 K), columns 0 and 1.
    table[2 * 64 + 0] = 10000;
    table[2 * 64 + 1] = 10001;
    table[3 * 64 + 0] = 10002;
    table[3 * 64 + 1] = 10004;
    uint16_t tau = 0;
    // Bilinear at the cell centre: 10001.75 rounds to nearest (truncation would give 10001).
    ASSERT_EQ(read_tau_with_target_temp_and_dist(table.data(), 37.5f, 0.275f, &tau), 0);
    EXPECT_EQ(tau, 10002);
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(table.data(), 37.5f, 0.275f, &tau), 0);
    EXPECT_EQ(tau, 10002);

    // Writes land in the headerless version-1 grid; a target off the axis goes to row 55.
    ASSERT_EQ(write_tau_with_target_temp_and_dist(table.data(), 50.0f, 0.3f, 777), 0);
    EXPECT_EQ(table[3 * 64 + 1], 777);
    // 51 C is not an axis value, so the write goes to row 55 and leaves the cell for 50 C alone.
    // Temperatures below or above the axis are refused instead, as the next two checks show.
    ASSERT_EQ(write_tau_with_target_temp_and_dist(table.data(), 51.0f, 0.3f, 888), 0);
    EXPECT_EQ(table[55 * 64 + 1], 888);
    EXPECT_EQ(write_tau_with_target_temp_and_dist(table.data(), -30.0f, 0.3f, 1),
              IRTEMP_ERROR_WRITE_INDEX);
    EXPECT_EQ(write_tau_with_target_temp_and_dist(table.data(), 1360.0f, 0.3f, 1),
              IRTEMP_ERROR_WRITE_INDEX);
    EXPECT_EQ(write_tau_with_target_temp_and_dist(table.data(), 50.0f, 51.0f, 1),
              IRTEMP_ERROR_DIST_INDEX);
    EXPECT_EQ(read_tau_with_target_temp_and_dist(table.data(), 50.0f, 0.1f, &tau),
              IRTEMP_ERROR_DIST_INDEX);

    // With a header the same reader skips the 256 header bytes.
    std::vector<uint16_t> with_header = header_table(0x119, 0);
    // The header takes 128 words. This reader keeps its stride of 64 columns after it, unlike the
    // compatible reader, whose rows in the newer grids have 88. Both neighbouring cells hold 4321,
    // so interpolation can't blur a wrong offset.
    with_header[128 + 2 * 64] = 4321;
    with_header[128 + 2 * 64 + 1] = 4321;
    ASSERT_EQ(read_tau_with_target_temp_and_dist(with_header.data(), 25.0f, 0.25f, &tau), 0);
    EXPECT_EQ(tau, 4321);
}

TEST(TauGrid, CompatibleReaderLayoutsExtrapolationAndClamping) {
    // Version 2 grid (42 x 88): a distance past the last axis value takes the last column.
    std::vector<uint16_t> v2 = header_table(100, 9000);
    for (int ti = 0; ti < 42; ++ti) {
        // Only the last column differs from the fill of 9000, so a result near 5000 proves that
        // the distance was held at the last column and not extrapolated. The tolerance of 1 leaves
        // room for float rounding.
        v2[128 + ti * 88 + 87] = 5000;
    }
    uint16_t tau = 0;
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(v2.data(), 40.0f, 5000.0f, &tau), 0);
    EXPECT_NEAR(tau, 5000, 1);

    // Version 3 grid: rows 0 and 1 differ by 1000; 50 K below the first row extrapolates to a
    // value beyond every grid value.
    std::vector<uint16_t> v3 = header_table(0x119, 0);
    for (int di = 0; di < 88; ++di) {
        v3[128 + di] = 12000;
        v3[128 + 88 + di] = 11000;
    }
    // The first row is -25 C and the next is 25 K higher. Going 50 K below the first row adds two
    // steps of 1000 to 12000, which gives 14000. Limiting the result to the values in the grid
    // would give 12000.
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(v3.data(), -75.0f, 1.0f, &tau), 0);
    EXPECT_EQ(tau, 14000);
    // Far enough out the extrapolation leaves 0..65535 and is held at the bound.
    for (int di = 0; di < 88; ++di) {
        v3[128 + di] = 1000;
        v3[128 + 88 + di] = 60000;
    }
    // -273 C is almost ten row steps below the first row, and each step is worth 59000, so the raw
    // result is far below zero. It has to be limited before the conversion, because casting an
    // out-of-range float to uint16_t is undefined in C++.
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(v3.data(), -273.0f, 1.0f, &tau), 0);
    EXPECT_EQ(tau, 0);
    for (int di = 0; di < 88; ++di) {
        v3[128 + di] = 60000;
        v3[128 + 88 + di] = 1000;
    }
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(v3.data(), -273.0f, 1.0f, &tau), 0);
    EXPECT_EQ(tau, 65535);
    // A distance below the first column extrapolates too, and is clamped the same way.
    for (int di = 0; di < 88; ++di) {
        v3[128 + di] = static_cast<uint16_t>(di == 0 ? 30000 : 20000);
    }
    // At -25 C the lookup sits exactly on row 0, so only the distance axis extrapolates. The curve
    // rises by 10000 for each column step toward shorter distances and soon passes the upper
    // bound.
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(v3.data(), -25.0f, -1.0e6f, &tau), 0);
    EXPECT_EQ(tau, 65535);

    // Table version 0x101 has a header and reads the version-3 grid.
    std::vector<uint16_t> v101 = header_table(0x101, 7777);
    // 128 header words plus 45 rows of 88 columns make 4088. The constant fill makes the expected
    // value independent of where in the grid the lookup lands.
    EXPECT_EQ(v101.size(), 4088u);
    ASSERT_EQ(read_compatible_tau_with_target_temp_and_dist(v101.data(), 1700.0f, 1000.0f, &tau),
              0);
    EXPECT_EQ(tau, 7777);
    EXPECT_EQ(read_compatible_tau_with_target_temp_and_dist(nullptr, 1.0f, 1.0f, &tau),
              IRTEMP_ERROR_PARAM);
}

TEST(EmsCompat, HeaderlessAndDisabledTablesPassTheEmissivityThrough) {
    const std::vector<uint16_t> headerless(3584, 16384);
    float ems = 0;
    ASSERT_EQ(
        read_compatible_ems_with_target_temp_and_org_ems(headerless.data(), 800.0f, 0.9f, &ems), 0);
    EXPECT_EQ(ems, 0.9f);
    std::vector<uint16_t> disabled = header_table(0x200, 16384);
    // Header word 4 enables the emissivity table and word 5 gives its version. Word 4 is still
    // zero here, so the version alone must not switch the correction on. The result is compared
    // exactly because the input is passed through rather than recomputed.
    disabled[5] = 1;
    ASSERT_EQ(read_compatible_ems_with_target_temp_and_org_ems(disabled.data(), 800.0f, 0.9f, &ems),
              0);
    EXPECT_EQ(ems, 0.9f);
}

TEST(EmsCompat, VersionOneRows) {
    // Table version 0x101 uses version 1 even with ems_enable 0.
    const std::vector<uint16_t> table = header_table(0x101, 16384);
    float ems = 0;
    ASSERT_EQ(read_compatible_ems_with_target_temp_and_org_ems(table.data(), 20.0f, 0.90f, &ems),
              0);
    EXPECT_FLOAT_EQ(ems, 0.90f);
    ASSERT_EQ(read_compatible_ems_with_target_temp_and_org_ems(table.data(), 800.0f, 0.90f, &ems),
              0);
    EXPECT_FLOAT_EQ(ems, 0.80f);
    ASSERT_EQ(read_compatible_ems_with_target_temp_and_org_ems(table.data(), -50.0f, 0.80f, &ems),
              0);
    EXPECT_FLOAT_EQ(ems, 0.75f);
    // Outside 0.80..0.99 the emissivity is used as it is.
    ASSERT_EQ(read_compatible_ems_with_target_temp_and_org_ems(table.data(), 800.0f, 0.5f, &ems),
              0);
    EXPECT_EQ(ems, 0.5f);
}

TEST(EmsCompat, VersionsTwoAndThree) {
    std::vector<uint16_t> table = header_table(0x200, 16384);
    // Sets the enable word once; the loop below then changes only the version word, so both
    // versions are tested against the same table and the same expected values.
    table[4] = 1;
    float ems = 0;
    for (uint16_t version : {2, 3}) {
        table[5] = version;
        // Near room temperature the table is the axis itself (within 0.002).
        for (float e : {0.8f, 0.85f, 0.9f, 0.95f, 0.998f}) {
            ASSERT_EQ(
                read_compatible_ems_with_target_temp_and_org_ems(table.data(), 20.0f, e, &ems), 0);
            EXPECT_NEAR(ems, e, 0.002) << version << " " << e;
        }
        // Pinned values at their rows and columns.
        ASSERT_EQ(
            read_compatible_ems_with_target_temp_and_org_ems(table.data(), 550.0f, 0.9f, &ems), 0);
        EXPECT_NEAR(ems, 0.8218f, 1e-6);
        ASSERT_EQ(
            read_compatible_ems_with_target_temp_and_org_ems(table.data(), 1550.0f, 0.8f, &ems), 0);
        EXPECT_NEAR(ems, 0.5368f, 1e-6);
    }
    // Version 2 returns 1.0 and 0.0 as they are; version 3 maps them to 1.0 and 0.0 too, and
    // scales the range below the table toward 0.
    table[5] = 2;
    // Both values lie outside the emissivity columns, so the exact comparison shows that version 2
    // returns them without a lookup.
    for (float e : {0.0f, 1.0f}) {
        ASSERT_EQ(read_compatible_ems_with_target_temp_and_org_ems(table.data(), 600.0f, e, &ems),
                  0);
        EXPECT_EQ(ems, e);
    }
    for (float target : {-60.0f, 20.0f, 600.0f, 1600.0f}) {
        ASSERT_EQ(read_compatible_ems_version3(target, 1.0f, &ems), 0);
        EXPECT_FLOAT_EQ(ems, 1.0f) << target;
        ASSERT_EQ(read_compatible_ems_version3(target, 0.0f, &ems), 0);
        EXPECT_FLOAT_EQ(ems, 0.0f) << target;
        float mid = 0;
        ASSERT_EQ(read_compatible_ems_version3(target, 0.4f, &mid), 0);
        float edge = 0;
        ASSERT_EQ(read_compatible_ems_version3(target, 0.8f, &edge), 0);
        // Below 0.8 the result falls in a straight line to 0, so 0.4 must give half of what 0.8
        // gives. At 20 C, for instance, 0.8 gives about 0.8 and 0.4 about 0.4. The targets include
        // both cold and hot values to show that the rule holds across the temperature range.
        EXPECT_NEAR(mid, edge / 2, 1e-3) << target;
    }
    // The correction is still enabled but 7 names no known version. This must be an error and not
    // a silent pass-through, since the header contradicts itself. Log level 1 is needed to see the
    // message.
    table[5] = 7;
    int rc = 0;
    const std::string log = log_of(1, [&] {
        rc = read_compatible_ems_with_target_temp_and_org_ems(table.data(), 20.0f, 0.9f, &ems);
    });
    EXPECT_EQ(rc, IRTEMP_ERROR_PARAM);
    EXPECT_THAT(log, HasSubstr("correction table mismatch between ems enable and ems version"));
}

// Monotone refers to the emissivity columns within one row; nothing is required from row to row.
// Neighbours in the first table may be equal, while in the second each column must be strictly
// greater. The 1e-9 only absorbs floating-point error at the limits.
TEST(EmsCompat, BuiltInTablesAreMonotoneAndInRange) {
    for (int r = 0; r < 86; ++r) {
        for (int c = 0; c < 20; ++c) {
            EXPECT_GE(ems_compat_table_v1[r][c], 0.61 - 1e-9);
            EXPECT_LE(ems_compat_table_v1[r][c], 0.99 + 1e-9);
            if (c > 0) {
                EXPECT_GE(ems_compat_table_v1[r][c], ems_compat_table_v1[r][c - 1]);
            }
            // The limits are in kelvin, about -11 C to 51 C. In these rows the table must equal
            // its own axis, so an object near room temperature keeps the emissivity it was given.
            if (ems_temp_list_v1[r] > 262 && ems_temp_list_v1[r] < 324) {
                EXPECT_DOUBLE_EQ(ems_compat_table_v1[r][c], org_ems_list_v1[c]);
            }
        }
    }
    for (int r = 0; r < 81; ++r) {
        for (int c = 0; c < 100; ++c) {
            EXPECT_GE(ems_compat_table_v2[r][c], 0.5368 - 1e-9);
            EXPECT_LE(ems_compat_table_v2[r][c], 0.9980 + 1e-9);
            if (c > 0) {
                EXPECT_GT(ems_compat_table_v2[r][c], ems_compat_table_v2[r][c - 1]);
            }
        }
    }
}

// The tables shipped beside the executable: version 3 with header, a transmittance in (0, 1] that
// falls with distance, and a correction that works with the application's defaults.
TEST(ShippedTables, LoadBesideTheExecutableAndArePlausible) {
    for (const char* name :
         {"device01/highF.bin", "device01/lowF.bin", "device02/highF.bin", "device02/lowF.bin"}) {
        const std::vector<uint16_t> table =
            load_words(std::string(VEXMOR_RUNTIME_DIR) + "/config/tpform/" + name);
        // Stops the test at a wrong size, since the loops below index through raw pointers up to
        // word 128 + 44 * 88 + 87 = 4087.
        ASSERT_EQ(table.size(), 4088u) << name;
        // Compares the copy in the runtime directory with the one in the source tree, so an
        // outdated or damaged copy fails here even if its numbers look plausible.
        EXPECT_EQ(table, shipped_table(name)) << name;
        uint32_t needed = 0;
        ASSERT_EQ(correct_table_words_needed(table.data(), 4088, &needed), 0);
        EXPECT_EQ(needed, 4088u);
        EXPECT_GT(table[1], 256);
        for (int ti = 0; ti < 45; ++ti) {
            const uint16_t* row = table.data() + 128 + ti * 88;
            EXPECT_LE(row[0], 16384);
            EXPECT_GT(row[87], 0);
            // Neighbouring columns may be equal, as the loop below allows, but over the whole row
            // the value must drop. Without this check a completely flat row would pass.
            EXPECT_LT(row[87], row[0]) << name << " row " << ti;
            for (int di = 1; di < 88; ++di) {
                EXPECT_LE(row[di], row[di - 1]) << name << " row " << ti << " col " << di;
            }
        }
        const env_param env{0.3f, 0.98f, 0.45f, 25.0f, 25.0f};
        float near_out = 0;
        ASSERT_EQ(enhance_distance_temp_correct(&env, table.data(), 4088, 36.5f, &near_out), 0);
        // At 0.3 the correction should stay small: an input of 36.5 must come out between 36.4 and
        // 37.0.
        EXPECT_NEAR(near_out, 36.7f, 0.3) << name;
        // Only the first field, the distance, differs from the near case, so any change in the
        // result comes from the table's distance columns.
        const env_param far{100.0f, 0.98f, 0.45f, 25.0f, 25.0f};
        float far_out = 0;
        ASSERT_EQ(enhance_distance_temp_correct(&far, table.data(), 4088, 36.5f, &far_out), 0);
        EXPECT_GT(far_out, near_out) << name;  // a longer path hides more of the object
    }
}
