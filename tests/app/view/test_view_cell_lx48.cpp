// A live cell fed by the SDK camera over the simulated USB bus, as the live page feeds it: a photo
// taken from it reopens with the same frame, shapes and settings, and saved in place it reopens
// unchanged.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStackedWidget>

#include <cstring>

#include "AppSettings.h"
#include "CorrectTemp.h"
#include "EventLoopWait.h"
#include "QVideoViewWidget.h"
#include "ThermalPhotoFile.h"
#include "lx48_fixture.h"
#include "view_cell_support.h"
#include "view_test_support.h"

using namespace PublicDefsData;

namespace {

// Fixture order matters here: the empty wait hook goes in before the base SetUp runs and comes out
// only after the base TearDown, so waits on either side of a test meet the same hook.
class CellOverLx48 : public lx48test::Lx48Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        EventLoopWait::setHook([](int) {});
        Lx48Test::SetUp();
        // The correction tables beside the "executable".
        lx48test::copyCorrectionTables(QStringLiteral(VEXMOR_SOURCE_DIR));
    }
    void TearDown() override {
        Lx48Test::TearDown();
        EventLoopWait::setHook({});
    }
};

// The live page's share of a frame: images every frame, the temperature block every 25th.
class LivePage : public QObject {
public:
    // Holds references only, so the cell and the correction tables must outlive the page; the test
    // declares both before it.
    LivePage(QVideoViewWidget& cell, CorrectTemp& correct) : m_cell(cell), m_correct(correct) {}
    // Each call has to settle the fate of pTempData: it is either handed to the cell or freed
    // here, never both. The two images arrive source first but the cell takes them destination
    // first.
    void slot_showCameraStream(QImage imageSrc, QImage imageDest, uint8_t* pTempData) {
        m_cell.setCameraImage(imageDest, imageSrc);
        // The old count is tested, so frames 0, 25, 50 carry temperatures; the very first frame
        // already does.
        if (m_nFrames++ % 25 == 0) {
            m_cell.setCameraTempData(pTempData, &m_correct);
            ++m_nTempFrames;
        } else {
            CameraFrame::freeTempFrame(pTempData);
        }
    }
    QVideoViewWidget& m_cell;
    CorrectTemp& m_correct;
    int m_nFrames = 0;
    int m_nTempFrames = 0;
};

// A wrong count fails the test without stopping it; the default item returned for an empty list
// keeps front() from being called on nothing.
MeasureItemInfo onlyShape(QCameraGraphicsView& view, HVItemShapeType eType) {
    const QVector<MeasureItemInfo> infos = view.getItemInfos(eType);
    EXPECT_EQ(infos.size(), 1);
    return infos.isEmpty() ? MeasureItemInfo() : infos.front();
}

TEST_F(CellOverLx48, PhotoOfTheLiveCellReopensAndSavesInPlaceUnchanged) {
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    QVideoViewWidget live(0, false, true);
    live.getStackedWidgetCameraView()->setCurrentIndex(1);
    live.setCorrectTemp(&correct);
    live.show();
    LivePage page(live, correct);

    m_pDevice = new QCameraLx48;
    // Queued, so the slot runs on the page's thread, and only while events are being processed.
    QObject::connect(m_pDevice, &QCameraLx48::signal_cameraFrameReceived, &page,
                     &LivePage::slot_showCameraStream, Qt::QueuedConnection);
    m_pDevice->InitCamera();
    ASSERT_EQ(m_pDevice->OpenCamera(), 0);
    // Two temperature blocks mean at least 26 frames delivered: the first and the 26th.
    ASSERT_TRUE(processUntil([&] { return page.m_nTempFrames >= 2; }));

    // Shapes drawn on the live image by mouse.
    QCameraGraphicsView& view = *live.getCameraView();
    live.setDrawRectangleMode();
    // One shape of each type, so onlyShape() can find each again by type alone.
    drag(view, QPoint(30, 40), {QPoint(120, 160)});
    live.setDrawLineMode();
    drag(view, QPoint(10, 300), {QPoint(250, 360)});
    live.setMoveMode();

    // Cutting the connection first stops new blocks being queued for the page during the shutdown.
    // Calls already posted survive the disconnect and are delivered below, where the slot hands
    // over or frees their blocks.
    QObject::disconnect(m_pDevice, nullptr, &page, nullptr);
    m_pDevice->CloseCamera();
    m_pDevice->ReleaseCamera();
    delete m_pDevice;
    // The fixture's member outlives the device, and TearDown still runs after this.
    m_pDevice = nullptr;
    QCoreApplication::sendPostedEvents(&page, QEvent::MetaCall);  // blocks still queued
    // A block delivered just above may have started another temperature pass; the snapshot waits
    // for it to end.
    ASSERT_TRUE(processUntil([&] { return !live.isGettingTempValue(); }));

    // The live photo, as the live page writes it.
    QImage imageDest, imageSrc;
    std::vector<uint8_t> frame(ThermalPhotoFile::kFrameBytes);
    QString sItemJson;
    ASSERT_TRUE(view.getSnapshotData(imageDest, imageSrc, frame.data(), sItemJson, false));
    ThermalPhotoFile::PhotoWriteInput input;
    input.srcImageBytes = ThermalPhotoFile::encodePng(imageSrc);
    input.sItemJson = sItemJson;
    input.data.nMultiple = 1;
    input.data.nColorizeId = g_eColorizeType.load();
    input.data.nTempUnitIdRuler = g_nTempUnitType.load();
    input.data.nGain = g_nTempRange.load();
    input.data.fCorrectDist = g_fDistance.load();
    input.data.fCorrectEms = g_fEmissivity.load();
    input.data.fCorrectTa = g_fAtmosphericTemp.load();
    input.data.sDeviceType = QStringLiteral("Lx48");
    // This constructor copies the bytes, so `frame` stays an independent reference for the later
    // comparison.
    input.tempFrame = QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size()));
    QDir().mkpath(AppPaths::photoDir());
    const QString sWanted =
        AppPaths::photoDir() + "/" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + ".png";
    // Receives the path actually written; everything after uses it rather than the wanted name.
    QString sPath;
    ASSERT_TRUE(ThermalPhotoFile::writePhotoFile(sWanted, imageDest, input,
                                                 ThermalPhotoFile::SaveMode::NewFile, &sPath));

    // The live frame is one of the scene's, not an empty one.
    EXPECT_NE(std::count(frame.begin(), frame.end(), 0), static_cast<long>(frame.size()));

    // Each pass compares the file with the live cell, then saves over it, so the second pass
    // checks what the first one saved. A failed ASSERT leaves only the lambda, and the trace tells
    // which pass it was.
    auto checkReopened = [&](const char* when) {
        SCOPED_TRACE(when);
        QVideoViewWidget photo(1, true, false);
        PhotoDataParam data;
        ASSERT_TRUE(photo.showPhoto(sPath, QFileInfo(sPath).fileName(), &data));
        EXPECT_EQ(std::memcmp(photo.getTempData(), frame.data(), frame.size()), 0);
        QCameraGraphicsView& reopened = *photo.getCameraView();
        EXPECT_EQ(onlyShape(reopened, Shape_Rectangle).rectF,
                  onlyShape(view, Shape_Rectangle).rectF);
        EXPECT_EQ(onlyShape(reopened, Shape_Line).pointStart,
                  onlyShape(view, Shape_Line).pointStart);
        EXPECT_EQ(onlyShape(reopened, Shape_Line).pointEnd, onlyShape(view, Shape_Line).pointEnd);
        EXPECT_EQ(ThermalPhotoFile::dataJsonText(data), ThermalPhotoFile::dataJsonText(input.data));
        EXPECT_NE(photo.getPhotoCorrectTemp(), nullptr);  // "Lx48" brings the tables back
        RulerParam ruler;
        ASSERT_TRUE(photo.SavePhoto(&ruler, sPath));
        // The photo cell is destroyed at the end of this pass, so its temperature work is left to
        // finish first.
        ASSERT_TRUE(processUntil([&] { return !photo.isGettingTempValue(); }));
    };
    checkReopened("after the live photo");
    checkReopened("after saving in place");
    // Both saves went to the same path, so a second file would mean one of them wrote elsewhere.
    EXPECT_EQ(QDir(AppPaths::photoDir()).entryList(QDir::Files).size(), 1);
}

}  // namespace
