#pragma once
// The front door of combat: the combat objects and the battle, for the
// composition root's tables.

#include "core/FrontDoor.h"

namespace CombatDoor {

// ---- start-up steps ----
// After the MapManager: the combat objects, with the party, whose
// constructor registers the PartyManager_ and Character_ families.
void CreateCombatSystem(EngineGlobals& g);

}  // namespace CombatDoor
