/*
 * Runs the drag state machine and the painting common to the shapes. A press picks either a handle
 * or the whole shape, moves apply small steps through the subclass's overrides, and a release or a
 * limited step clears the state and reports. The drag mode is 0 when idle, and at most one of the
 * moving and resizing flags is set by a press. Edge tests compare with 0 and the scene's width and
 * height, so the scene rectangle has to start at the origin.
 */
#include "QHVGraphicsItemBase.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// Side of a square handle, used both for drawing and for hit tests. The subclasses' bounding
// margins of 6 are half of it and must follow a change.
constexpr double kHandleSize = 12.0;
}

QHVGraphicsItemBase::QHVGraphicsItemBase() : m_font(QStringLiteral("MiSans"), 10) {
    setFlags(QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemIsMovable);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
}

void QHVGraphicsItemBase::setIndex(int nIndex) {
    m_nIndex = nIndex;
    update();
}

void QHVGraphicsItemBase::setSelectedStatus(bool bIsSelected) {
    m_bIsSelected = bIsSelected;
    update();
}

void QHVGraphicsItemBase::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // Saved and restored because paintShape() may change render hints as well as the pen and
    // brush.
    painter->save();
    paintShape(painter);
    if (isHandleShown()) {
        painter->setPen(QPen(Qt::green, 1));
        painter->setBrush(QBrush(Qt::green, Qt::SolidPattern));
        for (const Handle& handle : handles()) {
            painter->drawRect(handleRect(handle.pos));
        }
    }
    // The caption disappears during a whole-shape move but stays during a resize.
    if (!m_bIsMoving) {
        painter->setPen(QPen(Qt::white));
        painter->setFont(m_font);
        const QString sText = caption().arg(m_nIndex);
        painter->drawText(captionPosition(sText), sText);
    }
    painter->restore();
}

QPointF QHVGraphicsItemBase::captionPosition(const QString& sText) const {
    const QPointF place = captionPlace();
    if (scene() == nullptr) {
        return place;
    }
    // The text's box in scene coordinates (the font's ascent above the baseline, its descent
    // below).
    const QRectF text = QFontMetricsF(m_font).boundingRect(sText).translated(mapToScene(place));
    const auto shift = [](double fLow, double fHigh, double fLimit) {
        if (fHigh > fLimit) {
            // Text from 620 to 650 in a width of 640 shifts by -10. Text too wide to fit, say from
            // 5 to 700, shifts by only -5, so its start stays visible and its end is cut.
            return std::max(fLimit - fHigh, -fLow);
        }
        return fLow < 0 ? -fLow : 0.0;
    };
    return place + QPointF(shift(text.left(), text.right(), sceneWidth()),
                           shift(text.top(), text.bottom(), sceneHeight()));
}

void QHVGraphicsItemBase::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    m_bIsHover = true;
    update();
    QGraphicsItem::hoverEnterEvent(event);
}

void QHVGraphicsItemBase::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    m_bIsHover = false;
    update();
    QGraphicsItem::hoverLeaveEvent(event);
}

void QHVGraphicsItemBase::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bIsEdit) {
        return;
    }
    m_posPressed = event->pos();
    qDebug() << "pressed pos  x:" << m_posPressed.x() << "   y:" << m_posPressed.y();
    // Handles go before the body, and the first hit wins. On a very small shape the handles
    // overlap, so their order decides which one is dragged.
    for (const Handle& handle : handles()) {
        if (handleRect(handle.pos).contains(m_posPressed)) {
            m_nDragMode = handle.nMode;
            m_nDragVertex = handle.nVertex;
            m_bIsResizing = true;
            return;
        }
    }
    m_nDragMode = moveMode();
    m_bIsMoving = true;
}

void QHVGraphicsItemBase::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!m_bIsEdit || m_nDragMode == 0) {
        return;
    }
    const QPointF delta = event->pos() - m_posPressed;
    qDebug() << "Move X:" << event->pos().x() << ",Y:" << event->pos().y();
    qDebug() << "point X:" << delta.x() << ",Y:" << delta.y();
    if (m_bIsResizing) {
        // The handles are fetched afresh for each step because their positions change as the shape
        // is resized. Mode and vertex together identify the one that was pressed.
        for (const Handle& handle : handles()) {
            if (handle.nMode == m_nDragMode && handle.nVertex == m_nDragVertex) {
                if (dragHandle(handle, delta)) {
                    return;  // reported: the view rebuilds the shape
                }
                break;
            }
        }
        // Makes the next delta relative to this event. A press at x 10 followed by moves to 13 and
        // 15 gives steps of 3 and 2.
        m_posPressed = event->pos();
        if (scene() != nullptr) {
            scene()->update();
        }
        return;
    }
    if (m_bIsMoving) {
        m_posPressed = event->pos();
        moveByEvent(event);
        // The step that crosses an edge is pulled back at once, so a release that follows it
        // never keeps a place outside the scene.
        if (isOutsideScene()) {
            pullInside();
            endDragAndReport();
        }
    }
}

void QHVGraphicsItemBase::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    if (!m_bIsEdit) {
        return;
    }
    m_nDragMode = 0;
    // After a drag that endDragAndReport() already finished, both flags are false, so the release
    // does not report a second time.
    if (m_bIsResizing) {
        m_bIsResizing = false;
        report();
    } else if (m_bIsMoving) {
        if (scene() != nullptr) {
            scene()->update();
        }
        m_bIsMoving = false;
        if (isOutsideScene()) {
            pullInside();
        }
        report();
    }
}

double QHVGraphicsItemBase::sceneWidth() const {
    // Without a scene the size is 0, which makes clampToScene() return (0, 0).
    return scene() != nullptr ? scene()->sceneRect().width() : 0.0;
}

double QHVGraphicsItemBase::sceneHeight() const {
    return scene() != nullptr ? scene()->sceneRect().height() : 0.0;
}

QPointF QHVGraphicsItemBase::clampToScene(QPointF scenePoint) const {
    return QPointF(std::clamp(scenePoint.x(), 0.0, sceneWidth()),
                   std::clamp(scenePoint.y(), 0.0, sceneHeight()));
}

QPointF QHVGraphicsItemBase::checkPoint(QPointF point) const {
    const QPointF scenePoint = mapToScene(point);
    if (scenePoint.x() > sceneWidth()) {
        qDebug() << "CheckPoint X:" << sceneWidth();
    }
    if (scenePoint.y() > sceneHeight()) {
        qDebug() << "CheckPoint Y:" << sceneHeight();
    }
    return mapFromScene(clampToScene(scenePoint));
}

void QHVGraphicsItemBase::moveByEvent(QGraphicsSceneMouseEvent* event) {
    // Uses scene positions because item coordinates travel with the item and would give a wrong
    // step once it has moved.
    setPos(pos() + (event->scenePos() - event->lastScenePos()));
}

void QHVGraphicsItemBase::endDragAndReport() {
    // The state is cleared before the report, so a receiver that queries the item sees no drag.
    // Mode 0 also makes later move events do nothing until the next press.
    m_nDragMode = 0;
    m_bIsMoving = false;
    m_bIsResizing = false;
    // Qt warns when an item that is not the mouse grabber releases the mouse, hence the test.
    if (scene() != nullptr && scene()->mouseGrabberItem() == this) {
        ungrabMouse();
    }
    report();
}

QRectF QHVGraphicsItemBase::handleRect(QPointF centre) {
    return QRectF(centre.x() - kHandleSize / 2, centre.y() - kHandleSize / 2, kHandleSize,
                  kHandleSize);
}
