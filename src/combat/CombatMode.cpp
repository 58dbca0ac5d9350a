#include "combat/CombatMode.h"

#include "combat/CombatManager.h"
#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "core/KeyboardState.h"
#include "gui/GUIManager.h"
#include "resources/SoundManager.h"

#include <array>

namespace {

CombatManager* Manager(const EngineGlobals& g) { return g.combat.combatManager; }

void ReadKeyboard(EngineGlobals&, LoopRecord& loop) {
    if (al_is_keyboard_installed()) al_get_keyboard_state(&loop.keyboardState);
}

void UpdateActions(EngineGlobals& g, LoopRecord& loop) {
    if (g.keyboardManager != nullptr) g.keyboardManager->UpdateActions(loop.keyboardState);
}

void GUITick(EngineGlobals& g, LoopRecord&) {
    if (g.guiManager != nullptr) g.guiManager->HandleInput(GUIEvent::Tick);
}

void UpdateBattle(EngineGlobals& g, LoopRecord&) {
    if (CombatManager* battle = Manager(g)) battle->Update();
}

void UpdateSound(EngineGlobals& g, LoopRecord&) {
    if (g.soundManager != nullptr) g.soundManager->Update();
}

void SetRedraw(EngineGlobals&, LoopRecord& loop) { loop.redraw = true; }

// The GUI tick comes before the battle's update, and the order matters: the
// GUI tick plays the report, and a cue of the report (code 202 or 203) only
// queues instructions on a field sprite, while the code 300 after it ends
// the tick's playing. The battle's update then steps the sprites, whose
// first instruction raises the message window's animation counter. So when
// the next GUI tick looks at the counter for code 300, the animation has
// already counted itself in, and the report waits for it to end; had the
// sprites not stepped in between, the counter would still read 0 and the
// report would run ahead of its animations.
const std::array<TickStep, 6> kCombatTick = {{
    {"ReadKeyboardState", ReadKeyboard},
    {"KeyboardManager::UpdateActions", UpdateActions},
    {"GUIManager::HandleInput", GUITick},
    {"CombatManager::Update", UpdateBattle},
    {"SoundManager::Update", UpdateSound},
    {"Redraw", SetRedraw},
}};

void HandleKey(EngineGlobals& g, const ALLEGRO_EVENT& event, LoopRecord& loop, int guiCode) {
    ApplyKeyEvent(loop.keyboardState, event);
    if (g.guiManager != nullptr) g.guiManager->HandleInput(guiCode);
    if (g.keyboardManager != nullptr) g.keyboardManager->UpdateKeys(loop.keyboardState);
}

void HandleMouseButton(EngineGlobals& g, int guiCode) {
    if (g.guiManager != nullptr) g.guiManager->HandleInput(guiCode);
}

}  // namespace

namespace CombatMode {

std::span<const TickStep> TickSteps() { return kCombatTick; }

void HandleEvent(EngineGlobals& g, ALLEGRO_EVENT event, LoopRecord* loop) {
    if (loop == nullptr) return;
    switch (event.type) {
        case ALLEGRO_EVENT_TIMER:
            for (const TickStep& step : kCombatTick) step.run(g, *loop);
            break;
        case ALLEGRO_EVENT_DISPLAY_CLOSE: g.quit = true; break;
        case ALLEGRO_EVENT_KEY_DOWN: HandleKey(g, event, *loop, GUIEvent::KeyDown); break;
        case ALLEGRO_EVENT_KEY_UP: HandleKey(g, event, *loop, GUIEvent::KeyUp); break;
        case ALLEGRO_EVENT_MOUSE_AXES:
        case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
            if (g.guiManager != nullptr) {
                g.guiManager->SetMousePosition(static_cast<float>(event.mouse.x), static_cast<float>(event.mouse.y));
            }
            break;
        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN: HandleMouseButton(g, GUIEvent::MouseDown); break;
        case ALLEGRO_EVENT_MOUSE_BUTTON_UP: HandleMouseButton(g, GUIEvent::MouseUp); break;
        default: break;
    }
}

void HandleRedraw(EngineGlobals& g, ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) {
    if (loop == nullptr || !loop->redraw) return;
    // Draws are dropped while events wait; updates never are.
    if (queue != nullptr && !al_is_event_queue_empty(queue)) return;
    if (CombatManager* battle = Manager(g)) battle->Draw();
    loop->redraw = false;
}

void Enter(EngineGlobals& g) {
    if (CombatManager* battle = Manager(g)) battle->InitiateCombat();
}

}  // namespace CombatMode
