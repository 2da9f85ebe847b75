// The temperature frame and its relation to the displayed image: the one mapping from display
// (scene) coordinates to sensor pixels, the raw-to-temperature conversion and the pixel sets the
// measurement shapes cover.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <cstdint>

#include "CorrectTemp.h"

namespace ThermalFrame {

constexpr int kWidth = 256;                   // sensor columns
constexpr int kHeight = 192;                  // sensor rows
constexpr int kBytes = kWidth * kHeight * 2;  // 98304: one little-endian u16 per pixel
constexpr int kRotatedWidth = kHeight;  // the display shows the frame turned: 192 wide, 256 high

// Cuts a coordinate toward zero into an int, saturating far outside any scene (and NaN to 0), so
// hostile geometry never overflows a float-to-int conversion.
int truncCoord(double v);

// Scale between the display and the rotated frame: scene width / 192.
inline float displayScale(double sceneWidth) {
    return static_cast<float>(sceneWidth / kRotatedWidth);
}

// Display point (X, Y) -> rotated-frame point (trunc(trunc X / s), trunc(trunc Y / s)), the
// division in single precision.
QPoint displayToRotated(QPointF pos, float fScale);

// Rotated-frame point (x', y') -> sensor pixel (255 - y', x').
inline QPoint rotatedToSensor(QPoint p) {
    return QPoint(kWidth - 1 - p.y(), p.x());
}

inline QPoint displayToSensor(QPointF pos, float fScale) {
    return rotatedToSensor(displayToRotated(pos, fScale));
}

inline bool isInFrame(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

// Nearest pixel inside the frame.
QPoint clampToFrame(QPoint p);

inline uint16_t rawAt(const uint8_t* pTempData, int x, int y) {
    const uint8_t* p = pTempData + (y * kWidth + x) * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// raw / 64 in single precision, minus 273.15 in double precision, back to single: Celsius.
inline float rawToCelsius(uint16_t raw) {
    return CorrectTemp::RawToCelsius(raw);
}

// Celsius -> the unit id (0 Celsius, 1 Kelvin, 2 Fahrenheit), single precision. An unknown id
// keeps Celsius rather than making up a value.
float celsiusToUnit(float fCelsius, int nTempUnit);

// Temperature of a sensor pixel (kept inside the frame): corrected when a correction is given and
// it can correct, else uncorrected; in the unit id.
float temperatureAt(const uint8_t* pTempData, QPoint sensor, CorrectTemp* pCorrectTemp,
                    int nTempUnit);

// Pixel sets in sensor coordinates; each holds only pixels inside the frame, no duplicates.
// Line: Bresenham walk from p1 to p2, both ends included.
QList<QPoint> linePixels(QPoint p1, QPoint p2);
// Rectangle given in display coordinates.
QList<QPoint> rectPixels(const QRectF& displayRect, float fScale);
// Circle with its centre's sensor pixel and its radius in display units.
QList<QPoint> circlePixels(QPoint centre, int nRadius, float fScale);
// Polygon given in display coordinates.
QList<QPoint> polygonPixels(const QPolygonF& displayPolygon, float fScale);

}  // namespace ThermalFrame
