// The queued hand-over of frames from a camera thread through a device to the page: bounded
// frames in flight, drops that never stall the stream, and one owner for every temperature block.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <cstring>

#include "CameraFrame.h"
#include "event_wait.h"
#include "DeviceBase.h"
#include "DeviceMetaTypes.h"
#include "FrameHandOver.h"

namespace {

// A camera worker like the SDK camera's: reads a frame only while the device keeps up.
class TestCameraWorker : public QObject {
    Q_OBJECT
public:
    explicit TestCameraWorker(FrameBackPressure& counters) : m_counters(counters) {}
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nEmitted{0};
    std::atomic<int> m_nRefused{0};  // looks at the counters that found the ceiling reached

signals:
    void signal_cameraFrameReceived(uint8_t* pYuvData);

public slots:
    void slot_stream(int nFrames) {
        while (m_nEmitted.load() < nFrames && !m_bStop.load()) {
            if (!m_counters.mayRead()) {
                ++m_nRefused;
                QThread::yieldCurrentThread();
                continue;
            }
            m_counters.countRead();
            m_counters.countHandedOn();
            uint8_t* pFrame = CameraFrame::allocBuffer();
            std::memset(pFrame, 0, CameraFrame::kBufferSize);
            const int n = m_nEmitted.load();
            std::memcpy(pFrame + CameraFrame::kTempOffset, &n, sizeof(n));
            emit signal_cameraFrameReceived(pFrame);
            ++m_nEmitted;
        }
    }

private:
    FrameBackPressure& m_counters;
};

class TestCamera : public DeviceBase {
    Q_OBJECT
public:
    // A test that ends early still stops and joins the worker's thread.
    ~TestCamera() override { CloseCamera(); }
    int OpenCamera() override {
        m_counters.reset();
        m_pWorker = new TestCameraWorker(m_counters);
        m_pWorker->moveToThread(&m_thread);
        connect(m_pWorker, &TestCameraWorker::signal_cameraFrameReceived, this,
                &TestCamera::slot_cameraFrameReceived, Qt::QueuedConnection);
        connect(&m_thread, &QThread::finished, m_pWorker, &QObject::deleteLater);
        m_thread.start();
        return 0;
    }
    void stream(int nFrames) {
        QMetaObject::invokeMethod(m_pWorker, "slot_stream", Qt::QueuedConnection,
                                  Q_ARG(int, nFrames));
    }
    void CloseCamera() override {
        if (m_pWorker != nullptr) {
            m_pWorker->m_bStop = true;
        }
        m_thread.quit();
        m_thread.wait();
        m_pWorker = nullptr;
        // Frames still queued to this device are handed on (and freed) before it goes.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    void SetIsothermalRuler(float fMaxTemp, float fMinTemp, int nTempUnitType) override {
        m_ruler.set(fMaxTemp, fMinTemp, nTempUnitType);
    }
    int emittedCount() const { return m_pWorker ? m_pWorker->m_nEmitted.load() : 0; }
    int refusedCount() const { return m_pWorker ? m_pWorker->m_nRefused.load() : 0; }
    FrameBackPressure m_counters;

signals:
    void signal_cameraFrameReceived(QImage imageSrc, QImage imageDest, uint8_t* pTempData);

public slots:
    void slot_cameraFrameReceived(uint8_t* pYuvData) {
        FrameHandOver::handOverFrame(
            m_mutex, m_counters, pYuvData, CameraFrame::kBufferSize, m_ruler.bounds(),
            receivers(SIGNAL(signal_cameraFrameReceived(QImage, QImage, uint8_t*))),
            [this](const QImage& src, const QImage& dest, uint8_t* pTemp) {
                emit signal_cameraFrameReceived(src, dest, pTemp);
            });
        CameraFrame::freeBuffer(pYuvData);
    }

private:
    QMutex m_mutex;
    QThread m_thread;
    TestCameraWorker* m_pWorker = nullptr;
    FrameConverter::IsothermalRuler m_ruler;
};

// The page's side: owns every temperature block it receives.
class TestPage : public QObject {
    Q_OBJECT
public:
    int m_nFrames = 0;
    int m_nLastIndex = -1;
    bool m_bInOrder = true;
    QObject* m_pNestInto = nullptr;  // when set, the first frame delivers that object's queue

public slots:
    void slot_showCameraStream(QImage imageSrc, QImage imageDest, uint8_t* pTempData) {
        ++m_nFrames;
        EXPECT_EQ(imageSrc.size(), QSize(192, 256));
        EXPECT_FALSE(imageDest.isNull());
        int n = 0;
        std::memcpy(&n, pTempData, sizeof(n));
        m_bInOrder = m_bInOrder && n > m_nLastIndex;
        m_nLastIndex = n;
        CameraFrame::freeTempFrame(pTempData);
        if (m_pNestInto != nullptr) {
            // A receiver that runs the event queue from inside its slot lets the device's slot run
            // again while the device is still busy: those frames are dropped.
            QObject* pDevice = m_pNestInto;
            m_pNestInto = nullptr;
            QCoreApplication::sendPostedEvents(pDevice, QEvent::MetaCall);
        }
    }
};

}  // namespace

TEST(FrameHandOver, StreamStopsAtTheCeilingAndResumesWhenThePageConsumes) {
    TestCamera camera;
    TestPage page;
    QObject::connect(&camera, &TestCamera::signal_cameraFrameReceived, &page,
                     &TestPage::slot_showCameraStream, Qt::QueuedConnection);
    ASSERT_EQ(camera.OpenCamera(), 0);
    camera.stream(150);
    // The GUI thread is busy: the worker reads 101 frames, then finds the ceiling reached.
    ASSERT_TRUE(spinUntil([&] { return camera.refusedCount() > 0; }));
    EXPECT_EQ(camera.m_counters.readCount(), FrameBackPressure::kMaxOutstanding);
    EXPECT_EQ(camera.m_counters.outstanding(), FrameBackPressure::kMaxOutstanding);
    EXPECT_EQ(page.m_nFrames, 0);

    // The page catches up; the stream goes on to the end.
    ASSERT_TRUE(processUntil([&] { return page.m_nFrames == 150; }));
    EXPECT_TRUE(page.m_bInOrder);
    EXPECT_EQ(camera.m_counters.consumedCount(), 150);
    camera.CloseCamera();
}

TEST(FrameHandOver, DroppedFramesCountAsConsumedSoTheStreamNeverFreezes) {
    TestCamera camera;
    TestPage page;
    page.m_pNestInto = &camera;
    // A direct receiver runs inside the device's slot, so its nested loop finds the device busy.
    QObject::connect(&camera, &TestCamera::signal_cameraFrameReceived, &page,
                     &TestPage::slot_showCameraStream, Qt::DirectConnection);
    ASSERT_EQ(camera.OpenCamera(), 0);
    camera.stream(400);
    ASSERT_TRUE(spinUntil([&] { return camera.refusedCount() > 0; }));
    // Each pass of the nested loop inside the page's slot meets a busy device and drops frames.
    ASSERT_TRUE(processUntil([&] { return camera.m_counters.consumedCount() == 400; }));
    EXPECT_LT(page.m_nFrames, 400);
    EXPECT_GT(page.m_nFrames, 0);
    EXPECT_EQ(camera.m_counters.readCount(), 400);
    EXPECT_TRUE(page.m_bInOrder);
    camera.CloseCamera();
}

// A camera opened again while the frames of its last stream still wait in the queue: those frames
// keep their places until the device takes them, so the ceiling stays what it says.
TEST(FrameHandOver, FramesOfAnEarlierStreamKeepTheirPlacesUntilTaken) {
    FrameBackPressure counters;
    for (int i = 0; i < FrameBackPressure::kMaxOutstanding; ++i) {
        counters.countRead();
        counters.countHandedOn();
    }
    ASSERT_FALSE(counters.mayRead());
    counters.reset();
    EXPECT_EQ(counters.readCount(), 0);
    EXPECT_FALSE(counters.mayRead());
    for (int i = 0; i < FrameBackPressure::kMaxOutstanding; ++i) {
        counters.countConsumed();
    }
    for (int i = 0; i < FrameBackPressure::kMaxOutstanding; ++i) {
        ASSERT_TRUE(counters.mayRead()) << i;
        counters.countHandedOn();
    }
    EXPECT_FALSE(counters.mayRead());
}

TEST(FrameHandOver, TemperatureBlockNeedsExactlyOneOwner) {
    std::vector<uint8_t> frame(CameraFrame::kBufferSize, 0);
    QMutex mutex;
    FrameBackPressure counters;
    int nDelivered = 0;
    auto deliver = [&](const QImage&, const QImage&, uint8_t* pTemp) {
        ++nDelivered;
        CameraFrame::freeTempFrame(pTemp);
    };
    using FrameHandOver::Outcome;
    // No receiver, two receivers: the block is freed by the device, never handed out.
    EXPECT_EQ(
        FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size(), {}, 0, deliver),
        Outcome::Refused);
    EXPECT_EQ(
        FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size(), {}, 2, deliver),
        Outcome::Refused);
    // A frame of the wrong size is refused.
    EXPECT_EQ(FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size() - 4, {}, 1,
                                           deliver),
              Outcome::Refused);
    EXPECT_EQ(nDelivered, 0);
    EXPECT_EQ(
        FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size(), {}, 1, deliver),
        Outcome::Delivered);
    EXPECT_EQ(nDelivered, 1);
    // Busy device: dropped.
    mutex.lock();
    EXPECT_EQ(
        FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size(), {}, 1, deliver),
        Outcome::Dropped);
    mutex.unlock();
    EXPECT_EQ(counters.consumedCount(), 5);
}

TEST(FrameHandOver, CameraWithoutAPageFreesEveryFrame) {
    TestCamera camera;
    ASSERT_EQ(camera.OpenCamera(), 0);
    camera.stream(30);
    ASSERT_TRUE(processUntil([&] { return camera.m_counters.consumedCount() == 30; }));
    camera.CloseCamera();
}

TEST(FrameHandOver, DeviceDefaultsSucceed) {
    DeviceBase device;
    EXPECT_EQ(device.InitCamera(), 0);
    EXPECT_EQ(device.OpenCamera(), 0);
    EXPECT_TRUE(device.SetColorizeType(PublicDefsData::Colorize_IronRed, true));
    EXPECT_TRUE(device.OpenShutter());
    EXPECT_TRUE(device.SwitchTempRange(1, false));
    device.SetIsothermalRuler(30, 20, 0);
    device.CloseIsothermalRuler();
    device.CloseCamera();
    device.ReleaseCamera();
    EXPECT_EQ(device.parent(), nullptr);
    EXPECT_GE(QMetaType::type("uint8_t*"), 0);
    EXPECT_NE(QMetaType::type("uint8_t*"), static_cast<int>(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("BasicParameter*"), static_cast<int>(QMetaType::UnknownType));
}

#include "test_frame_handover.moc"
