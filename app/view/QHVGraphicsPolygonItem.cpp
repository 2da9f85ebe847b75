/*
 * Keeps a polygon as a vertex list together with a closed path derived from it. setPolygon is
 * where both change, and dragging a vertex or pulling the shape inside ends there. Scene checks
 * and reports use the mapped vertices.
 */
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
    // An empty polygon leaves the path empty. Otherwise closeSubpath adds the edge from the last
    // vertex back to the first, which addPolygon does not draw.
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
    // The edges are straight, so the control points are the vertices and their rectangle is exact;
    // 6 units are added on each side.
    return m_path.controlPointRect().adjusted(-6, -6, 6, 6);
}

QVector<QHVGraphicsItemBase::Handle> QHVGraphicsPolygonItem::handles() const {
    QVector<Handle> result;
    for (int i = 0; i < m_vPoint.size(); ++i) {
        // The last value is the vertex index, by which dragHandle finds the point again; the mode
        // is 1 for each handle.
        result.append({m_vPoint.at(i), 1, i});
    }
    return result;
}

bool QHVGraphicsPolygonItem::dragHandle(const Handle& handle, QPointF delta) {
    if (handle.nVertex >= 0 && handle.nVertex < m_vPoint.size()) {
        // Edited as a copy and passed through setPolygon, so the path is rebuilt along with the
        // vertices. An index outside the list changes nothing.
        QPolygonF vPoint = m_vPoint;
        vPoint[handle.nVertex] = checkPoint(vPoint.at(handle.nVertex) + delta);
        setPolygon(vPoint);
    }
    return false;
}

bool QHVGraphicsPolygonItem::isOutsideScene() const {
    const QRectF b = mapToScene(m_vPoint).boundingRect();
    return b.left() < 0 || b.right() > sceneWidth() || b.top() < 0 || b.bottom() > sceneHeight();
}

void QHVGraphicsPolygonItem::pullInside() {
    // Shifted onto the crossed edges exactly: a shift by whole units would leave the fraction of
    // a vertex outside.
    QPolygonF vPoint = mapToScene(m_vPoint);
    const QRectF b = vPoint.boundingRect();
    // With a limit of 100, an extent of 90 to 104.5 gives -4.5 and one of -2.5 to 20 gives 2.5.
    // The low edge is tested first, so it decides when both sides stick out.
    const auto shift = [](double fLow, double fHigh, double fLimit) {
        if (fLow < 0) {
            return -fLow;
        }
        return fHigh > fLimit ? fLimit - fHigh : 0.0;
    };
    vPoint.translate(shift(b.left(), b.right(), sceneWidth()),
                     shift(b.top(), b.bottom(), sceneHeight()));
    setPos(0, 0);
    setPolygon(vPoint);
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
    // The plain mean of the vertices: corners (0,0), (10,0), (10,10) and (0,10) give (5,5). The
    // early return for an empty list keeps the divisor above zero.
    return sum / m_vPoint.size();
}
