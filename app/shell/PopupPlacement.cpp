#include "PopupPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "WindowFollower.h"

#include <algorithm>

namespace PopupPlacement {

namespace {

constexpr int kMaxAsksPerShowing = 3;

// Follows one window: the geometry the program sets arrives as non-spontaneous move and resize
// events, what the window system reports as spontaneous ones.
class PlaceKeeper : public WindowFollower {
public:
    explicit PlaceKeeper(QWidget* pWindow)
        : WindowFollower(pWindow), m_wanted(pWindow->geometry()) {}

protected:
    void windowEvent(QEvent* pEvent) override {
        switch (pEvent->type()) {
            case QEvent::Show:
                m_nAsks = 0;
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!pEvent->spontaneous()) {
                    m_wanted = m_pWindow->geometry();
                    break;
                }
                // The window manager's word holds for what the program left to it: the place of
                // a window never moved, the size of a window whose size may change.
                if (!m_pWindow->testAttribute(Qt::WA_Moved)) {
                    m_wanted.moveTopLeft(m_pWindow->geometry().topLeft());
                }
                if (m_pWindow->minimumSize() != m_pWindow->maximumSize()) {
                    m_wanted.setSize(m_pWindow->geometry().size());
                }
                if (m_pWindow->isVisible() && m_pWindow->geometry() != m_wanted) {
                    askAgain();
                }
                break;
            default:
                break;
        }
    }

private:
    void askAgain() {
        if (m_bPending || m_nAsks >= kMaxAsksPerShowing) {
            return;
        }
        m_bPending = true;
        ++m_nAsks;
        // After the event: the report is applied first, so the geometry set here differs from
        // what Qt believes and reaches the window system.
        QTimer::singleShot(0, this, [this] {
            m_bPending = false;
            if (m_pWindow->isVisible() && m_pWindow->geometry() != m_wanted) {
                m_pWindow->setGeometry(m_wanted);
            }
        });
    }

    QRect m_wanted;
    int m_nAsks = 0;
    bool m_bPending = false;
};

}  // namespace

QPoint keptInside(const QRect& available, const QPoint& desired, const QSize& size) {
    const int x =
        std::max(available.left(), std::min(desired.x(), available.right() + 1 - size.width()));
    const int y =
        std::max(available.top(), std::min(desired.y(), available.bottom() + 1 - size.height()));
    return QPoint(x, y);
}

void moveInside(QWidget* pPopup, const QPoint& desired) {
    const QScreen* pScreen = QGuiApplication::screenAt(desired);
    if (pScreen == nullptr) {
        pScreen = pPopup->screen();
    }
    // The popup's own rectangle: every popup is frameless, and Qt's frame margins of a window can
    // be ones a window manager reported while it was still framing the window.
    const QSize size = pPopup->geometry().size();
    pPopup->setGeometry(QRect(
        pScreen != nullptr ? keptInside(pScreen->availableGeometry(), desired, size) : desired,
        size));
}

void keepPlaced(QWidget* pPopup) {
    WindowFollower::attachOnce<PlaceKeeper>(pPopup, QStringLiteral("PopupPlaceKeeper"));
}

}  // namespace PopupPlacement
