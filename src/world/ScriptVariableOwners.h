#pragma once
// The world's owners of script-variable stores, handed to the core's NPC_ and
// Env_ script functions through the engine record.

struct EngineGlobals;
class ScriptVariableList;

// The active non-player character's own store; null without an entity
// manager or when the active entity is no non-player character.
ScriptVariableList* ActiveCharacterVariables(EngineGlobals& g);

// The map's store, which belongs to the map manager; null without one.
ScriptVariableList* EnvironmentVariables(EngineGlobals& g);

// Makes the two functions above, on the record given, the stores of the NPC_ and Env_ functions:
// the record owns the object that answers for them. Called at start-up,
// before the first script runs.
void InstallScriptVariableOwners(EngineGlobals& g);
