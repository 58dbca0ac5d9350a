#pragma once
// The front door of combat: the combat objects and the battle, for the
// composition root's tables.

#include "core/FrontDoor.h"

namespace CombatDoor {

// ---- start-up steps ----
// After the MapManager: the combat objects, with the party, whose
// constructor registers the PartyManager_ and Character_ families.
void CreateCombatSystem(EngineGlobals& g);
// After the start-up scripts: the enemy library and the party's field
// sprites.
void LoadEnemies(EngineGlobals& g);

// ---- the combat mode (its handler pair and its way in) ----
void HandleEvent(ALLEGRO_EVENT event, LoopRecord* loop);
void HandleRedraw(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop);
void EnterCombat(EngineGlobals& g);

// ---- script families (the combat registrar's list) ----
void RegisterFieldSpriteFamily(lua_State* state);      // FSprite_, FSpriteAnim_, FSpriteDL_
void RegisterCombatManagerFamily(lua_State* state);   // CombatManager_
void RegisterEnemyPrototypeFamily(lua_State* state);  // EP_
void RegisterDebugCombatFamily(lua_State* state);     // DEBUG_ActivateCombat
// Registered with the GUI's families: GUICCD_.
void RegisterCharDisplayFamily(lua_State* state);

}  // namespace CombatDoor
