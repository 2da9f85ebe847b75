#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "scoped_thread.h"
#include "sdk_clock.h"
#include "virtual_clock.h"

TEST(Clock, VirtualClockReplacesEveryWaitAndIsRemovedAfterwards) {
    {
        vexmor::test::VirtualClock clock;
        const std::uint64_t start = sdkclock::now_us();
        const std::int64_t wall = sdkclock::wall_time_us();
        sdkclock::sleep_ms(5000);  // returns at once
        sdkclock::wait_1ms();
        EXPECT_EQ(sdkclock::now_us() - start, 5'001'000u);
        EXPECT_EQ(sdkclock::wall_time_us() - wall, 5'001'000);
        EXPECT_EQ(clock.sleeps(), 2u);
        clock.advance_us(10);
        EXPECT_EQ(sdkclock::now_us() - start, 5'001'010u);
    }
    // The steady clock is back: it moves on its own and a short sleep really waits.
    const std::uint64_t before = sdkclock::now_us();
    sdkclock::sleep_us(200);
    EXPECT_GE(sdkclock::now_us() - before, 200u);
}

TEST(Clock, WordWaitOnAVirtualClockStepsInMillisecondSleeps) {
    vexmor::test::VirtualClock clock;
    std::int32_t word = 0;
    // An unchanged word: the whole wait in 1 ms sleeps; a changed one: no sleep at all.
    EXPECT_EQ(sdkclock::wait_word_ms(&word, 0, 5), 5u);
    EXPECT_EQ(clock.sleeps(), 5u);
    EXPECT_EQ(clock.slept_us(), 5000u);
    EXPECT_EQ(sdkclock::wait_word_ms(&word, 1, 5), 0u);
    EXPECT_EQ(sdkclock::wait_word_ms(&word, 0, 0), 0u);
    EXPECT_EQ(clock.sleeps(), 5u);
}

namespace {

// The scheduler state letter of a thread of this process ('S': blocked in a wait).
char thread_state(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

}  // namespace

TEST(Clock, WordWaitOnTheSystemClockEndsAtTheWakeOrTheDeadline) {
    std::int32_t word = 0;
    // Nothing wakes it: the wait runs to its end.
    const std::uint64_t before = sdkclock::now_us();
    EXPECT_EQ(sdkclock::wait_word_ms(&word, 0, 2), 2u);
    EXPECT_GE(sdkclock::now_us() - before, 2000u);
    // A word that already differs returns at once.
    EXPECT_EQ(sdkclock::wait_word_ms(&word, 7, 10'000), 0u);

    // A waiter blocked on the word is woken by the change: it does not sit out its 10 s.
    std::atomic<pid_t> waiter{0};
    std::atomic<bool> returned{false};
    std::uint32_t waited = 10'000;
    auto change = [&word] {
        __atomic_store_n(&word, 1, __ATOMIC_RELEASE);
        sdkclock::wake_word(&word);
    };
    test_support::ScopedThread thread([&] {
        waiter = static_cast<pid_t>(syscall(SYS_gettid));
        waited = sdkclock::wait_word_ms(&word, 0, 10'000);
        returned = true;
    });
    thread.setUnblock(change);
    // Until it sleeps in the wait (a waiter that returned without the change ends this too).
    while (!returned.load() && (waiter.load() == 0 || thread_state(waiter.load()) != 'S')) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(returned.load()) << "the wait ended before the word changed";
    change();
    thread.join();
    EXPECT_LT(waited, 10'000u);
}
