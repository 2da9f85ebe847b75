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
    // Waits up to `ms` milliseconds for `*word` to differ from `expected` (its writer calls
    // wake_word after the change) and returns the whole milliseconds waited, at most `ms`. This
    // one steps in 1 ms sleeps and looks at the word before each, which is what a virtual clock
    // wants; the system clock blocks until the wake or the deadline instead.
    virtual std::uint32_t wait_word_ms(const std::int32_t* word, std::int32_t expected,
                                       std::uint32_t ms);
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

// Clock::wait_word_ms of the installed clock. The word is read and written with atomic builtins.
std::uint32_t wait_word_ms(const std::int32_t* word, std::int32_t expected, std::uint32_t ms);
// Wakes every wait_word_ms on `word`; call it after changing the word.
void wake_word(std::int32_t* word);

}  // namespace sdkclock
