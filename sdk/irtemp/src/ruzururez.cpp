// Region temperature statistics (point, line, rectangle) and threshold alarms.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <new>
#include <vector>

#include "irtemp.h"
#include "irtemp_internal.h"
#include "irtemp_log.h"

namespace {

// Non-owning view of a row-major image. The pixel buffer belongs to the caller and must stay valid
// while the view is in use.
struct Frame {
    const uint16_t* data;
    int width;
    int height;

    bool contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    // Does no bounds check, so callers have to establish contains first or go through at_or.
    uint16_t at(int x, int y) const {
        return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
    // Value at (x, y), or the centre's value when (x, y) lies outside the frame.
    uint16_t at_or(int x, int y, uint16_t centre) const {
        return contains(x, y) ? at(x, y) : centre;
    }
};

// Width and height from the packed size; both must be 1..32767.
bool unpack_size(uint32_t frame_size, int* width, int* height) {
    // The low half is the width and the high half the height: 0x01000140 means 320 wide and 256
    // high.
    const int w = static_cast<int>(frame_size & 0xFFFF);
    const int h = static_cast<int>(frame_size >> 16);
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// Trimmed mean: the largest and smallest value dropped, the rest averaged with half-up rounding.
uint16_t trimmed_mean(const uint16_t* v, int num) {
    uint64_t sum = 0;
    // Starting from the first value instead of a constant makes lo and hi correct for whatever
    // range the data has.
    uint16_t lo = v[0];
    uint16_t hi = v[0];
    for (int i = 0; i < num; ++i) {
        sum += v[i];
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    // num must be at least 3, or the divisor would be zero or wrap around. Internal callers pass 5
    // or 9, and get_array_average_value checks the length it is given.
    const uint64_t n = static_cast<uint64_t>(num - 2);
    // One copy of each extreme is removed, so a repeated maximum still counts. For 10, 12, 13, 14,
    // 90 the remaining sum is 39 and (39 + 1) / 3 = 13; the single outlier has no effect.
    return static_cast<uint16_t>((sum - hi - lo + n / 2) / n);
}

// Running maximum, minimum (the later of equal values wins) and 64-bit sum.
struct Stats {
    // The zeros here and in min are placeholders: while count is 0, add takes its first value for
    // both.
    uint16_t max = 0;
    uint16_t min = 0;
    temp_point max_at{0, 0};
    temp_point min_at{0, 0};
    uint64_t sum = 0;
    uint64_t count = 0;

    // Equal values replace the stored position, so the reported point depends on scan order: on a
    // tie it is the one furthest right or down in line and rectangle scans that run that way.
    void add(uint16_t v, int x, int y) {
        if (count == 0 || v >= max) {
            max = v;
            max_at = {x, y};
        }
        if (count == 0 || v <= min) {
            min = v;
            min_at = {x, y};
        }
        sum += v;
        ++count;
    }

    // Needs at least one added value, since count is the divisor. The callers scan ranges that
    // cannot be empty.
    void write(max_min_temp_info* info) const {
        info->max_temp = max;
        info->min_temp = min;
        // Adding half the count rounds half up: 7 and 8 give (15 + 1) / 2 = 8.
        info->avg_temp = static_cast<uint16_t>((sum + count / 2) / count);
        info->max_temp_point = max_at;
        info->min_temp_point = min_at;
    }
};

// Smooths one pixel with its 3 x 3 surroundings, averaging seven of the nine values. frame_size
// must be the packed form of the same dimensions that f holds, because the square read unpacks it
// again.
int square_mean(const Frame& f, uint32_t frame_size, int x, int y, uint16_t* out) {
    uint16_t square[9];
    if (get_pixel_square_array(f.data, frame_size, temp_point{x, y}, 3, square) != IRTEMP_SUCCESS) {
        IRTEMP_ERROR("get pixel square array error");
        return IRTEMP_ERROR_SQUARE_ARRAY;
    }
    *out = trimmed_mean(square, 9);
    return IRTEMP_SUCCESS;
}

// Neighbour arrays of a horizontal or vertical line: five pixels along the axis (dx, dy).
int straight_neighbours(const uint16_t* frame, const Frame& f, int x, int y, int dx, int dy,
                        uint16_t out[5]) {
    if (frame == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const uint16_t centre = f.at(x, y);
    // The window follows the axis past the ends of the line as long as it stays in the frame, so
    // pixels beyond an end contribute to it. Positions outside the frame repeat the centre.
    for (int j = -2; j <= 2; ++j) {
        out[j + 2] = f.at_or(x + j * dx, y + j * dy, centre);
    }
    return IRTEMP_SUCCESS;
}

// Scans a horizontal or vertical line, smoothing along its own direction, and collects statistics
// from the smoothed values rather than from raw pixels.
int straight_line(const uint16_t* frame, const Frame& f, const temp_line* line, bool horizontal,
                  max_min_temp_info* info) {
    const bool ok = horizontal ? (line->x1 != line->x2 && line->y1 == line->y2)
                               : (line->x1 == line->x2 && line->y1 != line->y2);
    if (!ok) {
        IRTEMP_ERROR("line parameter is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // Sorting the ends makes the result independent of the direction in which the line was given,
    // including which of several equal extremes is reported.
    const int from = horizontal ? std::min(line->x1, line->x2) : std::min(line->y1, line->y2);
    const int to = horizontal ? std::max(line->x1, line->x2) : std::max(line->y1, line->y2);
    Stats stats;
    // Both ends are included, and they differ after the check above, so at least two values reach
    // stats.write.
    for (int p = from; p <= to; ++p) {
        const int x = horizontal ? p : line->x1;
        const int y = horizontal ? line->y1 : p;
        uint16_t neighbours[5];
        if (straight_neighbours(frame, f, x, y, horizontal ? 1 : 0, horizontal ? 0 : 1,
                                neighbours) != IRTEMP_SUCCESS) {
            if (horizontal) {
                IRTEMP_ERROR("get pixel horz neighb array error");
                return IRTEMP_ERROR_HORZ_NEIGHB;
            }
            IRTEMP_ERROR("get pixel vert neighb array error");
            return IRTEMP_ERROR_VERT_NEIGHB;
        }
        stats.add(trimmed_mean(neighbours, 5), x, y);
    }
    stats.write(info);
    return IRTEMP_SUCCESS;
}

// Half-up rounding of a single-precision value, as an integer coordinate.
int half_up(float v) {
    // Works with the floor so that negative values also round upwards at one half: 2.5 becomes 3
    // and -2.5 becomes -2.
    const double d = v;
    const double fl = std::floor(d);
    return static_cast<int>(static_cast<float>(d - fl >= 0.5 ? fl + 1 : fl));
}

// Turns a slanted line into one pixel per step along its longer axis, then smooths along those
// pixels. From (0,0) to (4,2) the slope is 0.5 and the points are (0,0), (1,1), (2,1), (3,2) and
// (4,2).
int slope_line(const uint16_t* frame, const Frame& f, const temp_line* line,
               max_min_temp_info* info) {
    if (line->x1 == line->x2 || line->y1 == line->y2) {
        IRTEMP_ERROR("line parameter is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // The check above rules out equal x values, so the divisor is not zero, and equal y values, so
    // k is not zero when it divides later on.
    const float k = (static_cast<float>(line->y1) - static_cast<float>(line->y2)) /
                    (static_cast<float>(line->x1) - static_cast<float>(line->x2));
    // The walk starts at the left end, so x does not decrease along it and reversed input gives
    // the same points.
    const bool first_left = line->x1 < line->x2;
    const int x0 = first_left ? line->x1 : line->x2;
    const int y0 = first_left ? line->y1 : line->y2;
    // The longer extent plus one counts both ends and leaves no gap between neighbouring points.
    const int n = std::max(std::abs(line->x2 - line->x1), std::abs(line->y2 - line->y1)) + 1;

    std::vector<temp_point> points;
    // The caller is a function with C linkage, so a failed allocation is turned into an error code
    // here instead of leaving as an exception.
    try {
        points.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        IRTEMP_ERROR("alloc point set memory failed");
        return IRTEMP_ERROR_NO_MEMORY;
    }
    for (int i = 0; i < n; ++i) {
        // Shallow lines advance in x and compute y; steeper ones advance in y and compute x.
        if (k >= -1.0f && k <= 1.0f) {
            points[i] = {x0 + i, half_up(static_cast<float>(x0 + i - x0) * k + y0)};
        } else {
            // Seen from the left end, a slope below -1 means y falls, so the walk counts downwards
            // from y0.
            const int t = k > 1.0f ? y0 + i : y0 - i;
            points[i] = {half_up(static_cast<float>(t - y0) / k + x0), t};
        }
        // All points are verified before the second loop reads pixels through f.at, which does not
        // check them.
        if (!f.contains(points[i].x, points[i].y)) {
            IRTEMP_ERROR("line parameter is invalid");
            return IRTEMP_ERROR_PARAM;
        }
    }
    if (frame == nullptr) {
        IRTEMP_ERROR("data is NULL");
        IRTEMP_ERROR("get pixel slope neighb array error");
        return IRTEMP_ERROR_SLOPE_NEIGHB;
    }
    Stats stats;
    for (int i = 0; i < n; ++i) {
        // Both ends lie in the frame and the rounding stays between them, so every point does.
        const uint16_t centre = f.at(points[i].x, points[i].y);
        uint16_t neighbours[5];
        for (int j = i - 2; j <= i + 2; ++j) {
            // Neighbours are taken along the line by position, not from the surrounding image. The
            // first two and last two positions are replaced by the centre's value, which also
            // keeps j inside the array. A line of four points or fewer therefore averages five
            // copies of its own pixel.
            neighbours[j - i + 2] = (j < 2 || j >= n - 2) ? centre : f.at(points[j].x, points[j].y);
        }
        stats.add(trimmed_mean(neighbours, 5), points[i].x, points[i].y);
    }
    stats.write(info);
    return IRTEMP_SUCCESS;
}

}  // namespace

extern "C" {

// Copies a square around a point, row by row from the top left. The side is 2 * (size / 2) + 1, so
// out needs 9 entries for size 3 and 25 for size 4 or 5.
int get_pixel_square_array(const uint16_t* frame, uint32_t frame_size, temp_point point,
                           uint8_t size, uint16_t* out) {
    if (frame == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    Frame f{frame, 0, 0};
    // The order matters: unpack_size fills the width and height that contains then compares with.
    if (!unpack_size(frame_size, &f.width, &f.height) || !f.contains(point.x, point.y)) {
        IRTEMP_ERROR("the point is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const int half = size / 2;
    const uint16_t centre = f.at(point.x, point.y);
    int n = 0;
    for (int r = point.y - half; r <= point.y + half; ++r) {
        for (int c = point.x - half; c <= point.x + half; ++c) {
            out[n++] = f.at_or(c, r, centre);
        }
    }
    return IRTEMP_SUCCESS;
}

int get_array_average_value(const uint16_t* data, int num, uint16_t* out) {
    if (data == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Two values are dropped from the average, so at least one more has to remain.
    if (num < 3) {
        IRTEMP_ERROR("num is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    *out = trimmed_mean(data, num);
    return IRTEMP_SUCCESS;
}

// Returns the smoothed value of a pixel, the same that get_rect_temp uses for that position.
int get_point_temp(const uint16_t* frame, uint32_t frame_size, temp_point point,
                   uint16_t* point_temp) {
    if (frame == nullptr || point_temp == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    Frame f{frame, 0, 0};
    if (!unpack_size(frame_size, &f.width, &f.height) || !f.contains(point.x, point.y)) {
        IRTEMP_ERROR("the point is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return square_mean(f, frame_size, point.x, point.y, point_temp);
}

// Sends the line to the scan that suits its direction. Whatever went wrong inside is reported as
// one error code per direction, with the detail left to the log.
int get_line_temp(const uint16_t* frame, uint32_t frame_size, const temp_line* line,
                  max_min_temp_info* info) {
    if (frame == nullptr || line == nullptr || info == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    Frame f{frame, 0, 0};
    if (!unpack_size(frame_size, &f.width, &f.height) || !f.contains(line->x1, line->y1) ||
        !f.contains(line->x2, line->y2)) {
        IRTEMP_ERROR("line parameter is not valid");
        return IRTEMP_ERROR_PARAM;
    }
    // Coinciding ends have no direction. They are refused here, so the tests below can tell the
    // three kinds apart by one equal coordinate.
    if (line->x1 == line->x2 && line->y1 == line->y2) {
        IRTEMP_ERROR("this is point temperture");
        return IRTEMP_ERROR_PARAM;
    }
    if (line->y1 == line->y2) {
        IRTEMP_DEBUG("this is horizontal line temperture");
        if (straight_line(frame, f, line, true, info) != IRTEMP_SUCCESS) {
            IRTEMP_ERROR("get horizontal line temperture failed");
            return IRTEMP_ERROR_HORZ_LINE;
        }
    } else if (line->x1 == line->x2) {
        IRTEMP_DEBUG("this is vertical line temperture");
        if (straight_line(frame, f, line, false, info) != IRTEMP_SUCCESS) {
            IRTEMP_ERROR("get vertical line temperture failed");
            return IRTEMP_ERROR_VERT_LINE;
        }
    } else {
        IRTEMP_DEBUG("this is slope line temperture");
        if (slope_line(frame, f, line, info) != IRTEMP_SUCCESS) {
            IRTEMP_ERROR("get slope line temperture failed");
            return IRTEMP_ERROR_SLOPE_LINE;
        }
    }
    return IRTEMP_SUCCESS;
}

// Smooths each pixel of the rectangle and gathers the statistics from those means. Surroundings
// are taken from the whole frame, so pixels just outside the rectangle influence its edge.
int get_rect_temp(const uint16_t* frame, uint32_t frame_size, const temp_rect* rect,
                  max_min_temp_info* info) {
    if (frame == nullptr || rect == nullptr || info == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    Frame f{frame, 0, 0};
    // The rectangle holds at least one pixel and lies wholly inside the frame.
    if (!unpack_size(frame_size, &f.width, &f.height) || rect->x < 0 || rect->y < 0 ||
        rect->width == 0 || rect->height == 0 ||
        static_cast<int64_t>(rect->x) + rect->width > f.width ||
        static_cast<int64_t>(rect->y) + rect->height > f.height) {
        IRTEMP_ERROR("the rect is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // The check above limits both sums to the frame size, at most 32767, so the narrowing loses
    // nothing.
    const int x_end = rect->x + static_cast<int>(rect->width);
    const int y_end = rect->y + static_cast<int>(rect->height);
    Stats stats;
    for (int y = rect->y; y < y_end; ++y) {
        for (int x = rect->x; x < x_end; ++x) {
            uint16_t v = 0;
            const int rc = square_mean(f, frame_size, x, y, &v);
            if (rc != IRTEMP_SUCCESS) {
                return rc;
            }
            stats.add(v, x, y);
        }
    }
    stats.write(info);
    return IRTEMP_SUCCESS;
}

// Returns 0 for normal, 1 for too high, 2 for too low and 3 for thresholds in the wrong order. A
// temperature equal to a threshold raises no alarm.
int point_over_threshold_alarm(temp_alarm_threshold threshold, uint16_t temp) {
    const int32_t t = temp;
    if (threshold.low > threshold.high) {
        return 3;
    }
    if (t > threshold.high) {
        return 1;
    }
    if (t < threshold.low) {
        return 2;
    }
    return 0;
}

// Uses the same codes as point_over_threshold_alarm, applied to the extremes and the average of a
// region.
int line_rect_over_threshold_alarm(temp_alarm_threshold threshold, const max_min_temp_info* info) {
    if (threshold.low > threshold.high) {
        return 3;
    }
    if (info == nullptr) {
        return 3;  // nothing to classify; reported like unusable thresholds
    }
    // The high test comes first and wins when both limits are crossed: with limits 10 and 50, a
    // region from 5 to 60 returns 1.
    if (info->max_temp > threshold.high || info->avg_temp > threshold.high) {
        return 1;
    }
    if (info->min_temp < threshold.low || info->avg_temp < threshold.low) {
        return 2;
    }
    return 0;
}

}  // extern "C"
