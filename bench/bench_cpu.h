// CPU clocks the benchmarks share.
#pragma once

#include <ctime>

namespace bench {

// CPU time of the whole process so far, in nanoseconds.
inline double processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

}  // namespace bench
