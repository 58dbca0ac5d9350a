/*
 * Builds the next battle's enemy list, capped at the target window's size, and drops it.
 */
#include "combat/CombatPreloadList.h"

#include <cstdio>

bool CombatPreloadList::AddPreloadEnemy(const EnemyPrototype* prototype) {
    // A null kind adds nothing, yet still reports success.
    if (prototype == nullptr) return true;
    if (!list_) list_.emplace();
    if (static_cast<int32_t>(list_->size()) >= kMaxEnemies) {
        std::fprintf(stderr,
                     "CombatManager::AddPreloadEnemy:  Warning, a battle takes at most %d enemies; this one is "
                     "left out\n",
                     kMaxEnemies);
        return false;
    }
    list_->push_back(prototype);
    return true;
}

void CombatPreloadList::ClearPreloadList() { list_.reset(); }
