#pragma once
// Turning a double that may come from a script or a speed into an int
// without undefined behaviour.

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero and clamps to the int32 range; NaN gives 0.
inline int32_t ClampToInt(double value) noexcept {
    if (std::isnan(value)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<int32_t>::min());
    if (value >= kMax) return std::numeric_limits<int32_t>::max();
    if (value <= kMin) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
