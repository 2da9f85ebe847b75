/* Pixel-format library: conversions between raw, YUV and RGB-type frames, frame cuts, log and
 * version functions. All conversions return 0, or -1000 on a NULL buffer or a pixel count (or
 * width x height) that is 0, negative or too large. Packed and planar formats work on whole pixel
 * pairs and 2 x 2 blocks: a trailing odd pixel, row or column is left unwritten. */
#ifndef VEXMOR_IRPARSE_H
#define VEXMOR_IRPARSE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IRPARSE_SUCCESS 0
#define IRPARSE_ERROR_FAILED (-1000)

/* One piece of a combined frame: its length in bytes and its destination buffer. */
typedef struct {
    int32_t length;
    uint8_t* data;
} frame_part;

int y14_to_y8(const uint16_t* src, int pixel_num, uint8_t* dst);
int y14_to_rgb(const uint16_t* src, int pixel_num, uint8_t* dst);
int y14_to_yuv444(const uint16_t* src, int pixel_num, uint8_t* dst);
int y14_to_nv12(const uint16_t* src, int pixel_num, uint8_t* dst);
int y16_to_nv12(const uint16_t* src, int pixel_num, uint8_t* dst);
int y16_to_rgb(const uint16_t* src, int width, int height, uint8_t* dst);
int y16_to_y14(const uint16_t* src, int pixel_num, uint16_t* dst);
int nv12_to_rgb(const uint8_t* src, int width, int height, uint8_t* dst);
int nv16_to_rgb(const uint8_t* src, int width, int height, uint8_t* dst);
int nv16_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst);
int uyvy_to_rgb(const uint8_t* src, int width, int height, uint8_t* dst);
int yuv422_to_rgb(const uint8_t* src, int pixel_num, uint8_t* dst);
int yuv444_to_rgb(const uint8_t* src, int pixel_num, uint8_t* dst);
int yuyv_to_bgra32(const uint8_t* src, int width, int height, uint8_t* dst);
int yuv444_to_yuv422(const uint8_t* src, int pixel_num, uint8_t* dst);
int yuv422_add_y(const uint8_t* src, int pixel_num, uint16_t offset, uint8_t* dst);
/* May convert in place (src == dst). */
int uyvy_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst);
int vyuy_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst);
int yvyu_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst);
int rgb_to_bgr(const uint8_t* src, int pixel_num, uint8_t* dst);
int raw_data_cut(const uint8_t* src, int length1, int length2, uint8_t* dst1, uint8_t* dst2);
int pz700_frame_data_cut(const uint8_t* src, frame_part* part1, frame_part* part2,
                         frame_part* part3, frame_part* part4);

/* Level 0: debug and errors; 1: errors only; other: silent. Lines go to standard output. */
void irparse_log_register(int level);
const char* irparse_version(void);

#ifdef __cplusplus
}
#endif

#endif
