// Pixel sets of the shapes against brute-force references, statistics on known frames, the
// labels' once-a-second refresh, snapshots and a render of all five kinds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "AppPaths.h"
#include "AppSettings.h"
#include "CorrectTemp.h"
#include "QCameraGraphicsView.h"
#include "ThermalFrameMath.h"
#include "view_test_support.h"

using namespace PublicDefsData;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet toSet(const QList<QPoint>& points) {
    PixelSet set;
    for (const QPoint& p : points) {
        EXPECT_TRUE(ThermalFrame::isInFrame(p.x(), p.y())) << p.x() << "," << p.y();
        set.insert({p.x(), p.y()});
    }
    EXPECT_EQ(set.size(), size_t(points.size())) << "duplicates";
    return set;
}

// Every frame pixel for which the predicate holds.
template <typename Pred>
PixelSet bruteForce(Pred pred) {
    PixelSet set;
    for (int x = 0; x < ThermalFrame::kWidth; ++x) {
        for (int y = 0; y < ThermalFrame::kHeight; ++y) {
            if (pred(x, y)) {
                set.insert({x, y});
            }
        }
    }
    return set;
}

class ViewStatistics : public testing::Test {
protected:
    void SetUp() override { ensureViewTestApp(); }
    void TearDown() override {
        g_nTempUnitType = 0;
        QCoreApplication::processEvents();
    }
    ViewTestApp app;
    QCameraGraphicsView view;
};

TEST_F(ViewStatistics, RectangleCircleAndPolygonPixelsMatchBruteForce) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> xs(-20, 300);
    std::uniform_real_distribution<double> ys(-20, 400);
    for (int i = 0; i < 60; ++i) {
        // Rectangle: a frame pixel is in when its rotated position lies in the scaled corners.
        const QRectF rect =
            QRectF(QPointF(xs(rng), ys(rng)), QPointF(xs(rng), ys(rng))).normalized();
        const auto toRot = [](double v) { return int(float(int(v)) / 1.5f); };
        const int rx0 = toRot(rect.left()), rx1 = toRot(rect.right());
        const int ry0 = toRot(rect.top()), ry1 = toRot(rect.bottom());
        const bool hasArea = rx1 > rx0 && ry1 > ry0;
        EXPECT_EQ(toSet(view.getRectPoints(rect)), bruteForce([&](int x, int y) {
                      const int rx = y;  // the quarter turn back: x' = y, y' = 255 - x
                      const int ry = 255 - x;
                      return hasArea && rx >= rx0 && rx <= rx1 && ry >= ry0 && ry <= ry1;
                  }))
            << "rect " << i;

        // Circle: the frame pixels within r = radius / 1.5 of the centre pixel.
        const QPoint centre = view.mapSceneToTempDataPoint(QPointF(xs(rng), ys(rng)));
        const int nRadius = int(std::abs(xs(rng))) / 2;
        const long r = long(double(nRadius) / double(1.5f));
        EXPECT_EQ(toSet(view.getCirclePoints(centre, nRadius)), bruteForce([&](int x, int y) {
                      const long dx = x - centre.x(), dy = y - centre.y();
                      return dx * dx + dy * dy <= r * r;
                  }))
            << "circle " << i;

        // Polygon: the frame pixels inside the polygon of the vertices' pixels.
        QPolygonF polygon;
        QPolygonF sensor;
        for (int v = 0; v < 3 + i % 5; ++v) {
            polygon.append(QPointF(xs(rng), ys(rng)));
            sensor.append(QPointF(view.mapSceneToTempDataPoint(polygon.last())));
        }
        EXPECT_EQ(toSet(view.getPolygonPoints(polygon)), bruteForce([&](int x, int y) {
                      return sensor.containsPoint(QPointF(x, y), Qt::OddEvenFill);
                  }))
            << "polygon " << i;
    }
}

TEST_F(ViewStatistics, LinePixelsAreTheNearestPixelsOfEachColumnOrRow) {
    std::mt19937 rng(81);
    std::uniform_int_distribution<int> xs(-10, 265);
    std::uniform_int_distribution<int> ys(-10, 201);
    for (int i = 0; i < 200; ++i) {
        const QPoint p1(xs(rng), ys(rng));
        const QPoint p2 = i % 10 == 0 ? p1 : QPoint(xs(rng), ys(rng));
        const PixelSet pixels = toSet(QCameraGraphicsView::getLinePoints(p1, p2));
        const int dx = p2.x() - p1.x();
        const int dy = p2.y() - p1.y();
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int steps = std::max(std::abs(dx), std::abs(dy));
        // Reference: one pixel per step along the major axis, within half a pixel of the ideal
        // line on the minor axis.
        const PixelSet reference = bruteForce([&](int x, int y) {
            if (steps == 0) {
                return x == p1.x() && y == p1.y();
            }
            const int major = xMajor ? x - p1.x() : y - p1.y();
            const int majorTotal = xMajor ? dx : dy;
            if (major * majorTotal < 0 || std::abs(major) > steps) {
                return false;
            }
            const double minorIdeal = double(xMajor ? dy : dx) * double(major) / double(majorTotal);
            const double minor = xMajor ? y - p1.y() : x - p1.x();
            return std::abs(minor - minorIdeal) < 0.5 + 1e-9;
        });
        // Ties at exactly half a pixel take one of the two; everything else must agree.
        for (const auto& p : pixels) {
            EXPECT_TRUE(reference.count(p)) << i << ": " << p.first << "," << p.second;
        }
        for (const auto& p : reference) {
            if (!pixels.count(p)) {
                const int major = xMajor ? p.first - p1.x() : p.second - p1.y();
                int alongMajor = 0;
                for (const auto& q : pixels) {
                    alongMajor += (xMajor ? q.first - p1.x() : q.second - p1.y()) == major;
                }
                EXPECT_EQ(alongMajor, 1) << i << ": missing " << p.first << "," << p.second;
            }
        }
        if (ThermalFrame::isInFrame(p1.x(), p1.y()) && ThermalFrame::isInFrame(p2.x(), p2.y())) {
            EXPECT_EQ(pixels.size(), size_t(steps + 1)) << i;
            EXPECT_TRUE(pixels.count({p1.x(), p1.y()}) && pixels.count({p2.x(), p2.y()})) << i;
        }
    }
}

// A frame rising by 0.25 K per column and 0.5 K per row, from 20 degrees Celsius.
std::vector<uint8_t> gradientFrame() {
    return makeFrame([](int x, int y) { return uint16_t(rawOfCelsius(20.0) + 16 * x + 32 * y); });
}

double celsiusAt(const std::vector<uint8_t>& frame, int x, int y) {
    return ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), x, y));
}

TEST_F(ViewStatistics, ValuesOfEachKindOnAGradientFrame) {
    const auto frame = gradientFrame();
    view.addPointItem(1, QPointF(0, 0), true);
    view.addLineItem(1, QPointF(30, 30), QPointF(200, 90), true);
    view.addRectItem(1, QRectF(15, 30, 90, 60), true);
    view.addEllipseItem(1, QPointF(10, 10), 30, true);  // partly beyond the frame
    view.addPolygonItem(1, QPolygonF({{100, 100}, {250, 120}, {150, 370}}), true);
    QSignalSpy values(&view, &QCameraGraphicsView::signal_setTempValue);
    view.setTempFrame(frame.data());
    ASSERT_EQ(values.count(), 5);

    for (const QList<QVariant>& args : values) {
        const auto eType = args[1].value<HVItemShapeType>();
        const MeasureItemInfo info = view.getItemInfos(eType)[0];
        QList<QPoint> pixels;
        switch (eType) {
            case Shape_Point:
                pixels = {QPoint(255, 0)};
                break;
            case Shape_Line:
                pixels = view.getLinePoints(view.mapSceneToTempDataPoint(info.pointStart),
                                            view.mapSceneToTempDataPoint(info.pointEnd));
                break;
            case Shape_Rectangle:
                pixels = view.getRectPoints(info.rectF);
                break;
            case Shape_Circle:
                pixels = view.getCirclePoints(view.mapSceneToTempDataPoint(info.pointStart),
                                              info.nRadius);
                break;
            case Shape_Polygon:
                pixels = view.getPolygonPoints(info.vPoint);
                break;
        }
        ASSERT_FALSE(pixels.isEmpty());
        double fMax = -1e9, fMin = 1e9, fSum = 0;
        for (const QPoint& p : pixels) {
            const double t = celsiusAt(frame, p.x(), p.y());
            fMax = std::max(fMax, t);
            fMin = std::min(fMin, t);
            fSum += t;
        }
        EXPECT_EQ(args[2].toString(), QString::number(fMax, 'f', 1)) << eType;
        EXPECT_EQ(args[3].toString(), QString::number(fMin, 'f', 1)) << eType;
        EXPECT_EQ(args[4].toString(), QString::number(fSum / pixels.size(), 'f', 1)) << eType;
    }
    // The point's pixel (255, 0) is the gradient's origin column far end: 20 + 255 * 0.25.
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].sAverageTempValue, QStringLiteral("83.8"));
    EXPECT_TRUE(view.getItemInfos(Shape_Point)[0].sMaxTempValue.isEmpty());
    // The rectangle covers rotated x 10..70, y 20..60: sensor x 195..235, y 10..70.
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].sMaxTempValue,
              QString::number(20 + 235 * 0.25 + 70 * 0.5, 'f', 1));
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].sMinTempValue,
              QString::number(20 + 195 * 0.25 + 10 * 0.5, 'f', 1));
}

TEST_F(ViewStatistics, SmallShapesMeasureOnePixelOrNothing) {
    const auto frame = makeFrame(
        [](int x, int y) { return uint16_t(rawOfCelsius(x == 249 && y == 6 ? 40 : 20)); });
    view.addEllipseItem(1, QPointF(10, 9), 1, true);  // r = 0: the centre pixel alone
    view.addLineItem(1, QPointF(9.1, 9.6), QPointF(10.4, 10.9), true);  // one pixel
    view.addRectItem(1, QRectF(50, 51, 100, 1.4), true);  // within one pixel row: none
    view.setTempFrame(frame.data());
    const MeasureItemInfo circle = view.getItemInfos(Shape_Circle)[0];
    EXPECT_EQ(circle.sMaxTempValue, QStringLiteral("40.0"));
    EXPECT_EQ(circle.sAverageTempValue, QStringLiteral("40.0"));
    const MeasureItemInfo line = view.getItemInfos(Shape_Line)[0];
    EXPECT_EQ(line.sMinTempValue, QStringLiteral("40.0"));
    // No pixel: no invented temperature, neither in the record nor on the labels.
    const MeasureItemInfo rect = view.getItemInfos(Shape_Rectangle)[0];
    EXPECT_EQ(rect.sMaxTempValue, QStringLiteral("--"));
    EXPECT_EQ(rect.sMinTempValue, QStringLiteral("--"));
    EXPECT_EQ(rect.sAverageTempValue, QStringLiteral("--"));
    ASSERT_NE(rect.pMaxTextItem, nullptr);
    EXPECT_EQ(rect.pMaxTextItem->toPlainText(), QStringLiteral("--"));
}

TEST_F(ViewStatistics, ShapesOnTheFarSceneEdgesMeasureTheEdgePixels) {
    // Display x = 288 and y = 384 lie one pixel past the rotated frame; a shape drawn or pushed
    // onto those edges reads the frame's edge pixels, as a point there does.
    const auto frame = gradientFrame();
    view.addLineItem(1, QPointF(0, 384), QPointF(288, 384), true);  // sensor column 0
    view.addLineItem(2, QPointF(288, 30), QPointF(288, 90), true);  // sensor row 191
    view.addEllipseItem(1, QPointF(100, 384), 1, true);             // r = 0 at sensor (0, 66)
    view.addPointItem(1, QPointF(288, 384), true);                  // sensor (0, 191)
    view.setTempFrame(frame.data());
    const auto lines = view.getItemInfos(Shape_Line);
    EXPECT_EQ(lines[0].sMinTempValue, QString::number(celsiusAt(frame, 0, 0), 'f', 1));
    EXPECT_EQ(lines[0].sMaxTempValue, QString::number(celsiusAt(frame, 0, 191), 'f', 1));
    // Rotated y 20..60 is sensor x 235..195.
    EXPECT_EQ(lines[1].sMinTempValue, QString::number(celsiusAt(frame, 195, 191), 'f', 1));
    EXPECT_EQ(lines[1].sMaxTempValue, QString::number(celsiusAt(frame, 235, 191), 'f', 1));
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[0].sAverageTempValue,
              QString::number(celsiusAt(frame, 0, 66), 'f', 1));
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].sAverageTempValue,
              QString::number(celsiusAt(frame, 0, 191), 'f', 1));
}

TEST_F(ViewStatistics, LabelsShowFirstValuesAndRefreshOnlyOnTheTick) {
    g_nTempUnitType = 2;
    const auto cold = makeFrame([](int, int) { return rawOfCelsius(10); });
    const auto warm = makeFrame([](int, int) { return rawOfCelsius(30); });
    view.addRectItem(1, QRectF(100, 100, 40, 30), true);
    view.addPointItem(1, QPointF(50, 60), true);
    EXPECT_FALSE(view.isFlashTimerActive());
    view.setTempFrame(cold.data());
    EXPECT_TRUE(view.isFlashTimerActive());
    MeasureItemInfo rect = view.getItemInfos(Shape_Rectangle)[0];
    MeasureItemInfo point = view.getItemInfos(Shape_Point)[0];
    ASSERT_TRUE(rect.bIsLabelCreated);
    EXPECT_EQ(rect.pMaxTextItem->toPlainText(), QStringLiteral("50.0"));
    EXPECT_EQ(rect.pMinTextItem->toPlainText(), QStringLiteral("50.0"));
    EXPECT_EQ(rect.pMaxTextItem->pos(), QPointF(100, 80));
    EXPECT_EQ(rect.pMinTextItem->pos(), QPointF(120, 80));
    EXPECT_EQ(rect.pMaxTextItem->defaultTextColor(), QColor(Qt::red));
    EXPECT_EQ(rect.pMinTextItem->defaultTextColor(), QColor(4, 210, 255));
    EXPECT_EQ(point.pMaxTextItem->pos(), QPointF(60, 50));
    EXPECT_EQ(point.pMinTextItem, nullptr);

    view.setTempFrame(warm.data());
    rect = view.getItemInfos(Shape_Rectangle)[0];
    EXPECT_EQ(rect.sMaxTempValue, QStringLiteral("86.0"));
    EXPECT_EQ(rect.pMaxTextItem->toPlainText(), QStringLiteral("50.0"));  // until the tick

    view.slot_flashTempValue();
    EXPECT_EQ(rect.pMaxTextItem->toPlainText(), QStringLiteral("86.0"));
    EXPECT_EQ(point.pMaxTextItem->toPlainText(), QStringLiteral("86.0"));

    // A kind held by an edit keeps its values and labels for that frame.
    view.getItemMutex(Shape_Rectangle).lock();
    view.setTempFrame(cold.data());
    view.slot_flashTempValue();
    view.getItemMutex(Shape_Rectangle).unlock();
    rect = view.getItemInfos(Shape_Rectangle)[0];
    EXPECT_EQ(rect.sMaxTempValue, QStringLiteral("86.0"));
    EXPECT_EQ(rect.pMaxTextItem->toPlainText(), QStringLiteral("86.0"));
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].sAverageTempValue, QStringLiteral("50.0"));

    // A frame arriving while one is handled is dropped.
    QSignalSpy values(&view, &QCameraGraphicsView::signal_setTempValue);
    view.getTempDataMutex().lock();
    view.setTempFrame(warm.data());
    view.getTempDataMutex().unlock();
    EXPECT_EQ(values.count(), 0);

    // After clearItems labels wait for a new timer and the next frame.
    view.clearItems();
    EXPECT_FALSE(view.isFlashTimerActive());
    view.initFlashTimer();
    EXPECT_FALSE(view.isFlashTimerActive());
    view.setTempFrame(warm.data());
    EXPECT_TRUE(view.isFlashTimerActive());
}

TEST_F(ViewStatistics, SnapshotIsRefusedBeforeTheFirstFrame) {
    std::vector<uint8_t> out(ThermalFrame::kBytes, 0xAB);
    QImage dest, src;
    QString sJson;
    EXPECT_FALSE(view.getSnapshotData(dest, src, out.data(), sJson, false));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xAB; }));
    EXPECT_TRUE(dest.isNull());

    QImage background(192, 256, QImage::Format_RGB32);
    background.fill(QColor(0, 0, 128));
    view.setPhotoImage(background);
    view.addRectItem(1, QRectF(40, 40, 100, 100), true);
    const auto frame = gradientFrame();
    view.setTempFrame(frame.data());
    ASSERT_TRUE(view.getSnapshotData(dest, src, out.data(), sJson, false));
    EXPECT_EQ(out, frame);
    EXPECT_EQ(dest.size(), QSize(240, 320));
    EXPECT_EQ(src.size(), QSize(240, 320));
    EXPECT_TRUE(sJson.contains(QStringLiteral("\"type\": \"R\"")));
    EXPECT_TRUE(view.isFlashTimerActive());
    // The rectangle's left edge at display x 40 is x 33 of the 240-wide snapshot: green in the
    // picture, background alone in the source image.
    const QColor shown = dest.pixelColor(33, 75);
    const QColor plain = src.pixelColor(33, 75);
    EXPECT_GT(shown.green(), 100) << shown.name().toStdString();
    EXPECT_LT(plain.green(), 40) << plain.name().toStdString();
    EXPECT_GT(plain.blue(), 100);
}

TEST_F(ViewStatistics, RenderOfAllFiveKindsOverAThermalFrame) {
    QImage background(192, 256, QImage::Format_RGB32);
    background.fill(QColor(20, 20, 60));
    view.setPhotoImage(background);
    view.addPointItem(1, QPointF(40, 40), true);
    view.addLineItem(1, QPointF(20, 100), QPointF(260, 100), true);
    view.addRectItem(1, QRectF(30, 150, 100, 80), true);
    view.addEllipseItem(1, QPointF(200, 200), 40, true);
    view.addPolygonItem(1, QPolygonF({{40, 280}, {200, 280}, {120, 360}}), true);
    const auto frame = gradientFrame();
    view.setTempFrame(frame.data());

    QImage image(288, 384, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view.getScene()->render(&painter, QRectF(image.rect()), view.getScene()->sceneRect());
    }
    const auto isGreen = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.green() > 120 && c.red() < 100;
    };
    const auto isBackground = [&](int x, int y) {
        return image.pixelColor(x, y) == QColor(20, 20, 60);
    };
    EXPECT_TRUE(isGreen(40, 40));                         // the point's dot
    EXPECT_TRUE(isGreen(200, 100));                       // on the line
    EXPECT_TRUE(isGreen(80, 150));                        // the rectangle's top edge
    EXPECT_TRUE(isGreen(30, 200));                        // its left edge
    EXPECT_TRUE(isGreen(240, 200) || isGreen(239, 200));  // the circle's right side
    EXPECT_TRUE(isGreen(120, 280));                       // the polygon's top edge
    EXPECT_TRUE(isBackground(70, 215));  // inside the rectangle, away from caption and labels
    EXPECT_TRUE(isBackground(200, 175));
    EXPECT_TRUE(isBackground(270, 370));
    // The rectangle's maximum label, red, above its top-left corner.
    bool bRed = false;
    for (int x = 30; x < 80 && !bRed; ++x) {
        for (int y = 130; y < 150 && !bRed; ++y) {
            const QColor c = image.pixelColor(x, y);
            bRed = c.red() > 150 && c.green() < 100;
        }
    }
    EXPECT_TRUE(bRed);
    const QImage record = view.getRecordImage();
    EXPECT_EQ(record.size(), QSize(240, 320));
}

}  // namespace

namespace {

// The values of a record's current geometry measured one pixel at a time, through the pixel sets
// built afresh and getTempValueByPoint: what every frame measured before the sets were kept.
QStringList valuesPixelByPixel(QCameraGraphicsView& view, const MeasureItemInfo& info,
                               const uint8_t* pTempData) {
    const auto sensor = [&view](QPointF pos) {
        return ThermalFrame::clampToFrame(view.mapSceneToTempDataPoint(pos));
    };
    QList<QPoint> pixels;
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            pixels = {sensor(info.pointStart)};
            break;
        case Shape_Line:
            pixels = view.getLinePoints(sensor(info.pointStart), sensor(info.pointEnd));
            break;
        case Shape_Rectangle:
            pixels = view.getRectPoints(info.rectF);
            break;
        case Shape_Circle:
            pixels = view.getCirclePoints(sensor(info.pointStart), info.nRadius);
            break;
        case Shape_Polygon:
            pixels = view.getPolygonPoints(info.vPoint);
            break;
    }
    if (pixels.isEmpty()) {
        return {"--", "--", "--"};
    }
    float fMax = 0, fMin = 0;
    double fSum = 0;
    for (int i = 0; i < pixels.size(); ++i) {
        const float t = view.getTempValueByPoint(pTempData, pixels[i]);
        fMax = i == 0 ? t : std::max(fMax, t);
        fMin = i == 0 ? t : std::min(fMin, t);
        fSum += double(t);
    }
    const QString sAverage = QString::number(double(float(fSum / pixels.size())), 'f', 1);
    if (info.eHVItemShapeType == Shape_Point) {
        return {sAverage, sAverage, sAverage};
    }
    return {QString::number(double(fMax), 'f', 1), QString::number(double(fMin), 'f', 1), sAverage};
}

// A frame whose every pixel differs by a few hundredths of a degree in an irregular pattern, so
// a set one pixel off shows in the first decimal of at least one value.
std::vector<uint8_t> scatteredFrame(unsigned nSeed) {
    std::mt19937 random(nSeed);
    return makeFrame([&](int, int) { return uint16_t(rawOfCelsius(20) + random() % 4000); });
}

// One shape of the kind in the scene's middle, the point where a press grabs it whole and a
// handle that resizes it (none for a point).
struct MovableShape {
    HVItemShapeType eType;
    QPoint grab;
    QPoint handle;
};

const MovableShape kMovable[] = {
    {Shape_Point, {144, 192}, {}},
    {Shape_Line, {145, 190}, {170, 210}},
    {Shape_Rectangle, {145, 190}, {170, 210}},
    {Shape_Circle, {144, 192}, {164, 192}},
    {Shape_Polygon, {145, 185}, {170, 175}},
};

void addMiddleShape(QCameraGraphicsView& view, HVItemShapeType eType) {
    switch (eType) {
        case Shape_Point:
            view.addPointItem(1, QPointF(144, 192), true);
            break;
        case Shape_Line:
            view.addLineItem(1, QPointF(120, 170), QPointF(170, 210), true);
            break;
        case Shape_Rectangle:
            view.addRectItem(1, QRectF(120, 170, 50, 40), true);
            break;
        case Shape_Circle:
            view.addEllipseItem(1, QPointF(144, 192), 20, true);
            break;
        case Shape_Polygon:
            view.addPolygonItem(1, QPolygonF({{120, 170}, {170, 175}, {150, 215}}), true);
            break;
    }
}

}  // namespace

// The pixel set a shape keeps follows every change of its geometry: each frame, including one
// that arrives in the middle of a drag, measures what the pixels of the shape's place measure one
// by one, through moves, a handle's resize and a drag past the scene's edge, in each unit.
TEST_F(ViewStatistics, KeptPixelSetsFollowMovesResizesAndDragsToTheEdge) {
    prepareOneToOne(view);
    for (const MovableShape& shape : kMovable) {
        view.clearItems();
        addMiddleShape(view, shape.eType);
        unsigned nSeed = 1;
        int nUnit = 0;
        const auto expectMeasured = [&](const char* pStep) {
            g_nTempUnitType = nUnit;
            nUnit = (nUnit + 1) % 3;
            const auto frame = scatteredFrame(nSeed++);
            QSignalSpy spy(&view, &QCameraGraphicsView::signal_setTempValue);
            view.setTempFrame(frame.data());
            ASSERT_EQ(spy.count(), 1) << pStep;
            const MeasureItemInfo info = view.getItemInfos(shape.eType)[0];
            const QStringList values = {spy[0][2].toString(), spy[0][3].toString(),
                                        spy[0][4].toString()};
            EXPECT_EQ(values, valuesPixelByPixel(view, info, frame.data()))
                << "kind " << shape.eType << ", " << pStep;
        };
        expectMeasured("as drawn");
        expectMeasured("unchanged");

        // A move by the mouse, measured while the button is still down and after the release.
        sendPress(view, shape.grab);
        sendMove(view, shape.grab + QPoint(13, 7));
        expectMeasured("in the middle of a move");
        sendMove(view, shape.grab + QPoint(-21, 30));
        sendRelease(view, shape.grab + QPoint(-21, 30));
        QCoreApplication::processEvents();
        expectMeasured("after the move");
        const QPoint offset(-21, 30);

        if (shape.eType != Shape_Point) {
            // A handle dragged outward resizes the shape.
            drag(view, shape.handle + offset, {shape.handle + offset + QPoint(9, 11)});
            QCoreApplication::processEvents();
            expectMeasured("after a resize");
        }

        // Dragged far past the bottom right corner: the shape stops on the edges.
        const QPoint grab = shape.grab + offset;
        sendPress(view, grab);
        sendMove(view, grab + QPoint(400, 400));
        expectMeasured("pressed against the edge");
        sendRelease(view, grab + QPoint(400, 400));
        QCoreApplication::processEvents();
        expectMeasured("released at the edge");
    }
}

// A frame handed to a calc operation again at the same address, with other contents, is measured
// anew: the kept temperatures belong to one call, never to an address.
TEST_F(ViewStatistics, ACalcCallMeasuresTheFrameItIsGivenEvenAtTheSameAddress) {
    view.addRectItem(1, QRectF(15, 30, 90, 60), true);
    std::vector<uint8_t> frame = makeFrame([](int, int) { return rawOfCelsius(20); });
    view.calcRectTempValue(frame.data());
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].sMaxTempValue, QStringLiteral("20.0"));
    frame = makeFrame([](int, int) { return rawOfCelsius(35); });
    view.calcRectTempValue(frame.data());
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].sMaxTempValue, QStringLiteral("35.0"));
}

// With a correction the shapes report the corrected temperature of every pixel, exactly as the
// pointer's readout corrects one pixel.
TEST_F(ViewStatistics, CorrectedValuesEqualThePixelByPixelCorrection) {
    const QString sRoot = QStringLiteral(VEXMOR_SOURCE_DIR);
    AppPaths::setRootDir(sRoot);
    CorrectTemp correct;
    const bool bLoaded = correct.GetTempCorrectTable(1);
    AppPaths::setRootDir(QString());
    ASSERT_TRUE(bLoaded) << sRoot.toStdString();
    correct.SetTempRange(1);
    correct.SetEmissivity(0.6f);
    correct.SetDistance(3.0f);
    view.setCorrectTemp(&correct);
    for (const MovableShape& shape : kMovable) {
        addMiddleShape(view, shape.eType);
    }
    const auto frame = scatteredFrame(99);
    QSignalSpy spy(&view, &QCameraGraphicsView::signal_setTempValue);
    view.setTempFrame(frame.data());
    ASSERT_EQ(spy.count(), 5);
    for (const QList<QVariant>& args : spy) {
        const auto eType = args[1].value<HVItemShapeType>();
        const MeasureItemInfo info = view.getItemInfos(eType)[0];
        EXPECT_EQ(QStringList({args[2].toString(), args[3].toString(), args[4].toString()}),
                  valuesPixelByPixel(view, info, frame.data()))
            << "kind " << eType;
    }
    // The correction changed what is shown.
    float fPlain = ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), 100, 100));
    float fCorrected = 0;
    ASSERT_TRUE(correct.GetCorrectTemp(fPlain, &fCorrected));
    EXPECT_GT(std::fabs(fCorrected - fPlain), 0.5f);
    view.setCorrectTemp(nullptr);
}
