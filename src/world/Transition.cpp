#include "world/Transition.h"

#include "core/KeyboardManager.h"
#include "core/RootObject.h"
#include "resources/BitmapWrapper.h"
#include "resources/DisplayManager.h"
#include "resources/DrawingState.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/WorldUi.h"
#include "world/characters/PlayerTrobin.h"
#include "world/view/Camera.h"

#include <cstdio>

namespace {

constexpr std::string_view kInputLock = "Transition";
constexpr const char* kFallbackMap = "DebugRoom";
constexpr const char* kNoMapLine = "TransitionToMap:  Warning, map target was NULL, dropping to DebugRoom\n";
constexpr const char* kNoEntityNameLine = "TransitionToMap:  Warning, Entity mode set but no string specified\n";
constexpr const char* kEntityNotFoundLine = "TransitionToMap:  Warning, Entity mode failed, %s not found\n";

// The engine's player as a transition sees it; before it exists (early
// start-up) nothing happens.
class EnginePlayer : public TransitionPlayer {
public:
    explicit EnginePlayer(EngineGlobals& g) : g_(g) {}
    void AddInputLock(std::string_view name) override {
        if (g_.player != nullptr) g_.player->AddInputLock(name);
    }
    void RemoveInputLock(std::string_view name) override {
        if (g_.player != nullptr) g_.player->RemoveInputLock(name);
    }
    void SetPosition(float x, float y, float z) override {
        if (g_.player != nullptr) g_.player->SetPosition(x, y, z);
    }
    void SetPositionRaw(float x, float y, float z) override {
        if (g_.player != nullptr) g_.player->SetPositionRaw(x, y, z);
    }

private:
    EngineGlobals& g_;
};

// Whom a transition locks and places: the record's stand-in when one is
// set, else the engine's player.
TransitionPlayer& PlayerOf(EngineGlobals& g, EnginePlayer& engine) {
    return g.transitionPlayer != nullptr ? *g.transitionPlayer : engine;
}

void PlacePlayer(EngineGlobals& g, float x, float y, float z) {
    EnginePlayer engine(g);
    PlayerOf(g, engine).SetPosition(x, y, z);
}

// Installs the handler pair of the mode entered and runs what the mode does
// on the way in (the title screen builds itself, combat starts its battle).
// A mode that nobody filled in (no combat yet) installs the null pair: the
// world goes on instead of hanging in a transition pair with no transition.
void InstallMode(EngineGlobals& g, int32_t mode) {
    const ModeHooks& hooks = g.modes[static_cast<std::size_t>(mode)];
    g.eventHandler = hooks.eventHandler;
    g.frameHandler = hooks.frameHandler;
    if (hooks.enter != nullptr) hooks.enter(g);
}

void LeaveModeHooks(EngineGlobals& g, int32_t mode) {
    const ModeHooks& hooks = g.modes[static_cast<std::size_t>(mode)];
    if (hooks.leave != nullptr) hooks.leave(g);
}

bool IsMode(int32_t mode) { return mode >= 0 && static_cast<std::size_t>(mode) < kModeCount; }

// Every request starts the same way: the flag, and a capture of the screen
// that is about to fade out. The request's fields are the caller's to write.
TransitionRequest& RaiseRequest(EngineGlobals& g) {
    g.transitionRequested = true;
    if (g.displayManager != nullptr) g.displayManager->RequestCapture();
    return g.transitionRequest;
}

void ShowWorldWindow(EngineGlobals& g, bool show) {
    if (WorldUi* ui = g.worldUi) ui->ShowWorldWindow(show);
}

// The named entity's position; false (with its line) when the request names
// none or the entity does not exist.
bool TargetEntityPosition(EngineGlobals& g, const TransitionRequest& request, float& x, float& y, float& z) {
    if (!request.entityName) {
        std::fprintf(stderr, "%s", kNoEntityNameLine);
        return false;
    }
    RootEntity* entity = g.entityManager != nullptr ? g.entityManager->GetEntity(*request.entityName) : nullptr;
    if (entity == nullptr) {
        std::fprintf(stderr, kEntityNotFoundLine, request.entityName->c_str());
        return false;
    }
    int32_t ex = 0, ey = 0, ez = 0;
    entity->GetPositionChecked(&ex, &ey, &ez);
    x = static_cast<float>(ex);
    y = static_cast<float>(ey);
    z = static_cast<float>(ez);
    return true;
}

void LoadRequestedMap(EngineGlobals& g, TransitionRequest& request) {
    if (!request.mapName) {
        request.mapName = kFallbackMap;
        std::fprintf(stderr, "%s", kNoMapLine);
    }
    EnginePlayer engine(g);
    PlayerOf(g, engine).SetPositionRaw(0.0f, 0.0f, 0.0f);
    if (g.mapManager == nullptr) return;
    // A copy: the map's script may write the request while it runs.
    const std::string map = *request.mapName;
    g.mapManager->SetMapLoadTarget(map);
    g.mapManager->LoadMapFile();
}

void PlaceAfterLoad(EngineGlobals& g, TransitionRequest& request) {
    if (request.entityMode) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (TargetEntityPosition(g, request, x, y, z) && !request.placed) PlacePlayer(g, x, y, z);
        return;
    }
    std::fprintf(stderr, "%i %i %i\n", request.x, request.y, request.z);
    if (!request.placed) {
        PlacePlayer(g, static_cast<float>(request.x), static_cast<float>(request.y), static_cast<float>(request.z));
    }
}

}  // namespace

// ---- the requesters ----

void SetupTransitionFromTitle(EngineGlobals& g) {
    TransitionRequest& request = RaiseRequest(g);
    request.targetMode = kModeWorld;
    request.entityMode = true;
    request.holdMap = false;
    // Without a load target the name stays empty and the fallback map is
    // entered.
    const MapManager* maps = g.mapManager;
    request.mapName = maps != nullptr ? maps->GetLoadTarget() : std::nullopt;
}

void SetupTransitionToMapEntity(EngineGlobals& g, std::optional<std::string_view> map, std::optional<std::string_view> entity) {
    if (!map || !entity) return;
    TransitionRequest& request = RaiseRequest(g);
    request.targetMode = kModeWorld;
    request.entityMode = true;
    request.holdMap = false;
    request.mapName = std::string(*map);
    request.entityName = std::string(*entity);
}

void SetupTransitionToMap(EngineGlobals& g, std::optional<std::string_view> map, int32_t x, int32_t y, int32_t z) {
    if (!map) return;
    TransitionRequest& request = RaiseRequest(g);
    request.targetMode = kModeWorld;
    request.entityMode = false;
    request.holdMap = false;
    request.mapName = std::string(*map);
    request.x = x;
    request.y = y;
    request.z = z;
}

void SetupTransitionToCombat(EngineGlobals& g) {
    TransitionRequest& request = RaiseRequest(g);
    request.targetMode = kModeCombat;
    request.holdMap = true;
}

void SetupTransitionToTitle(EngineGlobals& g) {
    TransitionRequest& request = RaiseRequest(g);
    request.targetMode = kModeTitle;
    request.holdMap = false;
    std::fprintf(stderr, "Setup transition to title\n");
}

void PlacePlayerAtStart(EngineGlobals& g, int32_t x, int32_t y, int32_t z) {
    TransitionRequest& request = g.transitionRequest;
    request.entityMode = false;
    request.x = x;
    request.y = y;
    request.z = z;
    DropPlayerAtTarget(g);
}

// ---- the transition ----

Transition::Transition(EngineGlobals& engine) : engine_(engine) {
    EnginePlayer player(engine_);
    PlayerOf(engine_, player).AddInputLock(kInputLock);
}

Transition::~Transition() = default;

void Transition::Update() {
    EngineGlobals& g = engine_;
    switch (state_) {
        case kStart:
            captureFlag_ = true;
            captureImage_ = g.displayManager != nullptr ? g.displayManager->GetCaptureImage() : nullptr;
            // The display draws nothing until the new mode clears this.
            g.paused = true;
            state_ = kFadingOut;
            level_ = 256;
            alpha_ = 1.0f;
            break;
        case kFadingOut:
            level_ -= step_;
            alpha_ = static_cast<float>(level_) / 256.0f;
            if (level_ <= 0) {
                level_ = 0;
                alpha_ = 0.0f;
                state_ = kSwitching;
            }
            break;
        case kSwitching:
            TransitionLeaveMode(g);
            TransitionEnterMode(g);
            // Input that arrived while the modes switched belongs to neither.
            g.FlushEvents();
            if (g.displayManager != nullptr) g.displayManager->BeginFade(0, step_);
            state_ = kDone;
            Finish();
            break;
        default: Finish(); break;
    }
}

void Transition::RefreshCapture() {
    DisplayManager* display = engine_.displayManager;
    if (!captureFlag_ || display == nullptr) return;
    if (!display->IsCaptureTaken()) display->CaptureScreen();
    captureImage_ = display->GetCaptureImage();
}

void Transition::DrawInto(const BitmapWrapper& target) {
    RefreshCapture();
    target.ClearToBlack();
    if (captureImage_ == nullptr) return;
    // Added onto black with a grey tint: the screenshot darkens linearly.
    SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ONE);
    captureImage_->DrawTinted(al_map_rgba_f(alpha_, alpha_, alpha_, 1.0f), 0, 0, 0);
    ResetBlender();
}

void Transition::Draw() {
    if (!engine_.display) return;
    if (!backBuffer_) backBuffer_ = BitmapWrapper::Wrap(al_get_backbuffer(engine_.display.get()), &engine_.openGLMode);
    DrawInto(*backBuffer_);
    FlipDisplay();
}

void Transition::Finish() {
    if (finished_) return;
    finished_ = true;
    EnginePlayer player(engine_);
    PlayerOf(engine_, player).RemoveInputLock(kInputLock);
    // No key pressed during the transition carries over into the new mode.
    if (KeyboardManager* keys = engine_.keyboardManager) keys->ResetActions();
}

// ---- the mode switch ----

void TransitionLeaveMode(EngineGlobals& g) {
    const TransitionRequest& request = g.transitionRequest;
    if (request.currentMode == kModeWorld) {
        if (g.mapManager != nullptr) {
            if (request.holdMap) {
                g.mapManager->FadeOutAndPauseAmbient();
            } else {
                g.mapManager->UnloadMap();
                g.mapManager->FadeOutAmbient();
            }
        }
        ShowWorldWindow(g, false);
    }
    if (IsMode(request.currentMode)) LeaveModeHooks(g, request.currentMode);
}

void TransitionEnterMode(EngineGlobals& g) {
    TransitionRequest& request = g.transitionRequest;
    if (request.targetMode == kModeWorld) {
        TransitionToMap(g);
        return;
    }
    if (!IsMode(request.targetMode)) return;
    request.currentMode = request.targetMode;
    InstallMode(g, request.targetMode);
}

void TransitionToMap(EngineGlobals& g) {
    TransitionRequest& request = g.transitionRequest;
    request.placed = false;
    request.currentMode = kModeWorld;
    InstallMode(g, kModeWorld);

    if (!request.holdMap) {
        LoadRequestedMap(g, request);
        PlaceAfterLoad(g, request);
        request.mapName.reset();
        request.entityName.reset();
    } else {
        if (g.mapManager != nullptr) g.mapManager->FadeInAmbient();
        // Back on the held map (a battle's end): the first frame finds the
        // player at once, as after a load.
        if (g.cameraManager != nullptr) g.cameraManager->SnapOnNextUpdate();
    }

    ShowWorldWindow(g, true);
    request.entityName.reset();
    if (WorldUi* ui = g.worldUi) ui->ShowStandardUI();
}

void DropPlayerAtTarget(EngineGlobals& g) {
    TransitionRequest& request = g.transitionRequest;
    if (request.entityMode) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (!TargetEntityPosition(g, request, x, y, z)) return;
        PlacePlayer(g, x, y, z);
    } else {
        PlacePlayer(g, static_cast<float>(request.x), static_cast<float>(request.y), static_cast<float>(request.z));
    }
    request.placed = true;
}

// ---- the owner's side ----

void BeginTransition(EngineGlobals& g) {
    // A transition that still runs is ended first: its input lock goes with
    // it and the record owns only one transition at any time.
    if (g.transition != nullptr) {
        g.transition->Finish();
        g.Destroy(g.transition);
        g.transition = nullptr;
    }
    g.transition = g.Own(std::make_unique<Transition>(g));
    g.transitionRequested = false;
}

void UpdateTransition(EngineGlobals& g) {
    if (g.transition == nullptr) return;
    g.transition->Update();
    if (g.transition != nullptr && g.transition->IsFinished()) EndTransition(g);
}

void DrawRunningTransition(EngineGlobals& g) {
    if (g.transition != nullptr) g.transition->Draw();
}

void EndTransition(EngineGlobals& g) {
    if (g.transition == nullptr) return;
    Transition* done = g.transition;
    g.transition = nullptr;
    g.Destroy(done);
    if (g.displayManager != nullptr) g.displayManager->ClearCapture();
}
