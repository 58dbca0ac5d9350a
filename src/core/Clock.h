#pragma once
// Wall-clock time for budgets and stamps. The runtime's clock() measures
// processor time, not elapsed time, so the engine uses a monotonic clock.

#include <chrono>

inline double MonotonicMilliseconds() noexcept {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
