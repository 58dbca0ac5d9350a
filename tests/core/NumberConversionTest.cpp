/*
 * Checks the int32 saturating add, subtract and narrowing helpers and the double-to-float clamp at
 * the ends of their ranges.
 */
#include "core/NumberConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Each row holds a pair with its clamped a + b and a - b; the sum is checked in both operand
// orders, the difference only as a - b.
struct SumCase {
    int32_t a;
    int32_t b;
    int32_t sum;
    int32_t difference;
};

// Ordinary sums are exact; at the ends of the range they stay there, in
// either order of the operands.
TEST(SaturatingArithmetic, SumsAndDifferencesStopAtTheEndsOfTheRange) {
    // Example: kMax - kMin would be 2^32 - 1, far past kMax, so it stops at kMax; 0 - kMin also
    // stops there because -kMin does not fit in int32.
    const SumCase cases[] = {
        {2, 3, 5, -1},
        {-7, 4, -3, -11},
        {kMax, 200, kMax, kMax - 200},
        {kMin, 200, kMin + 200, kMin},
        {kMax, kMax, kMax, 0},
        {kMin, kMin, kMin, 0},
        {kMax, kMin, -1, kMax},
        {kMin, kMax, -1, kMin},
        {kMax - 1, 1, kMax, kMax - 2},
        {0, kMin, kMin, kMax},
        {-1, kMin, kMin, kMax},
        {1, kMin, kMin + 1, kMax},
    };
    for (const SumCase& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingAdd(c.b, c.a), c.sum) << c.b << " + " << c.a;
        EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

// Values inside int32 pass through unchanged; anything beyond goes to the nearer end.
TEST(SaturatingArithmetic, WideResultsNarrowToTheNearestEnd) {
    EXPECT_EQ(SaturateToInt(int64_t{kMax} + 1), kMax);
    EXPECT_EQ(SaturateToInt(int64_t{kMin} - 1), kMin);
    EXPECT_EQ(SaturateToInt(std::numeric_limits<int64_t>::max()), kMax);
    EXPECT_EQ(SaturateToInt(std::numeric_limits<int64_t>::min()), kMin);
    EXPECT_EQ(SaturateToInt(-12345), -12345);
}

// Doubles beyond float's finite range become infinity of the same sign, values that float can hold
// pass exactly, and NaN stays NaN.
TEST(ClampToFloat, BeyondTheFloatRangeIsInfinite) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ClampToFloat(1e300), kInfinity);
    EXPECT_EQ(ClampToFloat(-1e300), -kInfinity);
    EXPECT_EQ(ClampToFloat(12.5), 12.5f);
    EXPECT_EQ(ClampToFloat(-2147483648.0), -2147483648.0f);
    EXPECT_TRUE(std::isnan(ClampToFloat(std::nan(""))));
}

}  // namespace
