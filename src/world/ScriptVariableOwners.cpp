/*
 * Answers the core's NPC_ and Env_ stores from the world: the active non-player character's
 * variables, or the map manager's environment variables, and null when either is absent.
 * InstallScriptVariableOwners puts an adapter on the engine record that forwards to these two
 * functions, so both are looked up anew on every call.
 */
#include "world/ScriptVariableOwners.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptVariableBindings.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/maps/MapManager.h"

#include <memory>

ScriptVariableList* ActiveCharacterVariables(EngineGlobals& g) {
    NonPlayingCharacter* character = ActiveCharacter(g);
    return character != nullptr ? &character->GetScriptVariables() : nullptr;
}

ScriptVariableList* EnvironmentVariables(EngineGlobals& g) {
    MapManager* maps = g.mapManager;
    return maps != nullptr ? &maps->GetEnvironmentVariables() : nullptr;
}

namespace {

class WorldScriptVariableOwners final : public ScriptVariableOwners {
public:
    explicit WorldScriptVariableOwners(EngineGlobals& g) : g_(g) {}
    ScriptVariableList* ActiveCharacter() override { return ActiveCharacterVariables(g_); }
    ScriptVariableList* Environment() override { return EnvironmentVariables(g_); }

private:
    EngineGlobals& g_;
};

}  // namespace

void InstallScriptVariableOwners(EngineGlobals& g) {
    // A second installation replaces the first rather than piling up.
    g.Destroy(g.scriptVariableOwners);
    // The adapter keeps a reference to g, so handing ownership to g keeps the adapter from
    // outliving the record it reads.
    g.scriptVariableOwners = g.Own(std::make_unique<WorldScriptVariableOwners>(g));
}
