#pragma once
// The front door of the engine core: what the composition root takes from
// core for its start-up table and its tick tables.

#include "core/FrontDoor.h"

namespace CoreDoor {

// ---- start-up steps ----
void CreatePathManager(EngineGlobals& g);
void CreatePropertyManager(EngineGlobals& g);
void CreateGlobalVariables(EngineGlobals& g);
// Before "Configuration.lua", which binds keys.
void CreateKeyboardManager(EngineGlobals& g);
void CreateTimerManager(EngineGlobals& g);
void CreateTaskQueue(EngineGlobals& g);

// ---- tick steps ----
void ReadKeyboardState(EngineGlobals& g, LoopRecord& loop);
void UpdateActions(EngineGlobals& g, LoopRecord& loop);
void UpdateKeys(EngineGlobals& g, LoopRecord& loop);
// ---- input ----
// A key pressed again before its release was seen: the next key update
// reads it as freshly pressed.
void RestartKey(EngineGlobals& g, int keycode);
void TickScriptTimers(EngineGlobals& g, LoopRecord& loop);

}  // namespace CoreDoor
