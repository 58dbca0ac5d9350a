#pragma once
// The enemy kinds the next battle is fought against, filled by a world enemy
// that catches the player (or by scripts) and read when the battle starts.
// No list at all means random enemies; the list lasts until it is cleared,
// so later battles bring the same enemies again. The kinds are borrowed from
// the catalogue, which keeps them for the whole run.
//
// The combat manager's list is the world's way of handing over a battle's
// enemies: combat's start-up step puts it in the engine record.

#include "combat/GUICombatWindows.h"
#include "world/BattlePreload.h"

#include <cstdint>
#include <optional>
#include <vector>

class CombatPreloadList : public BattlePreload {
public:
    CombatPreloadList() = default;
    CombatPreloadList(const CombatPreloadList&) = delete;
    CombatPreloadList& operator=(const CombatPreloadList&) = delete;

    // The most enemies one battle takes: every one must be in the list of
    // targets an attack is aimed from.
    static constexpr int32_t kMaxEnemies = GUICombatTargetWindow::kMaxTargets;

    // The first one makes the list; a list at the most a battle takes
    // takes no more (with a warning, and false).
    bool AddPreloadEnemy(const EnemyPrototype* prototype) override;
    // No list any more.
    void ClearPreloadList() override;

    // The list, or null while there is none.
    const std::vector<const EnemyPrototype*>* Get() const noexcept { return list_ ? &*list_ : nullptr; }

private:
    std::optional<std::vector<const EnemyPrototype*>> list_;
};
