// A virtual clock for tests: sleeping advances time at once, so code that waits for seconds
// runs in microseconds. Installed for the life of the object.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk_clock.h"

namespace vexmor::test {

class VirtualClock final : public sdkclock::Clock {
public:
    VirtualClock();
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    std::uint64_t monotonic_us() override { return now_.load(); }
    void sleep_us(std::uint64_t us) override;
    std::int64_t wall_us() override { return wall_base_ + static_cast<std::int64_t>(now_.load()); }

    void advance_us(std::uint64_t us) { now_ += us; }
    std::uint64_t slept_us() const { return slept_.load(); }
    std::uint64_t sleeps() const { return sleeps_.load(); }

private:
    std::atomic<std::uint64_t> now_{1'000'000};
    std::atomic<std::uint64_t> slept_{0};
    std::atomic<std::uint64_t> sleeps_{0};
    std::int64_t wall_base_ = 1'765'000'000'000'000;  // a fixed date, December 2025
    sdkclock::Clock* previous_;
};

}  // namespace vexmor::test
