/*
 * Start-up steps build the core managers and hand each one to the engine record, which owns it and
 * keeps a borrowed pointer in its field. Tick steps read the keyboard once per pass, then feed
 * that state to the keyboard manager and tick the script timers.
 */
#include "core/CoreDoor.h"

#include "core/DeferredTaskQueue.h"
#include "core/KeyboardManager.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "core/TimerManager.h"
#include "core/script/ScriptVariableList.h"

#include <memory>

namespace CoreDoor {

// The path manager is built from g.localPath, so that field must be filled before this step runs.
void CreatePathManager(EngineGlobals& g) { g.pathManager = g.Own(std::make_unique<PathManager>(g.localPath)); }

void CreatePropertyManager(EngineGlobals& g) { g.propertyManager = g.Own(std::make_unique<PropertyManager>(g)); }

void CreateGlobalVariables(EngineGlobals& g) { g.globalVariables = g.Own(std::make_unique<ScriptVariableList>()); }

void CreateKeyboardManager(EngineGlobals& g) { g.keyboardManager = g.Own(std::make_unique<KeyboardManager>()); }

void CreateTimerManager(EngineGlobals& g) { g.timerManager = g.Own(std::make_unique<TimerManager>()); }

void CreateTaskQueue(EngineGlobals& g) { g.taskQueue = g.Own(std::make_unique<DeferredTaskQueue>(g)); }

void ReadKeyboardState(EngineGlobals&, LoopRecord& loop) {
    // Without an installed keyboard, the loop's state keeps whatever it last held (zeroed in a
    // fresh LoopRecord), so later steps see no new key changes.
    if (al_is_keyboard_installed()) al_get_keyboard_state(&loop.keyboardState);
}

void UpdateActions(EngineGlobals& g, LoopRecord& loop) {
    // Uses loop.keyboardState, so ReadKeyboardState must run earlier in the same tick. A keyboard
    // manager not yet created turns this step and the key steps into no-ops.
    if (g.keyboardManager != nullptr) g.keyboardManager->UpdateActions(loop.keyboardState);
}

void UpdateKeys(EngineGlobals& g, LoopRecord& loop) {
    if (g.keyboardManager != nullptr) g.keyboardManager->UpdateKeys(loop.keyboardState);
}

void RestartKey(EngineGlobals& g, int keycode) {
    if (g.keyboardManager != nullptr) g.keyboardManager->RestartKey(keycode);
}

void TickScriptTimers(EngineGlobals& g, LoopRecord&) {
    if (g.timerManager != nullptr) g.timerManager->TickAll();
}

}  // namespace CoreDoor
