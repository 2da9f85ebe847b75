#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

#include "MeasureItemInfo.h"
#include "ThermalFrameMath.h"

using namespace PublicDefsData;

namespace {

double clampCoord(double v, double limit) {
    if (std::isnan(v)) {
        return 0.0;
    }
    return std::clamp(v, 0.0, limit);
}

QPointF readPoint(const QJsonObject& obj, const char* xKey, const char* yKey, QSizeF scene) {
    return QPointF(clampCoord(obj.value(QLatin1String(xKey)).toDouble(), scene.width()),
                   clampCoord(obj.value(QLatin1String(yKey)).toDouble(), scene.height()));
}

// Fills the geometry of one shape; false when the shape has nothing to measure.
bool readGeometry(const QJsonObject& obj, MeasureItemJsonShape& shape, QSizeF scene) {
    switch (shape.eHVItemShapeType) {
        case Shape_Point:
            shape.pointStart = readPoint(obj, "x", "y", scene);
            return true;
        case Shape_Line:
            shape.pointStart = readPoint(obj, "x1", "y1", scene);
            shape.pointEnd = readPoint(obj, "x2", "y2", scene);
            return shape.pointStart != shape.pointEnd;
        case Shape_Rectangle: {
            const double x = obj.value(QLatin1String("x")).toDouble();
            const double y = obj.value(QLatin1String("y")).toDouble();
            const double w = obj.value(QLatin1String("w")).toDouble();
            const double h = obj.value(QLatin1String("h")).toDouble();
            // Corners clamped one by one, so an overlong rectangle keeps its part in the scene.
            const QPointF a(clampCoord(x, scene.width()), clampCoord(y, scene.height()));
            const QPointF b(clampCoord(x + w, scene.width()), clampCoord(y + h, scene.height()));
            shape.rectF = QRectF(a, b).normalized();
            return shape.rectF.width() > 0.0 && shape.rectF.height() > 0.0;
        }
        case Shape_Circle: {
            shape.pointStart = readPoint(obj, "x", "y", scene);
            const double fRadius = obj.value(QLatin1String("radius")).toDouble();
            const double fFit =
                std::min({shape.pointStart.x(), scene.width() - shape.pointStart.x(),
                          shape.pointStart.y(), scene.height() - shape.pointStart.y()});
            shape.nRadius = ThermalFrame::truncCoord(std::min(fRadius, fFit));
            return shape.nRadius >= 1;
        }
        case Shape_Polygon: {
            const QJsonArray points = obj.value(QLatin1String("points")).toArray();
            if (points.size() < 3 || points.size() > kMaxPolygonVertices) {
                return false;
            }
            for (const QJsonValue& value : points) {
                shape.vPoint.append(readPoint(value.toObject(), "x", "y", scene));
            }
            const QRectF bounds = shape.vPoint.boundingRect();
            return bounds.width() > 0.0 && bounds.height() > 0.0;
        }
    }
    return false;
}

bool shapeTypeOf(const QString& sType, HVItemShapeType& eType) {
    static const struct {
        const char* name;
        HVItemShapeType type;
    } kTypes[] = {{"P", Shape_Point},
                  {"L", Shape_Line},
                  {"R", Shape_Rectangle},
                  {"C", Shape_Circle},
                  {"PO", Shape_Polygon}};
    for (const auto& entry : kTypes) {
        if (sType == QLatin1String(entry.name)) {
            eType = entry.type;
            return true;
        }
    }
    return false;
}

}  // namespace

QVector<MeasureItemJsonShape> parseMeasureItemJson(const QByteArray& json, QSizeF sceneSize) {
    QVector<MeasureItemJsonShape> shapes;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray() || sceneSize.width() <= 0.0 || sceneSize.height() <= 0.0) {
        return shapes;
    }
    int nextId[5] = {1, 1, 1, 1, 1};
    for (const QJsonValue& value : document.array()) {
        const QJsonObject obj = value.toObject();
        MeasureItemJsonShape shape;
        if (!shapeTypeOf(obj.value(QLatin1String("type")).toString(), shape.eHVItemShapeType) ||
            !readGeometry(obj, shape, sceneSize)) {
            continue;
        }
        // Stored ids are not trusted: they are given anew in array order.
        shape.nIndex = nextId[shape.eHVItemShapeType]++;
        shapes.append(shape);
    }
    return shapes;
}
