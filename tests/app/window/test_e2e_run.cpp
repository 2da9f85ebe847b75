// The application end to end, as installed: the build is installed into a scratch prefix
// (cmake --install) and that program runs on its own Xvfb server, as a new user whose HOME and XDG
// folders are in the scratch folder, with the simulated USB bus copied there too; it is driven by
// XTest like a user and closed by the window manager's delete message. It finds its shipped data
// in the prefix and writes only into the user's folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QThread>

#include "event_wait.h"
#include "wake_sources.h"
#include "x11_events.h"
#include "x11_prerequisite.h"
#include "x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using x11session::kScreenHeight;
using x11session::kScreenWidth;
using x11session::X11Driver;
using x11session::X11Events;
using x11session::XvfbServer;

// Where the form puts the live page's navigation button and the page area, in window coordinates.
constexpr int kTitleHeight = 72;
constexpr int kNavWidth = 80;
const QPoint kOnlineButtonCentre(40, kTitleHeight + 16 + 40 + 16 + 20);
// The capture menu, a top-level window of its own, and its photo button in it.
constexpr int kCaptureMenuWidth = 202;
constexpr int kCaptureMenuHeight = 98;
const QPoint kTakePhotoButton(1 + 4 + 20, 49 + 24);
// Its record button, the second of four in a row 200 px wide (4 px margins, 8 px between them).
const QPoint kRecordButton(1 + 4 + 42 + 8 + 21, 49 + 24);
// The library's built-in folder, the first row of its folder list.
const QPoint kPhotoFolderRow(kNavWidth + 40, kTitleHeight + 88);
// The library's sort button, the last of its tool row (24 px right margin, 32 px wide), in the
// middle of the row's 56 px; measured from the window's top right corner.
const QPoint kSortButtonFromTopRight(-(24 + 16), kTitleHeight + 28);
// The sort popup: its list of keys begins 8 px down, in rows of 40 px; the third is the size.
constexpr int kSortPopupHeight = 272;
constexpr int kSortBySizeRowY = 8 + 2 * 40 + 20;

// Grey levels held by at least 100 pixels each.
int populatedGreyLevels(const std::vector<int>& grey) {
    int counts[256] = {};
    for (int v : grey) {
        ++counts[v];
    }
    int n = 0;
    for (int c : counts) {
        n += c >= 100 ? 1 : 0;
    }
    return n;
}

int differingPixels(const std::vector<int>& a, const std::vector<int>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

// The program is another process: what it shows and writes is looked at again whenever the X
// server, the user's folders or the program's end say that something happened. The bound is a
// safety net against a hang only.
constexpr int kSafetyNetMs = 60000;

// Every entry below a folder with its size and modification time.
std::vector<std::string> listing(const std::string& sDir) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sDir)) {
        const auto status = entry.symlink_status();
        std::string line = entry.path().string();
        if (std::filesystem::is_regular_file(status)) {
            line += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class E2eRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_xvfb.start()) {
            VEXMOR_MISSING_PREREQUISITE("no X server for the end-to-end run: " + m_xvfb.error());
        }
        ASSERT_TRUE(m_scratch.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.start(QStringLiteral(VEXMOR_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VEXMOR_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << "cmake --install failed";
        ASSERT_TRUE(QFileInfo(prefix() + "/bin/vexmor").isExecutable());
        // The simulated bus, out of the build tree as well.
        ASSERT_TRUE(QDir().mkpath(m_scratch.filePath("sim")));
        std::filesystem::copy_file(VEXMOR_USB_SIM_DIR "/libusb-1.0.so.0",
                                   m_scratch.filePath("sim/libusb-1.0.so.0").toStdString());
        for (const char* pDir : {"home", "xdg"}) {
            ASSERT_TRUE(QDir().mkpath(m_scratch.filePath(pDir)));
        }
        QFile::setPermissions(m_scratch.filePath("xdg"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Nothing may be written beside the executable: its folder is read-only (which does not
        // stop a superuser, so the whole prefix's listing is compared after the run too).
        m_prefixBefore = listing(prefix().toStdString());
        QFile::setPermissions(prefix() + "/bin", QFile::ReadOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::ExeOther);
    }

    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        QFile::setPermissions(prefix() + "/bin",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString prefix() const { return m_scratch.filePath("prefix"); }
    QString home() const { return m_scratch.filePath("home"); }

    void startApp(bool bSimulated) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_xvfb.display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + "/.config");
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + "/.local/share");
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + "/.cache");
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_scratch.filePath("xdg"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // libxkbcommon-x11 hands strndup a bound past its unterminated names, which strict string
        // checks take for an overflow; the sanitizer build's other checks stay as they are.
        const QString sAsan = env.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sAsan.isEmpty()) {
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       QString(sAsan).replace(QStringLiteral("strict_string_checks=1"),
                                              QStringLiteral("strict_string_checks=0")));
            env.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=" VEXMOR_E2E_LSAN_SUPPRESSIONS));
        }
        if (bSimulated) {
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), m_scratch.filePath("sim"));
        } else {
            env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        }
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(prefix() + "/bin/vexmor", QStringList());
        ASSERT_TRUE(m_process.waitForStarted(kSafetyNetMs));
        m_end.watch(static_cast<pid_t>(m_process.processId()));
    }

    // After the run: the settings file in the user's config folder, the prefix as installed.
    void expectUserFilesOnly() {
        EXPECT_TRUE(QFileInfo(home() + "/.config/vexmor/config.ini").isFile());
        EXPECT_EQ(listing(prefix().toStdString()), m_prefixBefore)
            << "something was written into the installed prefix";
    }

    // Sends `nSignal` to the program and waits for its end.
    void signalAndWait(int nSignal) {
        ASSERT_EQ(::kill(pid_t(m_process.processId()), nSignal), 0);
        ASSERT_TRUE(m_process.waitForFinished(kSafetyNetMs)) << "the program did not end";
    }

    // The duration ffprobe reads from a video's index, in seconds (negative when it reads none).
    static double probedDuration(const QString& sFile) {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {"-v", "error", "-select_streams", "v:0", "-show_entries",
                     "stream=codec_name:format=duration", "-of", "default=nw=1", sFile});
        if (!probe.waitForFinished(kSafetyNetMs) || probe.exitCode() != 0) {
            return -1.0;
        }
        const QString sOut = QString::fromUtf8(probe.readAllStandardOutput());
        if (!sOut.contains(QStringLiteral("codec_name=h264"))) {
            return -1.0;
        }
        const int nAt = sOut.indexOf(QStringLiteral("duration="));
        bool bOk = false;
        const double fSeconds = sOut.mid(nAt + 9).section('\n', 0, 0).toDouble(&bOk);
        return nAt >= 0 && bOk ? fSeconds : -1.0;
    }

    QString photoDir() const { return home() + "/Pictures/Vexmor/Photo"; }
    QString settingsFile() const { return home() + "/.config/vexmor/config.ini"; }

    // Starts the program and waits for its window, titled "Vexmor 2.0". The X server's events,
    // the user's photo and settings folders and the program's end are watched from before the
    // start, so that nothing the waits need is missed.
    void startAndWaitForWindow(bool bSimulated) {
        m_pX11 = std::make_unique<X11Driver>(m_xvfb.display());
        m_pEvents = std::make_unique<X11Events>(*m_pX11);
        ASSERT_TRUE(m_pEvents->ok()) << "no connection to the X server, or no DAMAGE extension";
        ASSERT_TRUE(m_folders.ok()) << "no inotify";
        m_folders.add(photoDir().toStdString());
        m_folders.add(QFileInfo(settingsFile()).path().toStdString());
        ASSERT_NO_FATAL_FAILURE(startApp(bSimulated));
        ASSERT_TRUE(waitFor([&] {
            m_window = m_pX11->findWindow("Vexmor 2.0");
            return m_window != 0;
        })) << "no window titled \"Vexmor 2.0\""
            << waitFailure();
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(m_pX11->geometry(m_window, &x, &y, &width, &height));
        m_geometry = QRect(x, y, width, height);
        m_pEvents->watchPainting(m_window);
    }

    // Waits until `done` holds (true), looking again whenever the X server, the watched folders
    // or the program's end wake the wait; false when the safety net runs out or the program ends
    // first.
    template <typename Done>
    bool waitFor(Done done) {
        bool bDone = false;
        fdWaitUntil(
            {m_pEvents->wake(), m_folders.wake(), m_end.wake()},
            [&] {
                bDone = done();
                return bDone || m_end.ended();
            },
            kSafetyNetMs);
        return bDone;
    }

    // Why the last wait failed, for its message.
    std::string waitFailure() const {
        return m_end.ended() ? " (the program ended)" : " (not within the safety net)";
    }

    // Clicks (through `click`) until `done` holds. The program may not be ready for the first
    // clicks (what they should hit not shown yet), so they are given again, but only once the
    // program has handled the ones before (a sync) and `done` still does not hold.
    template <typename Click, typename Done>
    bool clickUntil(Click click, Done done) {
        click();
        m_pEvents->startSync(m_window);
        return waitFor([&] {
            if (done()) {
                return true;
            }
            if (m_pEvents->synced()) {
                click();
                m_pEvents->startSync(m_window);
            }
            return false;
        });
    }

    std::vector<int> grab(const QRect& area) {
        return m_pX11->grab(area.x(), area.y(), area.width(), area.height());
    }

    // The grey pixels of `area` (of window w) once w's painting has settled: the program has
    // handled everything sent to it since the grab without painting w again, and the grab holds
    // more than a background. Empty when that never comes.
    std::vector<int> settledGrab(xcb_window_t w, const QRect& area) {
        m_pEvents->watchPainting(w);
        std::vector<int> grey;
        int nPaintings = -1;
        const bool bSettled = waitFor([&] {
            if (m_pEvents->paintings(w) != nPaintings) {
                nPaintings = m_pEvents->paintings(w);
                grey = grab(area);
                m_pEvents->startSync(m_window);
                return false;
            }
            return m_pEvents->synced() && populatedGreyLevels(grey) > 1;
        });
        return bSettled ? grey : std::vector<int>();
    }

    // Opens the live page; its picture's area on the screen (right of the navigation column,
    // below the title bar).
    QRect openLivePage() {
        const int x = m_geometry.x(), y = m_geometry.y();
        m_pX11->click(x + kOnlineButtonCentre.x(), y + kOnlineButtonCentre.y());
        const int ax = qMax(0, x + kNavWidth);
        const int ay = qMax(0, y + kTitleHeight);
        return QRect(ax, ay, qMin(kScreenWidth, x + m_geometry.width()) - ax,
                     qMin(kScreenHeight, y + m_geometry.height()) - ay);
    }

    // A thermal picture in the area: many grey levels.
    bool waitForPicture(const QRect& area, std::vector<int>* pGrey) {
        return waitFor([&] {
            *pGrey = grab(area);
            return populatedGreyLevels(*pGrey) > 100;
        });
    }

    // The capture menu's place, once it shows; false when it does not.
    bool waitForCaptureMenu(QPoint* pTopLeft) {
        xcb_window_t menu = 0;
        int mx = 0, my = 0, mw = 0, mh = 0;
        const bool bShown = waitFor([&] {
            menu = m_pX11->findWindowOfSize(kCaptureMenuWidth, kCaptureMenuHeight);
            return menu != 0;
        });
        if (!bShown || !m_pX11->geometry(menu, &mx, &my, &mw, &mh)) {
            return false;
        }
        *pTopLeft = QPoint(mx, my);
        return true;
    }

    // The photo folder's files that match sPattern, once there is one; none when none comes.
    QStringList waitForPhotoFolderFiles(const QString& sPattern) {
        QStringList files;
        waitFor([&] {
            files = QDir(photoDir()).entryList({sPattern}, QDir::Files);
            return !files.isEmpty();
        });
        return files;
    }

    // Lets the program run until `clock` reads fUntilS: it records in real time, so the length
    // of a recording is real time by nature. False when the program ends first.
    bool runUntil(const QElapsedTimer& clock, double fUntilS) {
        for (;;) {
            const double fLeftS = fUntilS - clock.nsecsElapsed() / 1e9;
            if (m_end.ended() || fLeftS <= 0) {
                return !m_end.ended();
            }
            pollfd pfd{m_end.wake().fd, POLLIN, 0};
            poll(&pfd, 1, static_cast<int>(std::ceil(fLeftS * 1000)));
        }
    }

    void closeAndExpectCleanExit() {
        m_pX11->sendDelete(m_window);
        ASSERT_TRUE(m_process.waitForFinished(kSafetyNetMs)) << "the program did not end";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }

    XvfbServer m_xvfb;
    QTemporaryDir m_scratch;
    QProcess m_process;
    std::vector<std::string> m_prefixBefore;
    std::unique_ptr<X11Driver> m_pX11;
    std::unique_ptr<X11Events> m_pEvents;
    FolderWatch m_folders;
    ProcessEnd m_end;
    xcb_window_t m_window = 0;  // the program's window, and where it is
    QRect m_geometry;
};

TEST_F(E2eRun, LivePageShowsTheSimulatedCamerasMovingPictureAndTakesAPhoto) {
    ASSERT_NO_FATAL_FAILURE(startAndWaitForWindow(true));
    ASSERT_GT(m_geometry.width(), kNavWidth);
    ASSERT_GT(m_geometry.height(), kTitleHeight);

    const QRect area = openLivePage();
    std::vector<int> first;
    ASSERT_TRUE(waitForPicture(area, &first))
        << "the live page shows no thermal picture" << waitFailure();
    std::vector<int> later;
    ASSERT_TRUE(waitFor([&] {
        later = grab(area);
        return populatedGreyLevels(later) > 100 && differingPixels(first, later) >= 5000;
    })) << "the picture does not move"
        << waitFailure();

    // The capture menu's first button takes a photo, which lands in the user's pictures folder.
    QPoint menu;
    ASSERT_TRUE(waitForCaptureMenu(&menu)) << "no capture menu" << waitFailure();
    m_pX11->click(menu.x() + kTakePhotoButton.x(), menu.y() + kTakePhotoButton.y());
    const QStringList photos = waitForPhotoFolderFiles(QStringLiteral("*.png"));
    ASSERT_FALSE(photos.isEmpty()) << "no photo in " << photoDir().toStdString() << waitFailure();
    ASSERT_EQ(photos.size(), 1);
    QFile photo(photoDir() + "/" + photos.front());
    // Written through a temporary file renamed over: once listed, it is whole.
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    const QByteArray bytes = photo.readAll();
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_EQ(bytes.count("HVImageSrcHV"), 2);
    EXPECT_GE(bytes.size(), 98304);

    closeAndExpectCleanExit();
    expectUserFilesOnly();
}

// A logout or shutdown sends SIGTERM: the program ends as its close does, and the recording in
// progress is finished with the whole length recorded up to the signal. The program records in
// real time, so the recording is given a few real seconds.
TEST_F(E2eRun, SigtermFinishesTheRecordingWithItsWholeLength) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()) {
        VEXMOR_MISSING_PREREQUISITE(std::string("ffprobe is not installed"));
    }
    ASSERT_NO_FATAL_FAILURE(startAndWaitForWindow(true));
    std::vector<int> picture;
    ASSERT_TRUE(waitForPicture(openLivePage(), &picture))
        << "the live page shows no thermal picture" << waitFailure();
    QPoint menu;
    ASSERT_TRUE(waitForCaptureMenu(&menu)) << "no capture menu" << waitFailure();

    QElapsedTimer clock;
    clock.start();
    const double fClickS = clock.nsecsElapsed() / 1e9;
    m_pX11->click(menu.x() + kRecordButton.x(), menu.y() + kRecordButton.y());
    const QStringList videos = waitForPhotoFolderFiles(QStringLiteral("*.mp4"));
    ASSERT_FALSE(videos.isEmpty())
        << "no recording in " << photoDir().toStdString() << waitFailure();
    const double fSeenS = clock.nsecsElapsed() / 1e9;
    ASSERT_TRUE(runUntil(clock, fSeenS + 4.0)) << "the program ended while recording";
    const double fSignalS = clock.nsecsElapsed() / 1e9;
    signalAndWait(SIGTERM);
    const double fEndS = clock.nsecsElapsed() / 1e9;
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 0);

    ASSERT_EQ(videos.size(), 1);
    const double fSeconds = probedDuration(photoDir() + "/" + videos.front());
    // Begun between the click and the file's showing, ended between the signal and the end; a
    // frame (40 ms) of rounding either way.
    EXPECT_GE(fSeconds, fSignalS - fSeenS - 0.04);
    EXPECT_LE(fSeconds, fEndS - fClickS + 0.04);
    expectUserFilesOnly();
}

// A settings change followed at once by SIGTERM is in the file: the end waits for the write.
TEST_F(E2eRun, SettingsChangeFollowedAtOnceBySigtermIsInTheFile) {
    ASSERT_NO_FATAL_FAILURE(startAndWaitForWindow(false));
    const int x = m_geometry.x(), y = m_geometry.y(), width = m_geometry.width();
    ASSERT_TRUE(waitFor([&] {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("filesorttype=0\n");
    })) << "the settings file is never written"
        << waitFailure();

    // The folder's files with their tool row, then the sort button.
    xcb_window_t popup = 0;
    int px = 0, py = 0, pw = 0, ph = 0;
    ASSERT_TRUE(clickUntil(
        [&] {
            m_pX11->click(x + kPhotoFolderRow.x(), y + kPhotoFolderRow.y());
            m_pX11->click(x + width + kSortButtonFromTopRight.x(), y + kSortButtonFromTopRight.y());
        },
        [&] {
            popup = m_pX11->findViewable([&](xcb_window_t c) {
                return m_pX11->geometry(c, &px, &py, &pw, &ph) && ph == kSortPopupHeight &&
                       pw >= 200;
            });
            return popup != 0;
        }))
        << "no sort popup" << waitFailure();
    const QRect popupArea(px, py, pw, ph);
    const std::vector<int> before = settledGrab(popup, popupArea);
    ASSERT_FALSE(before.empty()) << "the sort popup is never painted" << waitFailure();
    // The tick moves to the chosen row once the program has taken the choice (choosing the same
    // row again changes nothing).
    ASSERT_TRUE(clickUntil([&] { m_pX11->click(px + pw / 2, py + kSortBySizeRowY); },
                           [&] {
                               const std::vector<int> now = grab(popupArea);
                               return now.empty() || differingPixels(before, now) > 20;
                           }))
        << "the choice never shows" << waitFailure();
    signalAndWait(SIGTERM);
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 0);
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("filesorttype=2\n"));
}

TEST_F(E2eRun, OpensAndClosesWithoutACamera) {
    ASSERT_NO_FATAL_FAILURE(startAndWaitForWindow(false));
    closeAndExpectCleanExit();
    expectUserFilesOnly();
    // The library's built-in folder was made on first use.
    EXPECT_TRUE(QFileInfo(photoDir()).isDir());
}

std::set<std::string> dynamicSymbols(const QString& sFile, bool bDefined) {
    QProcess nm;
    nm.start(
        QStringLiteral("nm"),
        {QStringLiteral("-D"), QStringLiteral("-P"),
         bDefined ? QStringLiteral("--defined-only") : QStringLiteral("--undefined-only"), sFile});
    nm.waitForFinished(30000);
    std::set<std::string> names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QByteArray name = line.split(' ').value(0).split('@').value(0);
        if (name.startsWith("libusb_")) {
            names.insert(name.toStdString());
        }
    }
    return names;
}

TEST(E2eLibraries, TheSimulatedBusDefinesEveryLibusbFunctionInUse) {
    if (QStandardPaths::findExecutable(QStringLiteral("nm")).isEmpty()) {
        VEXMOR_MISSING_PREREQUISITE(std::string("nm is not installed"));
    }
    const std::set<std::string> defined =
        dynamicSymbols(QStringLiteral(VEXMOR_USB_SIM_DIR "/libusb-1.0.so.0"), true);
    ASSERT_FALSE(defined.empty());
    std::set<std::string> used =
        dynamicSymbols(QStringLiteral(VEXMOR_RUNTIME_DIR "/vexmor"), false);
    const std::set<std::string> uvc = dynamicSymbols(QStringLiteral(VEXMOR_LIBUVC_FILE), false);
    used.insert(uvc.begin(), uvc.end());
    EXPECT_FALSE(uvc.empty());
    for (const std::string& name : used) {
        EXPECT_TRUE(defined.count(name) == 1) << name << " is not defined by the simulated bus";
    }
}

}  // namespace
