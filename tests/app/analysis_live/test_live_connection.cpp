// The live page's camera connection over the simulated module: announce, loading, the first frame
// on the cell, unplug and replug, failed openings, frames left queued by a closed device, removals
// of another camera type.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include "CameraDetection.h"
#include "CameraFrame.h"
#include "QCameraGraphicsView.h"
#include "QCameraLx48.h"
#include "QCameraOrka7b.h"
#include "live_page_fixture.h"

using namespace PublicDefsData;

namespace {

using livetest::LivePageTest;

// Follows one connection through its whole life, then a second one on the same page. The steps
// build on each other: the signal spies count from before the first announce, so the later checks
// on their counts also cover everything that came earlier.
TEST_F(LivePageTest, AnnounceLoadsThenShowsTheSceneAndStreamsAgainAfterAReplug) {
    QSignalSpy titleSpy(&page(), &QOnlineAnalysisWidget::signal_setOnlineTitleStatus);
    QSignalSpy measureSpy(&page(), &QOnlineAnalysisWidget::signal_setShowMeasureParam);
    EXPECT_EQ(analysisPage(), 0);
    EXPECT_EQ(deviceListPage(), 0);

    announce();
    // No wait stands between the announce and these checks, so they catch the state in which a
    // device exists but no frame of it has been shown.
    EXPECT_TRUE(page().isHaveDevice());
    EXPECT_FALSE(page().isStreaming());
    EXPECT_EQ(analysisPage(), 1);
    EXPECT_EQ(deviceListPage(), 1);
    EXPECT_EQ(videoPage(), 0);  // loading until the first frame
    EXPECT_EQ(child<QListWidget>("listWidgetDeviceList")->count(), 1);
    ASSERT_EQ(titleSpy.count(), 1);
    EXPECT_TRUE(titleSpy.at(0).at(0).toBool());
    ASSERT_EQ(measureSpy.count(), 1);
    EXPECT_TRUE(measureSpy.at(0).at(0).toBool());
    EXPECT_EQ(cell().getVideoItemName(), QStringLiteral("Lx48 Camera"));

    // The loading text cycles its dots every tick.
    auto* pLoading = child<QLabel>("labelVideoLoadingText");
    // Three ticks are collected without assuming how many dots the label starts with. Sorting then
    // puts the shorter texts first, so a cycle starting at two dots (two, three, one) compares
    // equal as well.
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        page().slot_showVideoTimer();
        texts << pLoading->text();
    }
    texts.sort();
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("设备正在加载中."),
                                  QString::fromUtf8("设备正在加载中.."),
                                  QString::fromUtf8("设备正在加载中...")}));

    // Streaming turns true with the first frame. A count above 1 shows in addition that later
    // frames reach the shown page.
    ASSERT_TRUE(processUntil([&] { return page().isStreaming() && page().getFrameCount() > 1; }));
    EXPECT_EQ(videoPage(), 1);
    EXPECT_TRUE(menu().isVisible());
    // The picture on the cell is the module's scene.
    QImage imageDest, imageSrc;
    // The snapshot is written through a bare pointer with no size passed along, so the buffer must
    // hold a whole frame block beforehand.
    std::vector<uint8_t> frame(ThermalPhotoFile::kFrameBytes);
    QString sJson;
    ASSERT_TRUE(
        cell().getCameraView()->getSnapshotData(imageDest, imageSrc, frame.data(), sJson, false));
    EXPECT_GE(livetest::sceneFrameOf(frame.data()), 0);

    // Unplugged and reported lost.
    ASSERT_EQ(usbsim_device_remove(1), 0);
    // The test reports the loss itself, after taking the module off the simulated bus. The checks
    // below follow without a wait, so the page must have let go of the device by the time the slot
    // returns.
    page().slot_setCameraStatus(false, QStringLiteral("camera"), Device_Lx48);
    EXPECT_EQ(page().getDevice(), nullptr);
    EXPECT_FALSE(page().isStreaming());
    EXPECT_EQ(analysisPage(), 0);
    EXPECT_EQ(deviceListPage(), 0);
    EXPECT_EQ(child<QListWidget>("listWidgetDeviceList")->count(), 0);
    EXPECT_FALSE(menu().isVisible());
    EXPECT_FALSE(measureSpy.last().at(0).toBool());
    EXPECT_EQ(titleSpy.count(), 1);  // the loss leaves the tool bar alone

    // Plugged in again: a new opening streams from a restarted counter.
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    ASSERT_GT(usbsim_device_add(&config), 0);
    announce();
    // Loading page and zero count again: nothing of the first connection may carry over, or the
    // page would show an old picture as if it were live.
    EXPECT_EQ(videoPage(), 0);
    EXPECT_EQ(page().getFrameCount(), 0);
    ASSERT_TRUE(processUntil([&] { return page().isStreaming(); }));
    EXPECT_EQ(videoPage(), 1);
}

// The device is accepted first and fails only when its stream is opened, so the page has to take
// back what the announce had already switched on.
TEST_F(LivePageTest, AStreamThatCannotStartReturnsToNoDevice) {
    QSignalSpy titleSpy(&page(), &QOnlineAnalysisWidget::signal_setOnlineTitleStatus);
    const usbsim_fault fault{USBSIM_FAULT_OPEN, -1, -1, 0, -1, -4 /* no device */};
    // The fault has to be in place before the announce, so that the opening which follows runs
    // into it.
    usbsim_fault_add(&fault);
    announce();
    ASSERT_TRUE(processUntil([&] { return !page().isHaveDevice(); }));
    EXPECT_EQ(page().getDevice(), nullptr);
    EXPECT_EQ(analysisPage(), 0);
    EXPECT_EQ(deviceListPage(), 0);
    ASSERT_GE(titleSpy.count(), 1);
    // Here the last title status is false, whereas the loss of a streaming camera sends no title
    // status at all.
    EXPECT_FALSE(titleSpy.last().at(0).toBool());
    EXPECT_FALSE(menu().isVisible());
}

// Builds the narrow case in which the page still has frames of a camera in its event queue at the
// moment that camera is lost.
TEST_F(LivePageTest, FramesQueuedWhenTheCameraIsLostChangeNothing) {
    announce();
    auto* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    ASSERT_NE(pCamera, nullptr);
    // Frames read by the worker reach the device (which posts them on to the page), and none of
    // them has been shown yet.
    ASSERT_TRUE(spinUntil([&] { return pCamera->frameCounters().readCount() > 45; }));
    // Delivers just the queued calls addressed to the camera object. What the camera posts on to
    // the page stays queued, which the next check confirms: a delivered frame would have started
    // streaming.
    QCoreApplication::sendPostedEvents(pCamera, QEvent::MetaCall);
    ASSERT_FALSE(page().isStreaming());

    page().slot_setCameraStatus(false, QStringLiteral("camera"), Device_Lx48);
    // Now the leftover events get their chance to run. A stale frame that was still accepted would
    // switch to the video page and show the menu with no device behind it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page().isStreaming());
    EXPECT_EQ(analysisPage(), 0);
    EXPECT_EQ(videoPage(), 0);
    EXPECT_FALSE(menu().isVisible());
}

// A removal names a camera type, and one that differs from the open camera's must be ignored. Here
// an Lx48 streams while an RV227 is reported gone.
TEST_F(LivePageTest, RemovalOfAnotherCameraTypeKeepsStreaming) {
    ASSERT_TRUE(announceAndStream());
    QCameraLx48* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    page().slot_setCameraStatus(false, QStringLiteral("other"), Device_RV227);
    EXPECT_EQ(page().getDevice(), pCamera);
    EXPECT_TRUE(page().isStreaming());
    EXPECT_EQ(analysisPage(), 1);
    // The counter is sampled after the removal report, so its rise proves that frames are still
    // being taken, not merely that the streaming flag was left set.
    const int nConsumed = pCamera->frameCounters().consumedCount();
    ASSERT_TRUE(processUntil([&] { return pCamera->frameCounters().consumedCount() > nConsumed; }));
}

TEST_F(LivePageTest, PullingTheModuleThatIsNotOpenKeepsTheStream) {
    // Detection over the simulated bus feeds the page, as the main window wires them; the sysfs
    // is empty (the modules' capture nodes play no part).
    QTemporaryDir sysfs;
    CameraDetection detection;
    DeviceNotifier* pNotifier = detection.notifier();
    // The notifier's paths and volume list are replaced by empty ones, so that hardware or disks
    // of the machine running the test cannot add a status and upset the exact counts below.
    pNotifier->setSysfsRoot(sysfs.path());
    pNotifier->setDevRoot(sysfs.path());
    pNotifier->setMountInfoPath(sysfs.path() + "/no-mountinfo");
    pNotifier->setVolumeSource([] { return QList<DeviceNotifier::MountedVolume>(); });
    pNotifier->setRescanDelays({10});
    QObject::connect(&detection, &CameraDetection::signal_setCameraStatus, &page(),
                     &QOnlineAnalysisWidget::slot_setCameraStatus);
    // The spy is connected after the page. Direct connections run in the order they were made, so
    // a status emitted in this thread has been handled by the page once the spy counts it.
    QSignalSpy status(&detection, &CameraDetection::signal_setCameraStatus);
    QSignalSpy titleSpy(&page(), &QOnlineAnalysisWidget::signal_setOnlineTitleStatus);

    // The first module, plugged in at start, streams.
    detection.start();
    // The module present at start is reported by the time start returns, which is why the page had
    // to be connected before.
    ASSERT_EQ(status.count(), 1);
    ASSERT_TRUE(processUntil([&] { return page().isStreaming() && page().getFrameCount() > 1; }));
    // Argument 3 of the status identifies the module and argument 0 tells whether it came or went.
    // The string is kept to ask the camera later which module it holds open.
    const QString sFirst = status.at(0).at(3).toString();

    // A second module plugged in is announced; the page opens the camera afresh, which is the
    // first module still.
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    const int nSecond = usbsim_device_add(&config);
    ASSERT_GT(nSecond, 0);
    ASSERT_TRUE(processUntil([&] { return status.count() == 2; }));
    const QString sSecond = status.at(1).at(3).toString();
    ASSERT_NE(sSecond, sFirst);
    ASSERT_TRUE(processUntil([&] { return page().isStreaming(); }));
    // The pointer is fetched only after the second announce, because reopening replaces the device
    // object and an earlier pointer would dangle.
    auto* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    ASSERT_NE(pCamera, nullptr);
    // These two establish which module is open. Without them the removal below might hit the
    // streaming module and the test would prove nothing.
    ASSERT_TRUE(pCamera->IsOpenedDevice(sFirst));
    ASSERT_FALSE(pCamera->IsOpenedDevice(sSecond));

    // The second module pulled out: the stream goes on, the tool bar stays usable.
    ASSERT_EQ(usbsim_device_remove(nSecond), 0);
    ASSERT_TRUE(processUntil([&] { return status.count() == 3; }));
    EXPECT_FALSE(status.at(2).at(0).toBool());
    EXPECT_EQ(page().getDevice(), pCamera);
    EXPECT_TRUE(page().isHaveDevice());
    EXPECT_TRUE(page().isStreaming());
    EXPECT_EQ(analysisPage(), 1);
    ASSERT_FALSE(titleSpy.isEmpty());
    EXPECT_TRUE(titleSpy.last().at(0).toBool());
    // More than five further frames are asked for, so that a single frame already on its way at
    // the removal cannot satisfy the wait.
    const int nConsumed = pCamera->frameCounters().consumedCount();
    ASSERT_TRUE(
        processUntil([&] { return pCamera->frameCounters().consumedCount() > nConsumed + 5; }));

    // The opened module pulled out: no device.
    ASSERT_EQ(usbsim_device_remove(1), 0);
    ASSERT_TRUE(processUntil([&] { return status.count() == 4; }));
    EXPECT_EQ(page().getDevice(), nullptr);
    EXPECT_FALSE(page().isHaveDevice());
    EXPECT_EQ(analysisPage(), 0);
}

// While another page is shown, the camera must keep consuming frames but the page's own count must
// stand still.
TEST_F(LivePageTest, InactivePageKeepsTemperaturesFromTheCellAndResumesItsCount) {
    ASSERT_TRUE(announceAndStream());
    page().setPageActive(false);
    EXPECT_FALSE(menu().isVisible());
    // Both counters are read after the page went inactive. The camera's then has to rise by more
    // than 30 while the page's stays exactly the same.
    const int nCount = page().getFrameCount();
    auto* pCamera = qobject_cast<QCameraLx48*>(page().getDevice());
    const int nConsumed = pCamera->frameCounters().consumedCount();
    ASSERT_TRUE(
        processUntil([&] { return pCamera->frameCounters().consumedCount() > nConsumed + 30; }));
    EXPECT_EQ(page().getFrameCount(), nCount);
    page().setPageActive(true);
    EXPECT_TRUE(menu().isVisible());
}

TEST_F(LivePageTest, AnnouncingASecondCameraClosesTheFirst) {
    ASSERT_TRUE(announceAndStream());
    QObject* pFirst = page().getDevice();
    // The spy has to be attached while the first device still exists. Afterwards the old pointer
    // must not be used.
    QSignalSpy destroyed(pFirst, &QObject::destroyed);
    announce();
    // No event loop runs explicitly in between, so the first device is gone when announce returns,
    // before the new one has shown a frame.
    EXPECT_EQ(destroyed.count(), 1);
    // The list entry is replaced, not added to: two announces leave one row.
    EXPECT_EQ(child<QListWidget>("listWidgetDeviceList")->count(), 1);
    EXPECT_FALSE(page().isStreaming());
    EXPECT_EQ(videoPage(), 0);
    ASSERT_TRUE(processUntil([&] { return page().isStreaming(); }));
}

}  // namespace

namespace {

using livetest::LivePageTest;

// The path names no existing device, so the test checks what the page does at once on the announce
// and waits for no frame.
TEST_F(LivePageTest, FirstCameraTypeOpensItsOwnDeviceAndOffersNoMeasurementParameters) {
    QSignalSpy titleSpy(&page(), &QOnlineAnalysisWidget::signal_setOnlineTitleStatus);
    QSignalSpy measureSpy(&page(), &QOnlineAnalysisWidget::signal_setShowMeasureParam);
    page().slot_setCameraStatus(true, QStringLiteral("/nonexistent/video9"), Device_RV227);
    EXPECT_NE(qobject_cast<QCameraOrka7b*>(page().getDevice()), nullptr);
    EXPECT_EQ(cell().getVideoItemName(), QStringLiteral("RV227 Camera"));
    ASSERT_EQ(titleSpy.count(), 1);
    EXPECT_TRUE(titleSpy.at(0).at(0).toBool());
    ASSERT_EQ(measureSpy.count(), 1);
    // The same signal carries true for the Lx48 camera, so the camera type decides whether
    // measurement parameters are offered.
    EXPECT_FALSE(measureSpy.at(0).at(0).toBool());

    // The camera reports a range change of its own: menu, correction and photo gain follow.
    emit qobject_cast<QCameraOrka7b*>(page().getDevice())->signal_setTempRange(0);
    // The global range and the cell's own range are both updated before the emit returns, hence no
    // wait.
    EXPECT_EQ(g_nTempRange.load(), 0);
    EXPECT_EQ(cell().getTempRange(), 0);

    page().slot_setCameraStatus(false, QStringLiteral("/nonexistent/video9"), Device_RV227);
    EXPECT_EQ(page().getDevice(), nullptr);
    EXPECT_EQ(analysisPage(), 0);
}

}  // namespace

namespace {

using livetest::LivePageTest;

// The switch to the video page depends on the first frame alone, while the menu and the frame
// count also depend on the page being active.
TEST_F(LivePageTest, FirstFrameWhileAnotherPageIsShownSwitchesToVideoWithoutTheMenu) {
    page().setPageActive(false);
    announce();
    ASSERT_TRUE(processUntil([&] { return page().isStreaming(); }));
    EXPECT_EQ(videoPage(), 1);
    EXPECT_FALSE(menu().isVisible());
    EXPECT_EQ(page().getFrameCount(), 0);  // no frame shown, no temperatures handed over
    page().setPageActive(true);
    EXPECT_TRUE(menu().isVisible());
    ASSERT_TRUE(processUntil([&] { return page().getFrameCount() > 0; }));
}

}  // namespace

namespace {

using livetest::LivePageTest;

TEST_F(LivePageTest, TheStreamingCamerasLabelFollowsALanguageChange) {
    ASSERT_TRUE(announceAndStream());
    auto* pList = child<QListWidget>("listWidgetDeviceList");
    ASSERT_EQ(pList->count(), 1);
    // The label sits in the widget attached to the row. Both label pointers are fetched once and
    // reused after every language change, so a change must set the text in place and not rebuild
    // the row.
    auto* pRowLabel = pList->itemWidget(pList->item(0))->findChild<QLabel*>("labelDeviceItem");
    ASSERT_NE(pRowLabel, nullptr);
    auto* pCellTitle = cell().findChild<QLabel*>("labelVideoItemName");
    ASSERT_NE(pCellTitle, nullptr);
    EXPECT_EQ(pRowLabel->text(), QStringLiteral("Lx48 Camera"));
    EXPECT_EQ(pCellTitle->text(), QStringLiteral("Lx48 Camera"));

    // Each language names the camera in its own words, simplified Chinese included.
    const std::pair<const char*, const char*> names[] = {{"ru", "Камера Lx48"},
                                                         {"zh_CN", "Lx48 相机"}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.first);
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translation/Language_" + QString::fromLatin1(name.first)));
        QCoreApplication::installTranslator(&translator);
        // Installing a translator reaches the widgets through language change events, which have
        // to be processed before the texts are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(pRowLabel->text(), QString::fromUtf8(name.second));
        EXPECT_EQ(pCellTitle->text(), QString::fromUtf8(name.second));
        EXPECT_EQ(cell().getVideoItemName(), QString::fromUtf8(name.second));
        EXPECT_TRUE(page().isStreaming());
        // Each language is taken out again before the next is loaded, so every round starts from
        // the untranslated name.
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pRowLabel->text(), QStringLiteral("Lx48 Camera"));
    EXPECT_EQ(pCellTitle->text(), QStringLiteral("Lx48 Camera"));
}

}  // namespace
