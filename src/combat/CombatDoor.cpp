#include "combat/CombatDoor.h"

#include "combat/CombatMode.h"
#include "combat/CombatSystem.h"

namespace CombatDoor {

void CreateCombatSystem(EngineGlobals& g) { CombatSystem::Create(g); }
void LoadEnemies(EngineGlobals& g) { CombatSystem::LoadEnemies(g); }

// A mode's handlers are plain function pointers: the door finds the record.
void HandleEvent(ALLEGRO_EVENT event, LoopRecord* loop) {
    CombatMode::HandleEvent(*EngineGlobals::Instance(), event, loop);
}
void HandleRedraw(ALLEGRO_EVENT_QUEUE* queue, LoopRecord* loop) {
    CombatMode::HandleRedraw(*EngineGlobals::Instance(), queue, loop);
}
void EnterCombat(EngineGlobals& g) { CombatMode::Enter(g); }

}  // namespace CombatDoor
