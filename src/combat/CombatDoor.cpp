#include "combat/CombatDoor.h"

#include "combat/CombatGlobals.h"

namespace CombatDoor {

void CreateCombatSystem(EngineGlobals& g) { CombatSystem::Create(g); }

}  // namespace CombatDoor
