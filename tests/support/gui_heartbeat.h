// How long the GUI thread went without coming back to its event loop, in the thread's own CPU
// time: every event the GUI thread delivers (and a 5 ms timer's, so an idle thread has some) marks
// a beat, and between two beats the thread did nothing but one piece of work, so the longest gap
// is the longest stall. A backlog of short pieces (frames queued while a busy machine kept the
// thread waiting) is many beats, not one stall. CPU time, so a busy machine that takes the
// processor away does not count as a stall of the program; the wall-clock gap is kept to be
// printed. A test calls the code it judges from the GUI thread, between its waits that keep
// processing events, so the heartbeat counts those calls too.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

// The calling thread's own processor time in milliseconds.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

class GuiHeartbeat : public QObject {
public:
    GuiHeartbeat() {
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { beat(); });
        m_fLastCpuMs = threadCpuMs();
        m_sinceTick.start();
        m_timer.start();
    }
    // What the test is doing, named in the report of the longest stall.
    void setPhase(const char* pPhase) { m_pPhase = pPhase; }
    // Counts the time since the last beat as one piece of work now (the last piece before a
    // judgement need not wait for the next event).
    void beat() {
        const double fNow = threadCpuMs();
        if (fNow - m_fLastCpuMs > m_fLongestCpuMs) {
            m_fLongestCpuMs = fNow - m_fLastCpuMs;
            m_pLongestPhase = m_pPhase;
        }
        m_fLastCpuMs = fNow;
        m_nLongestWallMs = std::max(m_nLongestWallMs, m_sinceTick.restart());
    }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        beat();
        return QObject::eventFilter(pWatched, pEvent);
    }
    const char* longestPhase() const { return m_pLongestPhase; }
    double longestCpuMs() const { return m_fLongestCpuMs; }
    qint64 longestWallMs() const { return m_nLongestWallMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_fLastCpuMs = 0;
    double m_fLongestCpuMs = 0;
    qint64 m_nLongestWallMs = 0;
    const char* m_pPhase = "";
    const char* m_pLongestPhase = "";
};

// Prints the longest stall and expects it to be no more than `fLimitMs` of CPU. Instrumented
// builds run several times slower; the stall is printed there but not judged.
inline void expectNoStallOver(const GuiHeartbeat& heartbeat, double fLimitMs) {
    std::printf("longest GUI stall: %.1f ms CPU during %s (%lld ms wall)\n",
                heartbeat.longestCpuMs(), heartbeat.longestPhase(),
                static_cast<long long>(heartbeat.longestWallMs()));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(heartbeat.longestCpuMs(), fLimitMs) << "during " << heartbeat.longestPhase();
#else
    (void)fLimitMs;
#endif
}
