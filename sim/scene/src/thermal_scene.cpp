/*
 * Computes one frame purely from its number and the settings, with no state kept between calls, so
 * the same arguments give the same bytes. The temperatures are written first, because the grey
 * image is stretched between the minimum and maximum found in that pass. The parameter lines come
 * last and carry those extremes along with the settings. Palette, range, distance, emissivity and
 * ambient are only reported there; they don't alter a pixel.
 */
#include "thermal_scene.h"

#include <cmath>
#include <cstring>

namespace vexmor::sim {
namespace {

// Writes the low byte first whatever the byte order of the host, as do the two helpers below.
void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
}

void put_f32(std::uint8_t* p, float v) {
    std::uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, which the language does
    // not allow. 1.0f is written as 00 00 80 3F.
    std::memcpy(&bits, &v, sizeof bits);
    put_u32(p, bits);
}

}  // namespace

std::uint16_t scene_raw_from_celsius(double celsius) {
    const double raw = (celsius + 273.15) * 64.0;
    // Written as a negated comparison so that NaN also ends up as 0. Both limits are tested before
    // the narrowing, which would otherwise wrap. 25 degrees gives 298.15 * 64 = 19081.6, rounded
    // to 19082.
    if (!(raw > 0.0)) {
        return 0;
    }
    if (raw >= 65535.0) {
        return 65535;
    }
    return static_cast<std::uint16_t>(std::lround(raw));
}

void render_scene_frame(std::uint32_t frame_number, const SceneSettings& settings,
                        std::uint8_t* out) {
    std::uint8_t* image = out;
    std::uint8_t* params = out + kSceneImageBytes;
    std::uint8_t* temps = params + kSceneParamBytes;

    // Positions of the warm body and the cold spot for this frame.
    const std::uint32_t turn = settings.hot_turn_frames > 0 ? settings.hot_turn_frames : 1u;
    // A turn of 0 was raised to 1 above, which avoids a modulo by zero and leaves the body
    // standing still at phase 0. With 200 frames a turn, frame 50 has phase pi/2 and puts the body
    // at x 128, y 146.
    const double phase =
        static_cast<double>(frame_number % turn) * (2.0 * M_PI / static_cast<double>(turn));
    const double hot_x = 128.0 + 70.0 * std::cos(phase);
    const double hot_y = 96.0 + 50.0 * std::sin(phase);
    // Moves 2 pixels a frame and starts over every 128 frames: frame 130 gives 260 % 256 = 4.
    const double cold_x = static_cast<double>((frame_number * 2u) % kSceneWidth);
    const double cold_y = 160.0;

    std::uint16_t min_raw = 0xFFFF;
    std::uint16_t max_raw = 0;
    std::uint16_t max_x = 0;
    std::uint16_t max_y = 0;
    for (std::size_t y = 0; y < kSceneHeight; ++y) {
        for (std::size_t x = 0; x < kSceneWidth; ++x) {
            const double fx = static_cast<double>(x);
            const double fy = static_cast<double>(y);
            // Squared distance in units of 20 pixels, so 20 pixels from the centre the 12-degree
            // rise has halved to 6. The cold spot uses 10 pixels and a drop of 8.
            const double hd = ((fx - hot_x) * (fx - hot_x) + (fy - hot_y) * (fy - hot_y)) / 400.0;
            const double cd =
                ((fx - cold_x) * (fx - cold_x) + (fy - cold_y) * (fy - cold_y)) / 100.0;
            const double celsius = 22.0 + 6.0 * fy / static_cast<double>(kSceneHeight) +
                                   12.0 / (1.0 + hd) - 8.0 / (1.0 + cd);
            const std::uint16_t raw = scene_raw_from_celsius(celsius);
            put_u16(temps + 2 * (y * kSceneWidth + x), raw);
            if (raw < min_raw) {
                min_raw = raw;
            }
            // Not an else branch: the first pixel has to set both extremes. The strict comparison
            // keeps the first maximum in row order when several are equal.
            if (raw > max_raw) {
                max_raw = raw;
                max_x = static_cast<std::uint16_t>(x);
                max_y = static_cast<std::uint16_t>(y);
            }
        }
    }

    // White-hot grey image stretched between the frame's minimum and maximum.
    const std::uint32_t span =
        max_raw > min_raw ? static_cast<std::uint32_t>(max_raw - min_raw) : 1u;
    for (std::size_t i = 0; i < kSceneWidth * kSceneHeight; ++i) {
        const std::uint16_t raw =
            static_cast<std::uint16_t>(temps[2 * i] | (temps[2 * i + 1] << 8));
        // Maps the minimum to 16 and the maximum to 235. The span is at least 1, so a flat frame
        // gives 16 everywhere instead of a division by zero.
        const std::uint32_t luma = 16u + (static_cast<std::uint32_t>(raw - min_raw) * 219u) / span;
        image[2 * i] = static_cast<std::uint8_t>(luma);
        image[2 * i + 1] = 128;  // U and V alternate; grey has both at 128
    }

    // Clears the bytes behind the last field, from offset 34 on, which would otherwise keep what
    // the caller's buffer held.
    std::memset(params, 0, kSceneParamBytes);
    put_u32(params + 0, settings.palette);
    put_u32(params + 4, settings.temperature_range);
    put_f32(params + 8, settings.distance);
    put_f32(params + 12, settings.emissivity);
    put_f32(params + 16, settings.ambient);
    put_u32(params + 20, frame_number);
    put_u16(params + 24, min_raw);
    put_u16(params + 26, max_raw);
    put_u16(params + 28,
            static_cast<std::uint16_t>(temps[2 * (96 * kSceneWidth + 128)] |
                                       (temps[2 * (96 * kSceneWidth + 128) + 1] << 8)));
    put_u16(params + 30, max_x);
    put_u16(params + 32, max_y);
}

}  // namespace vexmor::sim
