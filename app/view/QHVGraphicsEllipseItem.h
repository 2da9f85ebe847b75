// A measurement circle with handles left, right, top and bottom, caption "C%1".
#pragma once

#include "QHVGraphicsItemBase.h"
#include "QHVItemSignalsCtrl.h"

// QGraphicsItem is not a QObject, so the class emits through a separate signals object that it
// creates and deletes itself.
class QHVGraphicsEllipseItem : public QHVGraphicsItemBase {
public:
    QHVGraphicsEllipseItem();
    ~QHVGraphicsEllipseItem() override;

    enum { Type = EllipseItemType };
    int type() const override { return Type; }

    QHVEllipseItemSignalsCtrl* getSignalsCtrl() const { return m_pSignalsCtrl; }
    void setCircle(QPointF posCenter, int nRadius);
    QPointF getCenter() const { return m_posCenter; }
    int getRadius() const { return m_nRadius; }
    QJsonObject toJson() const override;
    QObject* signalsObject() const override { return m_pSignalsCtrl; }

    QRectF boundingRect() const override;

protected:
    QVector<Handle> handles() const override;
    // Lies outside the handle modes 1 to 4, so getDragMode() tells a move from a resize.
    int moveMode() const override { return 5; }
    bool dragHandle(const Handle& handle, QPointF delta) override;
    bool isOutsideScene() const override;
    void pullInside() override;
    void report() override;
    void paintShape(QPainter* painter) override;
    QString caption() const override { return QStringLiteral("C%1"); }
    QPointF captionPlace() const override { return m_posCenter; }

private:
    QPointF m_posCenter;
    int m_nRadius = 0;
    QHVEllipseItemSignalsCtrl* m_pSignalsCtrl;
    // Set by each handle step: true when the radius asked for exceeded the room around the centre,
    // which ends the drag at once.
    bool m_bIsRadiusLimited = false;
};
