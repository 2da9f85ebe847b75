/* Temperature library: environment correction, correction tables, region statistics, log and
 * version functions. */
#ifndef VEXMOR_IRTEMP_H
#define VEXMOR_IRTEMP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the temperature library. */
#define IRTEMP_SUCCESS 0
#define IRTEMP_ERROR_PARAM (-1100)           /* NULL or out-of-range argument, bad table header */
#define IRTEMP_ERROR_NO_MEMORY (-1101)       /* a working list could not be allocated */
#define IRTEMP_ERROR_SQUARE_ARRAY (-1103)    /* pixel square neighbourhood failed */
#define IRTEMP_ERROR_HORZ_NEIGHB (-1105)     /* horizontal neighbour array failed */
#define IRTEMP_ERROR_VERT_NEIGHB (-1106)     /* vertical neighbour array failed */
#define IRTEMP_ERROR_SLOPE_NEIGHB (-1107)    /* slope neighbour array failed */
#define IRTEMP_ERROR_HORZ_LINE (-1109)       /* horizontal line statistics failed */
#define IRTEMP_ERROR_VERT_LINE (-1110)       /* vertical line statistics failed */
#define IRTEMP_ERROR_SLOPE_LINE (-1111)      /* slope line statistics failed */
#define IRTEMP_ERROR_REVERSE_SETTING (-1112) /* reverse distance correction of a setting failed */
#define IRTEMP_ERROR_NUC_LOOKUP (-1113)   /* a temperature could not be turned into a NUC value */
#define IRTEMP_ERROR_ENV_FACTOR (-1114)   /* environment factor failed */
#define IRTEMP_ERROR_KTBT_INDEX (-1115)   /* KT/BT index by sensor temperature failed */
#define IRTEMP_ERROR_KTBT_CORRECT (-1116) /* KT/BT correction failed */
#define IRTEMP_ERROR_KTBT_UPDATE (-1117)  /* KT/BT array update failed */
#define IRTEMP_ERROR_SITF_OFFSET (-1119)  /* target or actual calibration line failed */
#define IRTEMP_ERROR_HUM_INDEX (-1120)    /* humidity class failed */
#define IRTEMP_ERROR_WRITE_INDEX (-1121)  /* target or ambient write index failed */
#define IRTEMP_ERROR_DIST_INDEX (-1122)   /* distance index failed */
#define IRTEMP_ERROR_EMS_COMPAT (-1123)   /* emissivity compatibility failed */
#define IRTEMP_ERROR_TAU_LOOKUP (-1124)   /* tau lookup failed */
#define IRTEMP_ERROR_HUM_RECALC (-1125)   /* humidity recalculation of tau failed */
#define IRTEMP_ERROR_ENV_TAU (-1126) /* transmittance lookup of the environment factor failed */
#define IRTEMP_ERROR_FORWARD (-1127) /* forward formula failed */
#define IRTEMP_ERROR_REVERSE (-1128) /* reverse formula failed (no real solution included) */
#define IRTEMP_ERROR_VAPOR (-1129)   /* water-vapour pressure failed */
#define IRTEMP_ERROR_TABLE_REBUILD (-1131) /* a table rebuild failed inside a wrapper */
#define IRTEMP_ERROR_INTERP_ARRAY (-1132)  /* a working interpolation array is invalid */

/* Environment of a measurement. */
typedef struct {
    float dist; /* object distance, m */
    float ems;  /* nominal emissivity, 0..1 */
    float hum;  /* relative humidity, 0..1 */
    float ta;   /* atmospheric temperature, degrees C */
    float tu;   /* reflected (surroundings) temperature, degrees C */
} env_param;

/* Correction table (the content of highF.bin / lowF.bin): little-endian u16 words. A table whose
 * bytes 4..7 are 0xFF carries this 256-byte header and its tau grid starts at byte 256; a
 * headerless table is a version-1 grid from word 0. Grid: one row per target temperature, one
 * column per distance, Q14 transmittance (16384 = 1.0). */
typedef struct {
    uint16_t reserved0;
    uint16_t table_version; /* < 64: grid v1, 64..256: v2, > 256: v3 */
    uint16_t marker[2];     /* 0xFFFF 0xFFFF */
    uint16_t ems_enable;
    uint16_t ems_version;
    uint16_t hum_enable;
    uint16_t hum_cor_version;
    uint16_t reserved1[2];
    uint16_t reflected_tmp_enable;
    uint16_t reflected_tmp_version;
    uint16_t reserved2[116];
} correct_table_header;

#define IRTEMP_CORRECT_TABLE_HEADER_WORDS 128
#define IRTEMP_CORRECT_GRID_V1_WORDS 3584 /* 56 target temperatures x 64 distances */
#define IRTEMP_CORRECT_GRID_V2_WORDS 3696 /* 42 x 88 */
#define IRTEMP_CORRECT_GRID_V3_WORDS 3960 /* 45 x 88 */
#define IRTEMP_CORRECT_TABLE_WORDS 4088   /* version-3 grid with header, 8176 bytes */

/* Number of words a correction table needs, judged from the first `length` words of `table`:
 * the header (when present) plus the whole grid of its version. Returns 0 and writes *needed, or
 * -1100 when the table is NULL or too short to tell. */
int correct_table_words_needed(const uint16_t* correct_table, uint32_t length, uint32_t* needed);

/* Environment correction. `length` is the table length in words; a table shorter than its header
 * says it needs is refused with -1100. */
int enhance_distance_temp_correct(const env_param* env_correct_param, const uint16_t* correct_table,
                                  uint32_t length, float temp, float* new_temp);
int reverse_enhance_distance_temp_correct(env_param* env_correct_param,
                                          const uint16_t* correct_table, uint32_t length,
                                          float temp, float* new_temp);
int temp_correct(float ems, uint16_t tau, float ta, float temp, float* out);
int reverse_temp_correct(float ems, uint16_t tau, float ta, float temp, float* out);
int calculate_tau(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
int env_temp_calculate(const int32_t kb1[2], const int32_t kb2[2], uint16_t value, double* out);
/* nuc_table has 8192 entries (one per two NUC values); values above 16383 are refused. */
int remap_temp(const uint16_t* nuc_table, uint16_t value, uint16_t* out);

/* Single tau entries of the humidity / ambient / distance grid and of the version-1 target grid. */
int read_tau(const uint16_t* correct_table, float hum, float ta, float dist, uint16_t* tau);
int write_tau(uint16_t* correct_table, float hum, float ta, float dist, uint16_t tau);
int read_tau_with_target_temp_and_dist(const uint16_t* correct_table, float target_temp, float dist,
                                       uint16_t* tau);
int write_tau_with_target_temp_and_dist(uint16_t* correct_table, float target_temp, float dist,
                                        uint16_t tau);

/* Region statistics. frame_size: width in the low 16 bits, height in the high 16 bits. */
typedef struct {
    int32_t x;
    int32_t y;
} temp_point;

typedef struct {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
} temp_line;

typedef struct {
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
} temp_rect;

typedef struct {
    uint16_t max_temp;
    uint16_t min_temp;
    uint16_t avg_temp;
    temp_point max_temp_point;
    temp_point min_temp_point;
} max_min_temp_info;

typedef struct {
    int32_t high;
    int32_t low;
} temp_alarm_threshold;

int get_point_temp(const uint16_t* frame, uint32_t frame_size, temp_point point,
                   uint16_t* point_temp);
int get_line_temp(const uint16_t* frame, uint32_t frame_size, const temp_line* line,
                  max_min_temp_info* info);
int get_rect_temp(const uint16_t* frame, uint32_t frame_size, const temp_rect* rect,
                  max_min_temp_info* info);
/* 0 inside, 1 above high, 2 below low, 3 thresholds invalid (low above high). */
int point_over_threshold_alarm(temp_alarm_threshold threshold, uint16_t temp);
int line_rect_over_threshold_alarm(temp_alarm_threshold threshold, const max_min_temp_info* info);

/* Level 0: debug and errors; 1: errors only; other: silent. Lines go to standard output. */
void irtemp_log_register(int level);
const char* irtemp_version(void);

#ifdef __cplusplus
}
#endif

#endif
