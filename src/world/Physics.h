#pragma once
// Moving bodies through the current map.
//
// The movement solver moves a CoordinateRecord (the position and bounds of
// the player, the characters and the AI packages that steer them) one pixel
// at a time per axis, asking the map whether each next pixel is blocked, so
// a fast body can never tunnel through a thin wall. BasePhysicsPack is the
// small velocity integrator (friction, gravity, bounce, spin) that world
// objects own; it moves its owner's integer bounds record the same way.
//
// Both give up after 50 passes: a body wedged so that a step neither
// succeeds nor is used up must not hang the game.

#include "core/PropertyManager.h"

#include <cstdint>
#include <string>

class MapManager;
struct EngineGlobals;

// Position and bounds of a body. The 21 doubles are in the order scripts and
// AI packages address them ("Coord"/"Dimensions"), so the layout is fixed.
// Z grows downward: a smaller z is higher.
struct CoordinateRecord {
    double boxXMin = 0.0, boxYMin = 0.0, boxXMax = 0.0, boxYMax = 0.0, boxZMin = 0.0, boxZMax = 0.0;
    // box = centre + offset, per axis
    double offsetXMin = 0.0, offsetYMin = 0.0, offsetXMax = 0.0, offsetYMax = 0.0, offsetZMin = 0.0,
           offsetZMax = 0.0;
    double centreX = 0.0, centreY = 0.0, centreZ = 0.0;
    double sizeX = 0.0, sizeY = 0.0, sizeZ = 0.0;
    // Fractions of a pixel not yet moved; they carry over between ticks so a
    // slow body still moves.
    double carryX = 0.0, carryY = 0.0, carryZ = 0.0;

    // Box from centre and offsets (what an owner does after placing the centre).
    void RebuildBox() noexcept;
};
static_assert(sizeof(CoordinateRecord) == 21 * sizeof(double), "scripts address the record as 21 doubles");

// The two collision questions a body asks of a map. Out-of-map points are
// blocked whatever the map's kind, so nothing walks off the world.
class CollisionMap {
public:
    virtual ~CollisionMap() = default;
    // Walls: is the world point blocked?
    virtual bool IsBlocked(int32_t x, int32_t y, int32_t z) const = 0;
    // Floors: the same, but above an isometric map's top layer is free.
    virtual bool IsBlockedAlt(int32_t x, int32_t y, int32_t z) const = 0;
    virtual bool IsIsometric() const = 0;
};

// The current map of a record (through its map manager, looked up on every
// call: the map manager comes into being after the bodies and the map
// changes under them). Without a map manager or a map every point is blocked.
class CurrentMapCollision final : public CollisionMap {
public:
    explicit CurrentMapCollision(const EngineGlobals& engine) noexcept : engine_(&engine) {}
    bool IsBlocked(int32_t x, int32_t y, int32_t z) const override;
    bool IsBlockedAlt(int32_t x, int32_t y, int32_t z) const override;
    bool IsIsometric() const override;

private:
    const EngineGlobals* engine_;
};

// Passes a movement may take before it is abandoned.
inline constexpr int32_t kMovementPassLimit = 50;

// Moves the record by (dx, dy, dz), carrying fractions of a pixel between calls.
void MoveBodyWithCollision(double dx, double dy, double dz, CoordinateRecord& record, const CollisionMap& map);

// The same without carries, testing the sides over centre +- halfWidth
// instead of the offsets.
void MoveBodyWithCollisionRadius(int32_t halfWidth, double dx, double dy, double dz, CoordinateRecord& record,
                                 const CollisionMap& map);

// True when any floor cell under the square of half size `half` around the
// centre is blocked at z.
bool IsBlockedUnder(const CoordinateRecord& record, int32_t half, int32_t z, const CollisionMap& map);

// Truncation toward zero of a step count, clamped into the int range (NaN
// gives 0): speeds come from scripts and may be anything.
int32_t StepCount(double value) noexcept;

// The integer bounds record of a world object, as far as a physics pack uses it.
struct ObjectBoundsRecord {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, z1 = 0, z2 = 0;  // box
    int32_t offsets[6] = {};                                   // not used by objects
    int32_t x = 0, y = 0, z = 0;                               // position
    int32_t width = 0, height = 0, depth = 0;                  // sizes

    // Box from position and sizes (integer halves).
    void RebuildBox() noexcept;
};

class BasePhysicsPack {
public:
    BasePhysicsPack() = default;
    virtual ~BasePhysicsPack() = default;
    BasePhysicsPack(const BasePhysicsPack&) = delete;
    BasePhysicsPack& operator=(const BasePhysicsPack&) = delete;

    // One tick: friction, limits, spin, gravity or bounce, then the pixel step.
    virtual void Update();
    virtual void SetOwner(ObjectBoundsRecord* owner, float* spinAngle);
    // What a derived pack routes before the base's names; this class routes none.
    virtual PropertyRef PointerRoutingHook(const std::string& name);

    void MoveStep();
    void ApplyForce(float fx, float fy, float fz);
    void SetLimits(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);
    bool IsOutOfView() const noexcept { return outOfView_; }
    PropertyRef PointerRouting(const std::string& name);

    // The map the pack moves through; without one every point is blocked.
    void SetCollisionMap(const CollisionMap* map) noexcept { map_ = map; }

    float XSpeed = 0.0f;
    float YSpeed = 0.0f;
    float ZSpeed = 0.0f;

    float GetMass() const noexcept { return mass_; }
    void SetMass(float mass) noexcept { mass_ = mass; }
    float GetRestitution() const noexcept { return restitution_; }

protected:
    const CollisionMap& Map() const noexcept;
    // Is the owner's box, shifted by (dx, dy), free of blocked cells at z 0?
    bool ShiftedBoxFree(int32_t dx, int32_t dy) const;

    bool outOfView_ = false;
    float mass_ = 1.0f;
    float groundFriction_ = 0.3f;
    float airFriction_ = 0.01f;
    float gravity_ = 0.3f;
    float restitution_ = 0.5f;
    float xMin_ = 0.0f, xMax_ = 0.0f, yMin_ = 0.0f, yMax_ = 0.0f, zMin_ = 0.0f, zMax_ = 0.0f;
    ObjectBoundsRecord* owner_ = nullptr;
    float* spinAngle_ = nullptr;
    const CollisionMap* map_ = nullptr;
};
