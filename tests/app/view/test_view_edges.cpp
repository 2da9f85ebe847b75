// Shapes and their temperature labels at the picture's edges: whatever the mouse does, every shape
// stays inside the scene and measures where it is drawn, and every label is whole in the picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "QCameraGraphicsView.h"
#include "view_test_support.h"

using namespace PublicDefsData;

namespace {

constexpr double W = 288;
constexpr double H = 384;

const char* kindName(HVItemShapeType eType) {
    static const char* const names[] = {"point", "line", "rectangle", "circle", "polygon"};
    return names[eType];
}

// One shape of each kind near the scene's middle.
MeasureItemInfo middleShape(HVItemShapeType eType) {
    MeasureItemInfo info;
    info.eHVItemShapeType = eType;
    switch (eType) {
        case Shape_Point:
            info.pointStart = QPointF(144, 192);
            break;
        case Shape_Line:
            info.pointStart = QPointF(120, 170);
            info.pointEnd = QPointF(170, 210);
            break;
        case Shape_Rectangle:
            info.rectF = QRectF(120, 170, 50, 40);
            break;
        case Shape_Circle:
            info.pointStart = QPointF(144, 192);
            info.nRadius = 20;
            break;
        case Shape_Polygon:
            info.vPoint = QPolygonF({{120, 170}, {170, 175}, {150, 215}});
            break;
    }
    return info;
}

QRectF bounds(const MeasureItemInfo& info) {
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            return QRectF(info.pointStart, info.pointStart);
        case Shape_Line:
            return QRectF(info.pointStart, info.pointEnd).normalized();
        case Shape_Rectangle:
            return info.rectF;
        case Shape_Circle:
            return QRectF(info.pointStart.x() - info.nRadius, info.pointStart.y() - info.nRadius,
                          2.0 * info.nRadius, 2.0 * info.nRadius);
        case Shape_Polygon:
            return info.vPoint.boundingRect();
    }
    return {};
}

void translate(MeasureItemInfo& info, QPointF d) {
    info.pointStart += d;
    info.pointEnd += d;
    info.rectF.translate(d);
    info.vPoint.translate(d);
}

// Where a press grabs the whole shape (on it, away from every handle).
QPoint grabPoint(const MeasureItemInfo& info) {
    return bounds(info).center().toPoint();
}

void addShape(QCameraGraphicsView& view, const MeasureItemInfo& info, int nIndex = 1) {
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            view.addPointItem(nIndex, info.pointStart, true);
            break;
        case Shape_Line:
            view.addLineItem(nIndex, info.pointStart, info.pointEnd, true);
            break;
        case Shape_Rectangle:
            view.addRectItem(nIndex, info.rectF, true);
            break;
        case Shape_Circle:
            view.addEllipseItem(nIndex, info.pointStart, info.nRadius, true);
            break;
        case Shape_Polygon:
            view.addPolygonItem(nIndex, info.vPoint, true);
            break;
    }
}

// The geometry of a shape of its kind, every number exact (%.17g), for comparison and failures.
std::string describe(const MeasureItemInfo& info) {
    QString s;
    const auto add = [&s](QPointF p) { s += QString::asprintf("(%.17g, %.17g) ", p.x(), p.y()); };
    switch (info.eHVItemShapeType) {
        case Shape_Point:
            add(info.pointStart);
            break;
        case Shape_Line:
            add(info.pointStart);
            add(info.pointEnd);
            break;
        case Shape_Rectangle:
            add(info.rectF.topLeft());
            add(info.rectF.bottomRight());
            break;
        case Shape_Circle:
            add(info.pointStart);
            s += QString::asprintf("r %d", info.nRadius);
            break;
        case Shape_Polygon:
            for (const QPointF& p : info.vPoint) {
                add(p);
            }
            break;
    }
    return s.toStdString();
}

void expectSameGeometry(const MeasureItemInfo& actual, const MeasureItemInfo& expected,
                        const std::string& where) {
    EXPECT_EQ(describe(actual), describe(expected)) << where;
    const QRectF b = bounds(actual);
    EXPECT_TRUE(b.left() >= 0 && b.top() >= 0 && b.right() <= W && b.bottom() <= H)
        << where << ": outside the scene";
}

// Edges and corners, as the direction that leaves the scene there.
struct Edge {
    const char* name;
    QPoint dir;
};
const Edge kEdges[] = {{"left", {-1, 0}},        {"right", {1, 0}},       {"top", {0, -1}},
                       {"bottom", {0, 1}},       {"top left", {-1, -1}},  {"top right", {1, -1}},
                       {"bottom left", {-1, 1}}, {"bottom right", {1, 1}}};

// Moves the shape so that its bounds stay `gap` inside the edge (or corner) of `dir`.
MeasureItemInfo nearEdge(MeasureItemInfo info, QPoint dir, double gap) {
    const QRectF b = bounds(info);
    QPointF d;
    if (dir.x() != 0) {
        d.setX(dir.x() < 0 ? gap - b.left() : W - gap - b.right());
    }
    if (dir.y() != 0) {
        d.setY(dir.y() < 0 ? gap - b.top() : H - gap - b.bottom());
    }
    translate(info, d);
    return info;
}

// A frame whose every pixel differs, so a shape one pixel off measures other values.
const std::vector<uint8_t>& distinctFrame() {
    static const std::vector<uint8_t> frame =
        makeFrame([](int x, int y) { return uint16_t(rawOfCelsius(0) + x * 7 + y * 3); });
    return frame;
}

// The values a view reports for its one shape of a kind on the frame.
QStringList measuredValues(QCameraGraphicsView& view, HVItemShapeType eType) {
    QSignalSpy spy(&view, &QCameraGraphicsView::signal_setTempValue);
    view.setTempFrame(distinctFrame().data());
    for (const QList<QVariant>& args : spy) {
        if (args[1].value<HVItemShapeType>() == eType) {
            return {args[2].toString(), args[3].toString(), args[4].toString()};
        }
    }
    return {};
}

class ViewEdges : public testing::Test {
protected:
    void TearDown() override { QCoreApplication::processEvents(); }

    std::unique_ptr<QCameraGraphicsView> newView() {
        auto view = std::make_unique<QCameraGraphicsView>();
        prepareOneToOne(*view);
        return view;
    }

    // The stored shape lies where expected and measures what a shape drawn there measures.
    void expectStoredAs(QCameraGraphicsView& view, const MeasureItemInfo& expected,
                        const std::string& where) {
        const HVItemShapeType eType = expected.eHVItemShapeType;
        const QVector<MeasureItemInfo> infos = view.getItemInfos(eType);
        ASSERT_EQ(infos.size(), 1) << where;
        const QStringList values = measuredValues(view, eType);
        // Geometry as the statistics read it from the drawn item.
        expectSameGeometry(view.getItemInfos(eType)[0], expected, where);
        EXPECT_EQ(infos[0].pItem->pos(), QPointF(0, 0)) << where;

        const auto reference = newView();
        addShape(*reference, expected);
        const QStringList referenceValues = measuredValues(*reference, eType);
        ASSERT_EQ(referenceValues.size(), 3) << where;
        EXPECT_EQ(values, referenceValues) << where;
    }

    ViewTestApp app;
};

TEST_F(ViewEdges, AMoveThatCrossesAnEdgeAndIsReleasedAtOnceStaysInside) {
    for (HVItemShapeType eType :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        for (const Edge& edge : kEdges) {
            const std::string where = std::string(kindName(eType)) + " at " + edge.name;
            const auto view = newView();
            const MeasureItemInfo start = nearEdge(middleShape(eType), edge.dir, 3);
            addShape(*view, start);
            // One step of 8 outward: 5 past the edge, then the button goes up there.
            const QPoint from = grabPoint(start);
            const QPoint to = from + edge.dir * 8;
            sendPress(*view, from);
            sendMove(*view, to);
            sendRelease(*view, to);
            QCoreApplication::processEvents();

            // The shape stops on the edge: it moved 3 outward, its size kept.
            MeasureItemInfo expected = start;
            translate(expected, QPointF(edge.dir * 3));
            expectStoredAs(*view, expected, where);
        }
    }
}

TEST_F(ViewEdges, APolygonWithFractionalVerticesEndsInsideTheEdge) {
    // Pulled back exactly onto the edge, not by whole units that leave a fraction outside.
    const auto view = newView();
    const QPolygonF vPoint({{100.4, 300.3}, {150.4, 300.3}, {150.4, 380.3}});
    view->addPolygonItem(1, vPoint, true);
    sendPress(*view, QPoint(140, 320));
    sendMove(*view, QPoint(140, 327));  // 3.3 past the bottom
    sendRelease(*view, QPoint(140, 327));
    QCoreApplication::processEvents();
    const QPolygonF moved = view->getItemInfos(Shape_Polygon)[0].vPoint;
    ASSERT_EQ(moved.size(), 3);
    EXPECT_DOUBLE_EQ(moved[2].y(), 384);
    EXPECT_DOUBLE_EQ(moved[0].y(), 304);
    EXPECT_DOUBLE_EQ(moved[0].x(), 100.4);
}

// The handle of a shape that faces the edge of dir, its drag mode's point.
QPointF facingHandle(const MeasureItemInfo& info, QPoint dir) {
    switch (info.eHVItemShapeType) {
        case Shape_Line:  // start is the upper left end, end the lower right one
            return dir.x() < 0 || (dir.x() == 0 && dir.y() < 0) ? info.pointStart : info.pointEnd;
        case Shape_Rectangle: {
            const QRectF& r = info.rectF;
            return QPointF(dir.x() > 0 ? r.right() : r.left(), dir.y() > 0 ? r.bottom() : r.top());
        }
        case Shape_Circle: {
            const QPointF& c = info.pointStart;
            const int r = info.nRadius;
            return dir.x() != 0 ? c + QPointF(dir.x() * r, 0) : c + QPointF(0, dir.y() * r);
        }
        case Shape_Polygon: {
            // The vertex furthest along dir.
            QPointF best = info.vPoint.first();
            for (const QPointF& v : info.vPoint) {
                if (v.x() * dir.x() + v.y() * dir.y() > best.x() * dir.x() + best.y() * dir.y()) {
                    best = v;
                }
            }
            return best;
        }
        default:
            return {};
    }
}

TEST_F(ViewEdges, AHandleDraggedAcrossAnEdgeStopsOnIt) {
    for (HVItemShapeType eType : {Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        for (const Edge& edge : kEdges) {
            // A circle's handles each face one side.
            if (eType == Shape_Circle && edge.dir.x() != 0 && edge.dir.y() != 0) {
                continue;
            }
            const std::string where = std::string(kindName(eType)) + " at " + edge.name;
            const auto view = newView();
            const MeasureItemInfo start = nearEdge(middleShape(eType), edge.dir, 3);
            addShape(*view, start);
            const QPointF handle = facingHandle(start, edge.dir);
            const QPoint from = handle.toPoint();
            const QPoint to = from + edge.dir * 8;
            sendPress(*view, from);
            sendMove(*view, to);
            sendRelease(*view, to);
            QCoreApplication::processEvents();

            // The handle follows the pointer as far as the edge; the rest of the shape stays.
            MeasureItemInfo expected = start;
            const QPointF pointer = handle + QPointF(edge.dir * 8);
            const QPointF moved(std::clamp(pointer.x(), 0.0, W), std::clamp(pointer.y(), 0.0, H));
            switch (eType) {
                case Shape_Line:
                    (handle == start.pointStart ? expected.pointStart : expected.pointEnd) = moved;
                    break;
                case Shape_Rectangle:
                    if (edge.dir.x() != 0) {
                        edge.dir.x() < 0 ? expected.rectF.setLeft(moved.x())
                                         : expected.rectF.setRight(moved.x());
                    }
                    if (edge.dir.y() != 0) {
                        edge.dir.y() < 0 ? expected.rectF.setTop(moved.y())
                                         : expected.rectF.setBottom(moved.y());
                    }
                    break;
                case Shape_Circle:
                    expected.nRadius += 3;
                    break;
                default:
                    expected.vPoint[expected.vPoint.indexOf(handle)] = moved;
                    break;
            }
            expectStoredAs(*view, expected, where);
        }
    }
}

TEST_F(ViewEdges, ACircleWhoseHandleJumpsFarStaysInsideOnEverySide) {
    // Centre (200, 100): a jump of the left handle far past the left edge asks for a radius that
    // the left room (200) does not limit enough; the right room (88) must.
    struct Case {
        QPoint from, to;
        int nRadius;
    };
    const Case cases[] = {
        {{180, 100}, {-60, 100}, 88},  // left handle, radius 260 asked
        {{200, 80}, {200, -300}, 88},  // top handle
        {{220, 100}, {500, 100}, 88},  // right handle
        {{200, 120}, {200, 900}, 88},  // bottom handle
    };
    for (const Case& c : cases) {
        const auto view = newView();
        view->addEllipseItem(1, QPointF(200, 100), 20, true);
        sendPress(*view, c.from);
        sendMove(*view, c.to);
        sendRelease(*view, c.to);
        QCoreApplication::processEvents();
        const MeasureItemInfo circle = view->getItemInfos(Shape_Circle)[0];
        EXPECT_EQ(circle.pointStart, QPointF(200, 100));
        EXPECT_EQ(circle.nRadius, c.nRadius) << c.to.x() << "," << c.to.y();
    }
}

// Every label's text in the picture: each shape of each kind hugging each edge and corner, with
// short values first and, after the refresh, wider ones.
TEST_F(ViewEdges, LabelsOfShapesAtTheEdgesAreWholeInThePicture) {
    const auto narrow = makeFrame([](int, int) { return rawOfCelsius(5); });
    const auto wide = makeFrame([](int x, int) { return rawOfCelsius(x < 128 ? -45.5 : 112.5); });
    constexpr int kMargin = 40;
    const QColor background(20, 20, 60);
    const auto isLabelColour = [](QColor c) {
        const bool bRed = c.red() > 120 && c.green() < 90 && c.blue() < 90;    // maximum
        const bool bCyan = c.blue() > 120 && c.green() > 100 && c.red() < 90;  // minimum
        return bRed || bCyan;
    };
    const auto isCaptionColour = [](QColor c) {
        return c.red() > 150 && c.green() > 150 && c.blue() > 150;
    };
    for (HVItemShapeType eType :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        for (const Edge& edge : kEdges) {
            const std::string where = std::string(kindName(eType)) + " at " + edge.name;
            const auto view = newView();
            QImage picture(192, 256, QImage::Format_RGB32);
            picture.fill(background);
            view->setPhotoImage(picture);
            addShape(*view, nearEdge(middleShape(eType), edge.dir, 0));
            for (const std::vector<uint8_t>* frame : {&narrow, &wide}) {
                view->setTempFrame(frame->data());
                view->slot_flashTempValue();
                const MeasureItemInfo info = view->getItemInfos(eType)[0];
                ASSERT_TRUE(info.bIsLabelCreated) << where;
                for (QGraphicsTextItem* pLabel : {info.pMaxTextItem, info.pMinTextItem}) {
                    if (pLabel != nullptr) {
                        const QRectF r = pLabel->sceneBoundingRect();
                        EXPECT_TRUE(QRectF(0, 0, W, H).contains(r))
                            << where << ": label " << pLabel->toPlainText().toStdString() << " at "
                            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
                    }
                }
            }
            // The scene and a margin around it, as the eye would see them with nothing clipped.
            QImage image(int(W) + 2 * kMargin, int(H) + 2 * kMargin, QImage::Format_RGB32);
            image.fill(Qt::black);
            {
                QPainter painter(&image);
                view->getScene()->render(&painter, QRectF(image.rect()),
                                         QRectF(-kMargin, -kMargin, image.width(), image.height()));
            }
            int nInside = 0;
            int nOutside = 0;
            int nCaptionInside = 0;
            int nCaptionOutside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const bool bInside =
                        x >= kMargin && x < kMargin + W && y >= kMargin && y < kMargin + H;
                    if (isLabelColour(image.pixelColor(x, y))) {
                        ++(bInside ? nInside : nOutside);
                    } else if (isCaptionColour(image.pixelColor(x, y))) {
                        ++(bInside ? nCaptionInside : nCaptionOutside);
                    }
                }
            }
            EXPECT_EQ(nOutside, 0) << where;
            EXPECT_GT(nInside, eType == Shape_Point ? 20 : 40) << where;
            // The shape's name ("P1", ...) too.
            EXPECT_EQ(nCaptionOutside, 0) << where;
            EXPECT_GT(nCaptionInside, 10) << where;
        }
    }
}

TEST_F(ViewEdges, LabelsAwayFromTheEdgesKeepTheirPlaces) {
    struct Case {
        MeasureItemInfo shape;
        QPointF first, second;
    };
    // Point (x + 10, y - 10); line (x1, y1 - 20), (x2 - 20, y2 - 20); rectangle and polygon
    // (left, top - 20), (right - 20, top - 20); circle (cx - r, cy - r - 10), (cx + r / 2, ...).
    const Case cases[] = {
        {middleShape(Shape_Point), {154, 182}, {}},
        {middleShape(Shape_Line), {120, 150}, {150, 190}},
        {middleShape(Shape_Rectangle), {120, 150}, {150, 150}},
        {middleShape(Shape_Circle), {124, 162}, {154, 162}},
        {middleShape(Shape_Polygon), {120, 150}, {150, 150}},
    };
    const auto frame = makeFrame([](int, int) { return rawOfCelsius(112.5); });
    for (const Case& c : cases) {
        const HVItemShapeType eType = c.shape.eHVItemShapeType;
        const auto view = newView();
        addShape(*view, c.shape);
        view->setTempFrame(frame.data());
        view->slot_flashTempValue();
        const MeasureItemInfo info = view->getItemInfos(eType)[0];
        ASSERT_NE(info.pMaxTextItem, nullptr) << kindName(eType);
        EXPECT_EQ(info.pMaxTextItem->pos(), c.first) << kindName(eType);
        if (eType != Shape_Point) {
            ASSERT_NE(info.pMinTextItem, nullptr) << kindName(eType);
            EXPECT_EQ(info.pMinTextItem->pos(), c.second) << kindName(eType);
        }
    }
}

}  // namespace
