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

// Keeps pPopup (a frameless top-level window) at the place and size the program gave it. While a
// window manager puts a window just mapped into its frame, it can report a passing place or size
// (the frame's corner, a 1 x 1 window) and never report the final one; Qt then believes the
// window is there, paints it at that size and maps its points from there. A report that differs
// from what the program last set is answered by setting the program's geometry again (a few times
// per showing, never in a loop with a window manager that insists). Only what the program fixed
// is kept: the place of a window it moved, the size of a window of fixed size.
void keepPlaced(QWidget* pPopup);

}  // namespace PopupPlacement
