// What the five measurement shape items share: edit and selection state, handles, the caption,
// and the mouse protocol (press on a handle resizes, press elsewhere moves the whole shape, the
// geometry is reported in scene coordinates on release or when a move had to be pulled back
// inside the scene). No position a shape takes, after any move or release, lies outside the
// scene. Items never delete themselves; the view owns them.
#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QJsonObject>
#include <QRectF>
#include <QVector>

class QHVGraphicsItemBase : public QGraphicsItem {
public:
    // Item types, for qgraphicsitem_cast.
    enum {
        PointItemType = UserType + 1,
        LineItemType,
        RectItemType,
        EllipseItemType,
        PolygonItemType,
    };

    QHVGraphicsItemBase();

    void setIndex(int nIndex);
    int getIndex() const { return m_nIndex; }
    void setEditStatus(bool bIsEdit) { m_bIsEdit = bIsEdit; }
    bool getEditStatus() const { return m_bIsEdit; }
    void setSelectedStatus(bool bIsSelected);
    bool getSelectedStatus() const { return m_bIsSelected; }
    // Handles are drawn when hovered in edit mode, or when selected from the readout list.
    bool isHandleShown() const { return (m_bIsEdit && m_bIsHover) || m_bIsSelected; }
    bool isMoving() const { return m_bIsMoving; }
    bool isResizing() const { return m_bIsResizing; }
    int getDragMode() const { return m_nDragMode; }

    virtual QJsonObject toJson() const = 0;
    // The item's signals object (to connect and disconnect its report).
    virtual QObject* signalsObject() const = 0;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    struct Handle {
        QPointF pos;  // centre, item coordinates
        int nMode;    // drag mode it starts
        int nVertex;  // polygon vertex index, else 0
    };

    // Handles in the order a press tests them.
    virtual QVector<Handle> handles() const = 0;
    // Drag mode of a whole-shape move.
    virtual int moveMode() const = 0;
    // Applies one step of a handle drag; returns true when the item reported and the drag ended.
    virtual bool dragHandle(const Handle& handle, QPointF delta) = 0;
    // Whether the shape, in scene coordinates, reaches outside the scene.
    virtual bool isOutsideScene() const = 0;
    // Moves an outside shape back to the nearest place inside the scene, keeping its size, and
    // puts the item back at position (0, 0) with that geometry in scene coordinates.
    virtual void pullInside() = 0;
    // Emits the class's signal with the geometry in scene coordinates.
    virtual void report() = 0;
    virtual void paintShape(QPainter* painter) = 0;
    virtual QString caption() const = 0;
    virtual QPointF captionPlace() const = 0;
    // Baseline start of the caption text: its place, or, where the text would leave the scene,
    // shifted just inside it.
    QPointF captionPosition(const QString& sText) const;

    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    double sceneWidth() const;
    double sceneHeight() const;
    // A scene point clamped to [0, W] x [0, H].
    QPointF clampToScene(QPointF scenePoint) const;
    // An item point whose scene position is clamped to the scene; logs a clamp at the far side.
    QPointF checkPoint(QPointF point) const;
    // Moves the whole item by the pointer's step.
    void moveByEvent(QGraphicsSceneMouseEvent* event);
    // Ends the drag, then reports: used when a move or resize step had to be limited. Nothing of
    // the item is touched after the report, whose receiver may take the item out of the scene.
    void endDragAndReport();
    static QRectF handleRect(QPointF centre);

    int m_nIndex = 0;
    bool m_bIsHover = false;
    bool m_bIsMoving = false;
    bool m_bIsResizing = false;
    bool m_bIsEdit = true;
    int m_nDragMode = 0;
    int m_nDragVertex = 0;
    QPointF m_posPressed;
    bool m_bIsSelected = false;
    QFont m_font;
};
