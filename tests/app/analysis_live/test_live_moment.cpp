// What the live page keeps of the moment the user sees, over the simulated module with its warm
// body moving about ten pixels from one frame to the next: a photo's picture and temperatures
// come from one frame, the pointer reads the frame shown, and every temperature block is freed
// once whatever ends the stream.
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <optional>

#include "CameraFrame.h"
#include "CorrectTemp.h"
#include "QCameraLx48.h"
#include "ThermalFrameMath.h"
#include "ThermalPhotoFile.h"
#include "live_page_fixture.h"
#include "view_cell_support.h"

using namespace PublicDefsData;

namespace {

constexpr uint32_t kFastTurn = 36;  // frames a turn of the warm body: about 10 pixels a frame

// Sensor pixel of the highest raw value of a block.
QPoint hottestPixel(const uint8_t* pTempData) {
    QPoint hottest;
    int nBest = -1;
    for (int y = 0; y < CameraFrame::kHeight; ++y) {
        for (int x = 0; x < CameraFrame::kWidth; ++x) {
            const int nRaw = CameraFrame::rawAt(pTempData, x, y);
            if (nRaw > nBest) {
                nBest = nRaw;
                hottest = QPoint(x, y);
            }
        }
    }
    return hottest;
}

// The warm body in a picture of the displayed orientation (192 wide, 256 high, enlarged), as a
// sensor pixel: the centre of its brightest pixels, turned back.
QPoint hottestPixelOfPicture(const QImage& picture) {
    int nBest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            nBest = std::max(nBest, qGray(picture.pixel(x, y)));
        }
    }
    double fX = 0;
    double fY = 0;
    int nCount = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) >= nBest - 2) {
                fX += x;
                fY += y;
                ++nCount;
            }
        }
    }
    const double fScale = double(picture.width()) / CameraFrame::kHeight;
    const QPoint rotated(int(fX / nCount / fScale), int(fY / nCount / fScale));
    return ThermalFrame::rotatedToSensor(rotated);
}

double distance(QPoint a, QPoint b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QString temperatureText(const uint8_t* pTempData, QPoint sensor, CorrectTemp* pCorrectTemp) {
    return QString::number(QVideoViewWidget::getTempValueByPoint(pTempData, sensor, pCorrectTemp),
                           'f', 1);
}

// The text of the pointer's temperature label (green; the shapes' labels are red and blue).
QString pointerLabel(QCameraGraphicsView* pView) {
    for (QGraphicsItem* pItem : pView->getScene()->items()) {
        auto* pText = qgraphicsitem_cast<QGraphicsTextItem*>(pItem);
        if (pText != nullptr && pText->defaultTextColor() == QColor(Qt::green)) {
            return pText->toPlainText();
        }
    }
    return QString();
}

class LiveMoment : public livetest::LivePageTest {
protected:
    void SetUp() override {
        LivePageTest::SetUp();
        usbsim_stream_set_scene_turn(1, kFastTurn);
    }
    // Streams through the tap until two new frames reached the page.
    bool streamWithTap() {
        if (!announceAndStream()) {
            return false;
        }
        tapFrames();
        cameraAtItsOwnPace();
        return runNewFrames(2);
    }
    QStringList photos() {
        return QDir(AppPaths::photoDir()).entryList({QStringLiteral("*.png")}, QDir::Files);
    }
    // Takes a photo and reads back the file it wrote.
    ThermalPhotoFile::PhotoFileContent takePhoto() {
        const QStringList before = photos();
        menu().slot_btnTakePhoto_clicked();
        ThermalPhotoFile::PhotoFileContent content;
        for (const QString& sName : photos()) {
            if (!before.contains(sName)) {
                EXPECT_EQ(
                    ThermalPhotoFile::readPhotoFile(AppPaths::photoDir() + "/" + sName, content),
                    ThermalPhotoFile::ReadError::None);
            }
        }
        return content;
    }
};

TEST_F(LiveMoment, PhotosHoldThePictureAndTheTemperaturesOfTheFrameShown) {
    ASSERT_TRUE(streamWithTap());
    // A rectangle over the left half of the warm body's circle: its readings change from frame to
    // frame.
    page().slot_btnOnlineRectangle();
    QCameraGraphicsView* pView = cell().getCameraView();
    pView->addRectItem(1, QRectF(20, 150, 150, 200), true);
    page().slot_btnOnlineMove();

    std::vector<QByteArray> frames;
    for (int nGap : {3, 7, 1, 11, 2, 5, 1, 30}) {
        SCOPED_TRACE(nGap);
        ASSERT_TRUE(runNewFrames(nGap));
        const ThermalPhotoFile::PhotoFileContent content = takePhoto();
        ASSERT_EQ(content.tempFrame.size(), int(CameraFrame::kTempSize));
        const auto* pFrame = reinterpret_cast<const uint8_t*>(content.tempFrame.constData());
        // The temperatures of the frame whose picture is shown.
        EXPECT_TRUE(std::equal(pFrame, pFrame + CameraFrame::kTempSize, m_pTap->shown.begin(),
                               m_pTap->shown.end()));
        // The warm body stands in the same place in the picture and in the temperatures.
        const QImage picture = ThermalPhotoFile::decodeSourcePicture(content.srcImageBytes);
        ASSERT_FALSE(picture.isNull());
        EXPECT_LE(distance(hottestPixelOfPicture(picture), hottestPixel(pFrame)), 3.0)
            << hottestPixel(pFrame).x() << "," << hottestPixel(pFrame).y();
        // The shape's statistics in the photo are that frame's.
        const QVector<MeasureItemInfo> rects = pView->getItemInfos(Shape_Rectangle);
        ASSERT_EQ(rects.size(), 1);
        float fMax = -1000;
        for (const QPoint& pixel : pView->getRectPoints(rects[0].rectF)) {
            fMax = std::max(fMax, QVideoViewWidget::getTempValueByPoint(pFrame, pixel,
                                                                        page().getCorrectTemp()));
        }
        EXPECT_EQ(rects[0].sMaxTempValue, QString::number(fMax, 'f', 1));
        frames.push_back(content.tempFrame);
    }
    // Photos one new frame apart hold different frames.
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_NE(frames[5], frames[6]);
}

TEST_F(LiveMoment, PointerTemperatureFollowsTheWarmBodyFrameByFrame) {
    ASSERT_TRUE(streamWithTap());
    page().slot_btnOnlineTrack();
    ASSERT_EQ(cell().getDrawMode(), 6);
    // On the warm body's circle, right of the centre: sensor pixel (198, 96).
    QCameraGraphicsView* pView = cell().getCameraView();
    const float fScale = ThermalFrame::displayScale(pView->getScene()->sceneRect().width());
    const QPoint pointer(int((96 + 0.5) * fScale), int((255 - 198 + 0.5) * fScale));
    const QPoint sensor = pView->mapSceneToTempDataPoint(pointer);
    ASSERT_EQ(sensor, QPoint(198, 96));
    cell().slot_mouseMovePoint(pointer, MouseOut_Inside);

    // Frame by frame until the warm body has been under the pointer and far from it. (A camera
    // thread behind on a busy machine skips frames, and may skip the few of a turn that bring the
    // body under the pointer: the next turn brings them again.)
    std::optional<double> near;
    std::optional<double> far;
    for (int n = 0; !near || !far; ++n) {
        ASSERT_LT(n, 20 * int(kFastTurn)) << "the warm body never passed under the pointer";
        ASSERT_TRUE(runNewFrames(1));
        const QString sReading = pointerLabel(pView);
        EXPECT_EQ(sReading, temperatureText(m_pTap->shown.data(), sensor, page().getCorrectTemp()))
            << n;
        const double fDistance = distance(hottestPixel(m_pTap->shown.data()), sensor);
        if (fDistance <= 10) {
            near = std::max(near.value_or(-1000), sReading.toDouble());
        } else if (fDistance >= 60) {
            far = std::min(far.value_or(1000), sReading.toDouble());
        }
    }
    // The reading rose with the warm body under the pointer.
    EXPECT_GT(*near - *far, 5.0);
}

TEST_F(LiveMoment, EveryTemperatureBlockIsFreedOnceAcrossLossPageSwitchAndClose) {
    const int nBefore = CameraFrame::liveTempFrames();
    ASSERT_TRUE(announceAndStream());
    auto* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    const auto consume = [&](int nFrames) {
        const int nTarget = pCamera->frameCounters().consumedCount() + nFrames;
        return processUntil([&] { return pCamera->frameCounters().consumedCount() >= nTarget; });
    };
    takePhoto();

    // Another page is shown while frames go on arriving; a photo keeps the last frame shown.
    page().setPageActive(false);
    ASSERT_TRUE(consume(10));
    EXPECT_FALSE(takePhoto().tempFrame.isEmpty());
    page().setPageActive(true);
    ASSERT_TRUE(consume(3));

    // The camera is lost with frames still queued: nothing of it is left, and no photo is taken.
    ASSERT_EQ(usbsim_device_remove(1), 0);
    page().slot_setCameraStatus(false, QStringLiteral("camera"), Device_Lx48);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CameraFrame::liveTempFrames(), nBefore);
    menu().slot_btnTakePhoto_clicked();
    EXPECT_EQ(toastText(), QString::fromUtf8("拍照失败"));

    // Plugged in again; the page is closed right after a photo, frames still on their way.
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    const int nDevice = usbsim_device_add(&config);
    ASSERT_GT(nDevice, 0);
    usbsim_stream_set_interval_us(nDevice, 4000);
    ASSERT_TRUE(announceAndStream());
    menu().slot_btnTakePhoto_clicked();
    EXPECT_EQ(toastText(), QString::fromUtf8("图片已保存到素材库“Photo”"));
    m_pPage.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(CameraFrame::liveTempFrames(), nBefore);
}

}  // namespace
