// A virtual clock whose word waits pass no time: such a wait ends only when its word changes, so
// a test sees whether something woke it (a frame, a stop) rather than how fast the clock ran. So
// that a wake that never comes fails the test instead of hanging it, a wait gives up after 30 s
// of real time (a safety net, never reached while the wake comes, however busy the machine) and
// reports its whole span as waited.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "sdk_clock.h"

namespace vexmor::test {

class StillWaitClock final : public sdkclock::Clock {
public:
    StillWaitClock() : previous_(sdkclock::install(this)) {}
    ~StillWaitClock() override { sdkclock::install(previous_); }
    StillWaitClock(const StillWaitClock&) = delete;
    StillWaitClock& operator=(const StillWaitClock&) = delete;

    std::uint64_t monotonic_us() override { return now_.load(); }
    void sleep_us(std::uint64_t us) override {
        now_ += us;
        std::this_thread::yield();
    }
    std::int64_t wall_us() override { return 1'765'000'000'000'000 + static_cast<int64_t>(now_); }
    std::uint32_t wait_word_ms(const std::int32_t* word, std::int32_t expected,
                               std::uint32_t ms) override {
        ++waiting_;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::uint32_t waited = 0;
        while (__atomic_load_n(word, __ATOMIC_ACQUIRE) == expected) {
            if (std::chrono::steady_clock::now() > giveUp) {
                now_ += static_cast<std::uint64_t>(ms) * 1000u;
                waited = ms;
                break;
            }
            std::this_thread::yield();
        }
        --waiting_;
        return waited;
    }

    // Threads inside a word wait now.
    int waiting() const { return waiting_.load(); }

private:
    std::atomic<std::uint64_t> now_{1'000'000};
    std::atomic<int> waiting_{0};
    sdkclock::Clock* previous_;
};

}  // namespace vexmor::test
