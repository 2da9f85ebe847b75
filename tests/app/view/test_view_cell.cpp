// The analysis view cell: drawing by mouse, the title, photos (open, failed open, save in place
// and save-as, isotherm, pointer temperature) and the whole-frame statistics of live frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "AppSettings.h"
#include "CameraFrame.h"
#include "CorrectTemp.h"
#include "EventLoopWait.h"
#include "FrameConverter.h"
#include "QVideoMenuDialog.h"
#include "QVideoPlayer.h"
#include "QVideoViewWidget.h"
#include "ThermalPhotoFile.h"
#include "TempValueThread.h"
#include "ThermalFrameMath.h"
#include "recorder_clock.h"
#include "thermal_scene.h"
#include "view_cell_support.h"
#include "view_test_support.h"

using namespace PublicDefsData;

namespace {

// Drives a real QVideoViewWidget with synthetic mouse events, fixture photos, simulated camera
// frames and a recorded clip, then checks its scene, signals, labels and saved files. Tests take
// their widget from cell(), or build one in m_pCell, before they call view() or settle(), which
// dereference it. Showing a photo or handing over a live frame starts a statistics request whose
// answer arrives through the event loop, so settle() has to run before the result is read. The
// temperature unit, the root directory and the wait hook are shared by the whole process, and
// TearDown resets them once the cell is gone.
class ViewCell : public testing::Test {
protected:
    void SetUp() override {
        // Qt needs a QApplication before the first QWidget is constructed, so this must come
        // before a test can call cell().
        ensureViewTestApp();
        ASSERT_TRUE(m_dir.isValid());
        // The hook is given the length of the wait in milliseconds, 20 when the next button is
        // clicked. This one does nothing and returns at once.
        EventLoopWait::setHook([](int) {});
    }
    void TearDown() override {
        // The cell is destroyed first, while the hook and the shared settings it may still use are
        // in place. Resetting them earlier would change them under a live widget and its worker.
        m_pCell.reset();
        EventLoopWait::setHook({});
        g_nTempUnitType = 0;
        AppPaths::setRootDir(QString());
    }
    // A photo cell (no menu, no player), shown so that mouse events reach its view.
    QVideoViewWidget& cell(bool bIsHideVideoMenu = true) {
        // The new widget is built before the assignment destroys the old one. A reference from an
        // earlier cell() call dangles afterwards, which is why loops over cases take a fresh
        // reference in each round.
        m_pCell = std::make_unique<QVideoViewWidget>(1, bIsHideVideoMenu, false);
        // The pages are 0 for the empty cell, 1 for the picture and 2 for the video. Without page
        // 1 in front, the graphics view would be hidden and could not be drawn on.
        m_pCell->getStackedWidgetCameraView()->setCurrentIndex(1);
        m_pCell->show();
        // The page answers signal_setMove by choosing the move tool.
        QObject::connect(m_pCell.get(), &QVideoViewWidget::signal_setMove, m_pCell.get(),
                         &QVideoViewWidget::setMoveMode);
        return *m_pCell;
    }
    // Needs a cell: m_pCell is dereferenced without a check, so cell() must have run first.
    QCameraGraphicsView& view() { return *m_pCell->getCameraView(); }
    // Counts preview lines and the edges of an unfinished polygon. A finished line shape is not
    // counted: the "line" case of DrawingByMouse expects one shape in the view and zero here.
    int lineItemsInScene() {
        int n = 0;
        for (QGraphicsItem* pItem : view().getScene()->items()) {
            n += qgraphicsitem_cast<QGraphicsLineItem*>(pItem) != nullptr ? 1 : 0;
        }
        return n;
    }
    QString path(const char* name) { return m_dir.filePath(QString::fromLatin1(name)); }
    // Waits until no statistics request is outstanding.
    bool settle() {
        // The answer is delivered by the event loop, so the condition can turn true only while
        // events are processed. The result has to be asserted, because false means the request was
        // still outstanding when the wait gave up.
        return processUntil([&] { return !m_pCell->isGettingTempValue(); });
    }

    // Fresh for each test, so fixed names such as "a.png" cannot clash between tests. The
    // directory and its files are deleted with the fixture.
    QTemporaryDir m_dir;
    // Declared after m_dir, so even without the reset in TearDown the cell would be destroyed
    // before the directory its photos lie in.
    std::unique_ptr<QVideoViewWidget> m_pCell;
};

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(ViewCell, DrawingByMouse) {
    // Runs one gesture per case in a new cell and checks the shape count, the geometry, the next
    // id and the return to the move tool.
    struct Case {
        const char* name;
        void (QVideoViewWidget::*mode)();
        std::vector<QPoint> leftClicksOrDrag;  // drag: press first, move through, release last
        // Adds a right click at the last vertex, the gesture that closes a polygon.
        bool bRightClick;
        HVItemShapeType eType;
        int nShapes;
        // Must be null where nShapes is 0, because it is called with the first shape and an empty
        // list has none.
        std::function<void(const MeasureItemInfo&)> check;
    };
    // Rectangles count both corner pixels: from (10, 20) to (40, 60) gives 40 - 10 + 1 = 31 by 60
    // - 20 + 1 = 41, whichever corner comes first. A circle's radius is the drag length cut to the
    // nearest scene edge: 30 across and 40 down gives 50, while a centre at x = 280 in the 288
    // wide scene leaves 8. The flat rectangle and the closed-up line pass through a valid size on
    // the way, so only the release point may decide that nothing is added.
    const Case cases[] = {
        {"rectangle",
         &QVideoViewWidget::setDrawRectangleMode,
         {{10, 20}, {30, 40}, {40, 60}},
         false,
         Shape_Rectangle,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.rectF, QRectF(10, 20, 31, 41)); }},
        {"rectangle dragged up and left",
         &QVideoViewWidget::setDrawRectangleMode,
         {{40, 60}, {10, 20}},
         false,
         Shape_Rectangle,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.rectF, QRectF(10, 20, 31, 41)); }},
        {"rectangle on one row",
         &QVideoViewWidget::setDrawRectangleMode,
         {{10, 50}, {60, 70}, {100, 50}},
         false,
         Shape_Rectangle,
         0,
         nullptr},
        {"line released on its start",
         &QVideoViewWidget::setDrawLineMode,
         {{10, 50}, {60, 70}, {10, 50}},
         false,
         Shape_Line,
         0,
         nullptr},
        {"line",
         &QVideoViewWidget::setDrawLineMode,
         {{10, 50}, {100, 80}},
         false,
         Shape_Line,
         1,
         [](const MeasureItemInfo& i) {
             // The line keeps the direction of the drag: the press is the start and the release is
             // the end.
             EXPECT_EQ(i.pointStart, QPointF(10, 50));
             EXPECT_EQ(i.pointEnd, QPointF(100, 80));
         }},
        {"circle inside",
         &QVideoViewWidget::setDrawCircleMode,
         {{144, 192}, {174, 232}},
         false,
         Shape_Circle,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.nRadius, 50); }},
        {"circle beyond the right edge",
         &QVideoViewWidget::setDrawCircleMode,
         {{280, 200}, {200, 200}},
         false,
         Shape_Circle,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.nRadius, 8); }},
        {"circle beyond the top only",
         &QVideoViewWidget::setDrawCircleMode,
         {{100, 5}, {100, 100}},
         false,
         Shape_Circle,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.nRadius, 5); }},
        // Wider than the scene from a centre near the left edge: the left edge is nearest.
        {"circle beyond both sides",
         &QVideoViewWidget::setDrawCircleMode,
         {{20, 192}, {288, 0}},
         false,
         Shape_Circle,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.nRadius, 20); }},
        {"circle released on its centre",
         &QVideoViewWidget::setDrawCircleMode,
         {{100, 100}, {120, 100}, {100, 100}},
         false,
         Shape_Circle,
         0,
         nullptr},
        {"point",
         &QVideoViewWidget::setDrawPointMode,
         {{77, 88}},
         false,
         Shape_Point,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.pointStart, QPointF(77, 88)); }},
        {"triangle by right click",
         &QVideoViewWidget::setDrawPolygonMode,
         {{10, 10}, {100, 10}, {50, 90}},
         true,
         Shape_Polygon,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.vPoint.size(), 3); }},
        {"two vertices and a right click",
         &QVideoViewWidget::setDrawPolygonMode,
         {{10, 10}, {100, 10}},
         true,
         Shape_Polygon,
         0,
         nullptr},
        {"collinear vertices",
         &QVideoViewWidget::setDrawPolygonMode,
         {{10, 10}, {50, 50}, {90, 90}, {30, 30}},
         true,
         Shape_Polygon,
         0,
         nullptr},
        {"vertices on one row",
         &QVideoViewWidget::setDrawPolygonMode,
         {{10, 10}, {50, 10}, {90, 10}},
         true,
         Shape_Polygon,
         0,
         nullptr},
        {"tenth vertex closes",
         &QVideoViewWidget::setDrawPolygonMode,
         {{100, 10},
          {150, 30},
          {180, 80},
          {190, 140},
          {170, 200},
          {120, 230},
          {70, 220},
          {30, 170},
          {20, 110},
          {40, 50}},
         false,
         Shape_Polygon,
         1,
         [](const MeasureItemInfo& i) { EXPECT_EQ(i.vPoint.size(), 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVideoViewWidget& w = cell();
        // The click points and expected coordinates in the table are the same numbers, which holds
        // only while view pixels and scene units match one to one.
        prepareOneToOne(view());
        QSignalSpy moveSpy(&w, &QVideoViewWidget::signal_setMove);
        (w.*c.mode)();
        // Points and polygon vertices are placed by separate clicks, while the other shapes need
        // one press, a drag and one release.
        if (c.eType == Shape_Polygon || c.eType == Shape_Point) {
            for (const QPoint& p : c.leftClicksOrDrag) {
                sendPress(view(), p);
                sendRelease(view(), p);
                // A move with no button held lets a polygon preview follow the pointer. After the
                // tenth vertex it also shows that the closed polygon does not start a new preview,
                // since no line item may remain at the end.
                sendMove(view(), p + QPoint(3, 3), Qt::NoButton);
            }
            if (c.bRightClick) {
                // The click falls on the last vertex and must not add another one: the triangle
                // case still expects exactly 3 points.
                sendPress(view(), c.leftClicksOrDrag.back(), Qt::RightButton);
                sendRelease(view(), c.leftClicksOrDrag.back(), Qt::RightButton);
            }
        } else {
            sendPress(view(), c.leftClicksOrDrag.front());
            // The last point gets a move as well as the release below, so the preview has already
            // reached its final size when the button goes up.
            for (std::size_t i = 1; i < c.leftClicksOrDrag.size(); ++i) {
                sendMove(view(), c.leftClicksOrDrag[i]);
            }
            sendRelease(view(), c.leftClicksOrDrag.back());
        }
        const QVector<MeasureItemInfo> infos = view().getItemInfos(c.eType);
        // Fatal on a mismatch, because the check below reads the first element.
        ASSERT_EQ(infos.size(), c.nShapes);
        if (c.check) {
            c.check(infos.front());
        }
        // Ids start at 1, so the next free one is 1 with no shape and 2 after the first. A
        // rejected gesture must not use up an id.
        EXPECT_EQ(w.getItemIndex(c.eType), 1 + c.nShapes);
        // Every drawing ends in the move tool, and no preview or polygon edge is left behind.
        EXPECT_EQ(moveSpy.count(), 1);
        // Mode 0 is the move tool. The cell only emits signal_setMove; it is the connection made
        // in cell() that calls setMoveMode in answer, as the page does in the application.
        EXPECT_EQ(w.getDrawMode(), 0);
        EXPECT_EQ(lineItemsInScene(), 0);
    }
}

// Leaves a polygon open after three vertices, changes the tool, and checks that neither its edges
// nor its vertices survive.
TEST_F(ViewCell, ModeChangeDiscardsAPolygonBeingDrawn) {
    QVideoViewWidget& w = cell();
    prepareOneToOne(view());
    QSignalSpy stopSpy(&w, &QVideoViewWidget::signal_setOtherStopDrawPolygon);
    w.setDrawPolygonMode();
    for (QPoint p : {QPoint(10, 10), QPoint(100, 10), QPoint(100, 100)}) {
        sendPress(view(), p);
        sendRelease(view(), p);
    }
    sendMove(view(), QPoint(50, 120), Qt::NoButton);
    EXPECT_EQ(stopSpy.count(), 1);  // once, at the first vertex
    // Three vertices give two finished edges; a line from the last vertex to the pointer may come
    // on top, hence "at least".
    EXPECT_GE(lineItemsInScene(), 2);
    w.setDrawLineMode();
    EXPECT_EQ(lineItemsInScene(), 0);
    // A new polygon starts from nothing: a right click after two vertices adds no shape.
    w.setDrawPolygonMode();
    // Two vertices are too few for a polygon. Had the three discarded ones been kept, the right
    // click would close a shape with five and the check below would fail.
    for (QPoint p : {QPoint(150, 150), QPoint(200, 150)}) {
        sendPress(view(), p);
        sendRelease(view(), p);
    }
    sendPress(view(), QPoint(200, 150), Qt::RightButton);
    sendRelease(view(), QPoint(200, 150), Qt::RightButton);
    EXPECT_TRUE(view().getItemInfos(Shape_Polygon).isEmpty());
    EXPECT_EQ(lineItemsInScene(), 0);
}

// The next id of a kind is its shape count plus one, and it has to stay so after a replacement, a
// removal and a clear.
TEST_F(ViewCell, ShapeIdsFollowTheViewAndTheReadoutList) {
    QVideoViewWidget& w = cell();
    prepareOneToOne(view());
    QSignalSpy removedSpy(&w, &QVideoViewWidget::signal_removeItemFromScene);
    for (int i = 0; i < 4; ++i) {
        w.setDrawPointMode();
        sendPress(view(), QPoint(20 + i * 20, 50));
        sendRelease(view(), QPoint(20 + i * 20, 50));
    }
    // The fourth point replaced the oldest: three remain, the next id stays 4.
    EXPECT_EQ(view().getItemInfos(Shape_Point).size(), 3);
    // The view drops the oldest point by itself, so it has to announce this for the readout list
    // to drop its entry too.
    EXPECT_EQ(removedSpy.count(), 1);
    EXPECT_EQ(w.getItemIndex(Shape_Point), 4);
    // Removing id 2 of three leaves two points, and the next id falls from 4 to 3 rather than
    // leaving a gap.
    w.slot_removeItem(2, Shape_Point);
    EXPECT_EQ(view().getItemInfos(Shape_Point).size(), 2);
    EXPECT_EQ(w.getItemIndex(Shape_Point), 3);
    w.clearVideoView();
    EXPECT_EQ(w.getItemIndex(Shape_Point), 1);
}

// ---- title --------------------------------------------------------------------------------------

TEST_F(ViewCell, TitleIsElidedToTheRoomItHas) {
    QVideoViewWidget& w = cell();
    auto* pLabel = w.findChild<QLabel*>(QStringLiteral("labelVideoItemName"));
    auto* pClose = w.findChild<QWidget*>(QStringLiteral("btnCloseVideoView"));
    ASSERT_NE(pLabel, nullptr);
    const QString sLong = QStringLiteral("20261215_thermal_survey_of_the_north_wall_%1.png");
    // Shown whole: it fits; cut with "…" where it does not, in a wide cell (the designed 300 px)
    // and in the narrow cell of a comparison alike.
    struct Case {
        int nCellWidth;
        QString sName;
        bool bWhole;
    };
    // The order matters: "b.png" comes after a name that was cut, so a tooltip left over from that
    // name would be caught.
    const Case cases[] = {
        {900, QStringLiteral("a.png"), true},     {900, sLong.arg(1), false},
        {900, QString(30, QChar(0x4E2D)), false}, {330, sLong.arg(2), false},
        {330, QStringLiteral("b.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName.toStdString() + " in " + std::to_string(c.nCellWidth));
        w.resize(c.nCellWidth, 500);
        w.setVideoItemName(c.sName);
        // Resizing and setting text post layout requests. The label's width and elided text are up
        // to date only after these have been processed.
        QApplication::processEvents();
        // The getter returns the full name even when the label shows a cut one, so callers never
        // get the ellipsis back as part of a file name.
        EXPECT_EQ(w.getVideoItemName(), c.sName);
        const QString sShown = pLabel->text();
        EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(sShown), pLabel->contentsRect().width());
        // Up to its designed width, the title takes the room there is before the button.
        const int nRoom = pClose->mapTo(&w, QPoint(0, 0)).x() - pLabel->mapTo(&w, QPoint(0, 0)).x();
        EXPECT_LE(pLabel->width(), nRoom);
        // The 12 pixels allow for the gap before the button. With 200 pixels of room the label
        // must be at least 188 wide; with 500 it must reach its 300.
        EXPECT_GE(pLabel->width(), std::min(300, nRoom - 12));
        if (c.bWhole) {
            EXPECT_EQ(sShown, c.sName);
            EXPECT_TRUE(pLabel->toolTip().isEmpty());  // the old file's full name is gone
        } else {
            ASSERT_TRUE(sShown.endsWith(QChar(0x2026)));
            // Dropping the ellipsis must leave a true beginning of the name, so the cut is at the
            // end and not in the middle.
            EXPECT_TRUE(c.sName.startsWith(sShown.chopped(1)));
            // More than four characters, so a label that shrank to little more than the ellipsis
            // does not pass.
            EXPECT_GT(sShown.size(), 4);
            EXPECT_EQ(pLabel->toolTip(), c.sName);
        }
    }
    // Made wider, the same title shows more of its name.
    w.setVideoItemName(sLong.arg(3));
    // The name is set once and only the width changes from here on, so the cell has to elide again
    // from the full name on a resize, not from the text already cut.
    w.resize(330, 500);
    QApplication::processEvents();
    const int nNarrow = pLabel->text().size();
    w.resize(900, 500);
    QApplication::processEvents();
    EXPECT_GT(pLabel->text().size(), nNarrow);
    EXPECT_EQ(pLabel->width(), 300);
}

// ---- photos -------------------------------------------------------------------------------------

const char* kTwoShapes = R"([{"id": 1, "type": "P", "x": 50, "y": 60},
    {"id": 1, "type": "R", "x": 20, "y": 30, "w": 100, "h": 80}])";

// A ramp whose lowest value, 20.0, is at (0, 0) and whose highest is at (255, 191): 20 + 12.75 +
// 1.91 = 34.66. With its extremes in opposite corners, a scan that stops early gives a wrong
// maximum.
std::vector<uint8_t> photoFrame() {
    return makeFrame([](int x, int y) { return rawOfCelsius(20.0 + x * 0.05 + y * 0.01); });
}

// Opens a photo with a stored ruler while another unit is selected, and checks what showPhoto does
// at once as well as what arrives later from the statistics scan.
TEST_F(ViewCell, PhotoOpensWithItsShapesRulerAndStatistics) {
    PhotoDataParam data;
    data.bIsUseRuler = true;
    data.nTempUnitIdRuler = 0;
    data.fMaxTempRuler = 30.0f;
    data.fMinTempRuler = 20.0f;
    const std::vector<uint8_t> frame = photoFrame();
    ASSERT_TRUE(writePhotoFixture(path("a.png"), frame, kTwoShapes, data));
    QVideoViewWidget& w = cell();
    // Set before showPhoto, which converts the stored ruler to the unit selected at that moment.
    // Unit 0 is Celsius, 1 Kelvin and 2 Fahrenheit.
    g_nTempUnitType = 2;
    QSignalSpy rulerSpy(&w, &QVideoViewWidget::signal_setRulerByPhotoData);
    QSignalSpy statsSpy(&w, &QVideoViewWidget::signal_setIsothermalRuler);
    PhotoDataParam read;
    ASSERT_TRUE(w.showPhoto(path("a.png"), "a.png", &read));
    EXPECT_EQ(w.getStackedWidgetCameraView()->currentIndex(), 1);
    EXPECT_EQ(w.getVideoItemName(), "a.png");
    // The cell holds the raw frame bytes of the file unchanged; units and correction apply only
    // when a temperature is read from them.
    EXPECT_EQ(std::memcmp(w.getTempData(), frame.data(), frame.size()), 0);
    EXPECT_EQ(view().getItemInfos(Shape_Point).size(), 1);
    EXPECT_EQ(view().getItemInfos(Shape_Rectangle).size(), 1);
    ASSERT_EQ(rulerSpy.count(), 1);  // stored in Celsius, shown in Fahrenheit
    // The maximum comes first: 30 * 1.8 + 32 = 86, and the minimum is 20 * 1.8 + 32 = 68.
    EXPECT_FLOAT_EQ(rulerSpy.at(0).at(0).toFloat(), 86.0f);
    EXPECT_FLOAT_EQ(rulerSpy.at(0).at(1).toFloat(), 68.0f);
    ASSERT_TRUE(settle());
    // The ruler signal is sent inside showPhoto, but the extremes come from the worker and can be
    // checked only after settle().
    ASSERT_GE(statsSpy.count(), 1);
    const QList<QVariant> last = statsSpy.last();
    // The hottest pixel is 34.66 degrees Celsius, about 94.39 Fahrenheit. The tolerance of 0.05
    // covers the rounding of temperatures to raw values.
    EXPECT_NEAR(last.at(0).toFloat(), (20.0 + 255 * 0.05 + 191 * 0.01) * 1.8 + 32, 0.05);
    EXPECT_NEAR(last.at(1).toFloat(), 20.0 * 1.8 + 32, 0.05);
    // The answer carries its unit, so a receiver can tell which scale the two numbers are in.
    EXPECT_EQ(last.at(2).toInt(), 2);
}

// A photo may hold any number of shapes; the view keeps three of a kind, so the first three valid
// ones of each kind are taken and the rest only counted.
TEST_F(ViewCell, PhotoWithTenThousandShapesOpensWithThreePerKind) {
    QString sJson = QStringLiteral("[");
    // Each round adds one shape of each of the five kinds. The x values run from 10 to 209 and y
    // from 10 to 100, so even with the 30 added the shapes lie inside the 288 by 384 scene and
    // none is invalid for its position.
    for (int i = 0; i < 2000; ++i) {
        const int x = 10 + i % 200;
        const int y = 10 + (i / 200) * 10;
        sJson += QStringLiteral(R"({"id":%1,"type":"P","x":%2,"y":%3},)"
                                R"({"id":%1,"type":"L","x1":%2,"y1":%3,"x2":%4,"y2":%5},)"
                                R"({"id":%1,"type":"R","x":%2,"y":%3,"w":20,"h":20},)"
                                R"({"id":%1,"type":"C","x":%4,"y":%5,"radius":5},)"
                                R"({"id":%1,"type":"PO","points":[{"x":%2,"y":%3},{"x":%4,"y":%3},)"
                                R"({"x":%4,"y":%5}]})")
                     .arg(i + 1)
                     .arg(x)
                     .arg(y)
                     .arg(x + 30)
                     .arg(y + 30);
        sJson += i + 1 < 2000 ? QStringLiteral(",") : QStringLiteral("]");
    }
    // Far over what the writer puts in a photo: spliced into a written one.
    ASSERT_TRUE(writePhotoFixture(path("many.png"), photoFrame(), "[]", PhotoDataParam()));
    QByteArray bytes = readWholeFile(path("many.png"));
    // Finds the place just behind the marker where the written "[]" stands. The two bytes replaced
    // next are exactly that empty list, so the picture and the rest of the file stay as they were.
    const int nItemsAt = bytes.indexOf(ThermalPhotoFile::kMarkerItemJson) + 12;
    bytes.replace(nItemsAt, 2, sJson.toUtf8());
    QFile many(path("many.png"));
    ASSERT_TRUE(many.open(QIODevice::WriteOnly));
    many.write(bytes);
    many.close();

    // The message handler is a plain function pointer, so its lambda cannot capture and the log
    // has to be static. A static list outlives the test, hence the clear before use.
    static QStringList s_log;
    s_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& sMessage) { s_log << sMessage; });
    const bool bShown = cell().showPhoto(path("many.png"), "many.png", nullptr);
    // Restored before the assertion, because a failed ASSERT leaves the test at once and would
    // keep this handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(bShown);

    for (const PublicDefsData::HVItemShapeType eKind :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        SCOPED_TRACE(int(eKind));
        const QVector<MeasureItemInfo> items = view().getItemInfos(eKind);
        ASSERT_EQ(items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The kept shapes have the ids 1 to 3 within their kind, with no gap.
            EXPECT_EQ(items[i].nIndex, i + 1);
        }
    }
    // The first three of the file, in their order.
    EXPECT_EQ(view().getItemInfos(Shape_Point)[2].pointStart, QPointF(12, 10));
    // Only the text within the block's bound is looked at, and the log says what was not.
    EXPECT_EQ(s_log.filter("shapes block over 65536 bytes").size(), 1)
        << s_log.join('\n').toStdString();
}

// A good photo is opened first, so that there is a frame, shapes and a correction which a failed
// open could wrongly leave behind.
TEST_F(ViewCell, AFailedReadLeavesTheCellEmpty) {
    PhotoDataParam data;
    data.sDeviceType = "Lx48";
    ASSERT_TRUE(writePhotoFixture(path("good.png"), photoFrame(), kTwoShapes, data));
    QFile bad(path("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A copy cut after 5000 bytes starts like a real photo but is incomplete, which is a different
    // failure from the missing file tried next.
    bad.write(readWholeFile(path("good.png")).left(5000));
    bad.close();
    QVideoViewWidget& w = cell();
    ASSERT_TRUE(w.showPhoto(path("good.png"), "good.png", nullptr));
    ASSERT_NE(w.getPhotoCorrectTemp(), nullptr);
    for (const char* name : {"bad.png", "missing.png"}) {
        EXPECT_FALSE(w.showPhoto(path(name), name, nullptr)) << name;
        EXPECT_EQ(w.getStackedWidgetCameraView()->currentIndex(), 0) << name;
        EXPECT_FALSE(w.isHaveTempData());
        // Under the file's own name, with nothing to save.
        EXPECT_EQ(w.getVideoItemName(), QString::fromLatin1(name));
        // With no loaded path there is no source to write back to, so the old photo cannot be
        // saved under the new name.
        EXPECT_TRUE(w.loadedPhotoPath().isEmpty());
        RulerParam ruler;
        EXPECT_FALSE(w.SavePhoto(&ruler, path(name)));
        EXPECT_TRUE(view().getItemInfos(Shape_Point).isEmpty());
        EXPECT_EQ(w.getPhotoCorrectTemp(), nullptr);
    }
    // The call that takes a selection fails the same way for an unreadable file and for an empty
    // list.
    EXPECT_FALSE(w.setSelectPhoto({path("bad.png")}, {"bad.png"}, nullptr));
    EXPECT_FALSE(w.setSelectPhoto({}, {}, nullptr));
    // A failed open must not block the cell: the next good file loads normally.
    ASSERT_TRUE(w.setSelectPhoto({path("good.png")}, {"good.png"}, nullptr));
    EXPECT_EQ(w.getVideoItemName(), "good.png");
    EXPECT_TRUE(w.isHaveTempData());
}

// The name decides whether a photo gets a correction, and case counts: "RV227New" has one and
// "rv227new" has none.
TEST_F(ViewCell, PhotoCorrectionFollowsTheDeviceTypeExactly) {
    // The correction data are looked up under this root, so it must point at the source tree
    // before a photo is opened.
    AppPaths::setRootDir(QStringLiteral(VEXMOR_SOURCE_DIR));
    struct Case {
        const char* deviceType;
        bool bCorrected;
    };
    const Case cases[] = {{"Lx48", true}, {"RV227New", true}, {"rv227new", false}, {"", false}};
    for (const Case& c : cases) {
        PhotoDataParam data;
        data.sDeviceType = QString::fromLatin1(c.deviceType);
        // A value that makes the corrected temperature differ from the plain one. With a
        // correction that changes nothing, the comparison at the end could not tell the two apart.
        data.fCorrectEms = 0.5f;
        ASSERT_TRUE(writePhotoFixture(path("c.png"), photoFrame(), "[]", data));
        QVideoViewWidget& w = cell();
        ASSERT_TRUE(w.showPhoto(path("c.png"), "c.png", nullptr));
        EXPECT_EQ(w.getPhotoCorrectTemp() != nullptr, c.bCorrected) << c.deviceType;
        // The pointer temperature uses the photo's correction too.
        const float fPlain =
            QVideoViewWidget::getTempValueByPoint(w.getTempData(), {100, 100}, nullptr);
        const float fShown = QVideoViewWidget::getTempValueByPoint(w.getTempData(), {100, 100},
                                                                   w.getPhotoCorrectTemp());
        EXPECT_EQ(fShown != fPlain, c.bCorrected) << c.deviceType;
    }
}

// The frame is shown turned and enlarged: display x, 0 to 287, runs over the 192 rows, and display
// y, 0 to 383, runs backwards over the 256 columns. The two marked pixels lie in corners where a
// wrong direction or a missing clamp changes the reading.
TEST_F(ViewCell, PointerTemperatureOverAPhoto) {
    const std::vector<uint8_t> frame = makeFrame([](int x, int y) {
        return rawOfCelsius(x == 255 && y == 191 ? 55.0 : x == 0 && y == 191 ? 44.0 : 25.0);
    });
    ASSERT_TRUE(writePhotoFixture(path("t.png"), frame, "[]", PhotoDataParam()));
    QVideoViewWidget& w = cell();
    prepareOneToOne(view());
    ASSERT_TRUE(w.showPhoto(path("t.png"), "t.png", nullptr));
    // The label belongs to the track tool, so this mode has to be on before pointer positions are
    // sent.
    w.setTrackMode();
    // Returns the first text item of the scene, or an empty string if there is none. This photo
    // has no shapes whose texts could be found instead.
    auto label = [&]() -> QString {
        for (QGraphicsItem* pItem : view().getScene()->items()) {
            if (auto* pText = qgraphicsitem_cast<QGraphicsTextItem*>(pItem)) {
                return pText->toPlainText();
            }
        }
        return QString();
    };
    // Top-left of the display is frame pixel (255, 0); the right edge reads row 191.
    w.slot_mouseMovePoint(QPoint(0, 0), MouseOut_Inside);
    EXPECT_EQ(label(), "25.0");
    // x = 288 is one past the last display pixel: 288 * 192 / 288 = 192, clamped to row 191. With
    // y = 0 the column is 255, the pixel of 55 degrees.
    w.slot_mouseMovePoint(QPoint(288, 0), MouseOut_Inside);
    EXPECT_EQ(label(), "55.0");
    // A shape change refreshes without clamping: x' = 192 is outside the frame, label kept.
    w.slot_setTempValueByPhoto();
    EXPECT_EQ(label(), "55.0");
    // y = 383 gives 383 * 256 / 384 = 255 after rounding down, so the column is 255 - 255 = 0 and
    // the pixel is the one of 44 degrees.
    w.slot_mouseMovePoint(QPoint(288, 383), MouseOut_Inside);
    EXPECT_EQ(label(), "44.0");
    // Leaving the view takes the label away, whatever position is passed along.
    w.slot_mouseMovePoint(QPoint(0, 0), MouseOut_Left);
    EXPECT_EQ(label(), QString());
    w.setMoveMode();
    ASSERT_TRUE(settle());
}

TEST_F(ViewCell, IsothermOfAPhoto) {
    const std::vector<uint8_t> frame =
        makeFrame([](int x, int) { return rawOfCelsius(x >= 128 ? 40.0 : 20.0); });
    ASSERT_TRUE(writePhotoFixture(path("i.png"), frame, "[]", PhotoDataParam()));
    QVideoViewWidget& w = cell();
    ASSERT_TRUE(w.showPhoto(path("i.png"), "i.png", nullptr));
    // Reads the displayed picture back from the scene. The conversion to ARGB32 gives the images
    // one format, so single pixels and whole images can be compared exactly.
    auto background = [&]() {
        for (QGraphicsItem* pItem : view().getScene()->items()) {
            if (auto* pPixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(pItem)) {
                return pPixmap->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            }
        }
        return QImage();
    };
    const QImage plain = background();
    ASSERT_EQ(plain.size(), QSize(288, 384));
    // The upper bound comes first. The 40 degree half is above 30 and turns grey; the 20 degree
    // half lies between 10 and 30 and keeps its colour.
    w.setIsothermal(30.0f, 10.0f);
    const QImage grey = background();
    // Display rows 0..191 are frame columns 255..128 (40 degrees): grey; the rest keep colour.
    const QRgb top = plain.pixel(100, 10);
    // The expected grey is worked out from the coloured pixel by the worker's own function, so the
    // test does not repeat its formula.
    const int g = TempValueThread::greyLevel(top);
    EXPECT_EQ(grey.pixel(100, 10), qRgba(g, g, g, 255));
    // Display row 300 is frame column 255 - 200 = 55, in the 20 degree half.
    EXPECT_EQ(grey.pixel(100, 300), plain.pixel(100, 300));
    w.clearIsothermal();
    EXPECT_EQ(background(), plain);
    ASSERT_TRUE(settle());
}

TEST_F(ViewCell, SaveInPlaceAndSaveAs) {
    PhotoDataParam data;
    data.nMultiple = 3;
    data.nColorizeId = 7;
    data.nGain = 0;
    data.fCorrectDist = 1.5f;
    data.fCorrectEms = 0.9f;
    data.fCorrectTa = 30.0f;
    data.sDeviceType = "Lx48";
    const std::vector<uint8_t> frame = photoFrame();
    ASSERT_TRUE(writePhotoFixture(path("s.png"), frame, kTwoShapes, data));
    QVideoViewWidget& w = cell();
    prepareOneToOne(view());
    ASSERT_TRUE(w.showPhoto(path("s.png"), "s.png", nullptr));
    w.setDrawLineMode();
    // Adds a third shape to the two from the file, so the reopened photo must hold one line, one
    // rectangle and one point.
    drag(view(), QPoint(10, 300), {QPoint(200, 350)});
    ASSERT_TRUE(settle());

    // The ruler is stored in the unit selected at the time of the save: unit 1 goes into the file
    // with 310 as given, not converted to Celsius.
    g_nTempUnitType = 1;
    RulerParam ruler{true, 310.0f, 290.0f};
    ASSERT_TRUE(w.SavePhoto(&ruler, path("s.png")));
    ThermalPhotoFile::PhotoFileContent saved;
    ASSERT_EQ(ThermalPhotoFile::readPhotoFile(path("s.png"), saved),
              ThermalPhotoFile::ReadError::None);
    EXPECT_EQ(saved.tempFrame,
              QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())));
    // These fields are not passed to SavePhoto, so they have to be carried over from the photo
    // that was opened.
    EXPECT_EQ(saved.data.nMultiple, 3);
    EXPECT_EQ(saved.data.nColorizeId, 7);
    EXPECT_EQ(saved.data.nGain, 0);
    EXPECT_FLOAT_EQ(saved.data.fCorrectDist, 1.5f);
    EXPECT_EQ(saved.data.sDeviceType, "Lx48");
    EXPECT_TRUE(saved.data.bIsUseRuler);
    EXPECT_EQ(saved.data.nTempUnitIdRuler, 1);
    EXPECT_FLOAT_EQ(saved.data.fMaxTempRuler, 310.0f);

    // Reopened: the three shapes and the same frame; saving again without a change is stable.
    QVideoViewWidget other(1, true, false);
    ASSERT_TRUE(other.showPhoto(path("s.png"), "s.png", nullptr));
    EXPECT_EQ(other.getCameraView()->getItemInfos(Shape_Line).size(), 1);
    EXPECT_EQ(other.getCameraView()->getItemInfos(Shape_Rectangle).size(), 1);
    EXPECT_EQ(other.getCameraView()->getItemInfos(Shape_Point).size(), 1);
    ASSERT_TRUE(other.SavePhoto(&ruler, path("s.png")));
    ThermalPhotoFile::PhotoFileContent again;
    ASSERT_EQ(ThermalPhotoFile::readPhotoFile(path("s.png"), again),
              ThermalPhotoFile::ReadError::None);
    EXPECT_EQ(again.tempFrame, saved.tempFrame);
    // The source picture is compared byte for byte, so repeated saves may not encode it anew and
    // lose quality.
    EXPECT_EQ(again.srcImageBytes, saved.srcImageBytes);
    EXPECT_EQ(again.sItemJson, saved.sItemJson);
    EXPECT_EQ(ThermalPhotoFile::dataJsonText(again.data),
              ThermalPhotoFile::dataJsonText(saved.data));

    // Save-as never replaces a file: the next free name is taken.
    ASSERT_TRUE(writePhotoFixture(path("taken.png"), frame, "[]", PhotoDataParam()));
    const QByteArray taken = readWholeFile(path("taken.png"));
    QString sWritten;
    ASSERT_TRUE(w.SavePhoto(&ruler, path("s.png"), path("taken.png"), &sWritten));
    // The name really used differs from the one asked for, so a caller has to take it from this
    // output and not from its own argument.
    EXPECT_EQ(sWritten, path("taken_1.png"));
    EXPECT_EQ(readWholeFile(path("taken.png")), taken);
    EXPECT_TRUE(ThermalPhotoFile::isRadiometricPhoto(path("taken_1.png")));

    // A source that cannot be read fails, and a failed step leaves the file as it was.
    EXPECT_FALSE(w.SavePhoto(&ruler, path("missing.png"), path("new.png")));
    EXPECT_FALSE(QFile::exists(path("new.png")));
    const QByteArray kept = readWholeFile(path("s.png"));
    for (auto eStep :
         {ThermalPhotoFile::SaveStep::Open, ThermalPhotoFile::SaveStep::WritePicture,
          ThermalPhotoFile::SaveStep::WriteTrailer, ThermalPhotoFile::SaveStep::Commit}) {
        ThermalPhotoFile::injectSaveFailureForTest(eStep);
        // The steps cover opening, both writes and the final commit. In-place saving has to leave
        // the old bytes untouched until the commit succeeds, or an interrupted save would destroy
        // the photo.
        EXPECT_FALSE(w.SavePhoto(&ruler, path("s.png"))) << int(eStep);
        // Switched off again right after the attempt, since the setting is global and would make
        // later saves fail.
        ThermalPhotoFile::injectSaveFailureForTest(ThermalPhotoFile::SaveStep::None);
        EXPECT_EQ(readWholeFile(path("s.png")), kept) << int(eStep);
    }
    // The shown photo keeps its frame after a failed save.
    EXPECT_TRUE(w.isHaveTempData());
}

// ---- whole-frame statistics -------------------------------------------------------------------

// Frame n of the simulated scene as the live page hands it over: images, and an owned block.
struct SceneFrame {
    QImage imageSrc;
    QImage imageDest;
    // Owned by whoever holds the struct. It must be given to setCameraTempData, which takes it
    // over, or to CameraFrame::freeTempFrame, and not to both.
    uint8_t* pTempData;
};

SceneFrame sceneFrame(uint32_t n) {
    std::vector<uint8_t> buffer(vexmor::sim::kSceneFrameBytes);
    vexmor::sim::render_scene_frame(n, vexmor::sim::SceneSettings{}, buffer.data());
    const auto images = FrameConverter::convertFrame(buffer.data(), buffer.size(),
                                                     FrameConverter::IsothermalBounds{});
    // The local buffer is gone after the return, so the temperatures are copied into a block of
    // their own.
    return {images.imageSrc, images.imageDest, CameraFrame::copyTempFrame(buffer.data())};
}

// Runs the scan directly on the calling thread and returns the maximum first. Expected values come
// from the scan itself, so comparing with them shows which frame was answered, not whether its
// arithmetic is right. The unit is read at the time of the call.
std::pair<float, float> extremesOf(const uint8_t* pTempData, CorrectTemp* pCorrectTemp) {
    float fMax = 0, fMin = 0;
    TempValueThread::scanFrame(pTempData, pCorrectTemp, g_nTempUnitType.load(), &fMax, &fMin);
    return {fMax, fMin};
}

TEST_F(ViewCell, LiveFramesGetOneRulerAnswerPerRequestAndTheLatestWins) {
    AppPaths::setRootDir(QStringLiteral(VEXMOR_SOURCE_DIR));
    auto pCorrect = std::make_unique<CorrectTemp>();
    // Loads its table from below the root set two lines earlier, so the order of these steps
    // matters.
    ASSERT_TRUE(pCorrect->GetTempCorrectTable(1));
    QVideoViewWidget& w = cell(false);
    w.setCorrectTemp(pCorrect.get());
    QSignalSpy requestSpy(&w, &QVideoViewWidget::signal_getTempValue);
    QSignalSpy answerSpy(&w, &QVideoViewWidget::signal_setIsothermalRuler);
    std::pair<float, float> lastExtremes;
    // No events are processed in this loop, so the first answer cannot be delivered before it
    // ends. Frames 0, 25, 50 and 75 bring temperature data; 25 and 50 are replaced while they
    // wait, and 75 is scanned second.
    for (uint32_t n = 0; n < 100; ++n) {
        SceneFrame f = sceneFrame(n);
        w.setCameraImage(f.imageDest, f.imageSrc);
        if (n % 25 == 0) {
            // Worked out before the handover, because the cell may free the block afterwards. The
            // last round to store a value is n = 75.
            lastExtremes = extremesOf(f.pTempData, pCorrect.get());
            w.setCameraTempData(f.pTempData, pCorrect.get());  // the cell frees it
        } else {
            CameraFrame::freeTempFrame(f.pTempData);
        }
    }
    // Four frames met one outstanding request: two requests, the second for the latest frame.
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestSpy.count(), 2);
    // Unlike a replaced photo, the first live frame still gets its answer delivered, so two
    // requests give two answers.
    ASSERT_EQ(answerSpy.count(), requestSpy.count());
    EXPECT_FLOAT_EQ(answerSpy.last().at(0).toFloat(), lastExtremes.first);
    EXPECT_FLOAT_EQ(answerSpy.last().at(1).toFloat(), lastExtremes.second);

    // Spaced frames are each answered.
    for (uint32_t n = 100; n < 103; ++n) {
        SceneFrame f = sceneFrame(n);
        w.setCameraTempData(f.pTempData, pCorrect.get());
        // Settling between frames leaves nothing outstanding, so none of the three is replaced and
        // the count rises from 2 to 5.
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(answerSpy.count(), 5);

    // The correction object goes away while a scan runs: the scan reads its own snapshot.
    SceneFrame f = sceneFrame(200);
    w.setCameraTempData(f.pTempData, pCorrect.get());
    pCorrect.reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(answerSpy.count(), 6);
    SceneFrame g = sceneFrame(201);
    // No correction at all is valid too, and the frame is still answered.
    w.setCameraTempData(g.pTempData, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(answerSpy.count(), 7);

    // A new camera: an answer still due for the old one is dropped.
    CorrectTemp next;
    SceneFrame h = sceneFrame(202);
    w.setCameraTempData(h.pTempData, nullptr);
    // The request for the old camera is outstanding here. It still has to finish, or settle()
    // would fail, but its answer is not passed on and the count stays at 7.
    w.setCorrectTemp(&next);
    ASSERT_TRUE(settle());
    EXPECT_EQ(answerSpy.count(), 7);
    // The local object ends with the test body, while the cell lives until TearDown. Taking the
    // pointer back keeps the cell from holding a dead address.
    w.setCorrectTemp(nullptr);
}

TEST_F(ViewCell, PhotoOpenedDuringAnotherPhotosScanEndsWithItsOwnExtremes) {
    // The first photo spans 10 to 35.5 degrees and the second 40.9 to 60. The ranges do not
    // overlap, so an answer from the wrong photo cannot pass for the right one.
    const std::vector<uint8_t> a = makeFrame([](int x, int) { return rawOfCelsius(10 + x * 0.1); });
    const std::vector<uint8_t> b = makeFrame([](int, int y) { return rawOfCelsius(60 - y * 0.1); });
    ASSERT_TRUE(writePhotoFixture(path("a.png"), a, "[]", PhotoDataParam()));
    ASSERT_TRUE(writePhotoFixture(path("b.png"), b, "[]", PhotoDataParam()));
    QVideoViewWidget& w = cell();
    QSignalSpy answerSpy(&w, &QVideoViewWidget::signal_setIsothermalRuler);
    ASSERT_TRUE(w.showPhoto(path("a.png"), "a.png", nullptr));
    // Confirms that the first scan is still outstanding when the second photo is opened; otherwise
    // the test would not reach the case it is about.
    ASSERT_TRUE(w.isGettingTempValue());
    ASSERT_TRUE(w.showPhoto(path("b.png"), "b.png", nullptr));
    ASSERT_TRUE(settle());
    // One answer for two photos: the extremes of the first are dropped, since they would set a
    // ruler for a picture no longer shown.
    ASSERT_EQ(answerSpy.count(), 1);
    const auto expected = extremesOf(b.data(), nullptr);
    EXPECT_FLOAT_EQ(answerSpy.at(0).at(0).toFloat(), expected.first);
    EXPECT_FLOAT_EQ(answerSpy.at(0).at(1).toFloat(), expected.second);
    // Deleting the cell with a request outstanding joins the worker first.
    ASSERT_TRUE(w.showPhoto(path("a.png"), "a.png", nullptr));
    m_pCell.reset();
}

// ---- video and buttons ------------------------------------------------------------------------

TEST_F(ViewCell, VideoPlaybackPauseSeekAndFinish) {
    const QString sVideo = path("v.mp4");
    {
        // The inner block ends the recorder and its clock before the clip is played, so the player
        // meets a finished file.
        RecorderClock clock;
        QVideoPlayer recorder(false);
        ASSERT_TRUE(recorder.StartRecord(sVideo));
        for (int i = 0; i < 60; ++i) {
            QImage picture(240, 320, QImage::Format_RGB32);
            picture.fill(QColor(i * 4, 0, 0));
            // The clock is moved by hand before each picture, so the 60 frames are spread over
            // about two seconds of recording however fast the loop runs. The total time of
            // 00:00:02 checked below rests on this.
            clock.advance(RecorderThread::kFrameMs);
            recorder.slot_encodeFrame(picture);
        }
        ASSERT_TRUE(recorder.StopRecord());
    }
    m_pCell = std::make_unique<QVideoViewWidget>(0, true, true);
    QVideoViewWidget& w = *m_pCell;
    // An interval of 0 lets playback run without pauses. The test raises it to 1000 where clicks
    // must meet a clip that is still playing, and lowers it again to reach the end.
    w.getVideoPlayer()->PlayerThread()->SetBaseFrameIntervalMs(0);
    auto* pPlay = w.findChild<QPushButton*>(QStringLiteral("btnPlay"));
    auto* pSpeed = w.findChild<QPushButton*>(QStringLiteral("btnPlaySpeed"));
    auto* pNext = w.findChild<QPushButton*>(QStringLiteral("btnPlayNext"));
    auto* pSlider = w.findChild<QSlider*>(QStringLiteral("sliderVideoPlayer"));
    auto* pTotal = w.findChild<QLabel*>(QStringLiteral("labelTimeTotal"));
    QSignalSpy finishSpy(w.getVideoPlayer(), &QVideoPlayer::signal_sendPlayFinish);
    QSignalSpy nextSpy(&w, &QVideoViewWidget::signal_playNext);

    QImage first(240, 320, QImage::Format_RGB32);
    first.fill(Qt::black);
    w.showVideo(sVideo, "v.mp4", first);
    EXPECT_EQ(w.getStackedWidgetCameraView()->currentIndex(), 2);
    EXPECT_EQ(w.getVideoItemName(), "v.mp4");
    EXPECT_TRUE(pPlay->isEnabled());
    EXPECT_FALSE(pSlider->isEnabled());
    // The length is not there when showVideo returns, so the label is awaited and not read
    // straight away.
    ASSERT_TRUE(processUntil([&] { return pTotal->text() == "00:00:02"; }));

    // A speed chosen while stopped is kept for the next play.
    QTest::mouseClick(pSpeed, Qt::LeftButton);
    EXPECT_EQ(pSpeed->text(), "2X");
    EXPECT_EQ(w.getPlayStatus(), 0);

    // Paused by the play button, then the slider: releasing it resumes at its position.
    w.getVideoPlayer()->PlayerThread()->SetBaseFrameIntervalMs(1000);
    QTest::mouseClick(pPlay, Qt::LeftButton);
    // The play states are 0 for stopped, 1 for playing and 2 for paused. The same button moves
    // between 1 and 2.
    EXPECT_EQ(w.getPlayStatus(), 1);
    EXPECT_TRUE(pSlider->isEnabled());
    QTest::mouseClick(pPlay, Qt::LeftButton);
    EXPECT_EQ(w.getPlayStatus(), 2);
    w.slot_sliderMoved(1);
    EXPECT_EQ(pSlider->value(), 1);
    w.slot_sliderReleased();
    EXPECT_EQ(w.getPlayStatus(), 1);

    // A play click while the next button's click is still being handled does nothing.
    EventLoopWait::setHook([&](int nMs) {
        EXPECT_EQ(nMs, 20);
        QTest::mouseClick(pPlay, Qt::LeftButton);
    });
    QTest::mouseClick(pNext, Qt::LeftButton);
    EXPECT_EQ(nextSpy.count(), 1);
    EXPECT_EQ(w.getPlayStatus(), 0);
    // The hook above captures local variables by reference, so it must be replaced before they go
    // out of scope.
    EventLoopWait::setHook([](int) {});

    // The page opens the next file; played to the end: stopped, slider off, ready again.
    w.showVideo(sVideo, "v.mp4", first);
    w.getVideoPlayer()->PlayerThread()->SetBaseFrameIntervalMs(0);
    QTest::mouseClick(pPlay, Qt::LeftButton);
    ASSERT_EQ(w.getPlayStatus(), 1);
    ASSERT_TRUE(processUntil([&] { return finishSpy.count() > 0; }));
    // The wait ends as soon as the spy has the signal. One more pass handles events still queued
    // before the cell's state is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.getPlayStatus(), 0);
    EXPECT_FALSE(pSlider->isEnabled());
    EXPECT_TRUE(pPlay->isEnabled());

    // Replaced by a file that cannot be read while it played (the playback keeps what it had
    // opened): once it ends the cell says so under the name, with nothing left to play.
    const QString sOther = path("other.mp4");
    {
        QFile other(sOther);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a video at all");
    }
    // Forgets the first finish; otherwise the wait below would return at once without this
    // playback having ended.
    finishSpy.clear();
    QTest::mouseClick(pPlay, Qt::LeftButton);
    ASSERT_EQ(w.getPlayStatus(), 1);
    // The swap keeps the name the cell knows, so only opening the file again can reveal that it is
    // no longer a video.
    ASSERT_TRUE(QFile::remove(sVideo) && QFile::rename(sOther, sVideo));
    ASSERT_TRUE(processUntil([&] { return finishSpy.count() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.getStackedWidgetCameraView()->currentIndex(), 0);
    EXPECT_EQ(w.getVideoItemName(), "v.mp4");
    EXPECT_FALSE(pPlay->isEnabled());
    EXPECT_EQ(pTotal->text(), "00:00:00");
    w.stopVideo();
}

TEST_F(ViewCell, ButtonsAndTheEmptyPage) {
    QVideoViewWidget& w = cell();
    // cell() selects page 1, but the widget clicked below belongs to the empty page and has to be
    // visible.
    w.getStackedWidgetCameraView()->setCurrentIndex(0);
    QSignalSpy selectSpy(&w, &QVideoViewWidget::signal_setSelectPhoto);
    QSignalSpy leftSpy(&w, &QVideoViewWidget::signal_scaleLeft);
    QSignalSpy rightSpy(&w, &QVideoViewWidget::signal_scaleRight);
    QSignalSpy fullSpy(&w, &QVideoViewWidget::signal_fullScreen);
    QSignalSpy closeSpy(&w, &QVideoViewWidget::signal_closeVideoView);
    w.slot_addItem(1, Shape_Circle);
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("widgetNoCameraView")), Qt::LeftButton);
    EXPECT_EQ(selectSpy.count(), 1);
    EXPECT_EQ(w.getItemIndex(Shape_Circle), 1);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnScaleLeft")), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnScaleRight")), Qt::LeftButton);
    ASSERT_EQ(leftSpy.count(), 1);
    EXPECT_EQ(leftSpy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(rightSpy.count(), 1);
    w.setVideoItemName("x.png");
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnFullScreen")), Qt::LeftButton);
    ASSERT_EQ(fullSpy.count(), 1);
    EXPECT_EQ(fullSpy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(fullSpy.at(0).at(1).toString(), "x.png");
    // A language change keeps the shown title and speed.
    QEvent languageChange(QEvent::LanguageChange);
    // sendEvent handles the event before it returns, so the labels can be read on the next line.
    QCoreApplication::sendEvent(&w, &languageChange);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labelVideoItemName"))->text(), "x.png");
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnCloseVideoView")),
                      Qt::LeftButton);
    EXPECT_EQ(closeSpy.count(), 1);
    // Closing replaces the file name by the cell's default title.
    EXPECT_EQ(w.getVideoItemName(), QString::fromUtf8("对比分析"));

    auto* pPrevious = w.findChild<QPushButton*>(QStringLiteral("btnPlayPrevious"));
    auto* pNext = w.findChild<QPushButton*>(QStringLiteral("btnPlayNext"));
    // The columns are the state, whether previous is enabled and whether next is. 0 turns both
    // off, 1 leaves next, 2 both and 3 previous; the unlisted value 9 acts like 3.
    const std::tuple<int, bool, bool> states[] = {
        {0, false, false}, {1, false, true}, {2, true, true}, {3, true, false}, {9, true, false}};
    for (const auto& st : states) {
        w.setPlayPreviousNextStatus(std::get<0>(st));
        EXPECT_EQ(pPrevious->isEnabled(), std::get<1>(st)) << std::get<0>(st);
        EXPECT_EQ(pNext->isEnabled(), std::get<2>(st)) << std::get<0>(st);
    }
}

// Covers the six pairs of Celsius (0), Kelvin (1) and Fahrenheit (2). 300 K to Fahrenheit is (300
// - 273.15) * 1.8 + 32 = 80.33. Equal units, or an unknown unit such as 5 on either side, return
// the value unchanged.
TEST_F(ViewCell, UnitConversions) {
    struct Case {
        int from;
        int to;
        float value;
        float expected;
    };
    const Case cases[] = {
        {0, 1, 25.0f, 298.15f}, {0, 2, 25.0f, 77.0f},   {1, 0, 300.0f, 26.85f},
        {1, 2, 300.0f, 80.33f}, {2, 0, 212.0f, 100.0f}, {2, 1, 32.0f, 273.15f},
        {2, 2, 50.0f, 50.0f},   {5, 0, 7.0f, 7.0f},     {0, 5, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(QVideoViewWidget::convertTempUnit(c.from, c.to, c.value), c.expected, 1e-3)
            << c.from << "->" << c.to;
    }
}

}  // namespace
