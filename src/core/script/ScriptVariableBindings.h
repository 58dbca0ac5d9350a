#pragma once
// The NPC_, Env_ and Global_ script-variable functions: seven per store.

#include <lua.hpp>

class ScriptVariableList;

// Registers all twenty-one functions on the state.
void RegisterScriptVariableBindings(lua_State* state);

// The store each family works on, or null while its owner does not exist:
// the active non-player character's variables, the map's variables and the
// global variables.
ScriptVariableList* ActiveNPCVariables();
ScriptVariableList* MapVariables();
ScriptVariableList* GlobalVariables();
