// The live page's own widgets without a camera: tool-bar commands on both cells, comparison mode,
// the side panels, the comparison pick and the palette chooser.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "QColorizeDialog.h"
#include "live_page_fixture.h"
#include "view_cell_support.h"

using namespace PublicDefsData;

namespace {

using livetest::LivePageTest;

TEST_F(LivePageTest, DrawingCommandsReachTheComparisonCellOnlyInComparisonMode) {
    struct Case {
        void (QOnlineAnalysisWidget::*command)();
        int nMode;
    };
    // Modes of the view cell: 0 move, 1 point, 2 line, 3 rectangle, 4 circle, 5 polygon, 6 track.
    const Case cases[] = {
        {&QOnlineAnalysisWidget::slot_btnOnlinePoint, 1},
        {&QOnlineAnalysisWidget::slot_btnOnlineLine, 2},
        {&QOnlineAnalysisWidget::slot_btnOnlineRectangle, 3},
        {&QOnlineAnalysisWidget::slot_btnOnlineCircle, 4},
        {&QOnlineAnalysisWidget::slot_btnOnlinePolygon, 5},
        {&QOnlineAnalysisWidget::slot_btnOnlineTrack, 6},
        {&QOnlineAnalysisWidget::slot_btnOnlineMove, 0},
    };
    QVideoViewWidget* pContrast = page().getVideoViewWidgetContrast();
    for (bool bContrast : {false, true}) {
        page().slot_btnOnlineContrast(bContrast);
        pContrast->setMoveMode();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.nMode);
            (page().*c.command)();
            EXPECT_EQ(cell().getDrawMode(), c.nMode);
            EXPECT_EQ(pContrast->getDrawMode(), bContrast ? c.nMode : 0);
        }
    }
}

TEST_F(LivePageTest, ComparisonModeOpensAndClosesByToolBarAndByItsCloseButton) {
    QSignalSpy moveSpy(&page(), &QOnlineAnalysisWidget::signal_moveApp);
    QSignalSpy closeSpy(&page(), &QOnlineAnalysisWidget::signal_closeVideoView);
    QVideoViewWidget* pContrast = page().getVideoViewWidgetContrast();
    auto* pGV = child<QWidget>("widgetVideoGV");

    page().slot_btnOnlineContrast(true);
    EXPECT_TRUE(page().isContrast());
    EXPECT_EQ(pContrast->parentWidget(), pGV);
    EXPECT_EQ(pContrast->getStackedWidgetCameraView()->currentIndex(), 0);
    EXPECT_EQ(moveSpy.count(), 1);
    EXPECT_EQ(moveSpy.at(0).at(0).toPoint(), QPoint(0, 0));

    // Zoom acts on both cells, limited to step 7 in comparison mode.
    for (int i = 0; i < 20; ++i) {
        page().slot_btnOnlineEnlarge();
    }
    const int nLimited = cell().getCameraView()->getZoomStep();
    EXPECT_EQ(nLimited, 7);
    EXPECT_EQ(pContrast->getCameraView()->getZoomStep(), nLimited);

    page().slot_btnOnlineContrast(false);
    EXPECT_FALSE(page().isContrast());
    EXPECT_EQ(pContrast->parentWidget(), nullptr);
    EXPECT_EQ(closeSpy.count(), 0);
    for (int i = 0; i < 20; ++i) {
        page().slot_btnOnlineEnlarge();
    }
    EXPECT_EQ(cell().getCameraView()->getZoomStep(), 14);  // one step past the maximum 13
    EXPECT_EQ(pContrast->getCameraView()->getZoomStep(), cell().getCameraView()->getZoomStep());
    for (int i = 0; i < 20; ++i) {
        page().slot_btnOnlineZoomout();
    }
    EXPECT_LT(cell().getCameraView()->getZoomStep(), nLimited);

    // The comparison cell's own close button.
    page().slot_btnOnlineContrast(true);
    auto* pClose = pContrast->findChild<QPushButton*>(QStringLiteral("btnCloseVideoView"));
    ASSERT_NE(pClose, nullptr);
    QTest::mouseClick(pClose, Qt::LeftButton);
    EXPECT_FALSE(page().isContrast());
    EXPECT_EQ(pContrast->parentWidget(), nullptr);
    EXPECT_EQ(closeSpy.count(), 1);
}

TEST_F(LivePageTest, SidePanelsCollapseAndRestore) {
    QSignalSpy moveSpy(&page(), &QOnlineAnalysisWidget::signal_moveApp);
    auto* pLeft = child<QWidget>("widgetDeviceList");
    auto* pRight = child<QWidget>("widgetTemperatureValue");
    page().slot_scaleLeft(0);
    EXPECT_EQ(pLeft->maximumWidth(), 0);
    page().slot_scaleLeft(0);
    EXPECT_EQ(pLeft->minimumWidth(), 300);
    EXPECT_EQ(pLeft->maximumWidth(), 300);
    // The cell's own scale button collapses the right panel.
    auto* pScaleRight = cell().findChild<QPushButton*>(QStringLiteral("btnScaleRight"));
    ASSERT_NE(pScaleRight, nullptr);
    QTest::mouseClick(pScaleRight, Qt::LeftButton);
    EXPECT_EQ(pRight->maximumWidth(), 0);
    page().slot_scaleRight(1);
    EXPECT_EQ(pRight->maximumWidth(), 360);
    EXPECT_EQ(moveSpy.count(), 4);
}

TEST_F(LivePageTest, ComparisonPickOpensPhotosAndRefusesVideos) {
    page().slot_btnOnlineContrast(true);
    QVideoViewWidget* pContrast = page().getVideoViewWidgetContrast();
    const QString sDir = m_root.path();
    const QString sPhoto = sDir + "/a.png";
    ASSERT_TRUE(writePhotoFixture(sPhoto, makeFrame([](int x, int) { return rawOfCelsius(x); }),
                                  QStringLiteral("[]"), PhotoDataParam()));

    page().slot_setSelectPhotoByOnlineAnalysis({sDir + "/clip.mp4"}, {"clip.mp4"});
    EXPECT_EQ(toastText(), QString::fromUtf8("暂不支持视频的对比分析，请更换为图片素材"));
    EXPECT_FALSE(pContrast->isHaveTempData());

    page().slot_setSelectPhotoByOnlineAnalysis({sDir + "/A.PNG"}, {"A.PNG"});  // case-sensitive
    EXPECT_FALSE(pContrast->isHaveTempData());

    page().slot_setSelectPhotoByOnlineAnalysis({sPhoto}, {"a.png"});
    EXPECT_TRUE(pContrast->isHaveTempData());
}

TEST_F(LivePageTest, PaletteChooserOpensFromTheLabelAndNamesTheChoice) {
    auto* pText = child<QLabel>("labelOnlineColorizeText");
    EXPECT_EQ(pText->text(), QString::fromUtf8("白热"));
    QTest::mouseClick(pText, Qt::LeftButton);
    auto* pDialog = page().findChild<QColorizeDialog*>();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(pDialog->isVisible());
    emit pDialog->signal_setColorizeType(Colorize_IronRed);
    emit pDialog->signal_resetColorize(QString::fromUtf8("铁红"));
    EXPECT_EQ(g_eColorizeType.load(), int(Colorize_IronRed));
    EXPECT_EQ(pText->text(), QString::fromUtf8("铁红"));
    // Without a camera nothing is stored.
    EXPECT_FALSE(readWholeFile(AppPaths::settingsFilePath()).contains("colorizetype=7"));
}

}  // namespace
