// A measurement line with a handle at each end, caption "L%1".
#pragma once

#include "QHVGraphicsItemBase.h"
#include "QHVItemSignalsCtrl.h"

// Keeps a line as two end points and overrides the hooks of its base class for drawing, dragging,
// keeping inside the scene and reporting. The item is no QObject, so its geometry goes out through
// a separate signals object.
class QHVGraphicsLineItem : public QHVGraphicsItemBase {
public:
    QHVGraphicsLineItem();
    ~QHVGraphicsLineItem() override;

    enum { Type = LineItemType };
    int type() const override { return Type; }

    QHVLineItemSignalsCtrl* getSignalsCtrl() const { return m_pSignalsCtrl; }
    void setLine(QPointF startPoint, QPointF endPoint);
    // Built from the stored points on each call, so a position given to the item with setPos is
    // not included.
    QLineF getLine() const { return QLineF(m_startPoint, m_endPoint); }
    QJsonObject toJson() const override;
    QObject* signalsObject() const override { return m_pSignalsCtrl; }

    QRectF boundingRect() const override;

protected:
    QVector<Handle> handles() const override;
    int moveMode() const override { return 3; }
    bool dragHandle(const Handle& handle, QPointF delta) override;
    bool isOutsideScene() const override;
    void pullInside() override;
    void report() override;
    void paintShape(QPainter* painter) override;
    QString caption() const override { return QStringLiteral("L%1"); }
    QPointF captionPlace() const override;

private:
    QPointF m_startPoint;
    QPointF m_endPoint;
    // Has no initializer here, so the constructor must set it before either getter is used.
    QHVLineItemSignalsCtrl* m_pSignalsCtrl;
};
