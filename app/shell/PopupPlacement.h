// Places the application's popups wholly on the screen: a popup opened beside a control near the
// screen's edge is moved back inside the screen's available area instead of running past it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace PopupPlacement {

// The top-left nearest to `desired` at which a rectangle of `size` lies wholly inside `available`;
// a rectangle larger than the area keeps its top-left (title, first rows) inside it.
QPoint keptInside(const QRect& available, const QPoint& desired, const QSize& size);

// Moves pPopup (a top-level window) to `desired`, kept inside the available area of the screen
// that holds `desired` (the popup's own screen when no screen does).
void moveInside(QWidget* pPopup, const QPoint& desired);

}  // namespace PopupPlacement
