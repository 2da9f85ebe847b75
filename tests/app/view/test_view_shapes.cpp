// Shapes in the view: ids, the limit of three, removal, drawing, moving and resizing with the
// keep-inside rules, and the shape JSON.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "QCameraGraphicsView.h"
#include "QHVGraphicsEllipseItem.h"
#include "QHVGraphicsLineItem.h"
#include "QHVGraphicsPointItem.h"
#include "QHVGraphicsPolygonItem.h"
#include "QHVGraphicsRectItem.h"
#include "view_test_support.h"

using namespace PublicDefsData;

namespace {

// Each test gets a new fixture, so its view starts without shapes and ids count from 1. Tests add
// shapes or send mouse events, then read the records back through getItemInfos. The expected
// limits come from a scene 288 wide and 384 high.
class ViewShapes : public testing::Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        // The tests use the same numbers for mouse positions and scene coordinates: a press at
        // (100, 100) must hit a point added at (100, 100). Without this set-up the drags would
        // miss their shapes.
        prepareOneToOne(view);
    }
    // Runs queued work while the view and the application object still exist, since members are
    // destroyed only after TearDown.
    void TearDown() override { QCoreApplication::processEvents(); }

    // Keeps the order of the records, so comparing the result checks the numbering and the order
    // together.
    QVector<int> ids(HVItemShapeType eType) {
        QVector<int> result;
        for (const MeasureItemInfo& info : view.getItemInfos(eType)) {
            result.append(info.nIndex);
        }
        return result;
    }
    // The cast gives null if the item is not of the class asked for, so Item must match eType, and
    // nAt must be an existing record. Dragging or resetting a shape builds a new item, so fetch
    // the pointer again afterwards.
    template <typename Item>
    Item* item(HVItemShapeType eType, int nAt = 0) {
        return qgraphicsitem_cast<Item*>(view.getItemInfos(eType).at(nAt).pItem);
    }

    // Declared before view, so it is built first and destroyed last, and outlives the view.
    ViewTestApp app;
    QCameraGraphicsView view;
};

TEST_F(ViewShapes, FourthShapeOfAKindReplacesTheOldest) {
    QSignalSpy added(&view, &QCameraGraphicsView::signal_addItem);
    QSignalSpy removed(&view, &QCameraGraphicsView::signal_removeItem);
    QSignalSpy byPhoto(&view, &QCameraGraphicsView::signal_setTempValueByPhoto);
    for (int i = 1; i <= 3; ++i) {
        view.addEllipseItem(i, QPointF(50 * i, 100), 10, true);
    }
    EXPECT_EQ(removed.count(), 0);
    view.addEllipseItem(4, QPointF(200, 300), 20, true);
    ASSERT_EQ(removed.count(), 1);
    // The removal is reported with the id the circle had before the others were renumbered.
    EXPECT_EQ(removed[0][0].toInt(), 1);
    EXPECT_EQ(removed[0][1].value<HVItemShapeType>(), Shape_Circle);
    // The caller passed 4, but the id reported is 3: the oldest is gone, the other two have become
    // 1 and 2, and the new circle takes the next place.
    EXPECT_EQ(added.last()[0].toInt(), 3);
    // One request for values per added circle; the replacement does not cause a fifth.
    EXPECT_EQ(byPhoto.count(), 4);

    const QVector<MeasureItemInfo> circles = view.getItemInfos(Shape_Circle);
    ASSERT_EQ(circles.size(), 3);
    EXPECT_EQ(circles[0].pointStart, QPointF(100, 100));  // former 2
    EXPECT_EQ(circles[0].nIndex, 1);
    EXPECT_EQ(circles[1].nIndex, 2);
    EXPECT_EQ(circles[2].pointStart, QPointF(200, 300));
    EXPECT_EQ(circles[2].nIndex, 3);
    // Every item carries its record's id.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(item<QHVGraphicsEllipseItem>(Shape_Circle, i)->getIndex(), i + 1);
    }
    // Only the three shapes are in the scene.
    int nShapes = 0;
    // The scene's list can hold items of other classes, so the cast picks out the ellipses. A
    // replaced circle left behind in the scene would make the count 4 although the records look
    // right.
    for (QGraphicsItem* p : view.getScene()->items()) {
        nShapes += qgraphicsitem_cast<QHVGraphicsEllipseItem*>(p) != nullptr;
    }
    EXPECT_EQ(nShapes, 3);
}

TEST_F(ViewShapes, RemovalsRenumberTheKind) {
    for (int i = 1; i <= 3; ++i) {
        view.addLineItem(i, QPointF(10, 10 * i), QPointF(100, 10 * i), true);
        view.addPointItem(i, QPointF(20 * i, 200), true);
    }
    // Takes away the line at y = 20, so the former third one, at y = 30, moves up to second place
    // with id 2, both in its record and in its item.
    view.slot_removeItem(2, Shape_Line);
    EXPECT_EQ(ids(Shape_Line), QVector<int>({1, 2}));
    EXPECT_EQ(view.getItemInfos(Shape_Line)[1].pointStart, QPointF(10, 30));
    EXPECT_EQ(item<QHVGraphicsLineItem>(Shape_Line, 1)->getIndex(), 2);

    // Ids the kind does not have, and unknown kinds, change nothing.
    view.slot_removeItem(7, Shape_Line);
    view.slot_removeItem(1, HVItemShapeType(9));
    EXPECT_EQ(ids(Shape_Line), QVector<int>({1, 2}));

    // All ids in the map mean the numbering before the call. Points 1 and 3 go and the former 2,
    // at x = 40, is left. If the kind were renumbered between the two removals, only ids 1 and 2
    // would exist after the first and id 3 would find nothing.
    MapIndexToTempValueItem many;
    many[QStringLiteral("a")] = {{1, Shape_Point}, {3, Shape_Point}};
    many[QStringLiteral("b")] = {{2, Shape_Line}};
    view.slot_removeMoreItem(many);
    EXPECT_EQ(ids(Shape_Point), QVector<int>({1}));
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].pointStart, QPointF(40, 200));
    EXPECT_EQ(ids(Shape_Line), QVector<int>({1}));

    QSignalSpy removed(&view, &QCameraGraphicsView::signal_removeItem);
    // With true this does more than renumber: the one point left is removed and reported.
    view.resetPointItemIndex(true);
    EXPECT_TRUE(view.getItemInfos(Shape_Point).isEmpty());
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(ViewShapes, PreviewsAreReplacedAndNotRecorded) {
    // The last argument false makes a preview: it gets no record, and the next preview of the kind
    // takes its place, so only the width of 40 is found below.
    view.addRectItem(1, QRectF(10, 10, 20, 20), false);
    view.addRectItem(1, QRectF(10, 10, 40, 40), false);
    EXPECT_TRUE(view.getItemInfos(Shape_Rectangle).isEmpty());
    QJsonArray json = view.getItemsJson();  // a preview is written like a shape
    ASSERT_EQ(json.size(), 1);
    EXPECT_EQ(json[0].toObject().value("w").toDouble(), 40.0);
    view.removeTempRectItem();
    EXPECT_TRUE(view.getItemsJson().isEmpty());

    // Polygon drawing: edges, the preview edge, then the shape takes their place.
    view.setDrawLine(QPointF(10, 10), QPointF(50, 10), true);
    view.setDrawLine(QPointF(50, 10), QPointF(50, 50), true);
    view.setDrawLine(QPointF(50, 50), QPointF(60, 60), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.getScene()->items().size(), 3);
    view.addPolygonItem(1, QPolygonF({{10, 10}, {50, 10}, {50, 50}}), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.getScene()->items().size(), 1);
}

TEST_F(ViewShapes, MovingShapesInsideTheScene) {
    view.addPointItem(1, QPointF(100, 100), true);
    // The shape moves by the distance from the press to the last position, here (10, 20). Adding
    // up the steps (5, 10) and (10, 20) would wrongly give (115, 130).
    drag(view, QPoint(100, 100), {QPoint(105, 110), QPoint(110, 120)});
    ASSERT_EQ(view.getItemInfos(Shape_Point).size(), 1);
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].pointStart, QPointF(110, 120));
    // The rebuilt item sits at (0, 0) with the new geometry.
    auto* point = item<QHVGraphicsPointItem>(Shape_Point);
    // The move must end up in the geometry alone. An offset left in pos() as well would draw the
    // point at (120, 140) while its record says (110, 120).
    EXPECT_EQ(point->pos(), QPointF(0, 0));
    EXPECT_EQ(point->getPoint(), QPointF(110, 120));
    EXPECT_EQ(point->getIndex(), 1);

    view.addRectItem(1, QRectF(100, 100, 50, 40), true);
    drag(view, QPoint(125, 120), {QPoint(135, 100)});
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].rectF, QRectF(110, 80, 50, 40));
}

// Each row: a shape, a drag that leaves the scene, and the geometry reported.
TEST_F(ViewShapes, WholeShapeMovesArePulledBackInside) {
    // Point past the left edge: x = 0, y kept.
    view.addPointItem(1, QPointF(100, 100), true);
    // The end position is sent twice in these drags: a repeated move at the same place must not
    // shift a shape that was already pulled back.
    drag(view, QPoint(100, 100), {QPoint(-20, 100), QPoint(-20, 100)});
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].pointStart, QPointF(0, 100));
    QCoreApplication::processEvents();

    // Line past the top: the upper end at 0, the other keeps the height.
    view.addLineItem(1, QPointF(50, 10), QPointF(100, 40), true);
    // A move of 30 up would put the upper end at y = -20, so the whole line comes back by 20. Both
    // ends finish 10 higher and the slope is kept.
    drag(view, QPoint(75, 25), {QPoint(75, -5), QPoint(75, -5)});
    EXPECT_EQ(view.getItemInfos(Shape_Line)[0].pointStart, QPointF(50, 0));
    EXPECT_EQ(view.getItemInfos(Shape_Line)[0].pointEnd, QPointF(100, 30));

    // Line past the right edge.
    view.addLineItem(2, QPointF(200, 200), QPointF(260, 220), true);
    // Moving by 40 would put the right end at 300, which is 12 too far, so both ends move by 28
    // instead. This is the second line, hence record 1 below.
    drag(view, QPoint(230, 210), {QPoint(270, 210), QPoint(270, 210)});
    EXPECT_EQ(view.getItemInfos(Shape_Line)[1].pointStart, QPointF(228, 200));
    EXPECT_EQ(view.getItemInfos(Shape_Line)[1].pointEnd, QPointF(288, 220));

    // Rectangle whose box starts at x = -3: reported at x = 0, size kept.
    view.addRectItem(1, QRectF(10, 100, 50, 40), true);
    drag(view, QPoint(35, 120), {QPoint(22, 120), QPoint(22, 120)});
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].rectF, QRectF(0, 100, 50, 40));

    // Circle past the bottom: centre at H - r.
    view.addEllipseItem(1, QPointF(100, 350), 20, true);
    // The centre would reach 370 and the lower rim 390, 6 below the scene, so the centre goes back
    // to 364 and the radius stays.
    drag(view, QPoint(100, 350), {QPoint(100, 370), QPoint(100, 370)});
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[0].pointStart, QPointF(100, 364));

    // Polygon past the bottom: shifted up onto the edge.
    view.addPolygonItem(1, QPolygonF({{100, 300}, {150, 300}, {150, 380}}), true);
    // The lowest vertex would reach 390, so every vertex moves down by 4 instead of 10.
    drag(view, QPoint(140, 320), {QPoint(140, 330), QPoint(140, 330)});
    EXPECT_EQ(view.getItemInfos(Shape_Polygon)[0].vPoint,
              QPolygonF({{100, 304}, {150, 304}, {150, 384}}));

    QCoreApplication::processEvents();  // items replaced mid-drag are deleted now
}

TEST_F(ViewShapes, HandleDragsResizeWithinTheScene) {
    // Line end dragged beyond the right edge stops at W.
    view.addLineItem(1, QPointF(50, 50), QPointF(100, 100), true);
    // A press on an end grabs its handle rather than the whole line, so the start stays where it
    // was and only the end's x is cut from 400 to 288.
    drag(view, QPoint(100, 100), {QPoint(200, 100), QPoint(400, 100)});
    EXPECT_EQ(view.getItemInfos(Shape_Line)[0].pointStart, QPointF(50, 50));
    EXPECT_EQ(view.getItemInfos(Shape_Line)[0].pointEnd, QPointF(288, 100));

    // Rectangle corner dragged past the bottom right corner of the scene.
    view.addRectItem(1, QRectF(100, 100, 50, 50), true);
    drag(view, QPoint(150, 150), {QPoint(500, 500)});
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].rectF, QRectF(100, 100, 188, 284));
    // Turned inside out by the top-left corner: reported normalised.
    view.addRectItem(2, QRectF(20, 20, 30, 30), true);
    // The dragged corner passes the fixed one at (50, 50) and ends at (70, 60), a width of -20 and
    // a height of -10. The record must hold the same area with positive sizes.
    drag(view, QPoint(20, 20), {QPoint(70, 60)});
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[1].rectF, QRectF(50, 50, 20, 10));

    // Circle at (10, 100): its right handle out to radius 50 is limited to 10, at once.
    view.addEllipseItem(1, QPointF(10, 100), 5, true);
    drag(view, QPoint(15, 100), {QPoint(60, 100)});
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[0].nRadius, 10);
    // Circle at (150, 30): bottom handle to radius 50 is limited by the top edge.
    view.addEllipseItem(2, QPointF(150, 30), 10, true);
    drag(view, QPoint(150, 40), {QPoint(150, 80)});
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[1].nRadius, 30);
    // Shrinking never goes below 1.
    view.addEllipseItem(3, QPointF(150, 200), 10, true);
    // The pointer ends 50 to the left of the centre, on the other side from the handle. The radius
    // stops at 1 and does not grow again to 50.
    drag(view, QPoint(160, 200), {QPoint(100, 200)});
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[2].nRadius, 1);

    // Polygon vertex clamped to the scene.
    view.addPolygonItem(1, QPolygonF({{100, 200}, {150, 200}, {150, 250}}), true);
    drag(view, QPoint(150, 250), {QPoint(150, 450)});
    EXPECT_EQ(view.getItemInfos(Shape_Polygon)[0].vPoint[2], QPointF(150, 384));
    QCoreApplication::processEvents();
}

TEST_F(ViewShapes, OnlyTheLeftButtonInEditModeDrags) {
    view.addPointItem(1, QPointF(100, 100), true);
    // Created after the point is added, so the request made by adding it is not counted.
    QSignalSpy byPhoto(&view, &QCameraGraphicsView::signal_setTempValueByPhoto);
    sendPress(view, QPoint(100, 100), Qt::RightButton);
    sendMove(view, QPoint(150, 150), Qt::RightButton);
    sendRelease(view, QPoint(150, 150), Qt::RightButton);
    EXPECT_EQ(view.getItemInfos(Shape_Point)[0].pointStart, QPointF(100, 100));
    EXPECT_EQ(byPhoto.count(), 0);

    view.setItemsEditStatus(false);
    auto* point = item<QHVGraphicsPointItem>(Shape_Point);
    EXPECT_FALSE(point->getEditStatus());
    drag(view, QPoint(100, 100), {QPoint(150, 150)});
    // The pointer fetched above is still good here because the refused drag does not rebuild the
    // item.
    EXPECT_EQ(point->pos(), QPointF(0, 0));
    EXPECT_EQ(byPhoto.count(), 0);

    // Handles: not by hovering outside edit mode, but when selected from the list.
    EXPECT_FALSE(point->isHandleShown());
    // Selecting from the list shows the handles although edit mode is still off.
    view.slot_setItemIsSelected(1, Shape_Point, true);
    EXPECT_TRUE(point->isHandleShown());
}

TEST_F(ViewShapes, ResetOfAnUnknownIdOnlyAsksForValues) {
    QSignalSpy byPhoto(&view, &QCameraGraphicsView::signal_setTempValueByPhoto);
    // No rectangle with id 2 exists, so none is changed or created, but the request for values is
    // still sent once.
    view.slot_resetRectItem(QRectF(1, 2, 3, 4), 2);
    EXPECT_EQ(byPhoto.count(), 1);
    EXPECT_TRUE(view.getItemInfos(Shape_Rectangle).isEmpty());
}

TEST_F(ViewShapes, JsonRoundTrip) {
    view.addPointItem(1, QPointF(10.5, 20), true);
    view.addLineItem(1, QPointF(1, 2), QPointF(30, 40), true);
    view.addRectItem(1, QRectF(5, 6, 70, 80), true);
    view.addEllipseItem(1, QPointF(100, 110), 12, true);
    view.addPolygonItem(1, QPolygonF({{10, 10}, {60, 15}, {30, 70}}), true);
    const QString sJson =
        QString::fromUtf8(QJsonDocument(view.getItemsJson()).toJson(QJsonDocument::Indented));

    // This view is loaded without prepareOneToOne, so reading shapes must not depend on that
    // set-up.
    QCameraGraphicsView other;
    QSignalSpy added(&other, &QCameraGraphicsView::signal_addItem);
    other.setItemsByJson(sJson);
    EXPECT_EQ(added.count(), 5);
    EXPECT_EQ(other.getItemInfos(Shape_Point)[0].pointStart, QPointF(10.5, 20));
    EXPECT_EQ(other.getItemInfos(Shape_Line)[0].pointEnd, QPointF(30, 40));
    EXPECT_EQ(other.getItemInfos(Shape_Rectangle)[0].rectF, QRectF(5, 6, 70, 80));
    EXPECT_EQ(other.getItemInfos(Shape_Circle)[0].nRadius, 12);
    EXPECT_EQ(other.getItemInfos(Shape_Polygon)[0].vPoint,
              QPolygonF({{10, 10}, {60, 15}, {30, 70}}));
    // The same objects, whatever the stacking order.
    auto objects = [](const QJsonArray& array) {
        QStringList list;
        for (const QJsonValue& value : array) {
            list.append(QString::fromUtf8(QJsonDocument(value.toObject()).toJson()));
        }
        list.sort();
        return list;
    };
    EXPECT_EQ(objects(other.getItemsJson()), objects(view.getItemsJson()));
}

TEST_F(ViewShapes, HostileJsonIsValidated) {
    struct Case {
        const char* json;
        int nPoints, nLines, nRects, nCircles, nPolygons;
    };
    // Unusable entries are dropped one by one. A missing or wrongly typed number counts as 0,
    // which still makes a valid point but leaves a line or rectangle without size. The last row
    // holds five points, and the limit per kind leaves three.
    const Case cases[] = {
        {"", 0, 0, 0, 0, 0},
        {"{\"type\":\"P\",\"x\":1,\"y\":2}", 0, 0, 0, 0, 0},  // an object, not an array
        {"[{\"type\":\"P\",\"x\":1", 0, 0, 0, 0, 0},          // cut short
        {"[1, \"P\", null, [], {\"type\":\"Q\"}, {\"type\":7}]", 0, 0, 0, 0, 0},
        {"[{\"type\":\"P\"}]", 1, 0, 0, 0, 0},  // missing numbers read as 0
        {"[{\"type\":\"L\",\"x1\":5,\"y1\":5,\"x2\":5,\"y2\":5}]", 0, 0, 0, 0, 0},  // no length
        {"[{\"type\":\"R\",\"x\":5,\"y\":5,\"w\":0,\"h\":9}]", 0, 0, 0, 0, 0},
        {"[{\"type\":\"C\",\"x\":5,\"y\":5,\"radius\":-3}]", 0, 0, 0, 0, 0},
        {"[{\"type\":\"PO\",\"points\":[{\"x\":1,\"y\":1},{\"x\":9,\"y\":9}]}]", 0, 0, 0, 0, 0},
        {"[{\"type\":\"PO\",\"points\":\"many\"}]", 0, 0, 0, 0, 0},
        {"[{\"type\":\"P\",\"x\":\"ten\",\"y\":{}},{\"type\":\"P\",\"x\":1e308,\"y\":-1e308},"
         "{\"type\":\"P\"},{\"type\":\"P\"},{\"type\":\"P\"}]",
         3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new view for each row, so shapes from one text do not add to the counts of the next.
        QCameraGraphicsView other;
        other.setItemsByJson(QString::fromUtf8(c.json));
        EXPECT_EQ(other.getItemInfos(Shape_Point).size(), c.nPoints) << c.json;
        EXPECT_EQ(other.getItemInfos(Shape_Line).size(), c.nLines) << c.json;
        EXPECT_EQ(other.getItemInfos(Shape_Rectangle).size(), c.nRects) << c.json;
        EXPECT_EQ(other.getItemInfos(Shape_Circle).size(), c.nCircles) << c.json;
        EXPECT_EQ(other.getItemInfos(Shape_Polygon).size(), c.nPolygons) << c.json;
    }
}

TEST_F(ViewShapes, JsonIdsAreRenumberedAndGeometryClampedToTheScene) {
    // The ids given are repeated, negative, zero or too large, and are replaced by 1, 2 and so on
    // within each kind. The rectangle is cut, not shifted: x from -100 to 100 becomes 0 to 100,
    // and y from 300 to 800 becomes 300 to 384. The circle keeps its centre and its radius shrinks
    // to the 20 left of it.
    view.setItemsByJson(QStringLiteral(
        "[{\"type\":\"P\",\"id\":2,\"x\":10.5,\"y\":20},"
        "{\"type\":\"P\",\"id\":2,\"x\":1e9,\"y\":-50},"
        "{\"type\":\"R\",\"id\":-4,\"x\":-100,\"y\":300,\"w\":200,\"h\":500},"
        "{\"type\":\"C\",\"id\":99,\"x\":20,\"y\":200,\"radius\":1000000},"
        "{\"type\":\"L\",\"id\":0,\"x1\":-1,\"y1\":-1,\"x2\":500,\"y2\":600},"
        "{\"type\":\"PO\",\"id\":3,\"points\":[{\"x\":-5,\"y\":0},{\"x\":400,\"y\":10},"
        "{\"x\":100,\"y\":900}]}]"));
    const auto points = view.getItemInfos(Shape_Point);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].nIndex, 1);
    EXPECT_EQ(points[0].pointStart, QPointF(10.5, 20));
    EXPECT_EQ(points[1].nIndex, 2);
    EXPECT_EQ(points[1].pointStart, QPointF(288, 0));
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].rectF, QRectF(0, 300, 100, 84));
    EXPECT_EQ(view.getItemInfos(Shape_Rectangle)[0].nIndex, 1);
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[0].nRadius, 20);
    EXPECT_EQ(view.getItemInfos(Shape_Circle)[0].nIndex, 1);
    EXPECT_EQ(view.getItemInfos(Shape_Line)[0].pointStart, QPointF(0, 0));
    EXPECT_EQ(view.getItemInfos(Shape_Line)[0].pointEnd, QPointF(288, 384));
    EXPECT_EQ(view.getItemInfos(Shape_Polygon)[0].vPoint,
              QPolygonF({{0, 0}, {288, 10}, {100, 384}}));

    // Added to a view that already shows shapes, ids follow them; past three the oldest goes.
    view.setItemsByJson(
        QStringLiteral("[{\"type\":\"P\",\"x\":1,\"y\":1},"
                       "{\"type\":\"P\",\"x\":2,\"y\":2}]"));
    const auto after = view.getItemInfos(Shape_Point);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].pointStart, QPointF(288, 0));
    EXPECT_EQ(after[0].nIndex, 1);
    EXPECT_EQ(after[2].pointStart, QPointF(2, 2));
    EXPECT_EQ(after[2].nIndex, 3);
}

TEST_F(ViewShapes, JsonRoundTripKeepsEachShapesId) {
    // The writer follows the scene's stacking order, not the ids: a moved shape is rebuilt and
    // added last, so the file lists shape 1 after shapes 2 and 3.
    for (int i = 1; i <= 3; ++i) {
        view.addPointItem(i, QPointF(10 * i, 20), true);
        view.addRectItem(i, QRectF(10 * i, 100, 30, 40), true);
    }
    view.addLineItem(1, QPointF(5, 5), QPointF(50, 60), true);
    view.addLineItem(2, QPointF(100, 5), QPointF(150, 60), true);
    // Each reset replaces one item and puts it last in the scene. Numbering by file order alone
    // would read the points 2, 3, 1 back as 1, 2, 3 and so swap their identities.
    view.slot_resetPointItem(QPointF(15, 25), 1);
    view.slot_resetRectItem(QRectF(200, 300, 20, 20), 2);
    view.slot_resetLineItem(QPointF(7, 8), QPointF(70, 80), 1);
    QCoreApplication::processEvents();
    const QString sJson = QString::fromUtf8(QJsonDocument(view.getItemsJson()).toJson());

    QCameraGraphicsView reopened;
    reopened.setItemsByJson(sJson);
    for (HVItemShapeType eType : {Shape_Point, Shape_Line, Shape_Rectangle}) {
        const auto before = view.getItemInfos(eType);
        const auto after = reopened.getItemInfos(eType);
        ASSERT_EQ(after.size(), before.size()) << eType;
        for (const MeasureItemInfo& original : before) {
            // Looks the shape up by id, not by place, because the id is what must survive the
            // round trip.
            const auto it = std::find_if(after.begin(), after.end(), [&](const MeasureItemInfo& i) {
                return i.nIndex == original.nIndex;
            });
            ASSERT_NE(it, after.end()) << eType << " id " << original.nIndex;
            EXPECT_EQ(it->pointStart, original.pointStart) << eType << " id " << original.nIndex;
            EXPECT_EQ(it->pointEnd, original.pointEnd) << eType << " id " << original.nIndex;
            EXPECT_EQ(it->rectF, original.rectF) << eType << " id " << original.nIndex;
        }
    }
}

}  // namespace
