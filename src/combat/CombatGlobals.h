#pragma once
// The combat objects, made once at start-up by CombatSystem::Create and kept
// until the process ends: the enemy image cache, the enemy manager, the
// combat manager and the party. The record itself is static and never fails;
// each object empties its own field when it goes, so the record never points
// at something that no longer exists.

#include "core/EngineGlobals.h"

class Battle;
class CombatManager;
class CombatPreloadList;
class EnemyImageCache;
class EnemyManager;
class PartyManager;

struct CombatGlobals {
    static CombatGlobals& Instance() noexcept;

    EnemyImageCache* enemyImageCache = nullptr;
    CombatManager* combatManager = nullptr;
    EnemyManager* enemyManager = nullptr;
    PartyManager* partyManager = nullptr;
    // The next battle's enemies (the combat manager's list).
    CombatPreloadList* preloadList = nullptr;
    // What the combatants ask of the running battle (the combat manager).
    Battle* battle = nullptr;
};

namespace CombatSystem {

// After the MapManager: makes the combat objects in their order and files
// them in CombatGlobals, the party last (its script families are registered
// right after this step); the combat buttons' callbacks become the GUI's. The catalogue learns to make enemy prototypes and field-sprite
// animations for the start-up scripts.
void Create(EngineGlobals& g);

// After the start-up scripts: the enemy library from the catalogue section
// "Enemies", and the field sprites of the party members present.
void LoadEnemies(EngineGlobals& g);

}  // namespace CombatSystem
