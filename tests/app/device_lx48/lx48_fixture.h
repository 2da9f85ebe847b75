// Shared set-up of the SDK camera tests: a scratch application directory holding the stream
// configuration, the simulated bus back at its start state, and a page that owns what it receives.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <string>
#include <vector>

#include "AppPaths.h"
#include "CameraFrame.h"
#include "QCameraLx48.h"
#include "event_wait.h"
#include "usb_sim.h"

namespace lx48test {

// The product the simulated module is, with the given "control" object.
inline std::string streamConfig(const std::string& sControl, int nUvcHeight = 386) {
    return R"([{"product": "Lx48", "camera": {"format": "yuyv_and_temp", "width": 256,
  "height": 386, "image_info_height": 192, "info_line_height": 2, "temp_info_height": 192,
  "dummy_info_height": 0, "image_info_ratio": 2, "info_line_ratio": 2, "temp_line_ratio": 2,
  "dummy_info_ratio": 2, "uvc_stream": {"device_info": {"pid": "0x4321", "vid": "0x3474",
  "same_id": 0}, "width": 256, "height": )" +
           std::to_string(nUvcHeight) + R"(, "fps": 25, "frame_size_ratio": 2}},
  "control": )" +
           sControl + "}]";
}

// The SDK camera's correction tables of the source tree, copied where the application reads its
// shipped tables (the paths helper's data folder, as a test has set it).
inline void copyCorrectionTables(const QString& sSourceDir) {
    const QString sDir = AppPaths::correctionTableDir() + "/device01";
    QDir().mkpath(sDir);
    for (const char* pFile : {"highF.bin", "lowF.bin"}) {
        QFile::copy(sSourceDir + "/config/tpform/device01/" + pFile, sDir + "/" + pFile);
    }
}

inline const char* kUsbControl =
    R"({"is_usb_control": true, "usb_param": {"pid": "0x4321", "vid": "0x3474", "same_id": 0}})";

// The live page's side of the connection: owns every temperature block it receives.
class FramePage : public QObject {
    Q_OBJECT
public:
    struct Frame {
        QImage imageSrc;
        QImage imageDest;
        std::vector<uint8_t> temp;
    };
    std::vector<Frame> frames;
    std::size_t keep = 8;  // frames kept for inspection; later ones are only counted
    int count = 0;

public slots:
    void slot_showCameraStream(QImage imageSrc, QImage imageDest, uint8_t* pTempData) {
        ++count;
        if (frames.size() < keep) {
            frames.push_back({imageSrc, imageDest,
                              std::vector<uint8_t>(pTempData, pTempData + CameraFrame::kTempSize)});
        }
        CameraFrame::freeTempFrame(pTempData);
    }
};

class Lx48Test : public testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        AppPaths::setRootDir(m_root.path());
        usbsim_reset();
        usbsim_stream_set_interval_us(1, 4000);  // 250 frames a second: the 40 go quickly
        writeConfig(streamConfig(kUsbControl));
    }
    void TearDown() override {
        closeIfOpen();
        usbsim_reset();
        AppPaths::setRootDir(QString());
    }
    void writeConfig(const std::string& sText) {
        QDir(m_root.path()).mkpath("cfg");
        QFile file(AppPaths::streamConfigFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(sText.data(), static_cast<qint64>(sText.size()));
    }
    // As the live page opens the camera: create, connect, init, pending settings, open.
    int openDevice(int nPalette = 0, int nRange = 1) {
        m_pDevice = new QCameraLx48;
        QObject::connect(m_pDevice, &QCameraLx48::signal_cameraFrameReceived, &m_page,
                         &FramePage::slot_showCameraStream, Qt::QueuedConnection);
        m_pDevice->InitCamera();
        m_pDevice->SetColorizeType(static_cast<PublicDefsData::ColorizeType>(nPalette), true);
        m_pDevice->SwitchTempRange(nRange, true);
        return m_pDevice->OpenCamera();
    }
    // As the live page closes it.
    void closeDevice() {
        QObject::disconnect(m_pDevice, nullptr, &m_page, nullptr);
        m_pDevice->CloseCamera();
        m_pDevice->ReleaseCamera();
        delete m_pDevice;
        m_pDevice = nullptr;
        // Frames the device sent before it closed are still queued to the page, which owns them.
        QCoreApplication::sendPostedEvents(&m_page, QEvent::MetaCall);
    }
    void closeIfOpen() {
        if (m_pDevice != nullptr) {
            closeDevice();
        }
    }
    bool waitFrames(int n) {
        return processUntil([&] { return m_page.count >= n; });
    }

    QTemporaryDir m_root;
    FramePage m_page;
    QCameraLx48* m_pDevice = nullptr;
};

}  // namespace lx48test
