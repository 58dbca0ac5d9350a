#include "world/ScriptVariableOwners.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptVariableBindings.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/maps/MapManager.h"

ScriptVariableList* ActiveCharacterVariables() {
    NonPlayingCharacter* character = ActiveCharacter();
    return character != nullptr ? &character->GetScriptVariables() : nullptr;
}

ScriptVariableList* EnvironmentVariables() {
    MapManager* maps = EngineGlobals::Instance()->mapManager;
    return maps != nullptr ? &maps->GetEnvironmentVariables() : nullptr;
}

void InstallScriptVariableOwners() {
    SetScriptVariableOwners(ScriptVariableOwners{ActiveCharacterVariables, EnvironmentVariables});
}
