/*
 * Keeps one process-wide hook in a function-local static; wait() passes the milliseconds to it
 * when set, otherwise it blocks its caller in a nested QEventLoop.
 */
#include "EventLoopWait.h"

#include <QEventLoop>
#include <QTimer>

namespace EventLoopWait {

namespace {

std::function<void(int)>& hook() {
    static std::function<void(int)> s_hook;
    return s_hook;
}

}  // namespace

void wait(int nMs) {
    if (hook()) {
        hook()(nMs);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void setHook(std::function<void(int nMs)> fn) {
    hook() = std::move(fn);
}

}  // namespace EventLoopWait
