// The one wait of the tests: the test's thread waits until a condition holds, and a safety net
// (against a hang only, never what a test measures) ends the wait when it does not come.
//   processUntil: the thread's event loop runs meanwhile, sleeping while no event comes instead of
//     spinning, so that the threads the test waits on (a camera's, a worker's) have the processor
//     on a machine of two busy cores. The usual wait.
//   spinUntil: the event loop does not run, as a GUI thread busy elsewhere: queued events stay
//     queued. Only for a condition that another thread brings about.
//   pollUntil: for what another process does, which posts no event here: looks every nEveryMs.
// Each returns whether the condition held; false when the safety net ran out first.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <memory>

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

template <typename Pred>
bool pollUntil(Pred pred, int nEveryMs, int nSafetyNetMs = kWaitSafetyNetMs) {
    return event_wait_detail::waitUntil(pred, nSafetyNetMs,
                                        event_wait_detail::WhileWaiting::HoldEvents, nEveryMs);
}
