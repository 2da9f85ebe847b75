// How long the GUI thread went without coming back to its event loop, in the thread's own CPU
// time: every event the GUI thread delivers (and a 5 ms timer's, so an idle thread has some) marks
// a beat, and between two beats the thread did nothing but one piece of work, so the longest gap
// is the longest stall. A backlog of short pieces (frames queued while a busy machine kept the
// thread waiting) is many beats, not one stall. CPU time, so a busy machine that takes the
// processor away does not count as a stall of the program; the wall-clock gap is kept to be
// printed. A test calls the code it judges from the GUI thread, between its waits that keep
// processing events, so the heartbeat counts those calls too.
//
// CPU time is not free of the machine's load either: on a virtual machine whose host is busy, a
// thread that wakes another or takes a page fault can wait in the guest's kernel, its interrupts
// off, while the host runs something else, and all of that wait counts as the thread's CPU time.
// With stress-ng beside the tests such pieces measured up to 110 ms of CPU (about one in fifteen
// runs of the library's scrolling test). A limit stands clear of that, or the fault it guards
// against is checked in another way as well.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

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
        endPiece();
        m_piece = Piece();
    }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        endPiece();
        m_piece = Piece{pEvent->type(), pWatched->metaObject()->className()};
        return QObject::eventFilter(pWatched, pEvent);
    }
    const char* longestPhase() const { return m_pLongestPhase; }
    // What began the longest piece of work: an event's type and receiver's class, or "the test's
    // own code" (what ran after an explicit beat or between events).
    std::string longestStart() const {
        if (m_longest.pReceiver == nullptr) {
            return "the test's own code";
        }
        return "event " + std::to_string(static_cast<int>(m_longest.eType)) + " to " +
               m_longest.pReceiver;
    }
    double longestCpuMs() const { return m_fLongestCpuMs; }
    qint64 longestWallMs() const { return m_nLongestWallMs; }

private:
    // What a piece of work began with, kept cheaply (the class name is static text).
    struct Piece {
        QEvent::Type eType = QEvent::None;
        const char* pReceiver = nullptr;
    };

    void endPiece() {
        const double fNow = threadCpuMs();
        if (fNow - m_fLastCpuMs > m_fLongestCpuMs) {
            m_fLongestCpuMs = fNow - m_fLastCpuMs;
            m_pLongestPhase = m_pPhase;
            m_longest = m_piece;
        }
        m_fLastCpuMs = fNow;
        m_nLongestWallMs = std::max(m_nLongestWallMs, m_sinceTick.restart());
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_fLastCpuMs = 0;
    double m_fLongestCpuMs = 0;
    qint64 m_nLongestWallMs = 0;
    const char* m_pPhase = "";
    const char* m_pLongestPhase = "";
    Piece m_piece;
    Piece m_longest;
};

// Prints the longest stall and expects it to be no more than `fLimitMs` of CPU. Instrumented
// builds run several times slower; the stall is printed there but not judged.
inline void expectNoStallOver(const GuiHeartbeat& heartbeat, double fLimitMs) {
    std::printf("longest GUI stall: %.1f ms CPU during %s, begun by %s (%lld ms wall)\n",
                heartbeat.longestCpuMs(), heartbeat.longestPhase(),
                heartbeat.longestStart().c_str(),
                static_cast<long long>(heartbeat.longestWallMs()));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(heartbeat.longestCpuMs(), fLimitMs)
        << "during " << heartbeat.longestPhase() << ", begun by " << heartbeat.longestStart();
#else
    (void)fLimitMs;
#endif
}
