// Second calibration of the KT/BT arrays from a high and a low reference source, and their
// recalibration after a lens change.
//
// Two lines NUC = sitf * T + b_offset are drawn through the references: the target line (what the
// true temperatures should give) and the actual line (what the camera measured), both taken back
// through the KT/BT correction. Kc, Bc map the actual line onto the target one before KT/BT; Kd, Bd
// map the result after KT/BT onto the target line at the NUC-table level. Both are folded into new
// KT and BT arrays.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"
#include "irtemp_log.h"

using irtemp::shift_right;
using irtemp::truncate_to;

namespace irtemp {

// Turns a sensor reading vtemp into an index for the KT/BT arrays, reading K_Temp as a factor
// scaled by 16384. The added 8192 is half of that scale, so the product rounds to nearest: vtemp
// 5000 with K_Temp 10000 gives 50008192 >> 14 = 3052, where plain shifting gives 3051. The two
// calibration lines use this form; the lens change uses the unrounded one below.
int calculate_ktbt_index_according_vtemp(uint16_t vtemp, const second_calib_param* param,
                                         int32_t* index) {
    if (param == nullptr || index == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // A length of 0 would make the upper index limit passed below -1, so it is refused before the
    // limit is formed.
    IRTEMP_CHECK(param->ktbt_index_len > 0, "ktbt_index_len is invalid");
    // t_fpa serves the debug log alone; the index is worked out separately by ktbt_array_index
    // from the same inputs. Keep the rounding here equal to the 8192 passed there, or the log will
    // no longer explain the index.
    const int64_t t_fpa =
        shift_right(static_cast<int64_t>(vtemp) * param->K_Temp + 8192, 14) + param->B_Temp;
    *index = ktbt_array_index(vtemp, param->K_Temp, param->B_Temp, param->Address_CA, 8192, -1,
                              param->ktbt_index_len - 1);
    IRTEMP_DEBUG("ktbt_index = %d", *index);
    IRTEMP_DEBUG("B_Temp = %d", param->B_Temp);
    IRTEMP_DEBUG("Address_CA = %d", param->Address_CA);
    IRTEMP_DEBUG("K_Temp = %d", param->K_Temp);
    IRTEMP_DEBUG("T_FPA = %d", static_cast<int>(t_fpa));
    return IRTEMP_SUCCESS;
}

// Same steps as calculate_ktbt_index_according_vtemp, but with 0 as the rounding term, so the
// scaled product is rounded down. vtemp 5000 with K_Temp 10000 gives 3051 here and 3052 there. The
// two forms can therefore pick neighbouring entries for one reading and must not be swapped.
int calculate_ktbt_index_according_vtemp_in_change_lens(uint16_t vtemp,
                                                        const second_calib_param* param,
                                                        int32_t* index) {
    if (param == nullptr || index == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    IRTEMP_CHECK(param->ktbt_index_len > 0, "ktbt_index_len is invalid");
    // Logged only, and without the 8192 so that it agrees with the 0 handed to ktbt_array_index
    // below.
    const int64_t t_fpa =
        shift_right(static_cast<int64_t>(vtemp) * param->K_Temp, 14) + param->B_Temp;
    // The lens-change arrays have 1201 entries whatever the record says.
    const int32_t last =
        (param->ktbt_index_len < IRTEMP_KTBT_LEN ? param->ktbt_index_len : IRTEMP_KTBT_LEN) - 1;
    *index = ktbt_array_index(vtemp, param->K_Temp, param->B_Temp, param->Address_CA, 0, -1, last);
    IRTEMP_DEBUG("ktbt_index = %d", *index);
    IRTEMP_DEBUG("B_Temp = %d", param->B_Temp);
    IRTEMP_DEBUG("Address_CA = %d", param->Address_CA);
    IRTEMP_DEBUG("K_Temp = %d", param->K_Temp);
    IRTEMP_DEBUG("T_FPA = %d", static_cast<int>(t_fpa));
    return IRTEMP_SUCCESS;
}

}  // namespace irtemp

namespace {

using irtemp::EnvMethod;

using irtemp::calculate_ktbt_index_according_vtemp;

// Line through (t_high, n_high) and (t_low, n_low).
int calculate_sitf_and_offset(int32_t n_high, int32_t n_low, float t_high, float t_low,
                              second_cal_temp_param* line) {
    // The span may be negative if the references are given in reverse order, and the line is still
    // right. Equal temperatures would divide by zero, and a NaN or infinite temperature would
    // spoil sitf and b_offset, so both cases stop here before the line is written.
    const float span = t_high - t_low;
    IRTEMP_CHECK(span != 0.0f && std::isfinite(span),
                 "target_high_celsius and target_low_celsius must differ");
    // With NUC 9000 at 100 degrees and 5000 at 20 degrees, sitf = 4000 / 80 = 50 and b_offset =
    // 5000 - 50 * 20 = 4000.
    line->sitf = static_cast<float>(n_high - n_low) / span;
    line->b_offset = static_cast<float>(n_low) - line->sitf * t_low;
    IRTEMP_DEBUG("sitf = %f b_offset = %f", line->sitf, line->b_offset);
    return IRTEMP_SUCCESS;
}

// The NUC value before KT/BT of a NUC value at array index k: ((N - bt[k]) << 14) / kt[k].
int reverse_calc_nuc_with_ktbt(uint16_t nuc, int32_t k, const uint16_t* kt_array,
                               const int16_t* bt_array, uint16_t* out) {
    // This null check also serves the three-pair form, which passes null arrays when the measured
    // area is not one of its three.
    if (kt_array == nullptr || bt_array == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // k must already lie inside both arrays, as it is used here without a range check. A zero gain
    // cannot be reversed, because it would be the divisor below.
    IRTEMP_CHECK(kt_array[k] != 0, "kt_array value is 0");
    // Undoes y = ((x * kt) >> 14) + bt, with the fraction dropped. For nuc 6000, bt 200 and kt
    // 16000 it gives 5800 * 16384 / 16000 = 5939.2, stored as 5939.
    const int64_t value = (static_cast<int64_t>(nuc) - bt_array[k]) * 16384 / kt_array[k];
    // A bt larger than nuc can make the value negative, and a small kt can push it past 65535.
    // Both are refused, since the cast to uint16_t would wrap them into a plausible but wrong NUC
    // value.
    IRTEMP_CHECK(value >= 0 && value <= UINT16_MAX, "NUC value before KT/BT is out of range");
    *out = static_cast<uint16_t>(value);
    return IRTEMP_SUCCESS;
}

// Gathers what the target-line steps need so that the unversioned and versioned forms share one
// path and differ only in the settings held here. It owns nothing: the pointers refer to the
// caller's records and arrays, which must outlive the call.
struct TargetInput {
    // Not const, because the reverse_distance method overwrites target_high_celsius and
    // target_low_celsius in this record.
    second_calib_param* scp;
    env_param* high_env;
    env_param* low_env;
    // Picks how the environment enters the target line: reverse_distance changes the temperatures
    // before the table lookup, env_factor changes the NUC values after it, and another value
    // leaves both as they are.
    EnvMethod method;
    bool table_len_lookup;  // reverse_calc_NUC_with_nuc_t_table_len with nuc_t_len
    bool log_replaced;      // the version forms log the replaced temperatures
    const uint16_t* kt_array;
    const int16_t* bt_array;
    const uint16_t* nuc_table;
    const uint16_t* correct_table;
    uint32_t correct_table_len;
};

// Inverse table lookup, from temperature to NUC value. It hands back the status of the chosen
// lookup, where non-zero means failure and nuc must not be used.
int nuc_of_temp(const TargetInput& in, float celsius, uint16_t* nuc) {
    return in.table_len_lookup ? reverse_calc_NUC_with_nuc_t_table_len(in.nuc_table, celsius,
                                                                       in.scp->nuc_t_len, nuc)
                               : reverse_calc_NUC_with_nuc_t(in.nuc_table, celsius, nuc);
}

// Both ktbt indices (low first) and the NUC values before KT/BT of n_high and n_low.
int line_before_ktbt(const second_calib_param* scp, const uint16_t* kt_array,
                     const int16_t* bt_array, uint16_t n_high, uint16_t n_low,
                     second_cal_temp_param* line, const char* low_format, const char* high_format) {
    // Each reference has its own vtemp, so each gets its own index. Reversing both with one KT/BT
    // entry would mix the sensor's drift between the two measurements into the slope.
    int32_t low_index = 0;
    int32_t high_index = 0;
    if (calculate_ktbt_index_according_vtemp(scp->low_vtemp, scp, &low_index) != 0 ||
        calculate_ktbt_index_according_vtemp(scp->high_vtemp, scp, &high_index) != 0) {
        IRTEMP_ERROR("calculate_ktbt_index_according_vtemp failed");
        return IRTEMP_ERROR_KTBT_INDEX;
    }
    uint16_t b_low = 0;
    uint16_t b_high = 0;
    // The low value is reversed with the entry of the low index and the high value with that of
    // the high index; crossing them would still give a line, but a wrong one.
    if (reverse_calc_nuc_with_ktbt(n_low, low_index, kt_array, bt_array, &b_low) != 0 ||
        reverse_calc_nuc_with_ktbt(n_high, high_index, kt_array, bt_array, &b_high) != 0) {
        IRTEMP_ERROR("reverse_calc_nuc_with_ktbt failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    IRTEMP_DEBUG("%s=%d", low_format, b_low);
    IRTEMP_DEBUG("%s=%d", high_format, b_high);
    // The temperatures are the target ones even when this runs for the measured NUC values. Target
    // and actual line thus share one temperature axis, which is what lets KcBc_KdBd_calculate map
    // one onto the other by slope and offset alone.
    const int rc = calculate_sitf_and_offset(b_high, b_low, scp->target_high_celsius,
                                             scp->target_low_celsius, line);
    if (rc != 0) {
        return rc;
    }
    // The points and indices are kept beside the line because KcBc_KdBd_calculate sends the actual
    // points forward through KT/BT again and needs the same entries for that.
    line->object_nuc_high = b_high;
    line->object_nuc_low = b_low;
    line->high_ktbt_index = high_index;
    line->low_ktbt_index = low_index;
    return IRTEMP_SUCCESS;
}

// Replaces a target temperature by the one that the reverse distance correction yields for the
// given environment. celsius points into the caller's second_calib_param, so the new value stays
// there after the call and is the one that later steps read. On failure the old value is kept.
int replace_by_reverse_distance(const TargetInput& in, env_param* env, float* celsius,
                                const char* failure, const char* replaced_format) {
    float corrected = 0;
    if (reverse_enhance_distance_temp_correct(env, in.correct_table, in.correct_table_len, *celsius,
                                              &corrected) != 0) {
        IRTEMP_ERROR("%s", failure);
        return IRTEMP_ERROR_REVERSE_SETTING;
    }
    *celsius = corrected;
    if (in.log_replaced) {
        IRTEMP_DEBUG("%s = %f", replaced_format, corrected);
    }
    return IRTEMP_SUCCESS;
}

// Target lines at the NUC-table level and before KT/BT.
int calculate_target_sitf_and_offset_before_ktbt(const TargetInput& in,
                                                 second_cal_temp_param* before_nuct,
                                                 second_cal_temp_param* before_ktbt) {
    second_calib_param* scp = in.scp;
    int rc = IRTEMP_SUCCESS;
    // This has to come before the table lookups and both line fits, since they read the target
    // temperatures from scp and must all see the replaced ones.
    if (in.method == EnvMethod::reverse_distance) {
        rc = replace_by_reverse_distance(in, in.high_env, &scp->target_high_celsius,
                                         "reverse high temp failed",
                                         "reverse_enhance_distance_temp_correct temp_high");
        if (rc == 0) {
            rc = replace_by_reverse_distance(in, in.low_env, &scp->target_low_celsius,
                                             "reverse low temp failed",
                                             "reverse_enhance_distance_temp_correct temp_low");
        }
        if (rc != 0) {
            return rc;
        }
    }
    // These are NUC values at the table level, that is, after KT/BT. They still change below if
    // the method is env_factor.
    uint16_t n_low = 0;
    uint16_t n_high = 0;
    if (nuc_of_temp(in, scp->target_low_celsius, &n_low) != 0 ||
        nuc_of_temp(in, scp->target_high_celsius, &n_high) != 0) {
        IRTEMP_ERROR("reverse_calc_nuc_with_nuc_t failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    IRTEMP_DEBUG("target_object_nuc_low_before_nuct=%d", n_low);
    IRTEMP_DEBUG("target_object_nuc_high_before_nuct=%d", n_high);
    // Here the temperatures stay as given and the environment is taken out of the NUC values
    // instead. Each reference has its own factor, because distance and surroundings may differ
    // between the two.
    if (in.method == EnvMethod::env_factor) {
        env_factor high_factor{};
        env_factor low_factor{};
        if (irtemp::calc_env_factor_with_dist_and_env_temp(in.high_env, in.correct_table,
                                                           in.nuc_table, &high_factor) != 0) {
            IRTEMP_ERROR("calc_high_temp_env_factor_with_dist_and_env_temp failed");
            return IRTEMP_ERROR_ENV_FACTOR;
        }
        if (irtemp::calc_env_factor_with_dist_and_env_temp(in.low_env, in.correct_table,
                                                           in.nuc_table, &low_factor) != 0) {
            IRTEMP_ERROR("calc_low_temp_env_factor_with_dist_and_env_temp failed");
            return IRTEMP_ERROR_ENV_FACTOR;
        }
        // The NUC value is passed by value and its own variable receives the result, so from here
        // on n_low and n_high are the values without the environment's share.
        if (reverse_calc_NUC_without_env_correct(&low_factor, n_low, &n_low) != 0 ||
            reverse_calc_NUC_without_env_correct(&high_factor, n_high, &n_high) != 0) {
            IRTEMP_ERROR("reverse_calc_NUC_without_env_correct failed");
            return IRTEMP_ERROR_NUC_LOOKUP;
        }
    }
    *before_nuct = second_cal_temp_param{};
    // First of the two target lines, at the table level. It later fixes Kd and Bd, while the line
    // made by the final call fixes Kc and Bc.
    rc = calculate_sitf_and_offset(n_high, n_low, scp->target_high_celsius, scp->target_low_celsius,
                                   before_nuct);
    if (rc != 0) {
        return rc;
    }
    before_nuct->object_nuc_high = n_high;
    before_nuct->object_nuc_low = n_low;
    // The same two NUC values are taken back through KT/BT, so both target lines describe the same
    // pair of points on either side of that correction.
    return line_before_ktbt(scp, in.kt_array, in.bt_array, n_high, n_low, before_ktbt,
                            "target_object_nuc_low_before_ktbt",
                            "target_object_nuc_high_before_ktbt");
}

// The line of what the camera measured, taken back through KT/BT.
int calculate_actual_sitf_and_offset_before_ktbt(second_calib_param* scp, const uint16_t* kt_array,
                                                 const int16_t* bt_array, const uint16_t* nuc_table,
                                                 second_cal_temp_param* actual) {
    // The measured temperatures serve only to recover the NUC values that the camera had: the
    // table turned NUC into temperature, and the lookup goes the other way. The length-aware
    // lookup is used here whatever table_len_lookup says.
    uint16_t a_high = 0;
    uint16_t a_low = 0;
    if (reverse_calc_NUC_with_nuc_t_table_len(nuc_table, scp->actual_high_temp, scp->nuc_t_len,
                                              &a_high) != 0 ||
        reverse_calc_NUC_with_nuc_t_table_len(nuc_table, scp->actual_low_temp, scp->nuc_t_len,
                                              &a_low) != 0) {
        IRTEMP_ERROR("reverse_calc_NUC_with_nuc_t failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    // The temperature axis of the resulting line is the target one, not actual_high_temp and
    // actual_low_temp. If the target temperatures are to be replaced, that must have happened
    // before this call.
    return line_before_ktbt(scp, kt_array, bt_array, a_high, a_low, actual,
                            "object_nuc_low_before_ktbt", "object_nuc_high_before_ktbt");
}

// The factors act in a fixed order: x * Kc + Bc, then KT/BT, then * Kd + Bd. Multiplied out, the
// factor of x is kt * Kc * Kd, and the rest is kt * Kd * Bc / 16384 + bt * Kd + Bd, which is why
// one new KT and one new BT array can hold all four.
struct Coefficients {
    float Kc;
    float Bc;
    float Kd;
    float Bd;
};

// y = ((trunc(nuc * Kc + Bc) * kt[k]) >> 14) + bt[k]
bool corrected_after_ktbt(uint16_t nuc, const Coefficients& c, int32_t k, const uint16_t* kt_array,
                          const int16_t* bt_array, int64_t* y) {
    // The mapped value is cut to a whole number before KT/BT, so the integer steps match those of
    // the correction itself. A value that truncate_to cannot store makes the function report
    // false, and y is left unset.
    int32_t before = 0;
    if (!truncate_to(static_cast<float>(nuc) * c.Kc + c.Bc, &before)) {
        return false;
    }
    *y = shift_right(static_cast<int64_t>(before) * kt_array[k], 14) + bt_array[k];
    return true;
}

// Kc and Bc come from matching two lines. With target 50 * T + 4000 and actual 40 * T + 4200, Kc =
// 1.25 and Bc = 4000 - 1.25 * 4200 = -1250. The actual NUC 5000 at 20 degrees then becomes 5000,
// and 8200 at 100 degrees becomes 9000, both on the target line. Kd and Bd then repeat this one
// level up, after KT/BT.
int KcBc_KdBd_calculate(const second_cal_temp_param* target_before_ktbt,
                        const second_cal_temp_param* target_before_nuct,
                        const second_cal_temp_param* actual, const second_calib_param* scp,
                        const uint16_t* kt_array, const int16_t* bt_array, bool update_logs,
                        Coefficients* out) {
    if (target_before_ktbt == nullptr || target_before_nuct == nullptr || actual == nullptr ||
        scp == nullptr || kt_array == nullptr || bt_array == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const second_cal_temp_param& t = *target_before_ktbt;
    // The slope is 0 when both references gave the same NUC value before KT/BT. Such a measurement
    // holds no gain to scale, and Kc would divide by it.
    IRTEMP_CHECK(actual->sitf != 0.0f, "actual_second_cal_temp_param->sitf is 0");
    Coefficients c{};
    c.Kc = t.sitf / actual->sitf;
    c.Bc = t.b_offset - c.Kc * actual->b_offset;
    int64_t y_low = 0;
    int64_t y_high = 0;
    // The measured points, once mapped by Kc and Bc, go forward through the KT/BT entries of their
    // own reference. The indices are read from the target line, but both lines get them from the
    // same vtemp values in scp, so they agree.
    IRTEMP_CHECK(corrected_after_ktbt(actual->object_nuc_low, c, t.low_ktbt_index, kt_array,
                                      bt_array, &y_low) &&
                     corrected_after_ktbt(actual->object_nuc_high, c, t.high_ktbt_index, kt_array,
                                          bt_array, &y_high),
                 "Kc or Bc is out of range");
    const float t_high = scp->target_high_celsius;
    const float t_low = scp->target_low_celsius;
    // The divisor cannot be 0 when the lines were built from this same scp, since
    // calculate_sitf_and_offset has already refused equal temperatures.
    const float sitf_c = static_cast<float>(y_high - y_low) / (t_high - t_low);
    int64_t low_part = 0;
    // sitf_c is the divisor of Kd, so a flat line must stop here. The product is cut to a whole
    // number before it is subtracted: t_low 20.5 and sitf_c 48.3 give 990.15, so low_part is 990,
    // and y_low 4700 leaves b_c = 3710.
    IRTEMP_CHECK(sitf_c != 0.0f && truncate_to(t_low * sitf_c, &low_part), "sitf_c is invalid");
    const float b_c = static_cast<float>(y_low - low_part);
    // The target line before KT/BT was itself taken back from these table-level points, so Kd
    // normally comes out near 1. Kd and Bd mainly take up what the whole-number steps on the way
    // lost.
    c.Kd = target_before_nuct->sitf / sitf_c;
    c.Bd = target_before_nuct->b_offset - c.Kd * b_c;
    // Division by a tiny slope can overflow a float to infinity without any error. Checking here
    // keeps such a coefficient out of the array update, and out is not written.
    IRTEMP_CHECK(
        std::isfinite(c.Kc) && std::isfinite(c.Bc) && std::isfinite(c.Kd) && std::isfinite(c.Bd),
        "Kc, Bc, Kd or Bd is invalid");
    // The flag changes the log text alone; the coefficients are the same either way.
    if (update_logs) {
        IRTEMP_DEBUG("sitf = %f", t.sitf);
        IRTEMP_DEBUG("b_offset = %f", t.b_offset);
    } else {
        IRTEMP_DEBUG("target_second_cal_temp_param_before_ktbt->sitf = %f", t.sitf);
        IRTEMP_DEBUG("target_second_cal_temp_param_before_ktbt->b_offset = %f", t.b_offset);
        IRTEMP_DEBUG("actual_second_cal_temp_param->sitf = %f", actual->sitf);
        IRTEMP_DEBUG("actual_second_cal_temp_param->b_offset = %f", actual->b_offset);
    }
    IRTEMP_DEBUG("Kc = %f", c.Kc);
    IRTEMP_DEBUG("Bc = %f", c.Bc);
    IRTEMP_DEBUG("sitf_c = %f", sitf_c);
    IRTEMP_DEBUG("b_c = %f", b_c);
    IRTEMP_DEBUG("Kd = %f", c.Kd);
    IRTEMP_DEBUG("Bd = %f", c.Bd);
    *out = c;
    return IRTEMP_SUCCESS;
}

// One KT/BT pair and its new arrays.
struct ArrayPair {
    const uint16_t* kt;
    const int16_t* bt;
    // Both result arrays must have room for ktbt_array_len entries, the count that the callers
    // hand to update_pairs.
    uint16_t* new_kt;
    int16_t* new_bt;
};

// new_kt = kt * Kc * Kd; new_bt = ((kt * Kd * Bc + 8192) >> 14) + bt * Kd + Bd. Every pair is
// computed before any result is written; a value that does not fit its array fails the update.
int update_pairs(const Coefficients& c, uint16_t len, const ArrayPair* pairs, int count) {
    // Read only once every entry is written.
    std::unique_ptr<uint16_t[]> kt_values(new uint16_t[static_cast<size_t>(len) * count]);
    // One block holds the results of all pairs, each in its own stretch of len entries. With len
    // 1201, pair 2 starts at entry 2402.
    std::unique_ptr<int16_t[]> bt_values(new int16_t[static_cast<size_t>(len) * count]);
    for (int p = 0; p < count; ++p) {
        const size_t at = static_cast<size_t>(p) * len;
        IRTEMP_CHECK(irtemp::scale_ktbt_arrays(pairs[p].kt, pairs[p].bt, len, c.Kc, c.Bc, c.Kd,
                                               c.Bd, kt_values.get() + at, bt_values.get() + at),
                     "new kt or bt value is out of range");
    }
    // Reached only when every pair fitted, so the caller never gets some pairs renewed and others
    // not. The old arrays are no longer read at this point, so a result array may also be the old
    // array itself.
    for (int p = 0; p < count; ++p) {
        const size_t at = static_cast<size_t>(p) * len;
        std::copy(kt_values.get() + at, kt_values.get() + at + len, pairs[p].new_kt);
        std::copy(bt_values.get() + at, bt_values.get() + at + len, pairs[p].new_bt);
    }
    return IRTEMP_SUCCESS;
}

// The one-pair path: the arrays that the references were measured with are also the ones that get
// rescaled.
int update_kt_and_bt_array_double_point(const second_cal_temp_param* target_before_ktbt,
                                        const second_cal_temp_param* target_before_nuct,
                                        const second_cal_temp_param* actual,
                                        const second_calib_param* scp, const ArrayPair& pair) {
    Coefficients c{};
    const int rc = KcBc_KdBd_calculate(target_before_ktbt, target_before_nuct, actual, scp, pair.kt,
                                       pair.bt, true, &c);
    if (rc != 0) {
        return rc;
    }
    // The number of entries comes from ktbt_array_len, while index lookups are limited by
    // ktbt_index_len. The old and new arrays must hold at least ktbt_array_len entries.
    return update_pairs(c, scp->ktbt_array_len, &pair, 1);
}

// Looks only at the pointers inside the two records; the callers must already have checked tables
// and result themselves.
bool calib_array_is_complete(const multi_point_calib_array* tables,
                             const two_point_calib_result* result) {
    return tables->kt_array != nullptr && tables->bt_array != nullptr &&
           tables->nuc_table != nullptr && tables->correct_table != nullptr &&
           result->new_kt_array != nullptr && result->new_bt_array != nullptr;
}

// Target lines, actual line and update of one KT/BT pair (the unversioned and version 0/1 forms).
int recalibrate_pair(TargetInput& in, const char* target_failure,
                     const two_point_calib_result* result) {
    // Logged before the target step, which may replace both temperatures, so the log shows the
    // caller's values.
    IRTEMP_DEBUG("target_high_celsius = %f", in.scp->target_high_celsius);
    IRTEMP_DEBUG("target_low_celsius = %f", in.scp->target_low_celsius);
    second_cal_temp_param lines[2] = {};  // before KT/BT, then at the NUC-table level
    // Must run before the actual line: with reverse_distance it changes the target temperatures in
    // scp, and the actual line has to be fitted over the changed ones. Note the order of the
    // outputs, table level first, against their order in the array.
    if (calculate_target_sitf_and_offset_before_ktbt(in, &lines[1], &lines[0]) != 0) {
        IRTEMP_ERROR("%s", target_failure);
        return IRTEMP_ERROR_SITF_OFFSET;
    }
    second_cal_temp_param actual{};
    if (calculate_actual_sitf_and_offset_before_ktbt(in.scp, in.kt_array, in.bt_array, in.nuc_table,
                                                     &actual) != 0) {
        IRTEMP_ERROR("calculate_actual_sitf_and_offset_before_ktbt failed");
        return IRTEMP_ERROR_SITF_OFFSET;
    }
    const ArrayPair pair{in.kt_array, in.bt_array, result->new_kt_array, result->new_bt_array};
    // Nothing is written to the result before this call, so a failure up to here leaves the
    // caller's arrays as they were. The return code names the stage that failed, and the finer
    // cause is found only in the log.
    if (update_kt_and_bt_array_double_point(&lines[0], &lines[1], &actual, in.scp, pair) != 0) {
        IRTEMP_ERROR("update_kt_and_bt_array_double_point failed");
        return IRTEMP_ERROR_KTBT_UPDATE;
    }
    return IRTEMP_SUCCESS;
}

// Leaves method, table_len_lookup and log_replaced at their zero values. Callers set the method
// themselves, and the versioned form also switches the two flags on.
TargetInput input_of(second_calib_param* scp, env_param* high_env, env_param* low_env,
                     const multi_point_calib_array* tables) {
    TargetInput in{};
    in.scp = scp;
    in.high_env = high_env;
    in.low_env = low_env;
    in.kt_array = tables->kt_array;
    in.bt_array = tables->bt_array;
    in.nuc_table = tables->nuc_table;
    in.correct_table = tables->correct_table;
    in.correct_table_len = tables->correct_table_len;
    return in;
}

int advanced_ktbt_recal_double_point_calculate_with_version(multi_point_calib_handle* handle,
                                                            uint32_t version,
                                                            const two_point_calib_result* result) {
    if (handle == nullptr || result == nullptr || handle->param == nullptr ||
        handle->calib_array == nullptr) {
        IRTEMP_ERROR("handle is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // The handle carries its tables without a type. For versions 0 and 1 they must be a
    // multi_point_calib_array; the three-pair form reads the same field as a different record, so
    // version and tables have to match.
    const auto* tables = static_cast<const multi_point_calib_array*>(handle->calib_array);
    if (!calib_array_is_complete(tables, result)) {
        IRTEMP_ERROR("multi_point_calib_array is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (version > 1) {
        IRTEMP_ERROR("version is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    multi_point_param* param = handle->param;
    TargetInput in =
        input_of(&param->second_calib_param, &param->high_env, &param->low_env, tables);
    // Version 0 takes the environment out of the NUC values, and version 1 corrects the target
    // temperatures instead. Version 1 therefore changes the caller's target temperatures.
    in.method = version == 1 ? EnvMethod::reverse_distance : EnvMethod::env_factor;
    in.table_len_lookup = true;
    in.log_replaced = true;
    return recalibrate_pair(in, "calculate_target_sitf_and_offset_before_ktbt_with_version failed",
                            result);
}

// Finds one set of Kc, Bc, Kd and Bd from the pair that the references were measured with and
// applies it to three KT/BT pairs. The other two pairs are not measured; they follow the same
// change in gain and offset.
int advanced_ktbt_recal_double_point_calculate_version3(
    multi_point_calib_handle* handle, const two_point_calib_result_version3* result) {
    if (handle == nullptr || result == nullptr || handle->param == nullptr ||
        handle->calib_array == nullptr) {
        IRTEMP_ERROR("handle is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const auto* tables = static_cast<const multi_point_calib_input_param*>(handle->calib_array);
    bool complete = tables->nuc_table != nullptr && tables->correct_table != nullptr;
    // All three pairs must be complete, even though only one is measured, because the update at
    // the end reads and writes every one of them.
    for (int p = 0; p < 3; ++p) {
        complete = complete && tables->kt_array[p] != nullptr && tables->bt_array[p] != nullptr &&
                   result->new_kt_array[p] != nullptr && result->new_bt_array[p] != nullptr;
    }
    if (!complete) {
        IRTEMP_ERROR("multi_point_calib_array is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    multi_point_param* param = handle->param;
    second_calib_param* scp = &param->second_calib_param;
    // The pair measured with; any other area leaves no arrays, which the KT/BT reversal refuses.
    const uint32_t area = handle->temp_area;
    TargetInput in{};
    in.scp = scp;
    in.high_env = &param->high_env;
    in.low_env = &param->low_env;
    in.method = EnvMethod::reverse_distance;
    in.table_len_lookup = true;
    in.log_replaced = true;
    // Areas 0 to 2 select a pair, and the test keeps a larger number from reading past the
    // three-entry tables. With null here, the target step fails in reverse_calc_nuc_with_ktbt, and
    // the function returns IRTEMP_ERROR_SITF_OFFSET with no result written.
    in.kt_array = area <= 2 ? tables->kt_array[area] : nullptr;
    in.bt_array = area <= 2 ? tables->bt_array[area] : nullptr;
    in.nuc_table = tables->nuc_table;
    in.correct_table = tables->correct_table;
    in.correct_table_len = tables->correct_table_len;
    IRTEMP_DEBUG("target_high_celsius = %f", scp->target_high_celsius);
    IRTEMP_DEBUG("target_low_celsius = %f", scp->target_low_celsius);
    second_cal_temp_param lines[2] = {};
    if (calculate_target_sitf_and_offset_before_ktbt(in, &lines[1], &lines[0]) != 0) {
        IRTEMP_ERROR("calculate_target_sitf_and_offset_before_ktbt_with_version3 failed");
        return IRTEMP_ERROR_SITF_OFFSET;
    }
    second_cal_temp_param actual{};
    if (calculate_actual_sitf_and_offset_before_ktbt(scp, in.kt_array, in.bt_array, in.nuc_table,
                                                     &actual) != 0) {
        IRTEMP_ERROR("calculate_actual_sitf_and_offset_before_ktbt failed");
        return IRTEMP_ERROR_SITF_OFFSET;
    }
    Coefficients c{};
    // Calls the coefficient step directly instead of update_kt_and_bt_array_double_point, because
    // that one would rescale just the measured pair.
    if (KcBc_KdBd_calculate(&lines[0], &lines[1], &actual, scp, in.kt_array, in.bt_array, false,
                            &c) != 0) {
        IRTEMP_ERROR("update_kt_and_bt_array_double_point failed");
        return IRTEMP_ERROR_KTBT_UPDATE;
    }
    // The coefficients go to standard output as well as to the debug log, and the flush makes them
    // appear at once even when output is buffered.
    std::printf("Kc = %f\n", c.Kc);
    std::printf("Bc = %f\n", c.Bc);
    std::printf("Kd = %f\n", c.Kd);
    std::printf("Bd = %f\n", c.Bd);
    std::fflush(stdout);
    ArrayPair pairs[3];
    for (int p = 0; p < 3; ++p) {
        pairs[p] = {tables->kt_array[p], tables->bt_array[p], result->new_kt_array[p],
                    result->new_bt_array[p]};
    }
    // The three pairs are updated in one call so that they succeed or fail together. Three
    // separate calls could leave the areas with arrays from different calibrations.
    if (update_pairs(c, scp->ktbt_array_len, pairs, 3) != 0) {
        IRTEMP_ERROR("update_kt_and_bt_array_double_point failed");
        return IRTEMP_ERROR_KTBT_UPDATE;
    }
    return IRTEMP_SUCCESS;
}

// Lens change: the NUC values of two temperatures before KT/BT, (N - bt[i]) * 16384 / kt[i].
struct LensPoints {
    // Kept as float, so the fraction survives: NUC 6000 with bt 200 and kt 16000 stays 5939.2,
    // where reverse_calc_nuc_with_ktbt stores 5939. There is also no range check as there, so a
    // negative value is possible.
    float low;
    float high;
};

// high_first tells which temperature t_first is: the high one if true, the low one if false. It
// also selects the set of log lines. The values in out do not depend on it as long as the
// temperatures are passed in the matching order.
int lens_points_before_ktbt(const second_calib_param* scp, const multi_point_calib_array* tables,
                            float t_first, float t_second, bool high_first, int32_t* low_index,
                            int32_t* high_index, LensPoints* out) {
    uint16_t first = 0;
    uint16_t second = 0;
    if (reverse_calc_NUC_with_nuc_t_table_len(tables->nuc_table, t_first, scp->nuc_t_len, &first) !=
            0 ||
        reverse_calc_NUC_with_nuc_t_table_len(tables->nuc_table, t_second, scp->nuc_t_len,
                                              &second) != 0) {
        IRTEMP_ERROR("reverse_calc_NUC_with_nuc_t_table_len failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    // Sorts the two lookups back into low and high. Passing a flag that does not match the
    // argument order would swap the points and turn the sign of the span that the caller takes
    // from them.
    const uint16_t n_low = high_first ? second : first;
    const uint16_t n_high = high_first ? first : second;
    if (!high_first) {
        IRTEMP_DEBUG("target_object_nuc_low_before_nuct=%d", n_low);
        IRTEMP_DEBUG("target_object_nuc_high_before_nuct=%d", n_high);
    }
    if (irtemp::calculate_ktbt_index_according_vtemp_in_change_lens(scp->low_vtemp, scp,
                                                                    low_index) != 0) {
        IRTEMP_ERROR("calculate_ktbt_index_according_vtemp_in_change_lens failed");
        return IRTEMP_ERROR_KTBT_INDEX;
    }
    if (high_first) {
        IRTEMP_DEBUG("multi_point_param->second_calib_param.high_vtemp =%d", scp->high_vtemp);
    }
    if (irtemp::calculate_ktbt_index_according_vtemp_in_change_lens(scp->high_vtemp, scp,
                                                                    high_index) != 0) {
        IRTEMP_ERROR("calculate_ktbt_index_according_vtemp_in_change_lens failed");
        return IRTEMP_ERROR_KTBT_INDEX;
    }
    const uint16_t kt_low = tables->kt_array[*low_index];
    const uint16_t kt_high = tables->kt_array[*high_index];
    const int16_t bt_low = tables->bt_array[*low_index];
    const int16_t bt_high = tables->bt_array[*high_index];
    IRTEMP_CHECK(kt_low != 0 && kt_high != 0, "kt_array value is 0");
    // The product is formed in int and still fits: the largest case, (65535 + 32768) * 16384 =
    // 1610596352, is below the limit of 2147483647.
    out->low = static_cast<float>((n_low - bt_low) * 16384) / static_cast<float>(kt_low);
    out->high = static_cast<float>((n_high - bt_high) * 16384) / static_cast<float>(kt_high);
    if (high_first) {
        IRTEMP_DEBUG("(float)default_kt_array[%d] =%.5f", *low_index, static_cast<float>(kt_low));
        IRTEMP_DEBUG("(float)default_kt_array[%d] =%.5f", *low_index, static_cast<float>(bt_low));
        IRTEMP_DEBUG("(float)default_kt_array[%d] =%.5f", *high_index, static_cast<float>(kt_high));
        IRTEMP_DEBUG("(float)default_kt_array[%d] =%.5f", *high_index, static_cast<float>(bt_high));
        IRTEMP_DEBUG("TNR1 = %f", out->low);
        IRTEMP_DEBUG("TNR3 = %f", out->high);
    } else {
        IRTEMP_DEBUG("(float)default_kt_array[low_ktbt_index] =%.5f", static_cast<float>(kt_low));
        IRTEMP_DEBUG("(float)default_kt_array[low_ktbt_index] =%.5f", static_cast<float>(kt_high));
        IRTEMP_DEBUG("TNR_T1=%.5f", out->low);
        IRTEMP_DEBUG("TNR_T3=%.5f", out->high);
    }
    return IRTEMP_SUCCESS;
}

// The two unversioned forms: checks, then one KT/BT pair with the given environments.
int recalibrate_with_environments(void* param, second_calib_param* scp, env_param* high_env,
                                  env_param* low_env, uint32_t env_correct_mode,
                                  const multi_point_calib_array* tables,
                                  two_point_calib_result* result) {
    // param is passed only for this check. scp and the environments are taken from it by the
    // callers and are null when it is null, so they must not be used before this point.
    if (param == nullptr || tables == nullptr || result == nullptr) {
        IRTEMP_ERROR("handle is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (!calib_array_is_complete(tables, result)) {
        IRTEMP_ERROR("multi_point_calib_array is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    TargetInput in = input_of(scp, high_env, low_env, tables);
    // The mode number is turned into a method here, and the flags stay off as input_of left them,
    // so these forms look up target temperatures without nuc_t_len and do not log replaced ones.
    in.method = irtemp::env_method_of_mode(env_correct_mode);
    return recalibrate_pair(in, "calculate_target_sitf_and_offset_before_ktbt failed", result);
}

}  // namespace

extern "C" {

int advanced_ktbt_recal_double_point_calculate(multi_point_param* param, uint32_t env_correct_mode,
                                               const multi_point_calib_array* tables,
                                               two_point_calib_result* result) {
    // The tests keep member addresses from being formed on a null param; the error itself is
    // logged and returned by the shared function.
    return recalibrate_with_environments(
        param, param != nullptr ? &param->second_calib_param : nullptr,
        param != nullptr ? &param->high_env : nullptr, param != nullptr ? &param->low_env : nullptr,
        env_correct_mode, tables, result);
}

int new_ktbt_recal_double_point_calculate(multi_point_one_env_param* param,
                                          uint32_t env_correct_mode,
                                          const multi_point_calib_array* tables,
                                          two_point_calib_result* result) {
    // One environment stands for both references, so the high and the low temperature get the same
    // surroundings. Otherwise the path is that of advanced_ktbt_recal_double_point_calculate.
    env_param* env = param != nullptr ? &param->env : nullptr;
    return recalibrate_with_environments(param,
                                         param != nullptr ? &param->second_calib_param : nullptr,
                                         env, env, env_correct_mode, tables, result);
}

// The version decides what result must point to: two_point_calib_result_version3 for 2,
// two_point_calib_result for 0 and 1. The type is lost in the void pointer, so a mismatch cannot
// be noticed here.
int new_ktbt_recal_double_point_calculate_with_version(multi_point_calib_handle* handle,
                                                       uint32_t version, void* result) {
    if (handle == nullptr || result == nullptr) {
        IRTEMP_ERROR("handle is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (version > 2) {
        IRTEMP_ERROR("version is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (version == 2) {
        if (advanced_ktbt_recal_double_point_calculate_version3(
                handle, static_cast<const two_point_calib_result_version3*>(result)) != 0) {
            IRTEMP_ERROR("advanced_ktbt_recal_double_point_calculate_version3 failed");
            // Whatever went wrong inside, including a bad parameter or a failed lookup, reaches
            // the caller as this one code; the log tells the cases apart.
            return IRTEMP_ERROR_KTBT_UPDATE;
        }
        return IRTEMP_SUCCESS;
    }
    if (advanced_ktbt_recal_double_point_calculate_with_version(
            handle, version, static_cast<const two_point_calib_result*>(result)) != 0) {
        IRTEMP_ERROR("advanced_ktbt_recal_double_point_calculate failed");
        return IRTEMP_ERROR_KTBT_UPDATE;
    }
    return IRTEMP_SUCCESS;
}

// Works from the distance between the two references rather than from fitted lines, and applies no
// environment correction. The target and the measured temperatures are each turned into a pair of
// NUC values before KT/BT, and the two spans, together with the lens coefficients, give the new
// arrays.
int new_ktbt_recal_double_point_calculate_in_change_lens(multi_point_param* param,
                                                         const lens_change_coef* coef,
                                                         const multi_point_calib_array* tables,
                                                         two_point_calib_result* result) {
    if (param == nullptr || coef == nullptr || tables == nullptr || result == nullptr) {
        IRTEMP_ERROR("param is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (!calib_array_is_complete(tables, result)) {
        IRTEMP_ERROR("multi_point_calib_array is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const second_calib_param* scp = &param->second_calib_param;
    const uint16_t* kt = tables->kt_array;
    const int16_t* bt = tables->bt_array;
    int32_t low_index = 0;
    int32_t high_index = 0;
    LensPoints target{};
    LensPoints actual{};
    // The target call passes low then high with false, and the actual call passes high then low
    // with true. Each flag belongs to its argument order, so change them together.
    int rc = lens_points_before_ktbt(scp, tables, scp->target_low_celsius, scp->target_high_celsius,
                                     false, &low_index, &high_index, &target);
    if (rc == 0) {
        rc = lens_points_before_ktbt(scp, tables, scp->actual_high_temp, scp->actual_low_temp, true,
                                     &low_index, &high_index, &actual);
    }
    if (rc != 0) {
        return rc;
    }
    IRTEMP_DEBUG("K_Temp = %d", scp->K_Temp);
    IRTEMP_DEBUG("B_Temp = %d", scp->B_Temp);
    IRTEMP_DEBUG("Address_CA = %d", scp->Address_CA);
    IRTEMP_CHECK(scp->K_Temp != 0, "K_Temp is invalid");

    // The shift drops a half: 30001 and 30000 give 30000.
    const int32_t vtemp_avg = (scp->high_vtemp + scp->low_vtemp) >> 1;
    int32_t a = 0;
    // Finds the array index for the mean vtemp. With K_Temp 10000, a mean of 5000, B_Temp 100 and
    // Address_CA 2500 it is 3051.76 + 100 - 2500 - 1 = 650.76, cut to 650. An index outside the
    // 1201 entries is refused rather than moved to the nearest end, since the whole correction is
    // tied to this entry.
    IRTEMP_CHECK(truncate_to(scp->K_Temp * static_cast<double>(vtemp_avg) / 16384.0 + scp->B_Temp -
                                 scp->Address_CA - 1,
                             &a) &&
                     a >= 0 && a < IRTEMP_KTBT_LEN,
                 "vtemp_avg_ktbt_index is invalid");
    const double k_avg = irtemp::lens_kt_correction(coef, scp, a);
    IRTEMP_DEBUG("vtemp_avg = %.2f", static_cast<double>(vtemp_avg));
    IRTEMP_DEBUG("vtemp_avg_ktbt_index = %d", a);
    IRTEMP_DEBUG("kt_correct_array_vtemp_avg = %.6f", k_avg);
    // The correction and the old gain at the mean index are shared by the whole array computation,
    // so a zero or non-finite value is stopped once here.
    IRTEMP_CHECK(k_avg != 0.0 && std::isfinite(k_avg) && kt[a] != 0,
                 "kt_correct_array_vtemp_avg is invalid");
    // Taking differences cancels an offset common to both references, so only the gain of the two
    // measurements is compared.
    const float target_value = target.high - target.low;
    const float actual_value = actual.high - actual.low;
    IRTEMP_DEBUG("target_value = %f actual_value=%f", target_value, actual_value);
    IRTEMP_DEBUG("kt_array[vtemp_avg_x] = %d", kt[a]);

    // s carries the measured span in the 16384 scale of the KT values, and d is how far it exceeds
    // the target span. A measured span of 3900 against a target of 4000 gives s = 63897600 and d =
    // -100.
    const float s = actual_value * 16384.0f;
    const float d = actual_value - target_value;
    // Written to the result only once every entry is computed.
    std::unique_ptr<uint16_t[]> new_kt(new uint16_t[IRTEMP_KTBT_LEN]);
    std::unique_ptr<int16_t[]> new_bt(new int16_t[IRTEMP_KTBT_LEN]);
    const irtemp::LensArrays arrays{kt, bt, coef, scp, a, k_avg, target_value, d, s};
    // lens_new_arrays returns null on success and a message on failure, so entering this branch
    // means the scratch arrays must be dropped and the result left untouched.
    if (const char* failure = irtemp::lens_new_arrays(arrays, new_kt.get(), new_bt.get())) {
        IRTEMP_FAIL(failure);
    }
    // The count is fixed, whatever ktbt_array_len says, so both result arrays need room for
    // IRTEMP_KTBT_LEN entries. The old arrays have been read in full by now and may be the same
    // memory as the new ones.
    std::copy(new_kt.get(), new_kt.get() + IRTEMP_KTBT_LEN, result->new_kt_array);
    std::copy(new_bt.get(), new_bt.get() + IRTEMP_KTBT_LEN, result->new_bt_array);
    return IRTEMP_SUCCESS;
}

}  // extern "C"
