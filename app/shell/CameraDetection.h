// Camera and camera-drive detection: which plugged devices are supported cameras, under which
// name and type the live page is told about them, and where the RV227 camera's USB drive is.
//
// The rules work on device-interface names in their Windows form, as DeviceNotifier reports them:
// a scan of the present USB devices at start, arrivals and removals of capture interfaces, USB
// devices and disks while running, the list of capture devices for the RV227 camera's name, and
// the removable volumes for its drive. The SDK camera passes the driver test when libusb can open
// it. Everything runs on the GUI thread; problems are only logged.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include "DeviceNotifier.h"
#include "PublicDefsData.h"

class CameraDetection : public QObject {
    Q_OBJECT

public:
    explicit CameraDetection(QObject* parent = nullptr);
    ~CameraDetection() override;

    // The notifier that feeds the rules; its roots and sources may be set before start().
    DeviceNotifier* notifier() const { return m_pNotifier; }

    // Registers for device events and announces a supported camera that is already plugged in.
    // Runs once; without libusb, "注册失败" is logged and detection stays off.
    void start();

    bool isCameraPresent() const { return m_bCameraPresent; }
    QString cameraName() const { return m_sCameraName; }
    QString cameraDriveRoot() const { return m_sCameraDriveRoot; }

    // The rules on one arrival or removal of a device interface.
    void deviceArrival(DeviceNotifier::InterfaceClass eClass, const QString& sName);
    void deviceRemoval(DeviceNotifier::InterfaceClass eClass, const QString& sName);

    // Walks the present USB devices: the first RV227 camera, or SDK camera that libusb opens.
    bool findPresentDevice(QString* pPath) const;

    // Splits a capture-interface name at '#' (4 parts) and its third part at '&' (4 parts); the
    // last of those is the interface instance ("0000" for a device's first capture interface).
    static bool captureInstance(const QString& sName, QString* pInstance);

signals:
    // `sDevicePath`: the device that arrived or left (a USB device or capture-interface name), so
    // that a removal can be matched with the camera that is open.
    void signal_setCameraStatus(bool bIsInsert, QString sCameraName,
                                PublicDefsData::DeviceType eDeviceType, QString sDevicePath);
    void signal_setOnlineTitleStatus(bool bIsEnabeld);

private:
    void announce(const QString& sPath);
    void removal(const QString& sPath);
    void findCameraDrive();
    void mountTableChanged();

    DeviceNotifier* m_pNotifier = nullptr;
    bool m_bStarted = false;
    bool m_bCameraPresent = false;
    QString m_sCameraName;
    QString m_sCameraDriveRoot;
    QSet<QString> m_setCameraDisks;  // the RV227 camera's disks plugged in, by name
};
