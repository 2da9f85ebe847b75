// A moving thermal scene rendered as the camera module's 0x30400-byte frame: a 256 x 192 YUYV
// image, 1024 bytes of parameter lines and the 256 x 192 raw temperatures in 1/64 K. Every
// simulated transport (USB, capture stream, the camera-less run) draws its frames from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vexmor::sim {

constexpr std::size_t kSceneWidth = 256;
constexpr std::size_t kSceneHeight = 192;
constexpr std::size_t kSceneImageBytes = kSceneWidth * kSceneHeight * 2;  // YUYV
constexpr std::size_t kSceneParamBytes = 1024;
constexpr std::size_t kSceneTempBytes = kSceneWidth * kSceneHeight * 2;  // u16 1/64 K
constexpr std::size_t kSceneFrameBytes = kSceneImageBytes + kSceneParamBytes + kSceneTempBytes;
static_assert(kSceneFrameBytes == 0x30400, "frame layout of the module");

// Offsets of the values written at the start of the parameter lines (little-endian).
//   0 u32 palette, 4 u32 temperature range, 8 f32 distance, 12 f32 emissivity, 16 f32 ambient,
//   20 u32 frame number, 24 u16 minimum raw, 26 u16 maximum raw, 28 u16 centre raw,
//   30 u16 x and 32 u16 y of the maximum.
struct SceneSettings {
    std::uint32_t palette = 0;
    std::uint32_t temperature_range = 1;
    float distance = 0.3f;
    float emissivity = 0.98f;
    float ambient = 25.0f;
    // Frames the warm body takes for one turn: 200 (8 s at 25 fps) drifts about 2 pixels a frame,
    // a few dozen move it across several pixels from one frame to the next.
    std::uint32_t hot_turn_frames = 200;
};

// Raw value of a temperature in degrees Celsius, clamped to the u16 range.
std::uint16_t scene_raw_from_celsius(double celsius);

// Writes frame `frame_number` of the scene into `out` (kSceneFrameBytes bytes). The scene moves
// with the frame number: a warm body circles the field (one turn in `hot_turn_frames` frames)
// over a 25-degree background with a gradient, and a cold spot drifts along the bottom.
void render_scene_frame(std::uint32_t frame_number, const SceneSettings& settings,
                        std::uint8_t* out);

}  // namespace vexmor::sim
