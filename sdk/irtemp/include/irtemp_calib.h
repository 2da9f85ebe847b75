/* Temperature library: NUC tables and the KT/BT correction, their recalibration from reference
 * sources (multi-point NUC table rebuild, multi-point KT/BT recalculation, user-defined NUC
 * points, second calibration of KT/BT, recalibration after a lens change).
 *
 * Units: a NUC value is 0..16383; temperatures inside tables are u16 in 1/16 K; gains are Q14
 * (16384 = 1.0). An 8192-entry nuc_t table maps NUC value n to entry n >> 1; the 16384-entry form
 * has one entry per NUC value. KT/BT arrays hold u16 Q14 gains and i16 offsets in NUC units. */
#ifndef VEXMOR_IRTEMP_CALIB_H
#define VEXMOR_IRTEMP_CALIB_H

#include <stdint.h>

#include "irtemp.h"

#ifdef __cplusplus
extern "C" {
#endif

#define IRTEMP_NUC_TABLE_LEN 8192
#define IRTEMP_NUC_TABLE_FULL_LEN 16384
#define IRTEMP_NUC_MAX 16383
#define IRTEMP_KTBT_LEN 1201
#define IRTEMP_KTBT_LONG_LEN 3601

/* NUC(T) = c0 + (c1 * T + c2 * T * T) / 2^20, T in kelvin. */
typedef struct {
    int32_t c0;
    int32_t c1;
    int32_t c2;
} nuc_factor;

/* Environment-corrected NUC = (NUC * KE >> 14) - BE. */
typedef struct {
    int32_t KE; /* Q14 */
    int32_t BE; /* NUC units */
} env_factor;

/* Org scale: ems, tau in 1/128 and ta, tu in whole kelvin; new scale: ems, tau in 1/16384 and
 * ta, tu in 1/16 K. */
typedef struct {
    int32_t ems;
    int32_t tau;
    int32_t ta;
    int32_t tu;
} quant_env_param;

typedef struct {
    int16_t K_Temp;      /* vtemp to array position, Q14 */
    int16_t B_Temp;      /* position offset */
    uint16_t Address_CA; /* first position of the arrays */
    uint16_t* kt_array;  /* 1201 gains, Q14 */
    int16_t* bt_array;   /* 1201 offsets */
    uint16_t vtemp;      /* sensor temperature reading of the frame */
} ktbt_param;

/* First and last index of the changing part of a KT array. */
typedef struct {
    uint16_t start;
    uint16_t end;
} kt_info;

typedef struct {
    uint16_t from;
    uint16_t to;
} kt_search_range;

typedef struct {
    int32_t Kn;
    int32_t Bn;
} kn_bn_param;

/* y * 1024 = K' * (K * x + B) / 1024 + B' when (K', B') is applied on top of (K, B); K in Q10. */
typedef struct {
    int32_t K;
    int32_t B;
} kb_param;

/* One calibration point: the NUC value measured on a reference and the value the factory table
 * gives for its true temperature. */
typedef struct {
    uint16_t output_nuc;
    uint16_t setting_nuc;
} multi_point_nuc;

/* Temperatures of a calibration point, degrees C. */
typedef struct {
    float output_temp;  /* what the camera reported */
    float setting_temp; /* the reference's true temperature */
} multi_point_temp;

typedef struct {
    int16_t K_Temp;
    int16_t B_Temp;
    uint16_t Address_CA;
    uint16_t ktbt_array_len; /* entries the update rewrites */
    uint16_t ktbt_index_len; /* valid indices; a computed index is limited to this - 1 */
    uint16_t nuc_t_len;      /* 8192 or 16384 */
    uint16_t high_vtemp;
    uint16_t low_vtemp;
    float actual_high_temp; /* measured on the high reference, degrees C */
    float actual_low_temp;
    float target_high_celsius; /* true temperature of the high reference */
    float target_low_celsius;
} second_calib_param;

typedef struct {
    env_param high_env; /* environment of the high reference */
    env_param low_env;  /* environment of the low reference */
    second_calib_param second_calib_param;
    uint16_t cur_vtemp;
} multi_point_param;

typedef struct {
    env_param env;
    second_calib_param second_calib_param;
    uint16_t cur_vtemp;
} multi_point_one_env_param;

typedef struct {
    const uint16_t* kt_array;
    const int16_t* bt_array;
    uint16_t* nuc_table; /* 8192 entries */
    const uint16_t* correct_table;
    uint32_t correct_table_len; /* words */
} multi_point_calib_array;

/* Three KT/BT pairs, one per temperature area. */
typedef struct {
    const uint16_t* kt_array[3];
    const int16_t* bt_array[3];
    uint16_t* nuc_table; /* nuc_t_len entries */
    const uint16_t* correct_table;
    uint32_t correct_table_len;
} multi_point_calib_input_param;

typedef struct {
    uint16_t* new_kt_array;
    int16_t* new_bt_array;
} two_point_calib_result;

typedef struct {
    uint16_t* new_kt_array[3];
    int16_t* new_bt_array[3];
} two_point_calib_result_version3;

/* The record handed to the version dispatchers. For versions 0 and 1 calib_array is a
 * multi_point_calib_array and the result a two_point_calib_result; for version 2 they are a
 * multi_point_calib_input_param and a two_point_calib_result_version3. */
typedef struct {
    multi_point_param* param;
    void* calib_array;
    multi_point_temp* temp;
    multi_point_nuc* nuc;
    uint16_t count;
    uint32_t temp_area; /* 0, 1 or 2: the KT/BT pair of version 2 */
} multi_point_calib_handle;

/* One calibration line: NUC = sitf * temperature + b_offset. */
typedef struct {
    float sitf;
    float b_offset;
    uint16_t object_nuc_high;
    uint16_t object_nuc_low;
    int32_t high_ktbt_index;
    int32_t low_ktbt_index;
} second_cal_temp_param;

/* Cubic corrections over the sensor temperature for a new lens: c0 + c1 v + c2 v^2 + c3 v^3. */
typedef struct {
    double kt_coef[4];
    double bt_coef[4];
} lens_change_coef;

#define IRTEMP_MULTI_POINT_MAX 20

typedef struct {
    uint8_t direction;       /* 0: high above low, both falling; 1: high below low, both rising */
    uint8_t calib_point_num; /* index of the last point, below 20 */
    uint8_t ref_point;
    uint16_t ktbt_len; /* 1201 or 3601 */
    uint16_t ref_position;
    int16_t K_Temp; /* written */
    int16_t B_Temp; /* written */
    uint16_t Address_CA;
    uint16_t H[IRTEMP_MULTI_POINT_MAX];
    uint16_t L[IRTEMP_MULTI_POINT_MAX];
    uint16_t point_vtemp[IRTEMP_MULTI_POINT_MAX];
    uint16_t K[IRTEMP_MULTI_POINT_MAX]; /* written */
    int16_t B[IRTEMP_MULTI_POINT_MAX];  /* written */
    uint16_t P[IRTEMP_MULTI_POINT_MAX]; /* written */
    float point_temp[IRTEMP_MULTI_POINT_MAX];
} multi_point_ktbt_param;

/* NUC tables and the KT/BT correction. */
int generate_high_gain_nuc_t(const nuc_factor* factor, uint16_t* nuc_table);
int generate_low_gain_nuc_t(const nuc_factor* factor, uint16_t* nuc_table);
int get_NUC_value(const uint16_t* src, uint32_t frame_size, temp_point point, uint16_t* nuc);
int ktbt_correct_process(const ktbt_param* param, uint16_t nuc, uint16_t* out);
int temp_measure_with_NUC_value(const ktbt_param* param, const uint16_t* nuc_table, uint16_t nuc,
                                uint16_t* temp);
/* gain_mode: 1 high gain, 0 low gain, other values skip the temperature range checks. */
int calculate_KE_and_BE(const quant_env_param* param, const nuc_factor* factor, uint8_t gain_mode,
                        env_factor* out);
int calculate_new_KE_and_BE(const quant_env_param* param, const nuc_factor* factor,
                            uint8_t gain_mode, env_factor* out);
int calculate_org_KE_and_BE_with_nuc_t(const quant_env_param* param, const uint16_t* nuc_table,
                                       uint8_t gain_mode, env_factor* out);
int calculate_new_KE_and_BE_with_nuc_t(const quant_env_param* param, const uint16_t* nuc_table,
                                       uint8_t gain_mode, env_factor* out);
int recalc_NUC_with_env_correct(const env_factor* factor, uint16_t nuc, uint16_t* out);
int reverse_calc_NUC_without_env_correct(const env_factor* factor, uint16_t nuc, uint16_t* out);
int calculate_nuc_with_nuc_factor(const nuc_factor* factor, float temp, uint16_t* out);
int reverse_calc_NUC_with_env_correct(const nuc_factor* factor, double temp_kelvin, uint16_t* out);
int reverse_calc_NUC_with_nuc_t(const uint16_t* nuc_table, float temp, uint16_t* nuc);
int reverse_calc_NUC_with_nuc_t_table_len(const uint16_t* nuc_table, float temp,
                                          uint16_t nuc_table_len, uint16_t* nuc);
int calculate_Kn_and_Bn(const ktbt_param* param, const kt_info* info, const uint32_t* value,
                        kn_bn_param* kn_bn);
/* table must hold max(limit, range.to) + 1 entries. */
int find_start_and_end_addr(const uint16_t* table, kt_search_range range, uint16_t limit,
                            kt_info* out);
int single_point_recalibrate_KB(const kb_param* kb, uint32_t x, double y, kb_param* out);
int double_point_recalibrate_KB(const kb_param* kb, const uint32_t x[2], const double y[2],
                                kb_param* out);

/* Multi-point NUC table rebuild. */
int multi_point_calc_new_nuc_table(uint16_t* nuc_table, multi_point_nuc* points, uint16_t count,
                                   uint16_t* new_nuc_table);
int multi_point_calc_new_nuc_table_in_change_lens(uint16_t* nuc_table, multi_point_nuc* points,
                                                  uint16_t count, uint16_t* new_nuc_table);
int multi_point_calc_new_nuc_table_with_version(multi_point_calib_handle* handle, uint32_t version,
                                                uint16_t* new_nuc_table);
int multi_point_calc_one_point_correct(uint16_t* nuc_table, multi_point_nuc* points, int16_t count,
                                       uint16_t* new_nuc_table);

/* Multi-point KT/BT recalculation; the new arrays have ktbt_len entries. */
int multi_point_calc_new_kt_bt(multi_point_ktbt_param* param, const uint16_t* kt_array,
                               const int16_t* bt_array, uint16_t* new_kt_array,
                               int16_t* new_bt_array);

/* User-defined NUC calibration points. env_correct_mode: 0..3 environment factor, 4..7 reverse
 * distance correction, 8 and above neither. */
int multi_point_calc_user_defined_nuc(multi_point_one_env_param* param, uint32_t env_correct_mode,
                                      const multi_point_calib_array* tables,
                                      const two_point_calib_result* result, multi_point_temp* temp,
                                      multi_point_nuc* nuc);
int multi_point_calc_user_defined_nuc_in_change_lens(multi_point_one_env_param* param,
                                                     const multi_point_calib_array* tables,
                                                     const two_point_calib_result* result,
                                                     multi_point_temp* temp, multi_point_nuc* nuc);
/* result: a two_point_calib_result for versions 0 and 1, a two_point_calib_result_version3 for
 * version 2. */
int multi_point_calc_user_defined_nuc_with_version(multi_point_calib_handle* handle,
                                                   int32_t version, const void* result);

/* Second calibration of KT/BT from a high and a low reference. The result arrays hold
 * ktbt_array_len entries (1201 for the lens change). */
int advanced_ktbt_recal_double_point_calculate(multi_point_param* param, uint32_t env_correct_mode,
                                               const multi_point_calib_array* tables,
                                               two_point_calib_result* result);
int new_ktbt_recal_double_point_calculate(multi_point_one_env_param* param,
                                          uint32_t env_correct_mode,
                                          const multi_point_calib_array* tables,
                                          two_point_calib_result* result);
/* result: as for multi_point_calc_user_defined_nuc_with_version. */
int new_ktbt_recal_double_point_calculate_with_version(multi_point_calib_handle* handle,
                                                       uint32_t version, void* result);
int new_ktbt_recal_double_point_calculate_in_change_lens(multi_point_param* param,
                                                         const lens_change_coef* coef,
                                                         const multi_point_calib_array* tables,
                                                         two_point_calib_result* result);

#ifdef __cplusplus
}
#endif

#endif
