#pragma once
// The one engine-wide record. It is plain data that start-up fills and every
// subsystem reads and writes; it is reached only through EngineGlobals::Instance.

#include "core/AllegroHandles.h"
#include "core/DrawingRecord.h"
#include "core/KeyboardState.h"
#include "core/TransitionRequest.h"

#include <allegro5/allegro.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AIDrawingList;
class AIManager;
class BackgroundManager;
class Battle;
class BattlePreload;
class BitmapWrapper;
class CameraManager;
class ChatManager;
class CombatButtons;
class CombatManager;
class DataLibrary;
class DeferredTaskQueue;
class DisplayManager;
class EnemyImageCache;
class EnemyManager;
class EntityManager;
class ExternalImageManager;
class GUIManager;
class GraphicsDriverPreload;
class KeyboardManager;
class LuaManager;
class MapManager;
class NetworkManager;
class PartyManager;
class PathManager;
class PlayerTrobin;
class PropertyManager;
class ScriptVariableList;
class ScriptVariableOwners;
class ShooterMinigameManager;
class SoundManager;
class TimerManager;
class Transition;
class TransitionPlayer;
class WorldUi;
struct PropertyRef;

struct EngineGlobals;

// A family's property router (core/PropertyManager.h): the field that an
// item and property name, found in the record when it is asked for.
using PropertyRouter = PropertyRef (*)(EngineGlobals& g, const std::string& item, const std::string& property);

// Told the name of every step of a tick before the step runs.
using TickObserver = void (*)(const char* stepName);

// The record the main loop hands to every mode handler.
struct LoopRecord {
    bool redraw = false;
    ALLEGRO_KEYBOARD_STATE keyboardState{};
    KeyPressClock keyPresses;
    double passStart = 0.0;  // milliseconds, monotonic clock, at the start of the pass
    double tickTime = 0.0;   // the same clock once a timer event has been handled
    double spareTime = 0.0;  // seconds of the 1/60 s tick left after the pass
};

using EventHandler = void (*)(ALLEGRO_EVENT, LoopRecord*);
using FrameHandler = void (*)(ALLEGRO_EVENT_QUEUE*, LoopRecord*);

struct EngineGlobals;

// What a mode is to a transition: the handler pair installed on entering it
// (null handlers are the world's) and what the mode itself does on the way
// in and out. The composition root fills one entry per mode at start-up, so
// the world's transition never needs to know the title screen or combat.
struct ModeHooks {
    EventHandler eventHandler = nullptr;
    FrameHandler frameHandler = nullptr;
    void (*enter)(EngineGlobals& g) = nullptr;  // after the pair is installed
    void (*leave)(EngineGlobals& g) = nullptr;
};

// The modes by their number in the transition request: 0 world, 1 combat,
// 2 title screen.
inline constexpr std::size_t kModeCount = 3;

// Combat's objects, made by combat's start-up step and kept until shut-down.
// Each empties its own field when it goes, so the record never points at
// something that no longer exists.
struct CombatRecord {
    EnemyImageCache* enemyImageCache = nullptr;
    CombatManager* combatManager = nullptr;
    EnemyManager* enemyManager = nullptr;
    PartyManager* partyManager = nullptr;
    // What the combatants ask of the running battle (the combat manager).
    Battle* battle = nullptr;
    // The catalogue path of the picture behind every party member's status
    // panel ("GUICCD_SetBaseImage"); none while unset.
    std::optional<std::array<std::string, 4>> panelBaseImage;
};

// The record's fields, kept apart so that a reset is one assignment.
struct EngineData {
    // Allegro objects, owned by the record; CleanUp destroys them.
    AllegroDisplayPtr display;
    AllegroEventQueuePtr eventQueue;
    ALLEGRO_EVENT currentEvent{};
    AllegroTimerPtr timer;

    // Managers: borrowed views of objects the record owns through Own().
    DeferredTaskQueue* taskQueue = nullptr;
    EntityManager* entityManager = nullptr;
    PlayerTrobin* player = nullptr;
    LuaManager* luaManager = nullptr;
    ExternalImageManager* imageManager = nullptr;
    NetworkManager* networkManager = nullptr;
    SoundManager* soundManager = nullptr;
    MapManager* mapManager = nullptr;
    GUIManager* guiManager = nullptr;
    DataLibrary* dataLibrary = nullptr;
    ScriptVariableList* globalVariables = nullptr;

    bool paused = false;
    // The event queue was flushed since the loop last took the keyboard:
    // key releases among the dropped events never reached its state.
    bool inputFlushed = false;
    bool transitionRequested = false;
    Transition* transition = nullptr;

    int32_t screenWidth = 800;
    int32_t screenHeight = 600;
    bool openGLMode = false;
    bool direct3DMode = false;
    int32_t paletteIndex = 0;
    bool quit = false;
    float frameRate = 60.0f;
    bool memoryBitmaps = false;
    std::optional<std::string> outgoingName;
    bool noNetwork = false;
    bool skipTitle = false;
    bool noMusic = false;
    bool guiTrace = false;
    std::string localPath;
    std::string serverHost = "127.0.0.1";
    std::array<BitmapWrapper*, 4> shadows{};

    EventHandler eventHandler = nullptr;
    FrameHandler frameHandler = nullptr;
    std::array<ModeHooks, kModeCount> modes{};

    // What the world asks of the GUI (the pointer, conversations, the world
    // window); wired by the composition root, null while there is no GUI.
    WorldUi* worldUi = nullptr;

    AIManager* aiManager = nullptr;
    BackgroundManager* backgroundManager = nullptr;
    CameraManager* cameraManager = nullptr;
    ChatManager* chatManager = nullptr;
    DisplayManager* displayManager = nullptr;
    KeyboardManager* keyboardManager = nullptr;
    PathManager* pathManager = nullptr;
    PropertyManager* propertyManager = nullptr;
    ShooterMinigameManager* shooterManager = nullptr;
    TimerManager* timerManager = nullptr;

    // ---- combat, and the ways up into it ----
    // What the GUI asks of combat (gui/widgets/GUIButton.h): the battle
    // screen's button actions by name. Wired by combat's start-up step;
    // null while there is no combat, and no combat name has an action then.
    const CombatButtons* combatButtons = nullptr;
    // What the world hands the battle it starts (world/BattlePreload.h): the
    // combat manager's preload list, wired by combat's start-up step; null
    // while there is none.
    BattlePreload* battlePreload = nullptr;
    CombatRecord combat;

    // ---- State that lives nowhere else: what a reset must clear too ----

    // The engine-wide random generator's state (core/GameRandom.h).
    uint32_t randomState = 1;
    // The last generation handed to a chunk of a chunked level; it tells
    // every chunk made from every other, across levels too.
    uint64_t chunkGeneration = 0;
    // Sees the steps of every tick (tests); null for none.
    TickObserver tickObserver = nullptr;
    // The property routers of the families, by list name. Kept here rather
    // than in the property manager: families come into being before it.
    std::map<std::string, PropertyRouter, std::less<>> propertyRouters;
    // Every drawing list alive, so that a drawing package being destroyed
    // is taken out of every entry that draws it, also in lists the AI
    // manager does not know (a character's own).
    std::vector<AIDrawingList*> drawingLists;
    // The mode switch asked for; read when transitionRequested is raised.
    TransitionRequest transitionRequest;
    // Whom a transition locks and places; null means the engine's player
    // (world/Transition.h). A test puts a recorder here.
    TransitionPlayer* transitionPlayer = nullptr;
    // Where the NPC_ and Env_ script functions find their stores
    // (core/script/ScriptVariableBindings.h); wired by the world's door,
    // null while nobody has.
    ScriptVariableOwners* scriptVariableOwners = nullptr;
    // The drawing code's shortcuts and what it keeps between draws.
    DrawingRecord drawing;
    // The widgets' redraw counter and switch (gui/widgets/GUIBaseObject.h).
    GuiRenderRecord guiRender;
    // The graphics driver's preload before the window is made; owned by the
    // record, null before start-up (platform/GraphicsDriverPreload.h).
    GraphicsDriverPreload* driverPreload = nullptr;
    // Kept across a reset (see ProcessCounters).
    ProcessCounters counters;
};

struct EngineGlobals : EngineData {
    static EngineGlobals* Instance() noexcept;

    // Takes ownership of a manager and returns the borrowed pointer the field
    // keeps. Owned objects are destroyed in reverse order of adoption.
    template <class T>
    T* Own(std::unique_ptr<T> object) {
        T* raw = object.release();
        owned_.push_back({raw, [](void* p) { delete static_cast<T*>(p); }});
        return raw;
    }

    // Destroys one owned object now; false (and no effect) for null or for
    // an object the record does not own.
    bool Destroy(const void* object);

    // Destroys every owned object, last adopted first.
    void ReleaseOwned();

    // Drops every event waiting in the queue; the main loop then takes the
    // keyboard as it is, since the dropped releases would leave keys held.
    void FlushEvents();

    // Back to the state of a fresh process: owned objects destroyed, Allegro
    // objects destroyed, every field at its default. Used by shut-down and tests.
    void Reset();

    EngineGlobals() = default;
    EngineGlobals(const EngineGlobals&) = delete;
    EngineGlobals& operator=(const EngineGlobals&) = delete;
    ~EngineGlobals();

private:
    struct OwnedObject {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<OwnedObject> owned_;
};

// The next object id, from the record's counters; the first is 1.
uint32_t NextUniqueId() noexcept;
