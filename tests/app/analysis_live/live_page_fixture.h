// The live page over the simulated USB bus: a scratch application directory with the stream
// configuration and the correction tables, the process-wide values back at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QTimerEvent>

#include <cstring>
#include <memory>
#include <vector>

#include "AppPaths.h"
#include "AppSettings.h"
#include "EventLoopWait.h"
#include "QOnlineAnalysisWidget.h"
#include "QVideoMenuDialog.h"
#include "QVideoViewWidget.h"
#include "ToastTip.h"
#include "lx48_fixture.h"
#include "thermal_scene.h"
#include "view_test_support.h"

namespace livetest {

// Stands between the camera and the page (a frame has one receiver): each frame still reaches the
// page's slot through a queued call, and a copy of its temperatures is kept as `shown` once the
// page has taken it. The module hands its newest frame to every read, so a camera thread that fell
// behind hands the same frame on twice or more: `handled` counts every frame the page took, `fresh`
// only those that differ from the frame before.
class FrameTap : public QObject {
public:
    FrameTap(QCameraLx48* pCamera, QOnlineAnalysisWidget* pPage) : m_pCamera(pCamera) {
        disconnect(pCamera, &QCameraLx48::signal_cameraFrameReceived, pPage,
                   &QOnlineAnalysisWidget::slot_showCameraStream);
        connect(
            pCamera, &QCameraLx48::signal_cameraFrameReceived, this,
            [this, pPage](QImage imageSrc, QImage imageDest, uint8_t* pTempData) {
                std::vector<uint8_t> copy(pTempData, pTempData + CameraFrame::kTempSize);
                pPage->slot_showCameraStream(imageSrc, imageDest, pTempData);
                if (copy != shown) {
                    ++fresh;
                }
                shown = std::move(copy);
                ++handled;
            },
            Qt::QueuedConnection);
    }
    // Frames on their way go to the page before the tap goes.
    ~FrameTap() override {
        if (m_pCamera != nullptr) {
            disconnect(m_pCamera, nullptr, this, nullptr);
        }
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    std::vector<uint8_t> shown;
    int handled = 0;
    int fresh = 0;

private:
    QPointer<QCameraLx48> m_pCamera;
};

class LivePageTest : public lx48test::Lx48Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        EventLoopWait::setHook([](int) {});
        Lx48Test::SetUp();
        lx48test::copyCorrectionTables(QStringLiteral(VEXMOR_SOURCE_DIR));
        g_nTempUnitType = 0;
        g_eColorizeType = 0;
        g_nTempRange = 1;
        g_fDistance = 0.3f;
        g_fAtmosphericTemp = 25.0f;
        g_fEmissivity = 0.98f;
        g_nEmissivityId = 1;
        g_fEmissivityCustom = 0.98f;
        g_recordingState = RecordingState();
        m_pPage = std::make_unique<QOnlineAnalysisWidget>();
        m_pPage->resize(1540, 953);
        m_pPage->show();
        m_pPage->setPageActive(true);
    }
    void TearDown() override {
        m_pTap.reset();
        m_pPage.reset();
        Lx48Test::TearDown();
        EventLoopWait::setHook({});
        g_recordingState = RecordingState();
        g_nTempUnitType = 0;
    }

    QOnlineAnalysisWidget& page() { return *m_pPage; }
    QVideoViewWidget& cell() { return *m_pPage->getVideoViewWidget(); }
    QVideoMenuDialog& menu() { return *cell().getVideoMenu(); }
    template <typename T = QWidget>
    T* child(const char* sName) {
        return m_pPage->findChild<T*>(QLatin1String(sName));
    }
    int analysisPage() {
        return child<QStackedWidget>("stackedWidgetOnlineAnalysis")->currentIndex();
    }
    int deviceListPage() {
        return child<QStackedWidget>("stackedWidgetDeviceList")->currentIndex();
    }
    int videoPage() { return child<QStackedWidget>("stackedWidgetVideo")->currentIndex(); }
    QString toastText() {
        for (QLabel* pLabel : m_pPage->getToastTip()->findChildren<QLabel*>()) {
            if (!pLabel->text().isEmpty()) {
                return pLabel->text();
            }
        }
        return QString();
    }

    void announce() {
        page().slot_setCameraStatus(true, QStringLiteral("camera"), PublicDefsData::Device_Lx48);
    }
    // Announces the camera and runs the event loop until the first frame's picture and
    // temperatures reached the cell.
    bool announceAndStream() {
        announce();
        return processUntil([&] { return page().isStreaming() && page().getFrameCount() > 1; });
    }
    // The camera at its own pace from here (25 frames a second), which a busy GUI thread keeps up
    // with: a wait for the next frame takes a frame or two, not the hundred the fixture's fast
    // camera queues while the GUI thread is behind (one pass of events takes them all).
    static void cameraAtItsOwnPace() { usbsim_stream_set_interval_us(1, 40000); }
    // The open camera's frames pass a tap on their way to the page from here on.
    void tapFrames() {
        m_pTap = std::make_unique<FrameTap>(qobject_cast<QCameraLx48*>(page().getDevice()),
                                            m_pPage.get());
    }
    // Runs the event loop until the page took `nFrames` more frames new from the camera (a frame
    // the camera thread handed on again is not one).
    bool runNewFrames(int nFrames) {
        const int nTarget = m_pTap->fresh + nFrames;
        return processUntil([&] { return m_pTap->fresh >= nTarget; });
    }
    void tickRecording() {
        QTimerEvent event(cell().recordTimerId());
        QCoreApplication::sendEvent(&cell(), &event);
    }

    std::unique_ptr<QOnlineAnalysisWidget> m_pPage;
    std::unique_ptr<FrameTap> m_pTap;
};

// The scene frame whose temperature block equals `temp`; -1 when none of the first frames does.
inline int sceneFrameOf(const uint8_t* temp, uint32_t nRange = 1, int nMaxFrames = 4000) {
    std::vector<uint8_t> frame(vexmor::sim::kSceneFrameBytes);
    vexmor::sim::SceneSettings settings;
    settings.temperature_range = nRange;
    const std::size_t nOffset = vexmor::sim::kSceneImageBytes + vexmor::sim::kSceneParamBytes;
    for (int n = 0; n < nMaxFrames; ++n) {
        vexmor::sim::render_scene_frame(static_cast<uint32_t>(n), settings, frame.data());
        if (std::memcmp(frame.data() + nOffset, temp, vexmor::sim::kSceneTempBytes) == 0) {
            return n;
        }
    }
    return -1;
}

}  // namespace livetest
