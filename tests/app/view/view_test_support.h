// Helpers of the thermal view tests: the application object, frames and hand-built mouse events.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

#include <ostream>

#include <cstdint>
#include <functional>
#include <vector>

class QCameraGraphicsView;

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The process's QApplication (offscreen), created on first use.
void ensureViewTestApp();

// A fixture's first member: the application exists before any widget member is built.
struct ViewTestApp {
    ViewTestApp() { ensureViewTestApp(); }
};

// A 256 x 192 raw frame whose pixel (x, y) holds fn(x, y).
std::vector<uint8_t> makeFrame(const std::function<uint16_t(int x, int y)>& fn);

// Raw value of a Celsius temperature (1/64 K).
uint16_t rawOfCelsius(double fCelsius);

// A view whose viewport shows the 288 x 384 scene one to one, so viewport and scene positions
// agree.
void prepareOneToOne(QCameraGraphicsView& view);

// Mouse events sent to the view's viewport, carrying the held buttons as a real pointer does.
void sendPress(QCameraGraphicsView& view, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void sendMove(QCameraGraphicsView& view, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton);
void sendRelease(QCameraGraphicsView& view, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
// Press at from, move to each point in turn, release at the last one.
void drag(QCameraGraphicsView& view, QPoint from, std::initializer_list<QPoint> path);
