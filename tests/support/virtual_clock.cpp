#include "virtual_clock.h"

#include <thread>

namespace vexmor::test {

VirtualClock::VirtualClock() : previous_(sdkclock::install(this)) {}

VirtualClock::~VirtualClock() { sdkclock::install(previous_); }

void VirtualClock::sleep_us(std::uint64_t us) {
    now_ += us;
    slept_ += us;
    ++sleeps_;
    // Let other threads run, as a real sleep would.
    std::this_thread::yield();
}

}  // namespace vexmor::test
