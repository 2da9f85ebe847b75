// A first-type camera on a scratch sysfs whose capture node is a FIFO fed by the simulated capture
// stream, read through FFmpeg's rawvideo input; its serial port is a pseudo-terminal peer.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "AppSettings.h"
#include "CameraOrka7bThread.h"
#include "QCameraOrka7b.h"
#include "QSerialUser.h"
#include "camera_command_peer.h"
#include "capture_stream.h"
#include "fake_sysfs.h"
#include "hang_guard.h"
#include "scoped_thread.h"
#include "event_wait.h"

// What the live page would see of a device.
struct DeviceRecord {
    int nFrames = 0;
    int nFailures = 0;
    QImage lastSrc;
    QImage lastDest;
    std::vector<uint8_t> firstTemp;
    std::vector<int> listColorize;
    std::vector<int> listRange;
    std::vector<float> listDistance;
    std::vector<float> listEmissivity;
    std::vector<float> listAtmospheric;

    int parameterSignals() const {
        return static_cast<int>(listColorize.size() + listRange.size() + listDistance.size() +
                                listEmissivity.size() + listAtmospheric.size());
    }
};

class Orka7bTest : public testing::Test {
protected:
    static constexpr const char* kDescription = "RV227 Camera";
    // The identity wait of the port search. Only a port that never answers waits it out; the
    // camera's port answers at once, and a test with silent ports ahead of it unplugs each of them
    // once the search has put its query to it. So this is a safety net on a busy machine, where a
    // short wait could pass before the camera's answer arrives.
    static constexpr int kIdentityWaitMs = 30000;
    // Safety net of the waits for what a peer hears or its camera does.
    static constexpr int kPeerWaitMs = 30000;

    void SetUp() override {
        const QString sUsb = m_sysfs.addUsbDevice(1, "2", 0x1D6B, 0x0102);
        m_sysfs.addVideoNode(sUsb, 0, "video0", kDescription, 0, false);
        // The camera's second node (instance 0001) is no picture; it must not be taken.
        m_sysfs.addVideoNode(sUsb, 0, "video1", kDescription, 1, true);
        m_sFifo = m_sysfs.devRoot() + "/video0";
        ASSERT_TRUE(simcapture::make_fifo(m_sFifo.toStdString()));
        CameraOrka7bThread::SetCaptureRoots(m_sysfs.sysRoot(), m_sysfs.devRoot());
        setInputSize("256x386", "yuyv422");

        QSerialUser::SetIdentityWaitMs(kIdentityWaitMs);
        QSerialUser::SetPortLister([this] { return m_listPorts; });
        // A port remembered by an earlier test may be a new peer's by now.
        QSerialUser::getInstance()->ForgetPort();

        // The camera's first frames report what the settings hold.
        const vexmor::sim::SceneSettings scene;
        g_eColorizeType = static_cast<int>(scene.palette);
        g_nTempRange = static_cast<int>(scene.temperature_range);
        g_fDistance = scene.distance;
        g_fEmissivity = scene.emissivity;
        g_fAtmosphericTemp = scene.ambient;
    }
    void TearDown() override {
        m_pDevice.reset();
        m_pProducer.reset();
        // A search still running lists this test's ports and talks to its peers.
        QSerialUser::getInstance()->WaitSerialSearch(-1);
        m_pPeer.reset();
        QSerialUser::SetPortLister(nullptr);
        QSerialUser::SetIdentityWaitMs(0);
        CameraOrka7bThread::SetInputOverride(QString(), {}, 0);
        CameraOrka7bThread::SetCaptureRoots(QString(), QString());
        CameraOrka7bThread::SetClock(nullptr);
    }

    static void setInputSize(const char* pSize, const char* pFormat) {
        CameraOrka7bThread::SetInputOverride(
            "rawvideo", {{"video_size", pSize}, {"pixel_format", pFormat}, {"framerate", "25"}}, 0);
    }

    void startProducer() {
        m_pProducer = std::make_unique<simcapture::CaptureProducer>(m_sFifo.toStdString(), m_state);
        m_pProducer->start();
    }

    void addCameraPeer() {
        m_pPeer = std::make_unique<simserial::CameraCommandPeer>(simserial::CommandPeerKind::camera,
                                                                 m_state);
        m_listPorts = QStringList{QString::fromStdString(m_pPeer->path())};
    }

    // A device named after the camera, watched as the live page would.
    QCameraOrka7b& makeDevice() {
        m_pDevice = std::make_unique<QCameraOrka7b>();
        m_pContext = std::make_unique<QObject>();
        QCameraOrka7b* pDevice = m_pDevice.get();
        QObject* pContext = m_pContext.get();
        QObject::connect(pDevice, &QCameraOrka7b::signal_cameraFrameReceived, pContext,
                         [this](QImage imageSrc, QImage imageDest, uint8_t* pTempData) {
                             ++m_record.nFrames;
                             m_record.lastSrc = imageSrc;
                             m_record.lastDest = imageDest;
                             if (m_record.firstTemp.empty()) {
                                 m_record.firstTemp.assign(pTempData,
                                                           pTempData + CameraFrame::kTempSize);
                             }
                             CameraFrame::freeTempFrame(pTempData);
                         });
        QObject::connect(pDevice, &QCameraOrka7b::signal_cameraFailed, pContext,
                         [this] { ++m_record.nFailures; });
        QObject::connect(
            pDevice, &QCameraOrka7b::signal_setColorizeType, pContext,
            [this](PublicDefsData::ColorizeType e) { m_record.listColorize.push_back(e); });
        QObject::connect(pDevice, &QCameraOrka7b::signal_setTempRange, pContext,
                         [this](int n) { m_record.listRange.push_back(n); });
        QObject::connect(pDevice, &QCameraOrka7b::signal_setDistance, pContext,
                         [this](float f) { m_record.listDistance.push_back(f); });
        QObject::connect(pDevice, &QCameraOrka7b::signal_setEmissivity, pContext,
                         [this](float f) { m_record.listEmissivity.push_back(f); });
        QObject::connect(pDevice, &QCameraOrka7b::signal_setAtmosphericTemp, pContext,
                         [this](float f) { m_record.listAtmospheric.push_back(f); });
        pDevice->SetCameraName(QStringLiteral("video=") + kDescription);
        return *pDevice;
    }

    bool waitFrames(int nFrames) {
        return processUntil([&] { return m_record.nFrames >= nFrames; });
    }

    // Waits for the stream thread to end by itself.
    bool waitThreadEnd() {
        return m_pDevice->streamThread() != nullptr && m_pDevice->streamThread()->wait(20000);
    }

    FakeSysfs m_sysfs;
    QString m_sFifo;
    simcapture::CameraState m_state;
    std::unique_ptr<simcapture::CaptureProducer> m_pProducer;
    std::unique_ptr<simserial::CameraCommandPeer> m_pPeer;
    QStringList m_listPorts;
    DeviceRecord m_record;
    std::unique_ptr<QObject> m_pContext;
    std::unique_ptr<QCameraOrka7b> m_pDevice;
};
