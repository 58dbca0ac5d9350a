// The script functions that start a battle: the next battle's enemies (the
// preload list) and the request to enter combat. None returns a result.
// Before the combat manager exists they print their invalid-argument line
// and do nothing: a battle requested then would have nobody to fight it.

#include "combat/CombatManager.h"
#include "combat/EnemyPrototype.h"
#include "combat/LibraryObjectTarget.h"
#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"
#include "world/Transition.h"

#include <array>
#include <string>

namespace {

constexpr ScriptTarget MakeManagerTarget() {
    ScriptTarget target;
    target.find = []() -> void* { return EngineGlobals::Instance()->combat.combatManager; };
    return target;
}

constexpr ScriptTarget kManager = MakeManagerTarget();

CombatManager& Manager(const ScriptCall& call) { return call.Target<CombatManager>(); }

// The enemies DEBUG_ActivateCombat sends in.
constexpr std::array<const char*, 3> kDebugEnemies = {"Metaform", "Metalite", "Metaform"};

int ClearPreloadList(ScriptCall& call) {
    Manager(call).ClearPreloadList();
    return 0;
}

int AddPreloadEnemy(ScriptCall& call) {
    const LibraryPath path = LibraryPath::Read(call.args);
    if (call.args.Failed()) return kInvalidArguments;
    // Anything but an enemy kind is refused, with the catalogue's line.
    const EnemyPrototype* prototype = path.Get<EnemyPrototype>(Library());
    if (prototype == nullptr) return call.Fail("enemy not found");
    Manager(call).AddPreloadEnemy(prototype);
    return 0;
}

int InitiateCombat(ScriptCall&) {
    SetupTransitionToCombat(*EngineGlobals::Instance());
    return 0;
}

int ActivateCombat(ScriptCall& call) {
    CombatManager& manager = Manager(call);
    manager.ClearPreloadList();
    if (const DataLibrary* library = Library()) {
        for (const char* name : kDebugEnemies) {
            manager.AddPreloadEnemy(library->Get<EnemyPrototype>("Enemies", "StratumZero", "Normal", name));
        }
    }
    SetupTransitionToCombat(*EngineGlobals::Instance());
    return 0;
}

constexpr ScriptFunctionRow kManagerRows[] = {
    {"CombatManager_ClearPreloadList", "CombatManager_ClearPreloadList", kAnyCount, kNoLimit, &kManager,
     ClearPreloadList},
    {"CombatManager_AddPreloadEnemy", "CombatManager_AddPreloadEnemy", 4, 4, &kManager, AddPreloadEnemy},
    {"CombatManager_InitiateCombat", "CombatManager_InitiateCombat", kAnyCount, kNoLimit, &kManager, InitiateCombat},
};

constexpr ScriptFunctionRow kDebugRows[] = {
    {"DEBUG_ActivateCombat", "DEBUG_ActivateCombat", kAnyCount, kNoLimit, &kManager, ActivateCombat},
};

}  // namespace

ScriptRows CombatManagerScriptRows() { return kManagerRows; }
ScriptRows DebugCombatScriptRows() { return kDebugRows; }
