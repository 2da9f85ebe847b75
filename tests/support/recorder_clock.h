// A virtual monotonic clock for the MP4 recorder, installed for the life of the object: a test
// sets the moment each picture arrives, stalls included, without waiting for it.
#pragma once

#include <cstdint>

#include "RecorderThread.h"

class RecorderClock {
public:
    RecorderClock() {
        RecorderThread::setClock([this] { return m_nNowMs; });
    }
    ~RecorderClock() { RecorderThread::setClock({}); }
    RecorderClock(const RecorderClock&) = delete;
    RecorderClock& operator=(const RecorderClock&) = delete;

    void advance(int64_t nMs) { m_nNowMs += nMs; }
    int64_t now() const { return m_nNowMs; }

private:
    int64_t m_nNowMs = 5000;
};
