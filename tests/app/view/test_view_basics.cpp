// The view's frame mapping, temperatures, zoom steps and mouse signals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QMouseEvent>
#include <QSignalSpy>

#include <cmath>

#include "AppSettings.h"
#include "CorrectTemp.h"
#include "QCameraGraphicsView.h"
#include "ThermalFrameMath.h"
#include "view_test_support.h"

using namespace PublicDefsData;

namespace {

// Drives a QCameraGraphicsView with points, generated frames, zoom steps and mouse events, and
// compares the outcome with numbers worked out by hand. Scene points lead to pixels of a 256 x 192
// frame shown turned on its side, and temperatures are read at such pixels. Zoom steps multiply
// the scale that fits the scene into the view, and pointer positions go back through that
// transform to the scene points that the signals carry. The temperature unit is a global shared by
// the tests, so teardown puts it back to Celsius, even after a failed ASSERT.
class ViewBasics : public testing::Test {
protected:
    void SetUp() override { ensureViewTestApp(); }
    void TearDown() override { g_nTempUnitType = 0; }
};

TEST_F(ViewBasics, DisplayCornersMapToTheRotatedFrameCorners) {
    QCameraGraphicsView view;
    struct Case {
        QPointF display;
        QPoint sensor;
    };
    // Default scene 288 x 384, scale 1.5: the display's top-left is sensor (255, 0).
    const Case cases[] = {
        {{0, 0}, {255, 0}},     {{287.9, 0}, {255, 191}}, {{0, 383.9}, {0, 0}},
        {{287, 383}, {0, 191}}, {{1.4, 1.4}, {255, 0}},   {{1.5, 1.5}, {255, 0}},
        {{3, 3}, {253, 2}},
    };
    // The turn swaps the axes: sensor x is 255 minus the scaled display y, sensor y is the scaled
    // display x. The rows fit a fraction dropped before scaling: 1.5 becomes 1, and 1 / 1.5
    // truncates to 0, so the pixel is still (255, 0), while 3 / 1.5 = 2 gives (253, 2).
    for (const Case& c : cases) {
        EXPECT_EQ(view.mapSceneToTempDataPoint(c.display), c.sensor)
            << c.display.x() << "," << c.display.y();
    }
    // The static overload takes points already in frame pixels, 192 wide and 256 high, so only the
    // turn applies and no scale.
    EXPECT_EQ(QCameraGraphicsView::mapToTempDataPoint(QPoint(0, 0)), QPoint(255, 0));
    EXPECT_EQ(QCameraGraphicsView::mapToTempDataPoint(QPoint(191, 255)), QPoint(0, 191));

    // Another scene size changes the scale: 576 wide is 3 display units per pixel.
    view.setSceneSize(576, 768);
    EXPECT_EQ(view.mapSceneToTempDataPoint(QPointF(575, 767)), QPoint(0, 191));
    // Truncation again: 5.9 / 3 lies below 2 and gives pixel 1, hence (254, 1). Rounding up to 6
    // first would give (253, 2).
    EXPECT_EQ(view.mapSceneToTempDataPoint(QPointF(5.9, 5.9)), QPoint(254, 1));
}

TEST_F(ViewBasics, RawValueInEachUnit) {
    QCameraGraphicsView view;
    // One warm pixel in a frame of zeros shows which pixel was read. Raw 19200 / 64 is 300 K,
    // which is 26.85 °C or 80.33 °F; raw 0 is -273.15 °C.
    auto frame = makeFrame([](int x, int y) { return x == 255 && y == 0 ? 19200 : 0; });
    g_nTempUnitType = 0;
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(255, 0)), 26.85f);
    g_nTempUnitType = 1;
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(255, 0)), 300.0f);
    g_nTempUnitType = 2;
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(255, 0)), 80.33f);
    // Coordinates outside the frame read the nearest pixel.
    g_nTempUnitType = 0;
    // (300, -4) clamps to the warm pixel (255, 0), and (-1, 500) to (0, 191), which holds raw 0.
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(300, -4)), 26.85f);
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(-1, 500)), -273.15f);
    // A correction without tables cannot correct: the value stays uncorrected, not 0.0.
    CorrectTemp correct;
    view.setCorrectTemp(&correct);
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(255, 0)), 26.85f);
    // The correction is declared after the view and so destroyed before it; clearing the pointer
    // keeps the view from holding a dead address, and the next reading is uncorrected.
    view.setCorrectTemp(nullptr);
    // An unknown unit keeps Celsius instead of inventing 0.0.
    g_nTempUnitType = 7;
    EXPECT_FLOAT_EQ(view.getTempValueByPoint(frame.data(), QPoint(255, 0)), 26.85f);
}

TEST_F(ViewBasics, ZoomStepsWithoutLimit) {
    QCameraGraphicsView view;
    // The factors are floats widened to double. A plain 1.1 differs by about 2.4e-8, which over
    // eight steps grows to about 4e-7 and would break the 1e-9 tolerance.
    const double in = double(1.1f);
    const double last = double(1.078f);
    double expected = 1.0;
    // A new view stands at step 5 with scale 1, so the first step in reaches 6 and the eighth
    // reaches 13, at about 2.14. The first argument is false for zooming in and true for zooming
    // out; the second turns the limit on.
    for (int step = 6; step <= 13; ++step) {
        view.setZoom(false, false);
        expected *= in;
        EXPECT_EQ(view.getZoomStep(), step);
        EXPECT_NEAR(view.transform().m11(), expected, 1e-9);
    }
    view.setZoom(false, false);
    expected *= last;
    EXPECT_EQ(view.getZoomStep(), 14);
    EXPECT_NEAR(view.transform().m11(), expected, 1e-9);
    view.setZoom(false, false);  // beyond the extra step nothing happens
    EXPECT_EQ(view.getZoomStep(), 14);
    EXPECT_NEAR(view.transform().m11(), expected, 1e-9);

    // Leaving step 14 must undo 1.078, not 1.1, or the scale would not return to exactly eight
    // factors.
    view.setZoom(true, false);
    EXPECT_EQ(view.getZoomStep(), 13);
    EXPECT_NEAR(view.transform().m11(), std::pow(in, 8), 1e-6);
    // Twenty calls are more than the 13 steps left, so the surplus ones show that step 0 is the
    // floor, five factors below the unscaled view.
    for (int i = 0; i < 20; ++i) {
        view.setZoom(true, false);
    }
    EXPECT_EQ(view.getZoomStep(), 0);
    EXPECT_NEAR(view.transform().m11(), std::pow(in, -5), 1e-6);

    view.resetZoom(13);
    EXPECT_EQ(view.getZoomStep(), 5);
    EXPECT_DOUBLE_EQ(view.transform().m11(), 1.0);
}

TEST_F(ViewBasics, ZoomWithLimitStopsAtTheHighestStepAndLeavesTheExtraStepExactly) {
    QCameraGraphicsView view;
    for (int i = 0; i < 20; ++i) {
        view.setZoom(false, true);
    }
    EXPECT_EQ(view.getZoomStep(), 13);
    EXPECT_NEAR(view.transform().m11(), std::pow(double(1.1f), 8), 1e-9);

    // Reached without the limit, the extra step is left with its own factor under the limit too,
    // so step 5 is the unscaled view again.
    view.setZoom(false, false);
    EXPECT_EQ(view.getZoomStep(), 14);
    // Nine steps out are one by 1.078 and eight by 1.1. Dividing by 1.1 for the first as well
    // would end near 0.98 instead of 1.
    for (int i = 0; i < 9; ++i) {
        view.setZoom(true, true);
    }
    EXPECT_EQ(view.getZoomStep(), 5);
    EXPECT_NEAR(view.transform().m11(), 1.0, 1e-6);

    // The argument is not the step to go to: the view returns to step 5, and 8 becomes the highest
    // step that limited zooming can reach.
    view.resetZoom(8);
    for (int i = 0; i < 10; ++i) {
        view.setZoom(false, true);
    }
    EXPECT_EQ(view.getZoomStep(), 8);
}

TEST_F(ViewBasics, MouseSignalsReportClampedScenePointsAndWhereThePointerIs) {
    QCameraGraphicsView view;
    prepareOneToOne(view);
    // The cases below use viewport positions as scene points, which holds only while the two
    // coincide.
    ASSERT_EQ(view.mapToScene(QPoint(10, 20)), QPointF(10, 20));
    QSignalSpy moves(&view, &QCameraGraphicsView::signal_mouseMovePoint);
    struct Case {
        QPoint viewport;
        QPoint reported;
        MouseOutViewType eOut;
    };
    const Case cases[] = {
        {{100, 100}, {100, 100}, MouseOut_Inside}, {{-5, 100}, {0, 100}, MouseOut_Left},
        {{300, 100}, {288, 100}, MouseOut_Right},  {{100, -5}, {100, 0}, MouseOut_Top},
        {{100, 400}, {100, 384}, MouseOut_Bottom}, {{-5, 400}, {0, 384}, MouseOut_Bottom},
        {{300, -9}, {288, 0}, MouseOut_Top},
    };
    // Reported points are clamped to 0..288 and 0..384, both ends included. Past a corner the
    // vertical side wins: (-5, 400) is Bottom, not Left, and (300, -9) is Top, not Right.
    for (const Case& c : cases) {
        moves.clear();
        sendMove(view, c.viewport, Qt::NoButton);
        ASSERT_EQ(moves.count(), 1);
        EXPECT_EQ(moves[0][0].toPoint(), c.reported) << c.viewport.x() << "," << c.viewport.y();
        EXPECT_EQ(moves[0][1].value<MouseOutViewType>(), c.eOut)
            << c.viewport.x() << "," << c.viewport.y();
    }
    // Moves with a held button report the same way.
    moves.clear();
    sendMove(view, QPoint(-5, 10), Qt::LeftButton);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][1].value<MouseOutViewType>(), MouseOut_Left);
}

// A view narrower than its scene (two cells side by side on a small screen) shows the whole scene
// scaled down and centred, reports the scene points under the pointer, and keeps its zoom steps on
// top of the fit.
TEST_F(ViewBasics, ANarrowViewFitsTheWholeSceneAndMeasuresInSceneCoordinates) {
    QCameraGraphicsView view;
    // Without a frame the viewport gets the full 186 pixels that the fit is worked out from.
    view.setFrameShape(QFrame::NoFrame);
    view.resize(186, 384);
    view.show();
    QCoreApplication::processEvents();
    const double fit = 186.0 / 288.0;  // the picture is 186 x 248, 68 pixels from the top
    EXPECT_DOUBLE_EQ(view.getFitScale(), fit);
    // The integer bounding rectangle counts both end pixels, so 186 x 248 is reported as 187 x
    // 249.
    EXPECT_EQ(view.mapFromScene(view.sceneRect()).boundingRect(), QRect(0, 68, 187, 249));

    QSignalSpy moves(&view, &QCameraGraphicsView::signal_mouseMovePoint);
    struct Case {
        QPoint viewport;
        QPoint scene;
        QPoint sensor;
        MouseOutViewType eOut;
    };
    const Case cases[] = {
        {{93, 192}, {144, 192}, {127, 96}, MouseOut_Inside},
        {{0, 68}, {0, 0}, {255, 0}, MouseOut_Inside},
        {{185, 315}, {286, 382}, {1, 190}, MouseOut_Inside},
        {{93, 10}, {144, 0}, {255, 96}, MouseOut_Top},
        {{93, 380}, {144, 384}, {0, 96}, MouseOut_Bottom},
    };
    // Viewport (185, 315) is 247 pixels below the picture's top; dividing by the fit of about
    // 0.646 gives scene (286, 382), and by 1.5 then sensor (1, 190).
    for (const Case& c : cases) {
        moves.clear();
        sendMove(view, c.viewport, Qt::NoButton);
        ASSERT_EQ(moves.count(), 1);
        const QPoint scene = moves[0][0].toPoint();
        EXPECT_EQ(scene, c.scene) << c.viewport.x() << "," << c.viewport.y();
        // The clamp matters for the Bottom case: scene y 384 / 1.5 is 256, which maps to sensor x
        // -1, one outside the frame.
        EXPECT_EQ(ThermalFrame::clampToFrame(view.mapSceneToTempDataPoint(scene)), c.sensor)
            << c.viewport.x() << "," << c.viewport.y();
        EXPECT_EQ(moves[0][1].value<MouseOutViewType>(), c.eOut);
    }

    // Zoom steps apply on the fit; room again brings the designed scale with the step kept.
    view.setZoom(false, false);
    EXPECT_NEAR(view.transform().m11(), fit * double(1.1f), 1e-9);
    view.resize(288, 384);
    // The resize takes effect through the event loop, so the events are processed before the new
    // fit is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.getFitScale(), 1.0);
    EXPECT_NEAR(view.transform().m11(), double(1.1f), 1e-9);
    view.resize(186, 384);
    QCoreApplication::processEvents();
    view.resetZoom(13);
    EXPECT_EQ(view.getZoomStep(), 5);
    // In a narrow view a reset returns to the fit, not to scale 1.
    EXPECT_NEAR(view.transform().m11(), fit, 1e-9);
}

TEST_F(ViewBasics, PressReleaseAndDoubleClickSignalsByButton) {
    QCameraGraphicsView view;
    prepareOneToOne(view);
    QSignalSpy pressed(&view, &QCameraGraphicsView::signal_mousePressed);
    QSignalSpy left(&view, &QCameraGraphicsView::signal_mouseReleased_Left);
    QSignalSpy right(&view, &QCameraGraphicsView::signal_mouseReleased_Right);
    QSignalSpy dbl(&view, &QCameraGraphicsView::signal_mouseDoubleClick);

    // A right press is silent and only its release is reported, whereas the left button reports
    // both.
    sendPress(view, QPoint(50, 60), Qt::RightButton);
    sendRelease(view, QPoint(50, 60), Qt::RightButton);
    EXPECT_EQ(pressed.count(), 0);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right[0][0].toPoint(), QPoint(50, 60));

    sendPress(view, QPoint(50, 60));
    sendRelease(view, QPoint(-5, 60));
    ASSERT_EQ(pressed.count(), 1);
    ASSERT_EQ(left.count(), 1);
    // A release outside the view still arrives, with its point clamped to the scene edge.
    EXPECT_EQ(left[0][0].toPoint(), QPoint(0, 60));

    sendPress(view, QPoint(1, 1), Qt::MiddleButton);
    sendRelease(view, QPoint(1, 1), Qt::MiddleButton);
    // The total is still the one left and one right release from above, so the middle button added
    // none.
    EXPECT_EQ(left.count() + right.count(), 2);

    QMouseEvent dblEvent(QEvent::MouseButtonDblClick, QPointF(7, 8), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &dblEvent);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl[0][0].toPoint(), QPoint(7, 8));
}

TEST_F(ViewBasics, PointerTemperatureTextIsPlacedAwayFromTheEdges) {
    QCameraGraphicsView view;
    struct Case {
        QPointF pos;
        QPointF placed;
    };
    const Case cases[] = {
        {{100, 100}, {110, 100}},  // nothing adjusted: 10 to the right
        {{5, 100}, {15, 100}},     // near the left edge
        {{270, 100}, {230, 100}},  // near the right edge
        {{100, 5}, {100, 25}},     // near the top
        {{100, 380}, {100, 360}},  // near the bottom
    };
    // The usual offset is 10 to the right. Near the right edge the text goes 40 to the left
    // instead, and near the top or bottom it moves 20 inwards with x unchanged.
    for (const Case& c : cases) {
        view.setCursorTempValue(c.pos, QStringLiteral("26.9\u2103"));
        QList<QGraphicsItem*> texts;
        for (QGraphicsItem* item : view.getScene()->items()) {
            if (item->type() == QGraphicsTextItem::Type) {
                texts.append(item);
            }
        }
        ASSERT_EQ(texts.size(), 1);  // the previous text is gone
        EXPECT_EQ(texts[0]->pos(), c.placed) << c.pos.x() << "," << c.pos.y();
    }
    view.removeCursorTempValueItem();
    // The scene held nothing but the text, so removing it must leave no items at all.
    EXPECT_TRUE(view.getScene()->items().isEmpty());
}

}  // namespace
