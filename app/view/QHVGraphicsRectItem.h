// A measurement rectangle with a handle at each corner, caption "R%1".
#pragma once

#include "QHVGraphicsItemBase.h"
#include "QHVItemSignalsCtrl.h"

// Stores a rectangle in item coordinates and edits it through four corner handles, with the new
// geometry sent out by a signals object created and deleted with the item.
class QHVGraphicsRectItem : public QHVGraphicsItemBase {
public:
    QHVGraphicsRectItem();
    ~QHVGraphicsRectItem() override;

    enum { Type = RectItemType };
    int type() const override { return Type; }

    QHVRectItemSignalsCtrl* getSignalsCtrl() const { return m_pSignalsCtrl; }
    void setRect(const QRectF& rect);
    QRectF getRect() const { return m_rect; }
    QJsonObject toJson() const override;
    QObject* signalsObject() const override { return m_pSignalsCtrl; }

    QRectF boundingRect() const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    QVector<Handle> handles() const override;
    int moveMode() const override { return 5; }
    bool dragHandle(const Handle& handle, QPointF delta) override;
    bool isOutsideScene() const override;
    void pullInside() override;
    void report() override;
    void paintShape(QPainter* painter) override;
    QString caption() const override { return QStringLiteral("R%1"); }
    // The centre holds for a crossed rectangle too: x = 40 with width -10 gives 35.
    QPointF captionPlace() const override { return m_rect.center(); }

private:
    // Width or height can be negative after a corner drag; boundingRect, the scene check and the
    // report normalize it before use.
    QRectF m_rect;
    QHVRectItemSignalsCtrl* m_pSignalsCtrl;
};
