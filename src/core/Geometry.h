#pragma once
// Rectangle, point and distance tests shared by the world, the GUI and
// combat. Rectangles are closed: their edges belong to them.

#include <cstdint>

// A rectangle by its two corners, first corner the smaller.
struct RectRecord {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

// True when x1 <= px <= x2 and y1 <= py <= y2.
bool IsPointWithinRect(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept;

// True when both the x ranges and the y ranges of rectangles a and b overlap.
// Touching edges count as overlap.
bool RectsOverlap(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2,
                  int32_t by2) noexcept;

bool RectRecordsOverlap(const RectRecord& a, const RectRecord& b) noexcept;

// Euclidean distance, computed in single precision as the game does.
float DistanceBetween(float x1, float y1, float x2, float y2) noexcept;

// A sorting callback: -1 when a < b, 1 when a > b, else 0.
int CompareFloats(const float* a, const float* b) noexcept;
