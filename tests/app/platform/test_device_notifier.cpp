// Device arrival and removal over the simulated USB bus and a scratch sysfs: the names in their
// Windows form, hostile sysfs entries, removable volumes, hot-plug events on the GUI thread, the
// rescans after a USB event, and a plug storm (also while the notifier is destroyed).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <libusb.h>

#include "DeviceNotifier.h"
#include "fake_sysfs.h"
#include "device_test_support.h"
#include "usb_sim.h"

namespace {

using device_test::deviceConfig;

// Drives a DeviceNotifier from two independent sides: the simulated USB bus supplies plug and
// unplug events, and a scratch sysfs supplies the capture nodes and disks that its scans find. A
// change in the sysfs tree alone raises nothing, so tests that expect capture or disk events also
// plug or unplug something on the bus. The fixture records the signals in m_listEvents, and tests
// first wait for the expected events, then settle() until no rescan is pending, then check the
// exact list. The listing tests never start the notifier and just ask it for what the tree holds.
// The core application registered here has to exist before the first test, as the waits need an
// event loop.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new device_test::CoreApp);

// One signal as it was delivered. The thread and the rescan count are taken inside the slot,
// because neither can be worked out once the test looks at the list.
struct Event {
    bool bArrived;
    DeviceNotifier::InterfaceClass eClass;
    QString sName;
    bool bOnGuiThread;
    int nRescansBefore;  // rescans the notifier had made when it reported the event
};

// The expected names end in the GUID of their interface class, capture names with \GLOBAL after
// it.
const QString kUsbGuid = QString::fromLatin1(DeviceNotifier::kGuidUsbDevice);
const QString kCaptureGuid = QString::fromLatin1(DeviceNotifier::kGuidCapture);
const QString kDiskGuid = QString::fromLatin1(DeviceNotifier::kGuidDisk);

// Gives each test a fresh bus, sysfs tree and notifier, not yet started, so a test can fill the
// tree and the bus before it calls start().
class DeviceNotifierTest : public testing::Test {
protected:
    void SetUp() override {
        usbsim_reset();  // one thermal module on the bus
        m_pNotifier = std::make_unique<DeviceNotifier>();
        // Both roots are moved before anything is listed or started, which keeps the devices of
        // the machine running the tests out of the results.
        m_pNotifier->setSysfsRoot(m_sysfs.sysRoot());
        m_pNotifier->setDevRoot(m_sysfs.devRoot());
        // No such file is made in the scratch tree, so the machine's own mounts cannot come in
        // this way.
        m_pNotifier->setMountInfoPath(m_sysfs.path("no-mountinfo"));
        // The list is read at the time of the call, so a test can fill m_listVolumes after
        // SetUp().
        m_pNotifier->setVolumeSource([this] { return m_listVolumes; });
        // Five delays make a series of five rescans. The counts of 5 in
        // RescansCatchNodesThatComeLate and PlugStormEndsRightWithFewRescans depend on the length
        // of this list, so change them together.
        m_pNotifier->setRescanDelays({10, 10, 20, 40, 80});
        record(m_pNotifier.get());
    }
    void TearDown() override {
        // The notifier goes before the bus is reset, so the reset is not recorded as events. It
        // must also go here rather than with the members: m_listEvents is declared after
        // m_pNotifier and would be destroyed first, while the slots still write to it.
        m_pNotifier.reset();
        usbsim_reset();
    }

    // The lambdas are connected without a context object, so Qt calls them directly in whichever
    // thread emits. That is what gives bOnGuiThread its meaning: with a context object Qt would
    // queue the call over to that object's thread and hide an emission from the wrong one.
    void record(DeviceNotifier* pNotifier) {
        QObject::connect(
            pNotifier, &DeviceNotifier::deviceArrived,
            [this, pNotifier](DeviceNotifier::InterfaceClass eClass, const QString& sName) {
                m_listEvents.append({true, eClass, sName, onGuiThread(), pNotifier->rescanCount()});
            });
        QObject::connect(
            pNotifier, &DeviceNotifier::deviceRemoved,
            [this, pNotifier](DeviceNotifier::InterfaceClass eClass, const QString& sName) {
                m_listEvents.append(
                    {false, eClass, sName, onGuiThread(), pNotifier->rescanCount()});
            });
    }
    static bool onGuiThread() {
        return QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    // Keeps the order of arrival within the class. Positions between classes are lost, so a test
    // that cares about those reads m_listEvents itself.
    QList<Event> eventsOf(DeviceNotifier::InterfaceClass eClass) const {
        QList<Event> list;
        for (const Event& event : m_listEvents) {
            if (event.eClass == eClass) {
                list.append(event);
            }
        }
        return list;
    }
    // Tells only that no rescan is pending, not that the USB events have come in, so wait for an
    // expected event or rescan count first.
    bool settle() {
        return processUntil([this] { return !m_pNotifier->isRescanPending(); });
    }

    FakeSysfs m_sysfs;
    QList<DeviceNotifier::MountedVolume> m_listVolumes;
    std::unique_ptr<DeviceNotifier> m_pNotifier;
    QList<Event> m_listEvents;
};

// Pins the exact text of the names. A capture name is built from ids, interface, bus, port path
// and index: interface 2 of the webcam at bus 3, path 1.4, with index 0 gives MI_02#3&1.4&0&0000.
// A disk name takes vendor, model and revision, then the serial.
TEST_F(DeviceNotifierTest, NamesInWindowsForm) {
    const QString sCamera = m_sysfs.addUsbDevice(1, "2", 0x1d6b, 0x0102);
    m_sysfs.addVideoNode(sCamera, 0, "video0", "RV227 Camera", 0);
    m_sysfs.addVideoNode(sCamera, 0, "video1", "RV227 Camera", 1);  // its metadata node
    const QString sWebcam = m_sysfs.addUsbDevice(3, "1.4", 0x046d, 0x0825);
    m_sysfs.addVideoNode(sWebcam, 2, "video2", "UVC Camera (046d:0825)", 0);
    const QString sModule = m_sysfs.addUsbDevice(1, "5", 0x3474, 0x4321);
    m_sysfs.addVideoNode(sModule, 0, "video3", "Thermal Module", 0);  // left out
    // The sysfs entry is complete but /dev has no node, so video4 must not be listed.
    m_sysfs.addVideoNode(sWebcam, 2, "video4", "not yet made", 2, false);
    // Spaces, # and & must drop out, as the last two separate the parts of a name: this serial
    // becomes 4C530001x, and the vendor "Hal Vik " becomes HalVik.
    const QString sStick = m_sysfs.addUsbDevice(2, "3", 0x0781, 0x5567, "4C53 0001#&x");
    m_sysfs.addDisk(sStick, "sdb", "Hal Vik ", "HALVIK_DRV", "1.00", true, {"sdb1"});
    // Without a serial, bus and port path take its place, here 2-4.1.
    const QString sNoSerial = m_sysfs.addUsbDevice(2, "4.1", 0x0bda, 0x0129);
    m_sysfs.addDisk(sNoSerial, "sdc", "Generic", "Card Reader", "0.01", false);

    QStringList listNames;
    for (const DeviceNotifier::CaptureDevice& device : m_pNotifier->captureDevices()) {
        listNames << device.sDeviceName + " | " + device.sDescription + " | " +
                         QFileInfo(device.sNode).fileName();
    }
    EXPECT_EQ(listNames, QStringList({
                             "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0000#" + kCaptureGuid +
                                 "\\GLOBAL | RV227 Camera | video0",
                             "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0001#" + kCaptureGuid +
                                 "\\GLOBAL | RV227 Camera | video1",
                             "\\\\?\\USB#VID_046D&PID_0825&MI_02#3&1.4&0&0000#" + kCaptureGuid +
                                 "\\GLOBAL | UVC Camera (046d:0825) | video2",
                         }));

    QStringList listDisks;
    for (const DeviceNotifier::Disk& disk : m_pNotifier->disks()) {
        // The flag is shown as 1 or 0, so a fixed disk is listed too; only removableVolumes()
        // filters by it.
        listDisks << disk.sDeviceName + " | " + disk.sBlockName + " | " +
                         QString::number(disk.bRemovable);
    }
    EXPECT_EQ(listDisks,
              QStringList({
                  "\\\\?\\USBSTOR#Disk&Ven_HalVik&Prod_HALVIK_DRV&Rev_1.00#4C530001x&0#" +
                      kDiskGuid + " | sdb | 1",
                  "\\\\?\\USBSTOR#Disk&Ven_Generic&Prod_CardReader&Rev_0.01#2-4.1&0#" + kDiskGuid +
                      " | sdc | 0",
              }));

    // Three different numbers show a swap of arguments. The hot-plug tests cannot, since they pass
    // the same device number for the last two.
    EXPECT_EQ(DeviceNotifier::usbDeviceName(0x3474, 0x4321, 1, 7, 12),
              "\\\\?\\USB#VID_3474&PID_4321#1&7&12#" + kUsbGuid);
}

TEST_F(DeviceNotifierTest, HostileSysfsEntriesAreSkipped) {
    // fnBreak spoils one thing about the second of two cameras. It gets the tree, that camera's
    // USB directory and its video node directory.
    struct Case {
        const char* name;
        std::function<void(FakeSysfs&, const QString& sUsbDir, const QString& sNodeDir)> fnBreak;
    };
    const Case cases[] = {
        {"name missing",
         [](FakeSysfs&, const QString&, const QString& sNode) { QFile::remove(sNode + "/name"); }},
        {"index missing",
         [](FakeSysfs&, const QString&, const QString& sNode) { QFile::remove(sNode + "/index"); }},
        {"index not decimal",
         [](FakeSysfs&, const QString&, const QString& sNode) {
             // A parser that takes the base from the prefix would read this as 1.
             FakeSysfs::write(sNode + "/index", "0x1");
         }},
        {"idVendor not hex", [](FakeSysfs&, const QString& sUsb,
                                const QString&) { FakeSysfs::write(sUsb + "/idVendor", "1d6g"); }},
        {"idProduct too long",
         [](FakeSysfs&, const QString& sUsb, const QString&) {
             // Every character is a hex digit, so only the length is wrong; cut to 16 bits it
             // would pass as the id 1020.
             FakeSysfs::write(sUsb + "/idProduct", "101020");
         }},
        {"busnum missing",
         [](FakeSysfs&, const QString& sUsb, const QString&) { QFile::remove(sUsb + "/busnum"); }},
        {"interface number not hex",
         [](FakeSysfs&, const QString&, const QString& sNode) {
             // Going up twice from .../1-3:1.0/video4linux/video1 leads to the interface directory
             // 1-3:1.0.
             FakeSysfs::write(QFileInfo(QFileInfo(sNode).path()).path() + "/bInterfaceNumber",
                              "zz");
         }},
        {"huge name",
         [](FakeSysfs&, const QString&, const QString& sNode) {
             // 1 << 20 is 1048576 characters, far beyond any real device name.
             FakeSysfs::write(sNode + "/name", QString(1 << 20, 'A'));
         }},
        {"name is a directory",
         [](FakeSysfs&, const QString&, const QString& sNode) {
             // The file has to go first, as a directory cannot be made under a name that is taken.
             QFile::remove(sNode + "/name");
             QDir().mkpath(sNode + "/name");
         }},
        {"symlink loop",
         [](FakeSysfs& sysfs, const QString&, const QString&) {
             const QString sLink = sysfs.sysRoot() + "/class/video4linux/video1";
             QFile::remove(sLink);
             // The link names itself as its target, so it never resolves to a directory. The old
             // link is removed first because QFile::link() does not overwrite.
             QFile::link(sLink, sLink);
         }},
        {"link out of the sysfs root",
         [](FakeSysfs& sysfs, const QString&, const QString& sNode) {
             const QString sOutside = sysfs.path("elsewhere/video1");
             QDir().mkpath(sysfs.path("elsewhere"));
             // Only the parent folder is made beforehand, as the rename creates video1 itself. The
             // attributes move along unharmed, so it is the place that must get the entry refused
             // and not its content.
             QDir().rename(sNode, sOutside);
             const QString sLink = sysfs.sysRoot() + "/class/video4linux/video1";
             QFile::remove(sLink);
             QFile::link(sOutside, sLink);
         }},
        {"not below a USB device",
         [](FakeSysfs& sysfs, const QString&, const QString&) {
             // This entry lies inside the root and has a readable name and index, but no directory
             // above it carries USB ids.
             const QString sPlatform = sysfs.sysRoot() + "/devices/platform/vivid.0/video1";
             QDir().mkpath(sPlatform);
             FakeSysfs::write(sPlatform + "/name", "vivid");
             FakeSysfs::write(sPlatform + "/index", "0");
             const QString sLink = sysfs.sysRoot() + "/class/video4linux/video1";
             QFile::remove(sLink);
             QFile::link(sPlatform, sLink);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps one breakage from leaking into the next. The intact
        // camera is there to show that a bad entry costs only itself: exactly video0 must remain,
        // neither an empty list nor both.
        FakeSysfs sysfs;
        const QString sGood = sysfs.addUsbDevice(1, "2", 0x1d6b, 0x0102);
        sysfs.addVideoNode(sGood, 0, "video0", "RV227 Camera", 0);
        const QString sBad = sysfs.addUsbDevice(1, "3", 0x1d6b, 0x0102);
        const QString sBadNode = sysfs.addVideoNode(sBad, 0, "video1", "RV227 Camera", 0);
        c.fnBreak(sysfs, sBad, sBadNode);
        DeviceNotifier notifier;
        notifier.setSysfsRoot(sysfs.sysRoot());
        notifier.setDevRoot(sysfs.devRoot());
        const QList<DeviceNotifier::CaptureDevice> list = notifier.captureDevices();
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].sNode, sysfs.devRoot() + "/video0");
    }

    // A disk without its SCSI attributes or its removable flag is no disk; a missing sysfs root
    // lists nothing.
    const QString sStick = m_sysfs.addUsbDevice(2, "3", 0x0781, 0x5567, "A1");
    const QString sDisk = m_sysfs.addDisk(sStick, "sdb", "Hal", "Vik", "1.00", true);
    const QString sOther = m_sysfs.addUsbDevice(2, "4", 0x0781, 0x5567, "A2");
    const QString sOtherDisk = m_sysfs.addDisk(sOther, "sdc", "Hal", "Vik", "1.00", true);
    QFile::remove(sDisk + "/removable");
    // The vendor file lies in the SCSI directory and not in the block directory that addDisk()
    // returns, so the way there is the disk's device link.
    QFile::remove(QFileInfo(sOtherDisk + "/device").canonicalFilePath() + "/vendor");
    EXPECT_TRUE(m_pNotifier->disks().isEmpty());
    // The notifier had a valid root until now, so this also shows that a changed root takes effect
    // on the next listing.
    m_pNotifier->setSysfsRoot(m_sysfs.path("nowhere"));
    EXPECT_TRUE(m_pNotifier->captureDevices().isEmpty());
}

// A volume counts when its device is a removable USB disk or a partition of one. The mount points
// come back, not the devices, and two volumes of the same disk are both listed.
TEST_F(DeviceNotifierTest, RemovableUsbVolumes) {
    const QString sStick = m_sysfs.addUsbDevice(2, "3", 0x0781, 0x5567, "A1");
    m_sysfs.addDisk(sStick, "sdb", "Hal", "Vik", "1.00", true, {"sdb1", "sdb2"});
    const QString sWhole = m_sysfs.addUsbDevice(2, "5", 0x0781, 0x5567, "A2");
    m_sysfs.addDisk(sWhole, "sdc", "Hal", "Vik", "1.00", true);
    const QString sFixed = m_sysfs.addUsbDevice(2, "6", 0x152d, 0x0578, "A3");
    m_sysfs.addDisk(sFixed, "sdd", "USB", "HDD", "1.00", false, {"sdd1"});
    m_listVolumes = {
        {"/", "/dev/nvme0n1p2"},      // not in this sysfs
        {"/media/a", "/dev/sdb1"},    // partition of a removable USB disk
        {"/media/b", "/dev/sdc"},     // a removable USB disk without partitions
        {"/media/c", "/dev/sdd1"},    // a fixed USB disk
        {"/media/d", "/dev/sdb2"},    // second partition of the first
        {"/run", "tmpfs"},            // no device
        {"/media/e", "/dev/../sys"},  // a name that climbs
    };
    EXPECT_EQ(m_pNotifier->removableVolumes(), QStringList({"/media/a", "/media/b", "/media/d"}));
}

TEST_F(DeviceNotifierTest, HotplugEventsReachTheGuiThreadInOrder) {
    // The module already on the bus is not announced by start(): the test ends with exactly three
    // events, all from the changes made below.
    ASSERT_TRUE(m_pNotifier->start());
    QList<DeviceNotifier::UsbDevice> listPresent;
    ASSERT_TRUE(m_pNotifier->listUsbDevices(&listPresent));
    ASSERT_EQ(listPresent.size(), 1);
    EXPECT_EQ(listPresent[0].nVendorId, 0x3474);
    // The name is kept now because the module is about to be unplugged, and its removal must be
    // reported under the same name.
    const QString sModule = listPresent[0].sDeviceName;

    const usbsim_device_config webcam = deviceConfig(0x046d, 0x0825);
    const int nWebcam = usbsim_device_add(&webcam);
    // Device 1 is the module that usbsim_reset() put on the bus.
    usbsim_device_remove(1);
    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    const int nModule = usbsim_device_add(&module);
    ASSERT_TRUE(processUntil([this] { return m_listEvents.size() >= 3; }));
    // The wait above ends at three events; settling gives a surplus one time to show up in the
    // exact counts below.
    ASSERT_TRUE(settle());

    const QList<Event> events = eventsOf(DeviceNotifier::Interface_UsbDevice);
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events[0].bArrived);
    EXPECT_EQ(events[0].sName, DeviceNotifier::usbDeviceName(0x046d, 0x0825, 1, nWebcam, nWebcam));
    EXPECT_FALSE(events[1].bArrived);
    EXPECT_EQ(events[1].sName, sModule);
    EXPECT_TRUE(events[2].bArrived);
    EXPECT_EQ(events[2].sName, DeviceNotifier::usbDeviceName(0x3474, 0x4321, 1, nModule, nModule));
    for (const Event& event : events) {
        EXPECT_TRUE(event.bOnGuiThread);
    }
    EXPECT_EQ(m_listEvents.size(), 3);  // no capture or disk changed
    // A module with the same ids is plugged in again by now, yet opening the old entry must fail:
    // the entry means that one device and not its ids.
    EXPECT_EQ(m_pNotifier->openUsbDevice(listPresent[0]), LIBUSB_ERROR_NO_DEVICE);
}

TEST_F(DeviceNotifierTest, RescansCatchNodesThatComeLate) {
    // The module's node is there from the start but is left out of the capture devices, so its
    // going and coming back below must raise no event.
    const QString sModuleUsb = m_sysfs.addUsbDevice(1, "1", 0x3474, 0x4321);
    m_sysfs.addVideoNode(sModuleUsb, 0, "video0", "Thermal Module", 0);
    // The camera is in sysfs without a video node, the state before its driver has bound.
    const QString sCamera = m_sysfs.addUsbDevice(1, "2", 0x1d6b, 0x0102);
    ASSERT_TRUE(m_pNotifier->start());

    const usbsim_device_config camera = deviceConfig(0x1d6b, 0x0102);
    // This becomes device 2, after the module on the bus; the removal further down relies on that
    // number.
    usbsim_device_add(&camera);
    ASSERT_TRUE(processUntil([this] { return m_listEvents.size() == 1; }));
    // The driver binds late: the node appears after two rescans found nothing. Meanwhile the SDK
    // camera streams: its node vanishes and returns.
    ASSERT_TRUE(processUntil([this] { return m_pNotifier->rescanCount() >= 2; }));
    m_sysfs.addVideoNode(sCamera, 0, "video2", "RV227 Camera", 0);
    m_sysfs.removeVideoNode("video0");
    // Waiting for another rescan lets the notifier look at the tree while video0 is gone, before
    // it is put back.
    ASSERT_TRUE(processUntil([this] { return m_pNotifier->rescanCount() >= 3; }));
    m_sysfs.addVideoNode(sModuleUsb, 0, "video0", "Thermal Module", 0);
    ASSERT_TRUE(settle());

    const QList<Event> captures = eventsOf(DeviceNotifier::Interface_Capture);
    // One event for video2 and none for video0, although both nodes appeared during the series.
    ASSERT_EQ(captures.size(), 1);
    EXPECT_TRUE(captures[0].bArrived);
    EXPECT_EQ(captures[0].sName,
              "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0000#" + kCaptureGuid + "\\GLOBAL");
    EXPECT_TRUE(captures[0].bOnGuiThread);
    // One USB event starts one series of five. Nodes that turn up meanwhile neither lengthen it
    // nor start another.
    EXPECT_EQ(m_pNotifier->rescanCount(), 5);

    // Unplugged: the removal is found by the next rescans; a disk comes and goes the same way.
    m_sysfs.removeVideoNode("video2");
    // The disk is added to sysfs only and never plugged on the bus; the rescans that follow the
    // camera's unplugging are what find it.
    const QString sStick = m_sysfs.addUsbDevice(2, "3", 0x0781, 0x5567, "S1");
    m_sysfs.addDisk(sStick, "sdb", "Hal", "Vik", "1.00", true);
    usbsim_device_remove(2);
    ASSERT_TRUE(processUntil([this] { return m_listEvents.size() == 5; }));
    ASSERT_TRUE(settle());
    // Two events from before, the USB and the capture arrival, plus three new ones. The USB
    // removal comes first as it sets off the rescans that find the other two.
    ASSERT_EQ(m_listEvents.size(), 5);
    EXPECT_FALSE(m_listEvents[2].bArrived);
    EXPECT_EQ(m_listEvents[2].eClass, DeviceNotifier::Interface_UsbDevice);
    EXPECT_FALSE(m_listEvents[3].bArrived);
    EXPECT_EQ(m_listEvents[3].eClass, DeviceNotifier::Interface_Capture);
    EXPECT_EQ(m_listEvents[3].sName, captures[0].sName);
    EXPECT_TRUE(m_listEvents[4].bArrived);
    EXPECT_EQ(m_listEvents[4].eClass, DeviceNotifier::Interface_Disk);
}

TEST_F(DeviceNotifierTest, PlugStormEndsRightWithFewRescans) {
    // Takes away the module from usbsim_reset() too, so that the devices on the bus at the end are
    // just those left by the loop.
    usbsim_bus_clear();
    ASSERT_TRUE(m_pNotifier->start());
    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    int nLast = -1;
    for (int i = 0; i < 50; ++i) {
        const int nDevice = usbsim_device_add(&module);
        // The 25 even rounds and round 49 unplug at once, which makes 26 removals. Rounds 1, 3,
        // ... 47 leave 24 devices plugged, and nLast ends as the one from round 47.
        if (i % 2 == 0 || i == 49) {
            usbsim_device_remove(nDevice);
        } else {
            nLast = nDevice;
        }
    }
    // 50 arrivals and 26 removals: the odd ones stay plugged, but for the last.
    ASSERT_TRUE(processUntil([this] { return m_listEvents.size() >= 76; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_listEvents.size(), 76);
    // Replays the events into a set. A second arrival of a name already present, or a removal of
    // one that is not, means that events were lost, doubled or swapped.
    QSet<QString> setPresent;
    for (const Event& event : m_listEvents) {
        if (event.bArrived) {
            EXPECT_FALSE(setPresent.contains(event.sName));
            setPresent.insert(event.sName);
        } else {
            EXPECT_TRUE(setPresent.remove(event.sName));
        }
    }
    QList<DeviceNotifier::UsbDevice> listBus;
    // The bus is listed afresh, so the set built from events is checked against a second source
    // and not only against the loop's arithmetic.
    ASSERT_TRUE(m_pNotifier->listUsbDevices(&listBus));
    QSet<QString> setBus;
    for (const DeviceNotifier::UsbDevice& device : listBus) {
        setBus.insert(device.sDeviceName);
    }
    EXPECT_EQ(setPresent, setBus);
    EXPECT_EQ(setPresent.size(), 24);
    EXPECT_TRUE(
        setPresent.contains(DeviceNotifier::usbDeviceName(0x3474, 0x4321, 1, nLast, nLast)));
    // Rescans are coalesced: one series of them once the events stop, not one per event; and
    // however the events came in (all at once, or in bursts on a busy machine), never more than
    // one series between two of them.
    EXPECT_EQ(m_pNotifier->rescanCount() - m_listEvents.last().nRescansBefore, 5);
    // Compares the rescan counts at neighbouring events. Counts of 0, 0, 3 and 8 would pass with
    // steps of 0, 3 and 5; a step of 6 would mean more than one series had run in between.
    int nBefore = 0;
    for (const Event& event : m_listEvents) {
        EXPECT_LE(event.nRescansBefore - nBefore, 5);
        nBefore = event.nRescansBefore;
    }
}

// Has no values to compare at the end: it passes when ten notifiers in turn can be destroyed under
// load without a crash or a hang.
TEST_F(DeviceNotifierTest, DestroyedDuringPlugStorm) {
    // The fixture's notifier is not needed here, and without it the loop's notifiers are the only
    // ones listening to the storm.
    m_pNotifier.reset();
    // Declared outside the loop so that plugging goes on through each construction and
    // destruction, and ends before TearDown() resets the bus.
    device_test::PlugStorm storm;
    for (int i = 0; i < 10; ++i) {
        auto pNotifier = std::make_unique<DeviceNotifier>();
        pNotifier->setSysfsRoot(m_sysfs.sysRoot());
        pNotifier->setDevRoot(m_sysfs.devRoot());
        // One short delay makes rescans likely to be under way as well when the notifier goes.
        pNotifier->setRescanDelays({1});
        int nEvents = 0;
        QObject::connect(pNotifier.get(), &DeviceNotifier::deviceArrived,
                         [&nEvents] { ++nEvents; });
        ASSERT_TRUE(pNotifier->start());
        // Three arrivals prove that the notifier is really taking events before it is destroyed;
        // without this wait it might go before the first one.
        ASSERT_TRUE(processUntil([&] { return nEvents >= 3; }));
        pNotifier.reset();  // events still queued and the event thread busy
        // Runs whatever is still queued in the event loop, so that a call left behind for the
        // destroyed notifier would show up here.
        QCoreApplication::processEvents();
    }
}

}  // namespace
