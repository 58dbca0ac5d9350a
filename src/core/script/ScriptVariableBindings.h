#pragma once
// The NPC_, Env_ and Global_ script-variable functions: seven per store.

#include "core/script/ScriptRows.h"

class ScriptVariableList;

// All twenty-one functions (ScriptVariableBindings.cpp).
ScriptRows ScriptVariableScriptRows();

// Who holds the NPC_ and Env_ stores: the active non-player character and the
// map live above the core, so the program wires an object of this interface
// into the engine record (EngineGlobals::scriptVariableOwners) at start-up.
// No object, or a null result, means the store does not exist (no active
// character, no map): the functions then print their usual line and do
// nothing. The Global_ store is the engine record's.
class ScriptVariableOwners {
public:
    virtual ~ScriptVariableOwners() = default;
    virtual ScriptVariableList* ActiveCharacter() = 0;
    virtual ScriptVariableList* Environment() = 0;
};
