/*
 * Draws a single point as a dot in a ring and keeps it inside the scene. The point is stored in
 * item coordinates, while the scene check, the pull back and the report work on its mapped scene
 * position.
 */
#include "QHVGraphicsPointItem.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QHVGraphicsPointItem::QHVGraphicsPointItem() : m_pSignalsCtrl(new QHVPointItemSignalsCtrl) {}

QHVGraphicsPointItem::~QHVGraphicsPointItem() {
    delete m_pSignalsCtrl;
}

void QHVGraphicsPointItem::setPoint(QPointF pos) {
    // Must come before m_pos changes, because boundingRect is derived from it and the scene still
    // holds the old area.
    prepareGeometryChange();
    m_pos = pos;
}

QJsonObject QHVGraphicsPointItem::toJson() const {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("P")},
                       {QStringLiteral("id"), m_nIndex},
                       {QStringLiteral("x"), m_pos.x()},
                       {QStringLiteral("y"), m_pos.y()}};
}

QRectF QHVGraphicsPointItem::boundingRect() const {
    // The reach of 12 matches the outer ends of the strokes in paintShape: a point at (50, 40)
    // gives (38, 28) to (62, 52).
    return QRectF(m_pos.x() - 12, m_pos.y() - 12, 24, 24);
}

bool QHVGraphicsPointItem::isOutsideScene() const {
    const QPointF p = mapToScene(m_pos);
    return p.x() < 0 || p.x() > sceneWidth() || p.y() < 0 || p.y() > sceneHeight();
}

void QHVGraphicsPointItem::pullInside() {
    // Both coordinates are pulled in, so a point dragged past a corner lands on it.
    const QPointF p = clampToScene(mapToScene(m_pos));
    // p is in scene coordinates, so the item goes back to the origin before p is stored as its own
    // point.
    setPos(0, 0);
    setPoint(p);
}

void QHVGraphicsPointItem::report() {
    emit m_pSignalsCtrl->signal_resetPointItem(mapToScene(m_pos), m_nIndex);
}

void QHVGraphicsPointItem::paintShape(QPainter* painter) {
    const double x = m_pos.x();
    const double y = m_pos.y();
    painter->setPen(QPen(Qt::green, 1));
    painter->setBrush(QBrush(Qt::green));
    painter->drawRect(QRectF(std::trunc(x - 2), std::trunc(y - 2), 4, 4));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(isHandleShown() ? QBrush(Qt::green) : QBrush(Qt::NoBrush));
    painter->drawEllipse(QRectF(std::trunc(x - 8), std::trunc(y - 8), 16, 16));
    painter->drawLine(QPointF(x, y - 8), QPointF(x, y - 12));
    painter->drawLine(QPointF(x, y + 8), QPointF(x, y + 12));
    painter->drawLine(QPointF(x - 8, y), QPointF(x - 12, y));
    painter->drawLine(QPointF(x + 8, y), QPointF(x + 12, y));
}

QPointF QHVGraphicsPointItem::captionPlace() const {
    // The caption sits 15 above the point, or 18 below when that would be 0 or less: y = 16 gives
    // 1, y = 15 gives 33.
    const double y = m_pos.y() - 15 <= 0 ? m_pos.y() + 18 : m_pos.y() - 15;
    return QPointF(m_pos.x(), y);
}
