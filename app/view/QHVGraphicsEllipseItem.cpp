/*
 * Implements a circle held as a centre in item coordinates and a whole-number radius. The base
 * class runs the mouse protocol and calls in here to find the handles, apply a resize step, test
 * the scene edges and report. A resize changes only the radius, while a move changes only the
 * item's position until pullInside() folds that position back into the centre. Results leave
 * through the signals object, mapped to scene coordinates.
 */
#include "QHVGraphicsEllipseItem.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ThermalFrameMath.h"

QHVGraphicsEllipseItem::QHVGraphicsEllipseItem() : m_pSignalsCtrl(new QHVEllipseItemSignalsCtrl) {}

QHVGraphicsEllipseItem::~QHVGraphicsEllipseItem() {
    // The signals object belongs to the item and goes with it, so receivers must not keep the
    // pointer longer than the item.
    delete m_pSignalsCtrl;
}

void QHVGraphicsEllipseItem::setCircle(QPointF posCenter, int nRadius) {
    // Must precede the change, because boundingRect() depends on both fields and the scene has to
    // drop the old area first.
    prepareGeometryChange();
    m_posCenter = posCenter;
    m_nRadius = nRadius;
}

QJsonObject QHVGraphicsEllipseItem::toJson() const {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("C")},
                       {QStringLiteral("id"), m_nIndex},
                       {QStringLiteral("x"), m_posCenter.x()},
                       {QStringLiteral("y"), m_posCenter.y()},
                       {QStringLiteral("radius"), m_nRadius}};
}

QRectF QHVGraphicsEllipseItem::boundingRect() const {
    // The margin of 6 is half a handle's side of 12, so handles centred on the circle's edge still
    // fit inside.
    const double r = m_nRadius + 6.0;
    return QRectF(m_posCenter.x() - r, m_posCenter.y() - r, 2 * r, 2 * r);
}

QVector<QHVGraphicsItemBase::Handle> QHVGraphicsEllipseItem::handles() const {
    const double cx = m_posCenter.x();
    const double cy = m_posCenter.y();
    const double r = m_nRadius;
    return {{QPointF(cx - r, cy), 1, 0},
            {QPointF(cx + r, cy), 2, 0},
            {QPointF(cx, cy - r), 3, 0},
            {QPointF(cx, cy + r), 4, 0}};
}

bool QHVGraphicsEllipseItem::dragHandle(const Handle& handle, QPointF delta) {
    // Moving a handle outwards enlarges the circle. Left and top handles therefore subtract the
    // step: at radius 20, dragging the left handle by +3 asks for 17.
    double fRadius = m_nRadius;
    switch (handle.nMode) {
        case 1:
            fRadius -= delta.x();
            break;
        case 2:
            fRadius += delta.x();
            break;
        case 3:
            fRadius -= delta.y();
            break;
        default:
            fRadius += delta.y();
            break;
    }
    const int nAsked = std::max(ThermalFrame::truncCoord(fRadius), 1);
    // The circle stays in the scene: the smallest room around the centre, in any direction,
    // bounds the radius (a far jump of a handle can ask for more than the room on both sides).
    const QPointF c = mapToScene(m_posCenter);
    // With the centre at (30, 50) in a 640 by 480 scene, the candidates are 30, 610, 50 and 430,
    // so the room is 30.
    const double fRoom = std::min({c.x(), sceneWidth() - c.x(), c.y(), sceneHeight() - c.y()});
    const int r = std::min(nAsked, ThermalFrame::truncCoord(fRoom));
    m_bIsRadiusLimited = r < nAsked;
    setCircle(m_posCenter, std::max(r, 1));
    if (m_bIsRadiusLimited) {
        // The limited radius is stored before this call, since the report sends it and the item
        // must not be touched afterwards.
        endDragAndReport();
        return true;
    }
    return false;
}

bool QHVGraphicsEllipseItem::isOutsideScene() const {
    const QPointF c = mapToScene(m_posCenter);
    return c.x() - m_nRadius < 0 || c.x() + m_nRadius > sceneWidth() || c.y() - m_nRadius < 0 ||
           c.y() + m_nRadius > sceneHeight();
}

void QHVGraphicsEllipseItem::pullInside() {
    QPointF c = mapToScene(m_posCenter);
    const double r = m_nRadius;
    if (c.x() - r < 0) {
        c.setX(r);
    } else if (c.x() + r > sceneWidth()) {
        c.setX(sceneWidth() - r);
    }
    if (c.y() - r < 0) {
        c.setY(r);
    } else if (c.y() + r > sceneHeight()) {
        c.setY(sceneHeight() - r);
    }
    // The centre was mapped to the scene while the old position still applied. Only then may the
    // position be zeroed, after which item and scene coordinates coincide.
    setPos(0, 0);
    setCircle(c, m_nRadius);
}

void QHVGraphicsEllipseItem::report() {
    emit m_pSignalsCtrl->signal_resetEllipseItem(mapToScene(m_posCenter), m_nRadius, m_nIndex);
}

void QHVGraphicsEllipseItem::paintShape(QPainter* painter) {
    painter->setPen(QPen(Qt::green, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ThermalFrame::truncCoord(m_posCenter.x() - m_nRadius),
                         ThermalFrame::truncCoord(m_posCenter.y() - m_nRadius), 2 * m_nRadius,
                         2 * m_nRadius);
}
