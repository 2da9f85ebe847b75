/*
 * Maps display points to sensor pixels, reads single temperatures and lists the pixels that
 * measurement shapes cover. Display geometry passes through displayToRotated, which cuts it to
 * whole turned-frame points before the quarter turn to sensor axes. Rectangles, circles and
 * polygons then share one scheme: take a bounding box, cut it to the frame and test each pixel
 * left, column by column. Lines are walked point by point instead. The functions keep no state
 * between calls.
 */
#include "ThermalFrameMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ThermalFrame {

namespace {

// Far beyond any scene, small enough that sums of two coordinates still fit an int.
constexpr double kCoordLimit = 1.0e8;

// The frame range [lo, hi] cut to [0, size - 1]; empty when lo > hi afterwards.
void boundToFrame(long long& lo, long long& hi, int size) {
    // A range of -5 to 300 over 256 columns becomes 0 to 255; 260 to 270 becomes 260 to 255, and
    // the callers' loops then run zero times.
    lo = std::max<long long>(lo, 0);
    hi = std::min<long long>(hi, size - 1);
}

}  // namespace

int truncCoord(double v) {
    // NaN is caught first because std::clamp would pass it through, and converting it to int is
    // undefined.
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// The cut before the division matters: at scale 2.7, 10.9 becomes 10, then 3.70, then 3, whereas
// dividing 10.9 directly would give 4.
QPoint displayToRotated(QPointF pos, float fScale) {
    // Written as a negation so that a NaN scale is caught along with zero and negative ones.
    if (!(fScale > 0.0f)) {
        return QPoint(0, 0);
    }
    const float fx = static_cast<float>(truncCoord(pos.x())) / fScale;
    const float fy = static_cast<float>(truncCoord(pos.y())) / fScale;
    // A tiny scale can push the quotient past the int range, so the second cut saturates as well.
    return QPoint(truncCoord(fx), truncCoord(fy));
}

QPoint clampToFrame(QPoint p) {
    return QPoint(std::clamp(p.x(), 0, kWidth - 1), std::clamp(p.y(), 0, kHeight - 1));
}

// For example, 25 Celsius gives 298.15 for id 1 and 77 for id 2.
float celsiusToUnit(float fCelsius, int nTempUnit) {
    switch (nTempUnit) {
        case 1:
            return fCelsius + 273.15f;
        case 2:
            return fCelsius * 1.8f + 32.0f;
        default:
            return fCelsius;
    }
}

float temperatureAt(const uint8_t* pTempData, QPoint sensor, CorrectTemp* pCorrectTemp,
                    int nTempUnit) {
    // rawAt does no bounds check, so the point is clamped before the read; (300, -4) reads pixel
    // (255, 0).
    const QPoint p = clampToFrame(sensor);
    float fCelsius = rawToCelsius(rawAt(pTempData, p.x(), p.y()));
    if (pCorrectTemp != nullptr) {
        // A temperature that cannot be corrected is shown uncorrected, never as 0.0.
        float fCorrected = fCelsius;
        if (pCorrectTemp->GetCorrectTemp(fCelsius, &fCorrected)) {
            fCelsius = fCorrected;
        }
    }
    // The unit comes last, because the correction is fed Celsius and its result is treated as
    // Celsius.
    return celsiusToUnit(fCelsius, nTempUnit);
}

// From (0, 0) to (3, 1) the error starts at 2 and the walk yields (0, 0), (1, 0), (2, 1), (3, 1).
// The coordinate differences and twice the error must fit an int, which holds for points derived
// from truncCoord.
QList<QPoint> linePixels(QPoint p1, QPoint p2) {
    QList<QPoint> points;
    const int x2 = p2.x();
    const int y2 = p2.y();
    int x = p1.x();
    int y = p1.y();
    const int dx = std::abs(x2 - x);
    const int sx = x < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y);
    const int sy = y < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Points off the frame are skipped rather than ending the walk, since the line may enter
        // the frame later.
        if (isInFrame(x, y)) {
            points.append(QPoint(x, y));
        }
        // Tested after the append, so p2 is included and two equal points give one pixel.
        if (x == x2 && y == y2) {
            break;
        }
        // Taken once for both tests, because the first may change err; when both pass, the step is
        // diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return points;
}

QList<QPoint> rectPixels(const QRectF& displayRect, float fScale) {
    // The four corners are converted one by one; the quarter turn makes the display's vertical
    // extent the sensor's horizontal one.
    const QPoint tl = displayToRotated(displayRect.topLeft(), fScale);
    const QPoint br = displayToRotated(displayRect.bottomRight(), fScale);
    // Turned corners (10, 20) and (30, 60) give left 195, top 10, width 40 and height 20, so
    // columns 195 to 235 and rows 10 to 30 are tried.
    const QRectF sensorRect(kWidth - 1 - br.y(), tl.x(), br.y() - tl.y(), br.x() - tl.x());

    QList<QPoint> points;
    long long x0 = truncCoord(sensorRect.left());
    long long x1 = truncCoord(sensorRect.right());
    long long y0 = truncCoord(sensorRect.top());
    long long y1 = truncCoord(sensorRect.bottom());
    boundToFrame(x0, x1, kWidth);
    boundToFrame(y0, y1, kHeight);
    for (long long x = x0; x <= x1; ++x) {
        for (long long y = y0; y <= y1; ++y) {
            const QPointF corners[4] = {{double(x), double(y)},
                                        {double(x + 1), double(y)},
                                        {double(x), double(y + 1)},
                                        {double(x + 1), double(y + 1)}};
            // QRectF::contains counts the edges as inside, but a rectangle of zero width or height
            // contains nothing and yields no pixels.
            if (std::any_of(std::begin(corners), std::end(corners),
                            [&](const QPointF& c) { return sensorRect.contains(c); })) {
                points.append(QPoint(int(x), int(y)));
            }
        }
    }
    return points;
}

QList<QPoint> circlePixels(QPoint centre, int nRadius, float fScale) {
    QList<QPoint> points;
    if (!(fScale > 0.0f)) {
        return points;
    }
    // A display radius of 25 at scale 2 is 12.5, cut to 12. A result of 0 leaves just the centre
    // pixel, if it is in the frame.
    const long long r = truncCoord(static_cast<double>(nRadius) / static_cast<double>(fScale));
    if (r < 0) {
        return points;
    }
    long long x0 = centre.x() - r;
    long long x1 = centre.x() + r;
    long long y0 = centre.y() - r;
    long long y1 = centre.y() + r;
    boundToFrame(x0, x1, kWidth);
    boundToFrame(y0, y1, kHeight);
    for (long long x = x0; x <= x1; ++x) {
        for (long long y = y0; y <= y1; ++y) {
            const long long ddx = x - centre.x();
            const long long ddy = y - centre.y();
            // The squares can reach about 1e16, hence long long. With r = 5 the offset (3, 4) is
            // on the rim and counts, while (4, 4) gives 32 > 25 and does not.
            if (ddx * ddx + ddy * ddy <= r * r) {
                points.append(QPoint(int(x), int(y)));
            }
        }
    }
    return points;
}

QList<QPoint> polygonPixels(const QPolygonF& displayPolygon, float fScale) {
    QPolygonF sensorPolygon;
    sensorPolygon.reserve(displayPolygon.size());
    for (const QPointF& vertex : displayPolygon) {
        // Vertices are rounded to whole sensor pixels but not clamped, so a polygon reaching past
        // the frame keeps its shape.
        sensorPolygon.append(QPointF(displayToSensor(vertex, fScale)));
    }
    QList<QPoint> points;
    if (sensorPolygon.isEmpty()) {
        return points;
    }
    const QRectF bounds = sensorPolygon.boundingRect();
    long long x0 = truncCoord(std::floor(bounds.left()));
    long long x1 = truncCoord(std::ceil(bounds.right()));
    long long y0 = truncCoord(std::floor(bounds.top()));
    long long y1 = truncCoord(std::ceil(bounds.bottom()));
    boundToFrame(x0, x1, kWidth);
    boundToFrame(y0, y1, kHeight);
    for (long long x = x0; x <= x1; ++x) {
        for (long long y = y0; y <= y1; ++y) {
            // With the odd-even rule, an area that a self-crossing outline encloses twice is left
            // out.
            if (sensorPolygon.containsPoint(QPointF(double(x), double(y)), Qt::OddEvenFill)) {
                points.append(QPoint(int(x), int(y)));
            }
        }
    }
    return points;
}

}  // namespace ThermalFrame
