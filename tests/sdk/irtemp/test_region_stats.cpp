// Region statistics and threshold alarms on small hand-made frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "irtemp.h"
#include "irtemp_internal.h"
#include "irtemp_test_support.h"

using irtemp_test::log_of;
using testing::HasSubstr;

namespace {

// The tests build small row-major frames in TestFrame and pass them on as a raw pointer plus one
// packed size, width in the low 16 bits and height in the high 16, so 6 x 5 becomes 0x00050006.
// Fill patterns make each pixel's value follow from its position, which lets the expected trimmed
// means be worked out by hand, rounding included. Refusal tests check the returned error code and
// often also the text that log_of captures while it runs the call. The alarm tests need no frame
// and classify plain values against a pair of thresholds.
uint32_t size_of(int w, int h) {
    return static_cast<uint32_t>(w) | (static_cast<uint32_t>(h) << 16);
}

struct TestFrame {
    int w;
    int h;
    std::vector<uint16_t> v;
    TestFrame(int width, int height, uint16_t fill)
        : w(width), h(height), v(width * height, fill) {}
    // There is no bounds check: an x equal to w lands on the first pixel of the next row.
    uint16_t& at(int x, int y) { return v[y * w + x]; }
    uint32_t size() const { return size_of(w, h); }
};

}  // namespace

TEST(RegionStats, UniformFrameGivesItsValueEverywhere) {
    TestFrame f(6, 5, 1234);
    uint16_t p = 0;
    ASSERT_EQ(get_point_temp(f.v.data(), f.size(), temp_point{0, 0}, &p), 0);
    EXPECT_EQ(p, 1234);
    max_min_temp_info info{};
    // The line runs from the lower left corner to the upper right one, so both ends lie where
    // neighbours are missing.
    const temp_line line{0, 4, 5, 0};
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &line, &info), 0);
    EXPECT_EQ(info.max_temp, 1234);
    EXPECT_EQ(info.min_temp, 1234);
    EXPECT_EQ(info.avg_temp, 1234);
    const temp_rect rect{0, 0, 6, 5};
    ASSERT_EQ(get_rect_temp(f.v.data(), f.size(), &rect, &info), 0);
    EXPECT_EQ(info.avg_temp, 1234);
    // Equal values everywhere: the last pixel in scan order holds both positions.
    EXPECT_EQ(info.max_temp_point.x, 5);
    EXPECT_EQ(info.max_temp_point.y, 4);
    EXPECT_EQ(info.min_temp_point.x, 5);
    EXPECT_EQ(info.min_temp_point.y, 4);
}

TEST(RegionStats, PointTrimmedMeanAndCorner) {
    TestFrame f(4, 4, 0);
    int n = 0;
    for (uint16_t& v : f.v) {
        // Pixel (x, y) holds 100 + 10 * (4 * y + x), so the centre (1, 1) is 150.
        v = static_cast<uint16_t>(100 + 10 * n++);
    }
    // Inside: the 3 x 3 around (1, 1) is 100,110,120,140,150,160,180,190,200.
    uint16_t p = 0;
    ASSERT_EQ(get_point_temp(f.v.data(), f.size(), temp_point{1, 1}, &p), 0);
    // The nine values sum to 1350; dropping 200 and 100 leaves 1050, and adding 3 before dividing
    // by 7 rounds to the nearest: 1053 / 7 = 150.
    EXPECT_EQ(p, (100 + 110 + 120 + 140 + 150 + 160 + 180 + 190 + 200 - 200 - 100 + 3) / 7);
    // Corner (0, 0): four pixels inside (100, 110, 140, 150) and five copies of the centre (100).
    ASSERT_EQ(get_point_temp(f.v.data(), f.size(), temp_point{0, 0}, &p), 0);
    // The centre counts six times, once for itself and five times for missing neighbours. The sum
    // of 1000 less 150 and 100 is 750, and 753 / 7 gives 107.
    EXPECT_EQ(p, (100 * 6 + 110 + 140 + 150 - 150 - 100 + 3) / 7);
    // One defective pixel sets neither the maximum nor the minimum.
    TestFrame flat(5, 5, 500);
    // The 60000 is dropped as the maximum and one 500 as the minimum, leaving seven times 500.
    flat.at(2, 2) = 60000;
    ASSERT_EQ(get_point_temp(flat.v.data(), flat.size(), temp_point{2, 2}, &p), 0);
    EXPECT_EQ(p, 500);
}

TEST(RegionStats, EqualExtremesTakeTheLaterPosition) {
    TestFrame f(7, 7, 100);
    // The blocks are 2 x 2 because a 3 x 3 trimmed mean would drop a lone 900. Around a whole
    // block it keeps three of them: (3 * 900 + 4 * 100 + 3) / 7 = 443.
    f.at(1, 1) = f.at(1, 2) = f.at(2, 1) = f.at(2, 2) = 900;  // block A
    f.at(4, 4) = f.at(4, 5) = f.at(5, 4) = f.at(5, 5) = 900;  // block B, later in scan order
    max_min_temp_info info{};
    const temp_rect rect{0, 0, 7, 7};
    ASSERT_EQ(get_rect_temp(f.v.data(), f.size(), &rect, &info), 0);
    EXPECT_GT(info.max_temp, 100);
    // Neighbourhoods touching block A reach down to row 3 at most, so a row of 4 or more can only
    // belong to block B.
    EXPECT_GE(info.max_temp_point.y, 4);
    EXPECT_EQ(info.min_temp, 100);
    EXPECT_EQ(info.min_temp_point.x, 6);
    EXPECT_EQ(info.min_temp_point.y, 6);
}

TEST(RegionStats, AverageSumsInSixtyFourBits) {
    // 256 x 192 x 65535 exceeds 32 bits; the average must still be 65535.
    TestFrame f(256, 192, 65535);
    max_min_temp_info info{};
    const temp_rect rect{0, 0, 256, 192};
    ASSERT_EQ(get_rect_temp(f.v.data(), f.size(), &rect, &info), 0);
    EXPECT_EQ(info.avg_temp, 65535);
    EXPECT_EQ(info.min_temp, 65535);
}

TEST(RegionStats, RectangleEdgesAndRefusals) {
    TestFrame f(8, 6, 300);
    max_min_temp_info info{};
    // This rectangle just fits: 5 + 3 = 8 and 2 + 4 = 6 equal the frame's width and height.
    const temp_rect right_edge{5, 2, 3, 4};
    EXPECT_EQ(get_rect_temp(f.v.data(), f.size(), &right_edge, &info), 0);
    // The first two overshoot by one pixel, on the right and at the bottom. In the last, 1 +
    // 0xFFFFFFFF wraps to 0 in 32 bits, so a bounds check on a 32-bit sum would let it through.
    const temp_rect bad[] = {{6, 2, 3, 4}, {0, 3, 2, 4}, {-1, 0, 2, 2},         {0, -1, 2, 2},
                             {0, 0, 0, 2}, {0, 0, 2, 0}, {1, 1, 0xFFFFFFFFu, 2}};
    for (const temp_rect& r : bad) {
        int rc = 0;
        const std::string log =
            log_of(1, [&] { rc = get_rect_temp(f.v.data(), f.size(), &r, &info); });
        EXPECT_EQ(rc, IRTEMP_ERROR_PARAM) << r.x << " " << r.y << " " << r.width;
        EXPECT_THAT(log, HasSubstr("the rect is invalid"));
    }
    EXPECT_EQ(get_rect_temp(nullptr, f.size(), &right_edge, &info), IRTEMP_ERROR_PARAM);
}

TEST(RegionStats, BadFrameSizesAndPointsAreRefused) {
    TestFrame f(4, 4, 1);
    uint16_t p = 0;
    // After the zero sizes come a width and a height of 0x8000, one more than a signed 16-bit
    // value can hold.
    for (uint32_t size :
         {size_of(0, 4), size_of(4, 0), 0u, 0x8000u | (4u << 16), 4u | 0x80000000u}) {
        EXPECT_EQ(get_point_temp(f.v.data(), size, temp_point{0, 0}, &p), IRTEMP_ERROR_PARAM)
            << size;
    }
    // Valid coordinates run from 0 to 3, so each point is one step outside a different edge.
    for (const temp_point pt :
         {temp_point{4, 0}, temp_point{0, 4}, temp_point{-1, 0}, temp_point{0, -1}}) {
        int rc = 0;
        const std::string log =
            log_of(1, [&] { rc = get_point_temp(f.v.data(), f.size(), pt, &p); });
        EXPECT_EQ(rc, IRTEMP_ERROR_PARAM);
        EXPECT_THAT(log, HasSubstr("the point is invalid"));
    }
    EXPECT_EQ(get_point_temp(nullptr, f.size(), temp_point{0, 0}, &p), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(get_point_temp(f.v.data(), f.size(), temp_point{0, 0}, nullptr), IRTEMP_ERROR_PARAM);
}

TEST(LineStats, HorizontalAndVerticalLines) {
    TestFrame f(6, 4, 0);
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) {
            // The value spells out its position: 1021 is the pixel at x = 2, y = 1.
            f.at(x, y) = static_cast<uint16_t>(1000 + 10 * x + y);
        }
    }
    max_min_temp_info info{};
    // Two pixels, right to left: n = 2; neighbours beyond the ends are used when inside.
    const temp_line two{3, 1, 2, 1};
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &two, &info), 0);
    // Point (2,1): 1001 1011 1021 1031 1041 -> (sum - max - min + 1) / 3 = 1021; point (3,1): 1031.
    EXPECT_EQ(info.min_temp, 1021);
    EXPECT_EQ(info.max_temp, 1031);
    // Half the point count is added before dividing, so averages round to the nearest.
    EXPECT_EQ(info.avg_temp, (1021 + 1031 + 1) / 2);
    EXPECT_EQ(info.max_temp_point.x, 3);
    // The frame edge: at x = 0 the two missing neighbours take the centre's value.
    const temp_line edge{0, 2, 1, 2};
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &edge, &info), 0);
    // The centre 1002 counts three times; with 1022 and one 1002 dropped, (1002 + 1002 + 1012 + 1)
    // / 3 = 1005. The other point, (1, 2), comes to 1015, so this one is the minimum.
    EXPECT_EQ(info.min_temp, (1002 * 3 + 1012 + 1022 - 1022 - 1002 + 1) / 3);
    // Vertical.
    const temp_line vert{4, 0, 4, 3};
    // Column 4 holds 1040 to 1043 from top to bottom, so the extremes belong at the line's two
    // ends.
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &vert, &info), 0);
    EXPECT_EQ(info.max_temp_point.y, 3);
    EXPECT_EQ(info.min_temp_point.y, 0);
}

TEST(LineStats, Refusals) {
    TestFrame f(6, 4, 7);
    max_min_temp_info info{};
    const temp_line point{2, 2, 2, 2};
    int rc = 0;
    std::string log = log_of(1, [&] { rc = get_line_temp(f.v.data(), f.size(), &point, &info); });
    EXPECT_EQ(rc, IRTEMP_ERROR_PARAM);
    // The match is letter for letter, so the spelling here must follow the logged text.
    EXPECT_THAT(log, HasSubstr("this is point temperture"));
    // The lines leave the frame at x = 6, x = -1 and y = 4, each with one end still inside.
    for (const temp_line l :
         {temp_line{0, 0, 6, 0}, temp_line{-1, 0, 3, 0}, temp_line{0, 0, 3, 4}}) {
        log = log_of(1, [&] { rc = get_line_temp(f.v.data(), f.size(), &l, &info); });
        EXPECT_EQ(rc, IRTEMP_ERROR_PARAM);
        EXPECT_THAT(log, HasSubstr("line parameter is not valid"));
    }
    EXPECT_EQ(get_line_temp(nullptr, f.size(), &point, &info), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(get_line_temp(f.v.data(), size_of(0, 4), &point, &info), IRTEMP_ERROR_PARAM);
}

TEST(LineStats, SlopeLines) {
    TestFrame f(8, 8, 0);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            f.at(x, y) = static_cast<uint16_t>(100 * x + y);
        }
    }
    max_min_temp_info info{};
    // Four points (k = 1): every neighbour index lies outside [2, n - 2), so each point keeps its
    // own value: (0,0)=0 ... (3,3)=303.
    const temp_line diag{0, 0, 3, 3};
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &diag, &info), 0);
    EXPECT_EQ(info.min_temp, 0);
    EXPECT_EQ(info.max_temp, 303);
    // The sum is 606, and 608 / 4 = 152 shows that the exact 151.5 rounds up.
    EXPECT_EQ(info.avg_temp, (0 + 101 + 202 + 303 + 2) / 4);
    EXPECT_EQ(info.max_temp_point.x, 3);
    EXPECT_EQ(info.max_temp_point.y, 3);
    // k = -1 steps along x too; right to left gives the same points as left to right.
    const temp_line down{0, 5, 5, 0};
    const temp_line up{5, 0, 0, 5};
    max_min_temp_info a{};
    max_min_temp_info b{};
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &down, &a), 0);
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &up, &b), 0);
    EXPECT_EQ(a.max_temp, b.max_temp);
    EXPECT_EQ(a.min_temp, b.min_temp);
    EXPECT_EQ(a.avg_temp, b.avg_temp);
    EXPECT_EQ(a.max_temp_point.x, b.max_temp_point.x);
    EXPECT_EQ(a.max_temp_point.y, b.max_temp_point.y);
    // Along this diagonal the value is 99 * x + 5, so the maximum lies at (5, 0), the last point
    // of one line and the first of the other.
    EXPECT_EQ(a.max_temp_point.x, 5);
    EXPECT_EQ(a.max_temp_point.y, 0);
    // Steep (k = 3): steps along y, x rounded half up: points (0,0) (0,1) (1,2) (1,3) (1,4)?
    // With k = 3, x = t / 3: 0, 0.33, 0.67, 1 -> 0, 0, 1, 1.
    const temp_line steep{0, 0, 1, 3};
    ASSERT_EQ(get_line_temp(f.v.data(), f.size(), &steep, &info), 0);
    EXPECT_EQ(info.max_temp, 103);
    EXPECT_EQ(info.min_temp, 0);
    // The points (0,0), (0,1), (1,2) and (1,3) hold 0, 1, 102 and 103, so the average is 208 / 4 =
    // 52.
    EXPECT_EQ(info.avg_temp, (0 + 1 + 102 + 103 + 2) / 4);
}

TEST(Alarms, Classes) {
    // The upper threshold comes first. Both limits count as inside: 500 and 100 give 0, 501 gives
    // 1 and 50 gives 2.
    const temp_alarm_threshold th{500, 100};
    const std::pair<uint16_t, int> points[] = {{50, 2}, {100, 0}, {300, 0}, {500, 0}, {501, 1}};
    for (const auto& c : points) {
        EXPECT_EQ(point_over_threshold_alarm(th, c.first), c.second) << c.first;
    }
    // An upper threshold below the lower one gives 3, although 300 lies between them.
    EXPECT_EQ(point_over_threshold_alarm(temp_alarm_threshold{100, 500}, 300), 3);
    struct Case {
        uint16_t max, min, avg;
        int expected;
    };
    // When both limits are broken, as with 600 and 50, the upper one decides and the result is 1.
    // The average stays at 300 throughout.
    const Case cases[] = {{400, 200, 300, 0},
                          {600, 200, 300, 1},
                          {400, 50, 300, 2},
                          {600, 50, 300, 1},
                          {500, 100, 300, 0}};
    for (const Case& c : cases) {
        max_min_temp_info info{};
        info.max_temp = c.max;
        info.min_temp = c.min;
        info.avg_temp = c.avg;
        EXPECT_EQ(line_rect_over_threshold_alarm(th, &info), c.expected) << c.max << " " << c.min;
    }
    max_min_temp_info info{};
    EXPECT_EQ(line_rect_over_threshold_alarm(temp_alarm_threshold{-5, 5}, &info), 3);
}

TEST(Helpers, ArrayAverageAndVersion) {
    const uint16_t v[5] = {10, 20, 30, 40, 1000};
    uint16_t out = 0;
    ASSERT_EQ(get_array_average_value(v, 5, &out), 0);
    // The extremes 10 and 1000 are dropped, and (90 + 1) / 3 = 30.
    EXPECT_EQ(out, (20 + 30 + 40 + 1) / 3);
    // Dropping the two extremes of two values would leave nothing to average.
    EXPECT_EQ(get_array_average_value(v, 2, &out), IRTEMP_ERROR_PARAM);
    EXPECT_EQ(get_array_average_value(nullptr, 5, &out), IRTEMP_ERROR_PARAM);
    EXPECT_STREQ(irtemp_version(), "ruzururez V2.2.34");
}
