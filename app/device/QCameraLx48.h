// The SDK camera (device type 1): a camera module reached over USB through the module SDK. Its
// worker (CameraLx48Thread) runs the stream in a thread of its own; this object lives on the GUI
// thread, turns every frame into the two images and the temperature block, and forwards them.
#pragma once

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QString>
#include <cstdint>

#include "CameraLx48Thread.h"
#include "DeviceBase.h"
#include "FrameConverter.h"
#include "FrameHandOver.h"

class QCameraLx48 : public DeviceBase {
    Q_OBJECT
public:
    QCameraLx48();
    ~QCameraLx48() override;

    // Longest wait of CloseCamera for the worker to release the stream. The close ends a frame
    // read at once; this bound only covers an SDK call that does not return in time (the length
    // of a whole frame read and a margin).
    static constexpr int kCloseWaitMs = CameraLx48Thread::kReadTimeoutMs + 1000;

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
    // A USB device name of the camera's ids is matched by the bus and address of the camera the
    // stream opened.
    bool IsOpenedDevice(const QString& sDevicePath) const override;

    // Frames read and handed on by the stream loop and frames taken here (the back-pressure
    // between the two).
    const FrameBackPressure& frameCounters() const { return m_counters; }
    // SDK palette index of a palette id (0 for an id not in the map).
    int paletteIndexOf(int nColorizeType) const {
        return m_mapColorizeType.value(nColorizeType, 0);
    }

signals:
    void signal_startCameraStreaming();
    void signal_cameraFrameReceived(QImage imageSrc, QImage imageDest, uint8_t* pTempData);
    void signal_cameraFailed();

public slots:
    void slot_cameraFrameReceived(uint8_t* pYuvDatat);
    void slot_cameraFailed();

private:
    void deleteWorker();

    CameraLx48Thread* m_pCameraThread = nullptr;
    QString m_sCameraName;
    bool m_bIsOpened = false;     // a stream was requested and not closed (GUI thread)
    bool m_bTakesFrames = false;  // frames arriving now are handed on (GUI thread)
    QMutex m_mutex;
    FrameConverter::IsothermalRuler m_isothermalRuler;
    QMap<int, int> m_mapColorizeType;
    FrameBackPressure m_counters;
};
