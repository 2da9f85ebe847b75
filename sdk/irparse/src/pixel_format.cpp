// Pixel-format conversions: single passes over caller buffers, no state.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "irparse.h"
#include "irparse_log.h"

namespace {

// Converts grey, YUV and RGB frames between layouts and cuts byte buffers into pieces. The public
// functions first check pointers, then the pixel count through pixel_count or dims, and only then
// touch the output, so a refused call writes nothing. Shared loops do the rest: grey conversions
// take a scaling function, packed 4:2:2 conversions take byte positions. Buffer sizes are not
// passed in, so the caller must provide enough room for the format and pixel count.
constexpr int kMaxPixels = 0x7FFFFFFF / 4;  // every byte count of a frame stays inside int

// Pixel count of a conversion: 0 or below, or a product that would wrap, is refused.
bool pixel_count(long long pixels, std::size_t* n) {
    // The count arrives as long long so that the range is tested before any narrowing. n is
    // written only on success.
    if (pixels <= 0) {
        IRPARSE_ERROR("pixel number is 0");
        return false;
    }
    if (pixels > kMaxPixels) {
        IRPARSE_ERROR("pixel number is too large");
        return false;
    }
    *n = static_cast<std::size_t>(pixels);
    return true;
}

// Each side is tested on its own because two negative values would give a positive product: -2 x
// -3 would pass as 6 pixels. The product is formed in 64 bits, since 65536 x 65536 does not fit in
// a 32-bit int.
bool dims(int width, int height, std::size_t* n) {
    if (width <= 0 || height <= 0) {
        IRPARSE_ERROR("pixel number is 0");
        return false;
    }
    return pixel_count(static_cast<long long>(width) * height, n);
}

bool not_null(const void* a, const void* b) {
    if (a == nullptr || b == nullptr) {
        IRPARSE_ERROR("data is NULL");
        return false;
    }
    return true;
}

// Scales 0..16383 to 0..255, rounding down: 8192 gives 127. Larger inputs are clamped first;
// without that, the result would exceed 255 and wrap in the cast to a byte.
uint8_t g14(uint16_t v) {
    const uint32_t c = v > 16383 ? 16383 : v;
    return static_cast<uint8_t>(c * 255 / 16383);
}

// Scales the full 16-bit range, rounding down, which equals v / 257: 256 gives 0 and 257 gives 1.
// The largest product, 65535 * 255, fits in 32 bits.
uint8_t g16(uint16_t v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v) * 255 / 65535);
}

uint8_t clamp_byte(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Floating-point YUV to RGB; every product stays far inside int, so truncation is safe.
void yuv_f(int y, int u, int v, uint8_t* rgb) {
    const double du = u - 128;
    const double dv = v - 128;
    rgb[0] = clamp_byte(static_cast<int>(y + 1.14 * dv));
    rgb[1] = clamp_byte(static_cast<int>(y - 0.394 * du - 0.581 * dv));
    rgb[2] = clamp_byte(static_cast<int>(y + 2.032 * du));
}

int fail() {
    return IRPARSE_ERROR_FAILED;
}

// Does no checks of its own; callers must have validated the pointers and n. The three channels of
// a pixel get the same byte, so a single memset fills them.
template <typename Grey>
int grey_to_rgb(const uint16_t* src, std::size_t n, uint8_t* dst, Grey grey) {
    for (std::size_t i = 0; i < n; ++i) {
        std::memset(dst + 3 * i, grey(src[i]), 3);
    }
    return IRPARSE_SUCCESS;
}

template <typename Grey>
int grey_to_nv12(const uint16_t* src, int pixel_num, uint8_t* dst, Grey grey) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = grey(src[i]);
    }
    // The chroma plane follows the n luma bytes and holds half as many, rounded up: 16 pixels take
    // 8 bytes, 5 pixels take 3. The value 128 means no colour.
    std::memset(dst + n, 128, (n + 1) / 2);
    return IRPARSE_SUCCESS;
}

// Packed 4:2:2 groups to YUYV: order[k] is the source byte that becomes output byte k.
int reorder_422(const uint8_t* src, int width, int height, uint8_t* dst, const int order[4]) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    for (std::size_t g = 0; g < n / 2; ++g) {
        // All four bytes are read before any is written, which is what lets uyvy_to_yuyv run with
        // src equal to dst.
        const uint8_t in[4] = {src[4 * g], src[4 * g + 1], src[4 * g + 2], src[4 * g + 3]};
        for (int k = 0; k < 4; ++k) {
            dst[4 * g + k] = in[order[k]];
        }
    }
    return IRPARSE_SUCCESS;
}

// Packed 4:2:2 groups to RGB; yi, ui, vi: byte positions of Y0 (Y1 = yi + 2), U and V.
int packed_to_rgb(const uint8_t* src, std::size_t n, uint8_t* dst, int yi, int ui, int vi) {
    for (std::size_t g = 0; g < n / 2; ++g) {
        const uint8_t* s = src + 4 * g;
        yuv_f(s[yi], s[ui], s[vi], dst + 6 * g);
        yuv_f(s[yi + 2], s[ui], s[vi], dst + 6 * g + 3);
    }
    return IRPARSE_SUCCESS;
}

}  // namespace

extern "C" {

int y14_to_y8(const uint16_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] = g14(src[i]);
    }
    return IRPARSE_SUCCESS;
}

int y14_to_rgb(const uint16_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    return grey_to_rgb(src, n, dst, g14);
}

int y14_to_yuv444(const uint16_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t i = 0; i < n; ++i) {
        dst[3 * i] = g14(src[i]);
        dst[3 * i + 1] = 128;
        dst[3 * i + 2] = 128;
    }
    return IRPARSE_SUCCESS;
}

int y14_to_nv12(const uint16_t* src, int pixel_num, uint8_t* dst) {
    return grey_to_nv12(src, pixel_num, dst, g14);
}

int y16_to_nv12(const uint16_t* src, int pixel_num, uint8_t* dst) {
    return grey_to_nv12(src, pixel_num, dst, g16);
}

int y16_to_rgb(const uint16_t* src, int width, int height, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    return grey_to_rgb(src, n, dst, g16);
}

int y16_to_y14(const uint16_t* src, int pixel_num, uint16_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Dropping the two low bits maps 65535 to 16383, the top of the 14-bit range that g14
        // expects.
        dst[i] = static_cast<uint16_t>(src[i] >> 2);
    }
    return IRPARSE_SUCCESS;
}

int nv12_to_rgb(const uint8_t* src, int width, int height, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const uint8_t* chroma = src + n;
    for (std::size_t r = 0; r < static_cast<std::size_t>(height) / 2; ++r) {
        for (std::size_t k = 0; k < w / 2; ++k) {
            // One U, V pair serves a 2 x 2 block, so the chroma row index is r, half the luma row.
            // A chroma row is taken as w / 2 pairs: for w = 5 that is 4 bytes, while luma rows are
            // still 5 apart.
            const uint8_t* uv = chroma + 2 * (r * (w / 2) + k);
            for (std::size_t dy = 0; dy < 2; ++dy) {
                for (std::size_t dx = 0; dx < 2; ++dx) {
                    // Index of the pixel in the luma plane, also used for the output. With w = 4,
                    // block r = 1, k = 1 and dy = 1, dx = 0 give 3 * 4 + 2 = 14.
                    const std::size_t p = (2 * r + dy) * w + 2 * k + dx;
                    yuv_f(src[p], uv[0], uv[1], dst + 3 * p);
                }
            }
        }
    }
    return IRPARSE_SUCCESS;
}

int nv16_to_rgb(const uint8_t* src, int width, int height, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const uint8_t* chroma = src + n;
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        for (std::size_t k = 0; k < w / 2; ++k) {
            // Unlike NV12, each luma row has its own chroma row, so colour is shared only by two
            // neighbours in a row.
            const uint8_t* uv = chroma + 2 * (row * (w / 2) + k);
            const std::size_t p = row * w + 2 * k;
            yuv_f(src[p], uv[0], uv[1], dst + 3 * p);
            yuv_f(src[p + 1], uv[0], uv[1], dst + 3 * (p + 1));
        }
    }
    return IRPARSE_SUCCESS;
}

int nv16_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const uint8_t* chroma = src + n;
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        for (std::size_t k = 0; k < w / 2; ++k) {
            const uint8_t* uv = chroma + 2 * (row * (w / 2) + k);
            const std::size_t p = row * w + 2 * k;
            // YUYV takes 2 bytes per pixel, hence 2 * p. With an odd width the last 2 bytes of
            // each output row are skipped.
            uint8_t* out = dst + 2 * p;
            out[0] = src[p];
            out[1] = uv[0];
            out[2] = src[p + 1];
            out[3] = uv[1];
        }
    }
    return IRPARSE_SUCCESS;
}

int uyvy_to_rgb(const uint8_t* src, int width, int height, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    return packed_to_rgb(src, n, dst, 1, 0, 2);
}

int yuv422_to_rgb(const uint8_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    return packed_to_rgb(src, n, dst, 0, 1, 3);
}

int yuv444_to_rgb(const uint8_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t i = 0; i < n; ++i) {
        yuv_f(src[3 * i], src[3 * i + 1], src[3 * i + 2], dst + 3 * i);
    }
    return IRPARSE_SUCCESS;
}

// Turns the image upside down while converting: the first source row lands in the last output row.
// It uses integer coefficients in hundredths, not yuv_f, so its colours can differ slightly from
// those of the RGB functions.
int yuyv_to_bgra32(const uint8_t* src, int width, int height, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !dims(width, height, &n)) {
        return fail();
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    // Whole YUYV groups only: a trailing odd pixel has no group of its own in the source.
    for (std::size_t p = 0; p < n / 2 * 2; ++p) {
        const uint8_t* group = src + 4 * (p / 2);
        // An even p takes Y0 at byte 0, an odd p takes Y1 at byte 2; both use the U and V of the
        // same group.
        const int y = group[2 * (p % 2)];
        const int u = group[1] - 128;
        const int v = group[3] - 128;
        // Keeps the column and mirrors the row: with w = 4 and h = 2, pixel 1 goes to position 5
        // and pixel 5 to position 1.
        uint8_t* out = dst + 4 * ((h - 1 - p / w) * w + p % w);
        out[0] = clamp_byte(y + (177 * u) / 100);
        out[1] = clamp_byte(y - (34 * u) / 100 - (71 * v) / 100);
        out[2] = clamp_byte(y + (140 * v) / 100);
        out[3] = 255;
    }
    return IRPARSE_SUCCESS;
}

// Two pixels keep their own luma and share the average of their chroma, rounded down: 101 and 104
// give 102. src and dst must not be the same buffer, because in the first group out[2] would
// overwrite a[2] before it is read.
int yuv444_to_yuv422(const uint8_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t g = 0; g < n / 2; ++g) {
        const uint8_t* a = src + 6 * g;
        const uint8_t* b = a + 3;
        uint8_t* out = dst + 4 * g;
        out[0] = a[0];
        out[1] = static_cast<uint8_t>((a[1] + b[1]) / 2);
        out[2] = b[0];
        out[3] = static_cast<uint8_t>((a[2] + b[2]) / 2);
    }
    return IRPARSE_SUCCESS;
}

int yuv422_add_y(const uint8_t* src, int pixel_num, uint16_t offset, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t g = 0; g < n / 2; ++g) {
        // Steps over bytes 0 and 2, the luma of a YUYV group. The chroma bytes of dst are not
        // written and keep what they held.
        for (std::size_t k = 0; k < 4; k += 2) {
            // The 16-bit sum read as signed: offsets from 32768 up lower the luma.
            int sum = (src[4 * g + k] + offset) & 0xFFFF;
            if (sum >= 0x8000) {
                sum -= 0x10000;
            }
            // An offset of 65516 acts as -20: luma 100 wraps to 80, while luma 10 gives 65526,
            // read as -10 and stored as 0.
            dst[4 * g + k] = static_cast<uint8_t>(sum > 255 ? 255 : sum <= 0 ? 0 : sum);
        }
    }
    return IRPARSE_SUCCESS;
}

int uyvy_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst) {
    static const int order[4] = {1, 0, 3, 2};
    return reorder_422(src, width, height, dst, order);
}

int vyuy_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst) {
    static const int order[4] = {1, 2, 3, 0};  // V Y0 U Y1 -> Y0 U Y1 V
    return reorder_422(src, width, height, dst, order);
}

int yvyu_to_yuyv(const uint8_t* src, int width, int height, uint8_t* dst) {
    static const int order[4] = {0, 3, 2, 1};  // Y0 V Y1 U -> Y0 U Y1 V
    return reorder_422(src, width, height, dst, order);
}

// Whole pixels are read into locals before writing, so src and dst may be the same buffer.
int rgb_to_bgr(const uint8_t* src, int pixel_num, uint8_t* dst) {
    std::size_t n = 0;
    if (!not_null(src, dst) || !pixel_count(pixel_num, &n)) {
        return fail();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t r = src[3 * i];
        const uint8_t g = src[3 * i + 1];
        const uint8_t b = src[3 * i + 2];
        dst[3 * i] = b;
        dst[3 * i + 1] = g;
        dst[3 * i + 2] = r;
    }
    return IRPARSE_SUCCESS;
}

// src must hold length1 + length2 bytes, as the second piece starts right after the first. A
// length of 0 copies nothing, but its destination pointer must still not be null.
int raw_data_cut(const uint8_t* src, int length1, int length2, uint8_t* dst1, uint8_t* dst2) {
    if (src == nullptr || dst1 == nullptr || dst2 == nullptr) {
        IRPARSE_ERROR("data is NULL");
        return fail();
    }
    if (length1 < 0 || length2 < 0) {
        IRPARSE_ERROR("length is invalid");
        return fail();
    }
    std::memmove(dst1, src, static_cast<std::size_t>(length1));
    std::memmove(dst2, src + length1, static_cast<std::size_t>(length2));
    return IRPARSE_SUCCESS;
}

int pz700_frame_data_cut(const uint8_t* src, frame_part* part1, frame_part* part2,
                         frame_part* part3, frame_part* part4) {
    frame_part* parts[4] = {part1, part2, part3, part4};
    if (src == nullptr) {
        IRPARSE_ERROR("data is NULL");
        return fail();
    }
    // All four parts are checked before the first copy, so a bad last part leaves the earlier
    // buffers untouched.
    for (frame_part* part : parts) {
        if (part == nullptr || part->data == nullptr) {
            IRPARSE_ERROR("data is NULL");
            return fail();
        }
        if (part->length < 0) {
            IRPARSE_ERROR("length is invalid");
            return fail();
        }
    }
    std::size_t offset = 0;
    for (frame_part* part : parts) {
        std::memmove(part->data, src + offset, static_cast<std::size_t>(part->length));
        // Parts lie back to back in src: lengths 10, 0, 4, 6 start at offsets 0, 10, 10, 14. The
        // lengths are inputs and are not changed.
        offset += static_cast<std::size_t>(part->length);
    }
    return IRPARSE_SUCCESS;
}

}  // extern "C"
