// One measurement shape as the view keeps it, and the measurement-shape JSON stored in photos.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>

#include "PublicDefsData.h"

class QGraphicsItem;
class QGraphicsTextItem;
struct MeasurePixelSet;

struct MeasureItemInfo {
    int nIndex = 0;  // id within its kind, 1..3
    PublicDefsData::HVItemShapeType eHVItemShapeType = PublicDefsData::Shape_Point;
    QGraphicsItem* pItem = nullptr;  // in the view's scene; the view deletes it
    QPointF pointStart;  // point position, line start, circle centre (display coordinates)
    QPointF pointEnd;    // line end
    QRectF rectF;        // rectangle; a polygon's bounding rectangle
    int nRadius = 0;     // circle radius in display units
    QPolygonF vPoint;    // polygon vertices
    QString sMaxTempValue;
    QString sMinTempValue;
    QString sAverageTempValue;  // a point keeps its single value here
    bool bIsLabelCreated = false;
    QGraphicsTextItem* pMaxTextItem = nullptr;  // maximum; a point's only label
    QGraphicsTextItem* pMinTextItem = nullptr;  // minimum
    // The sensor pixels the shape covers, with the geometry they were found for: the view builds
    // it again only when that geometry (or the scene's scale) changes.
    std::shared_ptr<const MeasurePixelSet> pPixelSet;
};

// Maximum vertices of a polygon: drawing closes a polygon at its tenth vertex.
constexpr int kMaxPolygonVertices = 10;

// Shapes the view keeps of each kind; a further one replaces the oldest.
constexpr int kMaxItemsPerKind = 3;

// One shape read from the JSON, validated: geometry inside the scene, ids 1..n per kind (the stored
// ones when they are exactly 1..n, else given in array order); listed in ascending id. At most
// kMaxItemsPerKind of a kind: the first valid ones in the array.
struct MeasureItemJsonShape {
    PublicDefsData::HVItemShapeType eHVItemShapeType = PublicDefsData::Shape_Point;
    int nIndex = 0;
    QPointF pointStart;
    QPointF pointEnd;
    QRectF rectF;
    int nRadius = 0;
    QPolygonF vPoint;
};

// Reads the measurement-shape JSON (an array of {"type": "P"|"L"|"R"|"C"|"PO", "id", geometry}).
// Anything but an array yields nothing; unknown types and shapes with no area are skipped;
// coordinates are clamped to the scene of the given size, a circle's radius so that it fits.
QVector<MeasureItemJsonShape> parseMeasureItemJson(const QByteArray& json, QSizeF sceneSize);
