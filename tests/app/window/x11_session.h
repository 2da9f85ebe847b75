// An X server of a test's own (Xvfb on the display number it picks) and a small XCB client that
// finds top-level windows by title, clicks through XTest, grabs the screen and asks windows to
// close as a window manager would. Shared by the end-to-end test and the start-up benchmark.
#pragma once

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace x11session {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;

// An Xvfb server of its own, on the display number it chose (-displayfd).
class XvfbServer {
public:
    ~XvfbServer() { stop(); }

    bool start(int nWidth = kScreenWidth, int nHeight = kScreenHeight) {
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
        const std::string sScreen = std::to_string(nWidth) + "x" + std::to_string(nHeight) + "x24";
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
        while (timer.elapsed() < 60000) {  // a safety net; the pipe wakes the poll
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

// Waits until the window manager started as process wm runs on sDisplay: it has announced itself
// on the root window (_NET_SUPPORTING_WM_CHECK) and has answered a frame-extents request for a
// window of this connection. The announcement comes early in the window manager's start, before it
// has looked at the windows already there and while requests to it only queue up; a window shown
// in that time can be left unmanaged and never mapped. An answer to a request means its start is
// over. Woken by the server's events, it returns at once when the process ends first; the bound is
// a safety net against a hang only.
inline bool waitForWindowManager(const std::string& sDisplay, pid_t wm, int nSafetyNetMs) {
    if (wm <= 0) {
        return false;
    }
    xcb_connection_t* c = xcb_connect(sDisplay.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto atom = [c](const char* pName) {
        xcb_intern_atom_reply_t* p = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(pName)), pName), nullptr);
        const xcb_atom_t a = p ? p->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(p);
        return a;
    };
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    // Property changes are asked for before the first look, so none between the two is missed: on
    // the root window for the announcement, on a window of our own for the answer.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &mask);
    auto hasProperty = [c](xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4), nullptr);
        const bool bSet = p && xcb_get_property_value_length(p) > 0;
        std::free(p);
        return bSet;
    };
    auto ask = [&] {
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = probe;
        message.type = request;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
    };
    auto alive = [wm] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(wm), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    };
    QElapsedTimer timer;
    timer.start();
    bool bAnnounced = hasProperty(root, check, XCB_ATOM_WINDOW);
    bool bAnswered = false;
    if (bAnnounced) {
        ask();
    }
    while (!bAnswered && xcb_connection_has_error(c) == 0 && alive()) {
        const qint64 nLeft = nSafetyNetMs - timer.elapsed();
        if (nLeft <= 0) {
            break;
        }
        // Woken by the next event; the process's end is looked at, and an unanswered request sent
        // again, at least once a second.
        pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
        const bool bWoken = poll(&pfd, 1, static_cast<int>(std::min<qint64>(nLeft, 1000))) > 0;
        bool bChanged = false;
        while (xcb_generic_event_t* pEvent = xcb_poll_for_event(c)) {
            bChanged = bChanged || (pEvent->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            std::free(pEvent);
        }
        if (!bAnnounced && bChanged) {
            bAnnounced = hasProperty(root, check, XCB_ATOM_WINDOW);
            if (bAnnounced) {
                ask();
            }
        } else if (bAnnounced) {
            bAnswered = hasProperty(probe, extents, XCB_ATOM_CARDINAL);
            if (!bAnswered && !bWoken) {
                ask();
            }
        }
    }
    xcb_destroy_window(c, probe);
    xcb_disconnect(c);
    return bAnswered;
}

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
    xcb_connection_t* connection() const { return m_conn.get(); }
    xcb_window_t root() const { return m_root; }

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
        return findViewable([&](xcb_window_t w) { return title(w) == sTitle; });
    }

    // A viewable top-level window of this size, or 0.
    xcb_window_t findWindowOfSize(int nWidth, int nHeight) {
        return findViewable([&](xcb_window_t w) {
            int x = 0, y = 0, width = 0, height = 0;
            return geometry(w, &x, &y, &width, &height) && width == nWidth && height == nHeight;
        });
    }

    // The first viewable top-level window that `matches`, or 0.
    template <typename Match>
    xcb_window_t findViewable(Match matches) {
        auto tree = reply(
            xcb_query_tree_reply(m_conn.get(), xcb_query_tree(m_conn.get(), m_root), nullptr));
        if (!tree) {
            return 0;
        }
        const xcb_window_t* pChildren = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            auto attr = reply(xcb_get_window_attributes_reply(
                m_conn.get(), xcb_get_window_attributes(m_conn.get(), pChildren[i]), nullptr));
            if (attr && attr->map_state == XCB_MAP_STATE_VIEWABLE && matches(pChildren[i])) {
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

}  // namespace x11session
