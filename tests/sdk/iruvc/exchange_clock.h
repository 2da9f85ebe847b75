// A virtual clock for command exchanges that the test runs on its own thread: a sleep moves the
// clock on at once and keeps the processor. The shared VirtualClock gives up the processor at every
// sleep, as a real sleep would, which on a busy machine costs a whole time slice each time, so an
// exchange that polls a busy module tens of thousands of times took seconds of real time there.
// Installed for the life of the object.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk_clock.h"

namespace vexmor::test {

class ExchangeClock final : public sdkclock::Clock {
public:
    ExchangeClock() : previous_(sdkclock::install(this)) {}
    ~ExchangeClock() override { sdkclock::install(previous_); }
    ExchangeClock(const ExchangeClock&) = delete;
    ExchangeClock& operator=(const ExchangeClock&) = delete;

    std::uint64_t monotonic_us() override { return now_.load(); }
    void sleep_us(std::uint64_t us) override {
        now_ += us;
        ++sleeps_;
    }
    std::int64_t wall_us() override { return 1'765'000'000'000'000 + static_cast<int64_t>(now_); }

    std::uint64_t sleeps() const { return sleeps_.load(); }

private:
    std::atomic<std::uint64_t> now_{1'000'000};
    std::atomic<std::uint64_t> sleeps_{0};
    sdkclock::Clock* previous_;
};

}  // namespace vexmor::test
