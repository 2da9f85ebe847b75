#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace PopupPlacement {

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
    if (pScreen == nullptr) {
        pPopup->move(desired);
        return;
    }
    pPopup->move(keptInside(pScreen->availableGeometry(), desired, pPopup->frameGeometry().size()));
}

}  // namespace PopupPlacement
