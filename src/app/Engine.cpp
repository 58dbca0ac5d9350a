#include "app/Engine.h"

#include "app/ModeHandlers.h"
#include "app/ScriptFamilies.h"
#include "combat/CombatDoor.h"
#include "core/Clock.h"
#include "core/CoreDoor.h"
#include "core/DeferredTaskQueue.h"
#include "core/FrontDoor.h"
#include "core/GameRandom.h"
#include "core/script/LuaManager.h"
#include "gui/GUIDoor.h"
#include "net/NetDoor.h"
#include "platform/DisplayConnectionLoss.h"
#include "platform/GraphicsDriverPreload.h"
#include "resources/DrawingState.h"
#include "resources/ExternalImageManager.h"
#include "resources/ResourcesDoor.h"
#include "world/Transition.h"
#include "world/WorldDoor.h"
#include "world/maps/MapManager.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr double kTickSeconds = 0.01666;

// Installs Allegro and the event objects; prints the failing facility.
int InstallAllegro(EngineGlobals& g) {
    // Allegro opens its X connections as it installs and its event thread
    // reads them from then on: a display that goes away from here on ends
    // the game at once, not through the libraries' finalizers.
    EndProcessOnDisplayConnectionLoss();
    if (!al_install_system(ALLEGRO_VERSION_INT, atexit)) {
        std::fprintf(stderr, "Allegro failed to initialize\n");
        return -1;
    }
    // Started here rather than earlier: Allegro's own start waits for any
    // library being loaded, while the keyboard's set-up does not.
    g.driverPreload = g.Own(std::make_unique<GraphicsDriverPreload>());
    g.driverPreload->Start();
    al_init_font_addon();
    al_init_image_addon();
    al_init_ttf_addon();
    al_init_primitives_addon();

    if (!al_install_keyboard()) {
        std::fprintf(stderr, "Allegro could not install the keyboard\n");
        return -1;
    }
    if (!al_install_mouse()) {
        std::fprintf(stderr, "Allegro could not install the mouse\n");
        return -1;
    }
    g.eventQueue.reset(al_create_event_queue());
    if (!g.eventQueue) {
        std::fprintf(stderr, "Allegro could not create an Event Queue\n");
        return -1;
    }
    g.frameRate = 60.0f;
    g.timer.reset(al_create_timer(1.0 / g.frameRate));
    if (!g.timer) {
        std::fprintf(stderr, "Allegro could not create a timer of FPS %i\n", static_cast<int>(g.frameRate));
        return -1;
    }
    return 0;
}

lua_State* ScriptState(const EngineGlobals& g) { return g.luaManager != nullptr ? g.luaManager->GetState() : nullptr; }

void CreateLuaManager(EngineGlobals& g) { g.luaManager = g.Own(std::make_unique<LuaManager>()); }

// The step after which most families are registered (ScriptFamilies.cpp);
// without a state it registers none and says so.
void CheckScriptState(EngineGlobals& g) {
    if (ScriptState(g) == nullptr) {
        std::fprintf(stderr, "Warning, pLuaState was invalid during function registration\n");
    }
}

// Start-up scripts run with code -1; the host's base path starts unset, so
// their names are relative to the working directory (the game folder).
template <const char* File>
void RunStartupScript(EngineGlobals& g) {
    if (g.luaManager != nullptr) g.luaManager->ExecuteScript(File, -1);
}

constexpr char kPathsScript[] = "Paths.lua";
constexpr char kConfigurationScript[] = "Configuration.lua";
constexpr char kRoutingScript[] = "Data/Scripts/System/Loading/Routing.lua";
constexpr char kGlobalVariablesScript[] = "Data/Scripts/System/GlobalVariables.lua";
constexpr char kScriptExecutionScript[] = "Data/Scripts/System/ScriptExecution.lua";

void RegisterSources(EngineGlobals& g) { RegisterEventSources(g.eventQueue.get()); }

// The window is made once the driver's preload is done: the driver is then
// already in memory and is never loaded by two threads at once.
void FinishDriverPreload(EngineGlobals& g) {
    if (g.driverPreload != nullptr) g.driverPreload->Finish();
}

void CreateDisplay(EngineGlobals& g) {
    FinishDriverPreload(g);
    ResourcesDoor::CreateDisplayManager(g);
}

// The start-up after Allegro, in its one order: each folder's front door
// offers its steps, and this table says when each runs. Right after a step,
// the script families that follow it are registered (ScriptFamilies.cpp).
const auto kInitSteps = std::to_array<StartupStep>({
    {"LuaManager", CreateLuaManager},
    {"RegisterScriptBindings", CheckScriptState},
    {"ScriptVariableOwners", WorldDoor::InstallScriptVariableOwners},
    {"DisplayManager", CreateDisplay},
    {"DataLibrary", ResourcesDoor::CreateDataLibrary},
    {"EntityManager", WorldDoor::CreateEntityManager},
    {"SoundManager", ResourcesDoor::CreateSoundManager},
    {"PathManager", CoreDoor::CreatePathManager},
    {"Paths.lua", RunStartupScript<kPathsScript>},
    {"ExternalImageManager", ResourcesDoor::CreateImageManager},
    {"PropertyManager", CoreDoor::CreatePropertyManager},
    {"ScriptVariableList", CoreDoor::CreateGlobalVariables},
    {"CameraManager", WorldDoor::CreateCameraManager},
    {"NetworkManager", NetDoor::CreateNetworkManager},
    {"AIManager", WorldDoor::CreateAIManager},
    {"KeyboardManager", CoreDoor::CreateKeyboardManager},
    {"PlayerTrobin", WorldDoor::CreatePlayer},
    {"Configuration.lua", RunStartupScript<kConfigurationScript>},
    {"ChatManager", GUIDoor::CreateChatManager},
    {"BackgroundManager", WorldDoor::CreateBackgroundManager},
    {"TimerManager", CoreDoor::CreateTimerManager},
    {"ShooterMinigameManager", WorldDoor::CreateShooterManager},
    {"GUIManager", GUIDoor::CreateGUIManager},
    {"MapManager", WorldDoor::CreateMapManager},
    {"CombatSystem", CombatDoor::CreateCombatSystem},
    {"RegisterEventSources", RegisterSources},
    {"Data/Scripts/System/Loading/Routing.lua", RunStartupScript<kRoutingScript>},
    {"Data/Scripts/System/GlobalVariables.lua", RunStartupScript<kGlobalVariablesScript>},
    {"Data/Scripts/System/ScriptExecution.lua", RunStartupScript<kScriptExecutionScript>},
    {"DialogueWindow", GUIDoor::CreateDialogueWindow},
    {"GameWindows", GUIDoor::CreateGameWindows},
    {"EnemyLibrary", CombatDoor::LoadEnemies},
    {"Shadows", WorldDoor::LoadShadows},
    {"HookedNPC", WorldDoor::CreateHookedNPC},
    {"DeferredTaskQueue", CoreDoor::CreateTaskQueue},
});

void EnterFirstMode(EngineGlobals& g) {
    if (!g.skipTitle) {
        // The title screen is built here; its handlers are the mode. The
        // first transition leaves the title screen and keeps no map.
        TransitionRequest& request = g.transitionRequest;
        request.currentMode = kModeTitle;
        request.holdMap = false;
        const ModeHooks& title = g.modes[kModeTitle];
        g.eventHandler = title.eventHandler;
        g.frameHandler = title.frameHandler;
        if (title.enter != nullptr) title.enter(g);
    }
    // With "-skiptitle" the map manager loads its map at once and the null
    // handlers mean world mode.
    if (g.skipTitle && g.mapManager != nullptr) g.mapManager->LoadMapFile();
}

// After a flush the keyboard state is the keyboard as it is now: a key let go
// while its release waited in the queue is up again, a key still held stays
// down. Without a keyboard nothing is held.
void TakeKeyboardAsItIs(EngineGlobals& g, LoopRecord& loop) {
    g.inputFlushed = false;
    ReleaseAllKeys(loop.keyboardState);
    CoreDoor::ReadKeyboardState(g, loop);
    CoreDoor::UpdateKeys(g, loop);
}

}  // namespace

std::span<const StartupStep> StartupSteps() { return kInitSteps; }

void RunStartupStep(const StartupStep& step, EngineGlobals& g) {
    step.run(g);
    RegisterScriptFamilies(step.name, ScriptState(g));
}

void RegisterEventSources(ALLEGRO_EVENT_QUEUE* queue) {
    if (queue == nullptr) return;
    EngineGlobals& g = *EngineGlobals::Instance();
    if (g.display) al_register_event_source(queue, al_get_display_event_source(g.display.get()));
    if (g.timer) al_register_event_source(queue, al_get_timer_event_source(g.timer.get()));
    if (al_is_keyboard_installed()) al_register_event_source(queue, al_get_keyboard_event_source());
    if (al_is_mouse_installed()) al_register_event_source(queue, al_get_mouse_event_source());
}

int InitializeEngine() {
    EngineGlobals& g = *EngineGlobals::Instance();
    GameSrand(static_cast<uint32_t>(std::time(nullptr)));
    std::fprintf(stderr, "== Begin Init ==\n");
    g.eventHandler = nullptr;
    g.frameHandler = nullptr;
    g.display.reset();
    g.displayManager = nullptr;
    g.eventQueue.reset();
    g.quit = false;
    g.paletteIndex = 0;
    g.transitionRequested = false;
    g.transition = nullptr;
    g.paused = false;
    g.transitionRequest.Clear();

    if (InstallAllegro(g) != 0) {
        FinishDriverPreload(g);
        return -1;
    }
    InstallModeHooks(g);

    const float startTime = static_cast<float>(al_get_time());
    for (const StartupStep& step : kInitSteps) RunStartupStep(step, g);

    std::fprintf(stderr, "Initialization Sequence completed!  Took %f seconds.\n",
                 static_cast<double>(static_cast<float>(al_get_time()) - startTime));
    EnterFirstMode(g);
    if (g.imageManager != nullptr) g.imageManager->PrintTimes(stderr);
    return 0;
}

void DispatchEvent(EngineGlobals& g, LoopRecord& loop) {
    if (g.eventHandler == nullptr) g.eventHandler = DefaultEventHandler;
    g.eventHandler(g.currentEvent, &loop);
    if (g.inputFlushed) TakeKeyboardAsItIs(g, loop);

    if (g.currentEvent.type == ALLEGRO_EVENT_TIMER) {
        loop.tickTime = MonotonicMilliseconds();
        loop.spareTime = kTickSeconds - (loop.tickTime - loop.passStart) / 1000.0;
        // The spare time never reaches the queue's threshold, so as the
        // loop stands no task runs from here; the chunk loader loads its
        // chunks at once anyway.
        if (g.taskQueue != nullptr) g.taskQueue->RunWithBudget(loop.spareTime, false);
        NetDoor::Poll(g);
    }

    if (g.frameHandler == nullptr) g.frameHandler = DefaultFrameHandler;
    g.frameHandler(g.eventQueue.get(), &loop);

    if (g.transitionRequested) StartRequestedTransition(g);
}

bool TakeStartingTick(EngineGlobals& g) {
    if (!g.timer || al_get_timer_count(g.timer.get()) != 0) return false;
    if (g.eventQueue && !al_is_event_queue_empty(g.eventQueue.get())) return false;
    ALLEGRO_EVENT tick{};
    tick.timer.type = ALLEGRO_EVENT_TIMER;
    tick.timer.source = g.timer.get();
    tick.timer.timestamp = al_get_time();
    tick.timer.count = 0;
    tick.timer.error = 0.0;
    g.currentEvent = tick;
    return true;
}

void RunMainLoop(EngineGlobals& g, LoopRecord& loop) {
    // The first tick comes as soon as the events of the start-up are
    // handled rather than one timer period later, so the first frame is
    // shown at once; the timer's own ticks follow at its pace.
    bool startingTickDue = true;
    while (!g.quit) {
        loop.passStart = MonotonicMilliseconds();
        if (startingTickDue && TakeStartingTick(g)) {
            startingTickDue = false;
        } else {
            al_wait_for_event(g.eventQueue.get(), &g.currentEvent);
            // A tick of the timer itself makes the starting tick needless.
            if (g.currentEvent.type == ALLEGRO_EVENT_TIMER) startingTickDue = false;
        }
        DispatchEvent(g, loop);
    }
}

void ApplyOpenGLProjection(const EngineGlobals& g) {
    if (!g.display) return;
    // Allegro resets raw GL matrices whenever the target changes, so the
    // projection is set through its own transforms. It keeps Allegro's
    // y-down screen axes so everything draws the right way up, and opens the
    // depth range to -1280..1280 for the isometric view.
    ALLEGRO_TRANSFORM projection;
    al_identity_transform(&projection);
    al_orthographic_transform(&projection, 0.0f, 0.0f, -1280.0f, static_cast<float>(g.screenWidth),
                              static_cast<float>(g.screenHeight), 1280.0f);
    SetDrawTargetBackbuffer(g.display.get());
    al_use_projection_transform(&projection);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOrdinaryExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOrdinaryExit = true;
#else
constexpr bool kOrdinaryExit = false;
#endif
#else
constexpr bool kOrdinaryExit = false;
#endif

}  // namespace

int FinishProcess(int code) {
    // What Allegro still does at exit frees memory and joins its threads; its
    // X event thread looks at its stop flag only every 100 ms, so a closed
    // window would linger that long. The display, the sound and every file
    // are already closed, and the operating system takes back the rest at
    // once.
    std::fflush(nullptr);
    if (kOrdinaryExit) return code;
    std::_Exit(code);
}

void CleanUp(bool processEnds) {
    EngineGlobals& g = *EngineGlobals::Instance();
    std::fprintf(stderr, "Cleaning memory - ");
    // The map manager goes first, then the network manager (which
    // disconnects); the rest of the managers follow, newest first, while
    // Allegro still runs, so none of them outlives the display.
    g.Destroy(g.mapManager);
    g.mapManager = nullptr;
    g.Destroy(g.networkManager);
    g.networkManager = nullptr;
    g.ReleaseOwned();
    g.eventQueue.reset();
    g.timer.reset();
    if (processEnds && !kOrdinaryExit) {
        // Tearing down the window and its graphics context takes tens of
        // milliseconds; the X server drops the window with the connection
        // the moment the process ends. (The display is never full-screen, so
        // there is no video mode to give back.)
        static_cast<void>(g.display.release());
    } else {
        g.display.reset();
    }
    std::fprintf(stderr, "Done\n");
}
