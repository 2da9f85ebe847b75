// Operations the temperature library's own sources share; not exported in the public header.
#pragma once

#include <cstdint>

#include "irtemp.h"

extern "C" {

// Correction-table lookups.
int read_compatible_tau_with_target_temp_and_dist(const uint16_t* correct_table, float target_temp,
                                                  float dist, uint16_t* tau);
// The answer is written through ems, so the int result is not the emissivity.
int read_compatible_ems_with_target_temp_and_org_ems(const uint16_t* correct_table,
                                                     float target_temp, float org_ems, float* ems);
// Takes no table from the caller, unlike read_compatible_ems_with_target_temp_and_org_ems.
int read_compatible_ems_version2(float target_temp, float org_ems, float* ems);
int read_compatible_ems_version3(float target_temp, float org_ems, float* ems);
// count is the length of target_temp_list; the caller supplies both, and they must match because
// the function cannot measure the list.
int get_compatible_target_temp_read_index_of_ems_table(int mode, const double* target_temp_list,
                                                       uint16_t count, float temperature,
                                                       uint16_t* index);
int get_compatible_ems_read_index_of_ems_table(int mode, const double* org_ems_list, uint16_t count,
                                               float ems, uint16_t* index);
// Reading and writing have separate distance lookups, so do not use an index from one where the
// other is expected.
int get_dist_read_index(float dist, uint16_t* index);
int get_dist_write_index(float dist, uint16_t* index);
int get_hum_index(float hum, uint16_t* index);

// Formulas and humidity recalculation of the environment correction.
int temp_correct_with_env_param(const uint16_t* correct_table, float ems, uint16_t tau, float ta,
                                float tu, float temp, float* out);
int reverse_temp_correct_with_env_param(const uint16_t* correct_table, float ems, uint16_t tau,
                                        float ta, float tu, float temp, float* out);
// Takes the same physical inputs as temp_correct_with_env_param but no correction table.
int temp_correct_with_reflected_temp(float ems, uint16_t tau, float ta, float tu, float temp,
                                     float* out);
int reverse_temp_correct_with_reflected_temp(float ems, uint16_t tau, float ta, float tu,
                                             float temp, float* out);
// env is not const here, whereas recalc_tau_with_hum_version takes it as const, so do not count on
// the structure staying unchanged across this call.
int recalc_tau_under_influence_of_hum(const uint16_t* correct_table, env_param* env, float temp,
                                      uint16_t tau, uint16_t* new_tau);
int recalc_tau_with_hum_version(const env_param* env, float temp, uint16_t hum_cor_version,
                                uint16_t tau, uint16_t* new_tau);

// Neighbourhood helpers of the region statistics (also used for NUC values).
int get_pixel_square_array(const uint16_t* frame, uint32_t frame_size, temp_point point,
                           uint8_t size, uint16_t* out);
// num must not exceed the number of entries in data, since the pointer carries no length.
int get_array_average_value(const uint16_t* data, int num, uint16_t* out);

}  // extern "C"
