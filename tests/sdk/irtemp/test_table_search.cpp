// The table searches of the calibration against the plain forms they replaced: the blocked
// nearest-entry scan of the NUC lookups gives the same index, and the resampling of a rebuilt
// table the same values, for every table, monotonic or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "irtemp_calib_internal.h"

namespace {

// The scan over every entry, as the lookups did it before the blocks.
int64_t reference_nearest_entry(const uint16_t* table, int64_t len, float target) {
    const float first = table[0];
    const float last = table[len - 1];
    const float hi = first > last ? first : last;
    const float lo = first > last ? last : first;
    if (target > hi) {
        target = hi - 1;
    } else if (target < lo) {
        target = lo + 1;
    }
    for (int64_t i = 0; i < len; ++i) {
        const float d = target - table[i];
        if (std::fabs(d) < 0.0001f) {
            return i;
        }
        if (i <= len - 2) {
            const float e = target - table[i + 1];
            if (d * e < 0) {
                return std::fabs(e) < std::fabs(d) || std::fabs(e) == std::fabs(d) ? i + 1 : i;
            }
        }
    }
    return -1;
}

// Targets around every value the table holds and its extremes: exact values, half-way ties,
// offsets inside and just outside the 0.0001 window, tiny and non-finite ones.
std::vector<float> targets_for(const std::vector<uint16_t>& table, std::mt19937& rng) {
    std::vector<float> out = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              -std::numeric_limits<float>::denorm_min(),
                              1e-30f,
                              -1.0f,
                              65535.0f,
                              65536.0f,
                              1e30f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    std::uniform_int_distribution<size_t> pick(0, table.size() - 1);
    const float offsets[] = {0.0f,     0.5f,      -0.5f,    0.00005f,  -0.00005f, 0.0001f, -0.0001f,
                             0.00007f, -0.00007f, 0.00011f, -0.00011f, 0.3f,      1.0f,    -1.0f};
    for (int n = 0; n < 24; ++n) {
        const float v = table[pick(rng)];
        for (float o : offsets) {
            out.push_back(v + o);
        }
        out.push_back(std::nextafter(v, 1e9f));
        out.push_back(std::nextafter(v, -1e9f));
    }
    std::uniform_real_distribution<float> any(-10.0f, 70000.0f);
    for (int n = 0; n < 24; ++n) {
        out.push_back(any(rng));
    }
    return out;
}

// The resampling with a binary search of its own for every entry, as the rebuilds did it before.
void reference_resample(const float* positions, const float* values, size_t len, float lo, float hi,
                        float* out) {
    const int64_t last = static_cast<int64_t>(len) - 1;
    for (int64_t m = 0; m <= last; ++m) {
        const float target = static_cast<float>(m);
        int64_t low = 0;
        int64_t high = last;
        int64_t mid = 0;
        while (low <= high) {
            mid = (low + high) / 2;
            if (positions[mid] == target) {
                break;
            }
            if (positions[mid] < target) {
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        int64_t s = mid;
        if (mid == last) {
            s = mid - 1;
        } else if (mid == 0) {
            s = 0;
        } else if (target < positions[mid]) {
            s = mid - 1;
        }
        float value = values[s];
        const float span = positions[s + 1] - positions[s];
        if (span != 0.0f) {
            const float v =
                values[s] + (values[s + 1] - values[s]) * (target - positions[s]) / span;
            if (std::isfinite(v)) {
                value = v;
            }
        }
        out[m] = irtemp::clamp(value, lo, hi);
    }
}

void expect_same_as_scan(const std::vector<uint16_t>& table, std::mt19937& rng, const char* what) {
    for (float target : targets_for(table, rng)) {
        const int64_t len = static_cast<int64_t>(table.size());
        ASSERT_EQ(irtemp::nearest_entry(table.data(), len, target),
                  reference_nearest_entry(table.data(), len, target))
            << what << ", " << len << " entries, target " << target;
    }
}

}  // namespace

TEST(NearestEntry, SameIndexAsTheFullScan) {
    std::mt19937 rng(7);
    const int64_t block = irtemp::kNearestEntryBlock;
    // Lengths around the block size as well as the two table lengths.
    const int64_t lengths[] = {1, 2, 3, block - 1, block, block + 1, 2 * block + 1, 8192, 16384};
    for (int64_t len : lengths) {
        const size_t n = static_cast<size_t>(len);
        std::vector<uint16_t> table(n);
        std::uniform_int_distribution<int> step(0, 3);
        std::uniform_int_distribution<int> any(0, 65535);

        // Rising with plateaus and jumps, as a filled table is.
        uint16_t v = 100;
        for (auto& e : table) {
            e = v;
            v = static_cast<uint16_t>(v + step(rng));
        }
        expect_same_as_scan(table, rng, "rising");
        // The same falling (a hot table).
        std::vector<uint16_t> falling(table.rbegin(), table.rend());
        expect_same_as_scan(falling, rng, "falling");
        // Rising slowly from 0, each value longer than a block: near the small values the
        // window of 0.0001 is finer than the float spacing of the targets.
        for (size_t i = 0; i < n; ++i) {
            table[i] = static_cast<uint16_t>(i / 80);
        }
        expect_same_as_scan(table, rng, "slow");
        expect_same_as_scan(std::vector<uint16_t>(table.rbegin(), table.rend()), rng,
                            "slow falling");
        // Constant, including the first and last entry equal with values in between elsewhere.
        std::fill(table.begin(), table.end(), 4000);
        expect_same_as_scan(table, rng, "constant");
        // Saw teeth whose spans repeat and cross block boundaries.
        for (size_t i = 0; i < n; ++i) {
            table[i] = static_cast<uint16_t>(3000 + (i * 37) % 101);
        }
        expect_same_as_scan(table, rng, "saw");
        // A single spike or dip inside an otherwise flat table: the hit sits in one block.
        std::fill(table.begin(), table.end(), 2000);
        table[n / 2] = 60000;
        expect_same_as_scan(table, rng, "spike");
        table[n / 2] = 0;
        expect_same_as_scan(table, rng, "dip");
        // Noise over the whole range, and the ends of the range.
        for (auto& e : table) {
            e = static_cast<uint16_t>(any(rng));
        }
        expect_same_as_scan(table, rng, "noise");
        for (size_t i = 0; i < n; ++i) {
            table[i] = i % 2 ? 65535 : 0;
        }
        expect_same_as_scan(table, rng, "extremes");
    }
}

TEST(NearestEntry, FindsTheNearerEntryOfAnEnclosingPair) {
    const std::vector<uint16_t> table = {10, 20, 30, 40};
    struct Case {
        float target;
        int64_t index;
    } cases[] = {
        {20.0f, 1},   // exact
        {24.0f, 1},   // nearer the lower entry
        {26.0f, 2},   // nearer the upper one
        {25.0f, 2},   // a tie takes the upper one
        {5.0f, 0},    // below the table: taken as 11
        {100.0f, 3},  // above: taken as 39
    };
    for (const Case& c : cases) {
        EXPECT_EQ(irtemp::nearest_entry(table.data(), 4, c.target), c.index) << c.target;
    }
    EXPECT_EQ(irtemp::nearest_entry(table.data(), 4, std::nanf("")), -1);
}

TEST(ResampleOnPositions, SameValuesAsASearchPerEntry) {
    std::mt19937 rng(11);
    const float inf = std::numeric_limits<float>::infinity();
    const size_t lengths[] = {2, 3, 5, 64, 8192, 16384};
    for (size_t len : lengths) {
        std::vector<float> values(len);
        std::uniform_int_distribution<int> value(0, 16383);
        for (auto& v : values) {
            v = static_cast<float>(value(rng));
        }
        std::sort(values.begin(), values.end());
        const float lo = values.front();
        const float hi = values.back();
        const float n = static_cast<float>(len);
        std::vector<float> x(len);
        auto check = [&](const char* what) {
            std::vector<float> got(len, -1.0f);
            std::vector<float> want(len, -2.0f);
            irtemp::resample_on_positions(x.data(), values.data(), len, lo, hi, got.data());
            reference_resample(x.data(), values.data(), len, lo, hi, want.data());
            ASSERT_EQ(std::memcmp(got.data(), want.data(), len * sizeof(float)), 0)
                << what << ", " << len << " entries";
        };
        // Rising lines: steep, shallow, shifted, beside the targets, and on them.
        const float lines[][2] = {
            {1.0f, 0.0f}, {2.0f, -3.0f},  {0.5f, 7.0f},      {1.0f, 0.5f},     {0.37f, n * 0.2f},
            {3.0f, -n},   {1e-4f, 10.0f}, {1e-6f, n / 2.0f}, {1.0f, n + 5.0f}, {1.0f, -2.0f * n}};
        for (const auto& line : lines) {
            for (size_t i = 0; i < len; ++i) {
                x[i] = static_cast<float>(i) * line[0] + line[1];
            }
            check("line");
        }
        // Rising with infinite ends, and rising by random steps with exact integer positions.
        for (size_t i = 0; i < len; ++i) {
            x[i] = static_cast<float>(i) * 1.5f - 4.0f;
        }
        x.front() = -inf;
        x.back() = inf;
        check("infinite ends");
        std::uniform_int_distribution<int> step(1, 3);
        float p = -5.0f;
        for (auto& e : x) {
            e = p;
            p += static_cast<float>(step(rng));
        }
        check("integer steps");
        std::uniform_real_distribution<float> gap(0.01f, 2.5f);
        p = -3.3f;
        for (auto& e : x) {
            e = p;
            p += gap(rng);
        }
        check("random steps");
        // Rising with plateaus: runs of equal positions on targets and between them, and every
        // target equal to two positions.
        for (size_t i = 0; i < len; ++i) {
            x[i] = static_cast<float>(i / 3) * 1.5f;
        }
        check("plateaus");
        for (size_t i = 0; i < len; ++i) {
            x[i] = static_cast<float>(i / 2);
        }
        check("pairs");
        // Not strictly rising: a repeated position, a fold, a NaN, a falling line, and noise.
        for (size_t i = 0; i < len; ++i) {
            x[i] = static_cast<float>(i);
        }
        x[len / 2] = x[len / 2 - (len > 2 ? 1 : 0)];
        check("repeated");
        for (size_t i = 0; i < len; ++i) {
            const float d = static_cast<float>(i) - n / 3.0f;
            x[i] = 0.002f * d * d;
        }
        check("fold");
        for (size_t i = 0; i < len; ++i) {
            x[i] = static_cast<float>(i);
        }
        x[(len - 1) / 2] = std::nanf("");  // the first probe of every search
        x[len - 1] = std::nanf("");
        check("nan");
        for (size_t i = 0; i < len; ++i) {
            x[i] = n - static_cast<float>(i) * 0.8f;
        }
        check("falling");
        std::uniform_real_distribution<float> any(-10.0f, n + 10.0f);
        for (auto& e : x) {
            e = any(rng);
        }
        check("noise");
    }
}

namespace {

// resample_values against float copies resampled by the search per entry and converted back,
// into a separate result and over the array itself.
template <typename T>
void expect_same_as_float_copies(const std::vector<T>& array, const std::vector<float>& x,
                                 const char* what) {
    const size_t len = array.size();
    const auto [min_it, max_it] = std::minmax_element(array.begin(), array.end());
    const float lo = *min_it;
    const float hi = *max_it;
    const std::vector<float> values(array.begin(), array.end());
    std::vector<float> resampled(len);
    reference_resample(x.data(), values.data(), len, lo, hi, resampled.data());
    std::vector<T> want(len);
    for (size_t i = 0; i < len; ++i) {
        want[i] = static_cast<T>(resampled[i]);
    }
    std::vector<T> got(len, T{1});
    irtemp::resample_values(array.data(), len, x.data(), lo, hi, got.data());
    ASSERT_EQ(got, want) << what << ", " << len << " entries";
    std::vector<T> in_place = array;
    irtemp::resample_values(in_place.data(), len, x.data(), lo, hi, in_place.data());
    ASSERT_EQ(in_place, want) << what << " in place, " << len << " entries";
}

}  // namespace

TEST(ResampleValues, SameAsResamplingFloatCopies) {
    std::mt19937 rng(13);
    for (size_t len : {size_t{2}, size_t{7}, size_t{1201}, size_t{3601}, size_t{8192}}) {
        const float n = static_cast<float>(len);
        std::vector<uint16_t> table(len);
        std::vector<int16_t> offsets(len);
        std::uniform_int_distribution<int> nuc(0, 16383);
        std::uniform_int_distribution<int> offset(-32768, 32767);
        for (size_t i = 0; i < len; ++i) {
            table[i] = static_cast<uint16_t>(nuc(rng));
            offsets[i] = static_cast<int16_t>(offset(rng));
        }
        std::sort(table.begin(), table.end());
        std::vector<float> x(len);
        // A stretched line (rising positions), a fold (not rising) and noise.
        for (size_t i = 0; i < len; ++i) {
            x[i] = static_cast<float>(i) * 0.93f + 1.5f;
        }
        expect_same_as_float_copies(table, x, "line");
        expect_same_as_float_copies(offsets, x, "line");
        for (size_t i = 0; i < len; ++i) {
            const float d = static_cast<float>(i) - n / 2.0f;
            x[i] = 4.0f * d * d / n;
        }
        expect_same_as_float_copies(table, x, "fold");
        expect_same_as_float_copies(offsets, x, "fold");
        std::uniform_real_distribution<float> any(-5.0f, n + 5.0f);
        for (auto& e : x) {
            e = any(rng);
        }
        expect_same_as_float_copies(table, x, "noise");
        expect_same_as_float_copies(offsets, x, "noise");
    }
}
