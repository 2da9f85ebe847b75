// The application end to end: a copy of the built program directory runs in a scratch directory
// on its own Xvfb server with the simulated USB bus, is driven by XTest like a user and closed by
// the window manager's delete message.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;
// Where the form puts the live page's navigation button and the page area, in window coordinates.
constexpr int kTitleHeight = 72;
constexpr int kNavWidth = 80;
const QPoint kOnlineButtonCentre(40, kTitleHeight + 16 + 40 + 16 + 20);

// An Xvfb server of its own, on the display number it chose (-displayfd).
class XvfbServer {
public:
    ~XvfbServer() { stop(); }

    bool start() {
        const QString sXvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (sXvfb.isEmpty()) {
            m_sError = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            m_sError = "pipe failed";
            return false;
        }
        const std::string sPath = sXvfb.toStdString();
        const std::string sFd = std::to_string(fds[1]);
        const std::string sScreen =
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execl(sPath.c_str(), "Xvfb", "-displayfd", sFd.c_str(), "-screen", "0", sScreen.c_str(),
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            m_sError = "fork failed";
            return false;
        }
        std::string sDisplay;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            pollfd pfd{fds[0], POLLIN, 0};
            if (poll(&pfd, 1, 200) <= 0) {
                continue;
            }
            char c = 0;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n') {
                break;
            }
            sDisplay.push_back(c);
        }
        close(fds[0]);
        if (sDisplay.empty()) {
            m_sError = "Xvfb did not report a display";
            stop();
            return false;
        }
        m_sDisplay = ":" + sDisplay;
        return true;
    }

    void stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    const std::string& display() const { return m_sDisplay; }
    const std::string& error() const { return m_sError; }

private:
    pid_t m_pid = -1;
    std::string m_sDisplay;
    std::string m_sError;
};

struct XcbDeleter {
    void operator()(xcb_connection_t* p) const { xcb_disconnect(p); }
};

template <typename T>
std::unique_ptr<T, decltype(&std::free)> reply(T* p) {
    return std::unique_ptr<T, decltype(&std::free)>(p, &std::free);
}

class X11Driver {
public:
    explicit X11Driver(const std::string& sDisplay) {
        m_conn.reset(xcb_connect(sDisplay.c_str(), nullptr));
        if (xcb_connection_has_error(m_conn.get()) == 0) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn.get())).data->root;
        }
    }

    bool ok() const { return m_root != 0; }

    xcb_atom_t atom(const char* pName) {
        auto r = reply(xcb_intern_atom_reply(
            m_conn.get(), xcb_intern_atom(m_conn.get(), 0, std::strlen(pName), pName), nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::string title(xcb_window_t w) {
        for (xcb_atom_t a : {atom("_NET_WM_NAME"), static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
            auto r = reply(xcb_get_property_reply(
                m_conn.get(),
                xcb_get_property(m_conn.get(), 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr));
            if (r && xcb_get_property_value_length(r.get()) > 0) {
                return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                                   xcb_get_property_value_length(r.get()));
            }
        }
        return std::string();
    }

    // The viewable top-level window with this title, or 0.
    xcb_window_t findWindow(const std::string& sTitle) {
        auto tree = reply(
            xcb_query_tree_reply(m_conn.get(), xcb_query_tree(m_conn.get(), m_root), nullptr));
        if (!tree) {
            return 0;
        }
        const xcb_window_t* pChildren = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            auto attr = reply(xcb_get_window_attributes_reply(
                m_conn.get(), xcb_get_window_attributes(m_conn.get(), pChildren[i]), nullptr));
            if (attr && attr->map_state == XCB_MAP_STATE_VIEWABLE &&
                title(pChildren[i]) == sTitle) {
                return pChildren[i];
            }
        }
        return 0;
    }

    bool geometry(xcb_window_t w, int* pX, int* pY, int* pW, int* pH) {
        auto g =
            reply(xcb_get_geometry_reply(m_conn.get(), xcb_get_geometry(m_conn.get(), w), nullptr));
        auto t = reply(xcb_translate_coordinates_reply(
            m_conn.get(), xcb_translate_coordinates(m_conn.get(), w, m_root, 0, 0), nullptr));
        if (!g || !t) {
            return false;
        }
        *pX = t->dst_x;
        *pY = t->dst_y;
        *pW = g->width;
        *pH = g->height;
        return true;
    }

    void click(int x, int y) {
        xcb_test_fake_input(m_conn.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, x, y, 0);
        xcb_test_fake_input(m_conn.get(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_conn.get(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_conn.get());
    }

    // Grey values (0..255) of a root-window area.
    std::vector<int> grab(int x, int y, int w, int h) {
        auto img = reply(xcb_get_image_reply(
            m_conn.get(),
            xcb_get_image(m_conn.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, x, y, w, h, ~0u),
            nullptr));
        std::vector<int> grey;
        if (!img || xcb_get_image_data_length(img.get()) < w * h * 4) {
            return grey;
        }
        const uint8_t* p = xcb_get_image_data(img.get());
        grey.reserve(static_cast<size_t>(w) * h);
        for (int i = 0; i < w * h; ++i) {
            const int b = p[4 * i], g = p[4 * i + 1], r = p[4 * i + 2];
            grey.push_back((r * 77 + g * 150 + b * 29) >> 8);
        }
        return grey;
    }

    void sendDelete(xcb_window_t w) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof(ev));
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = atom("WM_PROTOCOLS");
        ev.data.data32[0] = atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_conn.get(), 0, w, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ev));
        xcb_flush(m_conn.get());
    }

private:
    std::unique_ptr<xcb_connection_t, XcbDeleter> m_conn;
    xcb_window_t m_root = 0;
};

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

void waitMs(int nMs) {
    QThread::msleep(static_cast<unsigned long>(nMs));
}

class E2eRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_xvfb.start()) {
            GTEST_SKIP() << "no X server for the end-to-end run: " << m_xvfb.error();
        }
        ASSERT_TRUE(m_scratch.isValid());
        // A copy of the program directory, so the run writes nothing into the build tree.
        std::filesystem::copy(VEXMOR_RUNTIME_DIR, m_scratch.filePath("app").toStdString(),
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(QDir().mkpath(m_scratch.filePath("xdg")));
        QFile::setPermissions(m_scratch.filePath("xdg"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void startApp(bool bSimulated) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_xvfb.display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_scratch.filePath("xdg"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (bSimulated) {
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VEXMOR_USB_SIM_DIR));
        } else {
            env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        }
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_scratch.path());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(m_scratch.filePath("app/vexmor"), QStringList());
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }

    xcb_window_t waitForWindow(X11Driver& x11) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && m_process.state() == QProcess::Running) {
            if (xcb_window_t w = x11.findWindow("Vexmor 2.0")) {
                return w;
            }
            waitMs(100);
        }
        return 0;
    }

    void closeAndExpectCleanExit(X11Driver& x11, xcb_window_t w) {
        x11.sendDelete(w);
        ASSERT_TRUE(m_process.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }

    XvfbServer m_xvfb;
    QTemporaryDir m_scratch;
    QProcess m_process;
};

TEST_F(E2eRun, LivePageShowsTheSimulatedCamerasMovingPicture) {
    startApp(true);
    X11Driver x11(m_xvfb.display());
    ASSERT_TRUE(x11.ok());
    const xcb_window_t w = waitForWindow(x11);
    ASSERT_NE(w, 0u) << "no window titled \"Vexmor 2.0\"";
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(x11.geometry(w, &x, &y, &width, &height));
    ASSERT_GT(width, kNavWidth);
    ASSERT_GT(height, kTitleHeight);

    x11.click(x + kOnlineButtonCentre.x(), y + kOnlineButtonCentre.y());

    // The page area right of the navigation column, below the title bar.
    const int ax = qMax(0, x + kNavWidth);
    const int ay = qMax(0, y + kTitleHeight);
    const int aw = qMin(kScreenWidth, x + width) - ax;
    const int ah = qMin(kScreenHeight, y + height) - ay;
    std::vector<int> first;
    int nLevels = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        first = x11.grab(ax, ay, aw, ah);
        nLevels = populatedGreyLevels(first);
        if (nLevels > 100) {
            break;
        }
        waitMs(200);
    }
    ASSERT_GT(nLevels, 100) << "the live page shows no thermal picture";
    waitMs(400);
    const std::vector<int> second = x11.grab(ax, ay, aw, ah);
    EXPECT_GT(populatedGreyLevels(second), 100);
    EXPECT_GE(differingPixels(first, second), 5000) << "the picture does not move";

    closeAndExpectCleanExit(x11, w);
}

TEST_F(E2eRun, OpensAndClosesWithoutACamera) {
    startApp(false);
    X11Driver x11(m_xvfb.display());
    ASSERT_TRUE(x11.ok());
    const xcb_window_t w = waitForWindow(x11);
    ASSERT_NE(w, 0u) << "no window titled \"Vexmor 2.0\"";
    closeAndExpectCleanExit(x11, w);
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
        GTEST_SKIP() << "nm is not installed";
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
