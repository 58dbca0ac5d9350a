#include "combat/CombatSystem.h"

#include "combat/CombatButtons.h"
#include "combat/CombatManager.h"
#include "combat/EnemyImageCache.h"
#include "combat/EnemyManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteAnimation.h"
#include "combat/PartyManager.h"
#include "core/FrontDoor.h"
#include "resources/DataLibrary.h"

#include <array>
#include <memory>

namespace {

template <class T>
MadeResource Make() {
    return MadeResource{ResourceRef::Of(new T), [](void* object) { delete static_cast<T*>(object); }};
}

void InstallCatalogueMakers(EngineGlobals& g) {
    if (g.dataLibrary == nullptr) return;
    g.dataLibrary->SetResourceMaker(ResourceKind::EnemyPrototype, Make<EnemyPrototype>);
    g.dataLibrary->SetResourceMaker(ResourceKind::FieldSpriteAnimation, Make<FieldSpriteanimation>);
}

void CreateEnemyImageCache(EngineGlobals& g) {
    g.combat.enemyImageCache = g.Own(std::make_unique<EnemyImageCache>(g));
}

void CreateEnemyManager(EngineGlobals& g) {
    g.combat.enemyManager = g.Own(std::make_unique<EnemyManager>(g));
}

// The combat manager is also the battle the combatants see, and its preload
// list the world's way of handing over a battle's enemies; its buttons'
// table becomes the GUI's.
void CreateCombatManager(EngineGlobals& g) {
    CombatManager* manager = g.Own(std::make_unique<CombatManager>(g));
    g.combat.combatManager = manager;
    g.combat.battle = manager;
    g.battlePreload = &manager->GetPreloadList();
    InstallCombatButtons(g);
}

void CreatePartyManager(EngineGlobals& g) {
    g.combat.partyManager = g.Own(std::make_unique<PartyManager>(g));
}

// The combat objects in the order they are made. The engine record owns
// them, so they go, newest first, with the other managers at shut-down.
const auto kCombatObjects = std::to_array<StartupStep>({
    {"Catalogue makers", InstallCatalogueMakers},
    {"EnemyImageCache", CreateEnemyImageCache},
    {"EnemyManager", CreateEnemyManager},
    {"CombatManager", CreateCombatManager},
    {"PartyManager", CreatePartyManager},
});

}  // namespace

namespace CombatSystem {

void Create(EngineGlobals& g) {
    for (const StartupStep& step : kCombatObjects) step.run(g);
}

}  // namespace CombatSystem

void CombatSystem::LoadEnemies(EngineGlobals& g) {
    CombatRecord& combat = g.combat;
    if (combat.enemyManager != nullptr) combat.enemyManager->ScanLibraryForEnemies("Enemies");
    if (combat.partyManager != nullptr) combat.partyManager->LoadFieldSprites();
}
