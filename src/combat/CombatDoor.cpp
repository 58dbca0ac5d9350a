#include "combat/CombatDoor.h"

#include "combat/CombatManager.h"
#include "combat/CombatMode.h"
#include "combat/CombatSystem.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteBindings.h"
#include "combat/GUICombatWindows.h"

namespace CombatDoor {

void CreateCombatSystem(EngineGlobals& g) { CombatSystem::Create(g); }
void LoadEnemies(EngineGlobals& g) { CombatSystem::LoadEnemies(g); }

void HandleEvent(ALLEGRO_EVENT event, LoopRecord* loop) { CombatMode::HandleEvent(event, loop); }
void HandleRedraw(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { CombatMode::HandleRedraw(queue, loop); }
void EnterCombat(EngineGlobals& g) { CombatMode::Enter(g); }

void RegisterFieldSpriteFamily(lua_State* state) { FSprite_RegisterBindings(state); }
void RegisterCombatManagerFamily(lua_State* state) { RegisterCombatManagerBindings(state); }
void RegisterEnemyPrototypeFamily(lua_State* state) { RegisterEnemyPrototypeBindings(state); }
void RegisterDebugCombatFamily(lua_State* state) { RegisterDebugCombatBindings(state); }
void RegisterCharDisplayFamily(lua_State* state) { GUICCD_RegisterBindings(state); }

}  // namespace CombatDoor
