/*
 * Turns device-interface names from the notifier into camera status signals and a remembered drive
 * folder. A scan at start and later arrivals both end in announce(), which reports a camera as
 * inserted; removals end in removal(), which reports it as gone. The Lx48 can be announced from
 * its own path alone, while an RV227 path leads to a look-up in the list of capture devices, which
 * supplies the name. Disk events keep a set of names, and changes of the mount table search for
 * the drive only while that set holds something.
 */
#include "CameraDetection.h"

#include <QDebug>
#include <QDir>
#include <QStringList>

namespace {

const QLatin1String kRv227Vid("VID_1D6B");
const QLatin1String kRv227Pid("PID_0102");
const QLatin1String kLx48Vid("VID_3474");
const QLatin1String kLx48Pid("PID_4321");

// The comparison is case-sensitive, so both IDs must be in upper case in the name: "vid_1d6b" does
// not match.
bool isRv227(const QString& sPath) {
    return sPath.contains(kRv227Vid) && sPath.contains(kRv227Pid);
}

bool isLx48(const QString& sPath) {
    return sPath.contains(kLx48Vid) && sPath.contains(kLx48Pid);
}

bool isCameraDisk(const QString& sPath) {
    return sPath.contains(QLatin1String("halvik_dev")) ||
           sPath.contains(QLatin1String("HALVIK_DRV"));
}

void log(const QString& sLine) {
    qDebug().noquote() << sLine;
}

}  // namespace

CameraDetection::CameraDetection(QObject* parent)
    : QObject(parent), m_pNotifier(new DeviceNotifier(this)) {}

CameraDetection::~CameraDetection() {
    // The event thread goes before anything it could still report to.
    m_pNotifier->stop();
}

// The flag is set before anything can fail, so a failed registration is not tried again, and a
// second call cannot connect the slots twice, which would handle each event twice.
void CameraDetection::start() {
    if (m_bStarted) {
        return;
    }
    m_bStarted = true;
    connect(m_pNotifier, &DeviceNotifier::deviceArrived, this, &CameraDetection::deviceArrival);
    connect(m_pNotifier, &DeviceNotifier::deviceRemoved, this, &CameraDetection::deviceRemoval);
    connect(m_pNotifier, &DeviceNotifier::mountTableChanged, this,
            &CameraDetection::mountTableChanged);
    if (!m_pNotifier->start()) {
        log(QStringLiteral("注册失败"));
    }
    // The scan needs USB access; the connections made above stay in place without it.
    if (!m_pNotifier->isUsbAvailable()) {
        return;
    }
    QString sPath;
    if (findPresentDevice(&sPath)) {
        announce(sPath.toUpper());
    }
}

// An RV227 is accepted by its IDs alone, an Lx48 only if opening it returns 0; one that does not
// open is skipped and the search goes on. The path is written only on success and keeps its
// original case, so start() converts it before announcing.
bool CameraDetection::findPresentDevice(QString* pPath) const {
    QList<DeviceNotifier::UsbDevice> listDevices;
    if (!m_pNotifier->listUsbDevices(&listDevices)) {
        log(QStringLiteral("无法获取设备信息集"));
        return false;
    }
    for (const DeviceNotifier::UsbDevice& device : listDevices) {
        const QString& sPath = device.sDeviceName;
        log(QStringLiteral("有设备:") + sPath);
        const QString sUpper = sPath.toUpper();
        if (isLx48(sUpper)) {
            const int nResult = m_pNotifier->openUsbDevice(device);
            if (nResult != 0) {
                log(QStringLiteral("没有安装驱动"));
                continue;
            }
        } else if (!isRv227(sUpper)) {
            continue;
        }
        log(QStringLiteral("找到设备:") + sPath);
        *pPath = sPath;
        return true;
    }
    return false;
}

// For example, "a#b#7&1c&0&0000#d" has four parts, the third splits into "7", "1c", "0" and
// "0000", and the result is "0000". Empty parts count too. The output is left untouched when
// either count is wrong.
bool CameraDetection::captureInstance(const QString& sName, QString* pInstance) {
    const QStringList listParts = sName.split(QLatin1Char('#'), Qt::KeepEmptyParts);
    if (listParts.size() != 4) {
        log(QStringLiteral("camera logic error"));
        return false;
    }
    const QStringList listInstance = listParts[2].split(QLatin1Char('&'), Qt::KeepEmptyParts);
    if (listInstance.size() != 4) {
        log(QStringLiteral("camera logic error"));
        return false;
    }
    *pInstance = listInstance[3];
    return true;
}

void CameraDetection::announce(const QString& sPath) {
    if (isLx48(sPath)) {
        m_bCameraPresent = true;
        m_sCameraName.clear();
        emit signal_setCameraStatus(true, QString(), PublicDefsData::Device_Lx48, sPath);
        return;
    }
    // From here the given path no longer matters: the first supported entry of the capture list
    // decides type, name and the path sent. With no such entry nothing is emitted and the state
    // stays as it was.
    const QList<DeviceNotifier::CaptureDevice> listCameras = m_pNotifier->captureDevices();
    if (listCameras.isEmpty()) {
        log(QStringLiteral("没有找到摄像头设备"));
        return;
    }
    for (const DeviceNotifier::CaptureDevice& camera : listCameras) {
        const QString sDevice = camera.sDeviceName.toUpper();
        PublicDefsData::DeviceType eType;
        if (isRv227(sDevice)) {
            eType = PublicDefsData::Device_RV227;
        } else if (isLx48(sDevice)) {
            eType = PublicDefsData::Device_Lx48;
        } else {
            continue;
        }
        m_sCameraName = QStringLiteral("video=") + camera.sDescription;
        m_bCameraPresent = true;
        emit signal_setCameraStatus(true, m_sCameraName, eType, camera.sDeviceName);
        return;
    }
}

// The title signal goes out for any name, even one that matches neither camera. The stored camera
// name is kept, so the status signal can still carry it.
void CameraDetection::removal(const QString& sPath) {
    emit signal_setOnlineTitleStatus(false);
    if (isRv227(sPath)) {
        m_bCameraPresent = false;
        emit signal_setCameraStatus(false, m_sCameraName, PublicDefsData::Device_RV227, sPath);
    } else if (isLx48(sPath)) {
        m_bCameraPresent = false;
        emit signal_setCameraStatus(false, m_sCameraName, PublicDefsData::Device_Lx48, sPath);
    }
}

void CameraDetection::deviceArrival(DeviceNotifier::InterfaceClass eClass, const QString& sName) {
    switch (eClass) {
        case DeviceNotifier::Interface_Capture: {
            QString sInstance;
            // A camera with several capture interfaces sends an arrival for each; taking only
            // instance "0000" announces it once.
            if (captureInstance(sName, &sInstance) && sInstance == QLatin1String("0000")) {
                log(QStringLiteral("USB摄像头插入"));
                announce(sName.toUpper());
            }
            break;
        }
        case DeviceNotifier::Interface_Disk:
            if (isCameraDisk(sName)) {
                log(QStringLiteral("U盘插入"));
                // The name is remembered because the volume may not be mounted yet;
                // mountTableChanged() then repeats the search.
                m_setCameraDisks.insert(sName);
                findCameraDrive();
            }
            break;
        case DeviceNotifier::Interface_UsbDevice:
            if (isLx48(sName)) {
                QString sFound;
                // An Lx48 that has arrived may still fail to open, so the scan is run again; if it
                // finds no usable camera, the device is reported as removed.
                if (findPresentDevice(&sFound)) {
                    announce(sName);
                } else {
                    removal(sName);
                    log(QStringLiteral("插入设备无效"));
                }
            }
            break;
    }
}

void CameraDetection::deviceRemoval(DeviceNotifier::InterfaceClass eClass, const QString& sName) {
    switch (eClass) {
        case DeviceNotifier::Interface_Capture: {
            QString sInstance;
            if (captureInstance(sName, &sInstance) && sInstance == QLatin1String("0000")) {
                log(QStringLiteral("USB摄像头拔出"));
                removal(sName.toUpper());
            }
            break;
        }
        case DeviceNotifier::Interface_UsbDevice:
            if (isLx48(sName)) {
                removal(sName);
            }
            break;
        case DeviceNotifier::Interface_Disk:
            // Removing a name that is not in the set does nothing, so other disks need no test
            // here.
            m_setCameraDisks.remove(sName);
            break;
    }
}

void CameraDetection::findCameraDrive() {
    // Every removable volume is looked at; the last with the camera's folder wins.
    for (const QString& sRoot : m_pNotifier->removableVolumes()) {
        // With the root "/media/x" this tests for "/media/x/RV227". If no volume has the folder,
        // the earlier root is kept.
        if (QDir(QStringLiteral("%1/RV227").arg(sRoot)).exists()) {
            m_sCameraDriveRoot = sRoot;
            log(QStringLiteral("U盘存在，路径：") + sRoot);
        } else {
            log(QStringLiteral("不是RV227的U盘"));
        }
    }
}

void CameraDetection::mountTableChanged() {
    // The camera's drive is mounted some time after its disk appears.
    if (!m_setCameraDisks.isEmpty()) {
        findCameraDrive();
    }
}
