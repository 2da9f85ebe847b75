// The first camera type (device type 0): video from its capture node through FFmpeg in a stream
// thread (CameraOrka7bThread), commands over its serial port (QSerialUser). This object lives on
// the GUI thread: it takes the thread's frames, reports the camera's parameters when they change
// and forwards the images and the temperature block.
#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <cstdint>
#include <optional>

#include "CameraFrame.h"
#include "CameraOrka7bThread.h"
#include "DeviceBase.h"
#include "FrameConverter.h"
#include "FrameHandOver.h"

class QSerialUser;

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
    // Sends the palette and range asked for while the port search ran.
    void slot_serialSearchFinished(bool bFound);

private:
    void stopThread();
    void deleteThread();
    void compareParameters(const BasicParameter& param);
    // True while the serial port search runs; starts a search first when the port has not been
    // found and none runs.
    bool serialSearchRunning();
    // Runs `command` on the serial port.
    template <typename Command>
    bool runSerialCommand(Command command);
    // Sends a value by `pSend`, or keeps it in `pending` while the port search runs (true then).
    bool sendOrKeep(std::optional<int>& pending, int nValue, bool (QSerialUser::*pSend)(int));
    // Sends what `pending` holds and clears it: false when there was a value and it failed.
    bool sendPending(std::optional<int>& pending, bool (QSerialUser::*pSend)(int));

    CameraOrka7bThread* m_pCameraThread = nullptr;
    QString m_sCameraName;
    bool m_bIsOpened = false;
    bool m_bTakesFrames = false;  // frames arriving now are handed on
    QMutex m_mutex;
    bool m_bSerialFound = false;
    // Asked for while the port search ran: sent when it ends, the newest of each.
    std::optional<int> m_nPendingColorizeType;
    std::optional<int> m_nPendingTempRange;
    FrameBackPressure m_counters;
    FrameConverter::IsothermalRuler m_isothermalRuler;

    // The values last seen from the camera.
    int m_nColorizeType;
    int m_nTempRange;
    float m_fDistance;
    float m_fEmissivity;
    float m_fAtmosphericTemp;
};
