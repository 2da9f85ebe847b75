// The camera device the live page drives. Both camera types implement every operation; the
// defaults here succeed and do nothing.
#pragma once

#include <QObject>
#include <QString>

#include "PublicDefsData.h"

class DeviceBase : public QObject {
    Q_OBJECT
public:
    DeviceBase();
    ~DeviceBase() override;

    virtual int InitCamera();
    virtual void ReleaseCamera();
    virtual int OpenCamera();
    virtual void CloseCamera();
    virtual void SetCameraName(QString sCameraName);
    virtual void SetIsothermalRuler(float fMaxTemp, float fMinTemp, int nTempUnitType);
    virtual void CloseIsothermalRuler();
    virtual bool SetColorizeType(PublicDefsData::ColorizeType eTypeId, bool bIsPending);
    virtual bool OpenShutter();
    virtual bool SwitchTempRange(int nTempRange, bool bIsPending);
    // Whether a device that was removed (named as the detection names it) is the camera this
    // object streams from. True when it cannot tell (no name, or nothing opened yet).
    virtual bool IsOpenedDevice(const QString& sDevicePath) const;
};
