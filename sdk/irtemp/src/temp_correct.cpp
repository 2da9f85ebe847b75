// Correction tables and the environment correction of measured temperatures.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "irtemp.h"
#include "irtemp_internal.h"
#include "irtemp_log.h"
#include "irtemp_tables.h"

// Lines of shared helpers carry the name of the function they check or look up for.
#define IRTEMP_DEBUG_IN(function, format, ...) \
    SDK_LOG_AS(g_irtemp_log, debug, "ruzururez", "debug", function, format, ##__VA_ARGS__)
#define IRTEMP_ERROR_IN(function, format, ...) \
    SDK_LOG_AS(g_irtemp_log, error, "ruzururez", "error", function, format, ##__VA_ARGS__)

// The header record is read in place over the table's first 256 bytes (little-endian words).
static_assert(sizeof(correct_table_header) == IRTEMP_CORRECT_TABLE_HEADER_WORDS * 2 &&
              offsetof(correct_table_header, table_version) == 2 &&
              offsetof(correct_table_header, marker) == 4 &&
              offsetof(correct_table_header, ems_enable) == 8 &&
              offsetof(correct_table_header, ems_version) == 10 &&
              offsetof(correct_table_header, hum_enable) == 12 &&
              offsetof(correct_table_header, hum_cor_version) == 14 &&
              offsetof(correct_table_header, reflected_tmp_enable) == 20 &&
              offsetof(correct_table_header, reflected_tmp_version) == 22);

namespace {

// One absolute tolerance serves the temperature, distance and emissivity axes alike. The inputs
// are floats widened to double, so a value meant to equal an axis entry can arrive slightly under
// it; the tolerance makes it count as having reached that entry.
constexpr double kTolerance = 0.0001;
constexpr double kKelvin = 273.15;
// Transmittances (tau) are held as 16-bit words with 14 fraction bits: 16384 stands for 1.0 and
// 8192 for 0.5. A word can exceed 16384, so code using this factor can meet a tau above 1.
constexpr double kQ14 = 6.103515625e-05;  // 1 / 16384

// Temperature in kelvin as the lookups use it: the double sum, rounded to single precision.
float kelvin_f(float celsius) {
    // The rounding moves values slightly: -25 degrees C becomes 248.149994, just under 248.15.
    // Comparisons against a kelvin axis or limit have to leave room for this.
    return static_cast<float>(static_cast<double>(celsius) + kKelvin);
}

// Both ends are included and NaN gives false, so callers that test the negated result refuse NaN
// along with values outside the range.
bool in_range(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

// A value bound for a u16 result: NaN is refused, everything else is clamped to 0..65535 and
// truncated toward zero.
bool to_u16(double v, uint16_t* out) {
    // NaN would fail both comparisons below and reach the integer cast, where converting it is
    // undefined behaviour. Infinities need no such test because the two limits catch them.
    if (std::isnan(v)) {
        return false;
    }
    // The limits are applied before the cast because converting a double outside the target range
    // is undefined. Truncation means 100.7 becomes 100; a caller that wants the nearest integer
    // adds 0.5 first.
    if (v <= 0.0) {
        *out = 0;
    } else if (v >= 65535.0) {
        *out = 65535;
    } else {
        *out = static_cast<uint16_t>(v);
    }
    return true;
}

// First i with value <= axis[i] - tolerance (count when none); the floor index is i - 1.
int first_above(const double* axis, int count, double value) {
    int i = 0;
    // The axis must ascend for the first hit to be the right one. With entries 1, 2 and 5, the
    // value 1.99995 is more than 2 - 0.0001, so the scan passes entry 2 and stops at i = 2, giving
    // floor index 1. The negated comparison sends NaN through to count.
    while (i < count && !(value <= axis[i] - kTolerance)) {
        ++i;
    }
    return i;
}

// A value below the first entry gets index 0, the same as a value on it, and one at or beyond the
// last entry gets count - 1. A caller that interpolates towards index + 1 must therefore cap or
// exclude the last index itself.
uint16_t floor_index(const double* axis, int count, double value) {
    const int i = first_above(axis, count, value);
    return static_cast<uint16_t>(i == 0 ? 0 : i - 1);
}

// Matches a value to an entry within the tolerance on either side, for writes that address a
// single cell. A value that matches no entry, NaN included, gets the last index, so callers bound
// the value before they call.
uint16_t exact_index(const double* axis, int count, double value) {
    for (int i = 0; i < count; ++i) {
        if (std::fabs(value - axis[i]) < kTolerance) {
            return static_cast<uint16_t>(i);
        }
    }
    return static_cast<uint16_t>(count - 1);
}

// Reads words 2 and 3, so the table must hold at least four words. A table without a header has
// grid data in those places, and it is told apart by those two entries not both being 0xFFFF, far
// above the 16384 that stands for a tau of 1.0.
bool has_header(const uint16_t* table) {
    return table[2] == 0xFFFF && table[3] == 0xFFFF;
}

// The grid is stored row by row, one row of m distances for each of the n temperatures, so a cell
// is grid[row * m + column]. The temperatures are in kelvin. Nothing is owned: grid points into
// the caller's table and is valid only as long as that table is.
struct GridLayout {
    const uint16_t* grid;
    const double* temps;
    int n;
    const double* dists;
    int m;
};

// Picks the axes and the start of the grid from the table version. The length is not known here,
// so the caller must already have checked it against correct_table_words_needed, whose version
// limits have to stay the same as these.
GridLayout grid_layout(const uint16_t* table, const char* fn) {
    if (!has_header(table)) {
        IRTEMP_DEBUG_IN(fn, "use correct table version1");
        return {table, target_temp_list_v1, 56, dist_list, 64};
    }
    // Word 1 is a version only once the header has been recognised; in a table without one it is
    // an ordinary grid entry.
    const uint16_t version = table[1];
    const uint16_t* grid = table + IRTEMP_CORRECT_TABLE_HEADER_WORDS;
    // The version limits decide both the row width and the size: below 64 the grid is 56 x 64 =
    // 3584 words, from 64 to 256 it is 42 x 88 = 3696, and above that 45 x 88 = 3960. Version
    // 0x101 is 257 and so takes the last layout.
    if (version < 64) {
        IRTEMP_DEBUG_IN(fn, "use correct table version1");
        return {grid, target_temp_list_v1, 56, dist_list, 64};
    }
    if (version <= 256) {
        IRTEMP_DEBUG_IN(fn, "use correct table version2");
        return {grid, target_temp_list_v2, 42, dist_list_88, 88};
    }
    IRTEMP_DEBUG_IN(fn, "use correct table version3");
    return {grid, target_temp_list_v3, 45, dist_list_88, 88};
}

// Linear interpolation between a (at x0) and b (at x1), evaluated at x.
double lerp(double a, double b, double x0, double x1, double x) {
    // x0 and x1 must differ and x1 must be the larger, as the weights below carry the sign of an
    // ascending axis. An x outside the pair extrapolates: with 100 at 1 and 80 at 2, x = 0.5 gives
    // 100 * 1.5 - 80 * 0.5 = 110.
    const double span = std::fabs(x1 - x0);
    return a * (x1 - x) / span + b * (x - x0) / span;
}

// Magnus-type formula: the saturation pressure in pascals at ta degrees C, scaled by the relative
// humidity as a fraction. At 20 degrees and 0.5 it gives about 2337 * 0.5 = 1168. The result is
// not limited here; recalc_tau_with_hum_version clamps it to its own working range.
int calculate_vapor_pressure(float ta, float hum, float* pressure) {
    if (!in_range(hum, 0.0, 1.0)) {
        IRTEMP_ERROR("x is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const double ta_d = ta;
    *pressure = static_cast<float>(611.2 * std::exp(17.67 * ta_d / (ta_d + 243.5)) * hum);
    return IRTEMP_SUCCESS;
}

// Record checks of the humidity steps, logged under `fn`, in their order: ems, hum, dist, ta, tu.
// A negative distance fails; with `clamp_dist` (the caller's own dist) a distance above 1000 is
// rewritten to 1000 once ems and hum have passed, so a record refused on either is left as it came.
int check_env_record(const env_param* env, const char* fn, float* clamp_dist = nullptr) {
    if (!in_range(env->ems, 0.0, 1.0)) {
        IRTEMP_ERROR_IN(fn, "ems is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    if (!in_range(env->hum, 0.0, 1.0)) {
        IRTEMP_ERROR_IN(fn, "hum is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    // The test is written as a negated >= so that a NaN distance is refused together with the
    // negative ones.
    if (!(env->dist >= 0.0f)) {
        IRTEMP_ERROR_IN(fn, "dist is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // This writes through the pointer into the caller's record even though env is const here. It
    // happens before the ta and tu checks, so a record refused on one of those keeps the distance
    // already cut to 1000.
    if (clamp_dist != nullptr && *clamp_dist > 1000.0f) {
        *clamp_dist = 1000.0f;
    }
    // The lower limit is compared in double: -273.15 stored as a float widens to about
    // -273.149994, which is still inside, so absolute zero is accepted.
    if (!(static_cast<double>(env->ta) >= -kKelvin && env->ta <= 100.0f)) {
        IRTEMP_ERROR_IN(fn, "ta is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!(static_cast<double>(env->tu) >= -kKelvin && env->tu <= 100.0f)) {
        IRTEMP_ERROR_IN(fn, "tu is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

// Checks of the two enhanced corrections, logged under `fn`; the distance is bounded by 1000
// forward and unbounded in reverse.
int check_correction_args(const env_param* env, const uint16_t* table, uint32_t length, float temp,
                          const float* out, bool forward, const char* fn) {
    if (env == nullptr || table == nullptr || out == nullptr) {
        IRTEMP_ERROR_IN(fn, "env_correct_param or correct_table or new_temp is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!in_range(env->ems, 0.0, 1.0)) {
        IRTEMP_ERROR_IN(fn, "ems is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    if (!in_range(env->hum, 0.0, 1.0)) {
        IRTEMP_ERROR_IN(fn, "hum is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    // Forward refuses a distance above 1000, whereas reverse lets it through to the tau lookup,
    // which holds the last distance column. The humidity step after that lookup then cuts the
    // record's distance to 1000.
    if (forward ? !(env->dist >= 0.0f && env->dist <= 1000.0f) : !(env->dist >= 0.0f)) {
        IRTEMP_ERROR_IN(fn, "dist is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!(static_cast<double>(env->ta) >= -kKelvin && env->ta <= 100.0f)) {
        IRTEMP_ERROR_IN(fn, "ta is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!(static_cast<double>(env->tu) >= -kKelvin && env->tu <= 100.0f)) {
        IRTEMP_ERROR_IN(fn, "tu is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!std::isfinite(temp)) {
        IRTEMP_ERROR_IN(fn, "temp is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    uint32_t needed = 0;
    // This is where the table length is compared with the size its version requires; the grid and
    // header lookups that follow take no length and depend on it. The size query itself refuses
    // fewer than four words, so the header test inside it stays within the table.
    if (correct_table_words_needed(table, length, &needed) != IRTEMP_SUCCESS || needed > length) {
        IRTEMP_ERROR_IN(fn, "correct table is too short");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

// Kelvin result of a formula back to degrees C: rounded to single precision first.
float celsius_of(double kelvin) {
    // The step through single precision mirrors kelvin_f. Around 300 K neighbouring floats lie
    // about 0.00003 apart, so results in degrees C move in steps of that size.
    return static_cast<float>(static_cast<double>(static_cast<float>(kelvin)) - kKelvin);
}

// ems and tau multiply into the divisor of the forward formulas, so neither may be zero. The
// negated comparison also refuses a NaN ems. There is no upper limit on either, which is why the
// formulas check their results again.
bool ems_tau_invalid(float ems, uint16_t tau) {
    return !(ems >= 0.0001f) || tau == 0;
}

}  // namespace

extern "C" {

// Reports the size in 16-bit words that the table's version calls for. The given length is tested
// only for the four words the header check reads; comparing it with the reported size is left to
// the caller. On failure needed is not written.
int correct_table_words_needed(const uint16_t* correct_table, uint32_t length, uint32_t* needed) {
    if (correct_table == nullptr || needed == nullptr || length < 4) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (!has_header(correct_table)) {
        *needed = IRTEMP_CORRECT_GRID_V1_WORDS;
        return IRTEMP_SUCCESS;
    }
    const uint16_t version = correct_table[1];
    uint32_t grid = IRTEMP_CORRECT_GRID_V3_WORDS;
    // These limits decide how much memory grid_layout may index, so a change to one has to be made
    // in the other.
    if (version < 64) {
        grid = IRTEMP_CORRECT_GRID_V1_WORDS;
    } else if (version <= 256) {
        grid = IRTEMP_CORRECT_GRID_V2_WORDS;
    }
    *needed = IRTEMP_CORRECT_TABLE_HEADER_WORDS + grid;
    return IRTEMP_SUCCESS;
}

// ---- index searches -------------------------------------------------------------------------

int get_hum_index(float hum, uint16_t* index) {
    // Humidity is a fraction from 0 to 1, not a percentage. NaN fails the range test and is
    // refused.
    if (index == nullptr || !in_range(hum, 0.0, 1.0)) {
        IRTEMP_ERROR("humidity is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // The band limits are compared in double against the widened float: 0.3f becomes 0.30000001
    // and falls in band 1, while 0.7f becomes 0.69999999 and stays in band 2.
    const double h = hum;
    *index = h < 0.3 ? 0 : h < 0.5 ? 1 : h < 0.7 ? 2 : 3;
    return IRTEMP_SUCCESS;
}

int get_dist_read_index(float dist, uint16_t* index) {
    // The upper end is excluded, so a distance of 50 is refused here although get_dist_write_index
    // accepts it.
    if (index == nullptr || !(dist >= 0.25f && dist < 50.0f)) {
        IRTEMP_ERROR("dist is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // A distance within the tolerance of the last entry floors to 63. Capping at 62 keeps index +
    // 1 inside the 64 entries, which the interpolating callers read without a check of their own.
    const uint16_t i = floor_index(dist_list, 64, dist);
    *index = i > 62 ? 62 : i;
    return IRTEMP_SUCCESS;
}

int get_dist_write_index(float dist, uint16_t* index) {
    // The range is widened by 0.0001 at each end, matching the tolerance of the exact match below,
    // so that both 0.25 and 50 can be written.
    if (index == nullptr || !(dist > 0.2499f && dist < 50.0001f)) {
        IRTEMP_ERROR("d is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    *index = exact_index(dist_list, 64, dist);
    return IRTEMP_SUCCESS;
}

namespace {

// Mode 1: nearest entry (a tie goes up); mode 2: floor; other modes leave the index unwritten.
void search_ems_axis(int mode, const double* list, uint16_t count, double value, uint16_t* index,
                     const char* name, const char* fn) {
    // The floor suits callers that interpolate from the returned entry to the next one, while mode
    // 1 suits those that take a single table cell.
    if (mode == 2) {
        *index = floor_index(list, count, value);
        return;
    }
    if (mode != 1) {
        return;
    }
    // i is the first entry above the value. A value on an entry therefore arrives with that entry
    // at i - 1, and the distance test below picks i - 1 again.
    int i = first_above(list, count, value);
    if (i >= count) {
        *index = static_cast<uint16_t>(count - 1);
        return;
    }
    if (i == 0) {
        *index = 0;
        return;
    }
    // delta is the gap between the two entries and delta1 the distance down from the upper one.
    // Between 300 and 310, the value 304 gives delta1 = 6, more than half of 10, so the lower
    // entry is taken; 305 gives exactly half and goes up.
    const double delta = list[i] - list[i - 1];
    const double delta1 = list[i] - value;
    IRTEMP_DEBUG_IN(fn, "%s[%d] = %lf\n", name, i, list[i]);
    IRTEMP_DEBUG_IN(fn, "%s[%d] = %lf\n", name, i - 1, list[i - 1]);
    IRTEMP_DEBUG_IN(fn, "delta = %lf\n", delta);
    IRTEMP_DEBUG_IN(fn, "delta1 = %lf\n", delta1);
    // The midpoint is tested with a margin of its own because a float such as 0.805 is not exact
    // after widening and could otherwise fall on either side of the half.
    if (std::fabs(delta1 - delta / 2) < 1e-5) {
        *index = static_cast<uint16_t>(i);
    } else {
        *index = static_cast<uint16_t>(delta1 < delta / 2 ? i : i - 1);
    }
}

}  // namespace

// A temperature outside the list gets the nearest end entry whatever the mode, so the call fails
// just for null pointers or an empty list. The temperature itself is not changed: a caller that
// interpolates with it below the first entry extrapolates.
int get_compatible_target_temp_read_index_of_ems_table(int mode, const double* target_temp_list,
                                                       uint16_t count, float temperature,
                                                       uint16_t* index) {
    if (target_temp_list == nullptr || index == nullptr || count == 0) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const double t = temperature;
    if (t < target_temp_list[0]) {
        IRTEMP_DEBUG("target_temp is too low");
        *index = 0;
    } else if (t > target_temp_list[count - 1]) {
        IRTEMP_DEBUG("target_temp is too high");
        *index = static_cast<uint16_t>(count - 1);
    } else {
        search_ems_axis(mode, target_temp_list, count, t, index, "target_temp_list", __func__);
    }
    return IRTEMP_SUCCESS;
}

int get_compatible_ems_read_index_of_ems_table(int mode, const double* org_ems_list, uint16_t count,
                                               float ems, uint16_t* index) {
    if (org_ems_list == nullptr || index == nullptr || count == 0) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const double e = ems;
    // Unlike the temperature lookup, an emissivity outside the list is an error and leaves the
    // index unwritten. There is no tolerance at the ends, and NaN is refused too.
    if (!(e >= org_ems_list[0] && e <= org_ems_list[count - 1])) {
        IRTEMP_DEBUG("origin ems is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    search_ems_axis(mode, org_ems_list, count, e, index, "org_ems_list", __func__);
    return IRTEMP_SUCCESS;
}

// ---- tau grids --------------------------------------------------------------------------------

int read_tau(const uint16_t* correct_table, float hum, float ta, float dist, uint16_t* tau) {
    // This grid has humidity as its outer axis: 4 bands of 14 ambient rows with 64 distances each,
    // 3584 words in all. It is indexed from the given pointer and no length is passed, so the
    // caller must supply that many words.
    if (correct_table == nullptr || tau == nullptr) {
        IRTEMP_ERROR("correct table is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    uint16_t hi = 0;
    if (get_hum_index(hum, &hi) != IRTEMP_SUCCESS) {
        return IRTEMP_ERROR_HUM_INDEX;
    }
    uint16_t ai = 0;
    if (std::fabs(static_cast<double>(ta) - 55.0) < kTolerance) {
        ai = 13;
    } else if (ta < -5.0f) {
        ai = 0;
    } else if (ta > 55.0f) {
        ai = 12;
    } else {
        ai = floor_index(ambient_temp_list, 13, ta);
    }
    uint16_t di = 0;
    if (get_dist_read_index(dist, &di) != IRTEMP_SUCCESS) {
        return IRTEMP_ERROR_DIST_INDEX;
    }
    // Offset of the lower corner; the next distance is one word on and the next ambient row 64
    // words on. Humidity band 1, row 2 and distance 5 give (14 + 2) * 64 + 5 = 1029.
    const int k = ((hi * 14 + ai) * 64) + di;
    const double d = dist;
    const double d0 = dist_list[di];
    const double d1 = dist_list[di + 1];
    const uint16_t* t = correct_table;
    double value = 0;
    // Rows 1 to 11 have a following ambient entry and are blended over both axes. The other rows
    // are interpolated along the distance alone, so the ambient temperature has no further effect
    // within them.
    if (ai >= 1 && ai <= 11) {
        const double a = ta;
        const double a0 = ambient_temp_list[ai];
        const double a1 = ambient_temp_list[ai + 1];
        // Each corner is weighted by the distances to the opposite corner, so the four weights add
        // up to the cell's area and the division brings them to 1. On the corner (a0, d0) the
        // result is exactly t[k].
        value = (t[k] * (a1 - a) * (d1 - d) + t[k + 1] * (a1 - a) * (d - d0) +
                 t[k + 64] * (a - a0) * (d1 - d) + t[k + 65] * (a - a0) * (d - d0)) /
                (std::fabs(a1 - a0) * std::fabs(d1 - d0));
    } else {
        value = lerp(t[k], t[k + 1], d0, d1, d);
    }
    if (!to_u16(value, tau)) {
        IRTEMP_ERROR("tau is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

// Stores one cell in the caller's table, in the layout read_tau indexes. The tau is stored as
// given, without a range check, and neighbouring cells are left alone, so a later read between
// entries blends the new value with the old ones.
int write_tau(uint16_t* correct_table, float hum, float ta, float dist, uint16_t tau) {
    if (correct_table == nullptr) {
        IRTEMP_ERROR("correct table is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    uint16_t hi = 0;
    if (get_hum_index(hum, &hi) != IRTEMP_SUCCESS) {
        return IRTEMP_ERROR_HUM_INDEX;
    }
    // The range is checked first because exact_index returns the last entry for anything it cannot
    // match, which would hide a temperature outside the axis. The negated form refuses NaN.
    if (!(ta >= -5.0f && ta <= 55.0f)) {
        IRTEMP_ERROR("ta is invalid");
        return IRTEMP_ERROR_WRITE_INDEX;
    }
    const uint16_t ai = exact_index(ambient_temp_list, 13, ta);
    uint16_t di = 0;
    if (get_dist_write_index(dist, &di) != IRTEMP_SUCCESS) {
        return IRTEMP_ERROR_DIST_INDEX;
    }
    correct_table[((hi * 14 + ai) * 64) + di] = tau;
    return IRTEMP_SUCCESS;
}

// Skips a header if there is one but uses the 56 x 64 layout whatever version the header states.
// Tables with the other layouts go through read_compatible_tau_with_target_temp_and_dist.
int read_tau_with_target_temp_and_dist(const uint16_t* correct_table, float target_temp, float dist,
                                       uint16_t* tau) {
    if (correct_table == nullptr || tau == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const uint16_t* g = has_header(correct_table)
                            ? correct_table + IRTEMP_CORRECT_TABLE_HEADER_WORDS
                            : correct_table;
    const double t = kelvin_f(target_temp);
    const uint16_t ti = floor_index(target_temp_list_v1, 56, t);
    uint16_t di = 0;
    if (get_dist_read_index(dist, &di) != IRTEMP_SUCCESS) {
        return IRTEMP_ERROR_DIST_INDEX;
    }
    // The highest cell the blend below reaches is row 54, column 62 plus 65: 54 * 64 + 62 + 65 =
    // 3583, the last word of the 3584-word grid.
    const int k = ti * 64 + di;
    const double d = dist;
    const double d0 = dist_list[di];
    const double d1 = dist_list[di + 1];
    double value = 0;
    // Rows 1 to 54 are blended over both axes and rounded to nearest by the added 0.5. Rows 0 and
    // 55 are interpolated along the distance only and their result is truncated by to_u16.
    if (ti >= 1 && ti <= 54) {
        const double t0 = target_temp_list_v1[ti];
        const double t1 = target_temp_list_v1[ti + 1];
        value = (g[k] * (t1 - t) * (d1 - d) + g[k + 1] * (t1 - t) * (d - d0) +
                 g[k + 64] * (t - t0) * (d1 - d) + g[k + 65] * (t - t0) * (d - d0)) /
                    (std::fabs(t1 - t0) * std::fabs(d1 - d0)) +
                0.5;
    } else {
        value = lerp(g[k], g[k + 1], d0, d1, d);
    }
    if (!to_u16(value, tau)) {
        IRTEMP_ERROR("tau is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

int write_tau_with_target_temp_and_dist(uint16_t* correct_table, float target_temp, float dist,
                                        uint16_t tau) {
    if (correct_table == nullptr) {
        IRTEMP_ERROR("correct table is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const double t = kelvin_f(target_temp);
    // The limits leave room for the single-precision kelvin values: -25 degrees C becomes
    // 248.149994 and 1350 degrees C becomes 1623.150024, and both have to pass. NaN fails the
    // test.
    if (!(t > 248.1499 && t < 1623.1501)) {
        IRTEMP_ERROR("target tempperature is invalid");
        return IRTEMP_ERROR_WRITE_INDEX;
    }
    const uint16_t ti = exact_index(target_temp_list_v1, 56, t);
    uint16_t di = 0;
    if (get_dist_write_index(dist, &di) != IRTEMP_SUCCESS) {
        return IRTEMP_ERROR_DIST_INDEX;
    }
    correct_table[ti * 64 + di] = tau;
    return IRTEMP_SUCCESS;
}

// The lookup used by both enhanced corrections. It finds a row and a column by floor, then blends
// four, two or one cells depending on whether either index is the last on its axis. No length is
// passed, so the table must have been checked beforehand.
int read_compatible_tau_with_target_temp_and_dist(const uint16_t* correct_table, float target_temp,
                                                  float dist, uint16_t* tau) {
    if (correct_table == nullptr || tau == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const GridLayout L = grid_layout(correct_table, __func__);
    const double t = kelvin_f(target_temp);
    uint16_t ti = 0;
    // Only the index is limited here, not t. Below the first entry the interpolation runs on with
    // the real temperature and extrapolates, while from the last entry upwards the row is held.
    // The distance is handled in the same way.
    if (t < L.temps[0]) {
        IRTEMP_DEBUG("target temp is too short");
        ti = 0;
    } else if (t >= L.temps[L.n - 1]) {
        IRTEMP_DEBUG("target temp is too long");
        ti = static_cast<uint16_t>(L.n - 1);
    } else {
        ti = floor_index(L.temps, L.n, t);
    }
    IRTEMP_DEBUG("target_temp index=%d", ti);
    const double d = dist;
    uint16_t di = 0;
    if (d < L.dists[0]) {
        IRTEMP_DEBUG("dist is too short");
        di = 0;
    } else if (d >= L.dists[L.m - 1]) {
        IRTEMP_DEBUG("dist is too long");
        di = static_cast<uint16_t>(L.m - 1);
    } else {
        di = floor_index(L.dists, L.m, d);
    }
    IRTEMP_DEBUG("dist index=%d", di);
    const int m = L.m;
    // The row width depends on the version. With 88 distances, row 2 and column 3 give 2 * 88 + 3
    // = 179, and the cell one row on is 267.
    const int k = ti * m + di;
    const uint16_t* g = L.grid;
    // Taken from the index rather than from t, because floor_index can return the last row for a
    // temperature just under the last entry. Without these flags the reads of row + 1 and column +
    // 1 would leave the axes and the grid.
    const bool last_t = ti >= L.n - 1;
    const bool last_d = di >= L.m - 1;
    double value = 0;
    if (!last_t && !last_d) {
        const double t0 = L.temps[ti];
        const double t1 = L.temps[ti + 1];
        const double d0 = L.dists[di];
        const double d1 = L.dists[di + 1];
        // The 0.5 makes the truncation in to_u16 round to nearest. The edge cases below do not add
        // it, so 100.7 becomes 101 inside the grid but 100 along its last row or column.
        value = (g[k] * (t1 - t) * (d1 - d) + g[k + 1] * (t1 - t) * (d - d0) +
                 g[k + m] * (t - t0) * (d1 - d) + g[k + m + 1] * (t - t0) * (d - d0)) /
                    (std::fabs(t1 - t0) * std::fabs(d1 - d0)) +
                0.5;
    } else if (!last_t) {
        value = lerp(g[k], g[k + m], L.temps[ti], L.temps[ti + 1], t);
    } else if (!last_d) {
        value = lerp(g[k], g[k + 1], L.dists[di], L.dists[di + 1], d);
    } else {
        value = g[k];
    }
    // Far below the first axis values the extrapolation can leave 0..65535; it is held there.
    if (!to_u16(value, tau)) {
        IRTEMP_ERROR("tau is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

// ---- emissivity compatibility ------------------------------------------------------------------

namespace {

// Takes the nearest cell of the version 1 table without interpolating, so the result moves in
// steps as the temperature or emissivity changes.
int read_compatible_ems_version1(float target_temp, float org_ems, float* ems) {
    const double e = org_ems;
    // Emissivities outside the table's range pass through unchanged. The limits are compared with
    // the widened float: 0.80f is 0.800000012 and uses the table, while 0.99f is 0.990000010 and
    // passes through.
    if (!(e >= 0.80 && e <= 0.99)) {
        *ems = org_ems;
        return IRTEMP_SUCCESS;
    }
    const float t = kelvin_f(target_temp);
    IRTEMP_DEBUG("org_ems = %f", org_ems);
    IRTEMP_DEBUG("target_temp = %f", t);
    uint16_t row = 0;
    // Mode 1 picks the nearest row, and temperatures outside the list take the first or last row.
    int rc = get_compatible_target_temp_read_index_of_ems_table(1, ems_temp_list_v1, 86, t, &row);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    IRTEMP_DEBUG("target_temp index = %d", row);
    uint16_t col = 0;
    rc = get_compatible_ems_read_index_of_ems_table(1, org_ems_list_v1, 20, org_ems, &col);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    IRTEMP_DEBUG("org_ems index = %d", col);
    *ems = static_cast<float>(ems_compat_table_v1[row][col]);
    return IRTEMP_SUCCESS;
}

// Table entries are rounded to single precision before they enter the double arithmetic, so each
// blend starts from the float value and not from the literal in the table.
double ems_v2(int r, int c) {
    return static_cast<float>(ems_compat_table_v2[r][c]);
}

// Column c of the version-2 table interpolated along temperature at t (row ti, or row 80 alone).
double ems_v2_column(int ti, int c, double t) {
    // The table has 81 rows, so row 80 has none after it and its value is held. Below the first
    // temperature the index is 0 while t keeps its value, and the column is extrapolated.
    if (ti >= 80) {
        return ems_v2(80, c);
    }
    return lerp(ems_v2(ti, c), ems_v2(ti + 1, c), ems_temp_list_v2[ti], ems_temp_list_v2[ti + 1],
                t);
}

// Shared by versions 2 and 3: the row index at t, with its debug lines.
int ems_v2_row(float target_temp, float org_ems, double* t_out, uint16_t* ti, const char* fn) {
    // Mode 2 gives the row at or below t, as the interpolation needs. The debug line reads *ti
    // before the result is checked, so the caller must have initialised it. t_out receives the
    // kelvin value without any limit.
    const float t = kelvin_f(target_temp);
    IRTEMP_DEBUG_IN(fn, "org_ems = %f", org_ems);
    IRTEMP_DEBUG_IN(fn, "target_temp = %f", t);
    const int rc =
        get_compatible_target_temp_read_index_of_ems_table(2, ems_temp_list_v2, 81, t, ti);
    IRTEMP_DEBUG_IN(fn, "target_temp index = %d", *ti);
    *t_out = t;
    return rc;
}

// Blends the four cells around (t, e). The caller keeps e between 0.8 and 0.998; the fallbacks
// handle the last row and last column, where the cell at index + 1 does not exist.
float ems_v2_inside(uint16_t ti, double t, double e, const char* fn) {
    const uint16_t ei = floor_index(org_ems_list_v2, 100, e);
    IRTEMP_DEBUG_IN(fn, "org_ems index = %d", ei);
    if (ti <= 79 && ei <= 98) {
        const double t0 = ems_temp_list_v2[ti];
        const double t1 = ems_temp_list_v2[ti + 1];
        const double e0 = org_ems_list_v2[ei];
        const double e1 = org_ems_list_v2[ei + 1];
        const double v =
            (ems_v2(ti, ei) * (e1 - e) * (t1 - t) + ems_v2(ti, ei + 1) * (e - e0) * (t1 - t) +
             ems_v2(ti + 1, ei) * (e1 - e) * (t - t0) +
             ems_v2(ti + 1, ei + 1) * (e - e0) * (t - t0)) /
            (std::fabs(e1 - e0) * std::fabs(t1 - t0));
        return static_cast<float>(v);
    }
    // Column 99 is the last, so only the temperature is interpolated. The next case is its
    // counterpart for row 80, and the final return is the corner where both axes end.
    if (ti <= 79) {
        return static_cast<float>(ems_v2_column(ti, 99, t));
    }
    if (ei <= 98) {
        return static_cast<float>(lerp(ems_v2(80, ei), ems_v2(80, ei + 1), org_ems_list_v2[ei],
                                       org_ems_list_v2[ei + 1], e));
    }
    return static_cast<float>(ems_v2(80, 99));
}

}  // namespace

int read_compatible_ems_version2(float target_temp, float org_ems, float* ems) {
    if (ems == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const double e = org_ems;
    // Version 2 returns emissivities outside the table's range unchanged, so the result can jump
    // at either end. Version 3 extends the curve there instead.
    if (!(e >= 0.8 && e <= 0.998)) {
        *ems = org_ems;
        return IRTEMP_SUCCESS;
    }
    double t = 0;
    uint16_t ti = 0;
    const int rc = ems_v2_row(target_temp, org_ems, &t, &ti, __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    *ems = ems_v2_inside(ti, t, e, __func__);
    return IRTEMP_SUCCESS;
}

// Inside 0.8 to 0.998 this gives the same result as version 2. Outside, it continues the first or
// last column with a straight line, so the corrected emissivity joins up with the table at both
// ends.
int read_compatible_ems_version3(float target_temp, float org_ems, float* ems) {
    if (ems == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const double e = org_ems;
    double t = 0;
    uint16_t ti = 0;
    const int rc = ems_v2_row(target_temp, org_ems, &t, &ti, __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    if (e > 0.998) {
        // A line from the last column's value at 0.998 to exactly 1 at emissivity 1, with 0.002 as
        // the width of that stretch. With v = 0.9 and e = 0.999 the result is 0.9 + 0.1 / 0.002 *
        // 0.001 = 0.95.
        const float v = static_cast<float>(ems_v2_column(ti, 99, t));
        *ems = static_cast<float>(v + (1.0 - v) / 0.002 * (e - 0.998));
    } else if (e < 0.8) {
        // A line through zero that meets the first column at 0.8. With v = 0.72 and e = 0.4 the
        // result is 0.72 / 0.8 * 0.4 = 0.36.
        const float v = static_cast<float>(ems_v2_column(ti, 0, t));
        *ems = static_cast<float>(v / 0.8 * e);
    } else if (e >= 0.8 && e <= 0.998) {
        *ems = ems_v2_inside(ti, t, e, __func__);
    } else {
        *ems = org_ems;  // NaN passes through; the corrections refuse it before this point
    }
    return IRTEMP_SUCCESS;
}

int read_compatible_ems_with_target_temp_and_org_ems(const uint16_t* correct_table,
                                                     float target_temp, float org_ems, float* ems) {
    if (correct_table == nullptr || ems == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (!has_header(correct_table)) {
        *ems = org_ems;
        return IRTEMP_SUCCESS;
    }
    // The header is read in place over the table's words, which works because the layout is fixed
    // by the static_assert at the top.
    const correct_table_header* h = reinterpret_cast<const correct_table_header*>(correct_table);
    uint16_t version = 1;
    // Table version 0x101 uses emissivity version 1 without looking at the header's emissivity
    // fields. In other tables the enable word must be exactly 1; otherwise the emissivity is
    // returned as given. An enabled table with a version outside 1 to 3 is an error.
    if (h->table_version != 0x101) {
        if (h->ems_enable != 1) {
            *ems = org_ems;
            return IRTEMP_SUCCESS;
        }
        version = h->ems_version;
    }
    int rc = IRTEMP_SUCCESS;
    if (version == 1) {
        rc = read_compatible_ems_version1(target_temp, org_ems, ems);
    } else if (version == 2) {
        rc = read_compatible_ems_version2(target_temp, org_ems, ems);
    } else if (version == 3) {
        rc = read_compatible_ems_version3(target_temp, org_ems, ems);
    } else {
        IRTEMP_ERROR("correction table mismatch between ems enable and ems version");
        return IRTEMP_ERROR_PARAM;
    }
    if (rc != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("read_compatible_ems failed");
        return IRTEMP_ERROR_EMS_COMPAT;
    }
    return IRTEMP_SUCCESS;
}

// ---- formulas -----------------------------------------------------------------------------------

int temp_correct(float ems, uint16_t tau, float ta, float temp, float* out) {
    // The arguments are refused before any arithmetic, and out is not written on failure.
    if (out == nullptr || ems_tau_invalid(ems, tau) || !std::isfinite(ta) || !std::isfinite(temp)) {
        IRTEMP_ERROR("ems=%f\n", ems);
        IRTEMP_ERROR("tau=%d\n", tau);
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // Solves reading^4 = et * T^4 + (1 - et) * ambient^4 for T, with all temperatures in kelvin.
    // With et = 0.5, a reading of 310 K and an ambient of 300 K, T^4 is (310^4 - 0.5 * 300^4) /
    // 0.5 and T is about 319.1 K.
    const double tin = kelvin_f(temp);
    const double ta_k = static_cast<double>(ta) + kKelvin;
    // The product is rounded to single precision before scaling. All four formulas build it the
    // same way, so forward and reverse work with the same et.
    const double et = static_cast<float>(static_cast<float>(tau) * ems) * kQ14;
    double x = std::pow(tin, 4.0) - (1.0 - et) * std::pow(ta_k, 4.0);
    // A reading colder than the ambient share alone would need a negative fourth power. It is held
    // at 0, so the result is absolute zero and the call still succeeds; the reverse formulas
    // report an error for a negative sum.
    if (x < 0) {
        x = 0;
    }
    const double t = std::sqrt(std::sqrt(x / et));
    // An infinite ems passes the checks at the top and turns up here as infinity divided by
    // infinity, which is NaN.
    if (!std::isfinite(t)) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    *out = celsius_of(t);
    return IRTEMP_SUCCESS;
}

int temp_correct_with_reflected_temp(float ems, uint16_t tau, float ta, float tu, float temp,
                                     float* out) {
    if (out == nullptr || ems_tau_invalid(ems, tau) || !std::isfinite(ta) || !std::isfinite(tu) ||
        !std::isfinite(temp)) {
        IRTEMP_ERROR("ems=%f\n", ems);
        IRTEMP_ERROR("tau=%d\n", tau);
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const double tin = kelvin_f(temp);
    const double ta_k = static_cast<double>(ta) + kKelvin;
    const double tu_k = static_cast<double>(tu) + kKelvin;
    const double tau_d = tau * kQ14;
    const double e = ems;
    const double et = static_cast<float>(static_cast<float>(tau) * ems) * kQ14;
    // The radiation reflected by the object, (1 - e) of the surroundings at tu, also crosses the
    // air and so carries tau; the air itself adds 1 - tau at ta. When tu equals ta the two weights
    // sum to 1 - e * tau and, apart from rounding, this is the formula of temp_correct.
    double x = std::pow(tin, 4.0) - (1.0 - e) * tau_d * std::pow(tu_k, 4.0) -
               (1.0 - tau_d) * std::pow(ta_k, 4.0);
    if (x < 0) {
        x = 0;
    }
    const double t = std::sqrt(std::sqrt(x / et));
    if (!std::isfinite(t)) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    *out = celsius_of(t);
    return IRTEMP_SUCCESS;
}

namespace {

// Fourth root of an apparent radiance; a negative sum has no real temperature.
int apparent_from_fourth_power(double t4, float* out) {
    // The sum can be negative when et exceeds 1, which a tau word above 16384 allows: the ambient
    // weight 1 - et is then negative. The negated comparison refuses NaN as well.
    if (!(t4 >= 0.0) || !std::isfinite(t4)) {
        IRTEMP_ERROR("reverse temperature has no real solution");
        return IRTEMP_ERROR_PARAM;
    }
    *out = celsius_of(std::sqrt(std::sqrt(t4)));
    return IRTEMP_SUCCESS;
}

}  // namespace

// The inverse of temp_correct: from the object temperature it computes the reading, as the
// weighted sum of fourth powers. No division by et is needed here, but the same limits on ems and
// tau apply.
int reverse_temp_correct(float ems, uint16_t tau, float ta, float temp, float* out) {
    if (out == nullptr || ems_tau_invalid(ems, tau) || !std::isfinite(ta) || !std::isfinite(temp)) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const double t = static_cast<double>(temp) + kKelvin;
    const double ta_k = static_cast<double>(ta) + kKelvin;
    const double et = static_cast<float>(static_cast<float>(tau) * ems) * kQ14;
    return apparent_from_fourth_power(et * std::pow(t, 4.0) + (1.0 - et) * std::pow(ta_k, 4.0),
                                      out);
}

int reverse_temp_correct_with_reflected_temp(float ems, uint16_t tau, float ta, float tu,
                                             float temp, float* out) {
    if (out == nullptr || ems_tau_invalid(ems, tau) || !std::isfinite(ta) || !std::isfinite(tu) ||
        !std::isfinite(temp)) {
        IRTEMP_ERROR("ems=%f\n", ems);
        IRTEMP_ERROR("tau=%d\n", tau);
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const double t = static_cast<double>(temp) + kKelvin;
    const double ta_k = static_cast<double>(ta) + kKelvin;
    const double tu_k = static_cast<double>(tu) + kKelvin;
    const double tau_d = tau * kQ14;
    const double e = ems;
    const double et = static_cast<float>(static_cast<float>(tau) * ems) * kQ14;
    // The same three terms as in temp_correct_with_reflected_temp, added instead of subtracted:
    // the object, the reflected surroundings and the air.
    return apparent_from_fourth_power(et * std::pow(t, 4.0) +
                                          (1.0 - e) * tau_d * std::pow(tu_k, 4.0) +
                                          (1.0 - tau_d) * std::pow(ta_k, 4.0),
                                      out);
}

namespace {

// 0: plain formula; 1: reflected form; negative: header mismatch.
int formula_kind(const uint16_t* table, const char* fn) {
    if (!has_header(table)) {
        return 0;
    }
    const correct_table_header* h = reinterpret_cast<const correct_table_header*>(table);
    // Any enable word other than 1 selects the plain formula, and the version is then not looked
    // at. The version matters just when the reflected form is enabled.
    if (h->reflected_tmp_enable != 1) {
        return 0;
    }
    if (h->reflected_tmp_version != 1) {
        IRTEMP_ERROR_IN(fn,
                        "correction table mismatch between reflected tmp enable and reflected "
                        "tmp version");
        return -1;
    }
    return 1;
}

}  // namespace

int temp_correct_with_env_param(const uint16_t* correct_table, float ems, uint16_t tau, float ta,
                                float tu, float temp, float* out) {
    if (correct_table == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // A header mismatch is reported as a parameter error and a failed formula as
    // IRTEMP_ERROR_FORWARD, so a caller can tell a bad table from values that have no result.
    const int kind = formula_kind(correct_table, __func__);
    if (kind < 0) {
        return IRTEMP_ERROR_PARAM;
    }
    if (kind == 1) {
        if (temp_correct_with_reflected_temp(ems, tau, ta, tu, temp, out) != IRTEMP_SUCCESS) {
            IRTEMP_ERROR("temp_correct_tu failed");
            return IRTEMP_ERROR_FORWARD;
        }
        return IRTEMP_SUCCESS;
    }
    if (temp_correct(ems, tau, ta, temp, out) != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("temp_correct failed");
        return IRTEMP_ERROR_FORWARD;
    }
    return IRTEMP_SUCCESS;
}

int reverse_temp_correct_with_env_param(const uint16_t* correct_table, float ems, uint16_t tau,
                                        float ta, float tu, float temp, float* out) {
    if (correct_table == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const int kind = formula_kind(correct_table, __func__);
    if (kind < 0) {
        return IRTEMP_ERROR_PARAM;
    }
    if (kind == 1) {
        if (reverse_temp_correct_with_reflected_temp(ems, tau, ta, tu, temp, out) !=
            IRTEMP_SUCCESS) {
            IRTEMP_ERROR("reverse_temp_correct_with_reflected_temp failed");
            return IRTEMP_ERROR_REVERSE;
        }
        return IRTEMP_SUCCESS;
    }
    // In this branch tu is not used, so it is not checked for being finite either.
    if (reverse_temp_correct(ems, tau, ta, temp, out) != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("reverse_temp_correct failed");
        return IRTEMP_ERROR_REVERSE;
    }
    return IRTEMP_SUCCESS;
}

// ---- humidity ---------------------------------------------------------------------------------

int recalc_tau_with_hum_version(const env_param* env, float temp, uint16_t hum_cor_version,
                                uint16_t tau, uint16_t* new_tau) {
    if (env == nullptr || new_tau == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // The whole record is checked, including ems and tu, which the arithmetic below does not use.
    // The distance is not rewritten here; the limits on it further down apply to a local copy.
    int rc = check_env_record(env, __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    if (hum_cor_version < 1 || hum_cor_version > 3) {
        IRTEMP_ERROR("hum_cor_version is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!std::isfinite(temp)) {
        IRTEMP_ERROR("temp is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    float p = 0;
    if (calculate_vapor_pressure(env->ta, env->hum, &p) != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("calculate_vapor_pressure failed");
        return IRTEMP_ERROR_VAPOR;
    }
    // The pressure is held between 800 and the version's cap, which bounds the base of the power
    // below to about 0.56 to 2.1 for version 1 and 0.56 to 2.8 for the others.
    const float p_max = hum_cor_version == 1 ? 3000.0f : 4000.0f;
    p = p < 800.0f ? 800.0f : p > p_max ? p_max : p;
    IRTEMP_DEBUG("calculate vapor pressure = %f", p);

    const double tk = static_cast<double>(temp) + kKelvin;
    double c = 0;
    // Below 0 and above 1000 degrees C the coefficient is 0. The exponent is then 0 and the ratio
    // 1, so tau comes back unchanged. The extra 0.0001 keeps 1000 degrees itself inside.
    if (tk < kKelvin || tk >= 1273.1501) {
        c = 0;
    } else if (tk < 410.15) {
        // The two branches meet at 410.15 K, where both give -0.04. Going down to 0 degrees C this
        // one rises to about +0.0008; going up to 1000 degrees C the other falls to about -0.32.
        c = (std::pow(410.15 / tk, 4.0) - 1) * 0.01 - 0.04;
    } else {
        c = (std::pow(tk / 410.15, 4.0) - 1) * (-0.003) - 0.04;
    }
    float coef = static_cast<float>(c);
    // Versions 2 and 3 use the same curve at 0.6 and 0.3 of its strength.
    if (hum_cor_version == 2) {
        coef = static_cast<float>(coef * 0.6);
    } else if (hum_cor_version == 3) {
        coef = static_cast<float>(coef * 0.3);
    }
    IRTEMP_DEBUG("calculate coef = %f", coef);

    // Distances up to 1 count as 1, whose logarithm is 0, so there is no humidity effect at close
    // range. Versions 2 and 3 also stop growing beyond 10, while version 1 has no such cap.
    float d = env->dist > 1.0f ? env->dist : 1.0f;
    if (hum_cor_version != 1 && d > 10.0f) {
        d = 10.0f;
    }
    // A pressure of 1425 is neutral: the base is 1 and so is the ratio. With a negative
    // coefficient, higher pressure lowers tau and lower pressure raises it. The pressure is cut to
    // a whole number first.
    const float x = static_cast<float>(static_cast<int>(p) / 1425.0);
    const double y = std::log(static_cast<double>(d)) * 1.4427 * coef;
    // In version 1, pressure 2850, distance 10 and coefficient -0.04 give a base of 2 and an
    // exponent of about -0.133, hence a ratio of about 0.912; a tau of 10000 becomes 9120 after
    // truncation.
    const float ratio = static_cast<float>(std::pow(static_cast<double>(x), y));
    uint16_t result = 0;
    if (!to_u16(static_cast<double>(ratio * static_cast<float>(tau)), &result)) {
        IRTEMP_ERROR("tau is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    IRTEMP_DEBUG("calculate new tau = %f", result * kQ14);
    *new_tau = result;
    return IRTEMP_SUCCESS;
}

int recalc_tau_under_influence_of_hum(const uint16_t* correct_table, env_param* env, float temp,
                                      uint16_t tau, uint16_t* new_tau) {
    if (correct_table == nullptr || env == nullptr || new_tau == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // The record is the caller's own, so a distance above 1000 is still 1000 in it after the call,
    // whatever the humidity step then does.
    const int rc = check_env_record(env, __func__, &env->dist);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    // These defaults stand for a table without a header and for header versions up to 0x101:
    // humidity correction on, version 1. Later versions take both settings from the header.
    uint16_t version = 1;
    bool enabled = true;
    uint16_t table_version = 0;
    if (has_header(correct_table)) {
        const correct_table_header* h =
            reinterpret_cast<const correct_table_header*>(correct_table);
        table_version = h->table_version;
        if (table_version > 0x101) {
            enabled = h->hum_enable == 1;
            version = h->hum_cor_version;
        }
    }
    // The table versions listed here fix the humidity version themselves and switch the correction
    // on, overriding the header fields read above, even where those disable it.
    if (table_version == 0x110) {
        version = 2;
        enabled = true;
    } else if (table_version == 0x104 || table_version == 0x113 || table_version == 0x116 ||
               table_version == 0x119) {
        version = 3;
        enabled = true;
    } else if (!enabled) {
        *new_tau = tau;
        return IRTEMP_SUCCESS;
    }
    // An enabled table whose humidity version lies outside 1 to 3 is refused inside this call, and
    // the caller sees it as IRTEMP_ERROR_HUM_RECALC.
    if (recalc_tau_with_hum_version(env, temp, version, tau, new_tau) != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("recalc_tau_under_influence_of_hum failed");
        return IRTEMP_ERROR_HUM_RECALC;
    }
    return IRTEMP_SUCCESS;
}

// ---- corrections ------------------------------------------------------------------------------

int enhance_distance_temp_correct(const env_param* env_correct_param, const uint16_t* correct_table,
                                  uint32_t length, float temp, float* new_temp) {
    // Everything below relies on this check: the lookups index the table without a length and the
    // formulas expect finite temperatures.
    int rc = check_correction_args(env_correct_param, correct_table, length, temp, new_temp, true,
                                   __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    // The humidity step needs a record it may modify, so it works on a copy and the caller's const
    // record stays unchanged.
    env_param env = *env_correct_param;
    IRTEMP_DEBUG("tu does not affect the correction result");
    float ems1 = 0;
    // The emissivity is looked up once, at the measured temperature, and used in both formula
    // passes.
    if (read_compatible_ems_with_target_temp_and_org_ems(correct_table, temp, env.ems, &ems1) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("read_compatible_ems_with_target_temp_and_org_ems failed");
        return IRTEMP_ERROR_EMS_COMPAT;
    }
    IRTEMP_DEBUG("corrected ems = %f", ems1);
    uint16_t tau1 = 0;
    // Tau depends on the object's temperature, which is not known yet. This first lookup uses the
    // reading in its place to get an estimate, t1, at which tau is looked up again.
    if (read_compatible_tau_with_target_temp_and_dist(correct_table, temp, env.dist, &tau1) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("read_compatible_tau_with_target_temp_and_dist first failed");
        return IRTEMP_ERROR_TAU_LOOKUP;
    }
    IRTEMP_DEBUG("first read  tau = %f", tau1 * kQ14);
    float t1 = 0;
    if (temp_correct_with_env_param(correct_table, ems1, tau1, env.ta, env.tu, temp, &t1) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("first temp_correct_with_env_param failed");
        return IRTEMP_ERROR_FORWARD;
    }
    IRTEMP_DEBUG("first correct temp = %f", t1);
    uint16_t tau2 = 0;
    if (read_compatible_tau_with_target_temp_and_dist(correct_table, t1, env.dist, &tau2) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("read_compatible_tau_with_target_temp_and_dist second failed");
        return IRTEMP_ERROR_TAU_LOOKUP;
    }
    IRTEMP_DEBUG("second read  tau = %f", tau2 * kQ14);
    uint16_t tau3 = 0;
    // Humidity is applied to the second tau only, with the estimate t1 as the temperature; the
    // first tau serves just to obtain that estimate.
    if (recalc_tau_under_influence_of_hum(correct_table, &env, t1, tau2, &tau3) != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("hum correction process failed");
        return IRTEMP_ERROR_HUM_RECALC;
    }
    float result = 0;
    // The second pass starts again from the measured temperature, not from t1. Feeding t1 in would
    // apply the correction twice. new_temp is written once this has succeeded.
    if (temp_correct_with_env_param(correct_table, ems1, tau3, env.ta, env.tu, temp, &result) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("second temp_correct_with_env_param failed");
        return IRTEMP_ERROR_FORWARD;
    }
    IRTEMP_DEBUG("second correct temp = %f", result);
    *new_temp = result;
    return IRTEMP_SUCCESS;
}

namespace {

// One pass of the reverse correction (its lines logged under `fn`): the emissivity looked up at
// `ems_at`, then the reverse formula applied to the object temperature.
int reverse_pass(const uint16_t* table, const env_param* env, float ems_at, uint16_t tau,
                 float temp, const char* pass, float* out, const char* fn) {
    float ems = 0;
    // ems_at affects the emissivity lookup alone; the formula below always takes temp, so the two
    // passes differ in nothing but the emissivity.
    if (read_compatible_ems_with_target_temp_and_org_ems(table, ems_at, env->ems, &ems) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR_IN(fn, "read_compatible_ems_with_target_temp_and_org_ems failed");
        return IRTEMP_ERROR_EMS_COMPAT;
    }
    IRTEMP_DEBUG_IN(fn, "%s corrected ems = %f", pass, ems);
    if (reverse_temp_correct_with_env_param(table, ems, tau, env->ta, env->tu, temp, out) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR_IN(fn, "reverse_temp_correct_with_env_param failed");
        return IRTEMP_ERROR_REVERSE;
    }
    IRTEMP_DEBUG_IN(fn, "%s reverse temp = %f", pass, *out);
    return IRTEMP_SUCCESS;
}

}  // namespace

int reverse_enhance_distance_temp_correct(env_param* env_correct_param,
                                          const uint16_t* correct_table, uint32_t length,
                                          float temp, float* new_temp) {
    int rc = check_correction_args(env_correct_param, correct_table, length, temp, new_temp, false,
                                   __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    // This is the caller's record and not a copy, so the humidity step can leave its distance cut
    // to 1000.
    env_param* env = env_correct_param;
    uint16_t tau1 = 0;
    // temp is already the object temperature here, so one tau lookup is enough and no estimate is
    // needed. It uses the distance as given, before the humidity step may cut it.
    if (read_compatible_tau_with_target_temp_and_dist(correct_table, temp, env->dist, &tau1) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("read_compatible_tau_with_target_temp_and_dist first failed");
        return IRTEMP_ERROR_TAU_LOOKUP;
    }
    IRTEMP_DEBUG("first read tau = %f", tau1 * kQ14);
    uint16_t tau2 = 0;
    if (recalc_tau_under_influence_of_hum(correct_table, env, temp, tau1, &tau2) !=
        IRTEMP_SUCCESS) {
        IRTEMP_ERROR("hum correction process failed");
        return IRTEMP_ERROR_HUM_RECALC;
    }
    IRTEMP_DEBUG("second calculate tau = %f", tau2 * kQ14);
    float a1 = 0;
    rc = reverse_pass(correct_table, env, temp, tau2, temp, "first", &a1, __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    // The emissivity is looked up again at the apparent temperature, as the forward pass does.
    float result = 0;
    // a1 serves only to choose the emissivity. The formula starts from temp again and keeps tau2,
    // so the humidity step is not repeated.
    rc = reverse_pass(correct_table, env, a1, tau2, temp, "second", &result, __func__);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    *new_temp = result;
    return IRTEMP_SUCCESS;
}

// ---- small helpers ----------------------------------------------------------------------------

int calculate_tau(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    if (c == d) {
        return 0;  // no span to measure a transmittance against
    }
    // The ratio of two differences as a 14-bit fraction: 300 - 100 over 500 - 100 is 0.5 and gives
    // 8192. The result is capped at 16384 above but not at 0 below, so differences of opposite
    // sign give a negative number.
    const double ratio = (static_cast<double>(static_cast<int>(a) - static_cast<int>(b)) /
                          static_cast<double>(static_cast<int>(c) - static_cast<int>(d))) *
                         16384.0;
    // |ratio| <= 65535 * 16384, inside int.
    return static_cast<int>(ratio > 16384.0 ? 16384.0 : ratio);
}

int env_temp_calculate(const int32_t kb1[2], const int32_t kb2[2], uint16_t value, double* out) {
    if (kb1 == nullptr || kb2 == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Two linear stages, each pair holding the factor and then the offset. With kb1 = {2, 100},
    // value 50 and kb2 = {1024, 824}, the first stage gives 200 and the second (200 + 824) / 1024
    // = 1. Working in double keeps the 32-bit by 16-bit product from overflowing.
    const double first = static_cast<double>(kb1[0]) * value + kb1[1];
    *out = ((first * kb2[0]) / 1024.0 + kb2[1]) / 1024.0;
    return IRTEMP_SUCCESS;
}

int remap_temp(const uint16_t* nuc_table, uint16_t value, uint16_t* out) {
    if (nuc_table == nullptr) {
        IRTEMP_ERROR("nuc_table is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // The limit keeps value >> 1 at 8191 or below, so nuc_table must hold 8192 entries. Two
    // neighbouring values share one entry: 100 and 101 both read entry 50.
    if (out == nullptr || value > 16383) {
        IRTEMP_ERROR("value is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    *out = nuc_table[value >> 1];
    return IRTEMP_SUCCESS;
}

}  // extern "C"
