// Shapes the application's frameless popups to what they paint. A popup draws rounded or shaped
// panels on a translucent background; where no compositing manager runs, the X server shows the
// untouched pixels of such a window black. A window whose mask holds only the pixels it paints
// looks the same with and without a compositor.
#pragma once

#include <QRegion>

class QImage;
class QWidget;

namespace PopupMask {

// Pixels whose alpha is at least this belong to the painted shape.
constexpr int kAlphaThreshold = 128;

// The pixels of image whose alpha is at least kAlphaThreshold.
QRegion opaqueRegion(const QImage& image);

// The region pWindow paints (its children included, its current mask ignored).
QRegion paintedRegion(QWidget* pWindow);

// Masks pWindow to paintedRegion(pWindow) now; a window that paints nothing keeps no mask.
void update(QWidget* pWindow);

// Keeps pWindow masked to what it paints: the mask is made again whenever the window is shown,
// resized or laid out again. Content that changes its shape otherwise calls update().
void keep(QWidget* pWindow);

}  // namespace PopupMask
