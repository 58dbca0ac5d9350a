#pragma once
// What the world hands the battle it starts: the enemy kinds the next battle
// is fought against. The world never includes combat; combat's preload list
// installs itself here when it is made (and leaves when it goes), and tests
// install a recorder.

class EnemyPrototype;

class BattlePreload {
public:
    virtual ~BattlePreload() = default;
    // The next battle brings nobody in particular (random enemies).
    virtual void ClearPreloadList() = 0;
    // One more enemy of that kind in the next battle (null is ignored).
    virtual void AddPreloadEnemy(const EnemyPrototype* prototype) = 0;
};

// The installed list, or null while there is none.
BattlePreload* CurrentBattlePreload() noexcept;
void SetBattlePreload(BattlePreload* preload) noexcept;
