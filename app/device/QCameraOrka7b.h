// The first camera type (device type 0): video from its capture node through FFmpeg in a stream
// thread (CameraOrka7bThread), commands over its serial port (QSerialUser). This object lives on
// the GUI thread: it takes the thread's frames, reports the camera's parameters when they change
// and forwards the images and the temperature block.
#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <cstdint>

#include "CameraFrame.h"
#include "CameraOrka7bThread.h"
#include "DeviceBase.h"
#include "FrameConverter.h"
#include "FrameHandOver.h"

class QCameraOrka7b : public DeviceBase {
    Q_OBJECT
public:
    QCameraOrka7b();
    ~QCameraOrka7b() override;

    int InitCamera() override;
    void ReleaseCamera() override;
    int OpenCamera() override;
    void CloseCamera() override;
    void SetCameraName(QString sCameraName) override;
    void SetIsothermalRuler(float fMaxTemp, float fMinTemp, int nTempUnitType) override;
    void CloseIsothermalRuler() override;
    bool SetColorizeType(PublicDefsData::ColorizeType eTypeId, bool bIsPending) override;
    bool OpenShutter() override;
    bool SwitchTempRange(int nTempRange, bool bIsPending) override;
    // A capture-interface name is matched (in any letter case) with the one of the node the
    // stream reads.
    bool IsOpenedDevice(const QString& sDevicePath) const override;

    // Frames emitted by the stream thread and frames handled here.
    const FrameBackPressure& frameCounters() const { return m_counters; }
    CameraOrka7bThread* streamThread() const { return m_pCameraThread; }
    bool isOpened() const { return m_bIsOpened; }

signals:
    void signal_cameraFrameReceived(QImage imageSrc, QImage imageDest, uint8_t* pTempData);
    void signal_cameraFailed();
    void signal_setColorizeType(PublicDefsData::ColorizeType eTypeId);
    void signal_setTempRange(int nTempRange);
    void signal_setDistance(float fDistance);
    void signal_setEmissivity(float fEmissivity);
    void signal_setAtmosphericTemp(float fAtmosphericTemp);

public slots:
    void slot_cameraFrameReceived(QImage imageSrc, QImage imageDest, uint8_t* pTempData,
                                  BasicParameter* pParam);
    void slot_cameraFailed();

private:
    void stopThread();
    void deleteThread();
    void compareParameters(const BasicParameter& param);
    // Runs `command` on the serial port, searching for it first when it has not been found.
    template <typename Command>
    bool runSerialCommand(Command command);

    CameraOrka7bThread* m_pCameraThread = nullptr;
    QString m_sCameraName;
    bool m_bIsOpened = false;
    bool m_bTakesFrames = false;  // frames arriving now are handed on
    QMutex m_mutex;
    bool m_bSerialFound = false;
    FrameBackPressure m_counters;
    FrameConverter::IsothermalRuler m_isothermalRuler;

    // The values last seen from the camera.
    int m_nColorizeType;
    int m_nTempRange;
    float m_fDistance;
    float m_fEmissivity;
    float m_fAtmosphericTemp;
};
