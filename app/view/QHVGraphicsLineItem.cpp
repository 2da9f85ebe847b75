/*
 * Implements a line segment stored as two end points in item coordinates, in any order. Dragging
 * an end clamps just that point to the scene and lets the drag go on, whereas a move that crosses
 * an edge shifts both ends together through pullInside(). The base class drives these calls, and
 * report() maps both ends to the scene and emits them with the index.
 */
#include "QHVGraphicsLineItem.h"

#include <QDebug>
#include <QPainter>

#include <cmath>

QHVGraphicsLineItem::QHVGraphicsLineItem() : m_pSignalsCtrl(new QHVLineItemSignalsCtrl) {}

QHVGraphicsLineItem::~QHVGraphicsLineItem() {
    delete m_pSignalsCtrl;
}

void QHVGraphicsLineItem::setLine(QPointF startPoint, QPointF endPoint) {
    prepareGeometryChange();
    m_startPoint = startPoint;
    m_endPoint = endPoint;
}

QJsonObject QHVGraphicsLineItem::toJson() const {
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("L")}, {QStringLiteral("id"), m_nIndex},
        {QStringLiteral("x1"), m_startPoint.x()},      {QStringLiteral("y1"), m_startPoint.y()},
        {QStringLiteral("x2"), m_endPoint.x()},        {QStringLiteral("y2"), m_endPoint.y()}};
}

QRectF QHVGraphicsLineItem::boundingRect() const {
    // The ends may lie in any order, so the rectangle is normalized first. The margin makes room
    // for the handles and gives a horizontal or vertical line an area of its own.
    return QRectF(m_startPoint, m_endPoint).normalized().adjusted(-6, -6, 6, 6);
}

QVector<QHVGraphicsItemBase::Handle> QHVGraphicsLineItem::handles() const {
    return {{m_startPoint, 1, 0}, {m_endPoint, 2, 0}};
}

bool QHVGraphicsLineItem::dragHandle(const Handle& handle, QPointF delta) {
    prepareGeometryChange();
    // A reference to the member itself, so the assignment below moves the real end point.
    QPointF& end = handle.nMode == 1 ? m_startPoint : m_endPoint;
    end = checkPoint(end + delta);
    // Clamping an end does not finish the drag, so the base class keeps following the pointer and
    // reports on release.
    return false;
}

bool QHVGraphicsLineItem::isOutsideScene() const {
    const QRectF bounds = QRectF(mapToScene(m_startPoint), mapToScene(m_endPoint)).normalized();
    return bounds.left() < 0 || bounds.right() > sceneWidth() || bounds.top() < 0 ||
           bounds.bottom() > sceneHeight();
}

void QHVGraphicsLineItem::pullInside() {
    QPointF s = mapToScene(m_startPoint);
    QPointF e = mapToScene(m_endPoint);
    // These branches only log which way the line runs; the correction below works out the order
    // for each axis itself.
    if (s.x() <= e.x()) {
        qDebug() << (s.y() <= e.y() ? "startPoint is likely the top left corner, endPoint is "
                                      "likely the bottom right corner"
                                    : "startPoint is likely the bottom left corner, endPoint is "
                                      "likely the top right corner");
    } else {
        qDebug() << (s.y() >= e.y() ? "endPoint is likely the top left corner, startPoint is "
                                      "likely the bottom right corner"
                                    : "endPoint is likely the bottom left corner, startPoint is "
                                      "likely the top right corner");
    }
    // The lengths lose their fraction. With ends at x -3.5 and 20.2 the length 23.7 becomes 23,
    // and the line is placed from 0 to 23.
    const double w = std::trunc(std::abs(e.x() - s.x()));
    const double h = std::trunc(std::abs(e.y() - s.y()));
    const double W = sceneWidth();
    const double H = sceneHeight();
    // The end with the smaller coordinate and the other one, per axis.
    QPointF& xLow = s.x() <= e.x() ? s : e;
    // Both references are bound before either coordinate changes, so they name different ends even
    // when the values are equal. For x values 650 and 600 in a width of 640, the ends become 640
    // and 590 and the line keeps its direction.
    QPointF& xHigh = s.x() <= e.x() ? e : s;
    if (xLow.x() < 0) {
        xLow.setX(0);
        xHigh.setX(w);
    } else if (xHigh.x() > W) {
        xHigh.setX(W);
        xLow.setX(W - w);
    }
    QPointF& yLow = s.y() <= e.y() ? s : e;
    QPointF& yHigh = s.y() <= e.y() ? e : s;
    if (yLow.y() < 0) {
        yLow.setY(0);
        yHigh.setY(h);
    } else if (yHigh.y() > H) {
        yHigh.setY(H);
        yLow.setY(H - h);
    }
    // Both ends were mapped with the old position, so it can now be reset and the scene
    // coordinates stored as item coordinates.
    setPos(0, 0);
    setLine(s, e);
}

void QHVGraphicsLineItem::report() {
    emit m_pSignalsCtrl->signal_resetLineItem(mapToScene(m_startPoint), mapToScene(m_endPoint),
                                              m_nIndex);
}

void QHVGraphicsLineItem::paintShape(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::green, 1));
    painter->drawLine(m_startPoint, m_endPoint);
}

QPointF QHVGraphicsLineItem::captionPlace() const {
    const double my = (m_startPoint.y() + m_endPoint.y()) / 2;
    // The caption sits 15 above the midpoint, or 5 below it near the top edge: a midpoint at y 40
    // gives 25, while y 10 gives 15. captionPosition() then corrects what still sticks out of the
    // scene.
    return QPointF((m_startPoint.x() + m_endPoint.x()) / 2, my - 15 <= 0 ? my + 5 : my - 15);
}
