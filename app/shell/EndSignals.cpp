#include "EndSignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace EndSignals {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Untaken signals after which the GUI thread is taken to hang.
constexpr int kUntakenLimit = 3;
// How often leaving is asked again while the main event loop has not yet run to its end.
constexpr int kQuitAgainMs = 100;

int s_pipe[2] = {-1, -1};
std::atomic<int> s_nUntaken{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only use lock-free atomics");
int s_nReceived = 0;

extern "C" void onEndSignal(int nSignal) {
    const int nSavedErrno = errno;
    if (s_nUntaken.fetch_add(1) + 1 >= kUntakenLimit) {
        // Nothing takes the hand-over: end as without a handler (the signal is delivered again
        // once this handler returns).
        ::signal(nSignal, SIG_DFL);
        ::raise(nSignal);
    } else {
        const unsigned char byte = static_cast<unsigned char>(nSignal);
        [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
    }
    errno = nSavedErrno;
}

const char* signalName(int nSignal) {
    switch (nSignal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

// Leaves every event loop of the GUI thread, as the last window's close does. An event loop that
// runs before the main one (the start-up's wait for the update service) is left as well, and the
// main one is asked again until it has returned.
void endTheProgram() {
    QCoreApplication* pApp = QCoreApplication::instance();
    auto* pAgain = new QTimer(pApp);
    QObject::connect(pAgain, &QTimer::timeout, pApp, [] { QCoreApplication::quit(); });
    QObject::connect(pApp, &QCoreApplication::aboutToQuit, pAgain, &QTimer::stop);
    pAgain->start(kQuitAgainMs);
    QCoreApplication::quit();
}

void takeHandOver() {
    unsigned char bytes[16];
    int nLast = 0;
    for (;;) {
        const ssize_t n = ::read(s_pipe[0], bytes, sizeof bytes);
        if (n > 0) {
            nLast = bytes[n - 1];
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        break;
    }
    s_nUntaken = 0;
    if (nLast == 0 || s_nReceived != 0) {
        return;  // already ending
    }
    s_nReceived = nLast;
    qInfo().noquote() << "received" << signalName(nLast) << "- ending as the window's close does";
    endTheProgram();
}

}  // namespace

void install() {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pApp == nullptr || s_pipe[0] >= 0) {
        return;
    }
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning().noquote() << "no orderly end on signals: cannot make a pipe:"
                             << std::strerror(errno);
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    auto* pNotifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, pApp);
    QObject::connect(pNotifier, &QSocketNotifier::activated, pApp, [] { takeHandOver(); });

    struct sigaction action {};
    action.sa_handler = onEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int nSignal : kSignals) {
        sigaddset(&action.sa_mask, nSignal);
    }
    for (int nSignal : kSignals) {
        if (::sigaction(nSignal, &action, nullptr) != 0) {
            qWarning().noquote() << "no orderly end on" << signalName(nSignal) << ":"
                                 << std::strerror(errno);
        }
    }
}

int received() {
    return s_nReceived;
}

}  // namespace EndSignals
