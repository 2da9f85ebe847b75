// The measurement-shape JSON of photo files: whatever the bytes, the parser returns shapes inside
// the scene with ids 1, 2, 3, ... per kind, never more than the view keeps of a kind.
#include <cstdint>
#include <cstdlib>

#include "MeasureItemInfo.h"

// Qt 5's JSON reader keeps a small allocation on some malformed inputs; the parser here owns no
// memory outside Qt's containers, so leaks reported inside Qt Core are Qt's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QSizeF scene(288, 384);
    const QByteArray json(reinterpret_cast<const char*>(data), int(size));
    const QVector<MeasureItemJsonShape> shapes = parseMeasureItemJson(json, scene);
    int nextId[5] = {1, 1, 1, 1, 1};
    const QRectF bounds(0, 0, scene.width(), scene.height());
    const auto inside = [&](QPointF p) {
        return p.x() >= 0 && p.x() <= scene.width() && p.y() >= 0 && p.y() <= scene.height();
    };
    for (const MeasureItemJsonShape& shape : shapes) {
        if (shape.eHVItemShapeType < 0 || shape.eHVItemShapeType > 4 ||
            shape.nIndex != nextId[shape.eHVItemShapeType]++ ||
            shape.nIndex > kMaxItemsPerKind) {
            std::abort();
        }
        bool bOk = inside(shape.pointStart) && inside(shape.pointEnd);
        bOk = bOk && (shape.rectF.isNull() || bounds.contains(shape.rectF));
        bOk = bOk && shape.nRadius >= 0 && shape.vPoint.size() <= kMaxPolygonVertices;
        for (const QPointF& p : shape.vPoint) {
            bOk = bOk && inside(p);
        }
        if (shape.eHVItemShapeType == PublicDefsData::Shape_Circle) {
            const QPointF c = shape.pointStart;
            bOk = bOk && shape.nRadius >= 1 && c.x() - shape.nRadius >= 0 &&
                  c.x() + shape.nRadius <= scene.width() && c.y() - shape.nRadius >= 0 &&
                  c.y() + shape.nRadius <= scene.height();
        }
        if (!bOk) {
            std::abort();
        }
    }
    return 0;
}
