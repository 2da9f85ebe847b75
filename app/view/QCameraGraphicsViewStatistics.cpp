// Statistics of every shape on each temperature frame, and the labels beside the shapes.
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include <cmath>
#include <tuple>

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

}  // namespace

struct QCameraGraphicsView::Stats {
    bool bValid = false;
    float fMax = 0.0f;
    float fMin = 0.0f;
    float fAverage = 0.0f;
};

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

QCameraGraphicsView::Stats QCameraGraphicsView::measure(const uint8_t* pTempData,
                                                        const QList<QPoint>& points) {
    Stats stats;
    double fSum = 0.0;
    for (const QPoint& point : points) {
        const float t = getTempValueByPoint(pTempData, point);
        if (!stats.bValid) {
            stats.bValid = true;
            stats.fMax = t;
            stats.fMin = t;
        } else {
            stats.fMax = std::max(stats.fMax, t);
            stats.fMin = std::min(stats.fMin, t);
        }
        fSum += double(t);
    }
    if (stats.bValid) {
        stats.fAverage = float(fSum / double(points.size()));
    }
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
        const Stats stats = measure(pTempData, pixelsOf(info));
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
    calcTempValue(Shape_Point, pTempData);
}

void QCameraGraphicsView::calcLineTempValue(const uint8_t* pTempData) {
    calcTempValue(Shape_Line, pTempData);
}

void QCameraGraphicsView::calcRectTempValue(const uint8_t* pTempData) {
    calcTempValue(Shape_Rectangle, pTempData);
}

void QCameraGraphicsView::calcEllipseTempValue(const uint8_t* pTempData) {
    calcTempValue(Shape_Circle, pTempData);
}

void QCameraGraphicsView::calcPolygonTempValue(const uint8_t* pTempData) {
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
    QPointF first;
    QPointF second;
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            first = info.pointStart + QPointF(10, -10);
            break;
        case Shape_Line:
            first = info.pointStart + QPointF(0, -20);
            second = info.pointEnd + QPointF(-20, -20);
            break;
        case Shape_Rectangle:
        case Shape_Polygon:
            first = QPointF(info.rectF.left(), info.rectF.top() - 20);
            second = QPointF(info.rectF.right() - 20, info.rectF.top() - 20);
            break;
        case Shape_Circle: {
            const double cx = info.pointStart.x();
            const double top = info.pointStart.y() - info.nRadius - 10;
            first = QPointF(cx - info.nRadius, top);
            second = QPointF(cx + std::trunc(info.nRadius / 2), top);
            break;
        }
    }
    if (info.pMaxTextItem != nullptr) {
        info.pMaxTextItem->setPos(first);
    }
    if (info.pMinTextItem != nullptr) {
        info.pMinTextItem->setPos(second);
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
