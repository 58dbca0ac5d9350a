#pragma once
// Which family of script functions is registered when: the lists in
// ScriptFamilies.cpp are the one place that says which families the script
// host registers, and in which order. Families registered by their manager's
// construction are registered in that manager's start-up step instead.

#include <lua.hpp>

// The families the script host registers as soon as its state exists (the
// LuaManager is made with this registrar). A null state registers nothing.
void RegisterHostFamilies(lua_State* state);

// The families registered right after the script host was created, on its
// state. With a null state it only prints a warning.
void RegisterScriptBindings(lua_State* state);

// The combat families, registered right after the script bindings. The
// PartyManager_ and Character_ families come with the party instead.
void Combat_RegisterBindings(lua_State* state);
