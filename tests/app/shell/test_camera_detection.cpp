// Camera and camera-drive detection: the rules on Windows-form names (one table), then whole
// runs over the simulated USB bus and a scratch sysfs: the camera present at start, plugging and
// unplugging, a capture node that comes late, a plug storm, destruction during one, no libusb,
// and the camera's drive mounted after its disk appeared.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <libusb.h>

#include "CameraDetection.h"
#include "fake_sysfs.h"
#include "device_test_support.h"
#include "usb_sim.h"

namespace {

using device_test::deviceConfig;

// Registration happens while statics are initialised, so the application object is set up before
// the first test runs. GoogleTest takes ownership of the environment and deletes it itself; the
// pointer must not be deleted here.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new device_test::CoreApp);

// A global because a Qt message handler is a plain function and cannot capture the fixture. It
// keeps growing until cleared, so tests clear it where earlier lines would blur a check.
QStringList g_listLog;

// Drops the message type and context, so the tests compare the bare text whatever level it was
// logged at.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& sMessage) {
    g_listLog << sMessage;
}

// Ties the fault to one simulated device, so other devices on the bus are not given it.
// LIBUSB_ERROR_ACCESS is the libusb code for insufficient permissions.
void refuseOpen(int nDevice) {
    usbsim_fault fault{};
    fault.kind = USBSIM_FAULT_OPEN;
    fault.device = nDevice;
    fault.request = -1;
    fault.count = -1;
    fault.error = LIBUSB_ERROR_ACCESS;
    usbsim_fault_add(&fault);
}

// Starts with '#', so appending it completes a name of four '#' parts: prefix, IDs, instance and
// GUID. The malformed rows of the rules table leave it off (three parts) or put an extra "#x"
// before it (five).
const QString kCapture =
    QStringLiteral("#") + QString::fromLatin1(DeviceNotifier::kGuidCapture) + "\\GLOBAL";
// The instance part "1&2&0&0000" has four '&' pieces and ends in 0000; rows of the table vary just
// these two properties. kCapture must stay defined above, since constants in one source file are
// initialised in order.
const QString kRv227Capture = "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0000" + kCapture;
const QString kWebcamCapture = "\\\\?\\USB#VID_046D&PID_0825&MI_00#3&1&0&0000" + kCapture;
const QString kDiskGuid = QString::fromLatin1(DeviceNotifier::kGuidDisk);

// Detection over a scratch sysfs, the simulated bus and a scripted list of mounted volumes; every
// signal is kept as one line of text.
class DetectionTest : public testing::Test {
public:
    // The simulator is reset before a detection exists. The detection is made but not started, so
    // each test can first place devices, nodes or faults that start() has to meet.
    void SetUp() override {
        usbsim_reset();
        usbsim_bus_clear();
        g_listLog.clear();
        m_previousHandler = qInstallMessageHandler(captureLog);
        makeDetection();
    }
    // The detection goes first, while the simulated bus, the log handler and the lists its
    // callbacks write to are all still there.
    void TearDown() override {
        m_pDetection.reset();
        qInstallMessageHandler(m_previousHandler);
        usbsim_reset();
    }

    // Builds an unstarted detection and points its notifier at the scratch directories, so what is
    // plugged into the host does not matter. The roots are read from m_pSysfs here, so after
    // replacing m_pSysfs this must be called again. When an old detection is still held, it is
    // destroyed only after the new one has been constructed.
    void makeDetection() {
        m_pDetection = std::make_unique<CameraDetection>();
        DeviceNotifier* pNotifier = m_pDetection->notifier();
        pNotifier->setSysfsRoot(m_pSysfs->sysRoot());
        pNotifier->setDevRoot(m_pSysfs->devRoot());
        // No test here writes this file; volumes come from the source below, and the drive test
        // emits the mount signal itself.
        pNotifier->setMountInfoPath(m_pSysfs->path("no-mountinfo"));
        // Reads the list at each call, so a volume added after start() is seen at the next look
        // without telling the notifier.
        pNotifier->setVolumeSource([this] { return m_listVolumes; });
        // Short delays let a series of rescans run out quickly; tests wait for that through
        // isRescanPending().
        pNotifier->setRescanDelays({10, 10, 20, 40, 80});
        // Connected without a context object, so the lambda runs directly in whichever thread
        // emits. That is what makes the thread check below meaningful; a context object would move
        // the call to that object's thread and hide a wrong one.
        QObject::connect(m_pDetection.get(), &CameraDetection::signal_setCameraStatus,
                         [this](bool bIsInsert, QString sName, PublicDefsData::DeviceType eType) {
                             // The line reads insertion flag, name or "-" when empty, then the
                             // type as a number. An insertion without a name and with type 1
                             // becomes "status 1 - 1".
                             m_listSignals << QStringLiteral("status %1 %2 %3")
                                                  .arg(bIsInsert)
                                                  .arg(sName.isEmpty() ? "-" : sName)
                                                  .arg(eType);
                             // Accumulates with AND: one signal from another thread leaves it
                             // false for the rest of the test.
                             m_bAllOnGuiThread &=
                                 QThread::currentThread() == QCoreApplication::instance()->thread();
                         });
        // Goes into the same list as the status lines, so comparing the list also checks that
        // "title 0" comes before the "status 0" of a removal.
        QObject::connect(
            m_pDetection.get(), &CameraDetection::signal_setOnlineTitleStatus,
            [this](bool bEnabled) { m_listSignals << QStringLiteral("title %1").arg(bEnabled); });
    }

    // Creates sysfs entries only and plugs nothing into the simulated bus. Both nodes belong to
    // one USB interface, and the tests expect one announcement for the pair.
    void addRv227Node() {
        const QString sUsb = m_pSysfs->addUsbDevice(1, "2", 0x1d6b, 0x0102);
        m_pSysfs->addVideoNode(sUsb, 0, "video0", "RV227 Camera", 0);
        m_pSysfs->addVideoNode(sUsb, 0, "video1", "RV227 Camera", 1);
    }
    void addWebcamNode() {
        const QString sUsb = m_pSysfs->addUsbDevice(3, "1", 0x046d, 0x0825);
        m_pSysfs->addVideoNode(sUsb, 0, "video2", "UVC Camera", 0);
    }
    // A removable USB disk "sdX" mounted at <scratch>/<sMount>, with an RV227 folder or not.
    void addVolume(const QString& sBlock, const QString& sMount, bool bCameraFolder) {
        // The list size gives each disk its own second argument, "1" for the first volume and "2"
        // for the next, so the volume must be appended after this call.
        const QString sUsb = m_pSysfs->addUsbDevice(2, QString::number(m_listVolumes.size() + 1),
                                                    0x0781, 0x5567, "S" + sBlock);
        m_pSysfs->addDisk(sUsb, sBlock, "Halvik", "HALVIK_DRV", "1.00", true, {sBlock + "1"});
        const QString sRoot = m_pSysfs->path(sMount);
        // The mount folder is created either way; only the RV227 subfolder marks the volume as the
        // camera's.
        QDir().mkpath(bCameraFolder ? sRoot + "/RV227" : sRoot);
        // Names the partition rather than the disk: for "sdb" it is /dev/sdb1, matching the
        // partition passed to addDisk above.
        m_listVolumes.append({sRoot, "/dev/" + sBlock + "1"});
    }

    // The simulator's device number serves as both of the last two arguments, so device 2 gives
    // the same name as sModule1 in the rules table.
    QString moduleName(int nDevice) const {
        return DeviceNotifier::usbDeviceName(0x3474, 0x4321, 1, static_cast<quint8>(nDevice),
                                             static_cast<quint8>(nDevice));
    }

    // Held by pointer so that each table row can start from an empty scratch tree. It exists
    // before SetUp runs, which makeDetection() relies on.
    std::unique_ptr<FakeSysfs> m_pSysfs = std::make_unique<FakeSysfs>();
    QList<DeviceNotifier::MountedVolume> m_listVolumes;
    std::unique_ptr<CameraDetection> m_pDetection;
    QStringList m_listSignals;
    bool m_bAllOnGuiThread = true;
    QtMessageHandler m_previousHandler = nullptr;
};

// Calls deviceArrival() and deviceRemoval() directly and never runs the event loop, so the signals
// compared are those emitted within the call itself.
TEST_F(DetectionTest, RulesOnWindowsFormNames) {
    using IC = DeviceNotifier::InterfaceClass;
    struct Case {
        const char* name;
        // Takes the fixture as an argument, and the members it uses have to be public: a test
        // class derived from the fixture may not reach protected members through a plain
        // DetectionTest reference.
        std::function<void(DetectionTest&)> fnSetUp;
        bool bArrival;
        IC eClass;
        QString sName;
        // Compared exactly, so an empty list means that no signal may come at all. The two log
        // lists below only check whether single lines are present or absent.
        QStringList listSignals = {};
        QStringList listLogs = {};     // lines that must be logged
        QStringList listNotLogs = {};  // lines that must not
        // Null, the default, skips the check, while "" demands that no drive was found. Leaving
        // the field out and writing "" are therefore different expectations.
        QString sDriveRoot = {};       // expected afterwards (relative to the scratch dir)
    };
    const auto rv227 = [](DetectionTest& t) { t.addRv227Node(); };
    // A removal is reported for a camera already announced, so the arrival is played first and its
    // signal dropped before the row's own call.
    const auto rv227Announced = [](DetectionTest& t) {
        t.addRv227Node();
        t.m_pDetection->deviceArrival(DeviceNotifier::Interface_Capture, kRv227Capture);
        t.m_listSignals.clear();
    };
    const auto module = [](DetectionTest&) {
        const usbsim_device_config config = deviceConfig(0x3474, 0x4321);
        usbsim_device_add(&config);
    };
    // The fault needs the number that usbsim_device_add() returns, so it can be set only once the
    // device is on the bus.
    const auto refusedModule = [](DetectionTest&) {
        const usbsim_device_config config = deviceConfig(0x3474, 0x4321);
        refuseOpen(usbsim_device_add(&config));
    };
    // The module must be added first to get device number 2, the one in sModule1. The RV227 is on
    // the bus without a capture node, yet its presence turns the failed open into an insertion
    // instead of a removal.
    const auto refusedModuleAndRv227 = [](DetectionTest&) {
        const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
        refuseOpen(usbsim_device_add(&module));
        const usbsim_device_config rv227 = deviceConfig(0x1d6b, 0x0102);
        usbsim_device_add(&rv227);
    };
    // Folders a and c hold RV227 and b does not, so one run covers a match, a rejected volume and
    // a later match replacing the first: the expected root is c.
    const auto threeVolumes = [](DetectionTest& t) {
        t.addVolume("sdb", "a", true);
        t.addVolume("sdc", "b", false);
        t.addVolume("sdd", "c", true);
    };
    const auto plainVolume = [](DetectionTest& t) { t.addVolume("sdb", "a", false); };
    const auto webcam = [](DetectionTest& t) { t.addWebcamNode(); };
    const auto none = [](DetectionTest&) {};
    // The first device plugged after the bus was cleared.
    const QString sModule1 = DeviceNotifier::usbDeviceName(0x3474, 0x4321, 1, 2, 2);
    // Carries other IDs than the module on the bus, so the row shows that an unrelated device's
    // arrival does not announce the module.
    const QString sOtherUsb = DeviceNotifier::usbDeviceName(0x046d, 0x0825, 1, 3, 3);
    // The two camera disks carry their mark in different places, halvik_dev in the instance part
    // here and HALVIK_DRV in the product name below. sOtherDisk has neither and another vendor.
    const QString sCameraDisk =
        "\\\\?\\USBSTOR#Disk&Ven_Halvik&Prod_Stick&Rev_1.00#halvik_dev&0#" + kDiskGuid;
    const QString sCameraDisk2 =
        "\\\\?\\USBSTOR#Disk&Ven_Halvik&Prod_HALVIK_DRV&Rev_1.00#X1&0#" + kDiskGuid;
    const QString sOtherDisk =
        "\\\\?\\USBSTOR#Disk&Ven_Other&Prod_Stick&Rev_1.00#X1&0#" + kDiskGuid;

    // clang-format off
    const Case cases[] = {
        {"3 '#' parts", rv227, true, IC::Interface_Capture,
         "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0000", {}, {"camera logic error"}},
        {"5 '#' parts", rv227, true, IC::Interface_Capture,
         "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0000#x" + kCapture, {}, {"camera logic error"}},
        {"3 '&' parts", rv227, true, IC::Interface_Capture,
         "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0000" + kCapture, {}, {"camera logic error"}},
        {"5 '&' parts", rv227, false, IC::Interface_Capture,
         "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0&0000" + kCapture, {}, {"camera logic error"}},
        {"instance 0001 ignored", rv227, true, IC::Interface_Capture,
         "\\\\?\\USB#VID_1D6B&PID_0102&MI_00#1&2&0&0001" + kCapture, {}, {}, {"USB摄像头插入"}},
        {"RV227 arrival", rv227, true, IC::Interface_Capture, kRv227Capture,
         {"status 1 video=RV227 Camera 0"}, {"USB摄像头插入"}, {"camera logic error"}},
        {"RV227 arrival, lower case", rv227, true, IC::Interface_Capture, kRv227Capture.toLower(),
         {"status 1 video=RV227 Camera 0"}},
        {"RV227 removal", rv227Announced, false, IC::Interface_Capture, kRv227Capture,
         {"title 0", "status 0 video=RV227 Camera 0"}, {"USB摄像头拔出"}},
        {"a webcam's arrival announces the RV227 listed", rv227, true, IC::Interface_Capture,
         kWebcamCapture, {"status 1 video=RV227 Camera 0"}},
        {"a webcam alone", webcam, true, IC::Interface_Capture, kWebcamCapture, {}},
        {"no capture device listed", none, true, IC::Interface_Capture, kRv227Capture, {},
         {"没有找到摄像头设备"}},
        {"a webcam's removal", webcam, false, IC::Interface_Capture, kWebcamCapture, {"title 0"}},
        {"SDK arrival", module, true, IC::Interface_UsbDevice, sModule1, {"status 1 - 1"},
         {"找到设备:" + sModule1}},
        {"SDK arrival, open refused", refusedModule, true, IC::Interface_UsbDevice, sModule1,
         {"title 0", "status 0 - 1"}, {"没有安装驱动", "插入设备无效"}},
        {"SDK arrival, open refused, RV227 on the bus", refusedModuleAndRv227, true,
         IC::Interface_UsbDevice, sModule1, {"status 1 - 1"}, {"没有安装驱动"}, {"插入设备无效"}},
        {"SDK removal", module, false, IC::Interface_UsbDevice, sModule1,
         {"title 0", "status 0 - 1"}},
        {"other USB device", module, true, IC::Interface_UsbDevice, sOtherUsb, {}},
        {"camera disk: the last volume with RV227 wins", threeVolumes, true, IC::Interface_Disk,
         sCameraDisk, {}, {"U盘插入", "U盘存在，路径：a", "不是RV227的U盘"}, {}, "c"},
        {"camera disk without RV227 folder", plainVolume, true, IC::Interface_Disk,
         sCameraDisk2, {}, {"U盘插入", "不是RV227的U盘"}, {}, ""},
        {"other disk", threeVolumes, true, IC::Interface_Disk, sOtherDisk, {}, {}, {"U盘插入"}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usbsim_reset();
        usbsim_bus_clear();
        // Must precede makeDetection(), which hands the new tree's paths to the notifier.
        m_pSysfs = std::make_unique<FakeSysfs>();
        m_listVolumes.clear();
        m_listSignals.clear();
        makeDetection();
        // Started on an empty bus and tree, before the row's set-up, so the start itself has
        // nothing to announce.
        m_pDetection->start();
        c.fnSetUp(*this);
        // Drops log lines from the start and the set-up. Signals are not cleared here, so an
        // unexpected one from either step fails the row.
        g_listLog.clear();
        if (c.bArrival) {
            m_pDetection->deviceArrival(c.eClass, c.sName);
        } else {
            m_pDetection->deviceRemoval(c.eClass, c.sName);
        }
        EXPECT_EQ(m_listSignals, c.listSignals);
        for (QString sLine : c.listLogs) {
            // The table cannot hold the full path because the scratch folder is new for each row.
            // The prefix is 8 characters long, so mid(8) of the expected line leaves "a", which is
            // expanded to the folder's real path.
            if (sLine.startsWith("U盘存在，路径：")) {
                sLine = "U盘存在，路径：" + m_pSysfs->path(sLine.mid(8));
            }
            EXPECT_TRUE(g_listLog.contains(sLine)) << sLine.toStdString();
        }
        for (const QString& sLine : c.listNotLogs) {
            EXPECT_FALSE(g_listLog.contains(sLine)) << sLine.toStdString();
        }
        if (!c.sDriveRoot.isNull()) {
            EXPECT_EQ(m_pDetection->cameraDriveRoot(),
                      c.sDriveRoot.isEmpty() ? QString() : m_pSysfs->path(c.sDriveRoot));
        }
        // Ends the detection while its scratch tree still exists; the next row replaces the tree
        // before making another.
        m_pDetection.reset();
    }
}

TEST_F(DetectionTest, ModulePresentAtStartIsAnnouncedOnceBeforeTheEventLoop) {
    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    const int nModule = usbsim_device_add(&module);
    m_pDetection->start();
    // Checked before any event is processed, so the signal must have been emitted inside start().
    EXPECT_EQ(m_listSignals, QStringList({"status 1 - 1"}));
    EXPECT_TRUE(g_listLog.contains("找到设备:" + moduleName(nModule)));
    EXPECT_TRUE(m_pDetection->isCameraPresent());
    // Lets queued events run; a second report of the same module would raise the count to 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_listSignals.size(), 1);

    // Nothing supported at start: nothing is said.
    m_pDetection.reset();
    usbsim_bus_clear();
    m_listSignals.clear();
    makeDetection();
    m_pDetection->start();
    EXPECT_TRUE(m_listSignals.isEmpty());
    EXPECT_FALSE(m_pDetection->isCameraPresent());
}

TEST_F(DetectionTest, PluggingAndUnpluggingReachTheSlotsInOrder) {
    // The module's own capture node comes and goes while it streams; it changes nothing.
    const QString sModuleUsb = m_pSysfs->addUsbDevice(1, "1", 0x3474, 0x4321);
    // The node is in sysfs but the module is not on the simulated bus yet, so start() must stay
    // silent about it.
    m_pSysfs->addVideoNode(sModuleUsb, 0, "video0", "Thermal Module", 0);
    m_pDetection->start();
    EXPECT_TRUE(m_listSignals.isEmpty());

    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    const int nModule = usbsim_device_add(&module);
    ASSERT_TRUE(processUntil([this] { return m_listSignals.size() == 1; }));
    m_pSysfs->removeVideoNode("video0");
    // Lets any rescan still due run while the node is missing, before it is put back.
    ASSERT_TRUE(processUntil([this] { return !m_pDetection->notifier()->isRescanPending(); }));
    m_pSysfs->addVideoNode(sModuleUsb, 0, "video0", "Thermal Module", 0);
    usbsim_device_remove(nModule);
    ASSERT_TRUE(processUntil([this] { return m_listSignals.size() == 3; }));
    // A late rescan could still add a signal, so the exact comparison waits until none is pending.
    ASSERT_TRUE(processUntil([this] { return !m_pDetection->notifier()->isRescanPending(); }));
    EXPECT_EQ(m_listSignals, QStringList({"status 1 - 1", "title 0", "status 0 - 1"}));
    EXPECT_TRUE(m_bAllOnGuiThread);
    EXPECT_FALSE(m_pDetection->isCameraPresent());
}

// Uses the signal's fourth argument, which the fixture's recorder leaves out. Two identical
// modules are plugged together and the second leaves first, so only the path can tell the reports
// apart.
TEST_F(DetectionTest, EachReportNamesTheModuleThatCameOrWent) {
    QStringList listPaths;
    QObject::connect(m_pDetection.get(), &CameraDetection::signal_setCameraStatus,
                     [&](bool bIsInsert, QString, PublicDefsData::DeviceType, QString sPath) {
                         listPaths << QStringLiteral("%1 %2").arg(bIsInsert).arg(sPath);
                     });
    m_pDetection->start();
    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    const int nFirst = usbsim_device_add(&module);
    ASSERT_TRUE(processUntil([&] { return listPaths.size() == 1; }));
    const int nSecond = usbsim_device_add(&module);
    ASSERT_TRUE(processUntil([&] { return listPaths.size() == 2; }));
    usbsim_device_remove(nSecond);
    ASSERT_TRUE(processUntil([&] { return listPaths.size() == 3; }));
    usbsim_device_remove(nFirst);
    ASSERT_TRUE(processUntil([&] { return listPaths.size() == 4; }));
    EXPECT_EQ(listPaths, QStringList({"1 " + moduleName(nFirst), "1 " + moduleName(nSecond),
                                      "0 " + moduleName(nSecond), "0 " + moduleName(nFirst)}));
}

TEST_F(DetectionTest, Rv227FoundByItsLateCaptureNode) {
    const QString sUsb = m_pSysfs->addUsbDevice(1, "2", 0x1d6b, 0x0102);
    m_pDetection->start();
    const usbsim_device_config camera = deviceConfig(0x1d6b, 0x0102);
    const int nCamera = usbsim_device_add(&camera);
    DeviceNotifier* pNotifier = m_pDetection->notifier();
    // Two rescans must pass without finding a node before one appears, which shows that empty
    // looks do not end the search.
    ASSERT_TRUE(processUntil([pNotifier] { return pNotifier->rescanCount() >= 2; }));
    m_pSysfs->addVideoNode(sUsb, 0, "video0", "RV227 Camera", 0);
    m_pSysfs->addVideoNode(sUsb, 0, "video1", "RV227 Camera", 1);
    ASSERT_TRUE(processUntil([this] { return !m_listSignals.isEmpty(); }));
    EXPECT_EQ(m_listSignals, QStringList({"status 1 video=RV227 Camera 0"}));
    EXPECT_EQ(m_pDetection->cameraName(), "video=RV227 Camera");

    // The nodes vanish before the unplugging, so the name in the removal report can no longer be
    // read from sysfs.
    m_pSysfs->removeVideoNode("video0");
    m_pSysfs->removeVideoNode("video1");
    usbsim_device_remove(nCamera);
    ASSERT_TRUE(processUntil([this] { return m_listSignals.size() == 3; }));
    ASSERT_TRUE(processUntil([pNotifier] { return !pNotifier->isRescanPending(); }));
    EXPECT_EQ(m_listSignals, QStringList({"status 1 video=RV227 Camera 0", "title 0",
                                          "status 0 video=RV227 Camera 0"}));
    EXPECT_TRUE(m_bAllOnGuiThread);
}

// Adds 50 modules and removes 49 without running the event loop in between, so the reports pile up
// and the last module stays plugged in.
TEST_F(DetectionTest, PlugStormEndsInTheRightState) {
    m_pDetection->start();
    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    int nDevice = -1;
    for (int i = 0; i < 50; ++i) {
        nDevice = usbsim_device_add(&module);
        if (i < 49) {
            usbsim_device_remove(nDevice);
        }
    }
    DeviceNotifier* pNotifier = m_pDetection->notifier();
    // The camera may already count as present after an early insertion, so at least three signals
    // are required as well.
    ASSERT_TRUE(processUntil(
        [this] { return m_listSignals.size() >= 3 && m_pDetection->isCameraPresent(); }));
    ASSERT_TRUE(processUntil([pNotifier] { return !pNotifier->isRescanPending(); }));
    EXPECT_TRUE(m_pDetection->isCameraPresent());
    EXPECT_EQ(m_listSignals.last(), "status 1 - 1");
    // With 99 plug events, a bound of 10 shows that rescans are shared between events instead of
    // being run for each.
    EXPECT_LE(pNotifier->rescanCount(), 10);
    EXPECT_TRUE(m_bAllOnGuiThread);
    // Every insertion but the last is followed by its removal.
    for (int i = 0; i + 1 < m_listSignals.size(); ++i) {
        if (m_listSignals[i].startsWith("status 1")) {
            EXPECT_EQ(m_listSignals.value(i + 1), "title 0") << i;
        }
    }
    usbsim_device_remove(nDevice);
    ASSERT_TRUE(processUntil([this] { return !m_pDetection->isCameraPresent(); }));
}

// The storm object outlives all ten rounds, so each detection is started and destroyed under it.
// Clearing the signals first makes the wait count this round's signals only.
TEST_F(DetectionTest, DestroyedDuringPlugStorm) {
    device_test::PlugStorm storm;
    for (int i = 0; i < 10; ++i) {
        m_listSignals.clear();
        makeDetection();
        m_pDetection->start();
        ASSERT_TRUE(processUntil([this] { return m_listSignals.size() >= 2; }));
        m_pDetection.reset();
        // Runs whatever is still queued after the destruction; a callback that reached the
        // destroyed detection would surface here.
        QCoreApplication::processEvents();
    }
}

TEST_F(DetectionTest, WithoutLibusbDetectionIsOffAndStartGoesOn) {
    const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
    usbsim_device_add(&module);
    usbsim_fault fault{};
    // Set after the detection was built but before start(), where the failure is expected to show.
    fault.kind = USBSIM_FAULT_INIT;
    fault.device = -1;
    fault.request = -1;
    fault.count = 1;
    fault.error = LIBUSB_ERROR_OTHER;
    usbsim_fault_add(&fault);
    m_pDetection->start();
    EXPECT_TRUE(g_listLog.contains("注册失败"));
    EXPECT_FALSE(m_pDetection->notifier()->isUsbAvailable());
    const usbsim_device_config other = deviceConfig(0x3474, 0x4321);
    // A device plugged in after the failed start must stay as silent as the one present before it.
    usbsim_device_add(&other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_listSignals.isEmpty());
}

TEST_F(DetectionTest, CameraDriveMountedAfterItsDisk) {
    m_pDetection->start();
    DeviceNotifier* pNotifier = m_pDetection->notifier();
    const QString sDisk =
        "\\\\?\\USBSTOR#Disk&Ven_Halvik&Prod_HALVIK_DRV&Rev_1.00#X1&0#" + kDiskGuid;
    // No volume is listed yet, so the disk is accepted without a drive root and the search is left
    // to a later mount change.
    m_pDetection->deviceArrival(DeviceNotifier::Interface_Disk, sDisk);
    EXPECT_TRUE(m_pDetection->cameraDriveRoot().isEmpty());

    addVolume("sdb", "cam", true);
    // Adding a volume notifies nobody, so the test emits the change itself; the root is expected
    // as soon as emit returns.
    emit pNotifier->mountTableChanged();
    EXPECT_EQ(m_pDetection->cameraDriveRoot(), m_pSysfs->path("cam"));

    // Once the disk is gone a mount change no longer looks.
    m_pDetection->deviceRemoval(DeviceNotifier::Interface_Disk, sDisk);
    // This volume also has the RV227 folder and, being last, would win if a look took place. The
    // root staying at cam and the empty log show that none did; the removal also leaves the old
    // root in place.
    addVolume("sdc", "cam2", true);
    g_listLog.clear();
    emit pNotifier->mountTableChanged();
    EXPECT_EQ(m_pDetection->cameraDriveRoot(), m_pSysfs->path("cam"));
    EXPECT_TRUE(g_listLog.isEmpty());
}

}  // namespace
