#include "PopupMask.h"

#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include "WindowFollower.h"

namespace PopupMask {

namespace {

// Follows one window: its mask is made when the window is shown (before it is mapped, with the
// layout already applied) and once more after a resize or a new layout has settled.
class Keeper : public WindowFollower {
public:
    explicit Keeper(QWidget* pWindow) : WindowFollower(pWindow) {}

protected:
    void windowEvent(QEvent* pEvent) override {
        switch (pEvent->type()) {
            case QEvent::Show:
                update(m_pWindow);
                break;
            case QEvent::Resize:
            case QEvent::LayoutRequest:
                // The window's layout places the children after the filters have seen the event.
                if (m_pWindow->isVisible() && !m_bPending) {
                    m_bPending = true;
                    QTimer::singleShot(0, this, [this] {
                        m_bPending = false;
                        if (m_pWindow->isVisible()) {
                            update(m_pWindow);
                        }
                    });
                }
                break;
            default:
                break;
        }
    }

private:
    bool m_bPending = false;
};

}  // namespace

QRegion opaqueRegion(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVector<QRect> rects;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* pLine = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int x = 0;
        while (x < argb.width()) {
            while (x < argb.width() && qAlpha(pLine[x]) < kAlphaThreshold) {
                ++x;
            }
            const int nStart = x;
            while (x < argb.width() && qAlpha(pLine[x]) >= kAlphaThreshold) {
                ++x;
            }
            if (x > nStart) {
                rects.append(QRect(nStart, y, x - nStart, 1));
            }
        }
    }
    // One-pixel rows, left to right and top to bottom: the banded order setRects expects.
    QRegion region;
    region.setRects(rects.constData(), rects.size());
    return region;
}

QRegion paintedRegion(QWidget* pWindow) {
    if (pWindow->width() <= 0 || pWindow->height() <= 0) {
        return QRegion();
    }
    QImage image(pWindow->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    pWindow->render(&image, QPoint(), QRegion(),
                    QWidget::RenderFlags(QWidget::DrawChildren | QWidget::IgnoreMask));
    return opaqueRegion(image);
}

void update(QWidget* pWindow) {
    const QRegion region = paintedRegion(pWindow);
    if (region.isEmpty()) {
        pWindow->clearMask();
    } else if (region != pWindow->mask()) {
        pWindow->setMask(region);
    }
}

void keep(QWidget* pWindow) {
    WindowFollower::attachOnce<Keeper>(pWindow, QStringLiteral("PopupMaskKeeper"));
}

}  // namespace PopupMask
