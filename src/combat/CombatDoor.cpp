#include "combat/CombatDoor.h"

#include "combat/CombatGlobals.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteBindings.h"

namespace CombatDoor {

void CreateCombatSystem(EngineGlobals& g) { CombatSystem::Create(g); }
void LoadEnemies(EngineGlobals& g) { CombatSystem::LoadEnemies(g); }

void RegisterFieldSpriteFamily(lua_State* state) { FSprite_RegisterBindings(state); }
void RegisterEnemyPrototypeFamily(lua_State* state) { RegisterEnemyPrototypeBindings(state); }

}  // namespace CombatDoor
