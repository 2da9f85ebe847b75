#include <gtest/gtest.h>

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
