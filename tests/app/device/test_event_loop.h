// Runs the GUI thread's event loop until a condition holds (or a generous deadline passes).
#pragma once

#include "event_wait.h"

template <typename Pred>
bool processUntil(Pred pred, int nMs = 20000) {
    return runEventsUntil(pred, nMs);
}
