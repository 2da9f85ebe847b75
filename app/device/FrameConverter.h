// Turning a camera frame into the two images the live page shows: YUYV -> RGB, the isothermal
// highlight (pixels outside the temperature bounds greyed), and the 270-degree turn that makes the
// 256 x 192 frame a 192 x 256 picture.
#pragma once

#include <QImage>
#include <QMutex>
#include <cstddef>
#include <cstdint>

namespace FrameConverter {

struct Rgb {
    int r;
    int g;
    int b;
};

// One pixel: u = U - 128, v = V - 128, R = Y + 1.14 v, G = Y - 0.39 u - 0.58 v, B = Y + 2.03 u in
// double precision, truncated toward zero, clamped to 0..255.
inline Rgb yuvToRgb(int nY, int nU, int nV) {
    const double u = nU - 128;
    const double v = nV - 128;
    auto clamp = [](int n) { return n < 0 ? 0 : (n > 255 ? 255 : n); };
    return {clamp(static_cast<int>(nY + 1.14 * v)),
            clamp(static_cast<int>(nY - 0.39 * u - 0.58 * v)),
            clamp(static_cast<int>(nY + 2.03 * u))};
}

inline int grey(const Rgb& rgb) {
    return (11 * rgb.r + 16 * rgb.g + 5 * rgb.b) >> 5;
}

// Raw temperature (1/64 K, as a float) of a display value in the given unit, single precision:
// 1 kelvin: x 64; 2 Fahrenheit: ((value - 32) / 1.8 + 273.15) x 64; any other: Celsius.
float rawBoundOf(float fValue, int nTempUnitType);

struct IsothermalBounds {
    bool bEnabled = false;
    float fLow = 0.0f;   // raw, inclusive
    float fHigh = 0.0f;  // raw, inclusive
};

// The highlight state of a device: set from the GUI thread, read by whichever thread converts.
class IsothermalRuler {
public:
    void set(float fMaxTemp, float fMinTemp, int nTempUnitType);
    void close();  // disables the highlight; the bounds stay
    IsothermalBounds bounds() const;

private:
    mutable QMutex m_mutex;
    IsothermalBounds m_bounds;
};

struct FrameImages {
    QImage imageSrc;   // plain colours, 192 x 256
    QImage imageDest;  // with the highlight when enabled, otherwise the same image as imageSrc
};

// The conversion kernels, one per instruction set, all giving the same pixels. The best one the
// processor runs is used unless another is forced.
enum class Kernel { Sse2, Avx2, Avx512 };
constexpr Kernel kAllKernels[] = {Kernel::Sse2, Kernel::Avx2, Kernel::Avx512};
const char* kernelName(Kernel kernel);
bool kernelSupported(Kernel kernel);
Kernel bestKernel();
Kernel activeKernel();
// Forces a kernel for every later conversion (tests, benchmarks); false, and nothing changes,
// when the processor lacks it.
bool useKernel(Kernel kernel);

// Converts the image part of a CameraFrameBuffer (and reads its temperature part for the
// highlight) into the two turned images. Without the highlight both are one Format_ARGB32 image;
// with it, two Format_RGB32 images. `nSize` must be the whole frame (0x30400 bytes): a frame of
// another size gives two null images.
FrameImages convertFrame(const uint8_t* pFrame, std::size_t nSize, const IsothermalBounds& bounds);

// The turn used for the display: the picture rotated by 270 degrees (pixel (x, y) of a W x H image
// lands at (y, W - 1 - x)).
QImage rotate270(const QImage& image);

}  // namespace FrameConverter
