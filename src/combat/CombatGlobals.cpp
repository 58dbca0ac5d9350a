#include "combat/CombatGlobals.h"

#include "combat/PartyManager.h"
#include "core/FrontDoor.h"
#include "core/script/LuaManager.h"

#include <array>
#include <memory>

CombatGlobals& CombatGlobals::Instance() noexcept {
    static CombatGlobals instance;
    return instance;
}

namespace {

lua_State* ScriptState(const EngineGlobals& g) { return g.luaManager != nullptr ? g.luaManager->GetState() : nullptr; }

// A combat object whose class is not built yet keeps its place here.
void NotYetBuilt(EngineGlobals&) {}

void CreatePartyManager(EngineGlobals& g) {
    CombatGlobals::Instance().partyManager = g.Own(std::make_unique<PartyManager>(ScriptState(g)));
}

// The combat objects in the order they are made. The engine record owns
// them, so they go, newest first, with the other managers at shut-down.
const auto kCombatObjects = std::to_array<StartupStep>({
    {"EnemyImageCache", NotYetBuilt},
    {"EnemyManager", NotYetBuilt},
    {"CombatManager", NotYetBuilt},
    {"PartyManager", CreatePartyManager},
});

}  // namespace

namespace CombatSystem {

void Create(EngineGlobals& g) {
    for (const StartupStep& step : kCombatObjects) step.run(g);
}

}  // namespace CombatSystem
