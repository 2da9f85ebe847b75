// The application window offscreen (an 800 x 600 screen), in process over the simulated USB bus:
// the frameless window's tool bars, dragging, resizing, maximising and closing; the main window's
// pages, hand-over, settings and update dot; the camera announced, streaming, lost and back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

#include <dlfcn.h>
#include <pthread.h>

#include "AppPaths.h"
#include "AppSettings.h"
#include "AppWidget.h"
#include "CameraDetection.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "MaskLayerDialog.h"
#include "QDocumentItemWidget.h"
#include "QDocumentWidget.h"
#include "QOfflineAnalysisWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "QSettingDialog.h"
#include "QSettingMenuItemWidget.h"
#include "QVideoViewWidget.h"
#include "TipMessageBox.h"
#include "gui_meter.h"
#include "language_tour.h"
#include "lx48_fixture.h"
#include "event_wait.h"
#include "usb_sim.h"
#include "view_cell_support.h"
#include "view_test_support.h"

namespace {

// Which calls of realpath() the GUI thread makes while a test watches (see realpath below).
std::atomic<bool> g_bWatchRealpath{false};
std::atomic<int> g_nRealpathOnGuiThread{0};
pthread_t g_guiThread;

}  // namespace

// Qt finds a file's canonical path with realpath(): this binary's own definition takes every such
// call, counts those of the GUI thread while a test watches, and passes the call on.
extern "C" char* realpath(const char* __restrict pPath, char* __restrict pResolved) noexcept {
    using Realpath = char* (*)(const char*, char*);
    static const auto next = reinterpret_cast<Realpath>(dlsym(RTLD_NEXT, "realpath"));
    if (g_bWatchRealpath.load() && pthread_equal(pthread_self(), g_guiThread) != 0) {
        ++g_nRealpathOnGuiThread;
    }
    return next(pPath, pResolved);
}

namespace {

// Sends a mouse event the way the window system would: to the widget under the point.
void mouse(QWidget* pWidget, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, pWidget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

// Press at `from` in `pWidget`, move the pointer by `delta`, release.
void drag(QWidget* pWidget, const QPoint& from, const QPoint& delta) {
    mouse(pWidget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(pWidget, QEvent::MouseMove, from + delta, Qt::NoButton, Qt::LeftButton);
    mouse(pWidget, QEvent::MouseButtonRelease, from + delta, Qt::LeftButton, Qt::NoButton);
}

class AppWindowTest : public lx48test::Lx48Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        EventLoopWait::setHook([](int) {});
        Lx48Test::SetUp();
        // An update service that refuses at once.
        m_sSavedAddress = g_sServerAddress;
        g_sServerAddress = QStringLiteral("http://127.0.0.1:1");
        g_nLanguageId = 13;
        g_nTempUnitType = 0;
        AppSettings::createOrCompleteSettings();
        lx48test::copyCorrectionTables(QStringLiteral(VEXMOR_SOURCE_DIR));
    }
    void TearDown() override {
        m_pApp.reset();
        g_sServerAddress = m_sSavedAddress;
        g_nLanguageId = 13;
        g_nTempUnitType = 0;
        Lx48Test::TearDown();
        EventLoopWait::setHook({});
    }

    AppWidget& app() {
        if (!m_pApp) {
            m_pApp = std::make_unique<AppWidget>();
        }
        return *m_pApp;
    }
    MainWindow& main() { return *app().mainWindow(); }
    template <typename T = QWidget>
    T* child(const char* pName) {
        return app().findChild<T*>(QLatin1String(pName));
    }
    QPushButton* button(const char* pName) { return child<QPushButton>(pName); }

    std::unique_ptr<AppWidget> m_pApp;
    QString m_sSavedAddress;
};

TEST_F(AppWindowTest, LabelButtonsActOnlyWhileTheirToolBarIsEnabled) {
    usbsim_bus_clear();  // no camera enables the live page's tool bar
    QSignalSpy online(&app(), &AppWidget::signal_btnOnlineContrast);
    QSignalSpy offline(&app(), &AppWidget::signal_btnOfflineContrast);
    QSignalSpy exportCsv(&app(), &AppWidget::signal_btnOfflineExportCVS);
    QWidget* pOnline = child("labelOnlineContrast");
    QWidget* pOfflineText = child("labelOfflineContrastText");
    QWidget* pExport = child("labeOfflineExportCVS");

    for (QWidget* pLabel : {pOnline, pOfflineText, pExport}) {
        QTest::mouseClick(pLabel, Qt::LeftButton);
    }
    EXPECT_EQ(online.count() + offline.count() + exportCsv.count(), 0);

    app().slot_setOnlineTitleStatus(true);
    app().slot_setOfflineTitleStatus(true, false);
    QTest::mouseClick(pOnline, Qt::LeftButton);
    QTest::mouseClick(pOnline, Qt::LeftButton);
    QTest::mouseClick(pOfflineText, Qt::LeftButton);
    QTest::mouseClick(pExport, Qt::LeftButton);
    ASSERT_EQ(online.count(), 2);
    EXPECT_TRUE(online.at(0).at(0).toBool());
    EXPECT_FALSE(online.at(1).at(0).toBool());
    ASSERT_EQ(offline.count(), 1);
    EXPECT_TRUE(offline.at(0).at(0).toBool());
    EXPECT_EQ(exportCsv.count(), 1);

    // The pages close their comparison views themselves: the next press opens again.
    app().slot_closeVideoViewByOffline();
    QTest::mouseClick(pOfflineText, Qt::LeftButton);
    EXPECT_TRUE(offline.at(1).at(0).toBool());
    QTest::mouseClick(pOnline, Qt::LeftButton);
    app().slot_closeVideoView();
    QTest::mouseClick(pOnline, Qt::LeftButton);
    EXPECT_TRUE(online.at(3).at(0).toBool());
}

TEST_F(AppWindowTest, ExactlyOneToolIsCurrentPerEnabledBar) {
    app().slot_setOnlineTitleStatus(true);
    app().slot_setOfflineTitleStatus(true, false);
    const char* tools[] = {"Move", "Track", "Point", "Line", "Rectangle", "Circle", "Polygon"};
    for (const char* pBar : {"btnOnline", "btnOffline"}) {
        QSignalSpy point(&app(), QByteArray(pBar) == "btnOnline"
                                     ? &AppWidget::signal_btnOnlinePoint
                                     : &AppWidget::signal_btnOfflinePoint);
        for (int click : {2, 5, 1, 2, 0, 6}) {
            QPushButton* pButton = button((QByteArray(pBar) + tools[click]).constData());
            ASSERT_TRUE(pButton->isEnabled()) << pBar << tools[click];
            QTest::mouseClick(pButton, Qt::LeftButton);
            int nDisabled = 0;
            for (const char* pTool : tools) {
                nDisabled += button((QByteArray(pBar) + pTool).constData())->isEnabled() ? 0 : 1;
            }
            EXPECT_EQ(nDisabled, 1) << pBar << tools[click];
            EXPECT_FALSE(pButton->isEnabled());
        }
        EXPECT_EQ(point.count(), 2);
    }
    // The page asks for Move back.
    app().slot_setOnlineMove();
    EXPECT_FALSE(button("btnOnlineMove")->isEnabled());
    EXPECT_TRUE(button("btnOnlinePolygon")->isEnabled());
}

TEST_F(AppWindowTest, OfflineToolBarStates) {
    struct Case {
        bool bEnabled, bVideo;
        bool bTools, bZoom, bSave;
        const char* pCaptionColour;
    } cases[] = {{false, false, false, false, false, "#959595"},
                 {true, true, false, true, false, "#959595"},
                 {true, false, true, true, true, "#FFFFFF"}};
    for (const Case& c : cases) {
        app().slot_setOfflineTitleStatus(c.bEnabled, c.bVideo);
        SCOPED_TRACE(testing::Message() << c.bEnabled << c.bVideo);
        EXPECT_EQ(button("btnOfflinePoint")->isEnabled(), c.bTools);
        EXPECT_EQ(button("btnOfflineTrack")->isEnabled(), c.bTools);
        EXPECT_FALSE(button("btnOfflineMove")->isEnabled());  // current or disabled
        EXPECT_EQ(button("btnOfflineEnlarge")->isEnabled(), c.bZoom);
        EXPECT_EQ(button("btnOfflineZoomout")->isEnabled(), c.bZoom);
        EXPECT_EQ(button("btnOfflineSave")->isEnabled(), c.bSave);
        EXPECT_EQ(button("btnOfflineSaveAs")->isEnabled(), c.bSave);
        EXPECT_TRUE(child("labelOfflineExportCVSText")->styleSheet().contains(c.pCaptionColour));
        EXPECT_EQ(app().isOfflineToolBarEnabled(), c.bEnabled);
    }
    EXPECT_TRUE(button("btnOfflineTurn")->isHidden());

    // What the page says of the photo shown: a button that cannot act is off and says why.
    const QString sWhy = QStringLiteral("照片的测量形状未能完整读取，保存会丢失它们，请另存为");
    const struct {
        bool bPhoto;
        QString sSaveBlock, sSaveAsBlock;
        bool bSave, bSaveAs;
    } saves[] = {
        {true, sWhy, QString(), false, true},
        {true, QString(), QString(), true, true},
        {false, sWhy, sWhy, false, false},
        {false, QString(), QString(), false, false},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(testing::Message() << c.bPhoto << c.sSaveBlock.toStdString());
        app().slot_setOfflineTitleStatus(true, !c.bPhoto);
        app().slot_setOfflineSaveStatus(c.sSaveBlock, c.sSaveAsBlock);
        EXPECT_EQ(button("btnOfflineSave")->isEnabled(), c.bSave);
        EXPECT_EQ(button("btnOfflineSaveAs")->isEnabled(), c.bSaveAs);
        EXPECT_EQ(button("btnOfflineSave")->toolTip(),
                  c.sSaveBlock.isEmpty() ? QStringLiteral("保存") : c.sSaveBlock);
        EXPECT_EQ(button("btnOfflineSaveAs")->toolTip(),
                  c.sSaveAsBlock.isEmpty() ? QStringLiteral("另存为") : c.sSaveAsBlock);
        // A later tool-bar change keeps what was said.
        app().slot_setOfflineTitleStatus(true, !c.bPhoto);
        EXPECT_EQ(button("btnOfflineSave")->isEnabled(), c.bSave);
    }
    app().slot_setOfflineSaveStatus(QString(), QString());
}

TEST_F(AppWindowTest, CaptionsFollowTheLanguage) {
    auto* pText = child<QLabel>("labelOnlineContrastText");
    auto* pCsv = child<QLabel>("labelOfflineExportCVSText");
    EXPECT_EQ(pText->text(), QStringLiteral("对比分析"));
    EXPECT_EQ(pCsv->text(), QStringLiteral("导出CSV"));
    for (int nLanguage : {0, 13}) {
        ASSERT_TRUE(AppSettings::resetLanguage(nLanguage));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        if (nLanguage == 0) {
            EXPECT_EQ(pText->text(), QStringLiteral("VS"));
            EXPECT_EQ(pCsv->text(), QStringLiteral("CSV"));
            EXPECT_NE(app().windowTitle(), QString());
        } else {
            EXPECT_EQ(pText->text(), QStringLiteral("对比分析"));
        }
    }
}

TEST_F(AppWindowTest, PlacedWithinTheScreensAvailableArea) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The 800 x 600 offscreen screen is narrower than the window's minimum: the window is as
    // small as it can be, its top-left on the screen.
    EXPECT_EQ(app().geometry(),
              QRect(available.topLeft(), app().minimumSizeHint().expandedTo(QSize(0, 600))));
    EXPECT_LE(app().height(), available.height());

    const QSize designed(1620, 72 + 953);
    const QSize minimum(1218, 600);
    const struct {
        QRect available;
        QRect expected;
    } fits[] = {
        {QRect(0, 0, 1920, 1200), QRect(150, 87, 1620, 1025)},  // room: designed size, centred
        {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768)},
        {QRect(0, 24, 1280, 696), QRect(0, 24, 1280, 696)},  // below a panel
        {QRect(1920, 0, 1280, 720), QRect(1920, 0, 1280, 720)},
        {QRect(0, 0, 1024, 768), QRect(0, 0, 1218, 768)},  // never below the minimum
    };
    for (const auto& fit : fits) {
        EXPECT_EQ(AppWidget::fittedGeometry(fit.available, designed, minimum), fit.expected)
            << fit.available.width() << "x" << fit.available.height();
    }

    // A stored geometry comes back as it was where it fits, else shrunk and moved in.
    const QRect screen(0, 0, 1366, 768);
    const struct {
        QRect stored;
        QRect expected;
    } kept[] = {
        {QRect(20, 30, 1250, 700), QRect(20, 30, 1250, 700)},
        {QRect(150, 87, 1620, 1025), QRect(0, 0, 1366, 768)},
        {QRect(300, 200, 1250, 700), QRect(116, 68, 1250, 700)},
        {QRect(-40, -10, 1250, 650), QRect(0, 0, 1250, 650)},
    };
    for (const auto& keep : kept) {
        EXPECT_EQ(AppWidget::keptInside(screen, keep.stored, minimum), keep.expected)
            << keep.stored.x() << "," << keep.stored.y();
    }
}

TEST_F(AppWindowTest, DragsByTheTitleButNotByAButton) {
    app().show();
    const QPoint start = app().pos();
    drag(child("widgetTitle"), QPoint(300, 30), QPoint(40, 25));
    EXPECT_EQ(app().pos(), start + QPoint(40, 25));

    QSignalSpy moved(&app(), &AppWidget::signal_moveApp);
    drag(button("btnAppMin"), QPoint(5, 5), QPoint(60, 60));
    drag(child("labelLogo"), QPoint(5, 5), QPoint(-10, 0));
    EXPECT_EQ(app().pos(), start + QPoint(30, 25));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(AppWindowTest, LeftEdgeResizeStopsAtTheMinimumWidth) {
    app().show();
    app().setGeometry(QRect(0, 0, 1700, 1000));
    const QRect before = app().geometry();
    // Far to the right of the right edge: the left edge stops at the minimum width.
    drag(&app(), QPoint(2, 500), QPoint(before.width() + 500, 0));
    EXPECT_EQ(app().geometry().right(), before.right());
    EXPECT_LT(app().width(), before.width());
    const int nMinWidth = app().width();
    // Further on, nothing changes: the window is at its minimum.
    drag(&app(), QPoint(2, 500), QPoint(300, 0));
    EXPECT_EQ(app().width(), nMinWidth);
    EXPECT_EQ(app().geometry().right(), before.right());
    drag(&app(), QPoint(2, 500), QPoint(-100, 0));
    // The left edge follows the pointer (pressed 2 pixels inside the edge).
    EXPECT_EQ(app().width(), nMinWidth + 98);
    EXPECT_EQ(app().geometry().right(), before.right());
}

TEST_F(AppWindowTest, MaximisedEdgesAreInertAndRestoreStaysOnTheScreen) {
    app().show();
    app().setGeometry(QRect(20, 10, 1650, 1050));
    const QRect normal = app().geometry();
    QSignalSpy moved(&app(), &AppWidget::signal_moveApp);
    QTest::mouseClick(button("btnAppMax"), Qt::LeftButton);
    EXPECT_TRUE(app().isMaximizedByApp());
    // The 800 x 600 screen is smaller than the window's minimum: it covers what it can.
    EXPECT_EQ(app().pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), QPoint(0, 0));

    const QRect maxed = app().geometry();
    drag(&app(), QPoint(2, 300), QPoint(200, 0));
    drag(child("widgetTitle"), QPoint(300, 30), QPoint(50, 50));
    EXPECT_EQ(app().geometry(), maxed);
    EXPECT_EQ(app().cursor().shape(), Qt::ArrowCursor);

    QTest::mouseClick(button("btnAppMax"), Qt::LeftButton);
    EXPECT_FALSE(app().isMaximizedByApp());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(app().geometry(), AppWidget::keptInside(available, normal, app().minimumSizeHint()));

    // A stored geometry whose title bar is on no screen comes back onto this one.
    app().restoreGeometryChecked(QRect(5000, 4000, 1700, 1100));
    EXPECT_EQ(app().geometry(),
              AppWidget::fittedGeometry(available, QSize(1700, 1100), app().minimumSizeHint()));
    app().restoreGeometryChecked(QRect(100, 50, 1700, 1100));
    EXPECT_EQ(app().geometry(), AppWidget::keptInside(available, QRect(100, 50, 1700, 1100),
                                                      app().minimumSizeHint()));
}

TEST_F(AppWindowTest, CloseQuestion) {
    app().show();
    // The pages keep masks and boxes of their own.
    const int nMasks = app().findChildren<MaskLayerDialog*>().size();
    const int nBoxes = app().findChildren<TipMessageBox*>().size();
    for (bool bAccept : {false, true}) {
        bool bAnswered = false;
        QTimer::singleShot(0, [&] {
            auto* pBox = qobject_cast<TipMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(pBox, nullptr);
            EXPECT_EQ(app().findChildren<MaskLayerDialog*>().size(), nMasks + 1);
            bAnswered = true;
            if (bAccept) {
                pBox->accept();
            } else {
                pBox->reject();
            }
        });
        QTest::mouseClick(button("btnAppClose"), Qt::LeftButton);
        ASSERT_TRUE(bAnswered);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app().findChildren<MaskLayerDialog*>().size(), nMasks);
        EXPECT_EQ(app().findChildren<TipMessageBox*>().size(), nBoxes);
        EXPECT_EQ(app().isVisible(), !bAccept);
    }
}

TEST_F(AppWindowTest, PageButtonsShowTheirPagesAndToolBars) {
    auto* pStack = child<QStackedWidget>("stackedWidgetOperate");
    auto* pToolBars = child<QStackedWidget>("stackedWidgetToolBar");
    EXPECT_EQ(pStack->currentIndex(), 0);
    EXPECT_FALSE(button("btnDocument")->isEnabled());
    QSignalSpy shown(&main(), &MainWindow::signal_showToolBar);
    const struct {
        const char* pButton;
        int nPage;
    } steps[] = {{"btnOnlineAnalysis", 1}, {"btnOfflineAnalysis", 2}, {"btnDocument", 0}};
    for (const auto& step : steps) {
        QTest::mouseClick(button(step.pButton), Qt::LeftButton);
        EXPECT_EQ(pStack->currentIndex(), step.nPage);
        EXPECT_EQ(pToolBars->currentIndex(), step.nPage);
        EXPECT_EQ(shown.takeLast().at(0).toInt(), step.nPage);
        for (const char* pOther : {"btnDocument", "btnOnlineAnalysis", "btnOfflineAnalysis"}) {
            EXPECT_EQ(button(pOther)->isEnabled(), pOther != step.pButton);
        }
    }
}

TEST_F(AppWindowTest, FilesGoToThePageThatAskedForThem) {
    QSignalSpy toOnline(&main(), &MainWindow::signal_setSelectPhotoByOnlineAnalysis);
    QSignalSpy toOffline(&main(), &MainWindow::signal_setSelectPhotoByOfflineAnalysis);
    const QStringList paths{QStringLiteral("/nowhere/a.jpg")};
    const QStringList names{QStringLiteral("a.jpg")};

    emit main().onlineAnalysisWidget()->signal_setSelectPhoto();
    EXPECT_EQ(main().currentPage(), 0);
    emit main().documentWidget()->signal_documentImportAnalysis(paths, names);
    EXPECT_EQ(toOnline.count(), 1);
    EXPECT_EQ(main().currentPage(), 1);
    // A later hand-over goes to the offline page unless the live page asks again.
    emit main().documentWidget()->signal_documentImportAnalysis(paths, names);
    EXPECT_EQ(toOffline.count(), 1);
    EXPECT_EQ(main().currentPage(), 2);

    emit main().onlineAnalysisWidget()->signal_setSelectPhoto();
    emit main().onlineAnalysisWidget()->signal_closeVideoView();
    emit main().documentWidget()->signal_documentImportAnalysis(paths, names);
    EXPECT_EQ(toOnline.count(), 1);
    EXPECT_EQ(toOffline.count(), 2);
}

// Two pages pick a photo from the library one after the other: each compares the photo the user
// ticked for it, never one still ticked from the other's pick.
TEST_F(AppWindowTest, ThePhotoJustTickedIsTheOneCompared) {
    std::vector<uint8_t> frame(256 * 192 * 2);
    for (size_t i = 0; i < frame.size(); i += 2) {
        frame[i + 1] = 0x48;  // about 16 °C everywhere
    }
    ASSERT_TRUE(QDir().mkpath(AppPaths::photoDir()));
    for (const char* pszName : {"a.png", "b.png"}) {
        ASSERT_TRUE(writePhotoFixture(AppPaths::photoDir() + "/" + pszName, frame,
                                      QStringLiteral("[]"), PhotoDataParam()));
    }
    app().show();
    // The offline page asks first.
    emit main().offlineAnalysisWidget()->signal_setSelectPhoto();
    ASSERT_EQ(main().currentPage(), 0);
    QDocumentWidget* pLibrary = main().documentWidget();
    auto* pFolders = pLibrary->findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
    ASSERT_NE(pFolders, nullptr);
    QTest::mouseClick(pFolders->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pFolders->visualItemRect(pFolders->item(0)).center());
    ASSERT_TRUE(processUntil(
        [&] { return !pLibrary->isListing() && pLibrary->documentItemWidget(1) != nullptr; }));
    auto tick = [&](int nIndex) {
        QTest::mouseClick(pLibrary->documentItemWidget(nIndex), Qt::LeftButton, Qt::NoModifier,
                          QPoint(80, 100));
    };
    auto handOver = [&] {
        QTest::mouseClick(pLibrary->findChild<QPushButton*>("btnDocumentImportAnalysis"),
                          Qt::LeftButton);
    };
    QSignalSpy toOnline(&main(), &MainWindow::signal_setSelectPhotoByOnlineAnalysis);
    QSignalSpy toOffline(&main(), &MainWindow::signal_setSelectPhotoByOfflineAnalysis);

    // The user ticks a.png for it.
    tick(0);
    handOver();
    ASSERT_EQ(toOffline.count(), 1);
    EXPECT_EQ(toOffline.at(0).at(1).toStringList(), QStringList{"a.png"});

    // Then the live page's comparison asks; the user ticks b.png and hands it over.
    emit app().signal_btnOnlineContrast(true);
    emit main().onlineAnalysisWidget()->signal_setSelectPhoto();
    ASSERT_EQ(main().currentPage(), 0);
    tick(1);
    handOver();
    ASSERT_EQ(toOnline.count(), 1);
    EXPECT_EQ(toOnline.at(0).at(1).toStringList(), QStringList{"b.png"});
    EXPECT_EQ(main().onlineAnalysisWidget()->getVideoViewWidgetContrast()->getVideoItemName(),
              QStringLiteral("b.png"));

    // And the offline page again: the live pick's tick is gone too.
    emit main().offlineAnalysisWidget()->signal_setSelectPhoto();
    tick(0);
    handOver();
    ASSERT_EQ(toOffline.count(), 2);
    EXPECT_EQ(toOffline.at(1).at(1).toStringList(), QStringList{"a.png"});
    emit app().signal_btnOnlineContrast(false);
}

TEST_F(AppWindowTest, UnitAndLanguageAreWritten) {
    QStringList order;
    QObject::connect(&main(), &MainWindow::signal_resetTemperatureUnit,
                     [&](int nUnit) { order << QStringLiteral("unit %1").arg(nUnit); });
    emit main().settingDialog()->signal_resetTemperatureUnit(2);
    EXPECT_EQ(g_nTempUnitType.load(), 2);
    EXPECT_EQ(order, QStringList{QStringLiteral("unit 2")});
    emit main().settingDialog()->signal_resetLanguage(0);
    EXPECT_EQ(g_nLanguageId.load(), 0);
    QSettings settings(AppPaths::settingsFilePath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("software/tempunit")).toInt(), 2);
    EXPECT_EQ(settings.value(QStringLiteral("software/language")).toInt(), 0);
}

TEST_F(AppWindowTest, SettingsPopupSitsAboveItsButtonAndFollowsTheWindow) {
    app().show();
    QSettingDialog* pPopup = main().settingDialog();
    QWidget* pAnchor = child("widgetSetting");
    QTest::mouseClick(button("btnSetting"), Qt::LeftButton);
    ASSERT_TRUE(pPopup->isVisible());
    QPoint p = pAnchor->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(pPopup->pos(), QPoint(p.x() + 6, p.y() - pPopup->height() - 10));
    drag(child("widgetTitle"), QPoint(300, 30), QPoint(30, 20));
    p = pAnchor->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(pPopup->pos(), QPoint(p.x() + 5, p.y() - pPopup->height() - 10));
    pPopup->hide();
}

// A loopback update service that answers a newer version once the test allows it.
class NewVersionServer : public QObject {
public:
    NewVersionServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* pSocket = m_server.nextPendingConnection();
            connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] {
                m_request += pSocket->readAll();
                const int nHead = m_request.indexOf("\r\n\r\n");
                if (nHead < 0 || m_bAnswered) {
                    return;
                }
                m_fnOnRequest();
                m_bAnswered = true;
                const QByteArray body = R"({"code":2000,"data":[{"versionNo":"V9.0"}]})";
                pSocket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                pSocket->disconnectFromHost();
            });
        });
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    std::function<void()> m_fnOnRequest = [] {};

private:
    QTcpServer m_server;
    QByteArray m_request;
    bool m_bAnswered = false;
};

TEST_F(AppWindowTest, UpdateDotAfterTheWindowIsShown) {
    NewVersionServer server;
    g_sServerAddress = server.address();
    bool bShownWhilePending = false;
    server.m_fnOnRequest = [&] { bShownWhilePending = app().isVisible(); };
    app().show();
    QLabel* pDot = child<QLabel>("labelUpdateTipIcon");
    EXPECT_TRUE(pDot->isHidden());
    QTest::qWait(0);  // the zero-delay query
    ASSERT_TRUE(processUntil([&] { return main().isNewVersion(); }));
    EXPECT_TRUE(bShownWhilePending);
    EXPECT_FALSE(pDot->isHidden());
}

// The update service refuses (the fixture's address): the notice says the check could not be
// made, never that the program is up to date, and no dot is shown.
TEST_F(AppWindowTest, FailedUpdateCheckIsNotToldAsUpToDate) {
    app().show();
    ASSERT_TRUE(
        processUntil([&] { return main().updateCheck() != MainWindow::UpdateCheck::Pending; }));
    EXPECT_EQ(main().updateCheck(), MainWindow::UpdateCheck::Failed);
    EXPECT_FALSE(main().isNewVersion());
    EXPECT_TRUE(child<QLabel>("labelUpdateTipIcon")->isHidden());
    // In every language the notice stands centred on the screen at the height its text gave it.
    forEachLanguage([&](const QString&) {
        QString sMessage;
        QRect box;
        QRect available;
        QTimer poll;  // answers the notice once its exec() runs
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* pBox = qobject_cast<TipMessageBox*>(QApplication::activeModalWidget())) {
                sMessage = pBox->findChild<QLabel*>(QStringLiteral("labelMessageInfo"))->text();
                box = pBox->geometry();
                available = pBox->screen()->availableGeometry();
                pBox->close();
            }
        });
        poll.start(0);
        QTest::mouseClick(button("btnSetting"), Qt::LeftButton);
        QSettingDialog* pPopup = main().settingDialog();
        auto* pList = pPopup->findChild<QListWidget*>(QStringLiteral("listWidgetSettingMenu"));
        ASSERT_NE(pList, nullptr);
        QListWidgetItem* pUpdateRow = nullptr;
        for (int i = 0; i < pList->count(); ++i) {
            auto* pRow = qobject_cast<QSettingMenuItemWidget*>(pList->itemWidget(pList->item(i)));
            if (pRow != nullptr &&
                pRow->getMenuItemType() == QSettingDialog::MenuItem_SoftwareUpdate) {
                pUpdateRow = pList->item(i);
            }
        }
        ASSERT_NE(pUpdateRow, nullptr);
        emit pList->itemClicked(pUpdateRow);
        poll.stop();
        pPopup->hide();
        EXPECT_EQ(sMessage, QSettingDialog::tr("无法检查更新，请检查网络连接后重启软件再试！"));
        ASSERT_FALSE(box.isEmpty());
        EXPECT_LE(std::abs(box.center().y() - available.center().y()), 1) << box.height();
        EXPECT_LE(std::abs(box.center().x() - available.center().x()), 1);
    });
}

TEST_F(AppWindowTest, SimulatedCameraStreamsToTheLivePageAndComesBack) {
    qRegisterMetaType<PublicDefsData::DeviceType>("PublicDefsData::DeviceType");
    // Announced during construction, before the window shows.
    QSignalSpy announced(&main(), &MainWindow::signal_setCameraStatus);
    EXPECT_TRUE(main().cameraDetection()->isCameraPresent());
    QOnlineAnalysisWidget* pPage = main().onlineAnalysisWidget();
    EXPECT_TRUE(pPage->isHaveDevice());
    app().show();
    QTest::mouseClick(button("btnOnlineAnalysis"), Qt::LeftButton);
    QVideoViewWidget* pCell = pPage->getVideoViewWidget();
    // The temperatures of the first frame and of every 25th after it reach the live cell, whose
    // whole-frame statistics answer each of them.
    QSignalSpy statistics(pCell, &QVideoViewWidget::signal_setIsothermalRuler);
    ASSERT_TRUE(processUntil([&] { return statistics.count() >= 2; }));
    EXPECT_TRUE(pPage->isStreaming());

    // Unplugged: the removal is announced and the page is in the no-device state (the stream's
    // own loss may have put it there first).
    usbsim_bus_clear();
    ASSERT_TRUE(processUntil([&] { return !announced.isEmpty() && !pPage->isHaveDevice(); }));
    EXPECT_FALSE(announced.takeLast().at(0).toBool());
    // Plugged again: it streams again, temperatures and all.
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    const int nDevice = usbsim_device_add(&config);
    ASSERT_GT(nDevice, 0);
    usbsim_stream_set_interval_us(nDevice, 4000);  // as the first one: the 40 go quickly
    ASSERT_TRUE(processUntil([&] { return pPage->isHaveDevice() && pPage->isStreaming(); }));
    statistics.clear();
    ASSERT_TRUE(processUntil([&] { return statistics.count() >= 2; }));
    // Closing while streaming.
    m_pApp.reset();
}

// Inside the real window (whose style sheet overrides plain palettes) the library's grid stays
// dark and the names under the tiles stay readable.
TEST_F(AppWindowTest, LibraryGridIsDarkWithReadableNamesInsideTheWindow) {
    ASSERT_TRUE(QDir().mkpath(AppPaths::photoDir()));
    for (const char* pName : {"first clip.mp4", "second clip.mp4"}) {
        QFile file(AppPaths::photoDir() + "/" + pName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no frames");
    }
    app().show();
    auto* pPage = main().findChild<QDocumentWidget*>();
    ASSERT_NE(pPage, nullptr);
    auto* pFolders = pPage->findChild<QListWidget*>("listWidgetDirectory");
    pPage->on_listWidgetDirectory_itemClicked(pFolders->item(0));
    ASSERT_TRUE(processUntil([&] { return !pPage->isListing(); }));
    QCoreApplication::processEvents();
    auto* pGrid = pPage->findChild<QListWidget*>("listWidgetDocument");
    ASSERT_NE(pGrid, nullptr);
    const QImage grab = pGrid->grab().toImage();
    // Background: a spot right of the last tile and below the first row.
    const QColor background = grab.pixelColor(grab.width() - 20, grab.height() - 20);
    EXPECT_LT(background.lightness(), 60) << background.name().toStdString();
    // Name: the first tile's name line holds light pixels on the dark ground.
    QLabel* pName = nullptr;
    for (QLabel* pLabel : pGrid->viewport()->findChildren<QLabel*>("labelDocumentName1Part")) {
        if (pLabel->isVisibleTo(pGrid) && pLabel->text() == "first clip.mp4") {
            pName = pLabel;
        }
    }
    ASSERT_NE(pName, nullptr);
    const QRect nameRect(pName->mapTo(pGrid, QPoint(0, 0)), pName->size());
    int nLight = 0;
    int nDark = 0;
    for (int y = nameRect.top(); y <= nameRect.bottom(); ++y) {
        for (int x = nameRect.left(); x <= nameRect.right(); ++x) {
            const int nLightness = grab.pixelColor(x, y).lightness();
            nLight += nLightness > 180 ? 1 : 0;
            nDark += nLightness < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(nLight, 20);
    EXPECT_GT(nDark, nameRect.width() * nameRect.height() / 2);
}

// A whole folder of 30 000 files deleted from the library inside the window, with the offline
// page connected and holding three of them: the offline page lets go of those, asking the file
// system about their folder, not about each deleted file; and once the delete's worker is done
// the GUI thread stays free for its event loop. The meter counts the time the thread ran and the
// time it was blocked.
TEST_F(AppWindowTest, DeletingALargeFolderKeepsTheWindowAnswering) {
    constexpr int kFiles = 30000;
    const QString sDir = AppPaths::photoDir();
    ASSERT_TRUE(QDir().mkpath(sDir));
    QStringList listPaths;
    for (int i = 0; i < kFiles; ++i) {
        listPaths << sDir + QStringLiteral("/clip%1.mp4").arg(i, 5, 10, QChar('0'));
        QFile file(listPaths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    app().show();
    QDocumentWidget* pPage = main().documentWidget();
    auto* pFolders = pPage->findChild<QListWidget*>("listWidgetDirectory");
    pPage->on_listWidgetDirectory_itemClicked(pFolders->item(0));
    ASSERT_TRUE(processUntil([&] { return !pPage->isListing(); }));

    // Three files go to the offline page (through the window, as a click on "导入分析" sends them).
    const QStringList listImported{listPaths.at(0), listPaths.at(kFiles / 2), listPaths.last()};
    QStringList listNames;
    for (const QString& sPath : listImported) {
        listNames << QFileInfo(sPath).fileName();
    }
    emit pPage->signal_documentImportAnalysis(listImported, listNames);
    auto* pVideos =
        main().offlineAnalysisWidget()->findChild<QListWidget*>("listWidgetVideoFileByOffine");
    ASSERT_NE(pVideos, nullptr);
    ASSERT_TRUE(processUntil([&] { return pVideos->count() == 3; }));
    QTest::mouseClick(button("btnDocument"), Qt::LeftButton);  // back to the library

    pPage->on_btnSeleteAll_clicked();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer]() {
        if (auto* pBox = qobject_cast<TipMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
        }
    });
    answer.start(10);
    QSignalSpy deleted(pPage, &QDocumentWidget::signal_resetAnalysisFileByDelete);
    pPage->on_btnDeleteFile_clicked();
    ASSERT_TRUE(pPage->isDeleting());
    GuiMeter meter;
    meter.setPhase("delete");
    g_guiThread = pthread_self();
    g_nRealpathOnGuiThread = 0;
    g_bWatchRealpath = true;
    ASSERT_TRUE(processUntil([&] { return !pPage->isDeleting(); }, 120000));
    QCoreApplication::processEvents();
    g_bWatchRealpath = false;
    meter.beat();
    EXPECT_LT(g_nRealpathOnGuiThread.load(), 10);
    // Measured: about 30 ms. A busy host adds up to about 110 ms to a piece now and then.
    expectNoStallOver(meter, 150.0);

    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toStringList().size(), kFiles);
    EXPECT_TRUE(QDir(sDir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(pVideos->count(), 0);
}

}  // namespace
