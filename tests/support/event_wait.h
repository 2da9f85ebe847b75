// Waiting in a test for what the program does: the thread's event loop runs until a condition
// holds, sleeping while no event comes instead of spinning, so that the threads the test waits on
// (a camera's, a worker's) have the processor on a machine of two busy cores.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

// Runs the calling thread's events until pred holds; false when the safety net (against a hang
// only) runs out first. pred is looked at after every pass of events, and at least every 5 ms:
// a condition another thread changes posts no event here.
template <typename Pred>
bool runEventsUntil(Pred pred, int nSafetyNetMs) {
    if (pred()) {
        return true;
    }
    QDeadlineTimer deadline(nSafetyNetMs);
    QTimer recheck;
    recheck.start(5);
    while (!pred()) {
        if (deadline.hasExpired()) {
            return pred();
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
