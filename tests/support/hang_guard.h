// Ends the process when a step does not return in time: a hang (a deadlock, say, which no unblock
// action can undo) fails loudly instead of stalling the run. The time is a safety net, never what a
// test measures: give it generously.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "scoped_thread.h"

class HangGuard {
public:
    HangGuard(int nMs, const char* pWhat)
        : m_thread([this, nMs, pWhat] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(nMs),
                                   [this] { return m_bDone; })) {
                  std::fprintf(stderr, "hang: %s did not return\n", pWhat);
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          }) {
        m_thread.setUnblock([this] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bDone = true;
            }
            m_done.notify_all();
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    test_support::ScopedThread m_thread;  // last: joined before the members it uses go
};
