/*
 * Holds one process-wide BattlePreload pointer, set and read through two accessors.
 */
#include "world/BattlePreload.h"

namespace {

BattlePreload* g_preload = nullptr;

}  // namespace

BattlePreload* CurrentBattlePreload() noexcept { return g_preload; }

void SetBattlePreload(BattlePreload* preload) noexcept { g_preload = preload; }
