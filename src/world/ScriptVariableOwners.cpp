#include "world/ScriptVariableOwners.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptVariableBindings.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/maps/MapManager.h"

#include <memory>

ScriptVariableList* ActiveCharacterVariables() {
    NonPlayingCharacter* character = ActiveCharacter(*EngineGlobals::Instance());
    return character != nullptr ? &character->GetScriptVariables() : nullptr;
}

ScriptVariableList* EnvironmentVariables() {
    MapManager* maps = EngineGlobals::Instance()->mapManager;
    return maps != nullptr ? &maps->GetEnvironmentVariables() : nullptr;
}

namespace {

class WorldScriptVariableOwners final : public ScriptVariableOwners {
public:
    ScriptVariableList* ActiveCharacter() override { return ActiveCharacterVariables(); }
    ScriptVariableList* Environment() override { return EnvironmentVariables(); }
};

}  // namespace

void InstallScriptVariableOwners(EngineGlobals& g) {
    // A second installation replaces the first rather than piling up.
    g.Destroy(g.scriptVariableOwners);
    g.scriptVariableOwners = g.Own(std::make_unique<WorldScriptVariableOwners>());
}
