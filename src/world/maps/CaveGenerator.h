#pragma once
// Carves a cave into a grid of rock ('0') and floor ('1'): a random fill of
// the interior, ten passes of a cellular automaton that smooths it into
// caverns, and random-walk corridors that join every separate cavern towards
// the grid's centre. Everything follows from the seed through the engine-wide
// generator, so a seed gives the same cave on every machine. Only layer 0 of
// the grid is carved.

#include <cstddef>
#include <cstdint>
#include <vector>

class CaveGenerator {
public:
    static constexpr char kRock = '0';
    static constexpr char kFloor = '1';
    static constexpr double kDefaultFill = 0.4;
    static constexpr int32_t kSmoothingPasses = 10;
    // The largest side carved; the levels are 40 by 40.
    static constexpr int32_t kMaxSide = 4096;
    static constexpr int32_t kMaxDepth = 64;

    struct Grid {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        // [x][y][z]: x outermost.
        std::vector<char> cells;

        char& At(int32_t x, int32_t y, int32_t z = 0) { return cells[Index(x, y, z)]; }
        char At(int32_t x, int32_t y, int32_t z = 0) const { return cells[Index(x, y, z)]; }
        bool IsFloor(int32_t x, int32_t y) const { return At(x, y) == kFloor; }
        size_t Index(int32_t x, int32_t y, int32_t z) const noexcept {
            return (static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)) *
                       static_cast<size_t>(depth) +
                   static_cast<size_t>(z);
        }
    };

    // Seeds the engine-wide generator with `seed` and carves a width by
    // height by depth grid. A fill ratio outside (0, 1) becomes 0.4. Sizes
    // below 3 by 3 by 1 or above the limits give an empty grid after a line.
    Grid Generate(int32_t seed, int32_t width, int32_t height, int32_t depth, double fillRatio);

    int32_t GetSeed() const noexcept { return seed_; }
    double GetFillRatio() const noexcept { return fillRatio_; }

    // The steps of Generate, each on its own.
    // Turns random interior cells to floor until width * height * ratio
    // cells (at most the whole interior) have been turned.
    static void RandomFill(Grid& grid, double fillRatio);
    // One pass over the interior, in place: a cell with six or more rock
    // neighbours becomes rock, one with fewer than four becomes floor.
    static void SmoothPass(Grid& grid);
    // Joins the floor regions by corridors dug towards the centre cell.
    static void JoinRegions(Grid& grid);
    // Cell (x, y) as an element of the region sets, and back.
    static int32_t ElementOf(int32_t x, int32_t y, int32_t height) noexcept { return x * height + y; }

private:
    int32_t seed_ = 0;
    double fillRatio_ = kDefaultFill;
};
