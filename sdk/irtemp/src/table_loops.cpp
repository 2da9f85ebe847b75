// The loops that visit every entry of a NUC table or a KT/BT array: the NUC table fill, its
// nearest-entry lookup, the resampling of a rebuilt table or array and the per-entry arithmetic of
// the array updates.
//
// They sit in a file of their own so that the fuzz build can compile them without comparison
// tracing (see CMakeLists.txt): a traced loop counter costs a call per entry, more than the
// entry's own work, and fills the fuzzer's table of compared values with loop bounds instead of
// the checks of the input that steer it. Their branches keep their edge coverage.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"

namespace irtemp {

bool nuc_table_is_hot(const uint16_t* table, size_t scan_len) {
    for (size_t i = 1; i < scan_len; ++i) {
        if (table[i] != table[0]) {
            return table[i] < table[0];
        }
    }
    return false;
}

void reverse_table(uint16_t* table, size_t len) {
    std::reverse(table, table + len);
}

int64_t nearest_entry(const uint16_t* table, int64_t len, float target) {
    const float first = table[0];
    const float last = table[len - 1];
    const float hi = first > last ? first : last;
    const float lo = first > last ? last : first;
    if (target > hi) {
        target = hi - 1;
    } else if (target < lo) {
        target = lo + 1;
    }
    if (std::isnan(target)) {
        return -1;  // no entry is near it and no pair encloses it
    }
    // The entries are tested in blocks. An entry i is a hit when d = target - table[i] is within
    // 0.0001 of zero or when d and the next entry's e have opposite signs. A block whose values,
    // the next entry's included, all lie half a unit or more below the target (d >= 0.5, and so
    // rounded too) or all half a unit or more above it holds no hit. The test is plain arithmetic
    // on the entries: a sign bit survives the OR when one entry is on the near side.
    const int32_t below = static_cast<int32_t>(std::floor(static_cast<double>(target) - 0.5));
    const int32_t above = static_cast<int32_t>(std::ceil(static_cast<double>(target) + 0.5));
    for (int64_t begin = 0; begin < len; begin += kNearestEntryBlock) {
        const int64_t end = std::min(begin + kNearestEntryBlock, len);
        const int64_t read_end = std::min(end + 1, len);
        int32_t not_below = 0;
        int32_t not_above = 0;
        auto take = [&](uint16_t t) {
            not_below |= below - t;
            not_above |= t - above;
        };
        const uint16_t* block = table + begin;
        if (read_end - begin == kNearestEntryBlock + 1) {
            // A whole block, eight entries a step.
            for (int64_t j = 0; j < kNearestEntryBlock; j += 8) {
                take(block[j]);
                take(block[j + 1]);
                take(block[j + 2]);
                take(block[j + 3]);
                take(block[j + 4]);
                take(block[j + 5]);
                take(block[j + 6]);
                take(block[j + 7]);
            }
            take(block[kNearestEntryBlock]);
        } else {
            for (int64_t j = 0; j < read_end - begin; ++j) {
                take(block[j]);
            }
        }
        if (not_below >= 0 || not_above >= 0) {
            continue;
        }
        for (int64_t i = begin; i < end; ++i) {
            const float d = target - table[i];
            if (std::fabs(d) < 0.0001f) {
                return i;
            }
            if (i <= len - 2) {
                const float e = target - table[i + 1];
                if (d * e < 0) {
                    // The nearer of the two entries; a tie takes the upper one.
                    return std::fabs(e) < std::fabs(d) || std::fabs(e) == std::fabs(d) ? i + 1 : i;
                }
            }
        }
    }
    return -1;
}

namespace {

// Segment s of a resampling, positions[s] .. positions[s + 1], with its two values as floats.
struct Segment {
    float position;
    float span;
    float first;
    float next;

    template <typename V>
    [[gnu::always_inline]] Segment(const float* positions, const V* values, int64_t s)
        : position(positions[s]),
          span(positions[s + 1] - positions[s]),
          first(values[s]),
          next(values[s + 1]) {}

    // Entry m interpolated on the segment, limited to [lo, hi].
    [[gnu::always_inline]] float at(int64_t m, float lo, float hi) const {
        const float target = static_cast<float>(m);
        float value = first;
        if (span != 0.0f) {
            const float v = first + (next - first) * (target - position) / span;
            // Positions that collapse in single precision keep the segment's first value.
            if (std::isfinite(v)) {
                value = v;
            }
        }
        return clamp(value, lo, hi);
    }
};

// True when no position is above the next one (so none is NaN).
bool rising(const float* positions, int64_t last) {
    for (int64_t i = 0; i < last; ++i) {
        if (!(positions[i] <= positions[i + 1])) {
            return false;
        }
    }
    return true;
}

// Segment of position `target` by a binary search over positions in any order: the last probe
// decides it.
int64_t segment_by_search(const float* positions, int64_t last, float target) {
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
    if (mid == last) {
        return mid - 1;
    }
    if (mid == 0) {
        return 0;
    }
    return target < positions[mid] ? mid - 1 : mid;
}

// resample_on_positions over values of type V, each result converted to T: float copies of
// integer values give the same floats, so an integer array is resampled without copies.
template <typename V, typename T>
void resample(const float* positions, const V* values, size_t len, float lo, float hi, T* out) {
    const int64_t last = static_cast<int64_t>(len) - 1;
    if (last >= 1 && rising(positions, last)) {
        // On rising positions (equal neighbours allowed) the search for target m meets the only
        // position equal to it, if there is one, and otherwise ends on one of the two positions
        // around it; either way its segment is the one before the first position above m, kept
        // within 0 .. last - 1. The targets rise, so one walk over the positions finds them all.
        // Only a target equal to two or more positions keeps the segment its probes choose.
        int64_t above = 0;  // positions 0 .. above - 1 are at most m
        int64_t s = 0;
        Segment segment(positions, values, s);
        for (int64_t m = 0; m <= last; ++m) {
            const float target = static_cast<float>(m);
            while (above <= last && positions[above] <= target) {
                ++above;
            }
            const int64_t t = above >= 2 && positions[above - 2] == target
                                  ? segment_by_search(positions, last, target)
                                  : std::min(std::max(above - 1, int64_t{0}), last - 1);
            if (t != s) {
                s = t;
                segment = Segment(positions, values, s);
            }
            out[m] = static_cast<T>(segment.at(m, lo, hi));
        }
        return;
    }
    // Otherwise entry m is interpolated on the segment that a binary search for position m over
    // the positions ends on; its last probe decides the segment. emit interpolates entries
    // first..final, whose searches ended on probe mid.
    auto emit = [&](int64_t first, int64_t final, int64_t mid) {
        if (mid == last || mid == 0) {
            const Segment segment(positions, values, mid == last ? mid - 1 : 0);
            for (int64_t m = first; m <= final; ++m) {
                out[m] = static_cast<T>(segment.at(m, lo, hi));
            }
            return;
        }
        // The targets below the probe's position take the segment before it: a first part of
        // the interval (none when the position is NaN).
        const float probe = positions[mid];
        int64_t m = first;
        if (static_cast<float>(m) < probe) {
            const Segment below(positions, values, mid - 1);
            for (; m <= final && static_cast<float>(m) < probe; ++m) {
                out[m] = static_cast<T>(below.at(m, lo, hi));
            }
        }
        if (m <= final) {
            const Segment above(positions, values, mid);
            for (; m <= final; ++m) {
                out[m] = static_cast<T>(above.at(m, lo, hi));
            }
        }
    };
    // The searches of all targets 0..last at once. A probe stops the targets equal to its
    // position, sends those above it to the upper half and the rest (below it, or all when it is
    // NaN) to the lower half, so the targets reaching a probe always form an interval: the search
    // tree is walked once with the interval each probe receives, in any order of the positions.
    struct Visit {
        int64_t low;
        int64_t high;
        int64_t first;  // targets first..final reach this part of the tree
        int64_t final;
        int64_t parent;  // the probe before it
    };
    // A sibling waits for each level of the tree at most, and a tree over 2^63 positions has 63.
    Visit pending[128];
    size_t count = 0;
    pending[count++] = {0, last, 0, last, 0};
    while (count > 0) {
        const Visit v = pending[--count];
        if (v.first > v.final) {
            continue;
        }
        if (v.low > v.high) {
            emit(v.first, v.final, v.parent);
            continue;
        }
        const int64_t mid = (v.low + v.high) / 2;
        const double p = positions[mid];
        int64_t lower_end = v.final;        // targets first..lower_end go down
        int64_t upper_begin = v.final + 1;  // targets upper_begin..final go up
        if (!std::isnan(p)) {
            // Integer targets below p end at ceil(p) - 1, those above begin at floor(p) + 1;
            // bounded to the interval before the conversion (p may be infinite).
            const double below_end = std::ceil(p) - 1;
            const double above_begin = std::floor(p) + 1;
            lower_end =
                static_cast<int64_t>(std::min(std::max(below_end, static_cast<double>(v.first - 1)),
                                              static_cast<double>(v.final)));
            upper_begin =
                static_cast<int64_t>(std::min(std::max(above_begin, static_cast<double>(v.first)),
                                              static_cast<double>(v.final + 1)));
            if (upper_begin - lower_end == 2) {
                emit(lower_end + 1, lower_end + 1, mid);  // the target equal to p
            }
        }
        pending[count++] = {v.low, mid - 1, v.first, lower_end, mid};
        pending[count++] = {mid + 1, v.high, upper_begin, v.final, mid};
    }
}

}  // namespace

void resample_on_positions(const float* positions, const float* values, size_t len, float lo,
                           float hi, float* out) {
    resample(positions, values, len, lo, hi, out);
}

void line_positions(size_t begin, size_t end, size_t len, float slope, float b, float* x) {
    for (size_t i = begin; i < end && i < len; ++i) {
        x[i] = static_cast<float>(i) * slope + b;
    }
}

void quadratic_positions(size_t len, double a, double b, double c, float* x) {
    for (size_t i = 0; i < len; ++i) {
        const double d = static_cast<double>(i);
        x[i] = static_cast<float>(a * d * d + b * d + c);
    }
}

template <typename T>
void value_range(const T* array, size_t len, T* lo, T* hi) {
    const auto [min_it, max_it] = std::minmax_element(array, array + len);
    *lo = *min_it;
    *hi = *max_it;
}

template <typename T>
void resample_values(const T* array, size_t len, const float* x, float lo, float hi, T* result) {
    const auto from = reinterpret_cast<uintptr_t>(array);
    const auto to = reinterpret_cast<uintptr_t>(result);
    if (to < from + len * sizeof(T) && from < to + len * sizeof(T)) {
        // The result overwrites the array it is made from: resampled from a copy.
        const std::vector<float> values(array, array + len);
        resample(x, values.data(), len, lo, hi, result);
        return;
    }
    resample(x, array, len, lo, hi, result);
}

template void value_range(const uint16_t*, size_t, uint16_t*, uint16_t*);
template void value_range(const int16_t*, size_t, int16_t*, int16_t*);
template void resample_values(const uint16_t*, size_t, const float*, float, float, uint16_t*);
template void resample_values(const int16_t*, size_t, const float*, float, float, int16_t*);

template <typename T>
int32_t knot_index(const T* array, uint16_t len, int32_t value) {
    for (int32_t i = 0; i < len; ++i) {
        const int64_t d = value - static_cast<int64_t>(array[i]);
        if (d == 0) {
            return i;
        }
        if (i <= len - 2) {
            const int64_t e = value - static_cast<int64_t>(array[i + 1]);
            if ((d < 0 && e > 0) || (d > 0 && e < 0)) {
                return std::llabs(d) > std::llabs(e) ? i + 1 : i;
            }
        }
    }
    return -1;
}

template int32_t knot_index(const uint16_t*, uint16_t, int32_t);
template int32_t knot_index(const int16_t*, uint16_t, int32_t);

void warp_positions(const uint16_t* knots, const uint16_t* positions, int segments, uint16_t len,
                    float* x) {
    for (int j = 0; j < segments; ++j) {
        const int32_t begin = j == 0 ? 0 : knots[j];
        const int32_t end = j == segments - 1 ? len : knots[j + 1];
        // Product first, then the division: a knot whose product divides evenly lands exactly on
        // its integer position.
        const float span = static_cast<float>(positions[j + 1] - positions[j]);
        const float width = static_cast<float>(knots[j + 1] - knots[j]);
        for (int32_t i = begin; i < end; ++i) {
            x[i] = span * static_cast<float>(i - knots[j]) / width + positions[j];
        }
    }
}

bool scale_ktbt_arrays(const uint16_t* kt, const int16_t* bt, uint16_t len, float kc, float bc,
                       float kd, float bd, uint16_t* new_kt, int16_t* new_bt) {
    for (uint16_t i = 0; i < len; ++i) {
        const float k = kt[i];
        int32_t scaled = 0;
        if (!(truncate_to(k * kc * kd, &new_kt[i]) &&
              truncate_to(k * (kd * bc) + 8192.0, &scaled) &&
              truncate_to(
                  static_cast<float>(shift_right(scaled, 14)) + static_cast<float>(bt[i]) * kd + bd,
                  &new_bt[i]))) {
            return false;
        }
    }
    return true;
}

namespace {

// coef[0] + coef[1] v + coef[2] v^2 + coef[3] v^3, summed in that order.
[[gnu::always_inline]] inline double cubic(const double coef[4], double v, double square,
                                           double cube) {
    return coef[0] + coef[1] * v + coef[2] * square + coef[3] * cube;
}

// The vtemp at which KT/BT index i is reached.
double lens_vtemp(const second_calib_param* scp, int i) {
    return static_cast<double>((i + 1 + scp->Address_CA) - scp->B_Temp) * 16384.0 / scp->K_Temp;
}

}  // namespace

double lens_kt_correction(const lens_change_coef* coef, const second_calib_param* scp, int index) {
    const double v = lens_vtemp(scp, index);
    return cubic(coef->kt_coef, v, std::pow(v, 2), std::pow(v, 3));
}

const char* lens_new_arrays(const LensArrays& in, uint16_t* new_kt, int16_t* new_bt) {
    const uint16_t* kt = in.kt;
    for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
        if (kt[i] == 0) {
            return "kt_array value is 0";
        }
        // The correction curves at the vtemp of this index; both take the same powers of it.
        const double v = lens_vtemp(in.scp, i);
        const double square = std::pow(v, 2);
        const double cube = std::pow(v, 3);
        const double kt_correct = cubic(in.coef->kt_coef, v, square, cube);
        const double denominator = static_cast<double>(in.target_value) * kt[in.avg_index] / kt[i] +
                                   static_cast<double>(in.difference) * kt_correct / in.k_avg;
        if (!(denominator != 0.0 && truncate_to(in.scale / denominator, &new_kt[i]))) {
            return "new kt value is out of range";
        }
        const double bt_correct = cubic(in.coef->bt_coef, v, square, cube);
        const double offset =
            (static_cast<double>(in.bt[i]) * 16384.0 / kt[i] + bt_correct) * (new_kt[i] / 16384.0);
        if (!truncate_to(offset, &new_bt[i])) {
            return "new bt value is out of range";
        }
    }
    return nullptr;
}

namespace {

// Entries of the table that a curve sweep fills, with the value of the sweep's temperature.
struct TableFill {
    uint16_t* table;
    bool written[IRTEMP_NUC_TABLE_LEN] = {};

    void set(int64_t index, uint16_t value) {
        if (index >= 0 && index < IRTEMP_NUC_TABLE_LEN) {
            table[index] = value;
            written[index] = true;
        }
    }
    // Entries first .. last (first >= 0) that lie in the table.
    void set_range(int64_t first, int64_t last, uint16_t value) {
        const int64_t end = std::min<int64_t>(last + 1, IRTEMP_NUC_TABLE_LEN);
        if (first < end) {
            std::fill(table + first, table + end, value);
            std::fill(written + first, written + end, true);
        }
    }
    // Entries the sweep skipped take the entry before them (the first table value at the start).
    void fill_gaps(uint16_t first) {
        uint16_t last = first;
        for (int i = 0; i < IRTEMP_NUC_TABLE_LEN; ++i) {
            if (written[i]) {
                last = table[i];
            } else {
                table[i] = last;
            }
        }
    }
};

// Index values are taken modulo 2^16, as the table's index type holds them; indices outside the
// table are never written.
int64_t wrap16(int64_t v) {
    return static_cast<int64_t>(static_cast<uint16_t>(v & 0xFFFF));
}

}  // namespace

void sweep_curve(const nuc_factor* f, const CurveSweep& s, uint16_t* table) {
    constexpr int64_t kLen = IRTEMP_NUC_TABLE_LEN;
    TableFill fill{table};
    const int64_t c1 = f->c1;
    const int64_t c2 = f->c2;
    const int64_t h = shift_right(f->c0, 1);
    const int64_t start = wrap16(s.start + h);
    const int64_t start_end = s.start_inclusive ? start + 1 : start;
    fill.set_range(0, start_end - 1, s.low_value);
    int64_t prev = 0;
    for (int64_t t = s.t_first; t <= s.t_last; ++t) {
        const int64_t idx = wrap16(shift_right(t * t * c2, s.idx_shift_sq) +
                                   shift_right(t * c1, s.idx_shift_lin) + h);
        if (idx != prev) {
            const uint16_t value = static_cast<uint16_t>((t * s.value_mul) >> s.value_shift);
            if (idx - prev > 1) {
                fill.set_range(prev + 1, idx, value);
            } else {
                fill.set(idx, value);
            }
            prev = idx;
        }
    }
    fill.set_range(wrap16(s.end + h), kLen - 1, s.high_value);
    fill.fill_gaps(s.low_value);
}

}  // namespace irtemp
