/*
 * Gives the camera interface defaults that ignore their arguments and report success: 0 from the
 * int operations, true from the bool ones. The constructor does the only real work, registering
 * the meta types before a derived constructor's body can make connections.
 */
#include "DeviceBase.h"

#include "DeviceMetaTypes.h"

DeviceBase::DeviceBase() : QObject(nullptr) {
    // Every device hands frames across threads; the argument types must be known before the first
    // queued connection is made.
    registerDeviceMetaTypes();
}

DeviceBase::~DeviceBase() = default;

int DeviceBase::InitCamera() {
    return 0;
}

void DeviceBase::ReleaseCamera() {}

int DeviceBase::OpenCamera() {
    return 0;
}

void DeviceBase::CloseCamera() {}

void DeviceBase::SetCameraName(QString sCameraName) {
    Q_UNUSED(sCameraName);
}

void DeviceBase::SetIsothermalRuler(float fMaxTemp, float fMinTemp, int nTempUnitType) {
    Q_UNUSED(fMaxTemp);
    Q_UNUSED(fMinTemp);
    Q_UNUSED(nTempUnitType);
}

void DeviceBase::CloseIsothermalRuler() {}

bool DeviceBase::SetColorizeType(PublicDefsData::ColorizeType eTypeId, bool bIsPending) {
    Q_UNUSED(eTypeId);
    Q_UNUSED(bIsPending);
    return true;
}

bool DeviceBase::OpenShutter() {
    return true;
}

bool DeviceBase::SwitchTempRange(int nTempRange, bool bIsPending) {
    Q_UNUSED(nTempRange);
    Q_UNUSED(bIsPending);
    return true;
}

// With this default, the removal of any device counts as the loss of this camera.
bool DeviceBase::IsOpenedDevice(const QString& sDevicePath) const {
    Q_UNUSED(sDevicePath);
    return true;
}
