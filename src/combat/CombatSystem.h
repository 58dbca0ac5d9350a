#pragma once
// The combat objects, made once at start-up by CombatSystem::Create and kept
// until the process ends: the enemy image cache, the enemy manager, the
// combat manager and the party. The engine record owns them and keeps them
// in its combat fields (EngineData::combat).

#include "core/EngineGlobals.h"

namespace CombatSystem {

// After the MapManager: makes the combat objects in their order and files
// them in the record, the party last (its script families are registered
// right after this step); the combat manager becomes the battle, its preload list the world's
// and the combat buttons' table the GUI's. The catalogue learns to make
// enemy prototypes and field-sprite animations for the start-up scripts.
void Create(EngineGlobals& g);

// After the start-up scripts: the enemy library from the catalogue section
// "Enemies", and the field sprites of the party members present.
void LoadEnemies(EngineGlobals& g);

}  // namespace CombatSystem
