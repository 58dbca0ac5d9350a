#include "world/maps/CaveGenerator.h"

#include "core/GameRandom.h"
#include "world/maps/DisjointSets.h"

#include <algorithm>
#include <cstdio>

namespace {

int32_t Towards(int32_t from, int32_t to) noexcept { return to > from ? 1 : (to < from ? -1 : 0); }

int32_t RockNeighbours(const CaveGenerator::Grid& grid, int32_t x, int32_t y) {
    int32_t count = 0;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            if ((dx != 0 || dy != 0) && grid.At(x + dx, y + dy) == CaveGenerator::kRock) ++count;
        }
    }
    return count;
}

// Floor cells that touch along an edge share a set.
void GroupTouchingFloor(const CaveGenerator::Grid& grid, DisjointSets& sets) {
    const int32_t h = grid.height;
    for (int32_t x = 0; x < grid.width; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            if (!grid.IsFloor(x, y)) continue;
            const int32_t self = CaveGenerator::ElementOf(x, y, h);
            if (x > 0 && grid.IsFloor(x - 1, y)) {
                const int32_t a = sets.FindSet(self), b = sets.FindSet(CaveGenerator::ElementOf(x - 1, y, h));
                if (a != b) sets.Union(a, b);
            }
            if (y > 0 && grid.IsFloor(x, y - 1)) {
                const int32_t a = sets.FindSet(self), b = sets.FindSet(CaveGenerator::ElementOf(x, y - 1, h));
                if (a != b) sets.Union(a, b);
            }
        }
    }
}

// One representative per floor region, ascending.
std::vector<int32_t> FloorRegions(const CaveGenerator::Grid& grid, DisjointSets& sets) {
    std::vector<int32_t> regions;
    const int32_t h = grid.height;
    for (int32_t element = 0; element < sets.NumElements(); ++element) {
        const int32_t root = sets.FindSet(element);
        if (grid.IsFloor(root / h, root % h)) regions.push_back(root);
    }
    std::sort(regions.begin(), regions.end());
    regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
    return regions;
}

// Digs from the region's representative towards the centre, one random axis
// step at a time, until the centre's set or another region is reached. Each
// step moves closer to the centre or stays put, so the walk stays between its
// start and the centre, inside the grid; the bound only guards against a
// generator that would never choose the axis still needed.
void DigCorridor(CaveGenerator::Grid& grid, DisjointSets& sets, int32_t region) {
    const int32_t h = grid.height;
    const int32_t centreX = grid.width / 2;
    const int32_t centreY = h / 2;
    const int32_t centre = CaveGenerator::ElementOf(centreX, centreY, h);
    int32_t x = region / h;
    int32_t y = region % h;
    const int64_t bound = int64_t{64} * (grid.width + h);
    for (int64_t step = 0; step < bound; ++step) {
        int32_t nextX = x;
        int32_t nextY = y;
        if (GameRand() % 2 == 0) {
            nextX += Towards(x, centreX);
        } else {
            nextY += Towards(y, centreY);
        }
        const int32_t next = CaveGenerator::ElementOf(nextX, nextY, h);
        const int32_t nextSet = sets.FindSet(next);
        if (nextSet == sets.FindSet(centre)) return;
        const int32_t currentSet = sets.FindSet(CaveGenerator::ElementOf(x, y, h));
        if (grid.IsFloor(nextX, nextY) && nextSet != currentSet) return;
        if (nextSet != currentSet) sets.Union(currentSet, nextSet);
        grid.At(nextX, nextY) = CaveGenerator::kFloor;
        x = nextX;
        y = nextY;
    }
}

}  // namespace

CaveGenerator::Grid CaveGenerator::Generate(int32_t seed, int32_t width, int32_t height, int32_t depth,
                                            double fillRatio) {
    seed_ = seed;
    GameSrand(static_cast<uint32_t>(seed));
    fillRatio_ = fillRatio > 0.0 && fillRatio < 1.0 ? fillRatio : kDefaultFill;
    Grid grid;
    if (width < 3 || height < 3 || depth < 1 || width > kMaxSide || height > kMaxSide || depth > kMaxDepth) {
        std::fprintf(stderr, "CaveGenerator::Generate:  Failed, a cave of %i by %i by %i cannot be carved\n", width,
                     height, depth);
        return grid;
    }
    grid.width = width;
    grid.height = height;
    grid.depth = depth;
    grid.cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth), kRock);
    RandomFill(grid, fillRatio_);
    for (int32_t pass = 0; pass < kSmoothingPasses; ++pass) SmoothPass(grid);
    JoinRegions(grid);
    return grid;
}

void CaveGenerator::RandomFill(Grid& grid, double fillRatio) {
    const int32_t w = grid.width;
    const int32_t h = grid.height;
    if (w < 3 || h < 3) return;
    // The border stays rock, so no more than the interior can turn.
    const double interior = static_cast<double>(w - 2) * (h - 2);
    const double target = std::min(static_cast<double>(w) * h * fillRatio, interior);
    // The draws are bounded as well, in case the generator never reaches
    // some cell: a fill of the whole interior ends then with what it has.
    const double drawBound = 64.0 * interior + 1024.0;
    double draws = 0.0;
    for (double counter = 0.0; counter < target && draws < drawBound; draws += 1.0) {
        const int32_t x = GameRand() % (w - 2) + 1;
        const int32_t y = GameRand() % (h - 2) + 1;
        if (grid.At(x, y) == kRock) {
            grid.At(x, y) = kFloor;
            counter += 1.0;
        }
    }
}

void CaveGenerator::SmoothPass(Grid& grid) {
    for (int32_t x = 1; x < grid.width - 1; ++x) {
        for (int32_t y = 1; y < grid.height - 1; ++y) {
            const int32_t rock = RockNeighbours(grid, x, y);
            if (rock >= 6) {
                grid.At(x, y) = kRock;
            } else if (rock < 4) {
                grid.At(x, y) = kFloor;
            }
        }
    }
}

void CaveGenerator::JoinRegions(Grid& grid) {
    if (grid.width < 1 || grid.height < 1) return;
    DisjointSets sets(grid.width * grid.height);
    GroupTouchingFloor(grid, sets);
    for (const int32_t region : FloorRegions(grid, sets)) DigCorridor(grid, sets, region);
}
