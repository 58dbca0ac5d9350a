/*
 * Simulates the player character for every world tick and exposes it to scripts and drawing.
 * Update reads the keyboard's named actions (or none while an input lock is held), then hands them
 * to one of three movers: the map mover that uses the collision solver for flat and isometric
 * maps, a side-view mover that steps the box cell by cell, or a screen-bound shooter mover. Each
 * mover works on the same speed, position and jump or buck flags and keeps the collision box in
 * step through UpdateBox. ChooseAppearance turns those flags into one named state, which feeds
 * both the "St|" state variables and the hooked character's animation. The hooked character's
 * ownership moves between the entity manager and the player across a map unload.
 */
#include "world/characters/PlayerTrobin.h"

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "world/ai/AIDrawingList.h"
#include "core/script/LuaManager.h"
#include "world/entities/EntityManager.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/WorldUi.h"
#include "world/shooter/ShooterProjectile.h"

#include <cmath>
#include <cstdio>

namespace {

// About one over the square root of two, so a diagonal step moves about as far as a straight one:
// 0.707² + 0.707² ≈ 1.
constexpr float kDiagonal = 0.707f;
// With the default walk speed of 2.2 a trot moves 2.2 × 1.35 = 2.97 per tick.
constexpr float kTrotFactor = 1.35f;
// The hooked character's picture is 96 by 96; the player's centre sits at
// (48, 75) of it, where its feet are.
constexpr float kCentreOffsetX = 48.0f;
constexpr float kCentreOffsetY = 75.0f;
constexpr int32_t kDisplaySize = 96;
// The walk timer counts 1 to 36 and then returns to 0.
constexpr int32_t kWalkTimerWrap = 36;
constexpr float kShooterSpeed = 3.0f;
constexpr int32_t kWeaponSwitchDelay = 180;
constexpr float kBulletSpeed = 12.0f;
constexpr int32_t kBuckPushFrame = 5;

// The ten "St|" state variables, in the order they are created and synced.
constexpr const char* kStateNames[] = {"Stationary", "Walking",  "Trotting", "Running", "Jumping",
                                       "Hovering",   "Flying",   "Boosting", "Bucking", "Casting"};

// Speeds a held direction gives, per direction code, as multiples of the
// current speed: screen-relative on an isometric map (the view is turned by
// 45 degrees, so "up" on screen is -x -y in the world), plain axes otherwise.
struct DirectionSpeed {
    float x;
    float y;
};
constexpr float d = kDiagonal;
// Indexed by direction code: 0 up, 1 up-right, 2 right, 3 down-right, 4 down, 5 down-left, 6 left,
// 7 up-left.
constexpr DirectionSpeed kScreenRelative[8] = {{-d, -d}, {0, -1}, {d, -d}, {1, 0},
                                               {d, d},   {0, 1},  {-d, d}, {-1, 0}};
// The same codes on plain axes: code 0 is (0, -1), straight down the y axis.
constexpr DirectionSpeed kAxes[8] = {{0, -1}, {d, -d}, {1, 0}, {d, d}, {0, 1}, {-d, d}, {-1, 0}, {-d, -d}};

}  // namespace

// Accepts 0 to 4 and leaves weaponIndex untouched on refusal, so a refused key keeps the current
// weapon.
bool PlayerWeaponState::SelectWeapon(int32_t index) noexcept {
    if (index < 0 || index > 4) return false;
    weaponIndex = index;
    return true;
}

// The actions one tick reads, already resolved for opposed pairs.
struct PlayerTrobin::Actions {
    bool up = false, down = false, left = false, right = false;
    bool runToggle = false, trotToggle = false, sideTrotToggle = false, runHold = false;
    bool jump = false, buck = false;
    std::array<bool, 5> weapon{};

    // The direction code of the held directions; -1 when none counts.
    int32_t Direction() const noexcept {
        // Diagonals are tested first, so up plus right gives 1 rather than 0; opposed keys were
        // already cleared in ReadActions.
        if (up && right) return 1;
        if (down && right) return 3;
        if (down && left) return 5;
        if (up && left) return 7;
        if (up) return 0;
        if (right) return 2;
        if (down) return 4;
        if (left) return 6;
        return -1;
    }
};

PlayerTrobin::PlayerTrobin(EngineGlobals& engine, KeyboardManager* keyboard)
    : weapon_(std::make_unique<PlayerWeaponState>()), engine_(engine), keyboard_(keyboard) {
    type = kTypeCode;
    // Collision box about the centre: 10 wide in x and y, 28 high, reaching from the feet (z
    // offset 0) up to -28, since negative z is up.
    coordinates_.offsetXMin = -5.0;
    coordinates_.offsetXMax = 5.0;
    coordinates_.offsetYMin = -5.0;
    coordinates_.offsetYMax = 5.0;
    coordinates_.offsetZMin = -28.0;
    coordinates_.offsetZMax = 0.0;
    coordinates_.sizeX = 18.0;
    coordinates_.sizeY = 26.0;
    coordinates_.sizeZ = 28.0;
    // The box is built before anything reads the coordinates, from the starting position (0, 0,
    // -150).
    UpdateBox();
    BuildStateVariables();
    drawingList_ = std::make_unique<AIDrawingList>(engine_, &displayTime_, &displayFacing_);
    // The display image needs Allegro; without it the player simply has none.
    if (al_is_system_installed()) display_ = BitmapWrapper::Create(kDisplaySize, kDisplaySize, nullptr);
    // The router reads the engine's player pointer each time, not this object, so it only reaches
    // this player while the record points at it.
    RegisterPlayerRouter(engine);
}

PlayerTrobin::~PlayerTrobin() {
    // Between a map's unload and the re-registration the player alone holds
    // its hooked character.
    if (hookedUnregistered_) {
        // Detach first, so the character is told it has no owner before it is deleted.
        NonPlayingCharacter* hooked = hookedNPC_;
        AttachHookedNPC(nullptr, nullptr);
        delete hooked;
    }
    // The entity manager may outlive the player: the character must not
    // report back to it.
    AttachHookedNPC(nullptr, nullptr);
    // Drops the display, the state variables, the locks and the drawing list; the drawing list
    // held pointers to this player's display fields.
    ReleaseResources();
}

void PlayerTrobin::ReleaseResources() {
    display_.reset();
    stateVariables_.Clear();
    inputLocks_.Clear();
    drawingList_.reset();
}

void PlayerTrobin::BuildStateVariables() {
    // Each value is a separate bool owned by the list, so its address stays fixed while other
    // names are added.
    for (const char* name : kStateNames) stateVariables_.Add(name, std::make_unique<bool>(false));
}

void PlayerTrobin::GetPosition(int32_t* x, int32_t* y, int32_t* z) {
    // Any null pointer is skipped, so a caller can ask for a single axis.
    if (x != nullptr) *x = StepCount(xPos_);
    if (y != nullptr) *y = StepCount(yPos_);
    if (z != nullptr) *z = StepCount(zPos_);
}

void PlayerTrobin::SetGameMode(int32_t mode) {
    // Axis mode (100) sets both isometric input and axis input; any other mode value clears all
    // four flags except isometric input for 1.
    isometricInput_ = mode == kModeIsometric || mode == kModeAxis;
    axisInput_ = mode == kModeAxis;
    sideView_ = mode == kModeSideView;
    shooterMode_ = mode == kModeShooter;
}

void PlayerTrobin::SetPosition(float x, float y, float z) {
    // The stored position is the picture's top-left corner: SetPosition(100, 200, 0) stores (52,
    // 125, 0), and UpdateBox puts the centre back at (100, 200).
    xPos_ = x - kCentreOffsetX;
    yPos_ = y - kCentreOffsetY;
    zPos_ = z;
    UpdateBox();
}

void PlayerTrobin::SetPositionRaw(float x, float y, float z) {
    // No offset here: SetPositionRaw(100, 200, 0) leaves the centre at (148, 275).
    xPos_ = x;
    yPos_ = y;
    zPos_ = z;
    UpdateBox();
}

void PlayerTrobin::UpdateBox() {
    // Centre is derived from the position and never the other way here; movers that move the box
    // copy the centre back into the position.
    coordinates_.centreX = static_cast<double>(xPos_) + kCentreOffsetX;
    coordinates_.centreY = static_cast<double>(yPos_) + kCentreOffsetY;
    coordinates_.centreZ = static_cast<double>(zPos_);
    coordinates_.RebuildBox();
}

void PlayerTrobin::AddInputLock(std::string_view name) {
    // A second add of the same name does nothing, so one RemoveInputLock always frees that name.
    if (inputLocks_.Find(name) == nullptr) inputLocks_.Add(name, std::make_unique<bool>(true));
}

void PlayerTrobin::RemoveInputLock(std::string_view name) { inputLocks_.Remove(name); }

bool PlayerTrobin::HasInputLock(std::string_view name) const { return inputLocks_.Find(name) != nullptr; }

void PlayerTrobin::SetDataSlot(int32_t index, std::string_view section, std::string_view catalogue,
                               std::string_view heading, std::string_view name) {
    // Indices outside 0 to 3 are ignored silently.
    if (index < 0 || index >= static_cast<int32_t>(shadowSlots_.size())) return;
    const DataLibrary* library = engine_.dataLibrary;
    // Without a data library the slot is cleared to null rather than kept.
    shadowSlots_[static_cast<size_t>(index)] =
        library != nullptr ? library->GetEntry(section, catalogue, heading, name) : nullptr;
}

const CatalogueEntry* PlayerTrobin::GetDataSlot(int32_t index) const noexcept {
    if (index < 0 || index >= static_cast<int32_t>(shadowSlots_.size())) return nullptr;
    return shadowSlots_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- input

const KeyRecord* PlayerTrobin::FindAction(std::string_view name) const {
    // With no keyboard manager every action reads as neither held nor pressed.
    if (keyboard_ == nullptr) return nullptr;
    return keyboard_->GetActionTable().Find(name);
}

PlayerTrobin::Actions PlayerTrobin::ReadActions() const {
    // Keys typed into a text box are text, not steps or jumps.
    if (keyboard_ != nullptr && keyboard_->HasTextFocus()) return {};
    const auto held = [this](std::string_view name) {
        const KeyRecord* record = FindAction(name);
        return record != nullptr && record->held;
    };
    const auto pressed = [this](std::string_view name) {
        const KeyRecord* record = FindAction(name);
        return record != nullptr && record->pressed;
    };
    Actions actions;
    // Opposed directions cancel: holding both counts as neither.
    const bool up = held("Up"), down = held("Down"), left = held("Left"), right = held("Right");
    // Example: up and down both held gives up = down = false, so Direction returns -1 unless left
    // or right is held.
    actions.up = up && !down;
    actions.down = down && !up;
    actions.left = left && !right;
    actions.right = right && !left;
    // Toggles use the one-tick "pressed" edge so holding the key flips them once; RunHold uses
    // "held" because it acts only while down.
    actions.runToggle = pressed("RunToggle");
    actions.trotToggle = pressed("TrotToggle");
    actions.sideTrotToggle = pressed("TrotTroggle");
    actions.runHold = held("RunHold");
    actions.jump = pressed("Jump");
    actions.buck = pressed("Buck");
    constexpr const char* kWeapons[] = {"Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5"};
    // Every weapon key is read; ShooterUpdate decides which one wins.
    for (size_t i = 0; i < actions.weapon.size(); ++i) actions.weapon[i] = pressed(kWeapons[i]);
    return actions;
}

void PlayerTrobin::ChooseSpeed(const Actions& actions, bool trotPressed) {
    // Toggles flip before the speed is chosen, so the new state applies on the same tick.
    if (actions.runToggle) runToggle_ = !runToggle_;
    if (trotPressed) trotToggle_ = !trotToggle_;
    currentSpeed_ = walkSpeed_;
    running_ = false;
    // Holding the run key runs while the toggle is off and walks while it is on.
    if (actions.runHold != runToggle_) {
        currentSpeed_ = runSpeed_;
        running_ = true;
    } else if (trotToggle_) {
        // Trot only applies when not running: runToggle_ on and RunHold up gives run speed 5.0
        // whatever trotToggle_ holds.
        currentSpeed_ = walkSpeed_ * kTrotFactor;
    }
}

// ---------------------------------------------------------------- update

void PlayerTrobin::Update() {
    // Recomputed each tick, so IsLockActive reports whether the last Update ran locked.
    lockActive_ = false;
    if (inputLocks_.Count() > 0) {
        lockActive_ = true;
        // Every action reads released this tick; movement, gravity and the
        // animation go on.
        if (keyboard_ != nullptr) keyboard_->ResetActions();
    }
    // Locked ticks feed empty actions, which the movers read as no direction, no jump and no buck.
    const Actions actions = lockActive_ ? Actions{} : ReadActions();
    // Side view takes precedence over every other flag, then isometric input, so shooter mode only
    // runs when both are off.
    if (sideView_) {
        SideViewUpdate(actions);
    } else if (isometricInput_) {
        MapUpdate(actions, true);
    } else if (!shooterMode_) {
        MapUpdate(actions, false);
    } else {
        ShooterUpdate(actions);
    }
    SyncStateVariables();
}

bool PlayerTrobin::OnGround(bool isometricGround) const {
    // Without isometric ground the floor is the plane z = 0, and any z at or below it (larger
    // values) counts as ground.
    if (!isometricGround) return zPos_ >= 0.0f;
    // Asks the map whether the row just under the box bottom is blocked.
    return IsBlockedUnder(coordinates_, 3, StepCount(coordinates_.boxZMax + 1.0), Map());
}

void PlayerTrobin::ClampZSpeed() noexcept {
    // Caps vertical speed at ±7 per tick in either direction.
    if (zSpeed_ > zSpeedMax_) zSpeed_ = zSpeedMax_;
    if (zSpeed_ < zSpeedMin_) zSpeed_ = zSpeedMin_;
}

void PlayerTrobin::MapUpdate(const Actions& actions, bool isometricGround) {
    // The flat mode has no trot action; the toggle keeps its value.
    const bool flat = !isometricInput_;
    // Only isometric input passes the trot edge, so in flat mode trotToggle_ keeps its last value.
    ChooseSpeed(actions, !flat && actions.trotToggle);
    UpdateBox();
    onGround_ = OnGround(isometricGround);
    if (onGround_) {
        GroundHandler(actions);
    } else {
        AirHandler();
    }
    ClampZSpeed();

    UpdateBox();
    // The solver moves the box, not the position; the position is then taken from the moved
    // centre.
    MoveBodyWithCollision(xSpeed_, ySpeed_, zSpeed_, coordinates_, Map());
    // Reverses UpdateBox: position = centre minus the picture offset.
    xPos_ = ClampToFloat(coordinates_.centreX) - kCentreOffsetX;
    yPos_ = ClampToFloat(coordinates_.centreY) - kCentreOffsetY;
    zPos_ = ClampToFloat(coordinates_.centreZ);
    UpdateBox();

    // Landing is found after the move of the tick.
    onGround_ = OnGround(isometricGround);
    // A jump started this tick has already lifted the box, so it is not cancelled here unless the
    // move failed to leave the ground.
    if ((jumping_ || falling_) && onGround_) {
        zSpeed_ = 0.0f;
        jumping_ = false;
        falling_ = false;
    }
}

void PlayerTrobin::GroundHandler(const Actions& actions) {
    // groundTicks_ counts ticks since landing; ChooseAppearance shows the landing pose for its
    // first three.
    ++groundTicks_;
    standing_ = false;
    // -1 means no direction, which stops the player and resets the walk animation.
    const int32_t held = actions.Direction();
    if (held < 0) {
        xSpeed_ = 0.0f;
        ySpeed_ = 0.0f;
        walkTimer_ = 0;
        standing_ = true;
    } else {
        // Axis mode uses the plain table even though it also sets isometricInput_.
        const DirectionSpeed& unit = (isometricInput_ && !axisInput_) ? kScreenRelative[held] : kAxes[held];
        direction_ = held;
        xSpeed_ = currentSpeed_ * unit.x;
        ySpeed_ = currentSpeed_ * unit.y;
    }

    // Jump starts at -5 and gravity adds 0.3 per tick, so the rise stops after about 17 ticks (-5
    // + 17 × 0.3 = 0.1).
    if (actions.jump && !jumping_) {
        jumping_ = true;
        airTicks_ = 0;
        groundTicks_ = 0;
        zSpeed_ = jumpSpeed_;
    }
    // A buck press during a buck is ignored; the buck runs to its last frame.
    if (actions.buck && !bucking_) {
        bucking_ = true;
        buckTick_ = 0;
        buckFrame_ = 0;
    }
    // The buck only advances on ground ticks, so it pauses while the player is in the air.
    if (bucking_) HandleBuck();

    if (standing_) {
        walkTimer_ = 0;
    } else {
        AdvanceWalkTimer();
    }
}

void PlayerTrobin::HandleBuck() {
    buckInProgress_ = true;
    // The push happens once per buck, on the first tick of frame 5, which is 10 + 4 × 6 = 34 ticks
    // in.
    if (buckFrame_ == kBuckPushFrame && buckTick_ == 0) PushObjects();
    ++buckTick_;
    // Frame durations sum to 58 ticks for the whole buck.
    if (buckTick_ >= buckDurations_[static_cast<size_t>(buckFrame_)]) {
        ++buckFrame_;
        buckTick_ = 0;
        // Resetting at buckFrameCount_ keeps buckFrame_ a valid index into the nine durations.
        if (buckFrame_ >= buckFrameCount_) {
            bucking_ = false;
            buckInProgress_ = false;
            buckFrame_ = 0;
        }
    }
}

void PlayerTrobin::PushObjects() {
    EntityManager* entities = engine_.entityManager;
    if (entities == nullptr) return;
    // The hind hooves strike behind the player: to its right when it faces
    // up or right, to its left otherwise.
    const bool facingRight = direction_ >= 0 && direction_ <= 4;
    // Offsets are from the picture's top-left corner; the sign passed below follows the side being
    // struck.
    const int32_t x = StepCount(xPos_ + (facingRight ? 90.0f : 9.0f));
    const int32_t y = StepCount(yPos_ + 61.0f);
    entities->ForEachObject(x, y, 2, facingRight ? 4.0f : -4.0f, 0.0f, -5.0f);
}

void PlayerTrobin::AirHandler() {
    if (jumping_) {
        // jumping_ and falling_ both pull by gravity, but only a jump counts air ticks for the
        // jump pose.
        zSpeed_ += gravity_;
        ++airTicks_;
        groundTicks_ = 0;
    } else if (falling_) {
        zSpeed_ += gravity_;
        groundTicks_ = 0;
    } else {
        // Walked off an edge: gravity starts next tick.
        falling_ = true;
    }
}

void PlayerTrobin::AdvanceWalkTimer() {
    // Example: from 36 the next call makes 37 and wraps to 0.
    ++walkTimer_;
    if (walkTimer_ > kWalkTimerWrap) walkTimer_ = 0;
}

// ---------------------------------------------------------------- side view

bool PlayerTrobin::SideViewOnGround() const {
    // In side view the map's y is the height and its z plays no part.
    const int32_t row = StepCount(coordinates_.boxZMax + 1.0);
    // Scans each column the box covers at the row just below its bottom; one blocked cell is
    // enough.
    for (int32_t x = StepCount(coordinates_.boxXMin); x < coordinates_.boxXMax; ++x) {
        if (Map().IsBlocked(x, row, 0)) return true;
    }
    return false;
}

void PlayerTrobin::SideViewUpdate(const Actions& actions) {
    // The side view reads its trot toggle from the action "TrotTroggle".
    ChooseSpeed(actions, actions.sideTrotToggle);
    // The side view has no depth, so y is pinned to 0 every tick.
    yPos_ = 0.0f;
    // Side view only faces right (2) or left (6); any other facing from a map mode becomes right.
    if (direction_ != 2 && direction_ != 6) direction_ = 2;
    UpdateBox();
    onGround_ = SideViewOnGround();
    if (onGround_) {
        SideViewGround(actions);
    } else {
        SideViewAir(actions);
    }
    // Also caps the doubled jump speed: 2 × -5 = -10 becomes -7.
    ClampZSpeed();
    UpdateBox();
    SideViewStep();
    UpdateBox();
    onGround_ = SideViewOnGround();
    if (onGround_) {
        zSpeed_ = 0.0f;
        // Landing gives back the double jump.
        doubleJump_ = false;
        jumping_ = false;
        falling_ = false;
    }
}

void PlayerTrobin::SideViewGround(const Actions& actions) {
    ++groundTicks_;
    if (actions.left) {
        direction_ = 6;
        xSpeed_ = -currentSpeed_;
    } else if (actions.right) {
        direction_ = 2;
        xSpeed_ = currentSpeed_;
    } else {
        xSpeed_ = 0.0f;
        walkTimer_ = 0;
    }
    if (actions.jump && !jumping_) {
        jumping_ = true;
        airTicks_ = 0;
        groundTicks_ = 0;
        // Side-view jumps start at twice the jump speed, then are capped to -7 by ClampZSpeed.
        zSpeed_ = 2.0f * jumpSpeed_;
        // The jump keeps the speed it left the ground with.
        airSpeedLimit_ = currentSpeed_;
    }
    if (!standing_) AdvanceWalkTimer();
}

void PlayerTrobin::SideViewAir(const Actions& actions) {
    zSpeed_ += gravity_;
    // A second jump is allowed once per air time, whether the player left the ground by jumping or
    // by falling.
    if (actions.jump && !doubleJump_) {
        jumping_ = true;
        doubleJump_ = true;
        airTicks_ = 0;
        groundTicks_ = 0;
        zSpeed_ = 2.0f * jumpSpeed_;
    } else if (jumping_) {
        ++airTicks_;
        groundTicks_ = 0;
        if (actions.left) {
            // The facing only turns once the speed is no longer carrying the player the other way;
            // each held tick steers by 0.2.
            if (direction_ == 2 && xSpeed_ <= 0.0f) direction_ = 6;
            xSpeed_ -= 0.2f;
        }
        if (actions.right) {
            if (direction_ == 6 && xSpeed_ > 0.0f) direction_ = 2;
            xSpeed_ += 0.2f;
        }
    } else if (falling_) {
        groundTicks_ = 0;
    }
    // Applies in every air branch, including a plain fall, using the limit from the last ground
    // jump (0.0 before any).
    if (xSpeed_ > airSpeedLimit_) xSpeed_ = airSpeedLimit_;
    if (xSpeed_ < -airSpeedLimit_) xSpeed_ = -airSpeedLimit_;
}

bool PlayerTrobin::SideColumnFree(int32_t x) const {
    // A column is free when every cell from the box top to its bottom is unblocked.
    for (int32_t z = StepCount(coordinates_.boxZMin); z < coordinates_.boxZMax; ++z) {
        if (Map().IsBlocked(x, z, 0)) return false;
    }
    return true;
}

bool PlayerTrobin::SideRowFree(int32_t z) const {
    for (int32_t x = StepCount(coordinates_.boxXMin); x < coordinates_.boxXMax; ++x) {
        if (Map().IsBlocked(x, z, 0)) return false;
    }
    return true;
}

void PlayerTrobin::SideViewStep() {
    int32_t stepsX = StepCount(xSpeed_);
    int32_t stepsZ = StepCount(zSpeed_);
    // Alternates one-unit x and z steps, so a move of 3 across and -2 up goes x, z, x, z, x over
    // three passes.
    for (int32_t pass = 0; pass < kMovementPassLimit; ++pass) {
        if (stepsX == 0 && stepsZ == 0) return;
        if (stepsX != 0) {
            const int32_t dir = stepsX > 0 ? 1 : -1;
            const double column = dir > 0 ? coordinates_.boxXMax + 1.0 : coordinates_.boxXMin - 1.0;
            if (SideColumnFree(StepCount(column))) {
                xPos_ += static_cast<float>(dir);
                UpdateBox();
            }
            // A blocked step is still used up, so the player stops at the wall instead of retrying
            // it.
            stepsX -= dir;
        }
        if (stepsZ != 0) {
            const int32_t dir = stepsZ > 0 ? 1 : -1;
            const double row = dir > 0 ? coordinates_.boxZMax + 1.0 : coordinates_.boxZMin - 1.0;
            if (SideRowFree(StepCount(row))) {
                zPos_ += static_cast<float>(dir);
                UpdateBox();
            }
            stepsZ -= dir;
        }
    }
    if (stepsX != 0 || stepsZ != 0) std::fprintf(stderr, "Movement loop got caught\n");
}

// ---------------------------------------------------------------- shooter

void PlayerTrobin::ShooterUpdate(const Actions& actions) {
    if (weapon_ == nullptr) return;
    direction_ = 2;
    UpdateBox();
    // Up moves toward smaller z, matching the screen's y growing downward.
    zSpeed_ = actions.up ? -kShooterSpeed : (actions.down ? kShooterSpeed : 0.0f);
    xSpeed_ = actions.left ? -kShooterSpeed : (actions.right ? kShooterSpeed : 0.0f);

    // Only the first pressed key, in order 1 to 5, is considered; the loop stops even when the
    // choice is refused.
    for (size_t i = 0; i < actions.weapon.size(); ++i) {
        if (!actions.weapon[i]) continue;
        // Weapon 5 does not exist: the selector refuses it and nothing changes.
        if (weapon_->SelectWeapon(static_cast<int32_t>(i) + 1)) weapon_->fireCountdown = kWeaponSwitchDelay;
        break;
    }
    // The countdown drops before the fire check, so the 1 FireAt leaves is 0 again by the next
    // tick's check and a held mouse fires each tick.
    if (weapon_->fireCountdown > 0) --weapon_->fireCountdown;
    const WorldUi* ui = engine_.worldUi;
    // Switching weapon sets the countdown to 180, holding fire for 180 ticks.
    if (ui != nullptr && ui->IsMouseDown() && weapon_->fireCountdown < 1) FireAt(ui->MouseX(), ui->MouseY());

    const EngineGlobals& g = engine_;
    xPos_ += xSpeed_;
    zPos_ += zSpeed_;
    // Position is kept within 0 to screen width in x and 0 to screen height in z.
    if (xPos_ > static_cast<float>(g.screenWidth)) xPos_ = static_cast<float>(g.screenWidth);
    if (xPos_ < 0.0f) xPos_ = 0.0f;
    if (zPos_ > static_cast<float>(g.screenHeight)) zPos_ = static_cast<float>(g.screenHeight);
    if (zPos_ < 0.0f) zPos_ = 0.0f;
    AdvanceWalkTimer();
}

void PlayerTrobin::FireAt(float x, float y) {
    EntityManager* entities = engine_.entityManager;
    if (entities == nullptr) return;
    auto bullet = std::make_unique<ShooterMachineGunBullet>(engine_);
    // The bullet starts at the player's centre with y fixed at 0.
    bullet->SetCoordinates(StepCount(coordinates_.centreX), 0, StepCount(coordinates_.centreZ));
    bullet->Bounds().RebuildBox();
    bullet->Fire(x, y, kBulletSpeed);
    weapon_->fireCountdown = 1;
    // The entity manager takes the bullet; this object keeps no pointer to it.
    entities->RegisterPointer("Object", "XGradiusShot", bullet.release());
}

// ---------------------------------------------------------------- drawing

int32_t PlayerTrobin::GetDrawDepth() {
    if (Map().IsIsometric()) {
        // Example: centre (100, 200) gives (100 + 200 + 28 + 26) / 2 = 177 before StepCount.
        return StepCount((coordinates_.centreX + coordinates_.centreY + coordinates_.sizeZ + coordinates_.sizeY) /
                         2.0);
    }
    // Facing up the head is in front; facing sideways the body reaches back.
    constexpr int32_t kDepthByDirection[8] = {3, -2, -1, -2, 0, -2, -1, -2};
    const int32_t adjust = direction_ >= 0 && direction_ < 8 ? kDepthByDirection[direction_] : 0;
    // Example: facing up with centre y 150.8 gives trunc 150 + 3 = 153.
    return StepCount(std::trunc(coordinates_.centreY) + adjust);
}

PlayerTrobin::Appearance PlayerTrobin::ChooseAppearance() const {
    Appearance look{"", 0, direction_, walkTimer_};
    if (jumping_) {
        look.state = "Jumping";
        // Pose 0 for the first three air ticks, then 1 until falling at 2.7 or faster, about 26
        // ticks into a -5 jump.
        look.time = airTicks_ <= 3 ? 0 : (zSpeed_ >= 2.7f ? 2 : 1);
    } else if (falling_) {
        look.state = "Jumping";
        look.time = 2;
    } else if (bucking_) {
        look.state = "Bucking";
        look.time = buckFrame_;
        // Bucking faces 1 for down-left, left and up-left and 0 for the rest.
        look.facing = direction_ > 4 ? 1 : 0;
    } else if (!standing_) {
        look.state = running_ ? "Running" : (trotToggle_ ? "Trotting" : "Walking");
        look.time = walkTimer_;
    } else if (groundTicks_ > 3) {
        look.state = "Stationary";
        look.walkTimer = 0;
        look.time = 0;
    } else {
        // Just landed: the landing pose.
        look.state = "Jumping";
        look.walkTimer = 3;
        look.time = 3;
    }
    return look;
}

void PlayerTrobin::SyncStateVariables() {
    const Appearance look = ChooseAppearance();
    for (const char* name : kStateNames) {
        // Every branch of ChooseAppearance picks one of these names, so exactly one variable is
        // true after each sync.
        if (bool* value = stateVariables_.Find(name)) *value = look.state == name;
    }
}

void PlayerTrobin::UpdateHookedAppearance() {
    const Appearance look = ChooseAppearance();
    // The appearance may rewrite the walk timer: 0 when stationary and 3 in the landing pose.
    walkTimer_ = look.walkTimer;
    displayState_ = look.state;
    displayTime_ = look.time;
    displayFacing_ = look.facing;
    if (hookedNPC_ == nullptr) return;
    hookedNPC_->SetExclusiveState(displayState_);
    hookedNPC_->SetAnimation(displayTime_, displayFacing_);
    hookedNPC_->RefreshAppearance();
}

// ---------------------------------------------------------------- routing

PropertyRef PlayerTrobin::PointerRouting(const std::string& name) {
    // Each reference points into this player and stays valid only while it lives.
    if (name == "XPos") return PropertyRef::Float(&xPos_);
    if (name == "YPos") return PropertyRef::Float(&yPos_);
    if (name == "ZPos") return PropertyRef::Float(&zPos_);
    if (name == "XSpeed") return PropertyRef::Float(&xSpeed_);
    if (name == "YSpeed") return PropertyRef::Float(&ySpeed_);
    if (name == "ZSpeed") return PropertyRef::Float(&zSpeed_);
    if (name == "Coord") return PropertyRef::Make(PropertyType::Coordinates, &coordinates_);
    if (name == "Direction") return PropertyRef::Int(&direction_);
    if (name == "Health") return PropertyRef::Int(&health_);
    if (name == "DrawXPos") return PropertyRef::Int(&drawXPos_);
    if (name == "DrawYPos") return PropertyRef::Int(&drawYPos_);
    if (name == "XCenter") return PropertyRef::Double(&coordinates_.centreX);
    if (name == "YCenter") return PropertyRef::Double(&coordinates_.centreY);
    if (name == "ZCenter") return PropertyRef::Double(&coordinates_.centreZ);
    if (name == "Display") return PropertyRef::Make(PropertyType::Display, display_.get());
    if (name == "AIDrawingList") return PropertyRef::Make(PropertyType::AIDrawingList, drawingList_.get());
    constexpr std::string_view kStatePrefix = "St|";
    if (name.starts_with(kStatePrefix)) {
        if (bool* value = stateVariables_.Find(std::string_view(name).substr(kStatePrefix.size()))) {
            return PropertyRef::Bool(value);
        }
        std::fprintf(stderr, "Pointer Routing:  Failed, no state variable %s found in Player\n", name.c_str());
    }
    // Unknown names give an empty reference; only unknown "St|" names print a message.
    return {};
}

// ---------------------------------------------------------------- hooked character

void PlayerTrobin::SetHookedNPCScript(std::optional<std::string_view> path) {
    // An empty optional leaves the previous path in place.
    if (path) hookedScript_ = std::string(*path);
}

namespace {
constexpr const char* kHookedName = "PlayerHookedNPC";
}

void PlayerTrobin::CreateHookedNPC() {
    if (!hookedScript_) return;
    EngineGlobals& g = engine_;
    if (g.entityManager == nullptr) return;
    auto* npc = new NonPlayingCharacter(g);
    // Registered and made active before its script runs, so the script finds it by name.
    g.entityManager->RegisterPointer("NPC", kHookedName, npc);
    g.entityManager->SetActiveEntity(npc);
    const std::string script = *hookedScript_;
    if (g.luaManager != nullptr) g.luaManager->ExecuteScript(script, -1);
    // The constructor may have removed the character again.
    if (g.entityManager->GetNPC(kHookedName) != npc) return;
    // Only linked if the script left this same character registered under the name.
    AttachHookedNPC(npc, &npc->GetCoordinates());
}

void PlayerTrobin::AttachHookedNPC(NonPlayingCharacter* npc, CoordinateRecord* coordinates) noexcept {
    // The link runs both ways, so whichever of the two dies first tells the
    // other.
    if (hookedNPC_ != nullptr && hookedNPC_ != npc) hookedNPC_->SetHookOwner(nullptr);
    if (npc != nullptr) npc->SetHookOwner(this);
    hookedNPC_ = npc;
    hookedCoordinates_ = coordinates;
}

void PlayerTrobin::UnregisterHookedNPC() {
    EntityManager* entities = engine_.entityManager;
    if (hookedNPC_ == nullptr || hookedUnregistered_ || entities == nullptr) return;
    RootEntity* taken = entities->UnregisterPointer("NPC", kHookedName);
    // Only our own character moves into the player's keeping; anything else taken out under that
    // name is put back.
    if (taken == hookedNPC_) {
        hookedUnregistered_ = true;
    } else if (taken != nullptr) {
        // Another entity of that name: it is not ours to keep.
        entities->RegisterPointer("NPC", kHookedName, taken);
    }
}

void PlayerTrobin::RegisterHookedNPC() {
    EntityManager* entities = engine_.entityManager;
    if (hookedNPC_ == nullptr || !hookedUnregistered_ || entities == nullptr) return;
    // Back under the entity manager, which owns it again.
    entities->RegisterPointer("NPC", kHookedName, hookedNPC_);
    hookedUnregistered_ = false;
}

void PlayerTrobin::DestroyHookedNPC() {
    if (hookedNPC_ == nullptr) return;
    NonPlayingCharacter* hooked = hookedNPC_;
    AttachHookedNPC(nullptr, nullptr);
    // While unregistered the player owns the character and deletes it at once.
    if (hookedUnregistered_) {
        hookedUnregistered_ = false;
        delete hooked;
        return;
    }
    // Registered: the entity manager owns it and deletes it (at the end of
    // a running walk).
    EntityManager* entities = engine_.entityManager;
    // Only removed if the name still points at this character.
    if (entities != nullptr && entities->GetNPC(kHookedName) == hooked) entities->RemoveEntity("NPC", kHookedName);
}
