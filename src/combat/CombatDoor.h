#pragma once
// The front door of combat: the combat objects and the battle, for the
// composition root's tables.

#include "core/FrontDoor.h"

namespace CombatDoor {

// ---- start-up steps ----
// After the MapManager: the combat objects, the party last.
void CreateCombatSystem(EngineGlobals& g);
// After the start-up scripts: the enemy library and the party's field
// sprites.
void LoadEnemies(EngineGlobals& g);

// ---- the combat mode (its handler pair and its way in) ----
void HandleEvent(ALLEGRO_EVENT event, LoopRecord* loop);
void HandleRedraw(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop);
void EnterCombat(EngineGlobals& g);

}  // namespace CombatDoor
