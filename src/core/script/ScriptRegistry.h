#pragma once
// Which family of script functions is registered when. Every native function
// scripts can call is a global of the one Lua state; each family has one
// registrar, and the lists in ScriptRegistry.cpp are the one place that says
// which registrars run, and in which order.

#include <lua.hpp>

// Registers one native function as a global of the state. Registering a name
// again replaces the earlier function.
inline void RegisterScriptFunction(lua_State* state, const char* name, lua_CFunction function) {
    lua_pushcclosure(state, function, 0);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

// The families the script host registers as soon as its state exists (called
// by the LuaManager constructor). A null state registers nothing.
void RegisterHostFamilies(lua_State* state);

// The families registered right after the script host was created, on its
// state. With a null state it only prints a warning.
void RegisterScriptBindings(lua_State* state);

// The host's own functions: script code and string, random numbers, the debug
// switch and the LM_ family (LuaBindings.cpp).
void RegisterLuaManagerBindings(lua_State* state);
