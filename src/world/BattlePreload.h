#pragma once
// What the world hands the battle it starts: the enemy kinds the next battle
// is fought against. The world never includes combat; combat's start-up step
// puts its preload list in the engine record (EngineData::battlePreload),
// and tests put a recorder there.

class EnemyPrototype;

#include <cstdint>

class BattlePreload {
public:
    // The most enemies one battle takes. Each is a combatant with its own
    // field sprite and sprite script, so a list without end is a script run
    // away, not a battle; no battle script comes near this.
    static constexpr int32_t kMaxEnemies = 1024;

    virtual ~BattlePreload() = default;
    // The next battle brings nobody in particular (random enemies).
    virtual void ClearPreloadList() = 0;
    // One more enemy of that kind in the next battle (null is ignored); a
    // battle already at the most is left as it is, with one line.
    virtual void AddPreloadEnemy(const EnemyPrototype* prototype) = 0;
};
