// The first camera type's stream thread: reads the camera's capture node through FFmpeg's v4l2
// input (256 x 386 yuyv422 at 25 frames a second), turns every picture into the two images, the
// temperature block and the BasicParameter of its information lines, and emits them to the device.
//
// The camera is named as the live page names it, "video=" + the capture device's description; the
// node is the capture device of that description (the first interface's when there are several).
// No read blocks for good: the v4l2 input is read without blocking and a plain file or FIFO (the
// tests' stand-in) through a read that polls in slices, both checked against the running flag, so
// a stalled camera never holds up a stop.
//
// A camera that sends pictures but none of them usable (another size or pixel format) for
// kUnusablePicturesMs fails the stream: the failure is logged once, naming the picture it sent,
// and reported like a lost camera, so the page does not wait for a picture for good.
#pragma once

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "CameraFrame.h"
#include "FrameConverter.h"
#include "FrameHandOver.h"

class CameraOrka7bThread : public QThread {
    Q_OBJECT
public:
    // `pCounters` (emitted and consumed frames) and `pRuler` (the isothermal highlight) belong to
    // the device, which outlives the thread.
    CameraOrka7bThread(FrameBackPressure* pCounters, const FrameConverter::IsothermalRuler* pRuler);
    // Stops the stream and joins the thread.
    ~CameraOrka7bThread() override;

    static constexpr int kFrameSleepMs = 10;  // pause after each decoded picture
    static constexpr int kReadSliceMs = 20;   // a waiting read looks at the running flag this often
    // Longest run of unusable pictures before the stream fails.
    static constexpr int kUnusablePicturesMs = 3000;

    void SetCameraName(const QString& sCameraName) { m_sCameraName = sCameraName; }
    void SetRunning(bool bRunning) { m_bRunning = bRunning; }
    bool IsRunning() const { return m_bRunning.load(); }

    // The capture node of a camera name ("video=" + description) under the sysfs and /dev roots;
    // empty when there is none. `pDeviceName` takes the node's capture-interface name.
    static QString captureNodeOf(const QString& sCameraName, QString* pDeviceName = nullptr);
    // Any thread. The capture-interface name of the node the stream reads; empty before the
    // stream has looked it up.
    QString OpenedDeviceName() const;

    // Tests: where capture devices are looked up, and the input read in place of v4l2 (FFmpeg's
    // demuxer name and its options; an empty name restores v4l2) with the pause after a picture.
    static void SetCaptureRoots(const QString& sSysfsRoot, const QString& sDevRoot);
    static void SetInputOverride(const QString& sFormat, const QMap<QString, QString>& mapOptions,
                                 int nFrameSleepMs);
    // Tests: the clock (milliseconds) that times a run of unusable pictures; empty: the steady
    // clock.
    static void SetClock(std::function<qint64()> fnNowMs);

    // Copies a decoded picture (rows of `nLineSize` bytes) into a whole CameraFrameBuffer. Only a
    // yuyv422 picture 256 wide and at least 386 high is taken; false for any other, which is
    // never read.
    static bool copyPicture(const uint8_t* pData, int nLineSize, int nWidth, int nHeight,
                            bool bYuyv422, std::vector<uint8_t>* pFrame);

signals:
    void signal_cameraFrameReceived(QImage imageSrc, QImage imageDest, uint8_t* pTempData,
                                    BasicParameter* pParam);
    void signal_cameraFailed();

protected:
    void run() override;

private:
    void stream();
    void takeFrame(const std::vector<uint8_t>& frame);

    FrameBackPressure* m_pCounters;
    const FrameConverter::IsothermalRuler* m_pRuler;
    QString m_sCameraName;
    std::atomic<bool> m_bRunning{false};
    mutable QMutex m_deviceNameMutex;
    QString m_sOpenedDeviceName;
};
