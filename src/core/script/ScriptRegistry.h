#pragma once
// Registering script functions by hand (being replaced by rows, see
// ScriptFunction.h) and the host's own family.

#include <lua.hpp>

// Registers one native function as a global of the state. Registering a name
// again replaces the earlier function.
inline void RegisterScriptFunction(lua_State* state, const char* name, lua_CFunction function) {
    lua_pushcclosure(state, function, 0);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

// The host's own functions: script code and string, random numbers, the debug
// switch and the LM_ family (LuaBindings.cpp).
void RegisterLuaManagerBindings(lua_State* state);
