#pragma once
// Turning a double that may come from a script or a speed into an int or a
// float without undefined behaviour, and int arithmetic on such numbers that
// saturates at the ends of the int range instead of overflowing.
//
// A place or a size a script gives is converted once (ClampToInt); wherever
// such numbers are then added or subtracted (a rectangle's far edge, a draw
// offset, a view's position), the sum goes through SaturatingAdd or
// SaturatingSubtract, or is made in 64 bits and narrowed with SaturateToInt.
// A number at the end of the range stays there: whatever it places lies far
// outside every view and is simply not seen.

#include <algorithm>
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

// Narrows to float; values beyond the float range become infinities rather
// than an undefined conversion, and NaN stays NaN.
inline float ClampToFloat(double value) noexcept {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A 64-bit result narrowed to the int32 range, saturating at its ends.
constexpr int32_t SaturateToInt(int64_t value) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// a + b and a - b, saturating at the ends of the int32 range.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) noexcept { return SaturateToInt(int64_t{a} + b); }
constexpr int32_t SaturatingSubtract(int32_t a, int32_t b) noexcept { return SaturateToInt(int64_t{a} - b); }
