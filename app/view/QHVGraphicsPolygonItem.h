// A measurement polygon with a handle on every vertex, caption "PO%1".
#pragma once

#include <QPainterPath>
#include <QPolygonF>

#include "QHVGraphicsItemBase.h"
#include "QHVItemSignalsCtrl.h"

// Stores the vertices and a path built from them, offers one handle per vertex, and sends the
// edited shape out through a signals object created and deleted with the item.
class QHVGraphicsPolygonItem : public QHVGraphicsItemBase {
public:
    QHVGraphicsPolygonItem();
    ~QHVGraphicsPolygonItem() override;

    enum { Type = PolygonItemType };
    int type() const override { return Type; }

    QHVPolygonItemSignalsCtrl* getSignalsCtrl() const { return m_pSignalsCtrl; }
    void setPolygon(const QPolygonF& vPoint);
    // Gives the vertices in item coordinates; report maps them to the scene first.
    QPolygonF getPolygon() const { return m_vPoint; }
    QJsonObject toJson() const override;
    QObject* signalsObject() const override { return m_pSignalsCtrl; }

    QRectF boundingRect() const override;

protected:
    QVector<Handle> handles() const override;
    int moveMode() const override { return 2; }
    bool dragHandle(const Handle& handle, QPointF delta) override;
    bool isOutsideScene() const override;
    void pullInside() override;
    void report() override;
    void paintShape(QPainter* painter) override;
    QString caption() const override { return QStringLiteral("PO%1"); }
    QPointF captionPlace() const override;

private:
    QPolygonF m_vPoint;
    QHVPolygonItemSignalsCtrl* m_pSignalsCtrl;
    // Derived from m_vPoint in setPolygon and read by boundingRect and paintShape, so changing the
    // vertices any other way would leave the outline stale.
    QPainterPath m_path;  // closed outline through the vertices
};
