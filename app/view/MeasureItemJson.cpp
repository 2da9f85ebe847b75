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
    QVector<int> storedIds[5];
    // The view keeps three shapes of a kind: later ones of a full kind are only counted, their
    // geometry never read, however many the file holds.
    int nIgnored = 0;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject obj = value.toObject();
        MeasureItemJsonShape shape;
        if (!shapeTypeOf(obj.value(QLatin1String("type")).toString(), shape.eHVItemShapeType)) {
            continue;
        }
        if (storedIds[shape.eHVItemShapeType].size() >= kMaxItemsPerKind) {
            ++nIgnored;
            continue;
        }
        if (!readGeometry(obj, shape, sceneSize)) {
            continue;
        }
        storedIds[shape.eHVItemShapeType].append(obj.value(QLatin1String("id")).toInt(0));
        shapes.append(shape);
    }
    if (nIgnored > 0) {
        qInfo("measurement shapes beyond %d of a kind ignored: %d", kMaxItemsPerKind, nIgnored);
    }
    // A kind keeps its stored ids when they are exactly 1..n, as the view writes them (top-most
    // shape first, so usually n..1); any other set is given ids anew in array order.
    bool bKeepIds[5];
    for (int k = 0; k < 5; ++k) {
        QVector<int> sorted = storedIds[k];
        std::sort(sorted.begin(), sorted.end());
        bKeepIds[k] = true;
        for (int i = 0; i < sorted.size(); ++i) {
            bKeepIds[k] = bKeepIds[k] && sorted[i] == i + 1;
        }
    }
    int nSeen[5] = {0, 0, 0, 0, 0};
    for (MeasureItemJsonShape& shape : shapes) {
        const int k = shape.eHVItemShapeType;
        const int nAt = nSeen[k]++;
        shape.nIndex = bKeepIds[k] ? storedIds[k].at(nAt) : nAt + 1;
    }
    // Listed by id, so that adding them one by one to the view hands out these very ids.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const MeasureItemJsonShape& a, const MeasureItemJsonShape& b) {
                         return a.nIndex < b.nIndex;
                     });
    return shapes;
}
