#include "combat/CombatDoor.h"

#include "combat/CombatMode.h"
#include "combat/CombatSystem.h"

namespace CombatDoor {

void CreateCombatSystem(EngineGlobals& g) { CombatSystem::Create(g); }
void LoadEnemies(EngineGlobals& g) { CombatSystem::LoadEnemies(g); }

void HandleEvent(ALLEGRO_EVENT event, LoopRecord* loop) { CombatMode::HandleEvent(event, loop); }
void HandleRedraw(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) { CombatMode::HandleRedraw(queue, loop); }
void EnterCombat(EngineGlobals& g) { CombatMode::Enter(g); }

}  // namespace CombatDoor
