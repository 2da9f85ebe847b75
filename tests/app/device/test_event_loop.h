// Runs the GUI thread's event loop until a condition holds (or a generous deadline passes).
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

template <typename Pred>
bool processUntil(Pred pred, int nMs = 20000) {
    QDeadlineTimer deadline(nMs);
    while (!pred()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
