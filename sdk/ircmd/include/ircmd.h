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

#ifdef __cplusplus
}
#endif

#endif
