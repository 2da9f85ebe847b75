// Statistics of every shape on each temperature frame, and the labels beside the shapes.
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "AppSettings.h"
#include "QCameraGraphicsView.h"
#include "QHVGraphicsEllipseItem.h"
#include "QHVGraphicsLineItem.h"
#include "QHVGraphicsPointItem.h"
#include "QHVGraphicsPolygonItem.h"
#include "QHVGraphicsRectItem.h"
#include "ThermalFrameMath.h"

using namespace PublicDefsData;

namespace {

// Shown in place of a value when a shape covers no pixel of the frame.
const QString kNoTempValue = QStringLiteral("--");
const QColor kMinLabelColor(4, 210, 255);

QString tempText(float fValue) {
    return QString::number(double(fValue), 'f', 1);
}

// Labels stay whole in the picture. Along one axis, with lo the label's (or row of labels')
// lower coordinate and size its extent: shifted just inside [0, fLimit]...
double shiftInside(double fLow, double fSize, double fLimit) {
    return std::clamp(fLow, 0.0, std::max(0.0, fLimit - fSize));
}

// ... or first mirrored to the other side of the shape's extent [fAnchorLow, fAnchorHigh] (a
// label above a shape goes below it, one right of a point goes left of it) when that fits.
double fitAxis(double fLow, double fSize, double fAnchorLow, double fAnchorHigh, double fLimit) {
    const auto fits = [&](double fAt) { return fAt >= 0 && fAt + fSize <= fLimit; };
    if (fits(fLow)) {
        return fLow;
    }
    const double fMirrored = fAnchorLow + fAnchorHigh - fLow - fSize;
    return fits(fMirrored) ? fMirrored : shiftInside(fLow, fSize, fLimit);
}

QRectF labelRect(const QGraphicsTextItem* pLabel, QPointF pos) {
    return pLabel != nullptr ? QRectF(pos, pLabel->boundingRect().size()) : QRectF();
}

// A label beside one point of a shape (a point, a line's end).
void placeBeside(QGraphicsTextItem* pLabel, QPointF pos, QPointF anchor, QSizeF scene) {
    if (pLabel == nullptr) {
        return;
    }
    const QRectF r = labelRect(pLabel, pos);
    pLabel->setPos(fitAxis(r.left(), r.width(), anchor.x(), anchor.x(), scene.width()),
                   fitAxis(r.top(), r.height(), anchor.y(), anchor.y(), scene.height()));
}

// The row of two labels above a shape with the given extent: moved as one, so the labels keep
// their places relative to each other; sideways only shifted inside, up or down also mirrored.
void placeRow(QGraphicsTextItem* pFirst, QPointF first, QGraphicsTextItem* pSecond, QPointF second,
              const QRectF& extent, QSizeF scene) {
    const QRectF row = labelRect(pFirst, first) | labelRect(pSecond, second);
    const QPointF delta(
        shiftInside(row.left(), row.width(), scene.width()) - row.left(),
        fitAxis(row.top(), row.height(), extent.top(), extent.bottom(), scene.height()) -
            row.top());
    if (pFirst != nullptr) {
        pFirst->setPos(first + delta);
    }
    if (pSecond != nullptr) {
        pSecond->setPos(second + delta);
    }
}

}  // namespace

struct QCameraGraphicsView::Stats {
    bool bValid = false;
    float fMax = 0.0f;
    float fMin = 0.0f;
    float fAverage = 0.0f;
};

// A shape's pixels as indices into the frame's temperatures laid out column by column
// (x * kHeight + y, the order in which the rectangle, circle and polygon sets walk the frame), in
// the order of the pixel set, with the geometry they were found for.
struct MeasurePixelSet {
    HVItemShapeType eHVItemShapeType = Shape_Point;
    QPointF pointStart;
    QPointF pointEnd;
    QRectF rectF;
    int nRadius = 0;
    QPolygonF vPoint;
    double fSceneWidth = 0.0;
    std::vector<uint16_t> vecIndex;
};

namespace {

// Exact comparisons: Qt's own operators for points and rectangles are fuzzy, and a coordinate a
// hair away from an integer can fall on another pixel.
bool same(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

bool same(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

bool same(const QPolygonF& a, const QPolygonF& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](QPointF p, QPointF q) { return same(p, q); });
}

// Whether the set was found for the record's geometry as it is now.
bool isFor(const MeasurePixelSet& set, const MeasureItemInfo& info, double fSceneWidth) {
    if (set.eHVItemShapeType != info.eHVItemShapeType || set.fSceneWidth != fSceneWidth) {
        return false;
    }
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            return same(set.pointStart, info.pointStart);
        case Shape_Line:
            return same(set.pointStart, info.pointStart) && same(set.pointEnd, info.pointEnd);
        case Shape_Rectangle:
            return same(set.rectF, info.rectF);
        case Shape_Circle:
            return same(set.pointStart, info.pointStart) && set.nRadius == info.nRadius;
        case Shape_Polygon:
            return same(set.vPoint, info.vPoint);
    }
    return false;
}

}  // namespace

QList<QPoint> QCameraGraphicsView::getLinePoints(QPoint p1, QPoint p2) {
    return ThermalFrame::linePixels(p1, p2);
}

QList<QPoint> QCameraGraphicsView::getRectPoints(QRectF rectF) const {
    return ThermalFrame::rectPixels(rectF,
                                    ThermalFrame::displayScale(m_pScene->sceneRect().width()));
}

QList<QPoint> QCameraGraphicsView::getCirclePoints(QPoint posCenter, int nRadius) const {
    return ThermalFrame::circlePixels(posCenter, nRadius,
                                      ThermalFrame::displayScale(m_pScene->sceneRect().width()));
}

QList<QPoint> QCameraGraphicsView::getPolygonPoints(QPolygonF vPoint) const {
    return ThermalFrame::polygonPixels(vPoint,
                                       ThermalFrame::displayScale(m_pScene->sceneRect().width()));
}

void QCameraGraphicsView::readGeometry(MeasureItemInfo& info) const {
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            if (auto* p = qgraphicsitem_cast<QHVGraphicsPointItem*>(info.pItem)) {
                info.pointStart = p->mapToScene(p->getPoint());
            }
            break;
        case Shape_Line:
            if (auto* p = qgraphicsitem_cast<QHVGraphicsLineItem*>(info.pItem)) {
                info.pointStart = p->mapToScene(p->getLine().p1());
                info.pointEnd = p->mapToScene(p->getLine().p2());
            }
            break;
        case Shape_Rectangle:
            if (auto* p = qgraphicsitem_cast<QHVGraphicsRectItem*>(info.pItem)) {
                info.rectF = p->mapRectToScene(p->getRect().normalized());
            }
            break;
        case Shape_Circle:
            if (auto* p = qgraphicsitem_cast<QHVGraphicsEllipseItem*>(info.pItem)) {
                info.pointStart = p->mapToScene(p->getCenter());
                info.nRadius = p->getRadius();
            }
            break;
        case Shape_Polygon:
            if (auto* p = qgraphicsitem_cast<QHVGraphicsPolygonItem*>(info.pItem)) {
                info.vPoint = p->mapToScene(p->getPolygon());
                info.rectF = info.vPoint.boundingRect();
            }
            break;
    }
}

QList<QPoint> QCameraGraphicsView::pixelsOf(const MeasureItemInfo& info) const {
    // The scene's right and bottom edges (x = width, y = height) map one pixel past the frame;
    // a point, a line's ends and a circle's centre there take the frame's edge pixel, as reading
    // a pixel clamps it, so a shape lying on those edges still measures.
    const auto sensorPixel = [this](QPointF pos) {
        return ThermalFrame::clampToFrame(mapSceneToTempDataPoint(pos));
    };
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            return {sensorPixel(info.pointStart)};
        case Shape_Line:
            return getLinePoints(sensorPixel(info.pointStart), sensorPixel(info.pointEnd));
        case Shape_Rectangle:
            return getRectPoints(info.rectF);
        case Shape_Circle:
            return getCirclePoints(sensorPixel(info.pointStart), info.nRadius);
        case Shape_Polygon:
            return getPolygonPoints(info.vPoint);
    }
    return {};
}

const MeasurePixelSet& QCameraGraphicsView::pixelSetOf(MeasureItemInfo& info) const {
    const double fSceneWidth = m_pScene->sceneRect().width();
    if (info.pPixelSet && isFor(*info.pPixelSet, info, fSceneWidth)) {
        return *info.pPixelSet;
    }
    auto pSet = std::make_shared<MeasurePixelSet>();
    pSet->eHVItemShapeType = info.eHVItemShapeType;
    pSet->pointStart = info.pointStart;
    pSet->pointEnd = info.pointEnd;
    pSet->rectF = info.rectF;
    pSet->nRadius = info.nRadius;
    pSet->vPoint = info.vPoint;
    pSet->fSceneWidth = fSceneWidth;
    const QList<QPoint> points = pixelsOf(info);
    pSet->vecIndex.reserve(static_cast<std::size_t>(points.size()));
    for (const QPoint& p : points) {
        // Every set holds only pixels inside the frame.
        pSet->vecIndex.push_back(static_cast<uint16_t>(p.x() * ThermalFrame::kHeight + p.y()));
    }
    info.pPixelSet = std::move(pSet);
    return *info.pPixelSet;
}

const float* QCameraGraphicsView::frameTemperatures(const uint8_t* pTempData) {
    if (m_pFrameTempsOf == pTempData && !m_vecFrameTemps.empty()) {
        return m_vecFrameTemps.data();
    }
    constexpr int kPixels = ThermalFrame::kWidth * ThermalFrame::kHeight;
    m_vecFrameRaw.resize(kPixels);
    m_vecFrameTemps.resize(2 * kPixels);  // row by row first, then column by column
    uint16_t* pRaw = m_vecFrameRaw.data();
    float* pRows = m_vecFrameTemps.data() + kPixels;
    for (int i = 0; i < kPixels; ++i) {
        pRaw[i] = static_cast<uint16_t>(pTempData[2 * i] | (pTempData[2 * i + 1] << 8));
    }
    // The same values as getTempValueByPoint: corrected where the correction can, else the
    // uncorrected temperature, then the unit.
    CorrectTemp* pCorrectTemp = m_pCorrectTemp;
    if (pCorrectTemp != nullptr) {
        pCorrectTemp->GetCorrectTempFrame(pRaw, kPixels, pRows);
    } else {
        for (int i = 0; i < kPixels; ++i) {
            pRows[i] = ThermalFrame::rawToCelsius(pRaw[i]);
        }
    }
    const int nTempUnit = g_nTempUnitType.load();
    float* pColumns = m_vecFrameTemps.data();
    for (int y = 0; y < ThermalFrame::kHeight; ++y) {
        for (int x = 0; x < ThermalFrame::kWidth; ++x) {
            pColumns[x * ThermalFrame::kHeight + y] =
                ThermalFrame::celsiusToUnit(pRows[y * ThermalFrame::kWidth + x], nTempUnit);
        }
    }
    m_pFrameTempsOf = pTempData;
    return pColumns;
}

QCameraGraphicsView::Stats QCameraGraphicsView::measure(const float* pTemps,
                                                        const MeasurePixelSet& pixels) const {
    Stats stats;
    const std::vector<uint16_t>& vecIndex = pixels.vecIndex;
    if (vecIndex.empty()) {
        return stats;
    }
    // In the order of the set, the sum in double precision: the same values as one pixel at a time.
    float fMax = pTemps[vecIndex[0]];
    float fMin = fMax;
    double fSum = double(fMax);
    for (std::size_t i = 1; i < vecIndex.size(); ++i) {
        const float t = pTemps[vecIndex[i]];
        fMax = std::max(fMax, t);
        fMin = std::min(fMin, t);
        fSum += double(t);
    }
    stats.bValid = true;
    stats.fMax = fMax;
    stats.fMin = fMin;
    stats.fAverage = float(fSum / double(vecIndex.size()));
    return stats;
}

void QCameraGraphicsView::calcTempValue(HVItemShapeType eHVItemShapeType,
                                        const uint8_t* pTempData) {
    QMutex& mutex = getItemMutex(eHVItemShapeType);
    if (!mutex.tryLock()) {
        return;  // an edit holds the kind: measured again with the next frame
    }
    QVector<std::tuple<int, QString, QString, QString>> reports;
    for (MeasureItemInfo& info : records(eHVItemShapeType)) {
        readGeometry(info);
        const MeasurePixelSet& pixels = pixelSetOf(info);
        const Stats stats =
            pixels.vecIndex.empty() ? Stats() : measure(frameTemperatures(pTempData), pixels);
        const QString sMax = stats.bValid ? tempText(stats.fMax) : kNoTempValue;
        const QString sMin = stats.bValid ? tempText(stats.fMin) : kNoTempValue;
        const QString sAverage = stats.bValid ? tempText(stats.fAverage) : kNoTempValue;
        const bool bIsPoint = eHVItemShapeType == Shape_Point;
        if (bIsPoint) {
            reports.append({info.nIndex, sAverage, sAverage, sAverage});
            info.sAverageTempValue = sAverage;
        } else {
            reports.append({info.nIndex, sMax, sMin, sAverage});
            info.sMaxTempValue = sMax;
            info.sMinTempValue = sMin;
            info.sAverageTempValue = sAverage;
        }
        if (!info.bIsLabelCreated) {
            info.bIsLabelCreated = true;
            info.pMaxTextItem = createLabel(bIsPoint ? sAverage : sMax, Qt::red);
            if (!bIsPoint) {
                info.pMinTextItem = createLabel(sMin, kMinLabelColor);
            }
            placeLabels(info);
        }
    }
    mutex.unlock();
    for (const auto& [nIndex, sMax, sMin, sAverage] : reports) {
        emit signal_setTempValue(nIndex, eHVItemShapeType, sMax, sMin, sAverage);
    }
}

void QCameraGraphicsView::calcPointTempValue(const uint8_t* pTempData) {
    m_pFrameTempsOf = nullptr;
    calcTempValue(Shape_Point, pTempData);
}

void QCameraGraphicsView::calcLineTempValue(const uint8_t* pTempData) {
    m_pFrameTempsOf = nullptr;
    calcTempValue(Shape_Line, pTempData);
}

void QCameraGraphicsView::calcRectTempValue(const uint8_t* pTempData) {
    m_pFrameTempsOf = nullptr;
    calcTempValue(Shape_Rectangle, pTempData);
}

void QCameraGraphicsView::calcEllipseTempValue(const uint8_t* pTempData) {
    m_pFrameTempsOf = nullptr;
    calcTempValue(Shape_Circle, pTempData);
}

void QCameraGraphicsView::calcPolygonTempValue(const uint8_t* pTempData) {
    m_pFrameTempsOf = nullptr;
    calcTempValue(Shape_Polygon, pTempData);
}

QGraphicsTextItem* QCameraGraphicsView::createLabel(const QString& sText, const QColor& color) {
    auto* pLabel = new QGraphicsTextItem(sText);
    pLabel->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    pLabel->setDefaultTextColor(color);
    pLabel->setFont(m_font);
    m_pScene->addItem(pLabel);
    return pLabel;
}

void QCameraGraphicsView::placeLabels(const MeasureItemInfo& info) {
    // The places below hold wherever the labels fit in the picture; otherwise they are moved
    // just as far as needed to be whole in it.
    const QSizeF scene = m_pScene->sceneRect().size();
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            placeBeside(info.pMaxTextItem, info.pointStart + QPointF(10, -10), info.pointStart,
                        scene);
            break;
        case Shape_Line:
            placeBeside(info.pMaxTextItem, info.pointStart + QPointF(0, -20), info.pointStart,
                        scene);
            placeBeside(info.pMinTextItem, info.pointEnd + QPointF(-20, -20), info.pointEnd, scene);
            break;
        case Shape_Rectangle:
        case Shape_Polygon: {
            const QRectF& r = info.rectF;
            placeRow(info.pMaxTextItem, QPointF(r.left(), r.top() - 20), info.pMinTextItem,
                     QPointF(r.right() - 20, r.top() - 20), r, scene);
            break;
        }
        case Shape_Circle: {
            const double cx = info.pointStart.x();
            const double cy = info.pointStart.y();
            const int r = info.nRadius;
            const double top = cy - r - 10;
            placeRow(info.pMaxTextItem, QPointF(cx - r, top), info.pMinTextItem,
                     QPointF(cx + std::trunc(r / 2), top), QRectF(cx - r, cy - r, 2 * r, 2 * r),
                     scene);
            break;
        }
    }
}

void QCameraGraphicsView::slot_flashTempValue() {
    for (HVItemShapeType eType :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        QMutex& mutex = getItemMutex(eType);
        if (!mutex.tryLock()) {
            continue;
        }
        for (const MeasureItemInfo& info : records(eType)) {
            if (info.pMaxTextItem == nullptr) {
                continue;
            }
            info.pMaxTextItem->setPlainText(eType == Shape_Point ? info.sAverageTempValue
                                                                 : info.sMaxTempValue);
            if (info.pMinTextItem != nullptr) {
                info.pMinTextItem->setPlainText(info.sMinTempValue);
            }
            placeLabels(info);
        }
        mutex.unlock();
    }
}
