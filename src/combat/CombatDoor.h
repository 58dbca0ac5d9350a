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

// ---- script families (the combat registrar's list) ----
void RegisterFieldSpriteFamily(lua_State* state);      // FSprite_, FSpriteAnim_, FSpriteDL_
void RegisterEnemyPrototypeFamily(lua_State* state);  // EP_

}  // namespace CombatDoor
