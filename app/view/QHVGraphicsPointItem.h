// A measurement point: a dot in a ring with four strokes, caption "P%1".
#pragma once

#include "QHVGraphicsItemBase.h"
#include "QHVItemSignalsCtrl.h"

// Stores one position and draws a fixed-size mark around it, so moving the whole item is the only
// way to edit it by hand. A separate signals object, created and deleted with the item, carries
// the report.
class QHVGraphicsPointItem : public QHVGraphicsItemBase {
public:
    QHVGraphicsPointItem();
    ~QHVGraphicsPointItem() override;

    // qgraphicsitem_cast compares this constant with type(), so the two must agree.
    enum { Type = PointItemType };
    int type() const override { return Type; }

    QHVPointItemSignalsCtrl* getSignalsCtrl() const { return m_pSignalsCtrl; }
    void setPoint(QPointF pos);
    QPointF getPoint() const { return m_pos; }
    QJsonObject toJson() const override;
    QObject* signalsObject() const override { return m_pSignalsCtrl; }

    QRectF boundingRect() const override;

protected:
    // With an empty list there is no handle to grab, which is why dragHandle does nothing.
    QVector<Handle> handles() const override { return {}; }
    int moveMode() const override { return 1; }
    bool dragHandle(const Handle&, QPointF) override { return false; }
    bool isOutsideScene() const override;
    void pullInside() override;
    void report() override;
    void paintShape(QPainter* painter) override;
    QString caption() const override { return QStringLiteral("P%1"); }
    QPointF captionPlace() const override;

private:
    QPointF m_pos;
    QHVPointItemSignalsCtrl* m_pSignalsCtrl;
};
