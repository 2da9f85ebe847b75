#include "QHVGraphicsPolygonItem.h"

#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <cmath>

QHVGraphicsPolygonItem::QHVGraphicsPolygonItem() : m_pSignalsCtrl(new QHVPolygonItemSignalsCtrl) {}

QHVGraphicsPolygonItem::~QHVGraphicsPolygonItem() {
    delete m_pSignalsCtrl;
}

void QHVGraphicsPolygonItem::setPolygon(const QPolygonF& vPoint) {
    prepareGeometryChange();
    m_vPoint = vPoint;
    m_path = QPainterPath();
    if (!m_vPoint.isEmpty()) {
        m_path.addPolygon(m_vPoint);
        m_path.closeSubpath();
    }
}

QJsonObject QHVGraphicsPolygonItem::toJson() const {
    QJsonArray points;
    for (const QPointF& vertex : m_vPoint) {
        points.append(
            QJsonObject{{QStringLiteral("x"), vertex.x()}, {QStringLiteral("y"), vertex.y()}});
    }
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("PO")},
                       {QStringLiteral("id"), m_nIndex},
                       {QStringLiteral("points"), points}};
}

QRectF QHVGraphicsPolygonItem::boundingRect() const {
    return m_path.controlPointRect().adjusted(-6, -6, 6, 6);
}

QVector<QHVGraphicsItemBase::Handle> QHVGraphicsPolygonItem::handles() const {
    QVector<Handle> result;
    for (int i = 0; i < m_vPoint.size(); ++i) {
        result.append({m_vPoint.at(i), 1, i});
    }
    return result;
}

bool QHVGraphicsPolygonItem::dragHandle(const Handle& handle, QPointF delta) {
    if (handle.nVertex >= 0 && handle.nVertex < m_vPoint.size()) {
        QPolygonF vPoint = m_vPoint;
        vPoint[handle.nVertex] = checkPoint(vPoint.at(handle.nVertex) + delta);
        setPolygon(vPoint);
    }
    return false;
}

int QHVGraphicsPolygonItem::outsideSide() const {
    const QRectF b = mapToScene(m_path).controlPointRect();
    if (b.x() < 0) {
        return 0;
    }
    if (b.x() + b.width() > sceneWidth()) {
        return 1;
    }
    if (b.y() < 0) {
        return 2;
    }
    if (b.y() + b.height() > sceneHeight()) {
        return 3;
    }
    return -1;
}

bool QHVGraphicsPolygonItem::isOutsideScene() const {
    return outsideSide() >= 0;
}

void QHVGraphicsPolygonItem::keepInside(QGraphicsSceneMouseEvent* event) {
    const int nSide = outsideSide();
    moveByEvent(event);
    QPolygonF vPoint = mapToScene(m_vPoint);
    const QRectF b = vPoint.boundingRect();
    const double W = sceneWidth();
    const double H = sceneHeight();
    // Shifts by whole units along the crossed side, then along the other axis if needed.
    double dx = 0.0;
    double dy = 0.0;
    if (nSide == 0 || nSide == 1) {
        dx = nSide == 0 ? std::trunc(-b.left()) : std::trunc(W - b.right());
        if (b.top() < 0) {
            dy = std::trunc(-b.top());
        } else if (b.bottom() > H) {
            dy = std::trunc(H - b.bottom());
        }
    } else {
        dy = nSide == 2 ? std::trunc(-b.top()) : std::trunc(H - b.bottom());
        if (b.left() < 0) {
            dx = std::trunc(-b.left());
        } else if (b.right() > W) {
            dx = std::trunc(W - b.right());
        }
    }
    vPoint.translate(dx, dy);
    setPos(0, 0);
    setPolygon(vPoint);
    endDragAndReport();
}

void QHVGraphicsPolygonItem::report() {
    emit m_pSignalsCtrl->signal_resetPolygonItem(mapToScene(m_vPoint), m_nIndex);
}

void QHVGraphicsPolygonItem::paintShape(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::green, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_path);
}

QPointF QHVGraphicsPolygonItem::captionPlace() const {
    if (m_vPoint.isEmpty()) {
        return QPointF(0, 0);
    }
    QPointF sum;
    for (const QPointF& vertex : m_vPoint) {
        sum += vertex;
    }
    return sum / m_vPoint.size();
}
