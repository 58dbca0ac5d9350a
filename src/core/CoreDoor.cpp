#include "core/CoreDoor.h"

#include "core/DeferredTaskQueue.h"
#include "core/GeometryBindings.h"
#include "core/KeyboardManager.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "core/TimerManager.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptRegistry.h"
#include "core/script/ScriptVariableBindings.h"
#include "core/script/ScriptVariableList.h"

#include <memory>

namespace {

lua_State* ScriptState(const EngineGlobals& g) { return g.luaManager != nullptr ? g.luaManager->GetState() : nullptr; }

}  // namespace

namespace CoreDoor {

void CreatePathManager(EngineGlobals& g) { g.pathManager = g.Own(std::make_unique<PathManager>(ScriptState(g))); }

void CreatePropertyManager(EngineGlobals& g) { g.propertyManager = g.Own(std::make_unique<PropertyManager>()); }

void CreateGlobalVariables(EngineGlobals& g) { g.globalVariables = g.Own(std::make_unique<ScriptVariableList>()); }

void CreateKeyboardManager(EngineGlobals& g) {
    g.keyboardManager = g.Own(std::make_unique<KeyboardManager>());
    if (lua_State* state = ScriptState(g)) RegisterKeyboardBindings(state);
}

void CreateTimerManager(EngineGlobals& g) { g.timerManager = g.Own(std::make_unique<TimerManager>(ScriptState(g))); }

void CreateTaskQueue(EngineGlobals& g) { g.taskQueue = g.Own(std::make_unique<DeferredTaskQueue>()); }

void ReadKeyboardState(EngineGlobals&, LoopRecord& loop) {
    if (al_is_keyboard_installed()) al_get_keyboard_state(&loop.keyboardState);
}

void UpdateActions(EngineGlobals& g, LoopRecord& loop) {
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

void RegisterLuaManagerFamily(lua_State* state) { RegisterLuaManagerBindings(state); }
void RegisterPathFamily(lua_State* state) { Path_RegisterBindings(state); }
void RegisterScriptVariableFamily(lua_State* state) { RegisterScriptVariableBindings(state); }
void RegisterGeometryFamily(lua_State* state) { RegisterGNBindings(state); }

}  // namespace CoreDoor
