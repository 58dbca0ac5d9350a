#include "combat/CombatPreloadList.h"

#include "combat/CombatGlobals.h"

#include <cstdio>

CombatPreloadList::CombatPreloadList() { SetBattlePreload(this); }

CombatPreloadList::~CombatPreloadList() {
    if (CurrentBattlePreload() == this) SetBattlePreload(nullptr);
    CombatGlobals& combat = CombatGlobals::Instance();
    if (combat.preloadList == this) combat.preloadList = nullptr;
}

void CombatPreloadList::AddPreloadEnemy(const EnemyPrototype* prototype) {
    if (prototype == nullptr) return;
    if (!list_) list_.emplace();
    if (static_cast<int32_t>(list_->size()) >= kMaxEnemies) {
        std::fprintf(stderr,
                     "CombatManager::AddPreloadEnemy:  Warning, a battle takes at most %d enemies; this one is "
                     "left out\n",
                     kMaxEnemies);
        return;
    }
    list_->push_back(prototype);
}

void CombatPreloadList::ClearPreloadList() { list_.reset(); }
