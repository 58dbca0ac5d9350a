#pragma once
// The one player character. Each world tick it reads the keyboard by action
// name, picks a speed and a facing, jumps and bucks, and moves its collision
// box through the map with the movement solver. It draws nothing itself: the
// hooked character (a NonPlayingCharacter) shows it, and before every world
// draw the player hands that character its movement state, animation time
// and facing.

#include "core/NamedList.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"
#include "world/Physics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AIDrawingList;
class BitmapWrapper;
class CatalogueEntry;
class KeyboardManager;
class NonPlayingCharacter;
struct KeyRecord;
struct EngineGlobals;

// The shooter mode's weapon: which one is selected and how many ticks are
// left until it may fire.
struct PlayerWeaponState {
    int32_t weaponIndex = 1;
    int32_t fireCountdown = 0;

    // Only weapons 0 to 4 exist; anything else is refused.
    bool SelectWeapon(int32_t index) noexcept;
};

class PlayerTrobin : public RootEntity {
public:
    static constexpr uint32_t kTypeCode = 3999;

    // Game modes: the flags each one sets.
    static constexpr int32_t kModeFlat = 0;
    static constexpr int32_t kModeIsometric = 1;
    static constexpr int32_t kModeSideView = 2;
    static constexpr int32_t kModeShooter = 3;
    static constexpr int32_t kModeAxis = 100;

    // Reads actions from the keyboard manager's action table (none: every
    // action reads released). The record is where the entity manager, Lua,
    // the data library and the GUI are found: the player comes into being
    // before most of them.
    PlayerTrobin(EngineGlobals& engine, KeyboardManager* keyboard);
    ~PlayerTrobin() override;
    PlayerTrobin(const PlayerTrobin&) = delete;
    PlayerTrobin& operator=(const PlayerTrobin&) = delete;

    void ReleaseResources() override;
    void GetPosition(int32_t* x, int32_t* y, int32_t* z) override;
    void Update() override;
    int32_t GetDrawDepth() override;

    void SetGameMode(int32_t mode);
    // Only the isometric-input flag; a map load sets it with the map's
    // projection.
    void SetIsometric(bool flag) noexcept { isometricInput_ = flag; }

    // Places the player by its centre (map loading, transitions).
    void SetPosition(float x, float y, float z);
    // Places the player's position itself (scripts).
    void SetPositionRaw(float x, float y, float z);
    // Box and centre from the position.
    void UpdateBox();

    // Input locks are names, so a window and a transition can each hold one;
    // input returns only when every lock is gone.
    void AddInputLock(std::string_view name);
    void RemoveInputLock(std::string_view name);
    bool HasInputLock(std::string_view name) const;
    int32_t InputLockCount() const noexcept { return inputLocks_.Count(); }
    bool IsLockActive() const noexcept { return lockActive_; }

    // Slots 0 to 3 keep the shadow images' catalogue entries; other indices
    // do nothing.
    void SetDataSlot(int32_t index, std::string_view section, std::string_view catalogue, std::string_view heading,
                     std::string_view name);
    const CatalogueEntry* GetDataSlot(int32_t index) const noexcept;

    CoordinateRecord& GetCoordinates() noexcept { return coordinates_; }
    const CoordinateRecord& GetCoordinates() const noexcept { return coordinates_; }

    // Hands the movement state, animation time and facing to the hooked
    // character before a world draw.
    void UpdateHookedAppearance();

    // Property routing of the player's fields ("XPos", "St|Walking", ...).
    PropertyRef PointerRouting(const std::string& name);

    // The hooked character that shows the player.
    void SetHookedNPCScript(std::optional<std::string_view> path);
    const std::optional<std::string>& GetHookedNPCScript() const noexcept { return hookedScript_; }
    void CreateHookedNPC();
    void AttachHookedNPC(NonPlayingCharacter* npc, CoordinateRecord* coordinates) noexcept;
    // The map unload takes the hooked character out of the entity lists
    // before it deletes every entity, and puts it back afterwards.
    void UnregisterHookedNPC();
    void RegisterHookedNPC();
    void DestroyHookedNPC();
    NonPlayingCharacter* GetHookedNPC() const noexcept { return hookedNPC_; }

    // Where collisions are asked (the current map unless set).
    void SetCollisionMap(const CollisionMap* map) noexcept { map_ = map; }

    // Read access for the engine and the tests.
    float XPos() const noexcept { return xPos_; }
    float YPos() const noexcept { return yPos_; }
    float ZPos() const noexcept { return zPos_; }
    float XSpeed() const noexcept { return xSpeed_; }
    float YSpeed() const noexcept { return ySpeed_; }
    float ZSpeed() const noexcept { return zSpeed_; }
    float CurrentSpeed() const noexcept { return currentSpeed_; }
    int32_t Direction() const noexcept { return direction_; }
    int32_t Health() const noexcept { return health_; }
    bool IsJumping() const noexcept { return jumping_; }
    bool IsFalling() const noexcept { return falling_; }
    bool IsBucking() const noexcept { return bucking_; }
    bool IsStanding() const noexcept { return standing_; }
    bool IsRunning() const noexcept { return running_; }
    bool HasDoubleJumped() const noexcept { return doubleJump_; }
    bool IsOnGround() const noexcept { return onGround_; }
    int32_t BuckFrame() const noexcept { return buckFrame_; }
    int32_t WalkTimer() const noexcept { return walkTimer_; }
    bool IsShooterMode() const noexcept { return shooterMode_; }
    bool IsSideView() const noexcept { return sideView_; }
    bool IsIsometricInput() const noexcept { return isometricInput_; }
    bool IsAxisInput() const noexcept { return axisInput_; }
    const PlayerWeaponState* GetWeaponState() const noexcept { return weapon_.get(); }
    // What the last UpdateHookedAppearance chose.
    const std::string& DisplayState() const noexcept { return displayState_; }
    int32_t DisplayTime() const noexcept { return displayTime_; }
    int32_t DisplayFacing() const noexcept { return displayFacing_; }

private:
    struct Actions;
    // What the hooked character is shown doing.
    struct Appearance {
        std::string state;
        int32_t time = 0;
        int32_t facing = 0;
        int32_t walkTimer = 0;  // the walking timer after the choice
    };

    const CollisionMap& Map() const noexcept { return map_ != nullptr ? *map_ : currentMap_; }
    Actions ReadActions() const;
    const KeyRecord* FindAction(std::string_view name) const;

    void ChooseSpeed(const Actions& actions, bool trotPressed);
    void ClampZSpeed() noexcept;
    void MapUpdate(const Actions& actions, bool isometricGround);
    bool OnGround(bool isometricGround) const;
    void GroundHandler(const Actions& actions);
    void AirHandler();
    void HandleBuck();
    void PushObjects();
    void SideViewUpdate(const Actions& actions);
    void SideViewGround(const Actions& actions);
    void SideViewAir(const Actions& actions);
    bool SideViewOnGround() const;
    bool SideColumnFree(int32_t x) const;
    bool SideRowFree(int32_t z) const;
    void SideViewStep();
    void ShooterUpdate(const Actions& actions);
    // A machine-gun bullet from the player's centre toward a screen point.
    void FireAt(float x, float y);
    void AdvanceWalkTimer();
    void BuildStateVariables();
    Appearance ChooseAppearance() const;
    // Keeps the "St|" state variables on the state the player is shown in.
    void SyncStateVariables();

    // The hooked character, borrowed from the entity manager.
    NonPlayingCharacter* hookedNPC_ = nullptr;
    CoordinateRecord* hookedCoordinates_ = nullptr;
    // Set while the character is out of the entity lists (a map unload):
    // the player owns it then.
    bool hookedUnregistered_ = false;
    std::optional<std::string> hookedScript_;

    bool shooterMode_ = false;
    std::unique_ptr<PlayerWeaponState> weapon_;
    bool sideView_ = false;

    float xPos_ = 0.0f, yPos_ = 0.0f, zPos_ = -150.0f;
    float xSpeed_ = 0.0f, ySpeed_ = 0.0f, zSpeed_ = 0.0f;
    float airSpeedLimit_ = 0.0f;
    float gravity_ = 0.3f;
    float jumpSpeed_ = -5.0f;
    CoordinateRecord coordinates_;

    float currentSpeed_ = 0.0f;
    float walkSpeed_ = 2.2f;
    float runSpeed_ = 5.0f;
    int32_t health_ = 16;

    std::array<int32_t, 9> buckDurations_ = {10, 6, 6, 6, 6, 4, 5, 5, 10};
    int32_t buckTick_ = 0;
    int32_t buckFrame_ = 0;
    int32_t buckFrameCount_ = 9;
    bool trotToggle_ = false;
    float zSpeedMax_ = 7.0f;
    float zSpeedMin_ = -7.0f;

    // Reads the display time and facing below.
    std::unique_ptr<AIDrawingList> drawingList_;

    int32_t drawXPos_ = 0, drawYPos_ = 0;
    int32_t direction_ = 4;
    int32_t walkTimer_ = 0;
    int32_t walkFrameCount_ = 6;
    int32_t walkFrameDuration_ = 6;
    int32_t airTicks_ = 0;
    int32_t groundTicks_ = 0;
    std::array<const CatalogueEntry*, 4> shadowSlots_{};

    bool standing_ = false, running_ = false, jumping_ = false, doubleJump_ = false, bucking_ = false,
         falling_ = false;
    // The state variables scripts reach through "St|"; a NamedList keeps each
    // value at a fixed address, which watchers rely on.
    NamedList<bool> stateVariables_{10, true};

    int32_t displayFacing_ = 0;
    int32_t displayTime_ = 0;
    std::string displayState_;
    bool runToggle_ = false;

    EngineGlobals& engine_;
    KeyboardManager* keyboard_ = nullptr;
    NamedList<bool> inputLocks_{4, true};

    bool lockActive_ = false;
    bool axisInput_ = false;
    bool isometricInput_ = true;
    std::unique_ptr<BitmapWrapper> display_;
    bool onGround_ = false;
    bool buckInProgress_ = false;

    const CollisionMap* map_ = nullptr;
    // The record's current map, moved through when no map was set.
    CurrentMapCollision currentMap_{engine_};
};

// "Player_SetPosition", "Player_SetGameMode", "Player_GetHealth",
// "Player_Enable" and "Player_Disable" (PlayerBindings.cpp).
ScriptRows PlayerScriptRows();
// "Player_SetPosition" alone, the same row, which is registered again with
// the world enemies' functions.
ScriptRows PlayerSetPositionScriptRow();
// Files the routing of the list name "Player" (the player's fields) in the
// record's routers (PlayerBindings.cpp).
void RegisterPlayerRouter(EngineGlobals& engine);
