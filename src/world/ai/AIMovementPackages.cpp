/*
 * Moves characters for four AI packages, sharing two helpers: DirectionToward picks one of eight
 * directions (or arrival) from integer positions, and StepToward turns that direction and a speed
 * into a step clipped to the remaining distance. Each package is linked by a packed list of field
 * addresses, built by LinkProperties or BuildSyncPointers and read back in the same order by
 * SyncPointers, which sets synced_ only when the addresses the package cannot work without are
 * present. Update runs once per tick. The path package walks to a fixed point, the following
 * package matches its target's recent pace, the trailing package replays the target's moves thirty
 * moves late, and the chase package runs straight at its target.
 */
#include "world/ai/AIMovementPackages.h"

#include "core/NumberConversion.h"
#include "world/characters/NonPlayingCharacter.h"

#include <cmath>
#include <cstdio>

namespace {

// Roughly the square root of one half, so that a diagonal step is as long as a straight one: at
// speed 2 it moves about 1.414 on each axis.
constexpr double kDiagonal = 0.707107;
// Pixels on each side of the path target within which an axis counts as reached.
constexpr int32_t kPathDeadZone = 5;
constexpr int32_t kFollowDeadZone = 10;
// The path package stops once the straight-line distance to its target is at most this.
constexpr double kPathArrival = 10.0;
// The following package stands still while within this straight-line distance of its target.
constexpr double kFollowDistance = 50.0;
// Half-width passed to the collision move of the chase package.
constexpr int32_t kChaseHalfWidth = 3;

// Truncation toward zero into the int range, whatever the double holds.
int32_t Trunc(double value) noexcept { return StepCount(value); }

// Straight-line length of an offset; for example (3, 4) gives 5.
double Distance(double dx, double dy) noexcept { return std::sqrt(dx * dx + dy * dy); }

// The property of the character as an address of the given type, else null.
template <class T>
T* Routed(NonPlayingCharacter& character, const char* name, int32_t type) {
    return character.PointerRouting(name).As<T>(type);
}

// A kept state of the target; one that is missing (or gone) reads as clear.
bool IsSet(const KeptField<const bool>& flag) noexcept {
    const bool* value = flag.Get();
    return value != nullptr && *value;
}

// Run after each move: the animation timer goes up by one and the direction is stored. Each
// address is used only when it is linked.
void Advance(const MovementState& state, int32_t direction) noexcept {
    // A script may have set the timer to the end of the int range.
    if (state.timer != nullptr) *state.timer = SaturatingAdd(*state.timer, 1);
    if (state.direction != nullptr) *state.direction = direction;
}

}  // namespace

// The row comes from y and the column from x, each with a dead zone of d. For example, from (100,
// 100) toward (200, 100) with d 5: y is inside the zone, so row 1, and x is below 195, so kLeft[1]
// is 2, a step of +x. Toward (100, 50) instead, y > 55 gives row 2 and x is inside the zone, so
// kMiddle[2] is 0, a step of -y.
int32_t DirectionToward(int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t d) noexcept {
    // 64 bits: targets and positions come from scripts and may lie anywhere.
    const int64_t x64 = x, y64 = y, tx64 = tx, ty64 = ty;
    // Row 0 means the target lies further along +y, row 2 means it lies back along -y, and row 1
    // means y is inside the dead zone.
    const int row = y64 < ty64 - d ? 0 : (y64 > ty64 + d ? 2 : 1);
    static constexpr int32_t kRight[3] = {5, 6, 7};   // x beyond the target: go -x
    static constexpr int32_t kMiddle[3] = {4, kArrived, 0};
    static constexpr int32_t kLeft[3] = {3, 2, 1};    // x before the target: go +x
    if (x64 > tx64 + d) return kRight[row];
    if (x64 < tx64 - d) return kLeft[row];
    return kMiddle[row];
}

// Any code outside 0 to 7, kArrived among them, returns a zero step.
Step StepToward(int32_t direction, double s, double distanceX, double distanceY) noexcept {
    const double diagonal = s * kDiagonal;
    Step step;
    switch (direction) {
        case 0: step = {0.0, -s}; break;
        case 1: step = {diagonal, -diagonal}; break;
        case 2: step = {s, 0.0}; break;
        case 3: step = {diagonal, diagonal}; break;
        case 4: step = {0.0, s}; break;
        case 5: step = {-diagonal, diagonal}; break;
        case 6: step = {-s, 0.0}; break;
        case 7: step = {-diagonal, -diagonal}; break;
        default: return step;
    }
    // Never past the target on either axis.
    if (std::fabs(std::trunc(step.dx)) > distanceX) step.dx = std::copysign(distanceX, step.dx);
    if (std::fabs(std::trunc(step.dy)) > distanceY) step.dy = std::copysign(distanceY, step.dy);
    return step;
}

// The seven reads must follow the order in which the set-up list appended the addresses, since the
// reader hands them out by position.
StandardLinks ReadStandardLinks(PackedAddressList::Reader& reader) noexcept {
    StandardLinks links;
    links.state.stationary = reader.NextAs<bool>();
    links.state.walking = reader.NextAs<bool>();
    links.state.trotting = reader.NextAs<bool>();
    links.state.running = reader.NextAs<bool>();
    links.coordinates = reader.NextAs<CoordinateRecord>();
    links.state.direction = reader.NextAs<int32_t>();
    links.state.timer = reader.NextAs<int32_t>();
    return links;
}

namespace {

// Builds the standard seven addresses through the base package's linker, routing each property
// name through this character.
PackedAddressList StandardList(NonPlayingCharacter& character) {
    PackedAddressList addresses;
    AIBasePackage::LinkStateProperties(addresses,
                                       [&character](const std::string& name) { return character.PointerRouting(name); });
    return addresses;
}

}  // namespace

// --- AIBasePathPackage -------------------------------------------------------------

AIBasePathPackage::AIBasePathPackage(EngineGlobals& engine) noexcept : AIBasePackage(engine) { type = kTypeCode; }

// The caller's speed address goes after the standard seven, where SyncPointers reads it as the
// eighth entry.
PackedAddressList AIBasePathPackage::LinkProperties(NonPlayingCharacter& character, double* speed) {
    PackedAddressList addresses = StandardList(character);
    addresses.Append(speed);
    return addresses;
}

// The state addresses may be null without blocking updates. Advance checks each one before
// writing.
void AIBasePathPackage::SyncPointers(const PackedAddressList& addresses) {
    PackedAddressList::Reader reader(addresses);
    const StandardLinks links = ReadStandardLinks(reader);
    state_ = links.state;
    coordinates_ = links.coordinates;
    speed_ = reader.NextAs<double>();
    // Without a body to move or a speed to move it at there is nothing to do.
    synced_ = coordinates_ != nullptr && speed_ != nullptr;
}

void AIBasePathPackage::Update() {
    // A target of -1 on either axis, the initial value, means no target, so the package stays
    // idle.
    if (!synced_ || targetX_ == -1 || targetY_ == -1) return;
    CoordinateRecord& body = *coordinates_;
    const int32_t direction = DirectionToward(Trunc(body.centreX), Trunc(body.centreY), targetX_, targetY_,
                                              kPathDeadZone);
    // Distances are whole pixels from the truncated difference: a centre at 103.7 with target 100
    // gives 3.
    distanceX_ = std::abs(static_cast<double>(Trunc(body.centreX - targetX_)));
    distanceY_ = std::abs(static_cast<double>(Trunc(body.centreY - targetY_)));
    // It keeps walking only while outside the dead zone on some axis and more than 10 pixels away.
    // At dx 8 and dy 5 the distance is 9.43, so it stops even though x lies outside the 5-pixel
    // zone.
    if (direction != kArrived && Distance(distanceX_, distanceY_) > kPathArrival) {
        const Step step = StepToward(direction, *speed_, distanceX_, distanceY_);
        body.centreX += step.dx;
        body.centreY += step.dy;
        body.RebuildBox();
        SetMovementState(state_, "Walking");
        Advance(state_, direction);
        return;
    }
    // Each tick spent at the target sets finished_ again and leaves the character standing, facing
    // direction 4 (+y).
    finished_ = true;
    SetMovementState(state_, "Standing");
    if (state_.direction != nullptr) *state_.direction = 4;
}

// --- AIFollowingPackage ------------------------------------------------------------

AIFollowingPackage::AIFollowingPackage(EngineGlobals& engine) noexcept : AIBasePackage(engine) { type = kTypeCode; }

// Each speed routed by name is appended in walk, trot, run order. One that fails to route adds a
// null entry, which keeps synced_ false.
PackedAddressList AIFollowingPackage::LinkProperties(NonPlayingCharacter& character) {
    PackedAddressList addresses = StandardList(character);
    for (const char* name : {"WalkSpeed", "TrotSpeed", "RunSpeed"}) {
        addresses.Append(Routed<double>(character, name, PropertyType::Double));
    }
    return addresses;
}

void AIFollowingPackage::SyncPointers(const PackedAddressList& addresses) {
    PackedAddressList::Reader reader(addresses);
    const StandardLinks links = ReadStandardLinks(reader);
    state_ = links.state;
    coordinates_ = links.coordinates;
    walkSpeed_ = reader.NextAs<double>();
    trotSpeed_ = reader.NextAs<double>();
    runSpeed_ = reader.NextAs<double>();
    synced_ = coordinates_ != nullptr && walkSpeed_ != nullptr && trotSpeed_ != nullptr && runSpeed_ != nullptr;
}

// Reads 0 once the owner of the field is gone. Update checks for that before it reads.
int32_t AIFollowingPackage::GetTargetX() const noexcept {
    const double* x = targetXAddress_.Get();
    return x != nullptr ? Trunc(*x) : 0;
}

int32_t AIFollowingPackage::GetTargetY() const noexcept {
    const double* y = targetYAddress_.Get();
    return y != nullptr ? Trunc(*y) : 0;
}

// Storing the current position as the previous one makes the first history entry the target's real
// move, not its distance from the origin.
void AIFollowingPackage::SetTarget(KeptField<const double> x, KeptField<const double> y) noexcept {
    targetXAddress_ = x;
    targetYAddress_ = y;
    previousX_ = GetTargetX();
    previousY_ = GetTargetY();
}

void AIFollowingPackage::Update() {
    if (!synced_) {
        std::fprintf(stderr, "NPC blocked update, not synched\n");
        return;
    }
    if (targetXAddress_.Get() == nullptr || targetYAddress_.Get() == nullptr) {
        std::fprintf(stderr, "NPC blocked update, no target\n");
        return;
    }
    targetX_ = GetTargetX();
    targetY_ = GetTargetY();
    // How far the target moved this tick, for its average pace.
    history_[static_cast<size_t>(historyIndex_)] =
        Distance(static_cast<double>(targetX_) - previousX_, static_cast<double>(targetY_) - previousY_);
    historyIndex_ = historyIndex_ >= kHistory - 1 ? 0 : historyIndex_ + 1;
    previousX_ = targetX_;
    previousY_ = targetY_;

    CoordinateRecord& body = *coordinates_;
    const int32_t direction =
        DirectionToward(Trunc(body.centreX), Trunc(body.centreY), targetX_, targetY_, kFollowDeadZone);
    distanceX_ = std::abs(static_cast<double>(Trunc(body.centreX - targetX_)));
    distanceY_ = std::abs(static_cast<double>(Trunc(body.centreY - targetY_)));
    // Standing resets the speed to 0, so on setting off again the follower speeds up from rest in
    // steps of 0.3.
    if (Distance(distanceX_, distanceY_) <= kFollowDistance) {
        SetMovementState(state_, "Standing");
        speed_ = 0.0;
        return;
    }

    double sum = 0.0;
    for (double moved : history_) sum += moved;
    const double average = sum / kHistory;
    // The speed climbs by at most speedStep_ a tick toward the average, snaps to it once within a
    // step, and falls by a step when far above it. From 0 toward an average of 2.0 it goes 0.3,
    // 0.6 and so on to 1.8, then to 2.0. With speed 2.0 and an average of 1.0 it drops to 1.7.
    if (average > speed_ + speedStep_) {
        speed_ += speedStep_;
    } else if (average + speedStep_ >= speed_) {
        speed_ = average;
    } else {
        speed_ -= speedStep_;
    }
    // At or above the run speed no branch matches, so the state set on an earlier tick stays.
    if (speed_ == 0.0) {
        SetMovementState(state_, "Standing");
    } else if (speed_ < *walkSpeed_) {
        SetMovementState(state_, "Walking");
    } else if (speed_ < *trotSpeed_) {
        SetMovementState(state_, "Trotting");
    } else if (speed_ < *runSpeed_) {
        SetMovementState(state_, "Running");
    }
    const Step step = StepToward(direction, speed_, distanceX_, distanceY_);
    body.centreX += step.dx;
    body.centreY += step.dy;
    body.RebuildBox();
    Advance(state_, direction);
}

// --- AITrailingPackage -------------------------------------------------------------

AITrailingPackage::AITrailingPackage(EngineGlobals& engine) noexcept : AIBasePackage(engine) { type = kTypeCode; }

// Returns null as soon as one name fails to route. The list holds the character, the three
// booleans and then direction and timer, and it has no trotting entry.
std::unique_ptr<PackedAddressList> AITrailingPackage::BuildSyncPointers(NonPlayingCharacter& character,
                                                                        const std::string& stationary,
                                                                        const std::string& walking,
                                                                        const std::string& running) {
    auto addresses = std::make_unique<PackedAddressList>();
    addresses->Append(&character);
    for (const std::string* name : {&stationary, &walking, &running}) {
        bool* value = character.PointerRouting(*name).As<bool>(PropertyType::Bool);
        if (value == nullptr) return nullptr;
        addresses->Append(value);
    }
    for (const char* name : {"AnimDirection", "AnimTimer"}) {
        int32_t* value = Routed<int32_t>(character, name, PropertyType::Int);
        if (value == nullptr) return nullptr;
        addresses->Append(value);
    }
    return addresses;
}

void AITrailingPackage::SyncPointers(const PackedAddressList& addresses) {
    PackedAddressList::Reader reader(addresses);
    follower_ = reader.NextAs<NonPlayingCharacter>();
    followerStationary_ = reader.NextAs<bool>();
    followerWalking_ = reader.NextAs<bool>();
    followerRunning_ = reader.NextAs<bool>();
    followerDirection_ = reader.NextAs<int32_t>();
    followerTimer_ = reader.NextAs<int32_t>();
    // Only the follower itself is required. Each state address is checked where it is written.
    synced_ = follower_ != nullptr;
}

void AITrailingPackage::SetTargetPointers(KeptField<const CoordinateRecord> coordinates,
                                          KeptField<const bool> stationary, KeptField<const bool> walking,
                                          KeptField<const bool> running,
                                          KeptField<const int32_t> direction) noexcept {
    target_ = coordinates;
    targetStationary_ = stationary;
    targetWalking_ = walking;
    targetRunning_ = running;
    targetDirection_ = direction;
}

// Resets every slot to a default record, so the trail fills from empty again.
void AITrailingPackage::Restart(const CoordinateRecord& target) noexcept {
    restartDue_ = false;
    trail_.fill(TrailRecord{});
    trailIndex_ = 0;
    filling_ = true;
    // The target's place now is where it arrived, not a move of it.
    lastSeenX_ = ClampToFloat(target.centreX);
    lastSeenY_ = ClampToFloat(target.centreY);
    // Where a replayed move would put it.
    follower_->SetPosition(Trunc(target.centreX), Trunc(target.centreY + 1.0), 0);
    StandFollower();
}

void AITrailingPackage::RecordTarget(TrailRecord& record, const CoordinateRecord& target) const noexcept {
    record.x = target.centreX;
    record.y = target.centreY;
    record.z = target.centreZ;
    record.stationary = IsSet(targetStationary_);
    record.walking = IsSet(targetWalking_);
    record.running = IsSet(targetRunning_);
    const int32_t* direction = targetDirection_.Get();
    record.direction = direction != nullptr ? *direction : 4;
    // A target with no state flag set is recorded as stationary, so a replayed record always sets
    // one of the follower's flags.
    if (!record.stationary && !record.walking && !record.running) record.stationary = true;
}

void AITrailingPackage::StandFollower() noexcept {
    if (followerStationary_ != nullptr) *followerStationary_ = true;
    if (followerWalking_ != nullptr) *followerWalking_ = false;
    if (followerRunning_ != nullptr) *followerRunning_ = false;
    if (followerTimer_ != nullptr) *followerTimer_ = 0;
}

// While filling, each move of the target is stored in the next of the 30 slots and the follower
// stands. After that, each move places the follower at the slot under trailIndex_, recorded 30
// moves earlier, then overwrites that slot with the target's current state. For example, the 31st
// move sends the follower to the first recorded place and stores the new one in slot 0.
void AITrailingPackage::Update() {
    // Nothing to follow before the target is known either, or once it is
    // gone.
    const CoordinateRecord* target = target_.Get();
    if (!synced_ || target == nullptr) return;
    if (restartDue_) {
        Restart(*target);
        return;
    }
    // Positions are compared as floats, so changes too small for float precision do not count as
    // moves.
    const float seenX = ClampToFloat(target->centreX);
    const float seenY = ClampToFloat(target->centreY);
    const bool moved = seenX != lastSeenX_ || seenY != lastSeenY_;
    TrailRecord& record = trail_[static_cast<size_t>(trailIndex_)];

    if (filling_) {
        if (moved) {
            RecordTarget(record, *target);
            if (++trailIndex_ >= kTrailLength) {
                filling_ = false;
                trailIndex_ = 0;
            }
        }
        StandFollower();
    } else if (!moved) {
        StandFollower();
        return;
    } else {
        follower_->SetPosition(Trunc(record.x), Trunc(record.y + 1.0), 0);
        if (followerStationary_ != nullptr) *followerStationary_ = record.stationary;
        if (followerWalking_ != nullptr) *followerWalking_ = record.walking;
        if (followerRunning_ != nullptr) *followerRunning_ = record.running;
        if (followerDirection_ != nullptr) *followerDirection_ = record.direction;
        RecordTarget(record, *target);
        trailIndex_ = trailIndex_ >= kTrailLength - 1 ? 0 : trailIndex_ + 1;
        if (followerTimer_ != nullptr) *followerTimer_ = SaturatingAdd(*followerTimer_, 1);
    }
    lastSeenX_ = seenX;
    lastSeenY_ = seenY;
}

// --- AIWEChasePackage --------------------------------------------------------------

AIWEChasePackage::AIWEChasePackage(EngineGlobals& engine) noexcept : AIBasePackage(engine) { type = kTypeCode; }

// The chase package uses the character's trot speed as its speed, even though it shows the running
// state.
PackedAddressList AIWEChasePackage::BuildSyncPointers(NonPlayingCharacter& character) {
    PackedAddressList addresses = StandardList(character);
    addresses.Append(Routed<double>(character, "TrotSpeed", PropertyType::Double));
    return addresses;
}

void AIWEChasePackage::SyncPointers(const PackedAddressList& addresses) {
    PackedAddressList::Reader reader(addresses);
    const StandardLinks links = ReadStandardLinks(reader);
    state_ = links.state;
    coordinates_ = links.coordinates;
    speedAddress_ = reader.NextAs<double>();
    synced_ = coordinates_ != nullptr && speedAddress_ != nullptr;
}

void AIWEChasePackage::Update() {
    if (!synced_) {
        std::fprintf(stderr, "AI blocked update, not synched\n");
        return;
    }
    // These are plain addresses, unlike the other packages' kept fields, so only null is detected.
    if (targetXAddress_ == nullptr || targetYAddress_ == nullptr) {
        std::fprintf(stderr, "AI blocked update, no target\n");
        return;
    }
    targetX_ = Trunc(*targetXAddress_);
    targetY_ = Trunc(*targetYAddress_);
    CoordinateRecord& body = *coordinates_;
    // atan2 gives the heading from the centre to the truncated target. For example, a target 30
    // along +x and 40 along +y, at speed 5, gives a step of 3 and 4.
    const double angle = std::atan2(targetY_ - body.centreY, targetX_ - body.centreX);
    speed_ = *speedAddress_;
    SetMovementState(state_, "Running");
    const double dx = std::cos(angle) * speed_;
    const double dy = std::sin(angle) * speed_;
    // The solver's move, then the same step once more without a map test:
    // an enemy rushes a little faster than it walks.
    MoveBodyWithCollisionRadius(kChaseHalfWidth, dx, dy, 0.0, body, map_ != nullptr ? *map_ : currentMap_);
    body.centreX += dx;
    body.centreY += dy;
    body.RebuildBox();
    // The direction is stored as 0 whatever the heading.
    Advance(state_, 0);
}
