/*
 * Handles a rectangle that is resized by its corners and pushed back when it leaves the scene.
 * Dragging a corner across the opposite one may leave a negative width or height, so code that
 * needs ordered edges normalizes the rectangle first. Checks and reports work in scene
 * coordinates, the stored rectangle in item coordinates.
 */
#include "QHVGraphicsRectItem.h"

#include <QDebug>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>

QHVGraphicsRectItem::QHVGraphicsRectItem() : m_pSignalsCtrl(new QHVRectItemSignalsCtrl) {}

QHVGraphicsRectItem::~QHVGraphicsRectItem() {
    delete m_pSignalsCtrl;
}

void QHVGraphicsRectItem::setRect(const QRectF& rect) {
    prepareGeometryChange();
    m_rect = rect;
}

QJsonObject QHVGraphicsRectItem::toJson() const {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("R")},
                       {QStringLiteral("id"), m_nIndex},
                       {QStringLiteral("x"), m_rect.x()},
                       {QStringLiteral("y"), m_rect.y()},
                       {QStringLiteral("w"), m_rect.width()},
                       {QStringLiteral("h"), m_rect.height()}};
}

QRectF QHVGraphicsRectItem::boundingRect() const {
    // Normalizing matters after a crossed drag: with the right edge at 30 and the left one pulled
    // to 40, the width is -10, and the normalized rectangle runs from 30 to 40.
    return m_rect.normalized().adjusted(-6, -6, 6, 6);
}

void QHVGraphicsRectItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    qDebug() << "hoverEnterEvent X:" << event->pos().x() << ",Y:" << event->pos().y();
    // Passed on so that the base class's own hover handling still runs.
    QHVGraphicsItemBase::hoverEnterEvent(event);
}

QVector<QHVGraphicsItemBase::Handle> QHVGraphicsRectItem::handles() const {
    // The second value is the mode by which dragHandle picks the corner, so this numbering and its
    // switch must change together.
    return {{m_rect.topLeft(), 1, 0},
            {m_rect.topRight(), 2, 0},
            {m_rect.bottomLeft(), 3, 0},
            {m_rect.bottomRight(), 4, 0}};
}

bool QHVGraphicsRectItem::dragHandle(const Handle& handle, QPointF delta) {
    // Needed here because the cases below change m_rect directly instead of going through setRect.
    prepareGeometryChange();
    const QPointF corner = checkPoint(handle.pos + delta);
    const char* name = "";
    switch (handle.nMode) {
        case 1:
            // The set functions move one corner and leave the opposite one in place, so the size
            // changes; a move function would shift the whole rectangle.
            m_rect.setTopLeft(corner);
            name = "RectItem_LeftTop m_rect X:";
            break;
        case 2:
            m_rect.setTopRight(corner);
            name = "RectItem_RightTop m_rect X:";
            break;
        case 3:
            m_rect.setBottomLeft(corner);
            name = "RectItem_LeftBottom m_rect X:";
            break;
        default:
            m_rect.setBottomRight(corner);
            name = "RectItem_RightBottom m_rect X:";
            break;
    }
    qDebug() << name << m_rect.x() << ",Y:" << m_rect.y() << ",W:" << m_rect.width()
             << ",H:" << m_rect.height();
    return false;
}

bool QHVGraphicsRectItem::isOutsideScene() const {
    const QRectF b = mapRectToScene(m_rect.normalized());
    return b.left() < 0 || b.right() > sceneWidth() || b.top() < 0 || b.bottom() > sceneHeight();
}

void QHVGraphicsRectItem::pullInside() {
    QRectF b = mapRectToScene(m_rect.normalized());
    // Moving an edge keeps the size: -10 to 40 becomes 0 to 50. Left and top are tested first, so
    // they decide when the rectangle overhangs both sides.
    if (b.left() < 0) {
        b.moveLeft(0);
    } else if (b.right() > sceneWidth()) {
        b.moveRight(sceneWidth());
    }
    if (b.top() < 0) {
        b.moveTop(0);
    } else if (b.bottom() > sceneHeight()) {
        b.moveBottom(sceneHeight());
    }
    // b is already in scene coordinates, so the item's own offset is cleared before b is stored;
    // otherwise it would count twice.
    setPos(0, 0);
    setRect(b);
}

void QHVGraphicsRectItem::report() {
    const QRectF rect = mapRectToScene(m_rect.normalized());
    for (const QPointF& corner :
         {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        qDebug() << "draging rect X:" << corner.x() << ",Y:" << corner.y() << ",W:" << rect.width()
                 << ",H:" << rect.height();
    }
    emit m_pSignalsCtrl->signal_resetRectItem(rect, m_nIndex);
}

void QHVGraphicsRectItem::paintShape(QPainter* painter) {
    painter->setPen(QPen(Qt::green, 1));
    painter->setBrush(Qt::NoBrush);
    // Lines from corner to corner also work when the stored width or height is negative.
    painter->drawLine(m_rect.topLeft(), m_rect.topRight());
    painter->drawLine(m_rect.topRight(), m_rect.bottomRight());
    painter->drawLine(m_rect.bottomRight(), m_rect.bottomLeft());
    painter->drawLine(m_rect.bottomLeft(), m_rect.topLeft());
}
