/*
 * Reports USB devices, capture nodes and USB disks that come and go, under names shaped like
 * Windows device paths. USB events reach the GUI thread from libusb's event thread through a queue
 * and an eventfd; takeUsbEvents() reports them and schedules rescans, which read sysfs and report
 * capture nodes and disks by comparing sets of names. The delays leave the system time to make the
 * nodes. start() records what is present as the baseline for those comparisons, and stop() joins
 * the thread before it frees what the thread uses.
 */
#include "DeviceNotifier.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStorageInfo>

#include <libusb.h>

#include <cerrno>
#include <deque>
#include <utility>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Each kind of name carries its own GUID, and usbLocationOf() tells a USB device name from the
// others by it.
const char* const DeviceNotifier::kGuidCapture = "{65E8773D-8F56-11D0-A3B9-00A0C9223196}";
const char* const DeviceNotifier::kGuidUsbDevice = "{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
const char* const DeviceNotifier::kGuidDisk = "{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}";

namespace {

// The SDK camera, whose capture nodes are left out.
constexpr quint16 kSdkVendorId = 0x3474;
constexpr quint16 kSdkProductId = 0x4321;

// Sysfs attributes are short; anything longer is not what it claims to be.
constexpr qint64 kMaxAttributeBytes = 256;
// Entries of a class directory looked at, and levels walked up to the USB device.
constexpr int kMaxClassEntries = 1024;
constexpr int kMaxAncestorLevels = 32;
// Longest pause of the event thread after a failing event loop.
constexpr int kMaxBackoffMs = 1000;

// Plain values, so that nothing in the queue depends on a libusb_device after the callback has
// returned.
struct UsbEvent {
    bool bArrived;
    quint16 nVendorId;
    quint16 nProductId;
    quint8 nBus;
    quint8 nPort;
    quint8 nAddress;
};

// The value of a sysfs attribute, without its trailing newline; false when it is missing, not a
// file or too long.
bool readAttribute(const QString& sPath, QByteArray* pValue) {
    const QFileInfo info(sPath);
    if (!info.isFile()) {
        return false;
    }
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // One byte more than allowed is asked for, so a value of 257 bytes or more shows itself as too
    // long instead of being cut silently.
    const QByteArray bytes = file.read(kMaxAttributeBytes + 1);
    if (bytes.size() > kMaxAttributeBytes) {
        return false;
    }
    *pValue = bytes.trimmed();
    return true;
}

// Reads an unsigned number strictly and leaves `*pValue` alone on failure. "046d" in base 16 with
// at most 4 digits gives 1133; an empty value, a fifth digit or a number above `nMax` fails.
bool readNumber(const QString& sPath, int nBase, int nMaxDigits, uint nMax, uint* pValue) {
    QByteArray value;
    if (!readAttribute(sPath, &value) || value.isEmpty() || value.size() > nMaxDigits) {
        return false;
    }
    // toUInt() by itself would also take a sign or a "0x" prefix, so each character is checked
    // first.
    for (const char c : value) {
        const bool bDigit = (c >= '0' && c <= '9') ||
                            (nBase == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!bDigit) {
            return false;
        }
    }
    bool bOk = false;
    const uint nValue = value.toUInt(&bOk, nBase);
    if (!bOk || nValue > nMax) {
        return false;
    }
    *pValue = nValue;
    return true;
}

// An empty attribute counts as success and gives an empty text; callers that need content have to
// check for it.
bool readText(const QString& sPath, QString* pText) {
    QByteArray value;
    if (!readAttribute(sPath, &value)) {
        return false;
    }
    *pText = QString::fromUtf8(value);
    return true;
}

// What a class entry hangs below: its USB interface (when there is one) and its USB device.
struct UsbAncestry {
    // Stays empty when no interface directory is met on the way up to the device; captureDevices()
    // rejects such an entry.
    QString sInterfaceDir;
    QString sDeviceDir;
    quint16 nVendorId = 0;
    quint16 nProductId = 0;
    uint nBus = 0;
    QString sDevPath;
};

// Walks up from the canonical path of `sEntry` inside `sRoot` (canonical) to the first USB device
// directory (one with idVendor). False when there is none or its attributes are bad.
bool findUsbAncestry(const QString& sRoot, const QString& sEntry, UsbAncestry* pAncestry) {
    // Class entries are usually links into the device tree. Only the resolved path has the
    // interface and the device among its parents.
    QString sDir = QFileInfo(sEntry).canonicalFilePath();
    if (sDir.isEmpty()) {
        return false;  // broken link or a loop
    }
    for (int nLevel = 0; nLevel < kMaxAncestorLevels; ++nLevel) {
        // Ends the walk at the root itself. The added slash keeps a neighbour such as /sys2 from
        // passing as part of /sys.
        if (!sDir.startsWith(sRoot + QLatin1Char('/'))) {
            return false;
        }
        // The first interface met is the closest to the entry, and later ones do not replace it.
        if (pAncestry->sInterfaceDir.isEmpty() &&
            QFileInfo::exists(sDir + QLatin1String("/bInterfaceNumber"))) {
            pAncestry->sInterfaceDir = sDir;
        }
        // The nearest device wins, so a hub further up is not taken for it. Bad attributes end the
        // search here rather than letting the walk go on to that hub.
        if (QFileInfo::exists(sDir + QLatin1String("/idVendor"))) {
            uint nVendorId = 0;
            uint nProductId = 0;
            uint nBus = 0;
            QString sDevPath;
            if (!readNumber(sDir + QLatin1String("/idVendor"), 16, 4, 0xFFFF, &nVendorId) ||
                !readNumber(sDir + QLatin1String("/idProduct"), 16, 4, 0xFFFF, &nProductId) ||
                !readNumber(sDir + QLatin1String("/busnum"), 10, 3, 255, &nBus) ||
                !readText(sDir + QLatin1String("/devpath"), &sDevPath)) {
                return false;
            }
            pAncestry->sDeviceDir = sDir;
            pAncestry->nVendorId = static_cast<quint16>(nVendorId);
            pAncestry->nProductId = static_cast<quint16>(nProductId);
            pAncestry->nBus = nBus;
            // The port path becomes part of device names, so it must not contain their separators;
            // a value such as 1.4 passes unchanged.
            pAncestry->sDevPath = DeviceNotifier::cleanDeviceString(sDevPath);
            return true;
        }
        sDir = QFileInfo(sDir).path();
    }
    return false;
}

// The entries of a sysfs class directory, as paths, in name order.
QStringList classEntries(const QString& sClassDir) {
    QDir dir(sClassDir);
    // QDir::System makes entries that are neither files nor folders, such as broken links, appear
    // too; the callers sort those out. Name order makes the cut at the limit repeatable.
    QStringList listNames = dir.entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    if (listNames.size() > kMaxClassEntries) {
        listNames = listNames.mid(0, kMaxClassEntries);
    }
    QStringList listPaths;
    for (const QString& sName : listNames) {
        listPaths << sClassDir + QLatin1Char('/') + sName;
    }
    return listPaths;
}

bool isVideoNodeName(const QString& sName) {
    // "video" has 5 characters and up to 4 digits may follow, so video0 and video9999 pass while
    // video and video10000 do not.
    if (!sName.startsWith(QLatin1String("video")) || sName.size() == 5 || sName.size() > 9) {
        return false;
    }
    for (int i = 5; i < sName.size(); ++i) {
        if (sName[i] < QLatin1Char('0') || sName[i] > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QList<DeviceNotifier::MountedVolume> systemVolumes() {
    QList<DeviceNotifier::MountedVolume> listVolumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (storage.isValid() && storage.isReady()) {
            listVolumes.append({storage.rootPath(), QString::fromLocal8Bit(storage.device())});
        }
    }
    return listVolumes;
}

}  // namespace

// Shared by the GUI thread and the libusb event thread; lives until the thread is joined.
struct DeviceEventQueue {
    // Guards `events` alone. `nWakeFd` is set before the callback is registered and stays the same
    // until the thread has been joined.
    std::mutex mutex;
    std::deque<UsbEvent> events;
    int nWakeFd = -1;

    ~DeviceEventQueue() {
        if (nWakeFd >= 0) {
            ::close(nWakeFd);
        }
    }
};

namespace {

// Runs on the libusb event thread: copies what identifies the device and wakes the GUI thread.
int LIBUSB_CALL onHotplug(libusb_context*, libusb_device* pDevice, libusb_hotplug_event eEvent,
                          void* pUser) {
    auto* pQueue = static_cast<DeviceEventQueue*>(pUser);
    libusb_device_descriptor descriptor{};
    // The result 0 keeps the callback registered; any other value would make libusb drop it. So a
    // device that cannot be read is passed over without ending the reports.
    if (libusb_get_device_descriptor(pDevice, &descriptor) != 0) {
        return 0;
    }
    const UsbEvent event{eEvent == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED,
                         descriptor.idVendor,
                         descriptor.idProduct,
                         libusb_get_bus_number(pDevice),
                         libusb_get_port_number(pDevice),
                         libusb_get_device_address(pDevice)};
    {
        // The event is queued before the wake-up is written, so the GUI thread finds it when it
        // wakes. The lock is released before the write.
        std::lock_guard<std::mutex> lock(pQueue->mutex);
        pQueue->events.push_back(event);
    }
    const quint64 nOne = 1;
    ssize_t nWritten;
    do {
        // An eventfd adds up what is written, so several events may share one wake-up. If its
        // counter were full the write would fail, but the descriptor would then be readable
        // anyway, so only EINTR is retried.
        nWritten = ::write(pQueue->nWakeFd, &nOne, sizeof nOne);
    } while (nWritten < 0 && errno == EINTR);
    return 0;
}

}  // namespace

DeviceNotifier::DeviceNotifier(QObject* parent) : QObject(parent), m_fnVolumes(systemVolumes) {
    m_rescanTimer.setSingleShot(true);
    // Each timeout scans once and then waits for the next delay in the list. With delays of 200
    // and 1000 ms, the scans come 200 ms after the start and about 1000 ms after the first one.
    connect(&m_rescanTimer, &QTimer::timeout, this, [this] {
        rescan();
        ++m_nRescanStep;
        if (m_nRescanStep < m_listRescanDelays.size()) {
            m_rescanTimer.start(m_listRescanDelays[m_nRescanStep]);
        }
    });
}

DeviceNotifier::~DeviceNotifier() {
    stop();
}

QString DeviceNotifier::usbDeviceName(quint16 nVendorId, quint16 nProductId, quint8 nBus,
                                      quint8 nPort, quint8 nAddress) {
    // For 3474:4321 on bus 1, port 2, address 5 this gives \\?\USB#VID_3474&PID_4321#1&2&5#
    // followed by the GUID. usbLocationOf() parses this layout, so the two have to change
    // together.
    return QString::asprintf("\\\\?\\USB#VID_%04X&PID_%04X#%u&%u&%u#", nVendorId, nProductId, nBus,
                             nPort, nAddress) +
           QLatin1String(kGuidUsbDevice);
}

// Takes bus and address back out of a name made by usbDeviceName(); "1&2&5" gives bus 1 and
// address 5. The outputs are untouched on failure. Capture and disk names fail on their last part,
// which differs.
bool DeviceNotifier::usbLocationOf(const QString& sName, quint8* pBus, quint8* pAddress) {
    const QStringList listParts = sName.split(QLatin1Char('#'));
    if (listParts.size() != 4 ||
        listParts[3].compare(QLatin1String(kGuidUsbDevice), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QStringList listLocation = listParts[2].split(QLatin1Char('&'));
    if (listLocation.size() != 3) {
        return false;
    }
    uint nValues[3] = {};
    // The port is checked like the others although it is not handed out, so a malformed name is
    // refused as a whole.
    for (int i = 0; i < 3; ++i) {
        bool bOk = false;
        nValues[i] = listLocation[i].toUInt(&bOk, 10);
        if (!bOk || nValues[i] > 0xFF) {
            return false;
        }
    }
    *pBus = static_cast<quint8>(nValues[0]);
    *pAddress = static_cast<quint8>(nValues[2]);
    return true;
}

// Drops "#" and "&", which separate the parts of a name, together with spaces and unprintable
// characters. "AB #1" becomes "AB1"; the result may be empty.
QString DeviceNotifier::cleanDeviceString(const QString& sText) {
    QString sClean;
    sClean.reserve(sText.size());
    for (const QChar c : sText) {
        if (c != QLatin1Char('#') && c != QLatin1Char('&') && !c.isSpace() && c.isPrint()) {
            sClean += c;
        }
    }
    return sClean;
}

// A second call changes nothing and repeats the earlier answer. False means only that USB events
// will not come: the mount table may still be watched, and stop() is still needed to release it.
bool DeviceNotifier::start() {
    if (m_bStarted) {
        return m_bHotplugRegistered;
    }
    m_bStarted = true;
    m_bStop = false;
    // The names present now are the baseline; without it the first rescan would report every one
    // of them as an arrival.
    for (const CaptureDevice& capture : captureDevices()) {
        m_setCaptureNames.insert(capture.sDeviceName);
    }
    for (const Disk& disk : disks()) {
        m_setDiskNames.insert(disk.sDeviceName);
    }

    // The mount table signals a change as an exceptional condition on its file.
    m_nMountInfoFd = ::open(QFile::encodeName(m_sMountInfoPath).constData(), O_RDONLY | O_CLOEXEC);
    if (m_nMountInfoFd >= 0) {
        m_pMountNotifier = new QSocketNotifier(m_nMountInfoFd, QSocketNotifier::Exception, this);
        connect(m_pMountNotifier, &QSocketNotifier::activated, this,
                &DeviceNotifier::mountTableChanged);
    }

    const int nInit = libusb_init(&m_pContext);
    if (nInit != 0) {
        qDebug().noquote() << "libusb unavailable:" << libusb_error_name(nInit);
        m_pContext = nullptr;
        return false;
    }
    // The queue and its descriptor have to exist before registration, because the callback
    // receives the queue's address.
    m_pQueue = std::make_unique<DeviceEventQueue>();
    m_pQueue->nWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_pQueue->nWakeFd >= 0 && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
        libusb_hotplug_callback_handle nHandle = 0;
        // Registered before the devices are listed, so one plugged in between is not lost: it is
        // in the list, in the queue or in both. No flag asks for events about devices already
        // attached; the list covers those.
        const int nResult = libusb_hotplug_register_callback(
            m_pContext,
            static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                              LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, onHotplug, m_pQueue.get(), &nHandle);
        if (nResult == 0) {
            m_nHotplugHandle = nHandle;
            m_bHotplugRegistered = true;
        } else {
            qDebug().noquote() << "hot-plug registration failed:" << libusb_error_name(nResult);
        }
    }

    // Devices present now; an arrival of one of them already queued is not reported again.
    QList<UsbDevice> listPresent;
    if (listUsbDevices(&listPresent)) {
        for (const UsbDevice& device : listPresent) {
            // Bus and address form the key, a byte each: bus 1 and address 5 give 1 * 256 + 5 =
            // 261.
            m_mapPresentUsb.insert(static_cast<quint16>(device.nBus << 8 | device.nAddress),
                                   device);
        }
    }

    // The thread starts last, once the map is filled and the notifier connected. From then on the
    // map is used on the GUI side only, so it needs no lock.
    if (m_bHotplugRegistered) {
        m_pQueueNotifier = new QSocketNotifier(m_pQueue->nWakeFd, QSocketNotifier::Read, this);
        connect(m_pQueueNotifier, &QSocketNotifier::activated, this,
                &DeviceNotifier::takeUsbEvents);
        m_eventThread = std::thread([this] { runEvents(); });
    }
    return m_bHotplugRegistered;
}

void DeviceNotifier::stop() {
    if (m_pContext != nullptr) {
        // The flag has to be set before the thread is woken below, otherwise the thread would find
        // it unset and go back to waiting.
        m_bStop = true;
        if (m_bHotplugRegistered) {
            libusb_hotplug_deregister_callback(m_pContext, m_nHotplugHandle);
            m_bHotplugRegistered = false;
        }
        if (m_eventThread.joinable()) {
            // The thread waits either inside libusb or in its pause after a failure, so both waits
            // are ended. Without the interrupt the join could take up to the one-second timeout.
            libusb_interrupt_event_handler(m_pContext);
            {
                // Notifying under the mutex closes the gap between the thread's check of the flag
                // and its wait; a notification falling in there would be missed.
                std::lock_guard<std::mutex> lock(m_stopMutex);
                m_stopWake.notify_all();
            }
            m_eventThread.join();
        }
        // The event loop uses the context, so it may go only after the join.
        libusb_exit(m_pContext);
        m_pContext = nullptr;
    }
    // The notifier goes before the queue, whose destructor closes the descriptor being watched.
    // The mount notifier and its descriptor follow the same order.
    delete m_pQueueNotifier;
    m_pQueueNotifier = nullptr;
    m_pQueue.reset();
    delete m_pMountNotifier;
    m_pMountNotifier = nullptr;
    if (m_nMountInfoFd >= 0) {
        ::close(m_nMountInfoFd);
        m_nMountInfoFd = -1;
    }
    m_rescanTimer.stop();
    m_bStarted = false;
    // Emptied so that a later start() builds a new baseline instead of comparing with an old one.
    m_mapPresentUsb.clear();
    m_setCaptureNames.clear();
    m_setDiskNames.clear();
}

void DeviceNotifier::runEvents() {
    int nBackoffMs = 0;
    while (!m_bStop) {
        timeval timeout{1, 0};
        const int nResult = libusb_handle_events_timeout_completed(m_pContext, &timeout, nullptr);
        // A timeout gives 0 and an interrupt is what stop() causes; neither is a failure, so the
        // pause starts over.
        if (nResult == 0 || nResult == LIBUSB_ERROR_INTERRUPTED) {
            nBackoffMs = 0;
            continue;
        }
        // A failing event loop waits before it tries again, longer each time.
        nBackoffMs = nBackoffMs == 0 ? 10 : qMin(nBackoffMs * 2, kMaxBackoffMs);
        // Repeated failures wait 10, 20, 40 and so on up to 640 ms, then 1000 ms each time.
        // Checking the flag lets stop() end a pause early, also when it was set before the wait
        // began.
        std::unique_lock<std::mutex> lock(m_stopMutex);
        m_stopWake.wait_for(lock, std::chrono::milliseconds(nBackoffMs),
                            [this] { return m_bStop.load(); });
    }
}

void DeviceNotifier::takeUsbEvents() {
    quint64 nCount = 0;
    // Reading sets the counter back to 0 and has to come before the queue is emptied. The other
    // way round, an event queued between the two steps would lose its wake-up and lie there until
    // the next one.
    while (::read(m_pQueue->nWakeFd, &nCount, sizeof nCount) < 0 && errno == EINTR) {
    }
    std::deque<UsbEvent> events;
    {
        std::lock_guard<std::mutex> lock(m_pQueue->mutex);
        // Swapping keeps the lock short and lets receivers run without it. The local queue also
        // stays valid if a receiver calls stop(), which destroys the shared one.
        events.swap(m_pQueue->events);
    }
    for (const UsbEvent& event : events) {
        const quint16 nKey = static_cast<quint16>(event.nBus << 8 | event.nAddress);
        const auto it = m_mapPresentUsb.constFind(nKey);
        // The ids are compared as well because an address can be given to another device later.
        // Such an arrival counts as new and replaces the old entry.
        const bool bKnown = it != m_mapPresentUsb.constEnd() && it->nVendorId == event.nVendorId &&
                            it->nProductId == event.nProductId;
        if (event.bArrived == bKnown) {
            continue;  // already listed at start, or a removal of what was never seen
        }
        UsbDevice device;
        device.nVendorId = event.nVendorId;
        device.nProductId = event.nProductId;
        device.nBus = event.nBus;
        device.nPort = event.nPort;
        device.nAddress = event.nAddress;
        device.sDeviceName = usbDeviceName(event.nVendorId, event.nProductId, event.nBus,
                                           event.nPort, event.nAddress);
        // Scheduled before the signals, so a receiver that calls stop() also cancels this rescan.
        scheduleRescan();
        if (event.bArrived) {
            m_mapPresentUsb.insert(nKey, device);
            emit deviceArrived(Interface_UsbDevice, device.sDeviceName);
        } else {
            m_mapPresentUsb.remove(nKey);
            emit deviceRemoved(Interface_UsbDevice, device.sDeviceName);
        }
        if (m_pContext == nullptr) {
            return;  // stopped by a receiver
        }
    }
}

// Starts the series of delays over, because capture nodes and disks can appear well after the USB
// event. An empty list turns these rescans off.
void DeviceNotifier::scheduleRescan() {
    if (m_listRescanDelays.isEmpty()) {
        return;
    }
    m_nRescanStep = 0;
    const int nFirst = m_listRescanDelays.first();
    // A scan due sooner is left alone, so a burst of events cannot keep pushing it back. With a
    // first delay of 200 ms, a timer with 50 ms left runs on and one with 900 ms left is cut to
    // 200.
    if (!m_rescanTimer.isActive() || m_rescanTimer.remainingTime() > nFirst) {
        m_rescanTimer.start(nFirst);
    }
}

void DeviceNotifier::rescan() {
    ++m_nRescanCount;
    QSet<QString> setCaptures;
    for (const CaptureDevice& capture : captureDevices()) {
        setCaptures.insert(capture.sDeviceName);
    }
    QSet<QString> setDisks;
    for (const Disk& disk : disks()) {
        setDisks.insert(disk.sDeviceName);
    }
    // Take the new state before reporting, so a receiver sees it settled.
    const QSet<QString> setOldCaptures = std::exchange(m_setCaptureNames, setCaptures);
    const QSet<QString> setOldDisks = std::exchange(m_setDiskNames, setDisks);
    // From old names A and B and new names B and C, this reports A as removed and then C as
    // arrived; B stays silent. Sorting gives a fixed order, which a QSet does not have.
    auto report = [this](InterfaceClass eClass, const QSet<QString>& setOld,
                         const QSet<QString>& setNew) {
        QStringList listGone = (setOld - setNew).values();
        QStringList listCome = (setNew - setOld).values();
        listGone.sort();
        listCome.sort();
        for (const QString& sName : listGone) {
            emit deviceRemoved(eClass, sName);
        }
        for (const QString& sName : listCome) {
            emit deviceArrived(eClass, sName);
        }
    };
    report(Interface_Capture, setOldCaptures, setCaptures);
    report(Interface_Disk, setOldDisks, setDisks);
}

// The list is emptied even when the call fails, which it does before start() and after stop(). A
// device whose descriptor cannot be read is left out without failing the whole.
bool DeviceNotifier::listUsbDevices(QList<UsbDevice>* pList) const {
    pList->clear();
    if (m_pContext == nullptr) {
        return false;
    }
    libusb_device** ppList = nullptr;
    const ssize_t nCount = libusb_get_device_list(m_pContext, &ppList);
    if (nCount < 0) {
        return false;
    }
    for (ssize_t i = 0; i < nCount; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(ppList[i], &descriptor) != 0) {
            continue;
        }
        UsbDevice device;
        device.nVendorId = descriptor.idVendor;
        device.nProductId = descriptor.idProduct;
        device.nBus = libusb_get_bus_number(ppList[i]);
        device.nPort = libusb_get_port_number(ppList[i]);
        device.nAddress = libusb_get_device_address(ppList[i]);
        device.sDeviceName = usbDeviceName(device.nVendorId, device.nProductId, device.nBus,
                                           device.nPort, device.nAddress);
        pList->append(device);
    }
    // The 1 also releases the references to the devices; only copied values are kept, so nothing
    // points to them afterwards.
    libusb_free_device_list(ppList, 1);
    return true;
}

// Tries whether the device can be opened and closes it again at once. Returns 0 on success, else a
// libusb error code, which is LIBUSB_ERROR_NO_DEVICE when nothing matches.
int DeviceNotifier::openUsbDevice(const UsbDevice& device) const {
    if (m_pContext == nullptr) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    libusb_device** ppList = nullptr;
    const ssize_t nCount = libusb_get_device_list(m_pContext, &ppList);
    if (nCount < 0) {
        return static_cast<int>(nCount);
    }
    int nResult = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < nCount; ++i) {
        libusb_device_descriptor descriptor{};
        // Bus and address find the place, and the ids make sure that it is still the same device.
        if (libusb_get_bus_number(ppList[i]) != device.nBus ||
            libusb_get_device_address(ppList[i]) != device.nAddress ||
            libusb_get_device_descriptor(ppList[i], &descriptor) != 0 ||
            descriptor.idVendor != device.nVendorId || descriptor.idProduct != device.nProductId) {
            continue;
        }
        libusb_device_handle* pHandle = nullptr;
        nResult = libusb_open(ppList[i], &pHandle);
        if (nResult == 0) {
            libusb_close(pHandle);
        }
        break;
    }
    libusb_free_device_list(ppList, 1);
    return nResult;
}

QList<DeviceNotifier::CaptureDevice> DeviceNotifier::captureDevices() const {
    QList<CaptureDevice> listDevices;
    // findUsbAncestry() compares canonical paths, so the root has to be resolved too, in case it
    // is a link itself.
    const QString sRoot = QFileInfo(m_sSysfsRoot).canonicalFilePath();
    if (sRoot.isEmpty()) {
        return listDevices;
    }
    for (const QString& sEntry : classEntries(m_sSysfsRoot + QLatin1String("/class/video4linux"))) {
        const QString sNodeName = QFileInfo(sEntry).fileName();
        if (!isVideoNodeName(sNodeName)) {
            continue;
        }
        UsbAncestry usb;
        // Capture nodes that do not hang below a USB interface, such as virtual ones, are left
        // out.
        if (!findUsbAncestry(sRoot, sEntry, &usb) || usb.sInterfaceDir.isEmpty()) {
            continue;
        }
        if (usb.nVendorId == kSdkVendorId && usb.nProductId == kSdkProductId) {
            continue;
        }
        const QString sDir = QFileInfo(sEntry).canonicalFilePath();
        QString sDescription;
        uint nIndex = 0;
        uint nInterface = 0;
        // An entry that vanishes or is incomplete while being read is skipped; a later rescan can
        // still pick it up.
        if (!readText(sDir + QLatin1String("/name"), &sDescription) ||
            !readNumber(sDir + QLatin1String("/index"), 10, 4, 9999, &nIndex) ||
            !readNumber(usb.sInterfaceDir + QLatin1String("/bInterfaceNumber"), 16, 2, 0xFF,
                        &nInterface)) {
            continue;
        }
        const QString sNode = m_sDevRoot + QLatin1Char('/') + sNodeName;
        if (!QFileInfo::exists(sNode)) {
            continue;  // not made yet
        }
        CaptureDevice device;
        // Ids 1234:5678, interface 0, bus 1, port path 1.4 and index 0 give
        // \\?\USB#VID_1234&PID_5678&MI_00#1&1.4&0&0000# with the GUID and \GLOBAL. The USB address
        // is not part of it, so plugging into the same port again gives the same name.
        device.sDeviceName =
            QString::asprintf("\\\\?\\USB#VID_%04X&PID_%04X&MI_%02X#%u&", usb.nVendorId,
                              usb.nProductId, nInterface, usb.nBus) +
            usb.sDevPath + QString::asprintf("&0&%04u#", nIndex) + QLatin1String(kGuidCapture) +
            QLatin1String("\\GLOBAL");
        device.sDescription = sDescription;
        device.sNode = sNode;
        listDevices.append(device);
    }
    return listDevices;
}

QList<DeviceNotifier::Disk> DeviceNotifier::disks() const {
    QList<Disk> listDisks;
    const QString sRoot = QFileInfo(m_sSysfsRoot).canonicalFilePath();
    if (sRoot.isEmpty()) {
        return listDisks;
    }
    for (const QString& sEntry : classEntries(m_sSysfsRoot + QLatin1String("/class/block"))) {
        const QString sDir = QFileInfo(sEntry).canonicalFilePath();
        if (sDir.isEmpty() || QFileInfo::exists(sDir + QLatin1String("/partition"))) {
            continue;  // a loop, or a partition: disks only
        }
        UsbAncestry usb;
        if (!findUsbAncestry(sRoot, sEntry, &usb)) {
            continue;
        }
        const QString sScsi = sDir + QLatin1String("/device");
        QString sVendor;
        QString sModel;
        QString sRevision;
        uint nRemovable = 0;
        // All four attributes are required, so a block device without them is not listed.
        if (!readText(sScsi + QLatin1String("/vendor"), &sVendor) ||
            !readText(sScsi + QLatin1String("/model"), &sModel) ||
            !readText(sScsi + QLatin1String("/rev"), &sRevision) ||
            !readNumber(sDir + QLatin1String("/removable"), 10, 1, 1, &nRemovable)) {
            continue;
        }
        QString sSerial;
        // A serial made up of nothing but separators and spaces counts as missing. The bus and
        // port path then stand in, for instance 1-1.4, which keeps two disks of one model apart.
        if (!readText(usb.sDeviceDir + QLatin1String("/serial"), &sSerial) ||
            cleanDeviceString(sSerial).isEmpty()) {
            sSerial = QStringLiteral("%1-%2").arg(usb.nBus).arg(usb.sDevPath);
        }
        Disk disk;
        disk.sDeviceName = QLatin1String("\\\\?\\USBSTOR#Disk&Ven_") + cleanDeviceString(sVendor) +
                           QLatin1String("&Prod_") + cleanDeviceString(sModel) +
                           QLatin1String("&Rev_") + cleanDeviceString(sRevision) +
                           QLatin1Char('#') + cleanDeviceString(sSerial) + QLatin1String("&0#") +
                           QLatin1String(kGuidDisk);
        // The kernel's name for the disk, such as sdb; removableVolumes() matches mounted volumes
        // against it.
        disk.sBlockName = QFileInfo(sDir).fileName();
        disk.bRemovable = nRemovable == 1;
        listDisks.append(disk);
    }
    return listDisks;
}

QStringList DeviceNotifier::removableVolumes() const {
    QSet<QString> setRemovable;
    for (const Disk& disk : disks()) {
        if (disk.bRemovable) {
            setRemovable.insert(disk.sBlockName);
        }
    }
    QStringList listRoots;
    // Without a removable disk the mounted volumes are not looked up at all.
    if (setRemovable.isEmpty() || !m_fnVolumes) {
        return listRoots;
    }
    for (const MountedVolume& volume : m_fnVolumes()) {
        // The device may be given as a link, so it is resolved to reach the kernel's name. The
        // text itself is used when it names no existing path.
        const QString sCanonical = QFileInfo(volume.sDevice).canonicalFilePath();
        const QString sBlock =
            QFileInfo(sCanonical.isEmpty() ? volume.sDevice : sCanonical).fileName();
        // An empty name or a dot name would make the path below point at the class directory or
        // its parent.
        if (sBlock.isEmpty() || sBlock.startsWith(QLatin1Char('.'))) {
            continue;
        }
        // A partition's disk is the directory above it.
        QString sDisk = sBlock;
        const QString sDir =
            QFileInfo(m_sSysfsRoot + QLatin1String("/class/block/") + sBlock).canonicalFilePath();
        // For sdb1 the resolved path ends in sdb/sdb1 and holds a "partition" file, so the disk is
        // sdb. A volume on the whole disk keeps its own name.
        if (!sDir.isEmpty() && QFileInfo::exists(sDir + QLatin1String("/partition"))) {
            sDisk = QFileInfo(QFileInfo(sDir).path()).fileName();
        }
        // Two mounted partitions of one removable disk give two roots.
        if (setRemovable.contains(sDisk)) {
            listRoots << volume.sRootPath;
        }
    }
    return listRoots;
}
