// A desktop of a widget test binary's own, for behaviour that depends on real focus and real
// input: an Xvfb server with the openbox window manager, the QApplication on Qt's xcb platform
// connected to it, and XTest input (clicks, keys) as a user would give it.
//   testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new X11DesktopApp);
// Tests start with VEXMOR_SKIP_WITHOUT_X11_DESKTOP(): without Xvfb or openbox the application runs
// on the offscreen platform and such tests are skipped, or, on CI (CI=true), fail.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QPointer>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event_wait.h"
#include "x11_prerequisite.h"
#include "x11_session.h"

namespace x11desktop {

// X keysyms used by the tests.
constexpr uint32_t kKeyReturn = 0xff0d;
constexpr uint32_t kKeyEscape = 0xff1b;
constexpr uint32_t kKeyTab = 0xff09;
constexpr uint32_t kKeyUp = 0xff52;
constexpr uint32_t kKeyDown = 0xff54;

// Bound of every wait for the X server or the window manager: a safety net against a hang only, so
// generous that a busy machine never reaches it.
constexpr int kSafetyNetMs = 60000;

// What the X server holds of pWindow beside what Qt believes of it, for the report of a window that
// never came up as expected: Qt's geometry, frame and exposure; the server's map state, geometry
// (relative to its parent and on the screen), the window manager's frame around it and the size
// hints and frame extents the window manager reads. Asks the server on a connection of its own.
inline std::string describeWindow(QWidget* pWindow) {
    QString s;
    QDebug qt(&s);
    qt.nospace().noquote() << pWindow->metaObject()->className() << " " << pWindow->objectName()
                           << ": Qt: visible " << pWindow->isVisible() << " geometry "
                           << pWindow->geometry() << " frame " << pWindow->frameGeometry();
    const QWindow* pHandle = pWindow->windowHandle();
    if (pHandle == nullptr || !pWindow->testAttribute(Qt::WA_WState_Created)) {
        qt << " (no native window)";
        return s.toStdString();
    }
    qt << " window " << pHandle->geometry() << " exposed " << pHandle->isExposed();
    static xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        qt << "; no connection to the X server";
        return s.toStdString();
    }
    const auto w = static_cast<xcb_window_t>(pWindow->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    qt << "; server: window 0x" << QString::number(w, 16);
    auto attr = x11session::reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attr) {
        qt << " does not exist";
        return s.toStdString();
    }
    const char* const mapStates[] = {"unmapped", "unviewable", "viewable"};
    qt << " " << (attr->map_state <= 2 ? mapStates[attr->map_state] : "?")
       << (attr->override_redirect ? " override-redirect" : "");
    auto describeGeometry = [&](xcb_window_t window) {
        auto g = x11session::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        auto t = x11session::reply(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
        if (g && t) {
            qt << " " << g->width << "x" << g->height << " at " << g->x << "," << g->y
               << " (screen " << t->dst_x << "," << t->dst_y << ", border " << g->border_width
               << ")";
        }
    };
    describeGeometry(w);
    auto tree = x11session::reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (tree && tree->parent != root) {
        qt << "; in frame 0x" << QString::number(tree->parent, 16);
        describeGeometry(tree->parent);
    }
    auto atom = [&](const char* pName) {
        auto r = x11session::reply(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(pName)), pName), nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    auto cardinals = [&](xcb_atom_t property, xcb_atom_t type) {
        std::vector<uint32_t> values;
        auto r = x11session::reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 32), nullptr));
        if (r && r->format == 32) {
            const auto* p = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
            values.assign(p, p + xcb_get_property_value_length(r.get()) / 4);
        }
        return values;
    };
    // WM_NORMAL_HINTS: flags, x, y, w, h, min w, min h, max w, max h, ...
    const std::vector<uint32_t> hints = cardinals(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    if (hints.size() >= 9) {
        qt << "; hints flags 0x" << QString::number(hints[0], 16) << " min " << hints[5] << "x"
           << hints[6] << " max " << hints[7] << "x" << hints[8];
    }
    const std::vector<uint32_t> extents = cardinals(atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() == 4) {
        qt << "; frame extents " << extents[0] << "," << extents[1] << "," << extents[2] << ","
           << extents[3];
    }
    const std::vector<uint32_t> state = cardinals(atom("WM_STATE"), atom("WM_STATE"));
    if (!state.empty()) {
        qt << "; WM_STATE " << state[0];
    }
    return s.toStdString();
}

// Records the global position of the last mouse move that reached one of the application's
// windows (every move over a window arrives there, tracked by a widget or not).
class MotionProbe : public QObject {
public:
    QPoint last{-1, -1};

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::MouseMove && pWatched->isWindowType()) {
            last = static_cast<QMouseEvent*>(pEvent)->globalPos();
        }
        return false;
    }
};

// XTest input on the test's own server connection.
class Input {
public:
    explicit Input(const std::string& sDisplay) {
        m_conn.reset(xcb_connect(sDisplay.c_str(), nullptr));
        if (xcb_connection_has_error(m_conn.get()) == 0) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn.get())).data->root;
            loadKeyboardMapping();
        }
    }

    bool ok() const { return m_root != 0; }
    xcb_connection_t* connection() const { return m_conn.get(); }
    xcb_window_t root() const { return m_root; }

    void moveTo(const QPoint& global) {
        xcb_test_fake_input(m_conn.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            static_cast<int16_t>(global.x()), static_cast<int16_t>(global.y()), 0);
        xcb_flush(m_conn.get());
    }

    void click(const QPoint& global) {
        moveTo(global);
        xcb_test_fake_input(m_conn.get(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_conn.get(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_conn.get());
    }

    // Clicks the centre of pWidget where it is on the screen.
    void click(const QWidget* pWidget) { click(pWidget->mapToGlobal(pWidget->rect().center())); }

    // Presses and releases the key that carries keysym (unshifted); false when the keyboard map
    // has no such key.
    bool key(uint32_t keysym) {
        const xcb_keycode_t code = keycodeOf(keysym);
        if (code == 0) {
            ADD_FAILURE() << "no key for keysym " << std::hex << keysym;
            return false;
        }
        xcb_test_fake_input(m_conn.get(), XCB_KEY_PRESS, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_test_fake_input(m_conn.get(), XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_conn.get());
        return true;
    }

    // Types the characters of sText (digits, '.', '-': keys whose keysym is their Latin-1 code).
    void type(const std::string& sText) {
        for (char c : sText) {
            key(static_cast<unsigned char>(c));
        }
    }

    // Waits until the application has handled every input sent so far: the X server delivers a
    // client's events in order, so once a pointer motion sent after them has arrived over
    // pOverWidget, the keys and clicks before it have been handled too.
    bool flush(const QWidget* pOverWidget) {
        MotionProbe probe;
        QCoreApplication::instance()->installEventFilter(&probe);
        // A point over the widget other than where the pointer is, so that the pointer moves.
        QPoint target = pOverWidget->mapToGlobal(QPoint(2, pOverWidget->height() / 2));
        if (pointer() == target) {
            target.rx() += 1;
        }
        moveTo(target);
        target = pointer();  // where the server put it
        const bool bArrived = processUntil([&] { return probe.last == target; });
        QCoreApplication::instance()->removeEventFilter(&probe);
        QCoreApplication::processEvents();
        return bArrived;
    }

    // Waits until the window manager has handled everything the application and this connection
    // sent so far: windows unmapped a moment ago, with the focus moves that follow them, are then
    // behind it. The window manager answers a frame-extents request for a window of ours in the
    // order it reads its events, so once the answer is there, the earlier events are handled.
    bool syncWindowManager() {
        QGuiApplication::sync();  // the application's own requests are at the server
        xcb_connection_t* c = m_conn.get();
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) {
            return false;
        }
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w;
        message.type = request;
        // Sent again now and then while unanswered: a window manager that has just started may not
        // listen for requests yet.
        int nPolls = 0;
        const bool bAnswered = processUntil([&] {
            if (nPolls++ % 20 == 0) {
                xcb_send_event(
                    c, 0, m_root,
                    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                    reinterpret_cast<const char*>(&message));
                xcb_flush(c);
            }
            auto prop = x11session::reply(xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
            return prop && xcb_get_property_value_length(prop.get()) > 0;
        });
        xcb_destroy_window(c, w);
        xcb_flush(c);
        return bAnswered;
    }

    // Shows pWindow and waits until it is active and where the application believes it is, so that
    // points computed from its widgets are where they are on the screen. A window shown while the
    // window manager still moves the focus away from one just closed could lose it again at once.
    bool showActive(QWidget* pWindow) {
        if (!syncWindowManager()) {
            ADD_FAILURE() << "the window manager did not answer";
            return false;
        }
        // A window placed by the window manager alone is not told where it went; one placed by
        // the program stays where the program put it.
        if (!pWindow->testAttribute(Qt::WA_Moved)) {
            pWindow->move(240, 160);
        }
        pWindow->show();
        pWindow->activateWindow();
        // A popup that closes itself on deactivation may be deleted during the waits.
        const QPointer<QWidget> window(pWindow);
        const bool bActive = processUntil([&] {
            if (window.isNull()) {
                return true;
            }
            if (QApplication::activeWindow() != pWindow) {
                return false;
            }
            const auto w = static_cast<xcb_window_t>(pWindow->winId());
            // Keys go where the server's input focus is, which the window manager may still be
            // moving when the application already takes the window for active.
            auto focus = x11session::reply(xcb_get_input_focus_reply(
                m_conn.get(), xcb_get_input_focus(m_conn.get()), nullptr));
            if (!focus || focus->focus != w) {
                return false;
            }
            auto r = x11session::reply(xcb_translate_coordinates_reply(
                m_conn.get(), xcb_translate_coordinates(m_conn.get(), w, m_root, 0, 0), nullptr));
            return r && QPoint(r->dst_x, r->dst_y) == pWindow->mapToGlobal(QPoint(0, 0));
        });
        // The window manager can still be moving the focus for the window it has just mapped;
        // once it is done, the window must still be the active one.
        if (!bActive || window.isNull() || !syncWindowManager()) {
            return false;
        }
        QCoreApplication::processEvents();
        return !window.isNull() && QApplication::activeWindow() == pWindow;
    }

    // The pointer's position on the screen, as the server has it.
    QPoint pointer() {
        auto r = x11session::reply(xcb_query_pointer_reply(
            m_conn.get(), xcb_query_pointer(m_conn.get(), m_root), nullptr));
        return r ? QPoint(r->root_x, r->root_y) : QPoint(-1, -1);
    }

private:
    struct Deleter {
        void operator()(xcb_connection_t* p) const { xcb_disconnect(p); }
    };

    void loadKeyboardMapping() {
        const xcb_setup_t* pSetup = xcb_get_setup(m_conn.get());
        m_nMinKeycode = pSetup->min_keycode;
        const int nCount = pSetup->max_keycode - pSetup->min_keycode + 1;
        auto r = x11session::reply(xcb_get_keyboard_mapping_reply(
            m_conn.get(),
            xcb_get_keyboard_mapping(m_conn.get(), pSetup->min_keycode,
                                     static_cast<uint8_t>(nCount)),
            nullptr));
        if (!r) {
            return;
        }
        m_nPerKeycode = r->keysyms_per_keycode;
        const xcb_keysym_t* pSyms = xcb_get_keyboard_mapping_keysyms(r.get());
        m_keysyms.assign(pSyms, pSyms + xcb_get_keyboard_mapping_keysyms_length(r.get()));
    }

    xcb_atom_t atom(const char* pName) {
        auto r = x11session::reply(xcb_intern_atom_reply(
            m_conn.get(),
            xcb_intern_atom(m_conn.get(), 0, static_cast<uint16_t>(std::strlen(pName)), pName),
            nullptr));
        return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    xcb_keycode_t keycodeOf(uint32_t keysym) const {
        for (size_t i = 0; m_nPerKeycode > 0 && i < m_keysyms.size(); i += m_nPerKeycode) {
            if (m_keysyms[i] == keysym) {
                return static_cast<xcb_keycode_t>(m_nMinKeycode + i / m_nPerKeycode);
            }
        }
        return 0;
    }

    std::unique_ptr<xcb_connection_t, Deleter> m_conn;
    xcb_window_t m_root = 0;
    int m_nMinKeycode = 0;
    size_t m_nPerKeycode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
};

}  // namespace x11desktop

class X11DesktopApp : public testing::Environment {
public:
    void SetUp() override {
        if (startDesktop()) {
            setenv("DISPLAY", m_xvfb.display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("WAYLAND_DISPLAY");
            s_bRunning = true;
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        static int argc = 1;
        static char name[] = "vexmor_test";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
        if (s_bRunning) {
            s_pInput = new x11desktop::Input(m_xvfb.display());
        }
    }

    void TearDown() override {
        delete s_pInput;
        s_pInput = nullptr;
        delete m_pApp;
        m_pApp = nullptr;
        if (m_wmPid > 0) {
            kill(m_wmPid, SIGTERM);
            waitpid(m_wmPid, nullptr, 0);
            m_wmPid = -1;
        }
        m_xvfb.stop();
        s_bRunning = false;
    }

    static bool running() { return s_bRunning; }
    static x11desktop::Input& input() { return *s_pInput; }
    static const std::string& whyNotRunning() { return s_sError; }

private:
    bool startDesktop() {
        const QString sOpenbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (sOpenbox.isEmpty()) {
            s_sError = "openbox is not installed";
            return false;
        }
        if (!m_xvfb.start()) {
            s_sError = m_xvfb.error();
            return false;
        }
        const std::string sPath = sOpenbox.toStdString();
        const std::string sDisplay = m_xvfb.display();
        m_wmPid = fork();
        if (m_wmPid == 0) {
            setenv("DISPLAY", sDisplay.c_str(), 1);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execl(sPath.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (!x11session::waitForWindowManager(sDisplay, m_wmPid, x11desktop::kSafetyNetMs)) {
            s_sError = "openbox did not start";
            return false;
        }
        return true;
    }

    x11session::XvfbServer m_xvfb;
    pid_t m_wmPid = -1;
    QApplication* m_pApp = nullptr;
    static inline bool s_bRunning = false;
    static inline x11desktop::Input* s_pInput = nullptr;
    static inline std::string s_sError;
};

#define VEXMOR_SKIP_WITHOUT_X11_DESKTOP()                                                   \
    do {                                                                                    \
        if (!X11DesktopApp::running()) {                                                    \
            VEXMOR_MISSING_PREREQUISITE("no X desktop: " + X11DesktopApp::whyNotRunning()); \
        }                                                                                   \
    } while (0)
