// The GUI meter counts a piece of work that waits as a stall, and leaves out the time a busy
// machine keeps the thread from running.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "event_wait.h"
#include "gui_meter.h"
#include "qt_test_app.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// The state letter of thread `nTid` of this process ('R' running or runnable, 'S' asleep, ...).
char threadState(pid_t nTid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(nTid));
    FILE* pFile = std::fopen(path, "r");
    if (pFile == nullptr) {
        return '?';
    }
    char buf[512] = {};
    const size_t nRead = std::fread(buf, 1, sizeof buf - 1, pFile);
    std::fclose(pFile);
    // "tid (name) S ...": the name may hold spaces and parentheses; the state follows the last ')'.
    const char* pEnd = std::strrchr(buf, ')');
    return nRead > 0 && pEnd != nullptr && pEnd[1] == ' ' ? pEnd[2] : '?';
}

// A click that hands its work to another thread and then waits for it: the GUI thread spends next
// to no processor time, yet the window is held for the whole wait.
TEST(GuiMeterTest, ABlockedWaitIsAStall) {
    GuiMeter meter;
    meter.setPhase("click");
    double fCallMs = 0;
    bool bDone = false;
    QTimer::singleShot(0, [&] {
        const double fStart = threadOwnMs();
        const pid_t nGuiTid = static_cast<pid_t>(syscall(SYS_gettid));
        // The slow work the click waits for: real time is what is measured here. It begins once
        // the GUI thread is asleep in the join, so the GUI thread is blocked for all of it however
        // long a busy machine keeps either thread from running.
        std::thread worker([nGuiTid] {
            while (threadState(nGuiTid) != 'S') {
                sched_yield();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        });
        worker.join();
        fCallMs = threadOwnMs() - fStart;
        bDone = true;
    });
    ASSERT_TRUE(processUntil([&] { return bDone; }, 60000));
    meter.beat();
    std::printf("%s\n", meter.report().c_str());
    EXPECT_GE(fCallMs, 1490.0);
    EXPECT_GE(meter.longestMs(), 1490.0) << meter.report();
    EXPECT_STREQ(meter.longestPhase(), "click");
    EXPECT_EQ(meter.longestStart().rfind("event ", 0), 0u) << meter.longestStart();
    // Blocked, not running: a meter of processor time alone sees next to nothing.
    EXPECT_LT(meter.longestCpuMs(), 200.0) << meter.report();
}

// The thread shares one processor with three threads that never stop, at the lowest priority,
// so it waits long in the run queue before each piece of work. A backlog of short events and an
// idle timer are then many short pieces, none a stall, though the wall clock between two beats
// is long.
TEST(GuiMeterTest, WaitingToRunIsNoStall) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // The calling thread only; the threads started below inherit it.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<bool> bStop{false};
    std::vector<std::thread> burners;
    for (int i = 0; i < 3; ++i) {
        burners.emplace_back([&bStop] {
            while (!bStop.load(std::memory_order_relaxed)) {
            }
        });
    }
    // This process's GUI thread only, for the rest of this test process (ctest runs each test
    // in a process of its own); the burners, started before, keep the normal priority.
    const int nNiced = setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);

    // Three tries at most: the machine's other work can keep the burners themselves from this
    // processor for a while, and a try in which the thread did not wait shows nothing.
    std::unique_ptr<GuiMeter> pMeter;
    bool bBacklogDone = false;
    bool bTicksDone = false;
    qint64 nLongestTickGapMs = 0;  // wall clock: what a meter without the run queue would see
    for (int nTry = 1; nTry <= 3 && nNiced == 0; ++nTry) {
        pMeter = std::make_unique<GuiMeter>();
        pMeter->setPhase("backlog");
        QObject receiver;
        int nDelivered = 0;
        for (int i = 0; i < 200; ++i) {
            QTimer::singleShot(0, &receiver, [&nDelivered] { ++nDelivered; });
        }
        bBacklogDone = processUntil([&] { return nDelivered == 200; }, 60000);
        pMeter->setPhase("idle");
        int nTicks = 0;
        nLongestTickGapMs = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++nTicks;
            nLongestTickGapMs = std::max(nLongestTickGapMs, sinceTick.restart());
        });
        tick.start(1);
        bTicksDone = processUntil([&] { return nTicks >= 50; }, 60000);
        pMeter->beat();
        std::printf("try %d: longest wall-clock gap between ticks: %lld ms\n", nTry,
                    static_cast<long long>(nLongestTickGapMs));
        if (!bBacklogDone || !bTicksDone || nLongestTickGapMs >= 60) {
            break;
        }
    }
    bStop = true;
    for (std::thread& burner : burners) {
        burner.join();
    }
    ASSERT_EQ(nNiced, 0);
    ASSERT_TRUE(bBacklogDone);
    ASSERT_TRUE(bTicksDone);
    // The bound is the one the GUI tests use: on a busy machine a thread can also be blocked in
    // the kernel (a page fault, a lock of the memory map) for tens of milliseconds, which is a
    // stall as the meter counts it.
    EXPECT_GE(nLongestTickGapMs, 60) << "the load did not keep the thread waiting";
    // A meter of the wall clock reads at least the longest gap between two ticks, which are its
    // beats; this one leaves the waits to run out.
    EXPECT_LT(pMeter->longestMs(), static_cast<double>(nLongestTickGapMs)) << pMeter->report();
    expectNoStallOver(*pMeter, 100.0);
}

}  // namespace
