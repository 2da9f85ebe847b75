// Internal operations and fixed-point helpers of the NUC and KT/BT calibration code.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "irtemp_calib.h"
#include "irtemp_log.h"

// Logs the message and returns -1100 from the calling function when the condition does not hold
// (a NaN fails every condition written as a range).
#define IRTEMP_CHECK(cond, message)      \
    do {                                 \
        if (!(cond)) {                   \
            IRTEMP_ERROR("%s", message); \
            return IRTEMP_ERROR_PARAM;   \
        }                                \
    } while (0)
#define IRTEMP_FAIL(message) IRTEMP_CHECK(false, message)

namespace irtemp {

// Arithmetic right shift (floor division by 2^n) without shifting a negative value.
constexpr int64_t shift_right(int64_t value, int n) {
    return value >= 0 ? (value >> n) : ~((~value) >> n);
}

// The same for the 128-bit intermediates of the quadratic NUC curve, whose c2 * t * t needs up to
// 93 bits for 32-bit coefficients and temperatures.
using wide_int = __int128;
constexpr wide_int shift_right_wide(wide_int value, int n) {
    return value >= 0 ? (value >> n) : ~((~value) >> n);
}

// Truncation toward zero of a finite value that fits T; false (and nothing written) otherwise.
template <typename T>
bool truncate_to(double value, T* out) {
    if (!std::isfinite(value)) {
        return false;
    }
    const double t = std::trunc(value);
    // The upper bound is exclusive and a power of two: the maximum of a 64-bit type rounds up to
    // 2^63 (or 2^64) as a double, which no longer fits the type.
    const double upper = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    if (t < static_cast<double>(std::numeric_limits<T>::min()) || t >= upper) {
        return false;
    }
    *out = static_cast<T>(t);
    return true;
}

template <typename T>
constexpr T clamp(T value, T lo, T hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}

// Array index of a sensor temperature: the position ((vtemp * K_Temp + rounding) >> 14) + B_Temp,
// limited to [0, position_max] when position_max is not negative, minus Address_CA + 1, limited to
// [0, index_max].
inline int32_t ktbt_array_index(uint16_t vtemp, int16_t k_temp, int16_t b_temp, uint16_t address_ca,
                                int64_t rounding, int64_t position_max, int32_t index_max) {
    int64_t position = shift_right(static_cast<int64_t>(vtemp) * k_temp + rounding, 14) + b_temp;
    if (position_max >= 0) {
        position = clamp<int64_t>(position, 0, position_max);
    }
    return static_cast<int32_t>(clamp<int64_t>(position - address_ca - 1, 0, index_max));
}

// How a calibration takes the environment out of a reference temperature.
enum class EnvMethod { none, env_factor, reverse_distance };

// env_correct_mode 0..3: environment factor; 4..7: reverse distance correction; 8 and up: none.
inline EnvMethod env_method_of_mode(uint32_t env_correct_mode) {
    if (env_correct_mode <= 3) {
        return EnvMethod::env_factor;
    }
    return env_correct_mode <= 7 ? EnvMethod::reverse_distance : EnvMethod::none;
}

// True when the table's values fall with the index: scanning from entry 0, the first entry that
// differs from entry 0 is smaller than it.
bool nuc_table_is_hot(const uint16_t* table, size_t scan_len);
// Exchanges entry i with entry len - 1 - i.
void reverse_table(uint16_t* table, size_t len);

// Nearest entry of a monotonic table to a target temperature (1/16 K), the target first brought
// inside the range of the table's end values: the first entry within 0.0001 of it, or the nearer
// of the first pair that encloses it (a tie takes the upper one). Returns the index, or -1.
int64_t nearest_entry(const uint16_t* table, int64_t len, float target);
// Entries nearest_entry tests as one block.
constexpr int64_t kNearestEntryBlock = 64;

// Resamples `values` (float copies of a table of `len` entries whose entry i moved to position
// positions[i]) onto the integer positions 0..len-1: binary search for the segment, linear
// interpolation, limited to [lo, hi]. Writes out[m] as a value already inside [lo, hi].
void resample_on_positions(const float* positions, const float* values, size_t len, float lo,
                           float hi, float* out);

// The loops of the table rebuilds and array updates (table_loops.cpp).

// x[i] = i * slope + b for begin <= i < end, i < len.
void line_positions(size_t begin, size_t end, size_t len, float slope, float b, float* x);
// x[i] = a i^2 + b i + c, rounded to single precision, for i < len.
void quadratic_positions(size_t len, double a, double b, double c, float* x);
// The smallest and largest entry (the first of each when several are equal).
template <typename T>
void value_range(const T* array, size_t len, T* lo, T* hi);
// result = `array` resampled on the positions x as resample_on_positions does it with float copies
// of the entries, each result converted back to T.
template <typename T>
void resample_values(const T* array, size_t len, const float* x, float lo, float hi, T* result);
// Where a value lies in an array: its own index, or the nearer of two neighbours that bracket it
// (a tie takes the lower). -1 when no entry matches.
template <typename T>
int32_t knot_index(const T* array, uint16_t len, int32_t value);
// Warped positions of every index of a KT/BT array: knot j (index knots[j]) moves to
// positions[j].
void warp_positions(const uint16_t* knots, const uint16_t* positions, int segments, uint16_t len,
                    float* x);
// new_kt = kt * Kc * Kd; new_bt = ((kt * Kd * Bc + 8192) >> 14) + bt * Kd + Bd, for len entries;
// false as soon as a value does not fit its array.
bool scale_ktbt_arrays(const uint16_t* kt, const int16_t* bt, uint16_t len, float kc, float bc,
                       float kd, float bd, uint16_t* new_kt, int16_t* new_bt);
// Lens change: the correction curve of KT at the vtemp at which an index is reached (K_Temp is
// not 0).
double lens_kt_correction(const lens_change_coef* coef, const second_calib_param* scp, int index);
// What the lens change's new arrays are computed from.
struct LensArrays {
    const uint16_t* kt;  // factory arrays, 1201 entries
    const int16_t* bt;
    const lens_change_coef* coef;  // correction curves over the vtemp of each index
    const second_calib_param* scp;
    int32_t avg_index;  // index of the average vtemp, and the KT correction there
    double k_avg;
    float target_value;  // target span, actual minus target span, actual span * 16384
    float difference;
    float scale;
};
// The 1201-entry new KT/BT arrays of a lens change; the message of the first entry that fails,
// or nullptr.
const char* lens_new_arrays(const LensArrays& in, uint16_t* new_kt, int16_t* new_bt);

// One NUC table fill: the table entries a curve crosses between two temperatures.
struct CurveSweep {
    int64_t start;    // entries 0 .. start_last get low_value
    int64_t end;      // entries end .. 8191 get high_value
    int64_t t_first;  // first and last sweep step
    int64_t t_last;
    int idx_shift_sq;   // shift of T * T * c2
    int idx_shift_lin;  // shift of T * c1
    int value_mul;      // value = (T * value_mul) >> value_shift
    int value_shift;
    uint16_t low_value;
    uint16_t high_value;
    bool start_inclusive;
};
void sweep_curve(const nuc_factor* f, const CurveSweep& s, uint16_t* table);

// Environment factor of a measurement environment with distance and humidity (Q14 scale).
int calc_env_factor_with_dist_and_env_temp(const env_param* param, const uint16_t* correct_table,
                                           const uint16_t* nuc_table, env_factor* out);

// Fits y = a x^2 + b x + c to n points; -1100 for fewer than three distinct x values.
int ordinary_least_squares(const double* x, const double* y, int32_t n, double* a, double* b,
                           double* c);

int multi_point_calc_new_nuc_table_with_version3(uint16_t* nuc_table, multi_point_nuc* points,
                                                 uint16_t count, uint16_t* new_nuc_table);

// KT/BT index of a sensor temperature: ((vtemp * K_Temp + 8192) >> 14) + B_Temp - Address_CA - 1,
// limited to [0, ktbt_index_len - 1].
int calculate_ktbt_index_according_vtemp(uint16_t vtemp, const second_calib_param* param,
                                         int32_t* index);
// The lens-change form: no rounding term, and limited to the 1201-entry arrays as well.
int calculate_ktbt_index_according_vtemp_in_change_lens(uint16_t vtemp,
                                                        const second_calib_param* param,
                                                        int32_t* index);

}  // namespace irtemp
