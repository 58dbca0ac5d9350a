/*
 * Moves bodies one whole pixel per axis per pass, in x, y, z order, and gives up after
 * kMovementPassLimit passes with a line on stderr. MoveBodyWithCollision turns velocities into
 * steps with per-axis carries, while the radius variant truncates and drops fractions. Every side
 * test scans a half-open cell range clipped to kMaxSpan cells. BasePhysicsPack runs its own step
 * loop over integer bounds and bounces a blocked axis by restitution. Without a map it falls back
 * to a shared map on which every point is blocked.
 */
#include "world/Physics.h"

#include "core/NumberConversion.h"

#include "core/EngineGlobals.h"
#include "world/maps/MapManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Cells are asked one at a time, so a box must not span absurd ranges: a
// script that sets a size of billions would otherwise freeze the game in one
// collision test. No real body comes near this.
constexpr int64_t kMaxSpan = 1 << 16;

void ReportCaught() { std::fprintf(stderr, "Movement loop got caught\n"); }

int32_t Sign(int32_t value) noexcept { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// Any cell (x, y) of the half-open ranges blocked at z under the wall query?
bool AnyBlockedX(const CollisionMap& map, int32_t x, int64_t yFrom, int64_t yTo, int32_t z) {
    // The range is clipped rather than refused, so only the first kMaxSpan cells of a huge side
    // are tested. The 64-bit bounds keep the span arithmetic from overflowing int.
    if (yTo - yFrom > kMaxSpan) yTo = yFrom + kMaxSpan;
    for (int64_t y = yFrom; y < yTo; ++y) {
        if (map.IsBlocked(x, static_cast<int32_t>(y), z)) return true;
    }
    return false;
}

bool AnyBlockedY(const CollisionMap& map, int32_t y, int64_t xFrom, int64_t xTo, int32_t z) {
    if (xTo - xFrom > kMaxSpan) xTo = xFrom + kMaxSpan;
    for (int64_t x = xFrom; x < xTo; ++x) {
        if (map.IsBlocked(static_cast<int32_t>(x), y, z)) return true;
    }
    return false;
}

bool AnyBlockedUnder(const CollisionMap& map, int64_t xFrom, int64_t xTo, int64_t yFrom, int64_t yTo, int32_t z) {
    if (xTo - xFrom > kMaxSpan) xTo = xFrom + kMaxSpan;
    if (yTo - yFrom > kMaxSpan) yTo = yFrom + kMaxSpan;
    for (int64_t x = xFrom; x < xTo; ++x) {
        for (int64_t y = yFrom; y < yTo; ++y) {
            if (map.IsBlockedAlt(static_cast<int32_t>(x), static_cast<int32_t>(y), z)) return true;
        }
    }
    return false;
}

// One pixel along x: the side ranges run over [sideFrom, sideTo) on y.
void StepX(CoordinateRecord& r, int32_t& steps, int64_t sideFrom, int64_t sideTo, const CollisionMap& map) {
    // The tested column is the one just past the leading edge: boxXMax 10.0 moving +1 tests column
    // 11, at the layer of boxZMax. The step is spent whether or not the body moved, so a blocked
    // step is lost, not retried.
    if (steps == 0) return;
    const int32_t dir = Sign(steps);
    const int32_t x = StepCount(dir > 0 ? r.boxXMax + 1.0 : r.boxXMin - 1.0);
    if (!AnyBlockedX(map, x, sideFrom, sideTo, StepCount(r.boxZMax))) {
        r.boxXMin += dir;
        r.boxXMax += dir;
        r.centreX += dir;
    }
    steps -= dir;
}

void StepY(CoordinateRecord& r, int32_t& steps, int64_t sideFrom, int64_t sideTo, const CollisionMap& map) {
    if (steps == 0) return;
    const int32_t dir = Sign(steps);
    const int32_t y = StepCount(dir > 0 ? r.boxYMax + 1.0 : r.boxYMin - 1.0);
    if (!AnyBlockedY(map, y, sideFrom, sideTo, StepCount(r.boxZMax))) {
        r.boxYMin += dir;
        r.boxYMax += dir;
        r.centreY += dir;
    }
    steps -= dir;
}

// Vertical steps test the floor square of half size 3 under (or above) the box.
void StepZ(CoordinateRecord& r, int32_t& steps, const CollisionMap& map) {
    if (steps == 0) return;
    const int32_t dir = Sign(steps);
    const int32_t z = StepCount(dir > 0 ? r.boxZMax + 1.0 : r.boxZMin - 1.0);
    if (!IsBlockedUnder(r, 3, z, map)) {
        r.boxZMin += dir;
        r.boxZMax += dir;
        r.centreZ += dir;
    }
    steps -= dir;
}

// Whole pixels of a velocity component; the fraction is kept in the carry.
// A speed that is not a finite number moves nothing and carries nothing.
int32_t CarriedSteps(double d, double& carry) noexcept {
    // d = 2.7 with carry 0.5 gives 2 steps and carry 1.2, which reaches 1.0, so the result is 3
    // steps and carry 0.2. Negative fractions collect the same way: -0.4 three times reaches -1.2,
    // giving one extra -1 step. The limit checks stop steps from overflowing int.
    if (!std::isfinite(d)) return 0;
    int32_t steps = StepCount(d);
    carry += d - std::trunc(d);
    if (carry >= 1.0) {
        carry -= 1.0;
        steps = steps < std::numeric_limits<int32_t>::max() ? steps + 1 : steps;
    }
    if (carry <= -1.0) {
        carry += 1.0;
        steps = steps > std::numeric_limits<int32_t>::min() ? steps - 1 : steps;
    }
    return steps;
}

}  // namespace

// Only the six box edges are derived; sizes and carries are left as they are.
void CoordinateRecord::RebuildBox() noexcept {
    boxXMin = centreX + offsetXMin;
    boxXMax = centreX + offsetXMax;
    boxYMin = centreY + offsetYMin;
    boxYMax = centreY + offsetYMax;
    boxZMin = centreZ + offsetZMin;
    boxZMax = centreZ + offsetZMax;
}

bool CurrentMapCollision::IsBlocked(int32_t x, int32_t y, int32_t z) const {
    const MapManager* maps = engine_->mapManager;
    return maps == nullptr || maps->IsBlocked(x, y, z);
}

bool CurrentMapCollision::IsBlockedAlt(int32_t x, int32_t y, int32_t z) const {
    const MapManager* maps = engine_->mapManager;
    return maps == nullptr || maps->IsBlockedAlt(x, y, z);
}

bool CurrentMapCollision::IsIsometric() const {
    const MapManager* maps = engine_->mapManager;
    return maps != nullptr && maps->IsIsometric();
}

namespace {

// What a pack that was handed no map moves through.
class NoCollisionMap final : public CollisionMap {
public:
    // Because every point is blocked, a pack without a map never moves in x or y and bounces on
    // each try; z steps do not consult the map.
    bool IsBlocked(int32_t, int32_t, int32_t) const override { return true; }
    bool IsBlockedAlt(int32_t, int32_t, int32_t) const override { return true; }
    bool IsIsometric() const override { return false; }
};
// A single shared instance, so Map() can always return a reference.
const NoCollisionMap kNoCollisionMap;

}  // namespace

const CollisionMap& BasePhysicsPack::Map() const noexcept { return map_ != nullptr ? *map_ : kNoCollisionMap; }

int32_t StepCount(double value) noexcept { return ClampToInt(value); }

void MoveBodyWithCollision(double dx, double dy, double dz, CoordinateRecord& record, const CollisionMap& map) {
    // The carries are updated before any stepping, so fractions still accumulate while the body is
    // blocked.
    int32_t stepsX = CarriedSteps(dx, record.carryX);
    int32_t stepsY = CarriedSteps(dy, record.carryY);
    int32_t stepsZ = CarriedSteps(dz, record.carryZ);
    // The axes interleave one pixel each per pass, so a diagonal move slides along a wall: a
    // blocked x step is spent while y keeps moving. Each pass spends one step per nonzero axis, so
    // steps remain only for components beyond 50 pixels.
    for (int32_t pass = 0; pass < kMovementPassLimit; ++pass) {
        if (stepsX == 0 && stepsY == 0 && stepsZ == 0) return;
        // The side range comes from the offsets and is recomputed every pass from the current
        // centre, so it follows the moves made on the other axis.
        StepX(record, stepsX, StepCount(record.centreY + record.offsetYMin),
              StepCount(record.centreY + record.offsetYMax), map);
        StepY(record, stepsY, StepCount(record.centreX + record.offsetXMin),
              StepCount(record.centreX + record.offsetXMax), map);
        StepZ(record, stepsZ, map);
    }
    if (stepsX != 0 || stepsY != 0 || stepsZ != 0) ReportCaught();
}

void MoveBodyWithCollisionRadius(int32_t halfWidth, double dx, double dy, double dz, CoordinateRecord& record,
                                 const CollisionMap& map) {
    // There is no carry, so a speed under one pixel never moves the body in this variant.
    int32_t stepsX = std::isfinite(dx) ? StepCount(dx) : 0;
    int32_t stepsY = std::isfinite(dy) ? StepCount(dy) : 0;
    int32_t stepsZ = std::isfinite(dz) ? StepCount(dz) : 0;
    for (int32_t pass = 0; pass < kMovementPassLimit; ++pass) {
        if (stepsX == 0 && stepsY == 0 && stepsZ == 0) return;
        // With centreY 100.5 and halfWidth 4, StepCount truncates the bounds to 96 and 104, so
        // rows 96 to 103 are tested.
        StepX(record, stepsX, StepCount(record.centreY - halfWidth), StepCount(record.centreY + halfWidth), map);
        StepY(record, stepsY, StepCount(record.centreX - halfWidth), StepCount(record.centreX + halfWidth), map);
        StepZ(record, stepsZ, map);
    }
    if (stepsX != 0 || stepsY != 0 || stepsZ != 0) ReportCaught();
}

// Half-open on both axes: half 3 around centre (10, 20) covers x 7 to 12 and y 17 to 22.
bool IsBlockedUnder(const CoordinateRecord& record, int32_t half, int32_t z, const CollisionMap& map) {
    return AnyBlockedUnder(map, StepCount(record.centreX - half), StepCount(record.centreX + half),
                           StepCount(record.centreY - half), StepCount(record.centreY + half), z);
}

void ObjectBoundsRecord::RebuildBox() noexcept {
    // Positions come from scripts: the edges saturate.
    x1 = SaturatingSubtract(x, width / 2);
    x2 = SaturatingAdd(x, width / 2);
    y1 = SaturatingSubtract(y, height / 2);
    y2 = SaturatingAdd(y, height / 2);
    z1 = SaturatingSubtract(z, depth / 2);
    z2 = SaturatingAdd(z, depth / 2);
}

void BasePhysicsPack::SetOwner(ObjectBoundsRecord* owner, float* spinAngle) {
    owner_ = owner;
    spinAngle_ = spinAngle;
}

PropertyRef BasePhysicsPack::PointerRoutingHook(const std::string&) { return {}; }

// The hook answers first, so a derived pack can shadow the three speed names. Any other name gives
// a default PropertyRef.
PropertyRef BasePhysicsPack::PointerRouting(const std::string& name) {
    const PropertyRef hooked = PointerRoutingHook(name);
    if (hooked.Found()) return hooked;
    if (name == "XSpeed") return PropertyRef::Float(&XSpeed);
    if (name == "YSpeed") return PropertyRef::Float(&YSpeed);
    if (name == "ZSpeed") return PropertyRef::Float(&ZSpeed);
    return {};
}

void BasePhysicsPack::ApplyForce(float fx, float fy, float fz) {
    // A zero mass ignores the force instead of dividing by zero.
    if (mass_ == 0.0f) return;
    XSpeed += fx / mass_;
    YSpeed += fy / mass_;
    ZSpeed += fz / mass_;
}

void BasePhysicsPack::SetLimits(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax) {
    // Update clamps the speeds to these bounds. They all default to zero, so XSpeed and YSpeed
    // stay at zero until limits are set.
    xMin_ = xMin;
    xMax_ = xMax;
    yMin_ = yMin;
    yMax_ = yMax;
    zMin_ = zMin;
    zMax_ = zMax;
}

namespace {

// Friction pulls the speed toward zero by a fixed amount and snaps it to zero once it is within
// that amount: 0.2 with ground friction 0.3 becomes 0.
void ApplyFriction(float& speed, float friction) noexcept {
    if (speed > friction) {
        speed -= friction;
    } else if (speed < -friction) {
        speed += friction;
    } else {
        speed = 0.0f;
    }
}

// The upper bound first, so a window narrower than nothing settles on the lower.
void Clamp(float& value, float low, float high) noexcept {
    if (value > high) value = high;
    if (value < low) value = low;
}

}  // namespace

void BasePhysicsPack::Update() {
    if (owner_ == nullptr || spinAngle_ == nullptr) return;
    // Ground friction applies only when z2 is exactly 0; any other z2 uses air friction.
    const float friction = owner_->z2 == 0 ? groundFriction_ : airFriction_;
    ApplyFriction(XSpeed, friction);
    ApplyFriction(YSpeed, friction);
    Clamp(XSpeed, xMin_, xMax_);
    Clamp(YSpeed, yMin_, yMax_);

    // Spin grows with planar speed times restitution, and the x direction gives its sign: speeds
    // (3, 4) with restitution 0.5 add 5 × 0.5 × 0.2 = 0.5.
    const float spinFactor = XSpeed < 0.0f ? -0.2f : 0.2f;
    *spinAngle_ += std::sqrt(XSpeed * XSpeed + YSpeed * YSpeed) * restitution_ * spinFactor;

    // A negative z2 takes gravity, and ZSpeed is clamped to the z limits. Otherwise, a ZSpeed
    // above 1 reverses and shrinks by restitution (2.0 becomes -1.0). Anything smaller is capped
    // at 0.
    if (owner_->z2 < 0) {
        ZSpeed += gravity_;
        Clamp(ZSpeed, zMin_, zMax_);
    } else if (ZSpeed > 1.0f) {
        ZSpeed = -ZSpeed * restitution_;
    } else {
        Clamp(ZSpeed, zMin_, 0.0f);
    }

    constexpr float kTwoPi = 6.28318530717958647692f;
    // One correction brings the angle back into range only when it moved by less than 2π this
    // tick.
    if (*spinAngle_ > kTwoPi) *spinAngle_ -= kTwoPi;
    if (*spinAngle_ < 0.0f) *spinAngle_ += kTwoPi;

    MoveStep();
}

bool BasePhysicsPack::ShiftedBoxFree(int32_t dx, int32_t dy) const {
    // The sums are 64-bit so a shift at the int limits cannot overflow, and SaturateToInt brings
    // each cell back into range for the query. Only layer 0 is tested.
    const int64_t xFrom = int64_t{owner_->x1} + dx;
    int64_t xTo = int64_t{owner_->x2} + dx;
    const int64_t yFrom = int64_t{owner_->y1} + dy;
    int64_t yTo = int64_t{owner_->y2} + dy;
    if (xTo - xFrom > kMaxSpan) xTo = xFrom + kMaxSpan;
    if (yTo - yFrom > kMaxSpan) yTo = yFrom + kMaxSpan;
    const CollisionMap& map = Map();
    for (int64_t x = xFrom; x < xTo; ++x) {
        for (int64_t y = yFrom; y < yTo; ++y) {
            if (map.IsBlocked(SaturateToInt(x), SaturateToInt(y), 0)) return false;
        }
    }
    return true;
}

void BasePhysicsPack::MoveStep() {
    if (owner_ == nullptr) return;
    int32_t stepsX = StepCount(XSpeed);
    int32_t stepsY = StepCount(YSpeed);
    int32_t stepsZ = StepCount(ZSpeed);
    for (int32_t pass = 0; pass < kMovementPassLimit; ++pass) {
        if (stepsX == 0 && stepsY == 0 && stepsZ == 0) return;
        if (stepsX != 0) {
            const int32_t dir = Sign(stepsX);
            // The step is spent before the test. A blocked x step reverses and shrinks the speed
            // by restitution and drops the remaining x steps for this tick.
            stepsX -= dir;
            if (ShiftedBoxFree(dir, 0)) {
                owner_->x = SaturatingAdd(owner_->x, dir);
                owner_->RebuildBox();
            } else {
                XSpeed = -XSpeed * restitution_;
                stepsX = 0;
            }
        }
        if (stepsY != 0) {
            // The y test looks two pixels ahead: objects are drawn with some
            // depth and should stop before their picture overlaps a wall.
            const int32_t dir = Sign(stepsY);
            stepsY -= dir;
            if (ShiftedBoxFree(0, 2 * dir)) {
                owner_->y = SaturatingAdd(owner_->y, dir);
                owner_->RebuildBox();
            } else {
                YSpeed = -YSpeed * restitution_;
                stepsY = 0;
            }
        }
        // Z steps are not tested against the map.
        if (stepsZ != 0) {
            const int32_t dir = Sign(stepsZ);
            stepsZ -= dir;
            owner_->z = SaturatingAdd(owner_->z, dir);
            owner_->RebuildBox();
        }
    }
    // This line is reached only when a speed truncates to more than 50 pixels. Each pass spends
    // one step per axis, and a blocked axis is zeroed.
    if (stepsX != 0 || stepsY != 0 || stepsZ != 0) ReportCaught();
}
