// Built-in axes and emissivity-compatibility tables (generated, see tools/irtemp_tables.py).
#pragma once

extern const double dist_list[64];            // m
extern const double dist_list_88[88];         // m
extern const double ambient_temp_list[14];    // degrees C
extern const double target_temp_list_v1[56];  // K
extern const double target_temp_list_v2[42];  // K
extern const double target_temp_list_v3[45];  // K
extern const double org_ems_list_v1[20];
extern const double org_ems_list_v2[100];
extern const double ems_temp_list_v1[86];  // K
extern const double ems_temp_list_v2[81];  // K
extern const double ems_compat_table_v1[86][20];
extern const double ems_compat_table_v2[81][100];
