#pragma once
// The combat objects, made once at start-up by CombatSystem::Create and kept
// until the process ends: the enemy image cache, the enemy manager, the
// combat manager and the party. The record itself is static and never fails;
// each object empties its own field when it goes, so the record never points
// at something that no longer exists.

#include "core/EngineGlobals.h"

class Battle;
class CombatManager;
class EnemyImageCache;
class EnemyManager;
class PartyManager;

struct CombatGlobals {
    static CombatGlobals& Instance() noexcept;

    EnemyImageCache* enemyImageCache = nullptr;
    CombatManager* combatManager = nullptr;
    EnemyManager* enemyManager = nullptr;
    PartyManager* partyManager = nullptr;
    // What the combatants ask of the running battle (the combat manager).
    Battle* battle = nullptr;
};

namespace CombatSystem {

// After the MapManager: makes the combat objects in their order and files
// them in CombatGlobals. The party registers its script families as it is
// made; the combat manager's preload list becomes the world's and the
// combat buttons' table the GUI's. The catalogue learns to make enemy
// prototypes and field-sprite animations for the start-up scripts.
void Create(EngineGlobals& g);

// After the start-up scripts: the enemy library from the catalogue section
// "Enemies", and the field sprites of the party members present.
void LoadEnemies(EngineGlobals& g);

}  // namespace CombatSystem
