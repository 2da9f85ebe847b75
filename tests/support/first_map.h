// What a top-level window holds at the moment it is handed to the window system to be shown: Qt
// sends its native window a Show event right before it asks for the map, after the widget's own
// Show event and everything that reacts to it. A popup whose size, place, mask or content height
// is fixed only after show() comes up once in a state other than the one it settles in; without a
// compositing manager the difference shows (black where the mask lets through what nothing
// painted). A recorder looks at the window there, once, and the test compares that look with the
// window's settled state.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <ostream>
#include <utility>

// A window's geometry and mask: what the window system is told of its shape.
struct WindowShape {
    QRect geometry;
    QRegion mask;

    bool operator==(const WindowShape& other) const {
        return geometry == other.geometry && mask == other.mask;
    }
    bool operator!=(const WindowShape& other) const { return !(*this == other); }
};

inline WindowShape windowShape(const QWidget* pWindow) {
    return WindowShape{pWindow->geometry(), pWindow->mask()};
}

inline void PrintTo(const QRegion& region, std::ostream* pOut) {
    const QRect b = region.boundingRect();
    *pOut << "region of " << region.rectCount() << " rectangles within " << b.width() << "x"
          << b.height() << " at " << b.x() << "," << b.y();
}

inline void PrintTo(const WindowShape& shape, std::ostream* pOut) {
    const QRect& g = shape.geometry;
    *pOut << g.width() << "x" << g.height() << " at " << g.x() << "," << g.y() << ", mask: ";
    PrintTo(shape.mask, pOut);
}

// Records look(pWindow) when pWindow is first handed to the window system after the recorder was
// made (a window already shown counts again once it was hidden and is shown anew).
template <typename T>
class FirstMapLook : public QObject {
public:
    FirstMapLook(QWidget* pWindow, std::function<T(QWidget*)> look)
        : m_pWindow(pWindow), m_look(std::move(look)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstMapLook() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool seen() const { return m_bSeen; }
    const T& look() const { return m_value; }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // The native window is made by the first show, so it is recognised by its widget.
        if (!m_bSeen && pEvent->type() == QEvent::Show && pWatched->isWindowType() &&
            !m_pWindow.isNull() && m_pWindow->windowHandle() == pWatched) {
            m_bSeen = true;
            m_value = m_look(m_pWindow);
        }
        return false;
    }

private:
    QPointer<QWidget> m_pWindow;
    std::function<T(QWidget*)> m_look;
    bool m_bSeen = false;
    T m_value{};
};

// The common case: the window's geometry and mask at its first map.
class FirstMapRecorder : public FirstMapLook<WindowShape> {
public:
    explicit FirstMapRecorder(QWidget* pWindow) : FirstMapLook<WindowShape>(pWindow, windowShape) {}
};
