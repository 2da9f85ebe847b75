// How long the GUI thread was not free for its event loop. Every event the GUI thread delivers
// (and a 5 ms timer's, so an idle thread has some) marks a beat; between two beats the thread did
// one piece of work, so the longest gap is the longest stall. A backlog of short pieces (frames
// queued while a busy machine kept the thread waiting) is many beats, not one stall.
//
// A gap is the wall-clock time between the beats less the time the thread sat in the kernel's
// run queue, runnable but kept from the processor by other work on the machine (the second field
// of /proc/self/task/TID/schedstat). So what counts is the time the thread ran and the time it
// was blocked: a click that waits 1.5 s for another thread is a 1.5 s stall, while a machine
// whose other cores are busy adds nothing. A virtual machine's host that stops the whole guest is
// not seen by the guest's kernel: that time counts as running, up to about 110 ms now and then
// with stress-ng beside the tests; a limit stands clear of that.
//
// Reading the scheduler's figures costs a few microseconds in the kernel, more than a small event
// costs to deliver, so they are read at a beat only when kReadEveryNs has passed since the last
// reading. A piece ending sooner is shorter than that and counted by its wall-clock time; a longer
// piece is measured from the last reading, at most kReadEveryNs before it began, so the time it
// waited to run is at most that much too large (its own time that much too small).
//
// A test calls the code it judges from the GUI thread, between its waits that keep processing
// events, so the meter counts those calls too. threadOwnMs() is the same measure for one call.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace gui_meter_detail {

inline double nsToMs(long long nNs) {
    return static_cast<double>(nNs) * 1e-6;
}

inline long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The calling thread's scheduler figures: time on the processor and time waiting to run, in ns.
struct SchedFigures {
    long long nRunNs = 0;
    long long nRunDelayNs = 0;
};

// Reads the calling thread's figures; the file stays open for the thread (a read costs a few
// microseconds). A kernel without them fails the test that asks: the measure would be wrong.
inline SchedFigures readSchedFigures() {
    thread_local int nFd = -1;
    if (nFd < 0) {
        const std::string sPath = "/proc/self/task/" +
                                  std::to_string(static_cast<long>(syscall(SYS_gettid))) +
                                  "/schedstat";
        nFd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (nFd < 0) {
            std::fprintf(stderr, "gui meter: %s cannot be read\n", sPath.c_str());
            std::abort();
        }
    }
    char buf[128];
    const ssize_t nRead = pread(nFd, buf, sizeof buf - 1, 0);
    SchedFigures figures;
    if (nRead <= 0) {
        std::fprintf(stderr, "gui meter: the thread's schedstat cannot be read\n");
        std::abort();
    }
    buf[nRead] = '\0';
    if (std::sscanf(buf, "%lld %lld", &figures.nRunNs, &figures.nRunDelayNs) != 2) {
        std::fprintf(stderr, "gui meter: schedstat reads \"%s\"\n", buf);
        std::abort();
    }
    return figures;
}

}  // namespace gui_meter_detail

// The calling thread's own time in milliseconds: the monotonic clock less the time the thread
// waited in the run queue. The difference of two readings is the time the thread ran or was
// blocked in between, what a busy machine added left out.
inline double threadOwnMs() {
    const long long nWallNs = gui_meter_detail::monotonicNs();
    return gui_meter_detail::nsToMs(nWallNs - gui_meter_detail::readSchedFigures().nRunDelayNs);
}

class GuiMeter : public QObject {
public:
    GuiMeter() {
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { beat(); });
        m_lastRead = now();
        m_nPieceStartNs = m_lastRead.nWallNs;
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
    // The longest piece: the time the thread was not free for its event loop, in ms.
    double longestMs() const { return gui_meter_detail::nsToMs(m_longest.nOwnNs); }
    // The same piece's wall-clock time and what of it the thread waited to run.
    double longestWallMs() const { return gui_meter_detail::nsToMs(m_longest.nWallNs); }
    double longestRunDelayMs() const { return gui_meter_detail::nsToMs(m_longest.nDelayNs); }
    // ... and its time on the processor (the rest of it the thread was blocked).
    double longestCpuMs() const { return gui_meter_detail::nsToMs(m_longest.nCpuNs); }
    const char* longestPhase() const { return m_longest.pPhase; }
    // What began the longest piece of work: an event's type and receiver's class, or "the test's
    // own code" (what ran after an explicit beat or between events).
    std::string longestStart() const {
        if (m_longest.piece.pReceiver == nullptr) {
            return "the test's own code";
        }
        return "event " + std::to_string(static_cast<int>(m_longest.piece.eType)) + " to " +
               m_longest.piece.pReceiver;
    }
    // One line for the test's output: the longest piece, where it came and what made it up.
    std::string report() const {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "%.1f ms (%.1f ms wall, %.1f ms waiting to run, %.1f ms on the processor)",
                      longestMs(), longestWallMs(), longestRunDelayMs(), longestCpuMs());
        return "longest GUI stall: " + std::string(buf) + " during " + longestPhase() +
               ", begun by " + longestStart();
    }

private:
    struct Instant {
        long long nWallNs = 0;
        gui_meter_detail::SchedFigures sched;
    };
    // What a piece of work began with, kept cheaply (the class name is static text).
    struct Piece {
        QEvent::Type eType = QEvent::None;
        const char* pReceiver = nullptr;
    };
    struct Longest {
        long long nOwnNs = 0;
        long long nWallNs = 0;
        long long nDelayNs = 0;
        long long nCpuNs = 0;
        const char* pPhase = "";
        Piece piece;
    };

    static Instant now() {
        Instant instant;
        instant.nWallNs = gui_meter_detail::monotonicNs();
        instant.sched = gui_meter_detail::readSchedFigures();
        return instant;
    }

    static constexpr long long kReadEveryNs = 250000;

    void endPiece() {
        const long long nNowNs = gui_meter_detail::monotonicNs();
        const long long nWallNs = nNowNs - m_nPieceStartNs;
        m_nPieceStartNs = nNowNs;
        if (nNowNs - m_lastRead.nWallNs < kReadEveryNs) {
            if (nWallNs > m_longest.nOwnNs) {
                m_longest = Longest{nWallNs, nWallNs, 0, nWallNs, m_pPhase, m_piece};
            }
            return;
        }
        const gui_meter_detail::SchedFigures sched = gui_meter_detail::readSchedFigures();
        const long long nDelayNs = sched.nRunDelayNs - m_lastRead.sched.nRunDelayNs;
        const long long nOwnNs = std::max(0LL, nWallNs - nDelayNs);
        if (nOwnNs > m_longest.nOwnNs) {
            m_longest = Longest{nOwnNs,   nWallNs, nDelayNs, sched.nRunNs - m_lastRead.sched.nRunNs,
                                m_pPhase, m_piece};
        }
        m_lastRead = Instant{nNowNs, sched};
    }

    QTimer m_timer;
    Instant m_lastRead;             // the last reading of the scheduler's figures
    long long m_nPieceStartNs = 0;  // when the piece under way began
    const char* m_pPhase = "";
    Piece m_piece;
    Longest m_longest;
};

// Prints the longest stall and expects it to be no more than `fLimitMs`. Instrumented builds run
// several times slower; the stall is printed there but not judged.
inline void expectNoStallOver(const GuiMeter& meter, double fLimitMs) {
    std::printf("%s\n", meter.report().c_str());
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(meter.longestMs(), fLimitMs) << meter.report();
#else
    (void)fLimitMs;
#endif
}
