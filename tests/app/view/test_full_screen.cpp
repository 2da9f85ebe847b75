// The full-screen view of a photo cell: the cell's own scene at the cell's magnification, closed
// by Escape or its button, and gone without taking anything of the cell's scene with it.
#include <QGraphicsScene>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

#include "QCameraGraphicsView.h"
#include "QFullScreenShow.h"
#include "QVideoViewWidget.h"
#include "photo_cell_fixture.h"

using namespace PublicDefsData;

namespace {

// Opens a photo holding one point and one rectangle, then puts a full-screen dialog over the same
// scene the cell's view shows.
class FullScreen : public PhotoCellTest {
protected:
    // The base set-up goes first because it creates the cell that openPhoto loads into. Both
    // shapes carry id 1, and the last test still expects one of each type.
    void SetUp() override {
        PhotoCellTest::SetUp();
        const char* kShapes = R"([{"id": 1, "type": "P", "x": 50, "y": 60},
            {"id": 1, "type": "R", "x": 20, "y": 30, "w": 100, "h": 80}])";
        openPhoto(gradientFrame(), PhotoDataParam(), QString::fromLatin1(kShapes));
    }

    // The pages' calling order.
    std::unique_ptr<QFullScreenShow> open() {
        auto pDialog = std::make_unique<QFullScreenShow>(m_pCell.get());
        pDialog->setFullScreenTitle(QStringLiteral("full.png"));
        pDialog->setGraphicsScene(view().getScene());
        pDialog->setGraphicsViewSize(view().width(), view().height(), view().getZoomStep());
        return pDialog;
    }
};

TEST_F(FullScreen, ShowsTheCellsSceneAtItsZoom) {
    for (int nStep : {3, 8, 14, 5, 0}) {
        SCOPED_TRACE(nStep);
        view().resetZoom(13);
        // Walks the cell to the wanted step; true as the first argument lowers the step. The loop
        // ends only if the calls land exactly on nStep.
        while (view().getZoomStep() != nStep) {
            view().setZoom(view().getZoomStep() > nStep, false);
        }
        std::unique_ptr<QFullScreenShow> pDialog = open();
        QCameraGraphicsView* pView = pDialog->getGraphicsView();
        EXPECT_EQ(pView->scene(), view().getScene());
        EXPECT_EQ(pView->size(), view().size());
        EXPECT_EQ(pView->transform(), view().transform());
        EXPECT_EQ(pView->getZoomStep(), nStep);
    }
    // The factors themselves: 3 is two steps down, 14 is eight steps of 1.1 and the extra 1.078.
    view().resetZoom(13);
    // Each call builds a new dialog and overrides its step, so no factor carries over from the
    // call before.
    auto scaleAt = [&](int nStep) {
        std::unique_ptr<QFullScreenShow> pDialog = open();
        pDialog->setGraphicsViewSize(300, 400, nStep);
        return pDialog->getGraphicsView()->transform().m11();
    };
    // Step 5 is the unscaled view. Step 3 gives 1 / 1.21, about 0.826, and step 8 gives 1.331;
    // step 14 is nine above 5, with 1.078 as the ninth factor, about 2.311.
    EXPECT_NEAR(scaleAt(3), 1.0 / (1.1 * 1.1), 1e-6);
    EXPECT_NEAR(scaleAt(8), 1.1 * 1.1 * 1.1, 1e-6);
    EXPECT_NEAR(scaleAt(14), std::pow(1.1, 8) * 1.078, 1e-5);
    EXPECT_EQ(scaleAt(5), 1.0);
    // Steps outside the range stop at its ends: 99 acts as 14 and -7 as 0.
    EXPECT_EQ(scaleAt(99), scaleAt(14));
    EXPECT_EQ(scaleAt(-7), scaleAt(0));
}

TEST_F(FullScreen, EscapeAndTheButtonCloseIt) {
    std::unique_ptr<QFullScreenShow> pDialog = open();
    EXPECT_TRUE(pDialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(pDialog->windowState() & Qt::WindowFullScreen);
    QFullScreenShow* p = pDialog.get();
    // A key other than Escape leaves it open; Escape ends exec.
    QTimer::singleShot(0, p, [p] {
        QTest::keyClick(p, Qt::Key_A);
        EXPECT_TRUE(p->isVisible());
        QTest::keyClick(p, Qt::Key_Escape);
    });
    // Blocks in its own event loop, which is why the key presses were queued on a zero timer
    // beforehand; it returns once Escape has closed the dialog.
    pDialog->exec();
    EXPECT_FALSE(pDialog->isVisible());

    // The new dialog is built before the assignment destroys the old one, so for a moment two
    // share the scene. The raw pointer must be fetched again afterwards.
    pDialog = open();
    p = pDialog.get();
    QTimer::singleShot(0, p, [p] {
        // Found by object name, so renaming the button breaks this lookup.
        QTest::mouseClick(p->findChild<QPushButton*>("btnCloseFullScreen"), Qt::LeftButton);
    });
    pDialog->exec();
    EXPECT_FALSE(pDialog->isVisible());
}

TEST_F(FullScreen, TheCellsSceneOutlivesTheDialog) {
    QGraphicsScene* pScene = view().getScene();
    const int nItems = pScene->items().size();
    ASSERT_EQ(view().getItemInfos(Shape_Point).size(), 1);
    {
        // The inner block destroys the dialog before the checks below, which compare the scene
        // with the pointer and item count taken above.
        std::unique_ptr<QFullScreenShow> pDialog = open();
        pDialog->show();
        QCoreApplication::processEvents();
        // Clicks in the full-screen view edit nothing.
        QTest::mouseClick(pDialog->getGraphicsView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, 10));
        pDialog->close();
    }
    // Runs events still pending from the close, so that a late effect on the scene would show in
    // the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(view().getScene(), pScene);
    EXPECT_EQ(pScene->items().size(), nItems);
    EXPECT_EQ(view().getItemInfos(Shape_Point).size(), 1);
    EXPECT_EQ(view().getItemInfos(Shape_Rectangle).size(), 1);
    // The labels still refresh from the cell.
    QSignalSpy readings(m_pCell.get(), &QVideoViewWidget::signal_setTempValue);
    m_pCell->slot_setTempValueByPhoto();
    EXPECT_GE(readings.count(), 2);
    // Refreshing the labels must reuse the existing items, hence the same count as before the
    // dialog.
    view().slot_flashTempValue();
    EXPECT_EQ(pScene->items().size(), nItems);
}

}  // namespace
