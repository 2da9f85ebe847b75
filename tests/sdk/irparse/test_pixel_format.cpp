// Pixel-format conversions on small hand-made frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "irparse.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs small hand-written frames through the pixel converters and compares whole output buffers,
// which pins down rounding, clamping, channel order and row order together. Some destinations are
// prefilled with 0xEE, so that a byte the converter must leave alone shows up when it is written.
// The last test sends bad sizes and pointers through the converters and expects an error with the
// buffer unchanged. Where the message matters, the helper here sets log level 1, captures standard
// output while the callback runs, and then sets level 2 for the tests that follow.
std::string log_of(const std::function<void()>& emit) {
    irparse_log_register(1);
    testing::internal::CaptureStdout();
    emit();
    std::string out = testing::internal::GetCapturedStdout();
    irparse_log_register(2);
    return out;
}

}  // namespace

TEST(Grey, Y14AndY16Rules) {
    // The samples are the two ends, the middle and a value above the 14-bit range. 8192 * 255 /
    // 16383 is 127.5 and truncates to 127, where a plain shift by 6 would give 128. 20000 is held
    // at 255.
    const std::vector<uint16_t> y14 = {0, 8192, 16383, 20000};
    Bytes y8(4);
    ASSERT_EQ(y14_to_y8(y14.data(), 4, y8.data()), 0);
    EXPECT_THAT(y8, ElementsAre(0, 127, 255, 255));
    Bytes rgb(12);
    ASSERT_EQ(y14_to_rgb(y14.data(), 4, rgb.data()), 0);
    EXPECT_THAT(rgb, ElementsAre(0, 0, 0, 127, 127, 127, 255, 255, 255, 255, 255, 255));
    Bytes yuv(12);
    ASSERT_EQ(y14_to_yuv444(y14.data(), 4, yuv.data()), 0);
    EXPECT_THAT(yuv, ElementsAre(0, 128, 128, 127, 128, 128, 255, 128, 128, 255, 128, 128));

    // NV12: the Y plane, then half as many chroma bytes (rounded up) of 128; nothing beyond.
    const std::vector<uint16_t> three = {0, 16383, 8192};
    // Three luma bytes, (3 + 1) / 2 = 2 chroma bytes and one guard byte that must keep 0xEE. An
    // odd count is used because it is the case where rounding the chroma size down would lose a
    // byte.
    Bytes nv12(3 + 2 + 1, 0xEE);
    ASSERT_EQ(y14_to_nv12(three.data(), 3, nv12.data()), 0);
    EXPECT_THAT(nv12, ElementsAre(0, 255, 127, 128, 128, 0xEE));
    // The 16-bit samples scale by 65535: 32768 gives 127.5, truncated to 127, and 100 gives 0.39,
    // truncated to 0.
    const std::vector<uint16_t> y16 = {0, 32768, 65535, 100};
    Bytes nv12b(4 + 2 + 1, 0xEE);
    ASSERT_EQ(y16_to_nv12(y16.data(), 4, nv12b.data()), 0);
    EXPECT_THAT(nv12b, ElementsAre(0, 127, 255, 0, 128, 128, 0xEE));
    Bytes rgb16(12);
    ASSERT_EQ(y16_to_rgb(y16.data(), 2, 2, rgb16.data()), 0);
    EXPECT_THAT(rgb16, ElementsAre(0, 0, 0, 127, 127, 127, 255, 255, 255, 0, 0, 0));
    std::vector<uint16_t> out14(4);
    ASSERT_EQ(y16_to_y14(y16.data(), 4, out14.data()), 0);
    // Going to 14 bits drops the two low bits: 32768 / 4 = 8192 and 100 / 4 = 25. Scaling by 16383
    // / 65535 with truncation would turn the first into 8191.
    EXPECT_THAT(out14, ElementsAre(0, 8192, 0x3FFF, 25));
}

TEST(YuvToRgb, FloatingRuleAndClamping) {
    // Y = 255, U = 128, V = 255: R clamps to 255, G = 255 - 0.581 * 127 = 181.2 -> 181.
    const Bytes yuyv = {255, 128, 16, 255};
    Bytes rgb(6);
    ASSERT_EQ(yuv422_to_rgb(yuyv.data(), 2, rgb.data()), 0);
    // The second pixel shares V = 255: R = 16 + 1.14 * 127 = 160.8, truncated to 160, and G = 16 -
    // 0.581 * 127 is negative, so it clamps to 0. B stays at 16 because U is neutral.
    EXPECT_THAT(rgb, ElementsAre(255, 181, 255, 160, 0, 16));  // second pixel Y 16
    // Grey stays grey; both pixels of a group share its chroma.
    const Bytes grey = {100, 128, 200, 128};
    ASSERT_EQ(yuv422_to_rgb(grey.data(), 2, rgb.data()), 0);
    EXPECT_THAT(rgb, ElementsAre(100, 100, 100, 200, 200, 200));
    // U and V away from 128, truncated toward zero: Y 100, U 150 (+22), V 100 (-28).
    const Bytes yuv444 = {100, 150, 100};
    Bytes one(3);
    ASSERT_EQ(yuv444_to_rgb(yuv444.data(), 1, one.data()), 0);
    EXPECT_THAT(one, ElementsAre(68, 107, 144));  // 100-31.92, 100-8.668+16.268, 100+44.704
    // UYVY carries the same group in another byte order.
    const Bytes uyvy = {150, 100, 100, 100};
    Bytes two(6);
    ASSERT_EQ(uyvy_to_rgb(uyvy.data(), 2, 1, two.data()), 0);
    EXPECT_THAT(two, ElementsAre(68, 107, 144, 68, 107, 144));
}

TEST(YuvToRgb, PlanarWalks) {
    // 4 x 2 NV12: two 2 x 2 blocks; block 0 grey, block 1 U 150 / V 100.
    Bytes nv12 = {10, 20, 30, 40, 50, 60, 100, 100, 128, 128, 150, 100};
    Bytes rgb(4 * 2 * 3);
    ASSERT_EQ(nv12_to_rgb(nv12.data(), 4, 2, rgb.data()), 0);
    EXPECT_THAT(Bytes(rgb.begin(), rgb.begin() + 6), ElementsAre(10, 10, 10, 20, 20, 20));
    EXPECT_THAT(Bytes(rgb.begin() + 12, rgb.begin() + 18), ElementsAre(50, 50, 50, 60, 60, 60));
    // Offset 21 is pixel 7, the last of the second row. It has Y 100 with block 1's chroma, so the
    // result equals the packed case above and proves that the second luma row reuses the chroma.
    EXPECT_THAT(Bytes(rgb.begin() + 21, rgb.end()), ElementsAre(68, 107, 144));
    // Pixel 2 has Y 30 in the coloured block: 30 - 31.92 clamps to 0, 30 + 7.6 gives 37 and 30 +
    // 44.704 gives 74.
    EXPECT_THAT(Bytes(rgb.begin() + 6, rgb.begin() + 9), ElementsAre(0, 37, 74));  // Y 30
    // 2 x 2 NV16: one chroma pair per row.
    Bytes nv16 = {10, 20, 100, 100, 128, 128, 150, 100};
    Bytes rgb16(2 * 2 * 3);
    ASSERT_EQ(nv16_to_rgb(nv16.data(), 2, 2, rgb16.data()), 0);
    EXPECT_THAT(rgb16, ElementsAre(10, 10, 10, 20, 20, 20, 68, 107, 144, 68, 107, 144));
    Bytes yuyv(8);
    ASSERT_EQ(nv16_to_yuyv(nv16.data(), 2, 2, yuyv.data()), 0);
    EXPECT_THAT(yuyv, ElementsAre(10, 128, 20, 128, 100, 150, 100, 100));
}

// The integer rule gives 61, 112, 138 for the same Y, U and V that the floating rule turns into
// 68, 107, 144, so the two cannot share one implementation. Rows are written last to first, and
// each pixel gets an alpha of 255.
TEST(YuvToBgra, IntegerRuleAndBottomUpRows) {
    // 2 x 2: first row grey 50 / 60, second row Y 100 with U 150, V 100.
    const Bytes yuyv = {50, 128, 60, 128, 100, 150, 100, 100};
    Bytes bgra(16);
    ASSERT_EQ(yuyv_to_bgra32(yuyv.data(), 2, 2, bgra.data()), 0);
    // R = 100 + 140*-28/100 = 61 (-39.2 -> -39); G = 100 - 748/100 - -1988/100 = 100-7+19 = 112;
    // B = 100 + 3894/100 = 138.
    EXPECT_THAT(bgra, ElementsAre(138, 112, 61, 255, 138, 112, 61, 255,  // first destination row
                                  50, 50, 50, 255, 60, 60, 60, 255));    // = first source row
}

// An odd pixel count ends in half a group: the source holds only its Y and U bytes, so that
// pixel is left unwritten rather than read past the source's end.
TEST(YuvToBgra, TrailingOddPixelIsLeftUnwritten) {
    const Bytes yuyv = {50, 128, 60, 128, 70, 128};  // 3 x 1: one whole group and a lone Y, U
    // The V of the second group would be at source index 7, but the source ends at index 5. The
    // last four destination bytes keep 0xEE to show that the pixel was skipped.
    Bytes bgra(12, 0xEE);
    ASSERT_EQ(yuyv_to_bgra32(yuyv.data(), 3, 1, bgra.data()), 0);
    EXPECT_THAT(bgra, ElementsAre(50, 50, 50, 255, 60, 60, 60, 255, 0xEE, 0xEE, 0xEE, 0xEE));
}

TEST(Packed, ReorderingsAndInPlace) {
    const Bytes uyvy = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes out(8);
    ASSERT_EQ(uyvy_to_yuyv(uyvy.data(), 2, 2, out.data()), 0);
    EXPECT_THAT(out, ElementsAre(2, 1, 4, 3, 6, 5, 8, 7));
    // Source and destination are the same buffer here. Each pair has to be read in full before
    // either byte is written, or the swap would copy one value over the other.
    Bytes in_place = uyvy;
    ASSERT_EQ(uyvy_to_yuyv(in_place.data(), 2, 2, in_place.data()), 0);
    EXPECT_EQ(in_place, out);
    // VYUY: V Y0 U Y1 -> Y0 U Y1 V; YVYU: Y0 V Y1 U -> Y0 U Y1 V.
    const Bytes vyuy = {'V', 'a', 'U', 'b'};
    Bytes g(4);
    ASSERT_EQ(vyuy_to_yuyv(vyuy.data(), 2, 1, g.data()), 0);
    EXPECT_EQ(std::string(g.begin(), g.end()), "aUbV");
    const Bytes yvyu = {'a', 'V', 'b', 'U'};
    ASSERT_EQ(yvyu_to_yuyv(yvyu.data(), 2, 1, g.data()), 0);
    EXPECT_EQ(std::string(g.begin(), g.end()), "aUbV");
    // Only bytes 1 and 3 of a group trade places. In place, one of them must be held back while
    // the other is stored, otherwise U or V is lost.
    Bytes again = yvyu;
    ASSERT_EQ(yvyu_to_yuyv(again.data(), 2, 1, again.data()), 0);
    EXPECT_EQ(std::string(again.begin(), again.end()), "aUbV");
}

TEST(Packed, Yuv444ToYuv422AndLumaOffset) {
    // Chroma is the truncated mean of the two pixels: U = (100 + 103) / 2 = 101 and V = (201 + 50)
    // / 2 = 125. Both luma values are kept.
    const Bytes yuv444 = {10, 100, 201, 20, 103, 50};
    Bytes out(4, 0xEE);
    ASSERT_EQ(yuv444_to_yuv422(yuv444.data(), 2, out.data()), 0);
    EXPECT_THAT(out, ElementsAre(10, 101, 20, 125));
    Bytes untouched(4, 0xEE);
    // A single pixel makes no pair, so the call succeeds and writes nothing. Callers can't take a
    // return of 0 as proof that the output was filled.
    EXPECT_EQ(yuv444_to_yuv422(yuv444.data(), 1, untouched.data()), 0);
    EXPECT_THAT(untouched, ElementsAre(0xEE, 0xEE, 0xEE, 0xEE));

    const Bytes yuyv = {20, 1, 200, 2, 5, 3, 100, 4};
    // Chroma positions in the destination are never written, so they keep 0xEE. A caller who wants
    // a complete image in a separate buffer has to supply the chroma. Luma saturates: 200 + 100
    // becomes 255.
    Bytes dst(8, 0xEE);
    ASSERT_EQ(yuv422_add_y(yuyv.data(), 4, 100, dst.data()), 0);
    EXPECT_THAT(dst, ElementsAre(120, 0xEE, 255, 0xEE, 105, 0xEE, 200, 0xEE));
    // The offset is taken as a signed 16-bit value, so 0xFFF6 is 65526 - 65536 = -10. Luma 5 then
    // clamps to 0 instead of wrapping to 251.
    ASSERT_EQ(yuv422_add_y(yuyv.data(), 4, 0xFFF6, dst.data()), 0);  // -10
    EXPECT_THAT(dst, ElementsAre(10, 0xEE, 190, 0xEE, 0, 0xEE, 90, 0xEE));
}

TEST(Packed, RgbToBgr) {
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    Bytes bgr(6);
    ASSERT_EQ(rgb_to_bgr(rgb.data(), 2, bgr.data()), 0);
    EXPECT_THAT(bgr, ElementsAre(3, 2, 1, 6, 5, 4));
    int rc = 0;
    // The callback returns nothing, so the result code leaves it through a captured variable and
    // is checked after the log has been collected.
    const std::string log = log_of([&] { rc = rgb_to_bgr(rgb.data(), 0, bgr.data()); });
    EXPECT_EQ(rc, IRPARSE_ERROR_FAILED);
    EXPECT_THAT(log, HasSubstr("dudazuvazo error ["));
    EXPECT_THAT(log, HasSubstr("pixel number is 0"));
}

TEST(Cuts, RawAndFourPartFrames) {
    const Bytes src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Bytes a(3), b(4);
    // The parts are taken back to back: three bytes from offset 0, then four from offset 3. Source
    // bytes beyond the two lengths are ignored.
    ASSERT_EQ(raw_data_cut(src.data(), 3, 4, a.data(), b.data()), 0);
    EXPECT_THAT(a, ElementsAre(1, 2, 3));
    EXPECT_THAT(b, ElementsAre(4, 5, 6, 7));
    EXPECT_EQ(raw_data_cut(src.data(), -1, 4, a.data(), b.data()), IRPARSE_ERROR_FAILED);
    EXPECT_EQ(raw_data_cut(nullptr, 1, 1, a.data(), b.data()), IRPARSE_ERROR_FAILED);

    Bytes p1(1), p2(2), p3(3), p4(4);
    // Each part pairs a length with its destination, and each starts where the one before ended.
    // The lengths 1 + 2 + 3 + 4 use up the ten source bytes exactly.
    frame_part f1{1, p1.data()}, f2{2, p2.data()}, f3{3, p3.data()}, f4{4, p4.data()};
    ASSERT_EQ(pz700_frame_data_cut(src.data(), &f1, &f2, &f3, &f4), 0);
    EXPECT_THAT(p1, ElementsAre(1));
    EXPECT_THAT(p2, ElementsAre(2, 3));
    EXPECT_THAT(p3, ElementsAre(4, 5, 6));
    EXPECT_THAT(p4, ElementsAre(7, 8, 9, 10));
    frame_part missing{4, nullptr};
    EXPECT_EQ(pz700_frame_data_cut(src.data(), &f1, &f2, &f3, &missing), IRPARSE_ERROR_FAILED);
}

// Every conversion refuses NULL buffers and counts or dimensions that are zero, negative or
// would wrap, before touching a byte.
TEST(Refusals, NullZeroNegativeAndWrappingSizes) {
    // One small buffer serves as source and destination for all the calls. That works only because
    // each call must refuse before it reads or writes; 64 bytes would be far too few for the large
    // sizes below.
    Bytes buf(64, 0xEE);
    const uint16_t* w16 = reinterpret_cast<const uint16_t*>(buf.data());
    uint8_t* d = buf.data();
    using CountFn = std::function<int(int)>;
    using DimFn = std::function<int(int, int)>;
    const std::vector<CountFn> counted = {
        [&](int n) { return y14_to_y8(w16, n, d); },
        [&](int n) { return y14_to_rgb(w16, n, d); },
        [&](int n) { return y14_to_yuv444(w16, n, d); },
        [&](int n) { return y14_to_nv12(w16, n, d); },
        [&](int n) { return y16_to_nv12(w16, n, d); },
        [&](int n) { return y16_to_y14(w16, n, reinterpret_cast<uint16_t*>(d)); },
        [&](int n) { return yuv422_to_rgb(d, n, d); },
        [&](int n) { return yuv444_to_rgb(d, n, d); },
        [&](int n) { return yuv444_to_yuv422(d, n, d); },
        [&](int n) { return yuv422_add_y(d, n, 5, d); },
        [&](int n) { return rgb_to_bgr(d, n, d); },
    };
    const std::vector<DimFn> dimensioned = {
        [&](int w, int h) { return y16_to_rgb(w16, w, h, d); },
        [&](int w, int h) { return nv12_to_rgb(d, w, h, d); },
        [&](int w, int h) { return nv16_to_rgb(d, w, h, d); },
        [&](int w, int h) { return nv16_to_yuyv(d, w, h, d); },
        [&](int w, int h) { return uyvy_to_rgb(d, w, h, d); },
        [&](int w, int h) { return yuyv_to_bgra32(d, w, h, d); },
        [&](int w, int h) { return uyvy_to_yuyv(d, w, h, d); },
        [&](int w, int h) { return vyuy_to_yuyv(d, w, h, d); },
        [&](int w, int h) { return yvyu_to_yuyv(d, w, h, d); },
    };
    const Bytes before = buf;
    for (const CountFn& f : counted) {
        for (int n : {0, -2, 0x7FFFFFFF}) {
            EXPECT_EQ(f(n), IRPARSE_ERROR_FAILED) << n;
        }
    }
    for (const DimFn& f : dimensioned) {
        // Both of the last two pairs multiply to 2^32, which becomes 0 in 32-bit arithmetic. The
        // size check therefore can't rely on a product that has already wrapped.
        for (auto wh : {std::pair<int, int>{0, 2},
                        {2, 0},
                        {-2, 2},
                        {2, -2},
                        {65536, 65536},
                        {0x40000000, 4}}) {
            EXPECT_EQ(f(wh.first, wh.second), IRPARSE_ERROR_FAILED) << wh.first << "x" << wh.second;
        }
    }
    // Compared once after all the refused calls, so a single stray write by any converter in
    // either list fails here.
    EXPECT_EQ(buf, before);
    EXPECT_EQ(y14_to_y8(nullptr, 2, d), IRPARSE_ERROR_FAILED);
    EXPECT_EQ(uyvy_to_yuyv(d, 2, 2, nullptr), IRPARSE_ERROR_FAILED);
    int rc = 0;
    const std::string log = log_of([&] { rc = nv12_to_rgb(nullptr, 2, 2, d); });
    EXPECT_EQ(rc, IRPARSE_ERROR_FAILED);
    EXPECT_THAT(log, HasSubstr("data is NULL"));
    EXPECT_STREQ(irparse_version(), "dudazuvazo V2.2.34");
}
