/*
 * Sets up the offscreen application, encodes raw frames and delivers mouse events for view tests.
 * The application must exist before a view is built. Presses, moves and releases go through one
 * sender straight to the viewport, so a handler has finished when the call returns.
 */
#include "view_test_support.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

#include "QCameraGraphicsView.h"
#include "ThermalFrameMath.h"

// The font cache of fontconfig and Qt's offscreen platform keep allocations for the whole process,
// and so does the SRT library that FFmpeg's format library brings in when a page loads it; that is
// not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads one pattern per line and drops leaks whose stack matches it.
    return "leak:libfontconfig.so\nleak:libqoffscreen.so\nleak:libsrt-gnutls.so\n";
}

void ensureViewTestApp() {
    static int argc = 1;
    static char arg0[] = "test_view";
    static char* argv[] = {arg0, nullptr};
    // The static initialiser runs once, so later calls do nothing. The platform is set first
    // because the constructor loads it, and argc and argv are static because QApplication keeps
    // referring to them.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

std::vector<uint8_t> makeFrame(const std::function<uint16_t(int x, int y)>& fn) {
    std::vector<uint8_t> frame(ThermalFrame::kBytes);
    for (int y = 0; y < ThermalFrame::kHeight; ++y) {
        for (int x = 0; x < ThermalFrame::kWidth; ++x) {
            const uint16_t raw = fn(x, y);
            // Two bytes per pixel, low byte first: 0x4812 is stored as 12 48.
            frame[(y * ThermalFrame::kWidth + x) * 2] = uint8_t(raw & 0xff);
            frame[(y * ThermalFrame::kWidth + x) * 2 + 1] = uint8_t(raw >> 8);
        }
    }
    return frame;
}

uint16_t rawOfCelsius(double fCelsius) {
    // Rounded to the nearest step: 25 °C is 298.15 K, times 64 is 19081.6, stored as 19082.
    return uint16_t(std::lround((fCelsius + 273.15) * 64.0));
}

void prepareOneToOne(QCameraGraphicsView& view) {
    // A frame would take its border from the viewport, leaving it smaller than 288 x 384.
    view.setFrameShape(QFrame::NoFrame);
    view.resize(288, 384);
    view.show();
}

namespace {
void sendMouse(QCameraGraphicsView& view, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), view.viewport()->mapToGlobal(pos), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}
}  // namespace

void sendPress(QCameraGraphicsView& view, QPoint pos, Qt::MouseButton button) {
    sendMouse(view, QEvent::MouseButtonPress, pos, button, button);
}

void sendMove(QCameraGraphicsView& view, QPoint pos, Qt::MouseButtons buttons) {
    sendMouse(view, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

void sendRelease(QCameraGraphicsView& view, QPoint pos, Qt::MouseButton button) {
    // The released button is no longer among those held.
    sendMouse(view, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void drag(QCameraGraphicsView& view, QPoint from, std::initializer_list<QPoint> path) {
    sendPress(view, from);
    // With an empty path the release happens at the press point.
    QPoint last = from;
    for (const QPoint& p : path) {
        sendMove(view, p);
        last = p;
    }
    sendRelease(view, last);
}
