#include "app/Engine.h"

#include "core/Clock.h"
#include "core/DeferredTaskQueue.h"
#include "core/GameRandom.h"
#include "core/KeyboardManager.h"
#include "core/script/LuaManager.h"
#include "app/ModeHandlers.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptRegistry.h"
#include "core/script/ScriptVariableList.h"
#include "core/TimerManager.h"
#include "gui/GUIManager.h"
#include "net/NetworkManager.h"
#include "platform/AllegroAudioLayer.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "resources/SoundManager.h"
#include "world/ai/AIManager.h"
#include "world/view/BackgroundManager.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/characters/PlayerTrobin.h"
#include "world/Transition.h"
#include "resources/DisplayManager.h"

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
    if (!al_install_system(ALLEGRO_VERSION_INT, atexit)) {
        std::fprintf(stderr, "Allegro failed to initialize\n");
        return -1;
    }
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

// One step of the start-up after Allegro: a manager created and stored in its
// field, or a start-up script run. This table is the one place that says the
// order; each subsystem adds its line where the order puts it.
struct InitStep {
    const char* name;
    void (*run)(EngineGlobals& g);
};

void NotYetBuilt(EngineGlobals&) {}

lua_State* ScriptState(const EngineGlobals& g) { return g.luaManager != nullptr ? g.luaManager->GetState() : nullptr; }

void CreateLuaManager(EngineGlobals& g) { g.luaManager = g.Own(std::make_unique<LuaManager>()); }

void RegisterBindings(EngineGlobals& g) {
    RegisterScriptBindings(ScriptState(g));
    // The combat families' registrar follows here.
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

void CreatePathManager(EngineGlobals& g) { g.pathManager = g.Own(std::make_unique<PathManager>(ScriptState(g))); }

void CreateDataLibrary(EngineGlobals& g) { g.dataLibrary = g.Own(std::make_unique<DataLibrary>()); }

void CreateImageManager(EngineGlobals& g) {
    g.imageManager = g.Own(std::make_unique<ExternalImageManager>(ScriptState(g)));
}

void CreateEntityManager(EngineGlobals& g) { g.entityManager = g.Own(std::make_unique<EntityManager>()); }

// After the display and the catalogue: the catalogue files its sounds and
// music through the sound manager.
void CreateSoundManager(EngineGlobals& g) {
    g.soundManager = g.Own(std::make_unique<SoundManager>(std::make_unique<AllegroAudioLayer>()));
    g.soundManager->Init(kDefaultAudioDevice, 44100);
}

void CreateCameraManager(EngineGlobals& g) {
    g.cameraManager = g.Own(std::make_unique<CameraManager>("Default", 0, 0, g.screenWidth, g.screenHeight));
}

void CreatePropertyManager(EngineGlobals& g) { g.propertyManager = g.Own(std::make_unique<PropertyManager>()); }

void CreateGlobalVariables(EngineGlobals& g) { g.globalVariables = g.Own(std::make_unique<ScriptVariableList>()); }

void CreateKeyboardManager(EngineGlobals& g) {
    g.keyboardManager = g.Own(std::make_unique<KeyboardManager>());
    // Registered here, before "Configuration.lua" binds the keys.
    if (lua_State* state = ScriptState(g)) RegisterKeyboardBindings(state);
}

void CreateTimerManager(EngineGlobals& g) { g.timerManager = g.Own(std::make_unique<TimerManager>(ScriptState(g))); }

// Connects at once unless "-nonetwork"; the attempts run from the tick.
void CreateNetworkManager(EngineGlobals& g) { g.networkManager = g.Own(std::make_unique<NetworkManager>()); }

void CreateAIManager(EngineGlobals& g) { g.aiManager = g.Own(std::make_unique<AIManager>(ScriptState(g))); }

void CreateGUIManager(EngineGlobals& g) {
    g.guiManager = g.Own(std::make_unique<GUIManager>());
    // The input box reads the last key pressed from the GUI.
    if (g.keyboardManager != nullptr) g.keyboardManager->SetLastKeyListener(NoteLastKey);
}

// Registers its script functions and files its property router.
void CreateBackgroundManager(EngineGlobals& g) {
    g.backgroundManager = g.Own(std::make_unique<BackgroundManager>(ScriptState(g)));
}

// Before the game windows: the dialogue window is the first top-level window
// built in code.
void CreateDialogueWindow(EngineGlobals& g) {
    if (g.guiManager != nullptr) g.guiManager->CreateDialogueManager();
}

void CreateMapManager(EngineGlobals& g) { g.mapManager = g.Own(std::make_unique<MapManager>(ScriptState(g))); }

// After the keyboard manager, whose action table the player reads, and
// before "Configuration.lua", which may call the Player_ functions.
void CreatePlayer(EngineGlobals& g) { g.player = g.Own(std::make_unique<PlayerTrobin>(g.keyboardManager)); }

// The shadows under the characters; the player keeps the same four paths.
void LoadShadows(EngineGlobals& g) {
    constexpr const char* kShadowNames[] = {"ShadowL", "ShadowM", "ShadowS", "ShadowT"};
    for (int32_t i = 0; i < 4; ++i) {
        const char* name = kShadowNames[i];
        if (g.dataLibrary != nullptr) {
            g.shadows[static_cast<size_t>(i)] = g.dataLibrary->Get<BitmapWrapper>("Images", "Misc", "Shadows", name);
        }
        if (g.player != nullptr) g.player->SetDataSlot(i, "Images", "Misc", "Shadows", name);
    }
}

// The character that shows the player on screen.
void CreateHookedNPC(EngineGlobals& g) {
    if (g.player == nullptr) return;
    g.player->SetHookedNPCScript("Data/Scripts/NPCs/Marzipel/Constructor.lua");
    g.player->CreateHookedNPC();
}

void CreateTaskQueue(EngineGlobals& g) { g.taskQueue = g.Own(std::make_unique<DeferredTaskQueue>()); }

void CreateDisplayManager(EngineGlobals& g) {
    // Second after the script host: the sound layer finds the window by title.
    g.displayManager = g.Own(std::make_unique<DisplayManager>(g.screenWidth, g.screenHeight));
}

void RegisterSources(EngineGlobals& g) { RegisterEventSources(g.eventQueue.get()); }

const std::array<InitStep, 34> kInitSteps = {{
    {"LuaManager", CreateLuaManager},
    {"RegisterScriptBindings", RegisterBindings},
    {"DisplayManager", CreateDisplayManager},
    {"DataLibrary", CreateDataLibrary},
    {"EntityManager", CreateEntityManager},
    {"SoundManager", CreateSoundManager},
    {"PathManager", CreatePathManager},
    {"Paths.lua", RunStartupScript<kPathsScript>},
    {"ExternalImageManager", CreateImageManager},
    {"PropertyManager", CreatePropertyManager},
    {"ScriptVariableList", CreateGlobalVariables},
    {"CameraManager", CreateCameraManager},
    {"NetworkManager", CreateNetworkManager},
    {"AIManager", CreateAIManager},
    {"KeyboardManager", CreateKeyboardManager},
    {"PlayerTrobin", CreatePlayer},
    {"Configuration.lua", RunStartupScript<kConfigurationScript>},
    {"ChatManager", NotYetBuilt},
    {"BackgroundManager", CreateBackgroundManager},
    {"TimerManager", CreateTimerManager},
    {"ShooterMinigameManager", NotYetBuilt},
    {"GUIManager", CreateGUIManager},
    {"MapManager", CreateMapManager},
    {"CombatSystem", NotYetBuilt},
    {"RegisterEventSources", RegisterSources},
    {"Data/Scripts/System/Loading/Routing.lua", RunStartupScript<kRoutingScript>},
    {"Data/Scripts/System/GlobalVariables.lua", RunStartupScript<kGlobalVariablesScript>},
    {"Data/Scripts/System/ScriptExecution.lua", RunStartupScript<kScriptExecutionScript>},
    {"DialogueWindow", CreateDialogueWindow},
    {"GameWindows", NotYetBuilt},
    {"EnemyLibrary", NotYetBuilt},
    {"Shadows", LoadShadows},
    {"HookedNPC", CreateHookedNPC},
    {"DeferredTaskQueue", CreateTaskQueue},
}};

void EnterFirstMode(EngineGlobals& g) {
    if (!g.skipTitle) {
        // The title screen is built here; its handlers are the mode. The
        // first transition leaves the title screen and keeps no map.
        TransitionRequest& request = TransitionRequest::Instance();
        request.currentMode = kModeTitle;
        request.holdMap = false;
        g.eventHandler = TitleEventHandler;
        g.frameHandler = TitleFrameHandler;
    }
    // With "-skiptitle" the map manager loads its map at once and the null
    // handlers mean world mode.
    if (g.skipTitle && g.mapManager != nullptr) g.mapManager->LoadMapFile();
}

}  // namespace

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
    TransitionRequest::Instance().Clear();

    if (InstallAllegro(g) != 0) return -1;

    const float startTime = static_cast<float>(al_get_time());
    for (const InitStep& step : kInitSteps) step.run(g);

    std::fprintf(stderr, "Initialization Sequence completed!  Took %f seconds.\n",
                 static_cast<double>(static_cast<float>(al_get_time()) - startTime));
    EnterFirstMode(g);
    if (g.imageManager != nullptr) g.imageManager->PrintTimes(stderr);
    return 0;
}

void DispatchEvent(EngineGlobals& g, LoopRecord& loop) {
    if (g.eventHandler == nullptr) g.eventHandler = DefaultEventHandler;
    g.eventHandler(g.currentEvent, &loop);

    if (g.currentEvent.type == ALLEGRO_EVENT_TIMER) {
        loop.tickTime = MonotonicMilliseconds();
        loop.spareTime = kTickSeconds - (loop.tickTime - loop.passStart) / 1000.0;
        // The spare time never reaches the queue's threshold, so as the
        // loop stands no task runs from here; the chunk loader loads its
        // chunks at once anyway.
        if (g.taskQueue != nullptr) g.taskQueue->RunWithBudget(loop.spareTime, false);
        if (g.networkManager != nullptr) g.networkManager->Update();
    }

    if (g.frameHandler == nullptr) g.frameHandler = DefaultFrameHandler;
    g.frameHandler(g.eventQueue.get(), &loop);

    if (g.transitionRequested) StartRequestedTransition(g);
}

void RunMainLoop(EngineGlobals& g, LoopRecord& loop) {
    while (!g.quit) {
        loop.passStart = MonotonicMilliseconds();
        al_wait_for_event(g.eventQueue.get(), &g.currentEvent);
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
    al_set_target_backbuffer(g.display.get());
    al_use_projection_transform(&projection);
}

void CleanUp() {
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
    g.display.reset();
    std::fprintf(stderr, "Done\n");
}
