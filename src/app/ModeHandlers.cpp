#include "app/ModeHandlers.h"

#include "combat/CombatDoor.h"
#include "core/CoreDoor.h"
#include "core/KeyboardState.h"
#include "gui/GUIDoor.h"
#include "resources/ResourcesDoor.h"
#include "world/Transition.h"
#include "world/WorldDoor.h"

#include <array>

namespace {

void RunSteps(std::span<const TickStep> steps, EngineGlobals& g, LoopRecord& loop) {
    for (const TickStep& step : steps) {
        if (g.tickObserver != nullptr) g.tickObserver(step.name);
        step.run(g, loop);
    }
}

void SetRedraw(EngineGlobals&, LoopRecord& loop) { loop.redraw = true; }

void ClearPaused(EngineGlobals& g, LoopRecord&) { g.paused = false; }

const std::array<TickStep, 15> kWorldTick = {{
    {"KeyboardManager::UpdateActions", CoreDoor::UpdateActions},
    {"GUIManager::HandleMenuKeys", GUIDoor::HandleMenuKeys},
    {"KeyboardManager::UpdateKeys", CoreDoor::UpdateKeys},
    {"TimerManager::Update", CoreDoor::TickScriptTimers},
    {"BackgroundManager::Update", WorldDoor::UpdateBackgrounds},
    {"ShooterMinigameManager::Update", WorldDoor::UpdateShooter},
    {"PlayerTrobin::Update", WorldDoor::UpdatePlayer},
    {"EntityManager::Update", WorldDoor::UpdateEntities},
    {"AIManager::Update", WorldDoor::UpdateFloatingAIPackages},
    {"GUIManager::HandleInput", GUIDoor::Tick},
    {"ChatManager::Update", GUIDoor::UpdateChatManager},
    {"MapManager::HandleTransition", WorldDoor::MapTick},
    {"SoundManager::Update", ResourcesDoor::UpdateSound},
    {"DisplayManager::UpdateFade", ResourcesDoor::UpdateDisplayFade},
    {"Redraw", SetRedraw},
}};

// The title screen has no entity, map, timer, background or chat updates.
const std::array<TickStep, 7> kTitleTick = {{
    {"KeyboardManager::UpdateActions", CoreDoor::UpdateActions},
    {"GUIManager::HandleMenuKeys", GUIDoor::HandleMenuKeys},
    {"GUIManager::HandleInput", GUIDoor::Tick},
    {"SoundManager::Update", ResourcesDoor::UpdateSound},
    {"DisplayManager::UpdateFade", ResourcesDoor::UpdateDisplayFade},
    {"Redraw", SetRedraw},
    {"ClearPaused", ClearPaused},
}};

// The actions are updated twice so that nothing pressed during the
// transition reads as a fresh press afterwards.
const std::array<TickStep, 6> kTransitionTick = {{
    {"ReadKeyboardState", CoreDoor::ReadKeyboardState},
    {"KeyboardManager::UpdateActions", CoreDoor::UpdateActions},
    {"KeyboardManager::UpdateActions", CoreDoor::UpdateActions},
    {"Transition::Update", WorldDoor::TransitionTick},
    {"SoundManager::Update", ResourcesDoor::UpdateSound},
    {"Redraw", SetRedraw},
}};

// Every key-down event types its key once, in the order the events come,
// however many arrive within one tick.
void HandleKey(EngineGlobals& g, const ALLEGRO_EVENT& event, LoopRecord& loop, int guiCode) {
    const int code = event.keyboard.keycode;
    if (event.type == ALLEGRO_EVENT_KEY_DOWN) {
        loop.keyPresses.NotePress(event);
        // Still down: its release never came (the platform merged it into
        // this press), and this is a new press all the same.
        if (IsKeyDown(loop.keyboardState, code)) CoreDoor::RestartKey(g, code);
    }
    ApplyKeyEvent(loop.keyboardState, event);
    CoreDoor::UpdateKeys(g, loop);
    GUIDoor::KeyToFocusedInput(g, guiCode, code);
}

// A key typed again so fast that it came as a repeated character only.
void HandleRetype(EngineGlobals& g, const ALLEGRO_EVENT& event, LoopRecord& loop) {
    if (!loop.keyPresses.IsRetype(event)) return;
    CoreDoor::RestartKey(g, event.keyboard.keycode);
    CoreDoor::UpdateKeys(g, loop);
    GUIDoor::KeyToFocusedInput(g, 2, event.keyboard.keycode);
}

void HandleMouseMove(EngineGlobals& g, const ALLEGRO_EVENT& event) {
    GUIDoor::MouseMoved(g, static_cast<float>(event.mouse.x), static_cast<float>(event.mouse.y));
}

void HandleMouseButton(EngineGlobals& g, int code) {
    // The entity manager's mouse state becomes 0 (down) or 1 (up) in any
    // case; only a click the GUI does not take reaches the map, at the GUI's
    // pointer position.
    WorldDoor::SetMouseState(g, code);
    if (GUIDoor::MouseButton(g, code)) return;
    WorldDoor::WorldClick(g, code, static_cast<int32_t>(GUIDoor::MouseX(g)), static_cast<int32_t>(GUIDoor::MouseY(g)));
}

bool IsWorldInputEvent(unsigned type) {
    return type == ALLEGRO_EVENT_KEY_DOWN || type == ALLEGRO_EVENT_KEY_UP || type == ALLEGRO_EVENT_KEY_CHAR ||
           type == ALLEGRO_EVENT_MOUSE_AXES ||
           type == ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY || type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ||
           type == ALLEGRO_EVENT_MOUSE_BUTTON_UP || type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT;
}

// The input events shared by the world and the title screen.
void HandleWorldInput(EngineGlobals& g, const ALLEGRO_EVENT& event, LoopRecord& loop) {
    switch (event.type) {
        case ALLEGRO_EVENT_KEY_DOWN: HandleKey(g, event, loop, 2); break;
        case ALLEGRO_EVENT_KEY_UP: HandleKey(g, event, loop, 3); break;
        case ALLEGRO_EVENT_KEY_CHAR: HandleRetype(g, event, loop); break;
        case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
            ReleaseAllKeys(loop.keyboardState);
            CoreDoor::UpdateKeys(g, loop);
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

// The running transition draws the fading capture itself.
void DrawTransition(EngineGlobals& g) { DrawRunningTransition(g); }

}  // namespace

std::span<const TickStep> WorldTickSteps() { return kWorldTick; }
std::span<const TickStep> TitleTickSteps() { return kTitleTick; }
std::span<const TickStep> TransitionTickSteps() { return kTransitionTick; }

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

void DefaultFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { DrawWhenDue(queue, loop, ResourcesDoor::DrawFrame); }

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
        if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) SetupTransitionFromTitle(g);
    }
}

void TitleFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { DrawWhenDue(queue, loop, ResourcesDoor::DrawFrame); }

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
            CoreDoor::UpdateKeys(g, *loop);
            break;
        default: break;  // mouse events are ignored
    }
}

void TransitionFrameHandler(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { DrawWhenDue(queue, loop, DrawTransition); }

void InstallModeHooks(EngineGlobals& g) {
    g.modes[kModeWorld] = ModeHooks{};
    g.modes[kModeCombat] = ModeHooks{CombatDoor::HandleEvent, CombatDoor::HandleRedraw, CombatDoor::EnterCombat};
    g.modes[kModeTitle] = ModeHooks{TitleEventHandler, TitleFrameHandler, GUIDoor::EnterTitleScreen,
                                    GUIDoor::LeaveTitleScreen};
}

void StartRequestedTransition(EngineGlobals& g) {
    // The record owns the transition; the transition pair is the mode until
    // the transition installs the pair of the mode it enters.
    BeginTransition(g);
    g.eventHandler = TransitionEventHandler;
    g.frameHandler = TransitionFrameHandler;
}
