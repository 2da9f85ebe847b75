// The one wait of the tests: the test's thread waits until a condition holds, and a safety net
// (against a hang only, never what a test measures) ends the wait when it does not come.
//   processUntil: the thread's event loop runs meanwhile, sleeping while no event comes instead of
//     spinning, so that the threads the test waits on (a camera's, a worker's) have the processor
//     on a machine of two busy cores. The usual wait.
//   spinUntil: the event loop does not run, as a GUI thread busy elsewhere: queued events stay
//     queued. Only for a condition that another thread brings about.
//   fdWaitUntil: for what another process does, which posts no event here: the thread sleeps in
//     poll() on file descriptors that the process's doing makes readable (an X connection, a
//     folder's inotify watch, the process's pidfd) and looks again after each wake.
// Each returns whether the condition held; false when the safety net ran out first.
#pragma once

#include <poll.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

constexpr int kWaitSafetyNetMs = 60000;

namespace event_wait_detail {

enum class WhileWaiting { RunEvents, HoldEvents };

// The body of every wait. The condition is looked at after every pass of events, and at least
// every nLookEveryMs: a condition another thread changes posts no event here. Holding events,
// the thread yields between two looks, or sleeps nLookEveryMs when that is not 0.
template <typename Pred>
bool waitUntil(Pred& pred, int nSafetyNetMs, WhileWaiting eWhile, int nLookEveryMs) {
    if (pred()) {
        return true;
    }
    QDeadlineTimer deadline(nSafetyNetMs);
    std::unique_ptr<QTimer> pRecheck;
    if (eWhile == WhileWaiting::RunEvents) {
        pRecheck = std::make_unique<QTimer>();
        pRecheck->start(nLookEveryMs);
    }
    while (!pred()) {
        if (deadline.hasExpired()) {
            return pred();
        }
        if (eWhile == WhileWaiting::RunEvents) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else if (nLookEveryMs > 0) {
            QThread::msleep(static_cast<unsigned long>(nLookEveryMs));
        } else {
            QThread::yieldCurrentThread();
        }
    }
    return true;
}

}  // namespace event_wait_detail

template <typename Pred>
bool processUntil(Pred pred, int nSafetyNetMs = kWaitSafetyNetMs) {
    return event_wait_detail::waitUntil(pred, nSafetyNetMs,
                                        event_wait_detail::WhileWaiting::RunEvents, 5);
}

template <typename Pred>
bool spinUntil(Pred pred, int nSafetyNetMs = kWaitSafetyNetMs) {
    return event_wait_detail::waitUntil(pred, nSafetyNetMs,
                                        event_wait_detail::WhileWaiting::HoldEvents, 0);
}

// A file descriptor that wakes fdWaitUntil when it becomes readable.
struct WakeFd {
    int fd = -1;  // a negative one is left out
    // Takes in, without blocking, what made fd readable (an X connection's events, a watch's
    // notices), so that the next poll() sleeps until something new comes; returns whether there
    // was anything. Null for a descriptor that stays readable once it is, such as a process's
    // pidfd: its becoming readable ends the wait (nothing after it will change).
    std::function<bool()> take;
};

// Waits until pred holds: looks once at the start and again after every wake, sleeping in poll()
// on `fds` in between. What a source holds already (events an X client library read along with a
// reply while pred looked) is taken before each sleep, so a wake is never left in a buffer.
// Returns false when the safety net ran out, a descriptor without `take` became readable or one
// failed (hung up, closed) while pred did not hold.
template <typename Pred>
bool fdWaitUntil(const std::vector<WakeFd>& fds, Pred pred, int nSafetyNetMs = kWaitSafetyNetMs) {
    const QDeadlineTimer deadline(nSafetyNetMs);
    std::vector<pollfd> pfds;
    for (const WakeFd& wake : fds) {
        pfds.push_back(pollfd{wake.fd, POLLIN, 0});
    }
    for (;;) {
        if (pred()) {
            return true;
        }
        bool bTaken = false;
        for (const WakeFd& wake : fds) {
            if (wake.fd >= 0 && wake.take && wake.take()) {
                bTaken = true;
            }
        }
        if (bTaken) {
            continue;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        const qint64 nLeftMs = deadline.remainingTime();
        const int nReady = poll(pfds.data(), pfds.size(), static_cast<int>(nLeftMs));
        if (nReady < 0 && errno != EINTR) {
            return pred();
        }
        for (size_t i = 0; nReady > 0 && i < pfds.size(); ++i) {
            const bool bFailed = (pfds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            if (bFailed || (pfds[i].revents != 0 && !fds[i].take)) {
                return pred();
            }
        }
    }
}
