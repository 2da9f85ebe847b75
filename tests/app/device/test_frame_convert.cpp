// YUYV -> RGB, the 270-degree turn and the isothermal highlight of a camera frame, for every
// conversion kernel the processor runs.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "CameraFrame.h"
#include "FrameConverter.h"

using namespace CameraFrame;
using FrameConverter::Kernel;

namespace FrameConverter {
void PrintTo(Kernel kernel, std::ostream* pOut) {
    *pOut << kernelName(kernel);
}
}  // namespace FrameConverter

namespace {

std::vector<uint8_t> blankFrame() {
    std::vector<uint8_t> frame(kBufferSize, 0);
    for (std::size_t i = 0; i < kImageSize; i += 2) {
        frame[i + 1] = 128;  // neutral chroma
    }
    return frame;
}

void setPair(std::vector<uint8_t>& frame, int x, int y, uint8_t y0, uint8_t u, uint8_t y1,
             uint8_t v) {
    uint8_t* p = frame.data() + kImageOffset + static_cast<std::size_t>(y) * 512 + (x / 2) * 4;
    p[0] = y0;
    p[1] = u;
    p[2] = y1;
    p[3] = v;
}

void setRaw(std::vector<uint8_t>& frame, int x, int y, uint16_t raw) {
    uint8_t* p = frame.data() + kTempOffset + (static_cast<std::size_t>(y) * kWidth + x) * 2;
    p[0] = static_cast<uint8_t>(raw & 0xFF);
    p[1] = static_cast<uint8_t>(raw >> 8);
}

// The turned picture shows frame pixel (x, y) at (y, 255 - x).
QRgb shown(const QImage& image, int x, int y) {
    return image.pixel(y, kWidth - 1 - x);
}

// Frame pixel (x, y) by the formula.
QRgb formulaPixel(const std::vector<uint8_t>& frame, int x, int y) {
    const uint8_t* p =
        frame.data() + kImageOffset + static_cast<std::size_t>(y) * 512 + (x / 2) * 4;
    const auto rgb = FrameConverter::yuvToRgb(p[(x & 1) ? 2 : 0], p[1], p[3]);
    return qRgb(rgb.r, rgb.g, rgb.b);
}

QRgb greyOf(QRgb pixel) {
    const int g = FrameConverter::grey({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return qRgb(g, g, g);
}

// The frame's pixels by the formula, row after row.
std::vector<QRgb> formulaPixels(const std::vector<uint8_t>& frame) {
    std::vector<QRgb> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            pixels[y * kWidth + x] = formulaPixel(frame, x, y);
        }
    }
    return pixels;
}

// Compares the turned pictures with the frame's pixels by the formula; `greyed(x, y)` tells which
// pixels the highlight greys. Reports the first few differences.
template <class Greyed>
long countMismatches(const std::vector<uint8_t>& frame, const std::vector<QRgb>& expected,
                     const FrameConverter::FrameImages& images, const Greyed& greyed) {
    long nMismatches = 0;
    for (int x = 0; x < kWidth; ++x) {
        const auto* pSrc = reinterpret_cast<const QRgb*>(images.imageSrc.constScanLine(255 - x));
        const auto* pDest = reinterpret_cast<const QRgb*>(images.imageDest.constScanLine(255 - x));
        for (int y = 0; y < kHeight; ++y) {
            const QRgb plain = expected[y * kWidth + x];
            const QRgb highlighted = greyed(x, y) ? greyOf(plain) : plain;
            if ((pSrc[y] != plain || pDest[y] != highlighted) && ++nMismatches <= 10) {
                const uint8_t* p = frame.data() + static_cast<std::size_t>(y) * 512 + (x / 2) * 4;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") Y " << int(p[(x & 1) * 2])
                              << " U " << int(p[1]) << " V " << int(p[3]) << std::hex << ": "
                              << pSrc[y] << " / " << pDest[y] << " instead of " << plain << " / "
                              << highlighted;
            }
        }
    }
    return nMismatches;
}

std::vector<uint8_t> randomFrame(unsigned nSeed) {
    std::mt19937 random(nSeed);
    std::vector<uint8_t> frame(kBufferSize);
    for (auto& byte : frame) {
        byte = static_cast<uint8_t>(random());
    }
    return frame;
}

// Runs each test once for every kernel; a kernel the processor lacks is skipped.
class KernelTest : public testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!FrameConverter::kernelSupported(GetParam())) {
            GTEST_SKIP() << "this processor cannot run the "
                         << FrameConverter::kernelName(GetParam()) << " kernel";
        }
        ASSERT_TRUE(FrameConverter::useKernel(GetParam()));
    }
    void TearDown() override { FrameConverter::useKernel(FrameConverter::bestKernel()); }
};

std::string kernelTestName(const testing::TestParamInfo<Kernel>& info) {
    std::string sName = FrameConverter::kernelName(info.param);
    sName.erase(std::remove(sName.begin(), sName.end(), '-'), sName.end());
    return sName;
}

using YuyvToRgb = KernelTest;
using Rotation = KernelTest;
using Isotherm = KernelTest;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kernels, YuyvToRgb, testing::ValuesIn(FrameConverter::kAllKernels),
                         kernelTestName);
INSTANTIATE_TEST_SUITE_P(Kernels, Rotation, testing::ValuesIn(FrameConverter::kAllKernels),
                         kernelTestName);
INSTANTIATE_TEST_SUITE_P(Kernels, Isotherm, testing::ValuesIn(FrameConverter::kAllKernels),
                         kernelTestName);

TEST_P(YuyvToRgb, PixelPairsWithTruncationAndClampingAtBothEnds) {
    struct Case {
        uint8_t y0, u, y1, v;
        int r0, g0, b0;
        int r1, g1, b1;
    };
    const Case cases[] = {
        // neutral chroma: grey levels pass through, both ends included
        {128, 128, 0, 128, 128, 128, 128, 0, 0, 0},
        {255, 128, 1, 128, 255, 255, 255, 1, 1, 1},
        // strongest chroma: R and B clamp high, G is pulled down
        {255, 255, 0, 255, 255, 131, 255, 144, 0, 255},
        // weakest chroma: R and B clamp at 0
        {0, 0, 255, 0, 0, 124, 0, 109, 255, 0},
        // ordinary colour, truncated toward zero
        {100, 100, 50, 200, 182, 69, 43, 132, 19, 0},
        // -1.4 truncates to -1 and clamps to 0; 15.8 truncates to 15
        {10, 128, 50, 118, 0, 15, 10, 38, 55, 50},
        {50, 130, 51, 120, 40, 53, 54, 41, 54, 55},
        // where the formula's double arithmetic falls just short of an integer, the left pixel
        // one lower: R at v = 50 (1.14 x 50 is 56.99...) and v = 100, B at u = 100, G at
        // u = 58, v = -39 (exactly Y)
        {7, 128, 8, 178, 63, 0, 7, 65, 0, 8},
        {14, 128, 15, 228, 127, 0, 14, 129, 0, 15},
        {52, 228, 53, 128, 52, 13, 254, 53, 14, 255},
        {64, 186, 65, 89, 19, 63, 181, 20, 65, 182},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = blankFrame();
        setPair(frame, 40, 7, c.y0, c.u, c.y1, c.v);
        const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), {});
        ASSERT_FALSE(images.imageSrc.isNull());
        SCOPED_TRACE(testing::Message()
                     << int(c.y0) << "," << int(c.u) << "," << int(c.y1) << "," << int(c.v));
        EXPECT_EQ(shown(images.imageSrc, 40, 7), qRgba(c.r0, c.g0, c.b0, 255));
        EXPECT_EQ(shown(images.imageSrc, 41, 7), qRgba(c.r1, c.g1, c.b1, 255));
    }
}

// The conversion against the formula on every Y/U/V triple, through whole frames: pair after pair
// takes the next (U, V) every 128 pairs, with every Y once, the even ones on the left pixel for
// even (U, V) and on the right one for odd, so both sides see every parity. Each frame is converted
// plainly and with the highlight (temperatures greying a varying half of the pixels).
TEST_P(YuyvToRgb, EqualsTheFormulaOnAllTriples) {
    constexpr long kPairs = 65536L * 128;
    constexpr long kPairsPerFrame = kWidth / 2 * kHeight;
    FrameConverter::IsothermalBounds bounds;
    bounds.bEnabled = true;
    bounds.fLow = 1000.0f;
    bounds.fHigh = 2000.0f;
    std::vector<uint8_t> frame(kBufferSize);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            setRaw(frame, x, y, static_cast<uint16_t>((x * 37 + y * 101) % 3000));
        }
    }
    std::vector<char> outside(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float t = rawAt(frame.data() + kTempOffset, x, y);
            outside[y * kWidth + x] = t < bounds.fLow || t > bounds.fHigh;
        }
    }
    const auto greyed = [&outside](int x, int y) { return outside[y * kWidth + x] != 0; };
    long nMismatches = 0;
    for (long nFirst = 0; nFirst < kPairs && nMismatches == 0; nFirst += kPairsPerFrame) {
        for (long i = 0; i < kPairsPerFrame; ++i) {
            const long nPair = (nFirst + i) % kPairs;
            const auto nUv = static_cast<int>(nPair >> 7);
            const int nEven = static_cast<int>(nPair & 127) * 2;
            uint8_t* p = frame.data() + i * 4;
            p[0] = static_cast<uint8_t>(nEven + (nUv & 1));
            p[1] = static_cast<uint8_t>(nUv >> 8);
            p[2] = static_cast<uint8_t>(nEven + 1 - (nUv & 1));
            p[3] = static_cast<uint8_t>(nUv & 0xFF);
        }
        const std::vector<QRgb> expected = formulaPixels(frame);
        const auto plain = FrameConverter::convertFrame(frame.data(), frame.size(), {});
        nMismatches += countMismatches(frame, expected, plain, [](int, int) { return false; });
        const auto highlighted = FrameConverter::convertFrame(frame.data(), frame.size(), bounds);
        nMismatches += countMismatches(frame, expected, highlighted, greyed);
    }
    EXPECT_EQ(nMismatches, 0);
}

TEST(YuyvToRgbFrame, PlainConversionIsOneArgbImageForBothSides) {
    std::vector<uint8_t> frame = blankFrame();
    const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), {});
    EXPECT_EQ(images.imageSrc.format(), QImage::Format_ARGB32);
    EXPECT_EQ(images.imageSrc.size(), QSize(192, 256));
    EXPECT_EQ(images.imageSrc, images.imageDest);
}

TEST(YuyvToRgbFrame, FrameOfTheWrongSizeIsRefused) {
    std::vector<uint8_t> frame = blankFrame();
    EXPECT_TRUE(FrameConverter::convertFrame(frame.data(), kBufferSize - 1, {}).imageSrc.isNull());
    EXPECT_TRUE(FrameConverter::convertFrame(frame.data(), kBufferSize + 2, {}).imageDest.isNull());
    EXPECT_TRUE(FrameConverter::convertFrame(nullptr, kBufferSize, {}).imageSrc.isNull());
}

TEST(ConversionKernels, TheBestIsUsedUnlessAnotherIsForced) {
    const Kernel best = FrameConverter::bestKernel();
    EXPECT_TRUE(FrameConverter::kernelSupported(best));
    EXPECT_TRUE(FrameConverter::kernelSupported(Kernel::Sse2));
    EXPECT_EQ(FrameConverter::activeKernel(), best);
    for (Kernel kernel : FrameConverter::kAllKernels) {
        SCOPED_TRACE(FrameConverter::kernelName(kernel));
        const Kernel before = FrameConverter::activeKernel();
        EXPECT_EQ(FrameConverter::useKernel(kernel), FrameConverter::kernelSupported(kernel));
        EXPECT_EQ(FrameConverter::activeKernel(),
                  FrameConverter::kernelSupported(kernel) ? kernel : before);
        // The processor runs every kernel up to the best one and none beyond it.
        EXPECT_EQ(FrameConverter::kernelSupported(kernel), kernel <= best);
    }
    FrameConverter::useKernel(best);
}

TEST_P(Rotation, MarkedPixelLandsWhereQtRotationPutsIt) {
    // Frame pixel (10, 20) is the only bright one.
    std::vector<uint8_t> frame = blankFrame();
    setPair(frame, 10, 20, 250, 128, 0, 128);
    const QImage turned = FrameConverter::convertFrame(frame.data(), frame.size(), {}).imageSrc;

    QImage reference(kWidth, kHeight, QImage::Format_ARGB32);
    reference.fill(qRgb(0, 0, 0));
    reference.setPixel(10, 20, qRgb(250, 250, 250));
    const QImage qtTurned = FrameConverter::rotate270(reference);
    ASSERT_EQ(qtTurned.size(), QSize(192, 256));
    EXPECT_EQ(qtTurned.pixel(20, 245), qRgb(250, 250, 250));
    EXPECT_EQ(turned.pixel(20, 245), qRgb(250, 250, 250));
    EXPECT_EQ(turned.pixel(20, 244), qRgb(0, 0, 0));
    EXPECT_EQ(turned.pixel(21, 245), qRgb(0, 0, 0));
}

TEST_P(Rotation, WholeFrameEqualsQtRotationOfThePlainImage) {
    const std::vector<uint8_t> frame = randomFrame(7);
    QImage plain(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            plain.setPixel(x, y, formulaPixel(frame, x, y));
        }
    }
    const QImage turned = FrameConverter::convertFrame(frame.data(), frame.size(), {}).imageSrc;
    EXPECT_EQ(turned, FrameConverter::rotate270(plain));
}

TEST_P(Isotherm, LimitsHoldAtTheirExactRawBoundariesInEachUnit) {
    struct Case {
        const char* name;
        float fMax, fMin;
        int nUnit;
        uint16_t nLastInsideHigh;  // floor of the high bound in raw units
        uint16_t nFirstInsideLow;  // ceiling of the low bound
    };
    const Case cases[] = {
        {"celsius 20..30", 30.0f, 20.0f, 0, 19401, 18762},     // 19401.6, 18761.6
        {"kelvin", 303.15f, 293.15f, 1, 19401, 18762},         // the same range in K
        {"fahrenheit 68..86", 86.0f, 68.0f, 2, 19401, 18762},  // and in F
        {"fahrenheit 0..100", 100.0f, 0.0f, 2, 19899, 16344},  // 19899.4, 16343.8
        {"unknown unit is celsius", 30.0f, 20.0f, 7, 19401, 18762},
    };
    // A coloured pixel: (182, 69, 43), grey (11 R + 16 G + 5 B) >> 5 = 103.
    const QRgb colour = qRgb(182, 69, 43);
    const QRgb grey = qRgb(103, 103, 103);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameConverter::IsothermalRuler ruler;
        ruler.set(c.fMax, c.fMin, c.nUnit);
        std::vector<uint8_t> frame = blankFrame();
        const uint16_t raws[4] = {static_cast<uint16_t>(c.nFirstInsideLow - 1), c.nFirstInsideLow,
                                  c.nLastInsideHigh, static_cast<uint16_t>(c.nLastInsideHigh + 1)};
        for (int i = 0; i < 4; ++i) {
            setPair(frame, 2 * i, 3, 100, 100, 100, 200);
            setRaw(frame, 2 * i, 3, raws[i]);
        }
        const auto images =
            FrameConverter::convertFrame(frame.data(), frame.size(), ruler.bounds());
        EXPECT_EQ(images.imageDest.format(), QImage::Format_RGB32);
        EXPECT_EQ(shown(images.imageDest, 0, 3), grey);
        EXPECT_EQ(shown(images.imageDest, 2, 3), colour);
        EXPECT_EQ(shown(images.imageDest, 4, 3), colour);
        EXPECT_EQ(shown(images.imageDest, 6, 3), grey);
        // The source image keeps every colour.
        EXPECT_EQ(shown(images.imageSrc, 0, 3), colour);
        EXPECT_EQ(shown(images.imageSrc, 6, 3), colour);
    }
}

// Every raw value against bounds of every kind: fractional, whole, at and beyond both ends of the
// raw range, infinite, NaN (which excludes nothing, as the comparison t < NaN is false) and
// crossed (nothing inside).
TEST_P(Isotherm, EveryRawValueIsGreyedExactlyWhenTheComparisonSaysSo) {
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float fLow, fHigh;
    } cases[] = {
        {18761.6f, 19401.6f}, {18762.0f, 19401.0f}, {0.0f, 65535.0f},     {-5.5f, 0.25f},
        {65534.5f, 65535.5f}, {65535.0f, kInf},     {65535.5f, 70000.0f}, {-kInf, -1.0f},
        {kNan, 300.0f},       {300.0f, kNan},       {kNan, kNan},         {500.0f, 400.0f},
        {0.5f, 0.75f},
    };
    // Two frames hold every raw value; the colour is the same everywhere.
    const QRgb colour = qRgb(182, 69, 43);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fLow << " .. " << c.fHigh);
        FrameConverter::IsothermalBounds bounds;
        bounds.bEnabled = true;
        bounds.fLow = c.fLow;
        bounds.fHigh = c.fHigh;
        long nMismatches = 0;
        for (int nFirst = 0; nFirst < 65536; nFirst += kWidth * kHeight) {
            std::vector<uint8_t> frame = blankFrame();
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; x += 2) {
                    setPair(frame, x, y, 100, 100, 100, 200);
                    setRaw(frame, x, y, static_cast<uint16_t>(nFirst + y * kWidth + x));
                    setRaw(frame, x + 1, y, static_cast<uint16_t>(nFirst + y * kWidth + x + 1));
                }
            }
            const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), bounds);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const float t = rawAt(frame.data() + kTempOffset, x, y);
                    const QRgb expected = (t < c.fLow || t > c.fHigh) ? greyOf(colour) : colour;
                    if (shown(images.imageDest, x, y) != expected && ++nMismatches <= 5) {
                        ADD_FAILURE() << "raw " << t;
                    }
                }
            }
        }
        EXPECT_EQ(nMismatches, 0);
    }
}

// Whole frames of random bytes with temperatures around the bounds, against the formula pixel by
// pixel and Qt's own turn of the unturned pictures.
TEST_P(Isotherm, WholeFrameEqualsTheFormulaAndQtRotation) {
    std::vector<uint8_t> frame = randomFrame(23);
    std::mt19937 random(5);
    FrameConverter::IsothermalRuler ruler;
    ruler.set(30.0f, 20.0f, 0);
    const auto bounds = ruler.bounds();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Raw values from below the low bound to above the high one, both bounds' floor and
            // ceiling included.
            setRaw(frame, x, y, static_cast<uint16_t>(18400 + random() % 1360));
        }
    }
    setRaw(frame, 0, 0, 18761);
    setRaw(frame, 1, 0, 18762);
    setRaw(frame, 2, 0, 19401);
    setRaw(frame, 3, 0, 19402);
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    QImage highlighted(kWidth, kHeight, QImage::Format_RGB32);
    int nGrey = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb pixel = formulaPixel(frame, x, y);
            plain.setPixel(x, y, pixel);
            const float t = rawAt(frame.data() + kTempOffset, x, y);
            if (t < bounds.fLow || t > bounds.fHigh) {
                highlighted.setPixel(x, y, greyOf(pixel));
                ++nGrey;
            } else {
                highlighted.setPixel(x, y, pixel);
            }
        }
    }
    ASSERT_GT(nGrey, kWidth * kHeight / 4);
    ASSERT_LT(nGrey, kWidth * kHeight * 3 / 4);
    const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), bounds);
    EXPECT_EQ(images.imageSrc, FrameConverter::rotate270(plain));
    EXPECT_EQ(images.imageDest, FrameConverter::rotate270(highlighted));
}

TEST(IsothermRuler, CloseDisablesTheHighlightAndKeepsTheBounds) {
    FrameConverter::IsothermalRuler ruler;
    ruler.set(30.0f, 20.0f, 0);
    ruler.close();
    const auto bounds = ruler.bounds();
    EXPECT_FALSE(bounds.bEnabled);
    EXPECT_FLOAT_EQ(bounds.fHigh, 303.15f * 64.0f);
    std::vector<uint8_t> frame = blankFrame();
    setPair(frame, 0, 0, 100, 100, 100, 200);
    const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), bounds);
    EXPECT_EQ(shown(images.imageDest, 0, 0), qRgb(182, 69, 43));
    EXPECT_EQ(images.imageDest.format(), QImage::Format_ARGB32);
}
