#include "sdk_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sdkclock {
namespace {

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
};

SteadyClock steady;
std::atomic<Clock*> current{&steady};

}  // namespace

Clock* install(Clock* clock) {
    Clock* previous = current.exchange(clock != nullptr ? clock : &steady);
    return previous == &steady ? nullptr : previous;
}

std::uint64_t now_us() { return current.load(std::memory_order_acquire)->monotonic_us(); }

void sleep_us(std::uint64_t us) { current.load(std::memory_order_acquire)->sleep_us(us); }

void sleep_ms(std::uint32_t ms) { sleep_us(static_cast<std::uint64_t>(ms) * 1000u); }

std::int64_t wall_time_us() { return current.load(std::memory_order_acquire)->wall_us(); }

void wait_1ms() { sleep_us(1000); }

}  // namespace sdkclock
