#pragma once
// What the world hands the battle it starts: the enemy kinds the next battle
// is fought against. The world never includes combat; combat's start-up step
// puts its preload list in the engine record (EngineData::battlePreload),
// and tests put a recorder there.

class EnemyPrototype;

class BattlePreload {
public:
    virtual ~BattlePreload() = default;
    // The next battle brings nobody in particular (random enemies).
    virtual void ClearPreloadList() = 0;
    // One more enemy of that kind in the next battle (null is ignored). A
    // battle holds only as many enemies as an order can be aimed at: one
    // already at the most is left as it is, with one line, and the answer
    // is false; the combat side alone knows that number.
    virtual bool AddPreloadEnemy(const EnemyPrototype* prototype) = 0;
};
