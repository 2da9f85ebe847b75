// The raw camera frame both camera types deliver, the per-frame parameter record, and the
// temperature block handed to the GUI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace CameraFrame {

constexpr int kWidth = 256;   // columns of the unrotated frame
constexpr int kHeight = 192;  // rows of the unrotated frame

// CameraFrameBuffer: a 256 x 386 YUYV picture = image, two information lines, temperatures.
constexpr std::size_t kImageOffset = 0x00000;
constexpr std::size_t kImageSize = 0x18000;  // 256 x 192 YUYV, 512 bytes a row
constexpr std::size_t kInfoOffset = 0x18000;
constexpr std::size_t kInfoSize = 0x400;  // two lines of 512 bytes
constexpr std::size_t kTempOffset = 0x18400;
constexpr std::size_t kTempSize = 0x18000;  // 256 x 192 u16 little-endian, 1/64 K
constexpr std::size_t kBufferSize = 0x30400;
static_assert(kTempOffset + kTempSize == kBufferSize, "frame layout");

// A new CameraFrameBuffer (uninitialised); freed with freeBuffer().
uint8_t* allocBuffer();
void freeBuffer(uint8_t* pBuffer);

// A new TempFrame (0x18000 bytes) holding a copy of the frame's temperature part. The block belongs
// to whoever receives it and is freed with freeTempFrame().
uint8_t* copyTempFrame(const uint8_t* pFrame);
// A new TempFrame holding a copy of another one; freed with freeTempFrame().
uint8_t* duplicateTempFrame(const uint8_t* pTempData);
void freeTempFrame(uint8_t* pTempData);
// TempFrames made and not yet freed, in the whole process (for tests of their ownership).
int liveTempFrames();

// An owned TempFrame, freed when the owner lets it go.
struct TempFrameDeleter {
    void operator()(uint8_t* pTempData) const { freeTempFrame(pTempData); }
};
using TempFramePtr = std::unique_ptr<uint8_t, TempFrameDeleter>;

// Raw value of pixel (x, y) of a TempFrame (x = column of the unrotated frame).
inline uint16_t rawAt(const uint8_t* pTempData, int x, int y) {
    const uint8_t* p = pTempData + (static_cast<std::size_t>(y) * kWidth + x) * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace CameraFrame

// The first camera type's parameters, from the first 20 bytes of the information lines.
#pragma pack(push, 4)
struct BasicParameter {
    uint32_t nColorizeType;  // palette id on the camera (PublicDefsData::ColorizeType)
    uint32_t nTempRange;     // 0 high-temperature range, 1 low-temperature range
    float fDistance;         // m
    float fEmissivity;       //
    float fAtmosphericTemp;  // degrees Celsius
};
#pragma pack(pop)
static_assert(sizeof(BasicParameter) == 20, "BasicParameter is 20 bytes");

namespace CameraFrame {
// Reads the record from a frame's information lines (little-endian host).
BasicParameter readBasicParameter(const uint8_t* pFrame);
}  // namespace CameraFrame
