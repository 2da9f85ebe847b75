// YUYV -> RGB, the 270-degree turn and the isothermal highlight of a camera frame.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <random>
#include <vector>

#include "CameraFrame.h"
#include "FrameConverter.h"

using namespace CameraFrame;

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

}  // namespace

TEST(YuyvToRgb, PixelPairsWithTruncationAndClampingAtBothEnds) {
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

// The vectorised conversion against the formula on every Y/U/V triple: for each U, all V with
// every Y as the left pixel of a pair (even Y) or the right one (odd Y).
TEST(YuyvToRgb, FastConversionEqualsTheFormulaOnAllTriples) {
    constexpr int kPixels = 256 * 256;  // all V, all Y
    std::vector<uint8_t> yuyv(kPixels * 2);
    std::vector<QRgb> out(kPixels);
    long nMismatches = 0;
    for (int u = 0; u < 256; ++u) {
        for (int v = 0; v < 256; ++v) {
            for (int y = 0; y < 256; y += 2) {
                uint8_t* p = yuyv.data() + (v * 256 + y) * 2;
                p[0] = static_cast<uint8_t>(y);
                p[1] = static_cast<uint8_t>(u);
                p[2] = static_cast<uint8_t>(y + 1);
                p[3] = static_cast<uint8_t>(v);
            }
        }
        FrameConverter::convertYuyvPixels(yuyv.data(), kPixels, out.data());
        for (int v = 0; v < 256; ++v) {
            for (int y = 0; y < 256; ++y) {
                const auto rgb = FrameConverter::yuvToRgb(y, u, v);
                const QRgb expected = qRgb(rgb.r, rgb.g, rgb.b);
                if (out[v * 256 + y] != expected && ++nMismatches <= 10) {
                    ADD_FAILURE() << "Y " << y << " U " << u << " V " << v << ": " << std::hex
                                  << out[v * 256 + y] << " instead of " << expected;
                }
            }
        }
    }
    EXPECT_EQ(nMismatches, 0);
}

TEST(YuyvToRgb, PlainConversionIsOneArgbImageForBothSides) {
    std::vector<uint8_t> frame = blankFrame();
    const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), {});
    EXPECT_EQ(images.imageSrc.format(), QImage::Format_ARGB32);
    EXPECT_EQ(images.imageSrc.size(), QSize(192, 256));
    EXPECT_EQ(images.imageSrc, images.imageDest);
}

TEST(YuyvToRgb, FrameOfTheWrongSizeIsRefused) {
    std::vector<uint8_t> frame = blankFrame();
    EXPECT_TRUE(FrameConverter::convertFrame(frame.data(), kBufferSize - 1, {}).imageSrc.isNull());
    EXPECT_TRUE(FrameConverter::convertFrame(frame.data(), kBufferSize + 2, {}).imageDest.isNull());
    EXPECT_TRUE(FrameConverter::convertFrame(nullptr, kBufferSize, {}).imageSrc.isNull());
}

TEST(Rotation, MarkedPixelLandsWhereQtRotationPutsIt) {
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

TEST(Rotation, WholeFrameEqualsQtRotationOfThePlainImage) {
    std::mt19937 random(7);
    std::vector<uint8_t> frame(kBufferSize);
    for (auto& byte : frame) {
        byte = static_cast<uint8_t>(random());
    }
    QImage plain(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = frame.data() + y * 512 + (x / 2) * 4;
            const auto rgb = FrameConverter::yuvToRgb(p[(x & 1) ? 2 : 0], p[1], p[3]);
            plain.setPixel(x, y, qRgb(rgb.r, rgb.g, rgb.b));
        }
    }
    const QImage turned = FrameConverter::convertFrame(frame.data(), frame.size(), {}).imageSrc;
    EXPECT_EQ(turned, FrameConverter::rotate270(plain));
}

TEST(Isotherm, LimitsHoldAtTheirExactRawBoundariesInEachUnit) {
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

// Whole frames of random bytes with temperatures around the bounds, against the formula pixel by
// pixel and Qt's own turn of the unturned pictures.
TEST(Isotherm, WholeFrameEqualsTheFormulaAndQtRotation) {
    std::mt19937 random(23);
    std::vector<uint8_t> frame(kBufferSize);
    for (auto& byte : frame) {
        byte = static_cast<uint8_t>(random());
    }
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
            const uint8_t* p = frame.data() + y * 512 + (x / 2) * 4;
            const auto rgb = FrameConverter::yuvToRgb(p[(x & 1) ? 2 : 0], p[1], p[3]);
            plain.setPixel(x, y, qRgb(rgb.r, rgb.g, rgb.b));
            const float t = CameraFrame::rawAt(frame.data() + kTempOffset, x, y);
            if (t < bounds.fLow || t > bounds.fHigh) {
                const int g = FrameConverter::grey(rgb);
                highlighted.setPixel(x, y, qRgb(g, g, g));
                ++nGrey;
            } else {
                highlighted.setPixel(x, y, qRgb(rgb.r, rgb.g, rgb.b));
            }
        }
    }
    ASSERT_GT(nGrey, kWidth * kHeight / 4);
    ASSERT_LT(nGrey, kWidth * kHeight * 3 / 4);
    const auto images = FrameConverter::convertFrame(frame.data(), frame.size(), bounds);
    EXPECT_EQ(images.imageSrc, FrameConverter::rotate270(plain));
    EXPECT_EQ(images.imageDest, FrameConverter::rotate270(highlighted));
}

TEST(Isotherm, CloseDisablesTheHighlightAndKeepsTheBounds) {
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
