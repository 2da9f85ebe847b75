/* Camera-module command library: log and version functions, and the commands. The command handle
 * and the framing are declared in vdcmd.h, the device-model table in ircmd_models.h.
 *
 * Every command takes the command handle first and returns 0 or a negative code: -200 null
 * handle or pointer, or an argument out of range (nothing is sent); -205 the exchange failed;
 * -206 not offered by this module; results of get_current_device_type passed through. Outputs are
 * written only on success. Multi-byte values are little-endian on the wire. */
#ifndef VEXMOR_IRCMD_H
#define VEXMOR_IRCMD_H

#include "ircam.h"
#include "ircmd_models.h"
#include "vdcmd.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Silent before any registration. */
void ircmd_log_register(int level, ir_log_callback callback, void* user_data);
const char* ircmd_version(void);
const char* ircmd_version_number(void);

typedef struct ircmd_point {
    uint16_t x;
    uint16_t y;
} ircmd_point;

/* Clock time. On the wire (11 bytes) from the smallest unit up: microsecond (u16), millisecond
 * (u16), second, minute, hour, day, month, year (u16). */
typedef struct rtc_time {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint16_t millisecond;
    uint16_t microsecond;
} rtc_time;

/* ---- Palette, orientation, zoom and video outputs ---------------------------------------------
 * Orientation: 0 neither, 1 mirrored, 2 flipped, 3 both. Zoom scale 1.0-8.0, sent in tenths.
 * output_info of the digital output: {status 0-1, format 0-4, fps 1-60}. Stream source types
 * 0-11 are mapped to the module's values by model. Analog output formats: 5 or 6. */
int basic_palette_num_get(ircmd_handle* handle, uint32_t* color_number);
/* color_name: at least 10 bytes; the 10 bytes are copied as received (no terminator added). */
int basic_palette_name_get(ircmd_handle* handle, int color_index, char* color_name);
int basic_palette_idx_get(ircmd_handle* handle, uint32_t* color_index);
int basic_palette_idx_set(ircmd_handle* handle, int color_index);
int adv_palette_switch_set(ircmd_handle* handle, uint32_t palette_switch);
int basic_mirror_and_flip_status_set(ircmd_handle* handle, uint32_t value);
int basic_mirror_and_flip_status_get(ircmd_handle* handle, uint32_t* value);
int basic_center_zoom_set(ircmd_handle* handle, float scale);
int basic_center_zoom_get(ircmd_handle* handle, float* scale);
int adv_coordinate_zoom_set(ircmd_handle* handle, ircmd_point point, float scale);
int adv_coordinate_zoom_get(ircmd_handle* handle, ircmd_point* point, float* scale);
int adv_digital_video_output_set(ircmd_handle* handle, uint32_t* output_info);
int adv_digital_video_output_get(ircmd_handle* handle, uint32_t* output_info);
int adv_picture_freeze_status_set(ircmd_handle* handle, uint32_t status);
int adv_picture_freeze_status_get(ircmd_handle* handle, uint32_t* status);
int adv_yuv_format_set(ircmd_handle* handle, uint32_t format);
int adv_yuv_format_get(ircmd_handle* handle, uint32_t* format);
int adv_output_frame_rate_set(ircmd_handle* handle, uint32_t rate);
int adv_output_frame_rate_get(ircmd_handle* handle, uint32_t* rate);
int adv_mipi_channel_type_set(ircmd_handle* handle, uint32_t channel_type);
int adv_stream_source_mode_set(ircmd_handle* handle, int src_stream_type);
int adv_stream_source_mode_get(ircmd_handle* handle, uint32_t* src_stream_mode);
int adv_analog_video_output_set(ircmd_handle* handle, uint32_t status, int format);
int adv_analog_video_output_get(ircmd_handle* handle, uint32_t* status, uint32_t* format);
int adv_7393_analog_set(ircmd_handle* handle, uint32_t status, int format);
int adv_7393_analog_get(ircmd_handle* handle, uint32_t* status, uint32_t* format);
int adv_external_synchronization_set(ircmd_handle* handle, uint32_t status);
int adv_external_synchronization_get(ircmd_handle* handle, uint32_t* status);

/* ---- Shutter, FFC and gain ----------------------------------------------------------------------
 * attribute: three u16. Gains 0-3 (0-1 on device-model codes 5 and 6). */
int basic_auto_ffc_status_set(ircmd_handle* handle, uint32_t ffc_status);
int basic_auto_ffc_status_get(ircmd_handle* handle, uint32_t* ffc_status);
int basic_auto_ffc_current_params_set(ircmd_handle* handle, uint32_t param_type, uint32_t value);
int basic_auto_ffc_current_params_get(ircmd_handle* handle, uint32_t param_type, uint32_t* value);
int basic_auto_ffc_params_attribute_get(ircmd_handle* handle, uint32_t param_type,
                                        uint16_t* attribute);
int basic_ffc_update(ircmd_handle* handle);
int adv_shutter_status_set(ircmd_handle* handle, uint32_t status);
int adv_shutter_status_get(ircmd_handle* handle, uint32_t* status);
int basic_all_ffc_function_status_set(ircmd_handle* handle, uint32_t status);
int basic_all_ffc_function_status_get(ircmd_handle* handle, uint32_t* status);
int adv_external_trigger_shutterless(ircmd_handle* handle);
int adv_shutter_tab_close(ircmd_handle* handle);
int adv_shutter_tab_open(ircmd_handle* handle);
int adv_ffc_without_shutter(ircmd_handle* handle);
int basic_gain_set(ircmd_handle* handle, uint32_t gain_value);
int basic_gain_get(ircmd_handle* handle, uint32_t* gain_value);
int adv_manual_ffc_update(ircmd_handle* handle, uint32_t mode_type);

/* ---- Device information, status and stream control ----------------------------------------------
 * Device information items 1-15; the caller's buffer holds the item's size: 1: 30 bytes, 2: 12,
 * 3: 10, 4 and 5: 16, 6-12: 64, 13: 50, 14 and 15: 64 (IRCMD_DEVICE_INFO_MAX_BYTES at most). */
#define IRCMD_DEVICE_INFO_MAX_BYTES 64
#define IRCMD_FIRMWARE_LOG_BYTES (1024u * 1024u)
int basic_device_info_get(ircmd_handle* handle, int device_info_type, uint8_t* data);
/* Items 1-13; sends the text and its terminating zero. */
int adv_device_info_set(ircmd_handle* handle, int device_info_type, const char* data);
int basic_reset_to_rom(ircmd_handle* handle);
int adv_enter_reboot_mode(ircmd_handle* handle);
/* status: 0-4, mapped from the module's state. */
int basic_device_current_status_get(ircmd_handle* handle, uint32_t* status);
int adv_ddr_data_get(ircmd_handle* handle, int address, uint32_t length, uint8_t* data);
int adv_device_realtime_status_get(ircmd_handle* handle, int status_type, uint32_t* data);
/* Not offered: refuses every call (-206; -200 for a null handle). */
int adv_device_realtime_status_set(ircmd_handle* handle, int status_type, uint32_t data);
int basic_preview_stop(ircmd_handle* handle);
/* data: IRCMD_FIRMWARE_LOG_BYTES bytes. */
int basic_firmware_log_data_get(ircmd_handle* handle, uint8_t* data);
int adv_device_preview_info_get(ircmd_handle* handle, uint32_t info_type, uint32_t* data);
int adv_info_line_get(ircmd_handle* handle, uint8_t line_type, uint8_t line_param, uint32_t length,
                      uint8_t* data);
int basic_rtc_current_time_set(ircmd_handle* handle, const rtc_time* rtc_time);
int basic_rtc_current_time_get(ircmd_handle* handle, rtc_time* rtc_time);
int adv_cache_clear(ircmd_handle* handle);
int basic_video_stream_continue(ircmd_handle* handle);
int basic_video_stream_pause(ircmd_handle* handle);
int adv_video_driver_status_get(ircmd_handle* handle, uint32_t* status);
/* video_output: {status 0-1, format 0/1/3/7, unused, switch 0-1}; device-model code 6 only. */
int basic_preview_start(ircmd_handle* handle, const uint32_t* video_output);
int adv_boot_logo_status_set(ircmd_handle* handle, uint32_t status);
int adv_boot_logo_status_get(ircmd_handle* handle, uint32_t* status);
int adv_voltage_change_set(ircmd_handle* handle, uint32_t voltage);
int adv_voltage_change_get(ircmd_handle* handle, uint32_t* voltage);
int adv_device_sleep_set(ircmd_handle* handle, uint32_t status);
int adv_device_sleep_get(ircmd_handle* handle, uint32_t* status);
/* Degrees Celsius (the module reports hundredths). */
int basic_device_temp_get(ircmd_handle* handle, float* temp);
int adv_powered_time_get(ircmd_handle* handle, uint32_t* time);
/* data: 4 bytes. */
int adv_fpga_version_get(ircmd_handle* handle, uint8_t* data);

/* ---- Image quality
 * ------------------------------------------------------------------------------- Levels 0-100
 * unless said otherwise; a level reads back as one byte. attribute: three u16 whose meaning is the
 * module's. Scene modes 0-15 are mapped to the module's values by model. The AGC entry points check
 * their arguments and report -206. */
int basic_image_brightness_level_set(ircmd_handle* handle, uint32_t level);
int basic_current_brightness_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_brightness_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_image_contrast_level_set(ircmd_handle* handle, uint32_t level);
int basic_current_contrast_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_contrast_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_global_contrast_level_set(ircmd_handle* handle, uint32_t level);
int basic_global_contrast_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_global_contrast_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_image_detail_enhance_level_set(ircmd_handle* handle, uint32_t level);
int basic_current_detail_enhance_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_detail_enhance_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_image_noise_reduction_level_set(ircmd_handle* handle, uint32_t level);
int basic_current_image_noise_reduction_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_noise_reduction_level_get(ircmd_handle* handle, uint16_t* attribute);
/* Any level that is not negative; sent as its low byte. */
int basic_image_roi_level_set(ircmd_handle* handle, int level);
int basic_current_image_roi_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_roi_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_gamma_rate_set(ircmd_handle* handle, uint32_t rate);
int basic_current_gamma_level_get(ircmd_handle* handle, uint32_t* rate);
int basic_attribute_of_gamma_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_time_noise_reduce_level_set(ircmd_handle* handle, uint32_t level);
int basic_time_noise_reduce_level_get(ircmd_handle* handle, uint32_t* level);
int basic_time_noise_reduce_attribute_get(ircmd_handle* handle, uint16_t* attribute);
int basic_space_noise_reduce_level_set(ircmd_handle* handle, uint32_t level);
int basic_space_noise_reduce_level_get(ircmd_handle* handle, uint32_t* level);
int basic_space_noise_reduce_attribute_get(ircmd_handle* handle, uint16_t* attribute);
int basic_image_scene_mode_set(ircmd_handle* handle, uint32_t mode);
int basic_current_image_scene_mode_get(ircmd_handle* handle, uint32_t* mode);
int basic_attribute_of_scene_mode_get(ircmd_handle* handle, uint16_t* attribute);
int adv_edge_enhance_set(ircmd_handle* handle, int level);
int adv_edge_enhance_get(ircmd_handle* handle, uint32_t* level);
int adv_cel_level_set(ircmd_handle* handle, uint32_t level);
int adv_cel_level_get(ircmd_handle* handle, uint32_t* level);
int adv_cel_level_restore(ircmd_handle* handle);
int adv_profession_mode_set(ircmd_handle* handle, uint32_t mode);
int adv_profession_mode_get(ircmd_handle* handle, uint32_t* mode);
int basic_image_agc_level_set(ircmd_handle* handle, uint32_t level);
int basic_current_agc_level_get(ircmd_handle* handle, uint32_t* level);
int basic_attribute_of_agc_level_get(ircmd_handle* handle, uint16_t* attribute);
int basic_sun_detect_switch_set(ircmd_handle* handle, uint32_t status);
int basic_sun_detect_switch_get(ircmd_handle* handle, uint32_t* status);
/* Bounds 0-100, minimum not above maximum. */
int basic_sun_detect_pixel_ratio_set(ircmd_handle* handle, int max_pixel_ratio,
                                     int min_pixel_ratio);
int basic_sun_detect_pixel_ratio_get(ircmd_handle* handle, uint32_t* max_pixel_ratio,
                                     uint32_t* min_pixel_ratio);
int basic_sun_detect_roundness_level_set(ircmd_handle* handle, int max_roundness_level,
                                         int min_roundness_level);
int basic_sun_detect_roundness_level_get(ircmd_handle* handle, uint32_t* max_roundness_level,
                                         uint32_t* min_roundness_level);

/* ---- Temperature measurement
 * --------------------------------------------------------------------- Temperatures in degrees
 * Celsius from the module's 1/64 K values. Which statistic temp0-temp2 carry and which extremes
 * point0 and point1 locate is the module's. */
typedef struct ircmd_line {
    ircmd_point start_point;
    ircmd_point end_point;
} ircmd_line;

typedef struct ircmd_rect {
    uint16_t start_x;
    uint16_t start_y;
    uint16_t end_x;
    uint16_t end_y;
} ircmd_rect;

typedef struct ircmd_area_temp_info {
    float temp0;
    float temp1;
    float temp2;
    ircmd_point point0;
    ircmd_point point1;
} ircmd_area_temp_info;

typedef struct ircmd_frame_temp_info {
    float temp0;
    float temp1;
    ircmd_point point0;
    ircmd_point point1;
} ircmd_frame_temp_info;

int basic_point_temp_info_get(ircmd_handle* handle, ircmd_point point, float* point_temp_value);
int basic_line_temp_info_get(ircmd_handle* handle, ircmd_line line,
                             ircmd_area_temp_info* line_temp_info);
int basic_rect_temp_info_get(ircmd_handle* handle, ircmd_rect rect,
                             ircmd_area_temp_info* rect_temp_info);
int basic_frame_temp_info_get(ircmd_handle* handle, ircmd_frame_temp_info* frame_temp_info);
int adv_temp_coordinate_of_interest_get(ircmd_handle* handle, ircmd_rect rect,
                                        ircmd_area_temp_info* rect_temp_info);
int adv_tpd_point_coord_set(ircmd_handle* handle, uint8_t index, ircmd_point point);
int adv_tpd_line_coord_set(ircmd_handle* handle, uint8_t index, ircmd_line line);
int adv_tpd_rect_coord_set(ircmd_handle* handle, uint8_t index, ircmd_rect rect);
/* Point slots 0-4; device-model codes 1 (x 0-639, y 0-511) and 2 (x 0-1279, y 0-1023) only. */
int adv_show_point_temp(ircmd_handle* handle, uint32_t status, uint8_t point_idx,
                        ircmd_point point);
int adv_show_frame_temp(ircmd_handle* handle, uint32_t status);

/* ---- Isotherm and environment correction
 * --------------------------------------------------------- Limits in degrees Celsius: whole
 * degrees (truncated) or 1/16 K. With gain 0 the band is -50..650, with gain 1 -70..200. tu and ta:
 * 233-373; ems and tau: 1-16384. */
int adv_isothermal_switch_set(ircmd_handle* handle, uint32_t iosthermal_switch_type);
int adv_isothermal_switch_get(ircmd_handle* handle, uint32_t* iosthermal_switch_type);
int adv_isothermal_mode_set(ircmd_handle* handle, int isothermal_mode);
int adv_isothermal_mode_get(ircmd_handle* handle, uint32_t* isothermal_mode);
int adv_isothermal_limit_set(ircmd_handle* handle, float high_temp, float low_temp);
int adv_isothermal_limit_get(ircmd_handle* handle, float* high_temp, float* low_temp);
int adv_isothermal_limit_set_high_precision(ircmd_handle* handle, float high_temp, float low_temp);
int adv_isothermal_limit_get_high_precision(ircmd_handle* handle, float* high_temp,
                                            float* low_temp);
int adv_env_correct_switch_set(ircmd_handle* handle, uint32_t env_correct_switch);
int adv_env_correct_switch_get(ircmd_handle* handle, uint32_t* status);
int adv_env_correct_tu_set(ircmd_handle* handle, int tu);
int adv_env_correct_tu_get(ircmd_handle* handle, uint32_t* tu);
int adv_env_correct_ta_set(ircmd_handle* handle, int ta);
int adv_env_correct_ta_get(ircmd_handle* handle, uint32_t* ta);
int adv_env_correct_ems_set(ircmd_handle* handle, int ems);
int adv_env_correct_ems_get(ircmd_handle* handle, uint32_t* ems);
int adv_env_correct_tau_set(ircmd_handle* handle, int tau);
int adv_env_correct_tau_get(ircmd_handle* handle, uint32_t* tau);

/* ---- Calibration
 * --------------------------------------------------------------------------------- Temperatures of
 * the TPD recalibrations travel as whole degrees (truncated toward zero); values that do not fit 16
 * bits, and NaN, are refused. */
typedef struct point_pos {
    uint16_t x;
    uint16_t y;
} point_pos;

int adv_auto_dpc_cali(ircmd_handle* handle);
int adv_auto_rmcover_cali(ircmd_handle* handle);
int adv_recal_tpd_by_1point(ircmd_handle* handle, float temp);
int adv_recal_tpd_by_1point_cancel(ircmd_handle* handle);
int adv_recal_tpd_by_1point_clear(ircmd_handle* handle);
int adv_recal_tpd_by_2point(ircmd_handle* handle, uint8_t point_index, float temp);
int adv_recal_tpd_by_2point_cancel(ircmd_handle* handle);
int adv_recal_tpd_by_2point_clear(ircmd_handle* handle);
int adv_k_value_calibration(ircmd_handle* handle, uint32_t status);
int adv_k_value_calibration_cancel(ircmd_handle* handle);
int adv_k_value_clear(ircmd_handle* handle);
int adv_set_cursor_position_to_dpc(ircmd_handle* handle, point_pos point);
int adv_set_cursor_position_to_non_dpc(ircmd_handle* handle, point_pos point);
int adv_dpc_calib_data_cancel(ircmd_handle* handle);
int adv_dpc_calib_data_clear(ircmd_handle* handle);
int adv_cursor_switch_status_set(ircmd_handle* handle, uint32_t status);
int adv_cursor_position_set(ircmd_handle* handle, point_pos point);
int adv_rmcover_calib_cancel(ircmd_handle* handle);
int adv_rmcover_calib_clear(ircmd_handle* handle);
int adv_cursor_switch_status_get(ircmd_handle* handle, uint32_t* status);
int adv_cursor_position_get(ircmd_handle* handle, point_pos* point);
/* flag_index 0-5, addressed together with the current gain. */
int adv_second_cali_flag_set(ircmd_handle* handle, uint32_t flag_index, uint32_t status);
int adv_second_cali_flag_get(ircmd_handle* handle, uint32_t flag_index, uint32_t* status);

/* ---- Configuration files and firmware
 * ------------------------------------------------------------ Files are opened by name (at most
 * 255 bytes) into the handle's open-file table (100 entries). A write sends the file_length given
 * to the open; a read takes the storage_length the module reported at the open, so the caller's
 * buffer holds that many bytes. The file CRC is CRC-32/MPEG-2 over file_length bytes. A failed open
 * leaves no id in use. */
int adv_cfg_file_open(ircmd_handle* handle, const char* file_name, uint32_t file_length,
                      uint32_t* file_id, uint32_t* storage_length);
int adv_cfg_file_read(ircmd_handle* handle, uint32_t file_id, uint8_t* data);
int adv_cfg_file_write(ircmd_handle* handle, uint32_t file_id, const uint8_t* data);
int adv_cfg_file_close(ircmd_handle* handle, uint32_t file_id);
int adv_cfg_file_close_all(ircmd_handle* handle);
int adv_cfg_file_modify_crc(ircmd_handle* handle, uint32_t file_id, const uint8_t* data);
int adv_enter_file_update_mode(ircmd_handle* handle);
int adv_leave_file_update_mode(ircmd_handle* handle);
/* Opens the fixed file "dataread.bin" over length bytes of flash from address. */
int test_flash_read_file_open(ircmd_handle* handle, int length, int address, uint32_t* file_id);
/* flash_type 0-2; reads in pieces of 4096 bytes and prints each piece's progress. */
int test_flash_read(ircmd_handle* handle, uint32_t flash_type, uint32_t address, int length,
                    uint8_t* data);
/* Brings the module into its ROM state (up to three detections), then hands the image to the
 * transport's download; the handle's progress callback follows it. */
int basic_firmware_download(ircmd_handle* handle, const char* file_name, const uint8_t* data,
                            uint32_t length);

/* ---- Device lifecycle, parameter storage, algorithm modules
 * -------------------------------------- Restore kinds 0-8 and save kinds 0-8 (save kind 6 on
 * device-model codes 3, 6, 7 and 8 only). Algorithm parameter blocks: a length that is a multiple
 * of 4, at most 1020 bytes. Bypass of algorithm modules 1-11: device-model code 6 only. */
int adv_device_open(ircmd_handle* handle, void* params);
int adv_device_init(ircmd_handle* handle);
int adv_device_close(ircmd_handle* handle);
int adv_command_channel_type_get(ircmd_handle* handle, uint32_t* command_channel_type);
/* status: 1 ROM state, 2 cache state. A failed detection is reported as -205. */
int adv_detect_device_status_get(ircmd_handle* handle, uint32_t* status);
int basic_restore_default_data(ircmd_handle* handle, uint32_t type);
int basic_save_data(ircmd_handle* handle, uint32_t type);
int adv_algorithm_parameters_write(ircmd_handle* handle, uint16_t address, uint16_t length,
                                   const uint8_t* data);
int adv_algorithm_parameters_read(ircmd_handle* handle, uint16_t address, uint16_t length,
                                  uint8_t* data);
int adv_algorithm_module_bypass_set(ircmd_handle* handle, int module, uint32_t status);
int adv_algorithm_module_bypass_get(ircmd_handle* handle, int module, uint32_t* status);

#ifdef __cplusplus
}
#endif

#endif
