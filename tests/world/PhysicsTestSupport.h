#pragma once
// A collision map made of predicates, so movement can be tested on exactly
// the walls and floors a test needs.

#include "world/Physics.h"

#include <cstdint>
#include <functional>

namespace physicstest {

class FakeMap final : public CollisionMap {
public:
    using Predicate = std::function<bool(int32_t, int32_t, int32_t)>;

    // Open: nothing blocked anywhere.
    FakeMap() = default;
    FakeMap(Predicate walls, Predicate floors) : walls_(std::move(walls)), floors_(std::move(floors)) {}

    bool IsBlocked(int32_t x, int32_t y, int32_t z) const override {
        ++queries;
        return walls_ && walls_(x, y, z);
    }
    bool IsBlockedAlt(int32_t x, int32_t y, int32_t z) const override {
        ++queries;
        return floors_ && floors_(x, y, z);
    }
    bool IsIsometric() const override { return isometric; }

    bool isometric = false;
    mutable long queries = 0;

private:
    Predicate walls_;
    Predicate floors_;
};

// A flat floor at z = 0 (z grows downward), optionally a wall filling x >= wallX.
inline FakeMap FloorWithWall(int32_t wallX = INT32_MAX) {
    return FakeMap([wallX](int32_t x, int32_t, int32_t z) { return z > 0 || x >= wallX; },
                   [wallX](int32_t x, int32_t, int32_t z) { return z > 0 || x >= wallX; });
}

}  // namespace physicstest
