#pragma once
// The world's scripted characters.
//
// A NonPlayingCharacter stands somewhere in the map with a collision box, is
// drawn from its drawing list into an image of its own (with a shadow under
// it), keeps named boolean state variables that its animation states watch,
// keeps script variables of its own, and is steered by a queue of AI
// packages: the head package runs once per tick for as many ticks as it was
// queued for (or until it reports finished); with an empty queue the
// character's default script runs instead.
//
// NPCStaticDialogue adds a click: pressing and releasing the mouse over the
// character opens its conversation in the dialogue window.
//
// Characters are owned by the entity manager, which deletes them on a map
// unload; the one exception is the player's hooked character, which the
// player takes out of the lists around every unload.

#include "core/PropertyManager.h"
#include "core/Queues.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"
#include "world/Physics.h"
#include "world/ai/AIDrawingList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AIBasePackage;
class AIDrawingList;
class BitmapWrapper;
class Camera;
class PlayerTrobin;
struct EngineGlobals;
class ScriptVariableList;

// The engine's four shadow images (large, medium, small, tiny).
using ShadowImages = std::array<BitmapWrapper*, 4>;

class NonPlayingCharacter : public RootEntity {
public:
    static constexpr uint32_t kTypeCode = 3000;

    // One named boolean that drives the animation. A slot whose name was
    // never set matches no name.
    struct StateVariable {
        std::optional<std::string> name;
        bool value = false;
    };

    // Borrows the record's shadow images (they may still be loaded later);
    // the record is where the map, the entity manager, Lua and the GUI are
    // found, which may come into being after the character.
    explicit NonPlayingCharacter(EngineGlobals& engine);
    // Releases its packages, and tells the player when it was the player's
    // hooked character.
    ~NonPlayingCharacter() override;
    NonPlayingCharacter(const NonPlayingCharacter&) = delete;
    NonPlayingCharacter& operator=(const NonPlayingCharacter&) = delete;

    void Update() override;
    int32_t GetDrawDepth() override;
    void Draw(BitmapWrapper* target, Camera* camera) override;
    void Render(BitmapWrapper* target, Camera* camera) override;

    // Whether the update goes on with the AI after this mouse state
    // (-1 the tick, 0 a press, 1 a release). The base always goes on.
    virtual bool OnMouse(int32_t state);
    // Box from centre and offsets; the click rectangle around the centre
    // until the next draw puts it on the screen.
    virtual void UpdateBounds();
    // Draws the current animation into the display image.
    void DrawAppearance();
    // What every appearance draw does first (a subclass may set its facing);
    // whether the drawing list is drawn at all.
    virtual bool BeginAppearance();
    // Names a subclass routes before the base's (base: none).
    virtual PropertyRef PointerRoutingHook(const std::string& name);

    void SetInternalName(std::string_view name) { internalName_ = std::string(name); }
    void SetDialoguePath(std::string_view path) { dialoguePath_ = std::string(path); }
    void SetDefaultScript(std::string_view path) { scriptPath_ = std::string(path); }
    const std::optional<std::string>& GetInternalName() const noexcept { return internalName_; }
    const std::optional<std::string>& GetDialoguePath() const noexcept { return dialoguePath_; }
    const std::optional<std::string>& GetDefaultScript() const noexcept { return scriptPath_; }
    int32_t GetDefaultScriptCode() const noexcept { return scriptCode_; }

    void SetBoundaryOffsets(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, int32_t zMin, int32_t zMax);
    // Places the centre.
    void SetPosition(int32_t x, int32_t y, int32_t z);
    // Places the display image's upper-left corner.
    void SetPositionByImage(int32_t x, int32_t y, int32_t z);
    void SetCoordinateData(int32_t x, int32_t y, int32_t z, int32_t sizeX, int32_t sizeY, int32_t sizeZ);
    // A new display image of width by height with the centre at (offset x,
    // offset y) inside it. A size of 0 or less leaves the character without
    // an image: it is then not drawn.
    void SetDisplayData(int32_t offsetX, int32_t offsetY, int32_t width, int32_t height);

    // n unnamed, false slots (a negative n counts as 0). Slots that existed
    // before keep their addresses, so watchers never read freed memory.
    void AllocateStateVariables(int32_t count);
    // For 0 <= index < count: the slot takes the name and (value != 0).
    void SetStateVariable(int32_t index, std::string_view name, int32_t value);
    // Every slot becomes (its name equals the name).
    void SetExclusiveState(std::string_view name);
    // The value of the first slot of that name, or null.
    bool* FindStateVariable(std::string_view name);
    int32_t GetStateVariableCount() const noexcept { return stateCount_; }
    bool AreStateVariablesAllocated() const noexcept { return stateAllocated_; }

    void SetAnimation(int32_t time, int32_t facing) noexcept {
        AnimTimer = time;
        AnimDirection = facing;
    }
    void RefreshAppearance() noexcept { refresh_ = true; }
    void SetDisplaySuppression(bool suppressed) noexcept { displaySuppressed_ = suppressed; }
    bool IsDisplaySuppressed() const noexcept { return displaySuppressed_; }
    void SetShadowImages(const ShadowImages* shadows) noexcept { shadows_ = shadows; }
    void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
    // The player that shows itself through this character (kept by the
    // player's attach operation), told when the character dies.
    void SetHookOwner(PlayerTrobin* player) noexcept { hookOwner_ = player; }
    bool IsEnabled() const noexcept { return enabled_; }

    // Queues a package for `ticks` ticks (held until it finishes when
    // noExpiry is set); the queue owns it from now on. Null is refused.
    void PushAI(std::string_view entryName, int32_t ticks, std::unique_ptr<AIBasePackage> package, bool noExpiry);
    // Destroys every queued package.
    void ClearAIQueue();
    // Tells every queued package that the map it moved on is gone (the
    // character lives on across a map change).
    void MapUnloaded() noexcept;
    int32_t GetAIQueueCount() const noexcept { return aiQueue_.GetCount(); }

    CoordinateRecord& GetCoordinates() noexcept { return coordinates_; }
    ScriptVariableList& GetScriptVariables() noexcept { return *scriptVariables_; }
    AIDrawingList* GetDrawingList() const noexcept { return drawingList_.get(); }
    BitmapWrapper* GetDisplayImage() const noexcept { return display_.get(); }

    bool HitTest(int32_t x, int32_t y) const noexcept;
    PropertyRef PointerRouting(const std::string& name);

    // Where the last draw put things, for the engine and the tests.
    struct ScreenRect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    const ScreenRect& GetClickRect() const noexcept { return click_; }
    int32_t GetScreenX() const noexcept { return screenX_; }
    int32_t GetScreenY() const noexcept { return screenY_; }
    int32_t GetImageW() const noexcept { return ImageW; }
    int32_t GetImageH() const noexcept { return ImageH; }

    // The shadow a draw would choose (0 to 3) and where it would go.
    struct ShadowPlacement {
        int32_t index = 0;
        int32_t x = 0, y = 0;
    };
    ShadowPlacement ChooseShadow(const Camera* camera) const;

    double WalkSpeed = 2.2;
    double TrotSpeed = 3.0;
    double RunSpeed = 5.0;
    int32_t AnimTimer = 0;
    int32_t AnimDirection = 4;

protected:
    EngineGlobals& engine_;

    // Draws the drawing list into the display image, whatever the state
    // variables hold.
    void DrawAppearanceUnchecked();
    // Brings the appearance up to date for this draw: the display image is
    // rebuilt only when what it shows has changed, and a single plain layer
    // is not put into it at all but drawn straight onto the target.
    void UpdateAppearance();
    int32_t HeightAboveGround() const;

    std::optional<std::string> internalName_;
    std::optional<std::string> dialoguePath_;
    std::optional<std::string> scriptPath_;
    int32_t scriptCode_ = -1;
    bool displaySuppressed_ = false;
    CoordinateRecord coordinates_;
    int32_t imageOffsetX_ = 0, imageOffsetY_ = 0;
    int32_t imageX_ = 0, imageY_ = 0;
    int32_t ImageW = 0, ImageH = 0;
    int32_t screenX_ = 0, screenY_ = 0;
    ScreenRect click_;
    // Owns its packages (see ClearAIQueue and the destructor).
    TimeQueue<AIBasePackage> aiQueue_;
    bool stateAllocated_ = false;
    std::unique_ptr<AIDrawingList> drawingList_;
    std::unique_ptr<BitmapWrapper> display_;
    int32_t minimumShadow_ = 1;
    const ShadowImages* shadows_ = nullptr;
    bool enabled_ = true;
    bool refresh_ = true;

    // What the display image was last built from; the image shows it while
    // the stamp is valid.
    struct AppearanceStamp {
        std::vector<AIDrawingList::Layer> layers;
        bool drawn = false;
        uint64_t displaySerial = 0;
        uint64_t displayChanges = 0;
        int blender[3] = {0, 0, 0};
        bool operator==(const AppearanceStamp&) const = default;
    };
    AppearanceStamp appearance_;
    bool appearanceValid_ = false;
    // The frame drawn instead of the display image this draw, if any.
    const BitmapWrapper* straightLayer_ = nullptr;
    // Slots live on the heap one by one and are never freed before the
    // character: animation states keep their addresses.
    std::vector<std::unique_ptr<StateVariable>> stateSlots_;
    int32_t stateCount_ = 0;
    std::unique_ptr<ScriptVariableList> scriptVariables_;

private:
    // The package whose update runs now, and whether a script cleared the
    // queue meanwhile (the package is then destroyed once it returns).
    PlayerTrobin* hookOwner_ = nullptr;
    AIBasePackage* running_ = nullptr;
    bool runningCleared_ = false;
    void RunPackage(AIBasePackage* package, bool expired);
};

class NPCStaticDialogue : public NonPlayingCharacter {
public:
    static constexpr uint32_t kTypeCode = 3001;

    explicit NPCStaticDialogue(EngineGlobals& engine);

    // The tick refreshes the image and lets the AI run; a press inside and a
    // release inside open the conversation.
    bool OnMouse(int32_t state) override;
    bool BeginAppearance() override;
    PropertyRef PointerRoutingHook(const std::string& name) override;

    void SetDialogueSuppression(bool suppressed) noexcept { dialogueSuppressed_ = suppressed; }
    bool IsDialogueSuppressed() const noexcept { return dialogueSuppressed_; }
    bool WasPressedInside() const noexcept { return pressedInside_; }

private:
    bool pressedInside_ = false;
    bool dialogueSuppressed_ = false;
};

// The entity as a character (type codes 3000 to 3998; 3999 is the player),
// else null.
NonPlayingCharacter* AsCharacter(RootEntity* entity) noexcept;

// The record's entity manager's active entity as a character, else null (the
// entity manager prints its own line for a missing or foreign one).
NonPlayingCharacter* ActiveCharacter(const EngineGlobals& engine);

// What "EM_NPC_CreateNPC" makes for "DialogueNPC": a dialogue character
// whose internal name is the name the script gave.
std::unique_ptr<RootEntity> MakeDialogueCharacter(EngineGlobals& engine, std::string_view name);

// Files the routing of the list name "NPC" (the active character's fields)
// in the record's routers (NPCBindings.cpp); without an argument, in the
// engine's.
void RegisterNPCRouter(EngineGlobals& engine);
void RegisterNPCRouter();

// "NPC_" functions of the characters (registered with the "NPC" router) and
// "NPCSD_SetDialogueSuppression" (NPCBindings.cpp).
ScriptRows NPCScriptRows();
ScriptRows NPCDialogueScriptRows();
