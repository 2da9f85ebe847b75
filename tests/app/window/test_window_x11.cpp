// The window and its popups as the X server shows them. The binary runs on an Xvfb server of its
// own, of the size given by --screen=WxH (1280x720 by default), managed by openbox when
// --window-manager is given, and without a compositing manager unless --compositor is given (for
// the handle windows' geometry only): a translucent window is then shown as its raw pixels, so
// whatever a popup leaves unpainted would show pure black. Screens are grabbed from the server (not
// rendered from the widgets). With VEXMOR_SCREENSHOT_DIR set, every grab is also saved there as a
// PNG.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTranslator>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "AppSettings.h"
#include "AppStartup.h"
#include "AppWidget.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "MaskLayerDialog.h"
#include "QAppAboutDialog.h"
#include "QColorizeDialog.h"
#include "QDocumentItemWidget.h"
#include "QDocumentWidget.h"
#include "QDocumentImportTip.h"
#include "QFileSortDialog.h"
#include "QIsothermalRulerWidget.h"
#include "QMeasureMenuDialog.h"
#include "QMeasureParamDialog.h"
#include "QMeasureParamEditDialog.h"
#include "QOfflineAnalysisWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "QRulerItemWidget.h"
#include "QSettingDialog.h"
#include "QSettingGeneralDialog.h"
#include "QSettingMenuItemWidget.h"
#include "QVideoMenuDialog.h"
#include "QVideoViewWidget.h"
#include "SettingsNotice.h"
#include "TipMessageBox.h"
#include "ToastTip.h"
#include "first_map.h"
#include "lx48_fixture.h"
#include "usb_sim.h"
#include "view_cell_support.h"
#include "wake_sources.h"
#include "x11_desktop.h"
#include "x11_prerequisite.h"
#include "x11_session.h"

namespace {

// What main() set up for the whole run.
struct Session {
    int nScreenWidth = 1280;
    int nScreenHeight = 720;
    bool bWindowManager = false;
    bool bCompositor = false;  // a compositing manager runs beside the window manager
    std::string sSkip;         // why the run could not start, empty when it did
};

using x11desktop::kSafetyNetMs;
Session g_session;

// Leaves the saved grabs for a person to look at.
void saveGrab(const QImage& image, const QString& sName) {
    const QString sDir = qEnvironmentVariable("VEXMOR_SCREENSHOT_DIR");
    if (sDir.isEmpty()) {
        return;
    }
    QDir().mkpath(sDir);
    const QString sConfig = QStringLiteral("%1x%2%3")
                                .arg(g_session.nScreenWidth)
                                .arg(g_session.nScreenHeight)
                                .arg(g_session.bWindowManager ? "-openbox" : "");
    image.save(QStringLiteral("%1/%2-%3.png").arg(sDir, sConfig, sName));
}

// The screen as the X server holds it, in global coordinates.
QImage grabScreen(const QRect& rect) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool isPureBlack(QRgb pixel) {
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

int pureBlackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += isPureBlack(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// Waits until look() gives a valid result that the next look, after the application has handled
// everything that was pending, gives again: what the server shows has stopped changing. The
// settled result is left in `result`.
template <typename T, typename Look, typename Valid>
bool waitSettled(T& result, Look look, Valid valid) {
    bool bHave = false;
    return processUntil([&] {
        QCoreApplication::processEvents();
        const T next = look();
        const bool bSettled = bHave && valid(next) && next == result;
        result = next;
        bHave = true;
        return bSettled;
    });
}

// pWindow's own rectangle where the X server has it. Every window here is frameless, so this is
// what a user sees of it. Qt's word is not taken: a ConfigureNotify that arrives while the window
// manager is still putting a new window into its frame can leave Qt with the frame's place of that
// moment (0,0), and frame margins measured then with the frame's passing size (1 x 1).
QRect serverRect(QWidget* pWindow) {
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0 || pWindow->windowHandle() == nullptr) {
        return pWindow->geometry();
    }
    const auto w = static_cast<xcb_window_t>(pWindow->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto place = x11session::reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
    auto size = x11session::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (!place || !size) {
        return pWindow->geometry();
    }
    return QRect(place->dst_x, place->dst_y, size->width, size->height);
}

// Waits until pWindow is exposed; when it never is, says what Qt and the X server hold of it.
bool waitExposed(QWidget* pWindow) {
    if (processUntil([&] {
            const QWindow* pHandle = pWindow->windowHandle();
            return pHandle != nullptr && pHandle->isExposed();
        })) {
        return true;
    }
    ADD_FAILURE() << "never exposed: " << x11desktop::describeWindow(pWindow);
    return false;
}

// True once the server shows pWindow: its rectangle holds something other than `backdrop`, and the
// window's place and what the server shows there stay the same in two looks in a row (its
// painting has reached the server and nothing moves it any more).
bool waitShown(QWidget* pWindow, QRgb backdrop) {
    if (!waitExposed(pWindow)) {
        return false;
    }
    std::pair<QRect, QImage> shown;
    const bool bShown = waitSettled(
        shown,
        [&] {
            const QRect rect = serverRect(pWindow);
            return std::make_pair(rect, grabScreen(rect));
        },
        [&](const std::pair<QRect, QImage>& look) {
            const QImage& grab = look.second;
            for (int y = 0; y < grab.height(); ++y) {
                for (int x = 0; x < grab.width(); ++x) {
                    if (grab.pixel(x, y) != backdrop) {
                        return true;
                    }
                }
            }
            return false;
        });
    if (!bShown) {
        // What the server showed last, for the failure's report.
        ADD_FAILURE() << "never shown settled: last look at " << shown.first.x() << ","
                      << shown.first.y() << " " << shown.first.width() << "x"
                      << shown.first.height() << "; " << x11desktop::describeWindow(pWindow);
        saveGrab(shown.second, QStringLiteral("never-shown"));
    }
    return bShown;
}

class X11Test : public lx48test::Lx48Test {
protected:
    void SetUp() override {
        if (!g_session.sSkip.empty()) {
            VEXMOR_MISSING_PREREQUISITE(g_session.sSkip);
        }
        EventLoopWait::setHook([](int) {});
        // The simulated camera is plugged in; the scratch directory holds its configuration.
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
        if (!g_session.sSkip.empty()) {
            return;
        }
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_sServerAddress = m_sSavedAddress;
        Lx48Test::TearDown();
        EventLoopWait::setHook({});
    }

    QRect screenGeometry() const { return QGuiApplication::primaryScreen()->geometry(); }

    QString m_sSavedAddress;
};

// A plain grey window over the whole screen, for popups to stand on.
class Backdrop : public QWidget {
public:
    static constexpr QRgb kColour = 0xff808080;

    Backdrop() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor::fromRgb(kColour));
        setPalette(palette);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
};

// Pixels of a popup's grab that are pure black while the same place was not before it opened.
int blackenedPixels(const QImage& before, const QImage& after) {
    int n = 0;
    for (int y = 0; y < after.height() && y < before.height(); ++y) {
        for (int x = 0; x < after.width() && x < before.width(); ++x) {
            n += isPureBlack(after.pixel(x, y)) && !isPureBlack(before.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The size and mask pPopup had when it was mapped are those it shows now (the server's word for
// the size: every popup is frameless).
void expectFirstMapSettled(QWidget* pPopup, const FirstMapRecorder& first) {
    ASSERT_TRUE(first.seen());
    EXPECT_EQ(first.look().geometry.size(), serverRect(pPopup).size());
    EXPECT_EQ(first.look().mask, pPopup->mask());
}

// ---------------------------------------------------------------------------------------------
// The application window on a small screen.

class WindowOnScreen : public X11Test {
protected:
    // Every control the window shows lies whole within the screen's available area and is not cut
    // off by its parents, unless it sits in a scrolled list (which brings it into view); top-level
    // popups of the window that are shown lie within the area too.
    void expectControlsReachable(AppWidget& app, const QString& sName) {
        SCOPED_TRACE(sName.toStdString());
        QCoreApplication::processEvents();
        saveGrab(grabScreen(screenGeometry()), sName);
        const QRect available = app.screen()->availableGeometry();
        int nChecked = 0;
        for (QWidget* pControl : app.findChildren<QWidget*>()) {
            if (!pControl->isVisible() ||
                (qobject_cast<QAbstractButton*>(pControl) == nullptr &&
                 qobject_cast<QLineEdit*>(pControl) == nullptr &&
                 qobject_cast<QAbstractSlider*>(pControl) == nullptr &&
                 qobject_cast<QGraphicsView*>(pControl) == nullptr && !pControl->isWindow())) {
                continue;
            }
            bool bScrolled = false;
            for (QWidget* p = pControl->parentWidget();
                 p != nullptr && p != &app && !bScrolled && !pControl->isWindow();
                 p = p->parentWidget()) {
                bScrolled = bScrolled || qobject_cast<QAbstractScrollArea*>(p) != nullptr;
            }
            if (bScrolled) {
                continue;
            }
            ++nChecked;
            const QRect global = pControl->isWindow()
                                     ? pControl->frameGeometry()
                                     : QRect(pControl->mapToGlobal(QPoint(0, 0)), pControl->size());
            const bool bWhole = pControl->isWindow() ||
                                pControl->visibleRegion().boundingRect() == pControl->rect();
            EXPECT_TRUE(available.contains(global) && bWhole)
                << pControl->metaObject()->className() << " "
                << pControl->objectName().toStdString() << " at " << global.x() << "," << global.y()
                << " " << global.width() << "x" << global.height();
        }
        EXPECT_GT(nChecked, 4);
    }
};

TEST_F(WindowOnScreen, FitsTheScreenAndEveryPageKeepsItsControlsOnIt) {
    AppWidget app;
    MainWindow& main = *app.mainWindow();
    app.show();
    ASSERT_TRUE(waitExposed(&app));
    const QRect available = app.screen()->availableGeometry();
    // Where the server has the window, once any window manager has placed it.
    ASSERT_TRUE(processUntil([&] { return available.contains(app.frameGeometry()); }))
        << "window at " << app.frameGeometry().x() << "," << app.frameGeometry().y() << " "
        << app.frameGeometry().width() << "x" << app.frameGeometry().height() << " on a "
        << available.width() << "x" << available.height() << " area";
    auto* pSetting = app.findChild<QPushButton*>(QStringLiteral("btnSetting"));
    ASSERT_NE(pSetting, nullptr);
    EXPECT_TRUE(available.contains(QRect(pSetting->mapToGlobal(QPoint(0, 0)), pSetting->size())));
    expectControlsReachable(app, QStringLiteral("library"));

    // The live page streaming the simulated camera, with its capture menu and the ruler on.
    QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnOnlineAnalysis")),
                      Qt::LeftButton);
    QOnlineAnalysisWidget* pLive = main.onlineAnalysisWidget();
    ASSERT_TRUE(processUntil([&] { return pLive->isStreaming(); }))
        << "device " << pLive->isHaveDevice() << " streaming " << pLive->isStreaming() << " frames "
        << pLive->getFrameCount();
    auto* pMenu = pLive->findChild<QVideoMenuDialog*>();
    ASSERT_NE(pMenu, nullptr);
    ASSERT_TRUE(processUntil([&] { return pMenu->isVisible(); }));
    QTest::mouseClick(
        pLive->getIsothermalRuler()->findChild<QPushButton*>(QStringLiteral("btnRulerLock")),
        Qt::LeftButton);
    ASSERT_TRUE(
        processUntil([&] { return pLive->getIsothermalRuler()->getUpperItem()->isVisible(); }));
    expectControlsReachable(app, QStringLiteral("live"));

    // A photo taken, analysed on the offline page.
    QTest::mouseClick(pMenu->findChild<QPushButton*>(QStringLiteral("btnTakePhoto")),
                      Qt::LeftButton);
    QStringList paths;
    ASSERT_TRUE(processUntil([&] {
        paths.clear();
        for (const QFileInfo& info : QDir(AppPaths::photoDir()).entryInfoList(QDir::Files)) {
            paths << info.absoluteFilePath();
        }
        return paths.size() == 1;
    }));
    QOfflineAnalysisWidget* pOffline = main.offlineAnalysisWidget();
    main.slot_documentImportAnalysis({paths.at(0)}, {QFileInfo(paths.at(0)).fileName()});
    ASSERT_EQ(main.currentPage(), 2);
    ASSERT_TRUE(processUntil([&] { return pOffline->getVideoViewWidget()->isVisible(); }));
    expectControlsReachable(app, QStringLiteral("offline"));

    // Maximised and back: the window is within the area again.
    QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnAppMax")), Qt::LeftButton);
    EXPECT_EQ(app.geometry(), available);
    QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnAppMax")), Qt::LeftButton);
    EXPECT_TRUE(available.contains(app.geometry()));
}

// The palette list of the live page, opened from its control near the window's right edge, comes up
// wholly on the screen: under the control, moved left as far as the screen's edge asks.
TEST_F(WindowOnScreen, PaletteListOpensWhollyOnTheScreen) {
    AppWidget app;
    MainWindow& main = *app.mainWindow();
    app.show();
    ASSERT_TRUE(waitExposed(&app));
    const QRect available = app.screen()->availableGeometry();
    ASSERT_TRUE(processUntil([&] { return available.contains(serverRect(&app)); }));
    QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnOnlineAnalysis")),
                      Qt::LeftButton);
    QOnlineAnalysisWidget* pLive = main.onlineAnalysisWidget();
    ASSERT_TRUE(processUntil([&] { return pLive->isStreaming(); }));
    auto* pControl = pLive->findChild<QWidget*>(QStringLiteral("widgetOnlineColorizeChange"));
    auto* pText = pLive->findChild<QLabel*>(QStringLiteral("labelOnlineColorizeText"));
    ASSERT_NE(pControl, nullptr);
    ASSERT_NE(pText, nullptr);
    ASSERT_TRUE(processUntil([&] { return pText->isVisible(); }));

    QTest::mousePress(pText, Qt::LeftButton);
    QTest::mouseRelease(pText, Qt::LeftButton);
    QPointer<QColorizeDialog> list = pLive->findChild<QColorizeDialog*>();
    ASSERT_FALSE(list.isNull());
    ASSERT_TRUE(waitShown(list, 0));
    // Where the server shows the list, beside where it shows the control.
    const QRect shown = serverRect(list);
    const QPoint control = serverRect(&app).topLeft() + pControl->mapTo(&app, QPoint(0, 0));
    saveGrab(grabScreen(screenGeometry()), QStringLiteral("palette-list"));
    EXPECT_EQ(shown.size(), QSize(344, 416));
    EXPECT_TRUE(available.contains(shown))
        << "list at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
        << shown.height() << " on a " << available.width() << "x" << available.height() << " area";
    // Under the control, as close to its left edge as the screen lets it be.
    EXPECT_EQ(shown.y(), control.y() + 56);
    EXPECT_EQ(shown.x(), std::min(control.x(), available.right() + 1 - shown.width()));
    if (!list.isNull()) {
        list->close();
    }
}

// The library's import tip, opened from its "?" in the window, in Chinese and in two languages of
// longer texts: it comes up at its final shape, under the folder panel's title, its bubble holding
// the whole text.
TEST_F(WindowOnScreen, ImportTipHoldsItsWholeTextInTheWindow) {
    AppStartup::registerApplicationFonts();  // the faces the program shows its texts in
    for (const int nLanguage : {13, 2, 3}) {
        const QString sKey = PublicDefsData::mapLanguageIdToKey.value(nLanguage);
        SCOPED_TRACE(sKey.toStdString());
        ASSERT_TRUE(AppSettings::resetLanguage(nLanguage));
        AppWidget app;
        app.show();
        ASSERT_TRUE(waitExposed(&app));
        ASSERT_TRUE(processUntil(
            [&] { return app.screen()->availableGeometry().contains(serverRect(&app)); }));
        QDocumentWidget* pLibrary = app.mainWindow()->documentWidget();
        auto* pTip = pLibrary->findChild<QDocumentImportTip*>();
        auto* pInfo = pLibrary->findChild<QLabel*>(QStringLiteral("labelImportTip"));
        auto* pPanel = pLibrary->findChild<QWidget*>(QStringLiteral("widgetDocumentMeun"));
        ASSERT_TRUE(pTip != nullptr && pInfo != nullptr && pPanel != nullptr);
        auto* pText = pTip->findChild<QTextBrowser*>(QStringLiteral("tbDocumentImportTip"));
        ASSERT_NE(pText, nullptr);

        FirstMapRecorder first(pTip);
        QTest::mouseClick(pInfo, Qt::LeftButton);
        ASSERT_TRUE(waitShown(pTip, 0));
        expectFirstMapSettled(pTip, first);
        // Under the panel's title, where the server has the window.
        EXPECT_EQ(serverRect(pTip).topLeft(),
                  serverRect(&app).topLeft() + pPanel->mapTo(&app, QPoint(7, 69)));
        EXPECT_EQ(pText->verticalScrollBar()->maximum(), 0) << pText->toPlainText().toStdString();
        EXPECT_LE(pText->document()->size().height(), pText->viewport()->height());
        const QRect around = serverRect(pTip).adjusted(-40, -80, 40, 20);
        saveGrab(grabScreen(around), QStringLiteral("import-tip-%1").arg(sKey));
        app.close();
    }
    ASSERT_TRUE(AppSettings::resetLanguage(13));
}

// Comparison mode: two cells side by side get less room than a cell is designed for; each shows
// its picture whole, scaled down, and measures what it shows.

namespace {

constexpr QRgb kPictureColour = 0xffff8000;

bool isPictureColour(QRgb pixel) {
    return qAbs(qRed(pixel) - 0xff) <= 8 && qAbs(qGreen(pixel) - 0x80) <= 8 && qBlue(pixel) <= 8;
}

// The smallest rectangle (global) holding every pixel of the picture's colour within rect.
QRect pictureOnScreen(const QRect& rect) {
    const QImage grab = grabScreen(rect);
    QRect box;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            if (isPictureColour(grab.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box.translated(rect.topLeft());
}

// A radiometric photo of one colour whose raw values tell the sensor pixel apart.
QString writeComparisonPhoto(const QString& sPath) {
    std::vector<uint8_t> frame(256 * 192 * 2);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint16_t raw = static_cast<uint16_t>(17000 + 8 * x + 4 * y);
            frame[(y * 256 + x) * 2] = static_cast<uint8_t>(raw & 0xff);
            frame[(y * 256 + x) * 2 + 1] = static_cast<uint8_t>(raw >> 8);
        }
    }
    QImage source(192, 256, QImage::Format_RGB32);
    source.fill(kPictureColour);
    PhotoDataParam data;
    EXPECT_TRUE(writePhotoFixture(sPath, frame, QStringLiteral("[]"), data, source));
    return sPath;
}

// The sensor pixel a cell's view measures when the pointer rests on the picture's point at
// (fx, fy) of its width and height, the picture as the screen shows it.
QPoint sensorPixelAt(QVideoViewWidget* pCell, const QRect& picture, double fx, double fy) {
    QCameraGraphicsView* pView = pCell->getCameraView();
    const QPoint global(picture.x() + int(fx * picture.width()),
                        picture.y() + int(fy * picture.height()));
    QSignalSpy spy(pView, &QCameraGraphicsView::signal_mouseMovePoint);
    // On the X server the pointer is moved for real; its motion comes back as an event.
    QTest::mouseMove(pView->viewport(), pView->viewport()->mapFromGlobal(global));
    if (!processUntil([&] { return !spy.isEmpty(); })) {
        return QPoint(-1, -1);
    }
    return pView->mapSceneToTempDataPoint(spy.last().at(0).toPoint());
}

}  // namespace

TEST_F(WindowOnScreen, ComparisonShowsBothPicturesWholeAndMeasuresWhatTheyShow) {
    QTemporaryDir photos;
    const QString sLeft = writeComparisonPhoto(photos.filePath(QStringLiteral("left.png")));
    const QString sRight = writeComparisonPhoto(photos.filePath(QStringLiteral("right.png")));
    AppWidget app;
    MainWindow& main = *app.mainWindow();
    app.show();
    ASSERT_TRUE(waitExposed(&app));
    const QRect available = app.screen()->availableGeometry();
    ASSERT_TRUE(processUntil([&] { return available.contains(app.frameGeometry()); }));

    QOfflineAnalysisWidget* pOffline = main.offlineAnalysisWidget();
    main.slot_documentImportAnalysis({sLeft}, {QStringLiteral("left.png")});
    QVideoViewWidget* pLeft = pOffline->getVideoViewWidget();
    ASSERT_TRUE(processUntil([&] { return pLeft->getCameraView()->isVisible(); }));
    // Alone, the cell has its designed size and the picture its designed scale.
    QRect picture;
    ASSERT_TRUE(processUntil([&] {
        picture = pictureOnScreen(QRect(pLeft->mapToGlobal(QPoint(0, 0)), pLeft->size()));
        return picture.size() == QSize(288, 384);
    })) << picture.width()
        << "x" << picture.height();
    EXPECT_EQ(pLeft->getCameraView()->getFitScale(), 1.0);
    const double points[][2] = {{0.1, 0.1}, {0.5, 0.5}, {0.83, 0.27}, {0.3, 0.92}};
    QList<QPoint> designed;
    for (const auto& p : points) {
        designed << sensorPixelAt(pLeft, picture, p[0], p[1]);
    }

    emit app.signal_btnOfflineContrast(true);
    pOffline->slot_setSelectPhoto();
    main.slot_documentImportAnalysis({sRight}, {QStringLiteral("right.png")});
    QVideoViewWidget* pRight = pOffline->getVideoViewWidgetContrast();
    ASSERT_TRUE(processUntil([&] { return pRight->getCameraView()->isVisible(); }));
    QCoreApplication::processEvents();
    expectControlsReachable(app, QStringLiteral("offline-comparison"));

    for (QVideoViewWidget* pCell : {pLeft, pRight}) {
        SCOPED_TRACE(pCell == pLeft ? "left cell" : "right cell");
        const QRect cell(pCell->mapToGlobal(QPoint(0, 0)), pCell->size());
        ASSERT_TRUE(waitSettled(
            picture, [&] { return pictureOnScreen(cell); },
            [](const QRect& look) { return !look.isEmpty(); }));
        // The cell is narrower than designed: the picture is scaled down, whole, its aspect kept,
        // as wide as the view lets it be.
        QCameraGraphicsView* pView = pCell->getCameraView();
        EXPECT_LT(pView->getFitScale(), 1.0);
        EXPECT_TRUE(available.contains(cell));
        EXPECT_TRUE(cell.contains(picture))
            << picture.x() << "," << picture.y() << " " << picture.width() << "x"
            << picture.height() << " in " << cell.x() << "," << cell.y() << " " << cell.width()
            << "x" << cell.height();
        const QRect viewRect(pView->mapToGlobal(QPoint(0, 0)), pView->size());
        EXPECT_TRUE(viewRect.contains(picture));
        EXPECT_GE(picture.width(), viewRect.width() - 2);
        EXPECT_NEAR(double(picture.height()) / picture.width(), 384.0 / 288.0, 0.02);
        // The pointer on a spot of the picture measures the sensor pixel it measured there at the
        // designed size (within the one pixel a smaller picture cannot tell apart).
        for (int i = 0; i < designed.size(); ++i) {
            const QPoint scaled = sensorPixelAt(pCell, picture, points[i][0], points[i][1]);
            EXPECT_LE((scaled - designed.at(i)).manhattanLength(), 1)
                << "at " << points[i][0] << "," << points[i][1] << ": " << scaled.x() << ","
                << scaled.y() << " against " << designed.at(i).x() << "," << designed.at(i).y();
        }
    }

    // Back to one cell: the designed size again.
    emit app.signal_btnOfflineContrast(false);
    ASSERT_TRUE(processUntil([&] {
        picture = pictureOnScreen(QRect(pLeft->mapToGlobal(QPoint(0, 0)), pLeft->size()));
        return picture.size() == QSize(288, 384);
    })) << picture.width()
        << "x" << picture.height();
    EXPECT_EQ(pLeft->getCameraView()->getFitScale(), 1.0);
    for (int i = 0; i < designed.size(); ++i) {
        EXPECT_EQ(sensorPixelAt(pLeft, picture, points[i][0], points[i][1]), designed.at(i));
    }
}

// The live page beside a photo: the streaming cell and the photo cell, each scaled down whole.
TEST_F(WindowOnScreen, LiveComparisonShowsTheCameraAndThePhotoWhole) {
    QTemporaryDir photos;
    const QString sPhoto = writeComparisonPhoto(photos.filePath(QStringLiteral("photo.png")));
    AppWidget app;
    MainWindow& main = *app.mainWindow();
    app.show();
    ASSERT_TRUE(waitExposed(&app));
    QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnOnlineAnalysis")),
                      Qt::LeftButton);
    QOnlineAnalysisWidget* pLive = main.onlineAnalysisWidget();
    ASSERT_TRUE(processUntil([&] { return pLive->isStreaming(); }));
    emit app.signal_btnOnlineContrast(true);
    pLive->slot_setSelectPhoto();
    main.slot_documentImportAnalysis({sPhoto}, {QStringLiteral("photo.png")});
    QVideoViewWidget* pRight = pLive->getVideoViewWidgetContrast();
    ASSERT_TRUE(processUntil([&] { return pRight->getCameraView()->isVisible(); }));
    ASSERT_EQ(main.currentPage(), 1);
    QCoreApplication::processEvents();
    expectControlsReachable(app, QStringLiteral("live-comparison"));

    const QRect available = app.screen()->availableGeometry();
    for (QVideoViewWidget* pCell : {pLive->getVideoViewWidget(), pRight}) {
        SCOPED_TRACE(pCell == pRight ? "photo cell" : "camera cell");
        QCameraGraphicsView* pView = pCell->getCameraView();
        const QRect cell(pCell->mapToGlobal(QPoint(0, 0)), pCell->size());
        EXPECT_TRUE(available.contains(cell));
        EXPECT_LT(pView->getFitScale(), 1.0);
        // Where the view draws its scene, whole inside its viewport and so inside the cell.
        const QRect drawn = pView->mapFromScene(pView->sceneRect()).boundingRect();
        EXPECT_TRUE(pView->viewport()->rect().adjusted(-1, -1, 1, 1).contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        EXPECT_GE(drawn.width(), pView->viewport()->width() - 2);
    }
    // The photo as the screen shows it: whole in its cell, aspect kept.
    const QRect cell(pRight->mapToGlobal(QPoint(0, 0)), pRight->size());
    QRect picture;
    ASSERT_TRUE(processUntil([&] {
        picture = pictureOnScreen(cell);
        return !picture.isEmpty();
    }));
    EXPECT_TRUE(cell.contains(picture));
    EXPECT_NEAR(double(picture.height()) / picture.width(), 384.0 / 288.0, 0.02);
    emit app.signal_btnOnlineContrast(false);
}

// Runs `act` on the modal box of type T once the server shows it, then closes the box.
template <typename T>
void whenShownModal(const std::function<void(T*)>& act) {
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, act] {
        auto* pBox = qobject_cast<T*>(QApplication::activeModalWidget());
        if (pBox == nullptr || !pBox->isVisible()) {
            return;
        }
        pTimer->stop();
        pTimer->deleteLater();
        act(pBox);
        pBox->close();
    });
    pTimer->start();
}

// The label's text stands whole in it: as wide as its line (or lines, when it wraps) and, when
// it wraps, no more lines than fit.
void expectWhole(QLabel* pLabel) {
    ASSERT_NE(pLabel, nullptr);
    const QRect room = pLabel->contentsRect();
    const QFontMetrics metrics = pLabel->fontMetrics();
    if (!pLabel->wordWrap()) {
        EXPECT_LE(metrics.horizontalAdvance(pLabel->text()), room.width())
            << pLabel->objectName().toStdString() << " \"" << pLabel->text().toStdString() << "\"";
        return;
    }
    const QRect need =
        metrics.boundingRect(room, int(pLabel->alignment()) | Qt::TextWordWrap, pLabel->text());
    EXPECT_TRUE(room.contains(need))
        << pLabel->objectName().toStdString() << " \"" << pLabel->text().toStdString()
        << "\" needs " << need.width() << "x" << need.height() << " in " << room.width() << "x"
        << room.height();
}

// What a user reads, in simplified Chinese, Spanish and English, in the window on the X server:
// the library's counts and tile names, the rename box at its limit, the camera's name, the
// temperature list's column titles, the range button, a comparison's cell and list titles, the
// ruler beside an empty cell and the notice of a failed update check. Each view is saved for a
// person to look at.
TEST_F(WindowOnScreen, TextsReadWholeInChineseSpanishAndEnglish) {
    AppStartup::registerApplicationFonts();  // the faces the program shows its texts in
    ASSERT_TRUE(QDir().mkpath(AppPaths::photoDir()));
    const QString sLongName =
        QStringLiteral("20261215104817_thermal_survey_of_the_north_wall_and_the_roof.png");
    const QString sLongPhoto = writeComparisonPhoto(AppPaths::photoDir() + "/" + sLongName);
    writeComparisonPhoto(AppPaths::photoDir() + QStringLiteral("/20261215104817.png"));
    {
        // A name that is not text: listed as "one more file" in the count.
        const QByteArray bad = QFile::encodeName(AppPaths::photoDir()) + "/bad\xff.png";
        const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // In degrees Fahrenheit, whose texts are the longer ones.
    g_nTempUnitType = PublicDefsData::TempUnit_Fahrenheit;
    for (const int nLanguage : {13, 4, 0}) {
        const QString sKey = PublicDefsData::mapLanguageIdToKey.value(nLanguage);
        SCOPED_TRACE(sKey.toStdString());
        ASSERT_TRUE(AppSettings::resetLanguage(nLanguage));
        AppWidget app;
        MainWindow& main = *app.mainWindow();
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app, kSafetyNetMs));
        auto grab = [&](const QString& sWhat) {
            QCoreApplication::processEvents();
            saveGrab(grabScreen(screenGeometry()), QStringLiteral("texts-%1-%2").arg(sKey, sWhat));
        };

        // The library: two photos, one unreadable name; tiles break before ".png".
        QDocumentWidget* pLibrary = main.documentWidget();
        auto* pFolders = pLibrary->findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
        QTest::mouseClick(pFolders->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pFolders->visualItemRect(pFolders->item(0)).center());
        ASSERT_TRUE(processUntil([&] {
            return !pLibrary->isListing() && pLibrary->documentItemWidget(1) != nullptr &&
                   !pLibrary->isMakingThumbnails();
        }));
        auto* pCount = pLibrary->findChild<QLabel*>(QStringLiteral("labelDocumentCount"));
        EXPECT_EQ(pCount->text(),
                  QDocumentWidget::tr("%n个项目", nullptr, 2) + "    " +
                      QDocumentWidget::tr("另有%n个文件因文件名无法识别而未显示", nullptr, 1));
        for (int i = 0; i < 2; ++i) {
            auto* pLine1 = pLibrary->documentItemWidget(i)->findChild<QLabel*>(
                QStringLiteral("labelDocumentName1Part"));
            ASSERT_NE(pLine1, nullptr);
            EXPECT_FALSE(pLine1->text().contains('.')) << pLine1->text().toStdString();
        }
        grab(QStringLiteral("library"));

        // The rename box at its limit says so.
        QTest::mouseClick(pLibrary->documentItemWidget(0), Qt::LeftButton, Qt::NoModifier,
                          QPoint(80, 100));
        whenShownModal<TipMessageBox>([&](TipMessageBox* pBox) {
            auto* pEdit = pBox->findChild<QLineEdit*>(QStringLiteral("lineEditRename"));
            pEdit->setText(QString(49, 'n'));
            pEdit->end(false);
            QTest::keyClicks(pEdit, "xyz");
            auto* pLimit = pBox->findChild<QLabel*>(QStringLiteral("labelMessageRenameLimit"));
            EXPECT_TRUE(pLimit->isVisible());
            expectWhole(pLimit);
            processUntil([&] { return pBox->windowHandle()->isExposed(); });
            grab(QStringLiteral("rename-limit"));
        });
        QTest::mouseClick(pLibrary->findChild<QPushButton*>(QStringLiteral("btnReName")),
                          Qt::LeftButton);

        // The live page: the camera's name, the list's titles and the range button.
        QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnOnlineAnalysis")),
                          Qt::LeftButton);
        QOnlineAnalysisWidget* pLive = main.onlineAnalysisWidget();
        ASSERT_TRUE(processUntil([&] { return pLive->isStreaming(); }));
        auto* pDevices = pLive->findChild<QListWidget*>(QStringLiteral("listWidgetDeviceList"));
        ASSERT_EQ(pDevices->count(), 1);
        auto* pDeviceName = pDevices->itemWidget(pDevices->item(0))
                                ->findChild<QLabel*>(QStringLiteral("labelDeviceItem"));
        EXPECT_EQ(pDeviceName->text(), QOnlineAnalysisWidget::tr("Lx48 Camera"));
        if (nLanguage == 13) {
            EXPECT_EQ(pDeviceName->text(), QString::fromUtf8("Lx48 相机"));
        }
        expectWhole(pDeviceName);
        for (auto* pTitle :
             pLive->findChildren<QLabel*>(QStringLiteral("labelTempValueIndexTitle"))) {
            if (pTitle->isVisible()) {
                expectWhole(pTitle);
            }
        }
        auto* pMenu = pLive->findChild<QVideoMenuDialog*>();
        ASSERT_TRUE(processUntil([&] { return pMenu->isVisible(); }));
        auto* pRange = pMenu->findChild<QPushButton*>(QStringLiteral("btnSwitchRange"));
        EXPECT_EQ(pRange->text(), QString::fromUtf8("-4~\n302℉"));
        grab(QStringLiteral("live"));

        // A comparison photo with a long name: its title ends in "…" inside its cell.
        emit app.signal_btnOnlineContrast(true);
        pLive->slot_setSelectPhoto();
        main.slot_documentImportAnalysis({sLongPhoto}, {sLongName});
        QVideoViewWidget* pRight = pLive->getVideoViewWidgetContrast();
        ASSERT_TRUE(processUntil([&] { return pRight->getCameraView()->isVisible(); }));
        auto* pTitle = pRight->findChild<QLabel*>(QStringLiteral("labelVideoItemName"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(pTitle->text().endsWith(QChar(0x2026))) << pTitle->text().toStdString();
        expectWhole(pTitle);
        // So does the comparison list's title, before its closing bracket, the unit still read.
        QLabel* pListTitle = nullptr;
        for (auto* pLabel :
             pLive->findChildren<QLabel*>(QStringLiteral("labelTempValueFileTitle"))) {
            if (pLabel->isVisible()) {
                pListTitle = pLabel;
            }
        }
        ASSERT_NE(pListTitle, nullptr);
        const QString sListTitle =
            QOnlineAnalysisWidget::tr("区域温度 %1(%2)").arg(QString::fromUtf8("℉"), sLongName);
        EXPECT_TRUE(pListTitle->text().endsWith(QString(QChar(0x2026)) + sListTitle.back()))
            << pListTitle->text().toStdString();
        EXPECT_TRUE(pListTitle->text().contains(QString::fromUtf8("℉")));
        EXPECT_EQ(pListTitle->toolTip(), sListTitle);
        expectWhole(pListTitle);
        grab(QStringLiteral("live-comparison"));
        emit app.signal_btnOnlineContrast(false);

        // The offline page's ruler beside a cell that holds nothing names no temperature.
        QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnOfflineAnalysis")),
                          Qt::LeftButton);
        for (const char* pszEnd :
             {"lineEditIsothermalRulerMaxTV", "lineEditIsothermalRulerMinTV"}) {
            auto* pEnd = main.offlineAnalysisWidget()->findChild<QLineEdit*>(QLatin1String(pszEnd));
            ASSERT_NE(pEnd, nullptr);
            EXPECT_EQ(pEnd->text(), QString());
        }

        // The settings popup's rows, by their kind.
        QSettingDialog* pPopup = main.settingDialog();
        auto* pList = pPopup->findChild<QListWidget*>(QStringLiteral("listWidgetSettingMenu"));
        auto openPopupRow = [&](int nType) {
            QTest::mouseClick(app.findChild<QPushButton*>(QStringLiteral("btnSetting")),
                              Qt::LeftButton);
            EXPECT_TRUE(processUntil([&] { return pPopup->isVisible(); }));
            for (int i = 0; i < pList->count(); ++i) {
                auto* pRow =
                    qobject_cast<QSettingMenuItemWidget*>(pList->itemWidget(pList->item(i)));
                if (pRow != nullptr && pRow->getMenuItemType() == nType) {
                    pList->setCurrentRow(i);
                    emit pList->itemClicked(pList->item(i));
                    return true;
                }
            }
            return false;
        };

        // The ambient entry in ℉: a value whole degrees Celsius cannot bring back is offered as
        // what comes back, and the note saying so stands whole, its final stop included.
        ASSERT_TRUE(openPopupRow(QSettingDialog::MenuItem_MeasureParam));
        auto* pMeasure = pPopup->findChild<QMeasureMenuDialog*>();
        ASSERT_NE(pMeasure, nullptr);
        ASSERT_TRUE(processUntil([&] { return pMeasure->isVisible(); }));
        bool bNoteSeen = false;
        whenShownModal<QMeasureParamEditDialog>([&](QMeasureParamEditDialog* pEdit) {
            auto* pLine = pEdit->findChild<QLineEdit*>(QStringLiteral("lineEditAtmosphericTemp"));
            pLine->selectAll();
            QTest::keyClicks(pLine, "70");
            QTest::mouseClick(
                pEdit->findChild<QPushButton*>(QStringLiteral("btnYesAtmosphericTemp")),
                Qt::LeftButton);
            auto* pNote =
                pEdit->findChild<QLabel*>(QStringLiteral("labelAtmosphericTempErrorInfo"));
            bNoteSeen = pNote->isVisible();
            EXPECT_TRUE(pNote->text().contains(QString::fromUtf8("69℉")))
                << pNote->text().toStdString();
            expectWhole(pNote);
            processUntil([&] { return pEdit->windowHandle()->isExposed(); });
            grab(QStringLiteral("fahrenheit-note"));
        });
        auto* pMeasureList =
            pMeasure->findChild<QListWidget*>(QStringLiteral("listWidgetMeasureMenu"));
        QTest::mousePress(pMeasureList->itemWidget(pMeasureList->item(1))
                              ->findChild<QLabel*>(QStringLiteral("labelMeasureEditIcon")),
                          Qt::LeftButton);
        EXPECT_TRUE(bNoteSeen);
        pMeasure->close();
        pPopup->hide();
        QCoreApplication::processEvents();

        // The update service refused: the notice says the check could not be made.
        QString sNotice;
        whenShownModal<TipMessageBox>([&](TipMessageBox* pBox) {
            auto* pMessage = pBox->findChild<QLabel*>(QStringLiteral("labelMessageInfo"));
            sNotice = pMessage->text();
            expectWhole(pMessage);
            processUntil([&] { return pBox->windowHandle()->isExposed(); });
            grab(QStringLiteral("update-failed"));
        });
        ASSERT_TRUE(openPopupRow(QSettingDialog::MenuItem_SoftwareUpdate));
        EXPECT_EQ(sNotice, QSettingDialog::tr("无法检查更新，请检查网络连接后重启软件再试！"));
        pPopup->hide();
        app.close();
    }
    g_nTempUnitType = PublicDefsData::TempUnit_Celsius;
    ASSERT_TRUE(AppSettings::resetLanguage(13));
}

// ---------------------------------------------------------------------------------------------
// Popups: nothing they leave unpainted shows black.

class PopupsWithoutCompositor : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_pBackdrop = std::make_unique<Backdrop>();
        m_pBackdrop->show();
        ASSERT_TRUE(waitExposed(m_pBackdrop.get()));
        ASSERT_TRUE(processUntil([&] {
            return grabScreen(QRect(screenGeometry().center(), QSize(1, 1))).pixel(0, 0) ==
                   Backdrop::kColour;
        }));
    }
    void TearDown() override {
        m_pBackdrop.reset();
        X11Test::TearDown();
    }

    // Shows pPopup centred on the screen and checks what the server shows of its rectangle: no
    // pure-black pixel, and the backdrop wherever the popup paints nothing (its four corners
    // included when bRoundCorners).
    // The popup comes up at the size and with the mask it settles in.
    void expectDrawnWhole(QWidget* pPopup, const QString& sName, bool bRoundCorners) {
        FirstMapRecorder first(pPopup);
        pPopup->move(screenGeometry().center() - pPopup->rect().center());
        pPopup->show();
        ASSERT_TRUE(waitShown(pPopup, Backdrop::kColour)) << sName.toStdString();
        expectFirstMapSettled(pPopup, first);
        expectGrabClean(pPopup, sName, bRoundCorners);
    }

    void expectGrabClean(QWidget* pPopup, const QString& sName, bool bRoundCorners) {
        const QRect rect = serverRect(pPopup);
        const QImage grab = grabScreen(rect);
        saveGrab(grab, sName);
        EXPECT_EQ(pureBlackPixels(grab), 0) << sName.toStdString();
        if (bRoundCorners) {
            for (const QPoint& corner :
                 {QPoint(0, 0), QPoint(grab.width() - 1, 0), QPoint(0, grab.height() - 1),
                  QPoint(grab.width() - 1, grab.height() - 1)}) {
                EXPECT_EQ(grab.pixel(corner), Backdrop::kColour)
                    << sName.toStdString() << " corner " << corner.x() << "," << corner.y();
            }
        }
    }

    std::unique_ptr<Backdrop> m_pBackdrop;
};

TEST_F(PopupsWithoutCompositor, CaptureMenuWithAndWithoutTheRecordingTime) {
    QVideoMenuDialog menu(m_pBackdrop.get());
    expectDrawnWhole(&menu, QStringLiteral("capture-menu"), true);
    // Above the buttons, beside the time panel, nothing is painted.
    QImage grab = grabScreen(serverRect(&menu));
    EXPECT_EQ(grab.pixel(grab.width() / 2, 10), Backdrop::kColour);

    // The recording time comes up above the buttons, rounded as well.
    menu.showRecordTime();
    QWidget* pTime = menu.findChild<QWidget*>(QStringLiteral("widgetRecordTime"));
    ASSERT_NE(pTime, nullptr);
    const QRect timeRect = QRect(pTime->mapTo(&menu, QPoint(0, 0)), pTime->size())
                               .translated(serverRect(&menu).topLeft());
    ASSERT_TRUE(processUntil([&] {
        return grabScreen(QRect(timeRect.center(), QSize(1, 1))).pixel(0, 0) != Backdrop::kColour;
    }));
    expectGrabClean(&menu, QStringLiteral("capture-menu-recording"), true);
    grab = grabScreen(timeRect);
    EXPECT_EQ(grab.pixel(0, 0), Backdrop::kColour);
    EXPECT_EQ(grab.pixel(grab.width() - 1, grab.height() - 1), Backdrop::kColour);
}

TEST_F(PopupsWithoutCompositor, ImportTipShowsOnlyItsBubble) {
    QDocumentImportTip tip(m_pBackdrop.get());
    QWidget* pBubble = tip.findChild<QWidget*>(QStringLiteral("tbDocumentImportTip"));
    ASSERT_NE(pBubble, nullptr);
    // Mapped at its final size, with its final mask and bubble: nothing is left to change once
    // the server shows it.
    FirstMapRecorder first(&tip);
    FirstMapLook<int> firstBubble(&tip, [pBubble](QWidget*) { return pBubble->height(); });
    tip.move(screenGeometry().center() - tip.rect().center());
    tip.showTip();
    ASSERT_TRUE(waitShown(&tip, Backdrop::kColour));
    // The bubble is as high as its text; the rest of the window is empty.
    QCoreApplication::processEvents();
    ASSERT_TRUE(tip.isVisible());
    expectFirstMapSettled(&tip, first);
    ASSERT_TRUE(firstBubble.seen());
    EXPECT_EQ(firstBubble.look(), pBubble->height());
    expectGrabClean(&tip, QStringLiteral("import-tip"), true);
    ASSERT_LT(pBubble->height() + 4, tip.height());
    const QImage below =
        grabScreen(QRect(tip.mapToGlobal(QPoint(0, pBubble->height() + 2)),
                         QSize(tip.width(), tip.height() - pBubble->height() - 2)));
    for (int y = 0; y < below.height(); ++y) {
        for (int x = 0; x < below.width(); ++x) {
            ASSERT_EQ(below.pixel(x, y), Backdrop::kColour) << x << "," << y;
        }
    }
}

// Where the X server shows both handles of a ruler standing in pWindow, once they have come up:
// each 67 x 30 with its right edge on the bar's left edge and its middle on the bar's top (upper)
// or bottom (lower) row. False, with what Qt and the server hold of the handle, when one never
// does.
bool waitHandlesBesideTheBar(QWidget* pWindow, QIsothermalRulerWidget* pRuler) {
    auto* pBar = pRuler->findChild<QWidget*>(QStringLiteral("widgetRulerBackground"));
    if (pBar == nullptr) {
        ADD_FAILURE() << "the ruler has no bar";
        return false;
    }
    const QSize size = QRulerItemWidget::handleSize();
    for (QRulerItemWidget* pHandle : {pRuler->getUpperItem(), pRuler->getLowerItem()}) {
        QRect expected, onServer;
        const bool bPlaced = processUntil([&] {
            QCoreApplication::processEvents();
            // The bar where the server has its window, not where Qt last heard it was.
            const QPoint bar = serverRect(pWindow).topLeft() + pBar->mapTo(pWindow, QPoint(0, 0));
            const int nOffset = pHandle == pRuler->getUpperItem() ? 0 : pBar->height();
            expected =
                QRect(QPoint(bar.x() - size.width(), bar.y() - size.height() / 2 + nOffset), size);
            onServer = serverRect(pHandle);
            return pHandle->isVisible() && onServer == expected && pHandle->geometry() == expected;
        });
        if (!bPlaced) {
            ADD_FAILURE() << (pHandle == pRuler->getUpperItem() ? "upper" : "lower")
                          << " handle never came up at " << expected.x() << "," << expected.y()
                          << " " << expected.width() << "x" << expected.height() << "; "
                          << x11desktop::describeWindow(pHandle);
            return false;
        }
    }
    return true;
}

TEST_F(PopupsWithoutCompositor, RulerHandlesShowOnlyTheirShape) {
    QWidget holder(m_pBackdrop.get());
    auto* pLayout = new QVBoxLayout(&holder);
    auto* pRuler = new QIsothermalRulerWidget(&holder);
    pLayout->addWidget(pRuler);
    holder.setGeometry(400, 100, 120, 500);
    holder.show();
    ASSERT_TRUE(waitExposed(m_pBackdrop.get()));
    QCoreApplication::processEvents();
    pRuler->slot_setRulerTempValue(60.0f, 20.0f, 0);
    pRuler->setRulerLockStatus(true);
    ASSERT_TRUE(waitHandlesBesideTheBar(m_pBackdrop.get(), pRuler));
    for (QRulerItemWidget* pHandle : {pRuler->getUpperItem(), pRuler->getLowerItem()}) {
        // Right beside the colour bar, whose dark end must not be taken for the handle's.
        ASSERT_TRUE(waitShown(pHandle, Backdrop::kColour));
        const QImage grab = grabScreen(serverRect(pHandle));
        saveGrab(grab, pHandle == pRuler->getUpperItem() ? QStringLiteral("ruler-upper")
                                                         : QStringLiteral("ruler-lower"));
        EXPECT_EQ(pureBlackPixels(grab), 0);
        // The handle's image leaves part of its window empty: the backdrop shows there.
        int nBackdrop = 0;
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x) {
                nBackdrop += grab.pixel(x, y) == Backdrop::kColour ? 1 : 0;
            }
        }
        EXPECT_GT(nBackdrop, 0);
    }
}

// The ruler's handle windows where a user meets them, bare, under openbox and under openbox with a
// compositing manager: each at its size beside the bar, also when the ruler is switched on again
// after its window moved while the handles were hidden.
class HandleWindows : public X11Test {};

TEST_F(HandleWindows, ComeUpAtTheirSizeBesideTheBarWhereverTheWindowIs) {
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto* pLayout = new QVBoxLayout(&window);
    auto* pRuler = new QIsothermalRulerWidget(&window);
    pLayout->addWidget(pRuler);
    window.setGeometry(300, 80, 120, 500);
    window.show();
    ASSERT_TRUE(waitExposed(&window));
    pRuler->slot_setRulerTempValue(60.0f, 20.0f, 0);
    pRuler->setRulerLockStatus(true);
    ASSERT_TRUE(waitHandlesBesideTheBar(&window, pRuler));

    pRuler->setRulerLockStatus(false);
    const QPoint moved(560, 140);
    window.move(moved);
    ASSERT_TRUE(processUntil([&] {
        return window.geometry().topLeft() == moved && serverRect(&window).topLeft() == moved;
    }));
    pRuler->setRulerLockStatus(true);
    ASSERT_TRUE(waitHandlesBesideTheBar(&window, pRuler));
}

TEST_F(PopupsWithoutCompositor, RoundedBoxesAndSettingsPopups) {
    auto* pMessage = new TipMessageBox(m_pBackdrop.get());
    pMessage->setMessageInfo(QStringLiteral("Title"), QStringLiteral("A message"));
    auto* pToast = new ToastTip(m_pBackdrop.get());
    pToast->setToastTip(QStringLiteral("Saved"), ToastTip::TipType_Success);
    auto* pDelete = new TipMessageBox(m_pBackdrop.get());
    pDelete->setMessageType(TipMessageBox::MessageType_DeleteFile);
    pDelete->setDeleteFileCount(3);
    auto* pSettings = new QSettingDialog(m_pBackdrop.get());
    pSettings->initSettingMenu(13, 0, true, true);
    auto* pLanguages =
        new QSettingGeneralDialog(pSettings, QSettingGeneralDialog::DialogType_Language);
    pLanguages->initLanguageList(13);
    auto* pMaterials = new QMeasureParamDialog(m_pBackdrop.get());
    pMaterials->initMeasureParamList(0);
    auto* pEntry = new QMeasureParamEditDialog(m_pBackdrop.get());
    pEntry->setMeasureMenuItemType(PublicDefsData::MeasureMenu_AtmosphericTemp);
    auto* pSort = new QFileSortDialog(m_pBackdrop.get());
    pSort->initFileSortList(PublicDefsData::FileSort_Time,
                            PublicDefsData::FileSortOrder_Descending);
    const struct {
        QWidget* pPopup;
        const char* name;
    } popups[] = {
        {pMessage, "message-box"},
        {pDelete, "delete-box"},
        {pToast, "toast"},
        {new QAppAboutDialog(m_pBackdrop.get()), "about-box"},
        {pSettings, "settings-popup"},
        {new QMeasureMenuDialog(m_pBackdrop.get()), "measure-menu"},
        {pMaterials, "material-list"},
        {pEntry, "value-entry"},
        {pLanguages, "language-list"},
        {new QColorizeDialog(m_pBackdrop.get()), "palette-popup"},
        {pSort, "sort-popup"},
    };
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.name);
        expectDrawnWhole(popup.pPopup, QLatin1String(popup.name), true);
        popup.pPopup->hide();
    }
}

// The close question over the dimmed window: the window shows through darkened, nothing turns
// black, and the box's rounded corners show the dimmed window behind them.
TEST_F(X11Test, CloseQuestionOverTheDimmedWindow) {
    usbsim_bus_clear();
    AppWidget app;
    app.show();
    ASSERT_TRUE(waitExposed(&app));
    const QRect windowRect = app.frameGeometry().intersected(screenGeometry());
    QImage before;
    ASSERT_TRUE(waitSettled(
        before, [&] { return grabScreen(windowRect); }, [](const QImage&) { return true; }));
    saveGrab(before, QStringLiteral("window"));

    bool bChecked = false;
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<TipMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        QPointer<TipMessageBox> box(pBox);
        // Shown: the box painted and the window dimmed (a title-bar pixel far from the box).
        const QPoint titleSpot(windowRect.width() / 2,
                               app.mapToGlobal(QPoint(0, 8)).y() - windowRect.y());
        const QRgb titleBefore = before.pixel(titleSpot);
        const bool bShown = waitShown(pBox, 0) && processUntil([&] {
                                return grabScreen(windowRect).pixel(titleSpot) != titleBefore;
                            });
        const QImage during = grabScreen(windowRect);
        saveGrab(during, QStringLiteral("close-question"));
        bChecked = true;
        if (box) {
            box->reject();
        }
        ASSERT_TRUE(bShown) << "the box or the dimming never showed";

        EXPECT_EQ(blackenedPixels(before, during), 0);
        // Outside the box every pixel is the window's own, darkened by the layer's alpha.
        const QRect boxRect = serverRect(pBox).translated(-windowRect.topLeft());
        int nOutside = 0, nDimmed = 0;
        for (int y = 0; y < during.height(); y += 3) {
            for (int x = 0; x < during.width(); x += 3) {
                if (boxRect.contains(x, y)) {
                    continue;
                }
                ++nOutside;
                const QRgb b = before.pixel(x, y);
                const QRgb d = during.pixel(x, y);
                const double f = (255 - MaskLayerDialog::kMaskAlpha) / 255.0;
                nDimmed += qAbs(qRed(d) - qRed(b) * f) <= 2 &&
                                   qAbs(qGreen(d) - qGreen(b) * f) <= 2 &&
                                   qAbs(qBlue(d) - qBlue(b) * f) <= 2
                               ? 1
                               : 0;
            }
        }
        EXPECT_GT(nDimmed, nOutside * 99 / 100) << nDimmed << " of " << nOutside;
    });
    app.on_btnAppClose_clicked();
    EXPECT_TRUE(bChecked);
    EXPECT_TRUE(app.isVisible());
    // Afterwards the window is back as it was.
    ASSERT_TRUE(processUntil([&] { return grabScreen(windowRect) == before; }));
}

// A settings file that could not be read is said over the window in a box that shows every line
// of its text, in the language whose text is longest.
TEST_F(X11Test, SettingsNoticeShowsItsWholeTextOverTheWindow) {
    usbsim_bus_clear();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translation/Language_de")));
    QCoreApplication::installTranslator(&german);
    AppWidget app;
    SettingsNotice notice(&app);
    {
        QFile file(AppPaths::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("a line that is no setting\n");
    }
    AppSettings::resetProblems();
    AppSettings::reloadSettings();
    AppSettings::settings();
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app, kSafetyNetMs));
    ASSERT_TRUE(processUntil([&] { return notice.shownBox() != nullptr; }));
    TipMessageBox* pBox = notice.shownBox();
    ASSERT_TRUE(waitShown(pBox, 0));
    const QRect boxRect = serverRect(pBox);
    QImage shot;
    ASSERT_TRUE(waitSettled(
        shot, [&] { return grabScreen(app.frameGeometry().intersected(screenGeometry())); },
        [](const QImage&) { return true; }));
    saveGrab(shot, QStringLiteral("settings-notice"));
    auto* pLabel = pBox->findChild<QLabel*>(QStringLiteral("labelMessageInfo"));
    auto* pButton = pBox->findChild<QWidget*>(QStringLiteral("btnYesInfo"));
    ASSERT_TRUE(pLabel != nullptr && pButton != nullptr);
    EXPECT_EQ(pLabel->text(),
              SettingsNotice::messageText(AppSettings::SettingsProblem::CannotRead));
    EXPECT_LE(pLabel->heightForWidth(pLabel->width()), pLabel->height());
    EXPECT_TRUE(boxRect.contains(QRect(pButton->mapToGlobal(QPoint(0, 0)), pButton->size())));
    EXPECT_TRUE(screenGeometry().contains(boxRect));
    pBox->close();
    QCoreApplication::removeTranslator(&german);
}

// Starts openbox on the display, with its files in sHome; its process id, or -1.
pid_t startWindowManager(const std::string& sDisplay, const QString& sHome) {
    const QString sOpenbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (sOpenbox.isEmpty()) {
        return -1;
    }
    const std::string sPath = sOpenbox.toStdString();
    const std::string sHomeDir = sHome.toStdString();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", sDisplay.c_str(), 1);
        setenv("HOME", sHomeDir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (sHomeDir + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (sHomeDir + "/.cache").c_str(), 1);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(sPath.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Starts the xcompmgr compositing manager on the display; its process id, or -1.
pid_t startCompositor(const std::string& sDisplay) {
    const QString sCompositor = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (sCompositor.isEmpty()) {
        return -1;
    }
    const std::string sPath = sCompositor.toStdString();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", sDisplay.c_str(), 1);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(sPath.c_str(), "xcompmgr", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits until the compositing manager started as process pid owns the screen's compositing
// selection (_NET_WM_CM_S0): woken by the server's notice of the selection's new owner (XFIXES) or
// by the process's end. An empty text when it owns it, else why not.
std::string waitForCompositor(const std::string& sDisplay, pid_t pid) {
    std::unique_ptr<xcb_connection_t, x11session::XcbDeleter> c(
        xcb_connect(sDisplay.c_str(), nullptr));
    if (xcb_connection_has_error(c.get()) != 0) {
        return "no connection to the X server";
    }
    const xcb_query_extension_reply_t* pFixes = xcb_get_extension_data(c.get(), &xcb_xfixes_id);
    auto version = x11session::reply(xcb_xfixes_query_version_reply(
        c.get(),
        xcb_xfixes_query_version(c.get(), XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (pFixes == nullptr || !pFixes->present || !version) {
        return "the X server has no XFIXES extension";
    }
    const char* pName = "_NET_WM_CM_S0";
    auto atom = x11session::reply(xcb_intern_atom_reply(
        c.get(), xcb_intern_atom(c.get(), 0, static_cast<uint16_t>(std::strlen(pName)), pName),
        nullptr));
    if (!atom) {
        return "no atom _NET_WM_CM_S0";
    }
    // Asked for before the first look, so that an owner taking it between the two is not missed.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    xcb_xfixes_select_selection_input(c.get(), root, atom->atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(c.get());
    auto owned = [&] {
        auto owner = x11session::reply(xcb_get_selection_owner_reply(
            c.get(), xcb_get_selection_owner(c.get(), atom->atom), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
    };
    const ProcessEnd end(pid);
    const WakeFd server{xcb_get_file_descriptor(c.get()), [&] {
                            bool bAny = false;
                            while (xcb_generic_event_t* pEvent = xcb_poll_for_event(c.get())) {
                                bAny = true;
                                std::free(pEvent);
                            }
                            return bAny;
                        }};
    if (fdWaitUntil({server, end.wake()}, owned, kSafetyNetMs)) {
        return std::string();
    }
    return end.ended() ? "xcompmgr ended without taking _NET_WM_CM_S0"
                       : "xcompmgr did not take _NET_WM_CM_S0 within the safety net";
}

}  // namespace

// Leaks of system libraries that Qt's X11 platform integration loads: the D-Bus connection it
// opens and the font configuration are never freed at exit; nor is an allocation of the SRT library
// that FFmpeg's format library brings in.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           "leak:libsrt-gnutls.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string sArg = argv[i];
        if (sArg.rfind("--screen=", 0) == 0) {
            std::sscanf(sArg.c_str() + 9, "%dx%d", &g_session.nScreenWidth,
                        &g_session.nScreenHeight);
        } else if (sArg == "--window-manager") {
            g_session.bWindowManager = true;
        } else if (sArg == "--compositor") {
            g_session.bCompositor = true;
        }
    }
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }

    x11session::XvfbServer xvfb;
    QTemporaryDir home;
    pid_t wm = -1;
    if (!xvfb.start(g_session.nScreenWidth, g_session.nScreenHeight)) {
        g_session.sSkip = "no X server: " + xvfb.error();
    } else if (g_session.bWindowManager) {
        wm = startWindowManager(xvfb.display(), home.path());
        if (wm <= 0) {
            g_session.sSkip = "openbox is not installed";
        } else if (!x11session::waitForWindowManager(xvfb.display(), wm, kSafetyNetMs)) {
            g_session.sSkip = "openbox did not start";
        }
    }
    pid_t compositor = -1;
    if (g_session.sSkip.empty() && g_session.bCompositor) {
        compositor = startCompositor(xvfb.display());
        if (compositor <= 0) {
            g_session.sSkip = "xcompmgr is not installed";
        } else {
            const std::string sWhyNot = waitForCompositor(xvfb.display(), compositor);
            if (!sWhyNot.empty()) {
                g_session.sSkip = "xcompmgr did not start: " + sWhyNot;
            }
        }
    }
    int nResult = 0;
    {
        qputenv("QT_QPA_PLATFORM", g_session.sSkip.empty() ? "xcb" : "offscreen");
        qputenv("DISPLAY", QByteArray::fromStdString(xvfb.display()));
        qunsetenv("WAYLAND_DISPLAY");
        static int nArgc = 1;
        static char name[] = "test_window_x11";
        static char* args[] = {name, nullptr};
        QApplication app(nArgc, args);
        nResult = RUN_ALL_TESTS();
    }
    for (const pid_t pid : {compositor, wm}) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    xvfb.stop();
    return nResult;
}
