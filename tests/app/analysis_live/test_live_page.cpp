// The live page's own widgets without a camera: tool-bar commands on both cells, comparison mode,
// the side panels, the comparison pick and the palette chooser.
#include <QGraphicsScene>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "QCameraGraphicsView.h"
#include "QColorizeDialog.h"
#include "QFullScreenShow.h"
#include "QIsothermalRulerWidget.h"
#include "QTempValueWidget.h"
#include "live_page_fixture.h"
#include "view_cell_support.h"

using namespace PublicDefsData;

namespace {

using livetest::LivePageTest;

// Runs the same commands twice, first without and then with comparison mode. The main cell must
// follow in both rounds, the comparison cell in the second alone.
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
        // Puts the comparison cell at mode 0 before each round, so that a 0 read later without
        // comparison mode means that no command has reached it.
        pContrast->setMoveMode();
        // The move command stands last, after track, so the main cell has mode 6 to leave and its
        // 0 is a real change. In comparison mode the same holds for the other cell.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.nMode);
            (page().*c.command)();
            EXPECT_EQ(cell().getDrawMode(), c.nMode);
            EXPECT_EQ(pContrast->getDrawMode(), bContrast ? c.nMode : 0);
        }
    }
}

// Opens the mode from the tool bar and closes it in both possible ways, with the zoom limits of
// the two modes checked in between.
TEST_F(LivePageTest, ComparisonModeOpensAndClosesByToolBarAndByItsCloseButton) {
    QSignalSpy moveSpy(&page(), &QOnlineAnalysisWidget::signal_moveApp);
    QSignalSpy closeSpy(&page(), &QOnlineAnalysisWidget::signal_closeVideoView);
    QVideoViewWidget* pContrast = page().getVideoViewWidgetContrast();
    auto* pGV = child<QWidget>("widgetVideoGV");

    page().slot_btnOnlineContrast(true);
    EXPECT_TRUE(page().isContrast());
    // The comparison cell is moved in and out of the layout by its parent: the video grid's widget
    // while the mode is on, none while it is off. The cell object itself lives on, so this pointer
    // stays valid.
    EXPECT_EQ(pContrast->parentWidget(), pGV);
    EXPECT_EQ(pContrast->getStackedWidgetCameraView()->currentIndex(), 0);
    EXPECT_EQ(moveSpy.count(), 1);
    EXPECT_EQ(moveSpy.at(0).at(0).toPoint(), QPoint(0, 0));

    // Zoom acts on both cells, limited to step 7 in comparison mode.
    for (int i = 0; i < 20; ++i) {
        page().slot_btnOnlineEnlarge();
    }
    // Twenty presses are far more than the limit allows. The steps stop at 7, and both cells have
    // to stop at the same one.
    const int nLimited = cell().getCameraView()->getZoomStep();
    EXPECT_EQ(nLimited, 7);
    EXPECT_EQ(pContrast->getCameraView()->getZoomStep(), nLimited);

    page().slot_btnOnlineContrast(false);
    EXPECT_FALSE(page().isContrast());
    EXPECT_EQ(pContrast->parentWidget(), nullptr);
    // Closing from the tool bar sends no close signal. Only the cell's own button does, as the
    // count of 1 at the end shows, since the tool bar cannot know of that click otherwise.
    EXPECT_EQ(closeSpy.count(), 0);
    for (int i = 0; i < 20; ++i) {
        page().slot_btnOnlineEnlarge();
    }
    EXPECT_EQ(cell().getCameraView()->getZoomStep(), 14);  // one step past the maximum 13
    // The comparison cell follows the zoom even while it is detached, so the two cells agree when
    // the mode is opened again.
    EXPECT_EQ(pContrast->getCameraView()->getZoomStep(), cell().getCameraView()->getZoomStep());
    for (int i = 0; i < 20; ++i) {
        page().slot_btnOnlineZoomout();
    }
    // The lower end of the zoom is not pinned to a number. It is enough that zooming out leads
    // below the comparison limit of 7.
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

// Each collapse or restore also has to announce itself through the move signal. Two changes on the
// left and two on the right give the four counted at the end.
TEST_F(LivePageTest, SidePanelsCollapseAndRestore) {
    QSignalSpy moveSpy(&page(), &QOnlineAnalysisWidget::signal_moveApp);
    auto* pLeft = child<QWidget>("widgetDeviceList");
    auto* pRight = child<QWidget>("widgetTemperatureValue");
    page().slot_scaleLeft(0);
    EXPECT_EQ(pLeft->maximumWidth(), 0);
    // The same call with the same argument restores the panel, so the slot goes by the panel's
    // present state. Minimum and maximum are both set to 300, which fixes the width.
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

// The picks run on one page in sequence, so the accepted photo at the end also shows that the
// refusals before it left the cell usable.
TEST_F(LivePageTest, ComparisonPickOpensPhotosAndRefusesVideos) {
    page().slot_btnOnlineContrast(true);
    QVideoViewWidget* pContrast = page().getVideoViewWidgetContrast();
    const QString sDir = m_root.path();
    const QString sPhoto = sDir + "/a.png";
    ASSERT_TRUE(writePhotoFixture(sPhoto, makeFrame([](int x, int) { return rawOfCelsius(x); }),
                                  QStringLiteral("[]"), PhotoDataParam()));

    // No such clip is ever written. The video message therefore comes from the file name, not from
    // an attempt to read the file.
    page().slot_setSelectPhotoByOnlineAnalysis({sDir + "/clip.mp4"}, {"clip.mp4"});
    EXPECT_EQ(toastText(), QString::fromUtf8("暂不支持视频的对比分析，请更换为图片素材"));
    EXPECT_FALSE(pContrast->isHaveTempData());

    page().slot_setSelectPhotoByOnlineAnalysis({sDir + "/A.PNG"}, {"A.PNG"});  // case-sensitive
    EXPECT_FALSE(pContrast->isHaveTempData());

    page().slot_setSelectPhotoByOnlineAnalysis({sPhoto}, {"a.png"});
    EXPECT_TRUE(pContrast->isHaveTempData());
}

// A comparison file that holds no readable photo is neither shown nor refused as a video: the
// page says it could not be read, the cell asks for a photo again, and the file is never written.
TEST_F(LivePageTest, ComparisonFileWithoutAReadablePhotoIsSaidToBeUnreadableAndLeftAlone) {
    page().slot_btnOnlineContrast(true);
    QVideoViewWidget* pContrast = page().getVideoViewWidgetContrast();
    QTempValueWidget* pList = page().getTempValueWidgetContrast();
    const QString sDir = m_root.path();
    const QString sSound = sDir + "/sound.png";
    ASSERT_TRUE(writePhotoFixture(sSound, makeFrame([](int x, int) { return rawOfCelsius(x); }),
                                  QStringLiteral("[]"), PhotoDataParam()));
    // The bytes of the sound photo are the base of both damaged files, so each differs from a
    // readable one just by its damage.
    const QByteArray sound = readWholeFile(sSound);
    const QString sVideoRefused = QString::fromUtf8("暂不支持视频的对比分析，请更换为图片素材");
    const struct {
        const char* kind;
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"undecodable picture", "garbled.png", photoWithUndecodablePicture(sound)},
        {"truncated file", "cut.png", sound.left(sound.size() - 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // An empty array would quietly turn the case into an empty file, which is another kind of
        // failure than the one named.
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString sPath = sDir + "/" + c.name;
        ASSERT_TRUE(writeWholeFile(sPath, c.bytes));
        // A sound photo shown and the video message standing, so both must give way.
        page().slot_setSelectPhotoByOnlineAnalysis({sSound}, {"sound.png"});
        ASSERT_TRUE(pContrast->isHaveTempData());
        page().slot_setSelectPhotoByOnlineAnalysis({sDir + "/clip.mp4"}, {"clip.mp4"});
        // The second round starts with the unreadable message of the first still standing.
        // Replacing it by the video message makes the comparison below prove that the message was
        // shown anew.
        ASSERT_EQ(toastText(), sVideoRefused);

        page().slot_setSelectPhotoByOnlineAnalysis({sPath}, {c.name});
        EXPECT_EQ(toastText(), QVideoViewWidget::unreadableFileText());
        EXPECT_FALSE(pContrast->isHaveTempData());
        // View page 0 is also what a freshly opened comparison shows, so the failed pick takes the
        // cell back to its starting state.
        EXPECT_EQ(pContrast->getStackedWidgetCameraView()->currentIndex(), 0);
        EXPECT_TRUE(pList->isHidden());
        EXPECT_FALSE(pList->getTempValueTitle().contains(QLatin1String(c.name)));
        RulerParam ruler;
        // Saving onto the picked path has to be refused: with no photo loaded there is nothing
        // valid to write, and a write would destroy the user's file. The byte comparison confirms
        // that it was left untouched.
        EXPECT_FALSE(pContrast->SavePhoto(&ruler, sPath));
        EXPECT_EQ(readWholeFile(sPath), c.bytes);
    }
}

TEST_F(LivePageTest, PaletteChooserOpensFromTheLabelAndNamesTheChoice) {
    auto* pText = child<QLabel>("labelOnlineColorizeText");
    EXPECT_EQ(pText->text(), QString::fromUtf8("白热"));
    QTest::mouseClick(pText, Qt::LeftButton);
    auto* pDialog = page().findChild<QColorizeDialog*>();
    ASSERT_NE(pDialog, nullptr);
    // The click returns while the dialog is still open, so the chooser does not block. That lets
    // the test emit the dialog's signals itself.
    EXPECT_TRUE(pDialog->isVisible());
    // The choice travels in two signals, one with the palette type and one with its name. The
    // global follows the first and the label the second.
    emit pDialog->signal_setColorizeType(Colorize_IronRed);
    emit pDialog->signal_resetColorize(QString::fromUtf8("铁红"));
    EXPECT_EQ(g_eColorizeType.load(), int(Colorize_IronRed));
    EXPECT_EQ(pText->text(), QString::fromUtf8("铁红"));
    // Without a camera nothing is stored.
    EXPECT_FALSE(readWholeFile(AppPaths::settingsFilePath()).contains("colorizetype=7"));
}

}  // namespace

namespace {

using livetest::LivePageTest;

// Ties three things together: a shape on the picture, its row in the list, and a delete button
// that is enabled only while a row is selected.
TEST_F(LivePageTest, ReadoutRowsFollowTheShapesAndTheDeleteButtonTheSelection) {
    ASSERT_TRUE(announceAndStream());
    QTempValueWidget* pList = page().getTempValueWidget();
    auto* pDelete = child<QPushButton>("btnDeleteTVItem");
    EXPECT_FALSE(pDelete->isEnabled());

    page().slot_btnOnlineRectangle();
    drag(*cell().getCameraView(), QPoint(30, 40), {QPoint(120, 160)});
    // Back to move mode, so that later mouse input draws no further shape.
    page().slot_btnOnlineMove();
    ASSERT_EQ(pList->getItems().size(), 1);
    EXPECT_FALSE(pDelete->isEnabled());  // a row, but none selected

    QListWidget* pRows = pList->getListWidget();
    pList->on_listWidgetTempValue_itemClicked(pRows->item(0));
    ASSERT_TRUE(pList->isHaveSelectedItem());
    EXPECT_TRUE(pDelete->isEnabled());
    QTest::mouseClick(pDelete, Qt::LeftButton);
    EXPECT_TRUE(pList->getItems().isEmpty());
    // Deleting through the list must take the shape off the picture too, or it would stay there
    // without a row to delete it by.
    EXPECT_TRUE(cell().getCameraView()->getItemInfos(Shape_Rectangle).isEmpty());
    EXPECT_FALSE(pDelete->isEnabled());
}

TEST_F(LivePageTest, RulerBoundsGoToTheCameraAndLeaveWithIt) {
    ASSERT_TRUE(announceAndStream());
    QIsothermalRulerWidget* pRuler = page().getIsothermalRuler();
    // The order is maximum, minimum, on. The page has to keep them apart, as the unequal values 35
    // and 28 show.
    emit pRuler->signal_setTempValueFromRuler(35.0f, 28.0f, true);
    EXPECT_TRUE(page().isUseRuler());
    EXPECT_EQ(page().getRulerMaxTemp(), 35.0f);
    EXPECT_EQ(page().getRulerMinTemp(), 28.0f);

    page().slot_setCameraStatus(false, QStringLiteral("camera"), Device_Lx48);
    // The ruler widget outlives the camera, so its switch and the page's bounds have to be reset
    // on the loss. Otherwise the next camera would start with the old bounds.
    EXPECT_FALSE(pRuler->isRulerOn());
    EXPECT_FALSE(page().isUseRuler());
    EXPECT_EQ(page().getRulerMaxTemp(), 0.0f);
}

TEST_F(LivePageTest, FullScreenShowsTheLiveScene) {
    ASSERT_TRUE(announceAndStream());
    QGraphicsScene* pShown = nullptr;
    // Queued before the click because the full-screen window keeps the click from returning until
    // it is closed. The lambda runs inside that wait, notes the scene and closes the window.
    QTimer::singleShot(0, &page(), [&] {
        auto* pFull = page().findChild<QFullScreenShow*>();
        ASSERT_NE(pFull, nullptr);
        pShown = pFull->getGraphicsView()->scene();
        pFull->on_btnCloseFullScreen_clicked();
    });
    auto* pButton = cell().findChild<QPushButton*>(QStringLiteral("btnFullScreen"));
    ASSERT_NE(pButton, nullptr);
    QTest::mouseClick(pButton, Qt::LeftButton);
    // The very same scene object is expected, not a copy, so the full-screen view shows what the
    // cell goes on drawing.
    EXPECT_EQ(pShown, cell().getCameraView()->getScene());
    // The window is already destroyed when the click returns, so repeated use leaves none behind
    // on the page.
    EXPECT_EQ(page().findChild<QFullScreenShow*>(), nullptr);
}

TEST_F(LivePageTest, ComparisonListShowsThePickedPhotoUnderItsTitle) {
    page().slot_btnOnlineContrast(true);
    QTempValueWidget* pList = page().getTempValueWidgetContrast();
    // Comparison mode alone does not bring up the list. It stays hidden until a photo has been
    // picked.
    EXPECT_TRUE(pList->isHidden());
    const QString sPhoto = m_root.path() + "/b.png";
    ASSERT_TRUE(writePhotoFixture(sPhoto, makeFrame([](int, int y) { return rawOfCelsius(y); }),
                                  QStringLiteral("[]"), PhotoDataParam()));
    page().slot_setSelectPhotoByOnlineAnalysis({sPhoto}, {"b.png"});
    EXPECT_FALSE(pList->isHidden());
    EXPECT_EQ(pList->getTempValueTitle(), QString::fromUtf8("区域温度 ℃(b.png)"));
    // The global is set before the slot is called, so that code reading the unit from there during
    // the update agrees with the argument.
    g_nTempUnitType = TempUnit_Fahrenheit;
    page().slot_resetTemperatureUnit(TempUnit_Fahrenheit);
    // The title is rebuilt for the new unit and must keep the name of the picked file.
    EXPECT_EQ(pList->getTempValueTitle(), QString::fromUtf8("区域温度 ℉(b.png)"));
    page().slot_btnOnlineContrast(false);
    EXPECT_TRUE(pList->isHidden());
}

}  // namespace
