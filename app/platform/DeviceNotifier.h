// Device arrival and removal on Linux, told in the Windows interface form so that the detection
// rules are written once.
//
// USB devices come from libusb: a context of the notifier's own, a hot-plug callback registered
// before the start enumeration (without LIBUSB_HOTPLUG_ENUMERATE) and an event thread. The callback
// only copies the device's ids, bus, port and address into a queue and wakes the GUI thread, which
// reports them in order. Every USB arrival or removal schedules a short series of rescans of
// <sysfs>/class/video4linux and <sysfs>/class/block (0.25 s to 4 s after it), whose differences
// from the last scan are reported as capture and disk arrivals and removals. A change of the mount
// table is reported as well.
//
// Names:
//   USB device  \\?\USB#VID_xxxx&PID_xxxx#<bus>&<port>&<address>#{A5DCBF10-...}
//   capture     \\?\USB#VID_xxxx&PID_xxxx&MI_nn#<bus>&<devpath>&0&<index, 4
//   digits>#{65E8773D-...}\GLOBAL disk
//   \\?\USBSTOR#Disk&Ven_<vendor>&Prod_<model>&Rev_<rev>#<serial>&0#{53F56307-...}
// Device strings in them lose '#', '&' and blanks. The capture nodes of the SDK camera (3474:4321)
// are left out: libuvc detaches the kernel driver to stream, so they come and go with streaming.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QSocketNotifier;
struct libusb_context;
struct DeviceEventQueue;

class DeviceNotifier : public QObject {
    Q_OBJECT

public:
    // The device-interface classes reported (numbered as the window registers them).
    enum InterfaceClass {
        Interface_Capture = 1,
        Interface_UsbDevice = 2,
        Interface_Disk = 3,
    };
    Q_ENUM(InterfaceClass)

    static const char* const kGuidCapture;    // {65E8773D-8F56-11D0-A3B9-00A0C9223196}
    static const char* const kGuidUsbDevice;  // {A5DCBF10-6530-11D2-901F-00C04FB951ED}
    static const char* const kGuidDisk;       // {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}

    struct UsbDevice {
        QString sDeviceName;
        quint16 nVendorId = 0;
        quint16 nProductId = 0;
        quint8 nBus = 0;
        quint8 nPort = 0;
        quint8 nAddress = 0;
    };
    struct CaptureDevice {
        QString sDeviceName;   // Windows interface form
        QString sDescription;  // the driver's name of the device (sysfs "name")
        QString sNode;         // <dev>/videoN
    };
    struct Disk {
        QString sDeviceName;  // Windows interface form
        QString sBlockName;   // sdX
        bool bRemovable = false;
    };
    struct MountedVolume {
        QString sRootPath;
        QString sDevice;  // the mounted device, e.g. /dev/sdb1
    };

    explicit DeviceNotifier(QObject* parent = nullptr);
    ~DeviceNotifier() override;

    // Settings for tests, made before start().
    void setSysfsRoot(const QString& sRoot) { m_sSysfsRoot = sRoot; }
    void setDevRoot(const QString& sRoot) { m_sDevRoot = sRoot; }
    void setMountInfoPath(const QString& sPath) { m_sMountInfoPath = sPath; }
    void setVolumeSource(std::function<QList<MountedVolume>()> fnVolumes) {
        m_fnVolumes = std::move(fnVolumes);
    }
    // Pauses before each rescan after a USB event, in milliseconds.
    void setRescanDelays(const QList<int>& listDelaysMs) { m_listRescanDelays = listDelaysMs; }

    // Takes the first scan of capture devices and disks, watches the mount table, makes the libusb
    // context, registers the hot-plug callback, lists the present USB devices and starts the event
    // thread. False when hot-plug events cannot be had (isUsbAvailable() tells whether libusb
    // itself works). A second call does nothing until stop().
    bool start();
    // Deregisters the callback, joins the event thread and frees the context; pending events are
    // dropped. The destructor calls it.
    void stop();
    bool isUsbAvailable() const { return m_pContext != nullptr; }

    // The USB devices on the bus now, from a fresh enumeration; false when it fails.
    bool listUsbDevices(QList<UsbDevice>* pList) const;
    // Opens and closes the device (the driver test); 0 or the libusb error.
    int openUsbDevice(const UsbDevice& device) const;
    // Capture devices, disks and removable USB volumes present now.
    QList<CaptureDevice> captureDevices() const;
    QList<Disk> disks() const;
    QStringList removableVolumes() const;  // root paths

    int rescanCount() const { return m_nRescanCount; }
    bool isRescanPending() const { return m_rescanTimer.isActive(); }

    static QString usbDeviceName(quint16 nVendorId, quint16 nProductId, quint8 nBus, quint8 nPort,
                                 quint8 nAddress);
    // The bus and address in a USB device name made by usbDeviceName (any letter case); false for
    // any other name.
    static bool usbLocationOf(const QString& sName, quint8* pBus, quint8* pAddress);
    // Drops '#', '&' and blanks, which would break the name's fields.
    static QString cleanDeviceString(const QString& sText);

signals:
    void deviceArrived(DeviceNotifier::InterfaceClass eClass, const QString& sName);
    void deviceRemoved(DeviceNotifier::InterfaceClass eClass, const QString& sName);
    void mountTableChanged();

private:
    void runEvents();
    void takeUsbEvents();
    void scheduleRescan();
    void rescan();

    QString m_sSysfsRoot = QStringLiteral("/sys");
    QString m_sDevRoot = QStringLiteral("/dev");
    QString m_sMountInfoPath = QStringLiteral("/proc/self/mountinfo");
    std::function<QList<MountedVolume>()> m_fnVolumes;
    QList<int> m_listRescanDelays = {250, 250, 500, 1000, 2000};

    bool m_bStarted = false;
    libusb_context* m_pContext = nullptr;
    int m_nHotplugHandle = 0;
    bool m_bHotplugRegistered = false;
    std::unique_ptr<DeviceEventQueue> m_pQueue;
    QSocketNotifier* m_pQueueNotifier = nullptr;
    std::thread m_eventThread;
    std::atomic<bool> m_bStop{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;

    int m_nMountInfoFd = -1;
    QSocketNotifier* m_pMountNotifier = nullptr;

    QMap<quint16, UsbDevice> m_mapPresentUsb;  // by bus << 8 | address
    QSet<QString> m_setCaptureNames;
    QSet<QString> m_setDiskNames;
    QTimer m_rescanTimer;
    int m_nRescanStep = 0;
    int m_nRescanCount = 0;
};
