// One user-defined calibration point as a pair of NUC values in the domain of the NUC table:
// output_nuc, what the camera measured carried from the factory KT/BT arrays to the new ones, and
// setting_nuc, the NUC value of the reference's true temperature with the environment taken out.
#include <cmath>
#include <cstdio>

#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"
#include "irtemp_log.h"

using irtemp::clamp;
using irtemp::ktbt_array_index;

namespace {

using irtemp::EnvMethod;

// Takes a NUC value back through KT/BT at index i: ((N - bt[i]) * 16384 - 8192) / kt[i], limited
// to 0..16383.
int reverse_ktbt(uint16_t nuc, int32_t i, const uint16_t* kt_array, const int16_t* bt_array,
                 uint16_t* out) {
    // kt is the divisor in the next statement, so a zero entry has to be stopped before it is
    // used.
    IRTEMP_CHECK(kt_array[i] != 0, "kt_array value is 0");
    // The division truncates toward zero. With nuc 5000, bt 100 and kt 8192 it gives (4900 * 16384
    // - 8192) / 8192 = 9799. A nuc below bt makes the value negative, and without the limit that
    // follows it would wrap to a large number in the 16-bit output.
    const int64_t value = ((static_cast<int64_t>(nuc) - bt_array[i]) * 16384 - 8192) / kt_array[i];
    *out = static_cast<uint16_t>(clamp<int64_t>(value, 0, IRTEMP_NUC_MAX));
    return IRTEMP_SUCCESS;
}

// Lets entry points with different parameter structs share calc_user_defined_nuc. It borrows every
// pointer and owns nothing. env, temp and nuc are non-const: nuc receives the results, and
// temp->setting_temp is overwritten when the reverse distance method runs. Callers fill it by
// position, so the field order matters.
struct PointInput {
    env_param* env;
    const second_calib_param* scp;
    uint16_t cur_vtemp;
    const multi_point_calib_array* tables;
    const two_point_calib_result* result;
    multi_point_temp* temp;
    multi_point_nuc* nuc;
};

// Takes param as void* because callers pass different struct types and it needs just the null
// test. Callers run it before they form addresses such as &param->env. correct_table must be set
// even for the lens-change calculation, which does not read it.
int check_point_input(const void* param, const multi_point_calib_array* tables,
                      const two_point_calib_result* result, const multi_point_temp* temp,
                      const multi_point_nuc* nuc) {
    if (param == nullptr || tables == nullptr || result == nullptr || temp == nullptr ||
        nuc == nullptr) {
        IRTEMP_ERROR("input param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (tables->kt_array == nullptr || tables->bt_array == nullptr ||
        tables->nuc_table == nullptr || tables->correct_table == nullptr) {
        IRTEMP_ERROR("multi_point_calib_array is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (result->new_kt_array == nullptr || result->new_bt_array == nullptr) {
        IRTEMP_ERROR("two_point_calib_result is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

// setting_nuc by the table-length lookup of the setting temperature.
int setting_nuc_of_table(const uint16_t* nuc_table, float setting_temp, uint16_t nuc_t_len,
                         multi_point_nuc* nuc) {
    // A local receives the lookup, so nuc->setting_nuc keeps its old value when the lookup fails.
    uint16_t setting = 0;
    if (reverse_calc_NUC_with_nuc_t_table_len(nuc_table, setting_temp, nuc_t_len, &setting) != 0) {
        IRTEMP_ERROR("reverse calc setting_temp nuc failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    nuc->setting_nuc = setting;
    return IRTEMP_SUCCESS;
}

// Replaces temp->setting_temp with the corrected temperature, so the caller's struct changes. A
// second calculation on the same temp would correct an already corrected value; reload
// setting_temp first. On failure it is left as it was.
int reverse_setting_temp(env_param* env, const uint16_t* correct_table, uint32_t correct_table_len,
                         multi_point_temp* temp) {
    float corrected = 0;
    if (reverse_enhance_distance_temp_correct(env, correct_table, correct_table_len,
                                              temp->setting_temp, &corrected) != 0) {
        IRTEMP_ERROR("reverse setting temp failed");
        return IRTEMP_ERROR_REVERSE_SETTING;
    }
    temp->setting_temp = corrected;
    return IRTEMP_SUCCESS;
}

// Computes output_nuc first and setting_nuc second. The method decides where the environment is
// taken out of the setting value: reverse_distance works on the temperature before the table
// lookup, env_factor on the NUC after it. With any other method setting_nuc is the plain lookup
// result.
int calc_user_defined_nuc(const PointInput& in, EnvMethod method) {
    const multi_point_calib_array* tables = in.tables;
    const second_calib_param* scp = in.scp;
    uint16_t output = 0;
    if (reverse_calc_NUC_with_nuc_t(tables->nuc_table, in.temp->output_temp, &output) != 0) {
        IRTEMP_ERROR("reverse calc output_temp nuc failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    // This index is for the factory arrays, and its last argument is the last entry of an array of
    // IRTEMP_KTBT_LEN, so kt_array and bt_array must be at least that long.
    const int32_t i = ktbt_array_index(in.cur_vtemp, scp->K_Temp, scp->B_Temp, scp->Address_CA,
                                       8192, 4095, IRTEMP_KTBT_LEN - 1);
    // output is passed by value and is also the destination, so reusing the variable is well
    // defined.
    int rc = reverse_ktbt(output, i, tables->kt_array, tables->bt_array, &output);
    if (rc != 0) {
        return rc;
    }
    // Uses the same vtemp and index coefficients as the factory step but the new arrays, so the
    // value leaves the old correction and enters the new one at the same sensor temperature.
    ktbt_param forward{
        scp->K_Temp, scp->B_Temp, scp->Address_CA, in.result->new_kt_array, in.result->new_bt_array,
        in.cur_vtemp};
    if (ktbt_correct_process(&forward, output, &output) != 0) {
        IRTEMP_ERROR("ktbt_correct_process failed");
        return IRTEMP_ERROR_KTBT_CORRECT;
    }
    // Stored before the setting half runs. If a later step fails, output_nuc is already new while
    // setting_nuc is still the old one, so callers must rely on the return code and not on the
    // struct.
    in.nuc->output_nuc = output;
    // Has to come before the setting lookup, which reads the temp->setting_temp that this step
    // rewrites.
    if (method == EnvMethod::reverse_distance) {
        rc =
            reverse_setting_temp(in.env, tables->correct_table, tables->correct_table_len, in.temp);
        if (rc != 0) {
            return rc;
        }
    }
    uint16_t setting = 0;
    if (reverse_calc_NUC_with_nuc_t(tables->nuc_table, in.temp->setting_temp, &setting) != 0) {
        IRTEMP_ERROR("reverse calc setting_temp nuc failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    // Has to come after the lookup, because the factor is applied to a NUC value and not to a
    // temperature.
    if (method == EnvMethod::env_factor) {
        env_factor factor{};
        if (irtemp::calc_env_factor_with_dist_and_env_temp(in.env, tables->correct_table,
                                                           tables->nuc_table, &factor) != 0) {
            IRTEMP_ERROR("calc_env_factor_with_dist_and_env_temp failed");
            return IRTEMP_ERROR_ENV_FACTOR;
        }
        rc = reverse_calc_NUC_without_env_correct(&factor, setting, &setting);
        if (rc != 0) {
            return rc;
        }
    }
    in.nuc->setting_nuc = setting;
    return IRTEMP_SUCCESS;
}

// Takes the environment from param->high_env, where multi_point_calc_user_defined_nuc uses
// param->env; the calculation behind both is the same.
int multi_point_calc_user_defined_nuc_with_version12(multi_point_param* param,
                                                     const multi_point_calib_array* tables,
                                                     const two_point_calib_result* result,
                                                     multi_point_temp* temp, multi_point_nuc* nuc,
                                                     EnvMethod method) {
    const int rc = check_point_input(param, tables, result, temp, nuc);
    if (rc != 0) {
        return rc;
    }
    return calc_user_defined_nuc(
        {&param->high_env, &param->second_calib_param, param->cur_vtemp, tables, result, temp, nuc},
        method);
}

// Variant for three temperature areas, each with its own KT/BT arrays, and with table lengths
// taken from the calibration record. It does not use EnvMethod: the setting temperature goes
// through the reverse distance correction every time.
int multi_point_calc_user_defined_nuc_with_version3(multi_point_calib_handle* handle,
                                                    const two_point_calib_result_version3* result) {
    if (handle == nullptr || result == nullptr || handle->param == nullptr ||
        handle->calib_array == nullptr || handle->temp == nullptr || handle->nuc == nullptr) {
        IRTEMP_ERROR("input param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // temp_area picks one of the three array pairs, so 0, 1 and 2 are the valid values.
    if (handle->temp_area > 2) {
        IRTEMP_ERROR("temp_area is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // The cast is unchecked: for this variant calib_array must point to a
    // multi_point_calib_input_param, not to the multi_point_calib_array used by versions 0 and 1.
    const auto* tables = static_cast<const multi_point_calib_input_param*>(handle->calib_array);
    bool complete = tables->nuc_table != nullptr && tables->correct_table != nullptr;
    bool results = true;
    // All three areas must have their arrays, even though the calculation reads just the one
    // chosen by temp_area. Two flags keep a bad factory table apart from a bad result in the log.
    for (int p = 0; p < 3; ++p) {
        complete = complete && tables->kt_array[p] != nullptr && tables->bt_array[p] != nullptr;
        results =
            results && result->new_kt_array[p] != nullptr && result->new_bt_array[p] != nullptr;
    }
    if (!complete) {
        IRTEMP_ERROR("multi_point_calib_input_param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!results) {
        IRTEMP_ERROR("two_point_calib_result is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    multi_point_param* param = handle->param;
    const second_calib_param* scp = &param->second_calib_param;
    // ktbt_index_len - 1 serves as the last factory index below, and a length of 0 would leave no
    // valid entry.
    IRTEMP_CHECK(scp->ktbt_index_len > 0, "ktbt_index_len is invalid");
    const uint32_t area = handle->temp_area;
    multi_point_temp* temp = handle->temp;
    multi_point_nuc* nuc = handle->nuc;
    uint16_t output = 0;
    if (reverse_calc_NUC_with_nuc_t_table_len(tables->nuc_table, temp->output_temp, scp->nuc_t_len,
                                              &output) != 0) {
        IRTEMP_ERROR("reverse_calc_nuc_with_nuc_t failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    // Wider positions; the factory index is limited by the record, the new one by the 3601-entry
    // arrays.
    const int32_t i = ktbt_array_index(param->cur_vtemp, scp->K_Temp, scp->B_Temp, scp->Address_CA,
                                       8192, IRTEMP_NUC_MAX, scp->ktbt_index_len - 1);
    int rc = reverse_ktbt(output, i, tables->kt_array[area], tables->bt_array[area], &output);
    if (rc != 0) {
        return rc;
    }
    // The value here has been taken back through the factory arrays but not yet through the new
    // ones; nuc->output_nuc is set further down.
    std::printf("multi_point_nuc->output_nuc = %d\n", output);
    std::fflush(stdout);
    // Computed separately from i because the limits differ: a position beyond the record's length
    // stops at ktbt_index_len - 1 in the factory arrays but can go on to 3600 in the new ones.
    const int32_t n = ktbt_array_index(param->cur_vtemp, scp->K_Temp, scp->B_Temp, scp->Address_CA,
                                       8192, IRTEMP_NUC_MAX, IRTEMP_KTBT_LONG_LEN - 1);
    // Adding 8192, half of 2^14, rounds to nearest before the shift. With kt 24576, output 5001
    // and bt 20, the product term 7501.5 becomes 7502 and the sum is 7522.
    const int64_t forward =
        irtemp::shift_right(static_cast<int64_t>(result->new_kt_array[area][n]) * output + 8192,
                            14) +
        result->new_bt_array[area][n];
    // A negative bt can push the sum below 0, which would wrap in 16 bits without the limit.
    nuc->output_nuc = static_cast<uint16_t>(clamp<int64_t>(forward, 0, IRTEMP_NUC_MAX));
    // Rewrites temp->setting_temp, so it must precede the setting lookup in the return statement.
    rc = reverse_setting_temp(&param->high_env, tables->correct_table, tables->correct_table_len,
                              temp);
    if (rc != 0) {
        return rc;
    }
    return setting_nuc_of_table(tables->nuc_table, temp->setting_temp, scp->nuc_t_len, nuc);
}

}  // namespace

extern "C" {

// env_correct_mode is turned into the method that selects how the environment is removed from the
// setting value.
int multi_point_calc_user_defined_nuc(multi_point_one_env_param* param, uint32_t env_correct_mode,
                                      const multi_point_calib_array* tables,
                                      const two_point_calib_result* result, multi_point_temp* temp,
                                      multi_point_nuc* nuc) {
    const int rc = check_point_input(param, tables, result, temp, nuc);
    if (rc != 0) {
        return rc;
    }
    return calc_user_defined_nuc(
        {&param->env, &param->second_calib_param, param->cur_vtemp, tables, result, temp, nuc},
        irtemp::env_method_of_mode(env_correct_mode));
}

// Applies no environment correction: setting_temp is looked up as given and temp is not modified.
// The KT/BT steps run in floating point, so the fraction between the reverse and forward steps is
// kept.
int multi_point_calc_user_defined_nuc_in_change_lens(multi_point_one_env_param* param,
                                                     const multi_point_calib_array* tables,
                                                     const two_point_calib_result* result,
                                                     multi_point_temp* temp, multi_point_nuc* nuc) {
    int rc = check_point_input(param, tables, result, temp, nuc);
    if (rc != 0) {
        return rc;
    }
    const second_calib_param* scp = &param->second_calib_param;
    uint16_t output = 0;
    if (reverse_calc_NUC_with_nuc_t_table_len(tables->nuc_table, temp->output_temp, scp->nuc_t_len,
                                              &output) != 0) {
        IRTEMP_ERROR("reverse calc output_temp nuc failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    IRTEMP_DEBUG("output_nuc = %d", output);
    IRTEMP_DEBUG("cur_vtemp = %d", param->cur_vtemp);
    int32_t d = 0;
    if (irtemp::calculate_ktbt_index_according_vtemp_in_change_lens(param->cur_vtemp, scp, &d) !=
        0) {
        IRTEMP_ERROR("calculate_ktbt_index_according_vtemp_in_change_lens failed");
        return IRTEMP_ERROR_KTBT_INDEX;
    }
    IRTEMP_DEBUG("default_ktbt_index=%d", d);
    const uint16_t kt = tables->kt_array[d];
    const int16_t bt = tables->bt_array[d];
    IRTEMP_DEBUG("default_kt_array[%d]=%d", d, kt);
    IRTEMP_DEBUG("default_bt_array[%d]=%d", d, bt);
    IRTEMP_CHECK(kt != 0, "kt_array value is 0");
    // Has no rounding term and no range limit, so it can be negative. With output 5000, bt 100 and
    // kt 20000 it gives 4900 * 16384 / 20000 = 4014.08. The integer product fits in 32 bits: its
    // largest value is 98303 * 16384 = 1610596352.
    const float tnr = static_cast<float>((output - bt) * 16384) / static_cast<float>(kt);
    IRTEMP_DEBUG("TNR=%.5f", tnr);
    // The index in the new arrays, kept inside them as the factory index is.
    const int32_t position = static_cast<int32_t>(param->cur_vtemp) * scp->K_Temp / 16384 -
                             scp->Address_CA + scp->B_Temp;
    // The smaller of the record's length and IRTEMP_KTBT_LEN sets the end, so a longer record
    // cannot push the index past IRTEMP_KTBT_LEN - 1.
    const int32_t last =
        (scp->ktbt_index_len < IRTEMP_KTBT_LEN ? scp->ktbt_index_len : IRTEMP_KTBT_LEN) - 1;
    // position counts from 1, so 1 selects entry 0; 0 and negative positions also land on entry 0,
    // and positions above last + 1 land on last.
    const int32_t n = clamp(position - 1, 0, last);
    // Continuing the example, tnr 4014.08 with a new kt of 18000 and a new bt of 50 gives about
    // 4410 + 50 = 4460.
    const float corrected =
        static_cast<float>(result->new_kt_array[n]) * tnr / 16384.0f + result->new_bt_array[n];
    IRTEMP_DEBUG("new_ktbt_index = %d", n);
    IRTEMP_DEBUG("new_kt_array[%d]=%d", n, result->new_kt_array[n]);
    // Truncated to 16 bits without a NUC-range limit; only a value outside the 16-bit range
    // (which has no 16-bit form) is held at its end.
    nuc->output_nuc = static_cast<uint16_t>(clamp(corrected, 0.0f, 65535.0f));
    IRTEMP_DEBUG("multi_point_nuc->output_nuc = %d", nuc->output_nuc);
    return setting_nuc_of_table(tables->nuc_table, temp->setting_temp, scp->nuc_t_len, nuc);
}

// version decides what the untyped pointers mean: for 2, result is a
// two_point_calib_result_version3; for 0 and 1 it is a two_point_calib_result. A mismatch is not
// detected. Failures inside the chosen calculation are logged with their cause but returned as
// IRTEMP_ERROR_TABLE_REBUILD, so callers cannot tell them apart by code.
int multi_point_calc_user_defined_nuc_with_version(multi_point_calib_handle* handle,
                                                   int32_t version, const void* result) {
    if (handle == nullptr || result == nullptr) {
        IRTEMP_ERROR("handle is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Must run before the casts, since any value other than 2 falls through to the branch for
    // versions 0 and 1.
    if (version < 0 || version > 2) {
        IRTEMP_ERROR("version is wrong");
        return IRTEMP_ERROR_PARAM;
    }
    if (version == 2) {
        if (multi_point_calc_user_defined_nuc_with_version3(
                handle, static_cast<const two_point_calib_result_version3*>(result)) != 0) {
            IRTEMP_ERROR("multi_point_calc_user_defined_nuc_with_version3 failed");
            return IRTEMP_ERROR_TABLE_REBUILD;
        }
        return IRTEMP_SUCCESS;
    }
    // Version 0 takes the environment out through the environment factor, version 1 through the
    // reverse distance correction.
    if (multi_point_calc_user_defined_nuc_with_version12(
            handle->param, static_cast<const multi_point_calib_array*>(handle->calib_array),
            static_cast<const two_point_calib_result*>(result), handle->temp, handle->nuc,
            version == 0 ? EnvMethod::env_factor : EnvMethod::reverse_distance) != 0) {
        IRTEMP_ERROR("multi_point_calc_user_defined_nuc failed");
        return IRTEMP_ERROR_TABLE_REBUILD;
    }
    return IRTEMP_SUCCESS;
}

}  // extern "C"
