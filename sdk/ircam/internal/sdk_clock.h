// The one clock of the SDK. Every wait, sleep, time-out and wall-clock read in the SDK goes through
// here, so tests can install a virtual clock and never wait for real time.
#pragma once

#include <cstdint>

namespace sdkclock {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t monotonic_us() = 0;  // never goes back
    virtual void sleep_us(std::uint64_t us) = 0;
    virtual std::int64_t wall_us() = 0;  // microseconds since the Unix epoch
};

// Installs a clock (nullptr: the steady clock of the system) and returns the previous one. Called
// while no SDK wait is running.
Clock* install(Clock* clock);

std::uint64_t now_us();
void sleep_us(std::uint64_t us);
void sleep_ms(std::uint32_t ms);
std::int64_t wall_time_us();

// The 1 ms pause between transfers and status polls.
void wait_1ms();

}  // namespace sdkclock
