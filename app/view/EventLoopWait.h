// The short waits of the button handlers (100 ms in the capture menu, 20 ms around playback): a
// local event loop that a single-shot timer quits, so clicks and frames keep being delivered while
// a handler waits. Tests replace the timer with a hook and so never wait for real time.
#pragma once

#include <functional>

namespace EventLoopWait {

// Runs a local event loop for nMs milliseconds (or calls the hook, when one is set).
void wait(int nMs);

// Replaces the real wait; an empty function restores it. The hook gets the milliseconds asked for.
void setHook(std::function<void(int nMs)> hook);

}  // namespace EventLoopWait
