#pragma once
// The AI packages that move a character: walking to a point, following a
// moving target at its pace, trailing a target thirty moves behind (the
// player's companion), and running at a target (world enemies).
//
// Each is linked to its character by a set-up list of field addresses: the
// standard seven (the four movement booleans, the coordinate record, the
// animation direction and timer) and the package's own. A package that lacks
// what it needs does nothing.

#include "world/ai/AIPackages.h"
#include "world/Physics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class NonPlayingCharacter;

// Direction codes: 0 is -y, then clockwise to 7 (-x -y); -1 means arrived.
inline constexpr int32_t kArrived = -1;

// The direction from (x, y) toward (tx, ty), with a dead zone of d pixels
// on each axis.
int32_t DirectionToward(int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t deadZone) noexcept;

// One step in a direction at a speed (diagonals scaled by 0.707107), each
// axis shortened so that it does not pass the remaining distance on it.
struct Step {
    double dx = 0.0;
    double dy = 0.0;
};
Step StepToward(int32_t direction, double speed, double distanceX, double distanceY) noexcept;

// Reads the standard seven addresses of a set-up list.
struct StandardLinks {
    MovementState state;
    CoordinateRecord* coordinates = nullptr;
};
StandardLinks ReadStandardLinks(PackedAddressList::Reader& reader) noexcept;

class AIBasePathPackage : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1100;

    explicit AIBasePathPackage(EngineGlobals& engine) noexcept;
    void Update() override;
    // The standard seven and the speed (a double).
    void SyncPointers(const PackedAddressList& addresses) override;

    virtual int32_t GetTargetX() const noexcept { return targetX_; }
    virtual int32_t GetTargetY() const noexcept { return targetY_; }
    virtual void SetTarget(int32_t x, int32_t y) noexcept {
        targetX_ = x;
        targetY_ = y;
    }

    // The set-up list for a character and the speed it walks at.
    static PackedAddressList LinkProperties(NonPlayingCharacter& character, double* speed);

private:
    int32_t targetX_ = -1;
    int32_t targetY_ = -1;
    CoordinateRecord* coordinates_ = nullptr;
    MovementState state_;
    double* speed_ = nullptr;
    double distanceX_ = 0.0;
    double distanceY_ = 0.0;
};

class AIFollowingPackage : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1103;
    static constexpr int32_t kHistory = 25;

    explicit AIFollowingPackage(EngineGlobals& engine) noexcept;
    void Update() override;
    // The standard seven, then walk, trot and run speeds (doubles).
    void SyncPointers(const PackedAddressList& addresses) override;

    virtual int32_t GetTargetX() const noexcept;
    virtual int32_t GetTargetY() const noexcept;
    // Follows the two doubles; where they point now is the target's last
    // position, so its first move is measured from there. Once the owner of
    // either is gone the package has no target.
    virtual void SetTarget(KeptField<const double> x, KeptField<const double> y) noexcept;

    static PackedAddressList LinkProperties(NonPlayingCharacter& character);

    double GetSpeed() const noexcept { return speed_; }

private:
    CoordinateRecord* coordinates_ = nullptr;
    MovementState state_;
    double* walkSpeed_ = nullptr;
    double* trotSpeed_ = nullptr;
    double* runSpeed_ = nullptr;
    double speed_ = 2.2;
    double speedStep_ = 0.3;
    KeptField<const double> targetXAddress_;
    KeptField<const double> targetYAddress_;
    int32_t targetX_ = 0, targetY_ = 0;
    double distanceX_ = 0.0, distanceY_ = 0.0;
    int32_t historyIndex_ = 0;
    std::array<double, kHistory> history_{};
    int32_t previousX_ = 0, previousY_ = 0;
};

class AITrailingPackage : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1104;
    static constexpr int32_t kTrailLength = 30;

    // Where the target was and what it was doing, one recorded move.
    struct TrailRecord {
        double x = -1.0, y = -1.0, z = -1.0;
        bool stationary = true;
        bool walking = false;
        bool trotting = false;
        bool running = false;
        int32_t direction = 4;
    };

    explicit AITrailingPackage(EngineGlobals& engine) noexcept;
    void Update() override;
    // The follower itself, its stationary, walking and running booleans, its
    // animation direction and timer.
    void SyncPointers(const PackedAddressList& addresses) override;
    // The target's coordinate record (required) and its state; a missing
    // state address reads as clear (the direction as 4). Once the owner of
    // the record is gone the package has no target.
    void SetTargetPointers(KeptField<const CoordinateRecord> coordinates, KeptField<const bool> stationary,
                           KeptField<const bool> walking, KeptField<const bool> running,
                           KeptField<const int32_t> direction) noexcept;
    // Every recorded move, and the follower's own place, lie on a map that
    // is gone: at its next update the follower stands on the target's place
    // on the new map and the trail fills anew from there.
    void OnMapUnloaded() noexcept override { restartDue_ = true; }

    // The set-up list: the character and the three properties it names (read
    // as stationary, walking, running). Null when one cannot be routed.
    static std::unique_ptr<PackedAddressList> BuildSyncPointers(NonPlayingCharacter& character,
                                                                const std::string& stationary,
                                                                const std::string& walking,
                                                                const std::string& running);

    bool IsFilling() const noexcept { return filling_; }
    int32_t GetTrailIndex() const noexcept { return trailIndex_; }

private:
    void RecordTarget(TrailRecord& record, const CoordinateRecord& target) const noexcept;
    void StandFollower() noexcept;
    // Empties the trail and stands the follower on the target.
    void Restart(const CoordinateRecord& target) noexcept;

    std::array<TrailRecord, kTrailLength> trail_{};
    int32_t trailIndex_ = 0;
    NonPlayingCharacter* follower_ = nullptr;
    bool* followerStationary_ = nullptr;
    bool* followerWalking_ = nullptr;
    bool* followerRunning_ = nullptr;
    int32_t* followerDirection_ = nullptr;
    int32_t* followerTimer_ = nullptr;
    KeptField<const CoordinateRecord> target_;
    KeptField<const bool> targetStationary_;
    KeptField<const bool> targetWalking_;
    KeptField<const bool> targetRunning_;
    KeptField<const int32_t> targetDirection_;
    bool filling_ = true;
    float lastSeenX_ = -1.0f;
    float lastSeenY_ = -1.0f;
    // Set by a map unload; the restart waits for the update after it, once
    // the load and the way in have placed the target.
    bool restartDue_ = false;
};

class AIWEChasePackage : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1150;

    explicit AIWEChasePackage(EngineGlobals& engine) noexcept;
    void Update() override;
    // The standard seven and the speed (a double).
    void SyncPointers(const PackedAddressList& addresses) override;
    void SetTarget(const double* x, const double* y) noexcept {
        targetXAddress_ = x;
        targetYAddress_ = y;
    }
    // Where the first move asks for collisions (the current map unless set).
    void SetCollisionMap(const CollisionMap* map) noexcept { map_ = map; }

    // The standard seven and the character's "TrotSpeed".
    static PackedAddressList BuildSyncPointers(NonPlayingCharacter& character);

private:
    CoordinateRecord* coordinates_ = nullptr;
    MovementState state_;
    double* speedAddress_ = nullptr;
    double speed_ = 0.0;
    const double* targetXAddress_ = nullptr;
    const double* targetYAddress_ = nullptr;
    int32_t targetX_ = 0, targetY_ = 0;
    const CollisionMap* map_ = nullptr;
    // The record's current map, moved through when no map was set.
    CurrentMapCollision currentMap_{engine_};
};
