// The NUC table fill against the entry-by-entry form it replaced: the same table for the gains'
// own sweeps and for sweeps whose index runs wrap, jump past the table's end, jump back, start
// beyond it or end before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "irtemp_calib_internal.h"

namespace {

constexpr int64_t kLen = IRTEMP_NUC_TABLE_LEN;

int64_t wrap16(int64_t v) {
    return static_cast<int64_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// The sweep with a store per entry, as the fill did it before.
void reference_sweep(const nuc_factor* f, const irtemp::CurveSweep& s, uint16_t* table) {
    std::vector<uint8_t> written(kLen, 0);
    auto set = [&](int64_t index, uint16_t value) {
        if (index >= 0 && index < kLen) {
            table[index] = value;
            written[index] = 1;
        }
    };
    const int64_t c1 = f->c1;
    const int64_t c2 = f->c2;
    const int64_t h = irtemp::shift_right(f->c0, 1);
    const int64_t start = wrap16(s.start + h);
    const int64_t start_end = s.start_inclusive ? start + 1 : start;
    for (int64_t i = 0; i < start_end && i < kLen; ++i) {
        set(i, s.low_value);
    }
    int64_t prev = 0;
    for (int64_t t = s.t_first; t <= s.t_last; ++t) {
        const int64_t idx = wrap16(irtemp::shift_right(t * t * c2, s.idx_shift_sq) +
                                   irtemp::shift_right(t * c1, s.idx_shift_lin) + h);
        if (idx != prev) {
            const uint16_t value = static_cast<uint16_t>((t * s.value_mul) >> s.value_shift);
            if (idx - prev > 1) {
                for (int64_t i = prev + 1; i <= idx && i < kLen; ++i) {
                    set(i, value);
                }
            } else {
                set(idx, value);
            }
            prev = idx;
        }
    }
    for (int64_t i = wrap16(s.end + h); i < kLen; ++i) {
        set(i, s.high_value);
    }
    uint16_t last = s.low_value;
    for (int64_t i = 0; i < kLen; ++i) {
        if (written[i]) {
            last = table[i];
        } else {
            table[i] = last;
        }
    }
}

// The two gains' sweeps (start and end are the curve's values at their end temperatures).
irtemp::CurveSweep high_gain(int64_t start, int64_t end) {
    return {start, end, 16192, 27072, 33, 27, 1, 2, 4048, 6768, false};
}
irtemp::CurveSweep low_gain(int64_t start, int64_t end) {
    return {start, end, 2184, 6584, 27, 24, 2, 0, 4368, 13168, true};
}

void expect_same_fill(const nuc_factor& f, const irtemp::CurveSweep& s, const char* what) {
    // Both start from the same leftover contents, which the fill must overwrite everywhere.
    std::vector<uint16_t> got(kLen, 0xABCD);
    std::vector<uint16_t> want(kLen, 0xABCD);
    irtemp::sweep_curve(&f, s, got.data());
    reference_sweep(&f, s, want.data());
    ASSERT_EQ(std::memcmp(got.data(), want.data(), kLen * sizeof(uint16_t)), 0)
        << what << ": c0 " << f.c0 << " c1 " << f.c1 << " c2 " << f.c2 << ", start " << s.start
        << " end " << s.end;
}

}  // namespace

TEST(TableFill, SameTableAsAStorePerEntry) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    // Rising and falling lines, steep and shallow curves, index runs that wrap past 65535, jump
    // beyond the table and back, or stand still.
    const nuc_factor curves[] = {{0, 0, 0},
                                 {-16192, 64 << 20, 0},
                                 {-16192, 0x04000000, 0},
                                 {0x0007C0C0, 0x04000001, 0},
                                 {-16192, 0x5F948400, 0x5F734B76},
                                 {lo, hi, lo},
                                 {hi, lo, hi},
                                 {0x765F9484, 0x425F734B, 0x0F966D24},
                                 {-16192, 0, 4},
                                 {20000, -(64 << 20), 0},
                                 {-16192, 1 << 30, -(1 << 12)},
                                 {-100000, 64 << 20, 0},
                                 {100000, 64 << 20, 0}};
    // End values that fill from the start, from inside, from past the end and after a wrap.
    const int64_t ends[][2] = {{0, 5440},     {-8000, 8191},   {100, 8192},
                               {9000, 9000},  {65535, 65536},  {-1, -2},
                               {70000, 4000}, {1LL << 40, -5}, {8191, 8191}};
    // Every curve with two of the end pairs, every end pair with a line and a wild curve.
    size_t k = 0;
    for (const nuc_factor& f : curves) {
        for (const auto& e : {ends[k % 9], ends[(k + 4) % 9]}) {
            expect_same_fill(f, high_gain(e[0], e[1]), "high gain");
            expect_same_fill(f, low_gain(e[0], e[1]), "low gain");
        }
        ++k;
    }
    for (const auto& e : ends) {
        for (const nuc_factor& f : {curves[1], curves[5]}) {
            expect_same_fill(f, high_gain(e[0], e[1]), "high gain");
            expect_same_fill(f, low_gain(e[0], e[1]), "low gain");
        }
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> any(lo, hi);
    std::uniform_int_distribution<int64_t> position(-70000, 140000);
    for (int n = 0; n < 6; ++n) {
        const nuc_factor f{any(rng), any(rng), n % 3 == 0 ? 0 : any(rng) >> (n % 20)};
        const int64_t start = position(rng);
        const int64_t end = position(rng);
        expect_same_fill(f, high_gain(start, end), "random high gain");
        expect_same_fill(f, low_gain(start, end), "random low gain");
    }
}
