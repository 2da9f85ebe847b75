// The signals objects of the measurement shape items: an item is not a QObject, so each carries
// one of these to report the geometry the user gave it.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QHVPointItemSignalsCtrl : public QObject {
    Q_OBJECT
signals:
    void signal_resetPointItem(QPointF pos, int nIndex);
};

class QHVLineItemSignalsCtrl : public QObject {
    Q_OBJECT
signals:
    void signal_resetLineItem(QPointF startPoint, QPointF endPoint, int nIndex);
};

class QHVRectItemSignalsCtrl : public QObject {
    Q_OBJECT
signals:
    void signal_resetRectItem(QRectF rectF, int nIndex);
};

class QHVEllipseItemSignalsCtrl : public QObject {
    Q_OBJECT
signals:
    // The point is the circle's centre.
    void signal_resetEllipseItem(QPointF posTopLeft, int nRadius, int nIndex);
};

class QHVPolygonItemSignalsCtrl : public QObject {
    Q_OBJECT
signals:
    void signal_resetPolygonItem(QPolygonF vPoint, int nIndex);
};
