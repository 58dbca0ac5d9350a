#include "app/ModeHandlers.h"

#include "core/KeyboardManager.h"
#include "core/KeyboardState.h"
#include "core/TimerManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/GUITextLine.h"
#include "resources/DisplayManager.h"
#include "resources/SoundManager.h"
#include "world/ai/AIManager.h"
#include "world/view/BackgroundManager.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/characters/PlayerTrobin.h"
#include "world/Transition.h"

#include <array>

namespace {

TickObserver g_tickObserver = nullptr;

void RunSteps(std::span<const TickStep> steps, EngineGlobals& g, LoopRecord& loop) {
    for (const TickStep& step : steps) {
        if (g_tickObserver != nullptr) g_tickObserver(step.name);
        step.run(g, loop);
    }
}

// A step whose manager has not been created does nothing.
void NotYetBuilt(EngineGlobals&, LoopRecord&) {}

void ReadKeyboardState(LoopRecord& loop) {
    if (al_is_keyboard_installed()) al_get_keyboard_state(&loop.keyboardState);
}

void UpdateActions(EngineGlobals& g, LoopRecord& loop) {
    if (g.keyboardManager != nullptr) g.keyboardManager->UpdateActions(loop.keyboardState);
}

void UpdateKeys(EngineGlobals& g, LoopRecord& loop) {
    if (g.keyboardManager != nullptr) g.keyboardManager->UpdateKeys(loop.keyboardState);
}

void TickScriptTimers(EngineGlobals& g, LoopRecord&) {
    if (g.timerManager != nullptr) g.timerManager->TickAll();
}

void GUIMenuKeys(EngineGlobals& g, LoopRecord&) {
    if (g.guiManager != nullptr) g.guiManager->HandleMenuKeys();
}

void GUITick(EngineGlobals& g, LoopRecord&) {
    if (g.guiManager != nullptr) g.guiManager->HandleInput(GUIEvent::Tick);
}

void UpdateBackgrounds(EngineGlobals& g, LoopRecord&) {
    if (g.backgroundManager != nullptr) g.backgroundManager->Update();
}

// Through the active-only wrapper: "Player_Disable" stops the player.
void UpdatePlayer(EngineGlobals& g, LoopRecord&) {
    if (g.player != nullptr) g.player->UpdateIfActive();
}

void UpdateEntities(EngineGlobals& g, LoopRecord&) {
    if (g.entityManager == nullptr) return;
    g.entityManager->SetMouseState(-1);  // no click this tick
    g.entityManager->UpdateAll();
}

void UpdateFloatingAIPackages(EngineGlobals& g, LoopRecord&) {
    if (g.aiManager != nullptr) g.aiManager->UpdateFloatingPackages();
}

// The map's own tick: chunk streaming, and the end of a map change.
void MapTick(EngineGlobals& g, LoopRecord&) {
    if (g.mapManager != nullptr) g.mapManager->HandleTransition(-1, -1, -1);
}

void UpdateSound(EngineGlobals& g, LoopRecord&) {
    if (g.soundManager != nullptr) g.soundManager->Update();
}

void UpdateDisplayFade(EngineGlobals& g, LoopRecord&) {
    if (g.displayManager != nullptr) g.displayManager->UpdateFade();
}

void SetRedraw(EngineGlobals&, LoopRecord& loop) { loop.redraw = true; }

void ClearPaused(EngineGlobals& g, LoopRecord&) { g.paused = false; }

void ReadKeyboard(EngineGlobals&, LoopRecord& loop) { ReadKeyboardState(loop); }

// One step of the running transition; the finished one is ended here, by its
// owner, never by itself.
void TransitionTick(EngineGlobals& g, LoopRecord&) { UpdateTransition(g); }

const std::array<TickStep, 15> kWorldTick = {{
    {"KeyboardManager::UpdateActions", UpdateActions},
    {"GUIManager::HandleMenuKeys", GUIMenuKeys},
    {"KeyboardManager::UpdateKeys", UpdateKeys},
    {"TimerManager::Update", TickScriptTimers},
    {"BackgroundManager::Update", UpdateBackgrounds},
    {"ShooterMinigameManager::Update", NotYetBuilt},
    {"PlayerTrobin::Update", UpdatePlayer},
    {"EntityManager::Update", UpdateEntities},
    {"AIManager::Update", UpdateFloatingAIPackages},
    {"GUIManager::HandleInput", GUITick},
    {"ChatManager::Update", NotYetBuilt},
    {"MapManager::HandleTransition", MapTick},
    {"SoundManager::Update", UpdateSound},
    {"DisplayManager::UpdateFade", UpdateDisplayFade},
    {"Redraw", SetRedraw},
}};

// The title screen has no entity, map, timer, background or chat updates.
const std::array<TickStep, 7> kTitleTick = {{
    {"KeyboardManager::UpdateActions", UpdateActions},
    {"GUIManager::HandleMenuKeys", GUIMenuKeys},
    {"GUIManager::HandleInput", GUITick},
    {"SoundManager::Update", UpdateSound},
    {"DisplayManager::UpdateFade", UpdateDisplayFade},
    {"Redraw", SetRedraw},
    {"ClearPaused", ClearPaused},
}};

// The actions are updated twice so that nothing pressed during the
// transition reads as a fresh press afterwards.
const std::array<TickStep, 6> kTransitionTick = {{
    {"ReadKeyboardState", ReadKeyboard},
    {"KeyboardManager::UpdateActions", UpdateActions},
    {"KeyboardManager::UpdateActions", UpdateActions},
    {"Transition::Update", TransitionTick},
    {"SoundManager::Update", UpdateSound},
    {"Redraw", SetRedraw},
}};

void HandleKey(EngineGlobals& g, const ALLEGRO_EVENT& event, LoopRecord& loop, int guiCode) {
    ApplyKeyEvent(loop.keyboardState, event);
    UpdateKeys(g, loop);
    if (g.guiManager == nullptr) return;
    if (GUIInputTextBox* box = g.guiManager->GetFocusedInput()) box->HandleInput(guiCode, 0, 0);
}

void HandleMouseMove(EngineGlobals& g, const ALLEGRO_EVENT& event) {
    if (g.guiManager != nullptr) {
        g.guiManager->SetMousePosition(static_cast<float>(event.mouse.x), static_cast<float>(event.mouse.y));
    }
}

void HandleMouseButton(EngineGlobals& g, int code) {
    // The entity manager's mouse state becomes 0 (down) or 1 (up) in any
    // case; only a click the GUI does not take reaches the map, at the GUI's
    // pointer position.
    if (g.entityManager != nullptr) g.entityManager->SetMouseState(code);
    const bool taken = g.guiManager != nullptr && g.guiManager->HandleInput(code);
    if (taken || g.mapManager == nullptr) return;
    const int32_t x = g.guiManager != nullptr ? static_cast<int32_t>(g.guiManager->GetMouseX()) : 0;
    const int32_t y = g.guiManager != nullptr ? static_cast<int32_t>(g.guiManager->GetMouseY()) : 0;
    g.mapManager->HandleTransition(code, x, y);
}

bool IsWorldInputEvent(unsigned type) {
    return type == ALLEGRO_EVENT_KEY_DOWN || type == ALLEGRO_EVENT_KEY_UP || type == ALLEGRO_EVENT_MOUSE_AXES ||
           type == ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY || type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ||
           type == ALLEGRO_EVENT_MOUSE_BUTTON_UP || type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
}

// The input events shared by the world and the title screen.
void HandleWorldInput(EngineGlobals& g, const ALLEGRO_EVENT& event, LoopRecord& loop) {
    switch (event.type) {
        case ALLEGRO_EVENT_KEY_DOWN: HandleKey(g, event, loop, 2); break;
        case ALLEGRO_EVENT_KEY_UP: HandleKey(g, event, loop, 3); break;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
            ReleaseAllKeys(loop.keyboardState);
            UpdateKeys(g, loop);
            break;
        case ALLEGRO_EVENT_MOUSE_AXES:
        case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY: HandleMouseMove(g, event); break;
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: HandleMouseButton(g, 0); break;
        case ALLEGRO_EVENT_MOUSE_BUTTON_UP: HandleMouseButton(g, 1); break;
        default: break;
    }
}

void DrawWhenDue(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop, void (*draw)(EngineGlobals&)) {
    if (loop == nullptr || !loop->redraw) return;
    // Draws are dropped while events wait; updates never are.
    if (queue != nullptr && !al_is_event_queue_empty(queue)) return;
    loop->redraw = false;
    draw(*EngineGlobals::Instance());
}

void DrawDisplayFrame(EngineGlobals& g) {
    if (g.displayManager != nullptr) g.displayManager->DrawFrame();
}

// The running transition draws the fading capture itself.
void DrawTransition(EngineGlobals& g) { DrawRunningTransition(g); }

}  // namespace

std::span<const TickStep> WorldTickSteps() { return kWorldTick; }
std::span<const TickStep> TitleTickSteps() { return kTitleTick; }
std::span<const TickStep> TransitionTickSteps() { return kTransitionTick; }

void SetTickObserver(TickObserver observer) { g_tickObserver = observer; }

void DefaultEventHandler(ALLEGRO_EVENT event, LoopRecord* loop) {
    if (loop == nullptr) return;
    EngineGlobals& g = *EngineGlobals::Instance();
    if (event.type == ALLEGRO_EVENT_TIMER) {
        RunSteps(kWorldTick, g, *loop);
    } else if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) {
        g.quit = true;
    } else if (IsWorldInputEvent(event.type)) {
        HandleWorldInput(g, event, *loop);
    }
}

void DefaultFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { DrawWhenDue(queue, loop, DrawDisplayFrame); }

void TitleEventHandler(ALLEGRO_EVENT event, LoopRecord* loop) {
    if (loop == nullptr) return;
    EngineGlobals& g = *EngineGlobals::Instance();
    if (event.type == ALLEGRO_EVENT_TIMER) {
        RunSteps(kTitleTick, g, *loop);
    } else if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) {
        g.quit = true;
    } else if (IsWorldInputEvent(event.type)) {
        HandleWorldInput(g, event, *loop);
        // Any press on the title screen, on a button or not, also starts the
        // game: the transition from the title into the first map.
        if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) SetupTransitionFromTitle();
    }
}

void TitleFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { DrawWhenDue(queue, loop, DrawDisplayFrame); }

void TransitionEventHandler(ALLEGRO_EVENT event, LoopRecord* loop) {
    if (loop == nullptr) return;
    EngineGlobals& g = *EngineGlobals::Instance();
    // The pair without its transition (installed by hand) still gets one.
    if (g.transition == nullptr) StartRequestedTransition(g);
    switch (event.type) {
        case ALLEGRO_EVENT_TIMER: RunSteps(kTransitionTick, g, *loop); break;
        case ALLEGRO_EVENT_DISPLAY_CLOSE: g.quit = true; break;
        case ALLEGRO_EVENT_KEY_DOWN:
        case ALLEGRO_EVENT_KEY_UP:
            // Keys only refresh the keyboard state and the named keys; nothing
            // reaches the GUI during a transition.
            ApplyKeyEvent(loop->keyboardState, event);
            UpdateKeys(g, *loop);
            break;
        default: break;  // mouse events are ignored
    }
}

void TransitionFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { DrawWhenDue(queue, loop, DrawTransition); }

void StartRequestedTransition(EngineGlobals& g) {
    // The record owns the transition; the transition pair is the mode until
    // the transition installs the pair of the mode it enters.
    BeginTransition(g);
    g.eventHandler = TransitionEventHandler;
    g.frameHandler = TransitionFrameHandler;
}
