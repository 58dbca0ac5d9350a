/*
 * Closed-interval tests on integer rectangles, built one axis at a time, plus a single-precision
 * distance and a float comparison.
 */
#include "core/Geometry.h"

#include <cmath>

namespace {

// One axis of the overlap test: a's first or second edge lies within b, or a
// lies inside b, or a covers b.
bool RangesOverlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) noexcept {
    const bool firstEdgeInside = a1 >= b1 && a1 <= b2;
    const bool secondEdgeInside = a2 >= b1 && a2 <= b2;
    const bool inside = a1 >= b1 && a2 <= b2;
    const bool covers = a1 <= b1 && a2 >= b2;
    // Example: a = [0,5] and b = [5,9] overlap through secondEdgeInside, since a2 == b1; a = [0,4]
    // fails every test.
    return firstEdgeInside || secondEdgeInside || inside || covers;
}

}  // namespace

bool IsPointWithinRect(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept {
    return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

bool RectsOverlap(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2,
                  int32_t by2) noexcept {
    // Both axes must overlap, so rectangles that share only a corner point still count.
    return RangesOverlap(ax1, ax2, bx1, bx2) && RangesOverlap(ay1, ay2, by1, by2);
}

bool RectRecordsOverlap(const RectRecord& a, const RectRecord& b) noexcept {
    return RectsOverlap(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
}

float DistanceBetween(float x1, float y1, float x2, float y2) noexcept {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// A NaN on either side is neither less nor greater, so it compares as equal (0).
int CompareFloats(const float* a, const float* b) noexcept {
    if (*a < *b) return -1;
    if (*a > *b) return 1;
    return 0;
}
