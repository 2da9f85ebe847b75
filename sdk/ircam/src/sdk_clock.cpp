/*
 * Keeps one process-wide pointer to the clock in use and sends time reads, sleeps and word waits
 * through it. Until install is called it points to the built-in clock, which measures with
 * steady_clock and blocks on a Linux futex. A clock that does not override wait_word_ms gets the
 * polling version of the base class. wake_word bypasses the pointer and goes straight to the
 * futex.
 */
#include "sdk_clock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

namespace sdkclock {
namespace {

std::int32_t load_word(const std::int32_t* word) {
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

class SteadyClock final : public Clock {
public:
    std::uint64_t monotonic_us() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleep_us(std::uint64_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    std::int64_t wall_us() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    std::uint32_t wait_word_ms(const std::int32_t* word, std::int32_t expected,
                               std::uint32_t ms) override {
        const std::uint64_t start = monotonic_us();
        const std::uint64_t deadline = start + static_cast<std::uint64_t>(ms) * 1000u;
        // The deadline is fixed before the loop, so early returns from the futex shorten the next
        // rest instead of extending the total wait.
        for (std::uint64_t now = start; now < deadline && load_word(word) == expected;
             now = monotonic_us()) {
            const std::uint64_t left = deadline - now;
            timespec rest{};
            rest.tv_sec = static_cast<time_t>(left / 1'000'000u);
            // tv_nsec must stay below one second, hence the split: 2,500,000 us left gives 2 s and
            // 500,000,000 ns.
            rest.tv_nsec = static_cast<long>(left % 1'000'000u) * 1000;
            // Returns at a wake, at the end of `rest`, at once when the word already differs,
            // or early on a signal; the loop looks again in every case.
            syscall(SYS_futex, const_cast<std::int32_t*>(word), FUTEX_WAIT_PRIVATE, expected, &rest,
                    nullptr, 0);
        }
        // Rounds down and caps, since the thread may resume late: with ms = 5, 1900 us gives 1 and
        // 7100 us gives 5.
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(ms, (monotonic_us() - start) / 1000u));
    }
};

SteadyClock steady;
std::atomic<Clock*> current{&steady};

}  // namespace

Clock* install(Clock* clock) {
    Clock* previous = current.exchange(clock != nullptr ? clock : &steady);
    // The built-in clock is reported as null, so handing the result back to install restores it.
    return previous == &steady ? nullptr : previous;
}

std::uint64_t now_us() {
    return current.load(std::memory_order_acquire)->monotonic_us();
}

void sleep_us(std::uint64_t us) {
    current.load(std::memory_order_acquire)->sleep_us(us);
}

void sleep_ms(std::uint32_t ms) {
    sleep_us(static_cast<std::uint64_t>(ms) * 1000u);
}

std::int64_t wall_time_us() {
    return current.load(std::memory_order_acquire)->wall_us();
}

void wait_1ms() {
    sleep_us(1000);
}

std::uint32_t Clock::wait_word_ms(const std::int32_t* word, std::int32_t expected,
                                  std::uint32_t ms) {
    for (std::uint32_t waited = 0; waited < ms; ++waited) {
        if (load_word(word) != expected) {
            return waited;
        }
        // Inside the class this name means the virtual member, so the sleep runs on this very
        // clock and not on the installed one.
        sleep_us(1000);
    }
    return ms;
}

std::uint32_t wait_word_ms(const std::int32_t* word, std::int32_t expected, std::uint32_t ms) {
    return current.load(std::memory_order_acquire)->wait_word_ms(word, expected, ms);
}

void wake_word(std::int32_t* word) {
    // The private wake matches the private wait, so both sides must be in the same process.
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace sdkclock
