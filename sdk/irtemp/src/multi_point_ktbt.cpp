// New KT/BT arrays from high and low references measured at several sensor temperatures: a new
// vtemp-to-position line by least squares, the factory positions of each point's gain and offset,
// and the factory arrays warped so that those positions move to the points' new positions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"
#include "irtemp_log.h"

namespace {

using irtemp::truncate_to;

// Holds the results apart from the caller's structure, so that a failed range check in
// compute_points leaves param as it was. Entries 0 to calib_point_num are filled and the rest stay
// zero.
struct PointResults {
    int16_t k_temp;
    int16_t b_temp;
    uint16_t k[IRTEMP_MULTI_POINT_MAX];
    int16_t b[IRTEMP_MULTI_POINT_MAX];
    uint16_t p[IRTEMP_MULTI_POINT_MAX];
};

// calib_point_num is the last point index and not the count: 3 means points 0 to 3. Direction 0
// wants H above L and both falling from point to point; direction 1 wants the exact mirror. The
// neighbour tests stop at i < n because they read entry i + 1.
int check_references(const multi_point_ktbt_param* p) {
    const int n = p->calib_point_num;
    for (int i = 0; i <= n; ++i) {
        if (p->direction == 0) {
            if (!(p->H[i] > p->L[i]))
                IRTEMP_FAIL("H or L is invalid");
            if (i < n && !(p->H[i] > p->H[i + 1]))
                IRTEMP_FAIL("H is invalid");
            if (i < n && !(p->L[i] > p->L[i + 1]))
                IRTEMP_FAIL("L is invalid");
        } else if (p->direction == 1) {
            if (!(p->H[i] < p->L[i]))
                IRTEMP_FAIL("H or L is invalid");
            if (i < n && !(p->L[i] < p->L[i + 1]))
                IRTEMP_FAIL("L is invalid");
            if (i < n && !(p->H[i] < p->H[i + 1]))
                IRTEMP_FAIL("H is invalid");
        } else if (p->H[i] == p->L[i]) {
            // Any other direction is not checked further, but a zero span cannot give a gain.
            IRTEMP_FAIL("H or L is invalid");
        }
    }
    return IRTEMP_SUCCESS;
}

// (v * K_Temp) / 16384, rounded toward zero.
int32_t position_of(uint16_t vtemp, int16_t k_temp) {
    // The product fits in 32 bits at both extremes: 65535 * 32767 = 2147385345 and 65535 * -32768
    // = -2147450880. A vtemp of 20000 with k_temp 8192 gives 10000.
    return static_cast<int32_t>(vtemp) * k_temp / 16384;
}

// Each result feeds the next: the fitted slope gives k_temp, k_temp and the reference point give
// b_temp, and both give the positions. Gains and offsets depend only on H and L. It must run after
// check_references, which rules out the zero spans that would be divisors here.
int compute_points(const multi_point_ktbt_param* p, PointResults* r) {
    const int n = p->calib_point_num;
    // Least squares in single precision; the squares of the vtemps are summed as integers.
    float sx = 0;
    float sy = 0;
    float sxy = 0;
    float sxx = 0;
    for (int i = 0; i <= n; ++i) {
        const uint32_t x = p->point_vtemp[i];
        sx += static_cast<float>(x);
        sy += p->point_temp[i];
        sxy += static_cast<float>(x) * p->point_temp[i];
        // Squaring a 16-bit vtemp stays within uint32_t: 65535 * 65535 = 4294836225.
        sxx += static_cast<float>(x * x);
    }
    const float count = static_cast<float>(n + 1);
    const float denominator = count * sxx - sx * sx;
    const float slope = (count * sxy - sx * sy) / denominator;
    // When all vtemps are equal the denominator should vanish and no line exists. The division has
    // already happened by then, so the slope must not be used before this test.
    if (denominator == 0.0f || !std::isfinite(slope)) {
        IRTEMP_FAIL("point_vtemp is invalid");
    }
    // For other table lengths the caller's K_Temp stays in force, and the fit serves only as a
    // check of the vtemps.
    r->k_temp = p->K_Temp;
    if (p->ktbt_len == IRTEMP_KTBT_LEN || p->ktbt_len == IRTEMP_KTBT_LONG_LEN) {
        // The 3601-entry form triples the single-precision product slope * 163840 (two roundings,
        // not one product with 491520).
        float k_temp = slope * 163840.0f;
        if (p->ktbt_len == IRTEMP_KTBT_LONG_LEN) {
            k_temp *= 3.0f;
        }
        // The scaled slope has to fit in int16_t. In the shorter form a slope of 0.1 gives 16384,
        // while 0.2 would give 32768, one more than the type holds.
        if (!truncate_to(k_temp, &r->k_temp)) {
            IRTEMP_FAIL("K_Temp is out of range");
        }
    }
    // Solves the position formula used in the loop below for its offset, so that the reference
    // point lands exactly on ref_position. With position_of giving 10000, ref_position 9000 and
    // Address_CA 500, b_temp is -500, and the loop then computes 10000 - 500 - 500 = 9000.
    const int32_t b_temp =
        p->ref_position - position_of(p->point_vtemp[p->ref_point], r->k_temp) + p->Address_CA;
    if (b_temp < INT16_MIN || b_temp > INT16_MAX) {
        IRTEMP_FAIL("B_Temp is out of range");
    }
    r->b_temp = static_cast<int16_t>(b_temp);
    // Point 1 is the reference of every gain.
    const float reference_span = static_cast<float>(p->H[1] - p->L[1]);
    for (int i = 0; i <= n; ++i) {
        // The gain stretches this point's span to that of point 1, in units of 1/16384, and adding
        // 0.5 before truncation rounds it to nearest. Spans of 2000 at point 1 and 1600 here give
        // 1.25, stored as 20480. Point 1 itself gets 16384. In direction 1 both spans are
        // negative, so the quotient is still positive.
        const float quotient = reference_span / static_cast<float>(p->H[i] - p->L[i]);
        if (!truncate_to(static_cast<double>(quotient * 16384.0f) + 0.5, &r->k[i])) {
            IRTEMP_FAIL("K is out of range");
        }
        const int64_t product = static_cast<int64_t>(r->k[i]) * p->H[i];
        // The offset brings this point's H, after the gain, onto H[1]. With H[1] = 9000, H[i] =
        // 8000 and k = 20480, it is 9000 - 10000 = -1000. Unlike the gain it is truncated without
        // rounding. The product is 64-bit because a 16-bit gain times a 16-bit reference can
        // exceed int32_t.
        const float b = static_cast<float>(p->H[1]) - static_cast<float>(product) * (1.0f / 16384);
        if (!truncate_to(b, &r->b[i])) {
            IRTEMP_FAIL("B is out of range");
        }
        const int32_t position =
            position_of(p->point_vtemp[i], r->k_temp) - p->Address_CA + r->b_temp;
        if (position < 0 || position > UINT16_MAX) {
            IRTEMP_FAIL("P is out of range");
        }
        r->p[i] = static_cast<uint16_t>(position);
    }
    return IRTEMP_SUCCESS;
}

// segments is one less than the number of knots. Both knot lists must be rising and free of
// repeats, which the caller ensures.
int LinearInterp(uint8_t segments, uint16_t ktbt_len, const uint16_t* kt_array,
                 const int16_t* bt_array, const uint16_t* kt_knots, const uint16_t* bt_knots,
                 const uint16_t* positions, uint16_t* new_kt_array, int16_t* new_bt_array) {
    // One buffer serves both arrays, so the KT values must be resampled before the BT warp
    // overwrites the positions.
    std::unique_ptr<float[]> x(new (std::nothrow) float[ktbt_len]);
    if (!x) {
        IRTEMP_ERROR("arr_x or arr_y is invalid");
        return IRTEMP_ERROR_INTERP_ARRAY;
    }
    uint16_t kt_min = 0;
    uint16_t kt_max = 0;
    irtemp::value_range(kt_array, ktbt_len, &kt_min, &kt_max);
    irtemp::warp_positions(kt_knots, positions, segments, ktbt_len, x.get());
    irtemp::resample_values(kt_array, ktbt_len, x.get(), kt_min, kt_max, new_kt_array);
    int16_t bt_min = 0;
    int16_t bt_max = 0;
    irtemp::value_range(bt_array, ktbt_len, &bt_min, &bt_max);
    irtemp::warp_positions(bt_knots, positions, segments, ktbt_len, x.get());
    irtemp::resample_values(bt_array, ktbt_len, x.get(), bt_min, bt_max, new_bt_array);
    return IRTEMP_SUCCESS;
}

}  // namespace

extern "C" {

// param is both input and output: K_Temp, B_Temp, K, B and P are written once all points have been
// computed. An error before that leaves it unchanged, but a later one, from the knot search or the
// interpolation, returns with the new values already stored. The new arrays should be used only
// after IRTEMP_SUCCESS.
int multi_point_calc_new_kt_bt(multi_point_ktbt_param* param, const uint16_t* kt_array,
                               const int16_t* bt_array, uint16_t* new_kt_array,
                               int16_t* new_bt_array) {
    if (param == nullptr || kt_array == nullptr || bt_array == nullptr || new_kt_array == nullptr ||
        new_bt_array == nullptr) {
        IRTEMP_ERROR("input param is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Points run from 0 to n, so n = 1 means two points, and n must stay below
    // IRTEMP_MULTI_POINT_MAX for entry n to fit in the arrays.
    const int n = param->calib_point_num;
    // At least two points: one alone gives no line and no segment.
    if (n >= IRTEMP_MULTI_POINT_MAX || n < 1) {
        IRTEMP_ERROR("the number of calib point is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    if (param->ref_point > n) {
        IRTEMP_ERROR("ref_point is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (param->ktbt_len < 2) {
        IRTEMP_ERROR("ktbt_len is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    int rc = check_references(param);
    PointResults r{};
    if (rc == 0) {
        rc = compute_points(param, &r);
    }
    if (rc != 0) {
        return rc;
    }
    param->K_Temp = r.k_temp;
    param->B_Temp = r.b_temp;
    IRTEMP_DEBUG("Ktemp = %d", r.k_temp);
    IRTEMP_DEBUG("Btemp = %d", r.b_temp);
    // These lines reach standard output whether or not the log has been registered.
    std::printf("Ktemp = %d\n", r.k_temp);
    std::printf("Btemp = %d\n", r.b_temp);
    for (int i = 0; i <= n; ++i) {
        param->K[i] = r.k[i];
        param->B[i] = r.b[i];
        param->P[i] = r.p[i];
        IRTEMP_DEBUG("K[%d]=%d", i, r.k[i]);
        IRTEMP_DEBUG("B[%d]=%d", i, r.b[i]);
        IRTEMP_DEBUG("P[%d]=%d", i, r.p[i]);
        std::printf("K[%d] = %d\n", i, r.k[i]);
        std::printf("B[%d] = %d\n", i, r.b[i]);
        std::printf("P[%d] = %d\n", i, r.p[i]);
    }
    std::fflush(stdout);

    uint16_t kt_knots[IRTEMP_MULTI_POINT_MAX];
    uint16_t bt_knots[IRTEMP_MULTI_POINT_MAX];
    for (int j = 0; j <= n; ++j) {
        // Finds where each new gain and offset sits in the factory arrays. A negative index means
        // the value has no place there, so it must be caught before the cast to uint16_t turns it
        // into a large one.
        const int32_t kt_index = irtemp::knot_index(kt_array, param->ktbt_len, param->K[j]);
        const int32_t bt_index = irtemp::knot_index(bt_array, param->ktbt_len, param->B[j]);
        if (kt_index < 0 || bt_index < 0) {
            IRTEMP_ERROR("K[%d] or B[%d] lies outside the factory arrays", j, j);
            IRTEMP_ERROR("calculate_new_value_index_in_orgtable failed");
            return IRTEMP_ERROR_PARAM;
        }
        kt_knots[j] = static_cast<uint16_t>(kt_index);
        bt_knots[j] = static_cast<uint16_t>(bt_index);
    }
    // Sorting puts equal knots side by side, the only arrangement in which adjacent_find can
    // detect them: 900, 400, 900 becomes 400, 900, 900.
    std::sort(kt_knots, kt_knots + n + 1);
    std::sort(bt_knots, bt_knots + n + 1);
    // Two points at one knot would leave a segment of zero length.
    if (std::adjacent_find(kt_knots, kt_knots + n + 1) != kt_knots + n + 1 ||
        std::adjacent_find(bt_knots, bt_knots + n + 1) != bt_knots + n + 1) {
        IRTEMP_ERROR("two calib points share one index of the factory arrays");
        IRTEMP_ERROR("calculate_new_value_index_in_orgtable failed");
        return IRTEMP_ERROR_PARAM;
    }
    if (LinearInterp(static_cast<uint8_t>(n), param->ktbt_len, kt_array, bt_array, kt_knots,
                     bt_knots, param->P, new_kt_array, new_bt_array) != 0) {
        IRTEMP_ERROR("calculate_new_value_index_in_orgtable failed");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

}  // extern "C"
