#pragma once
// The geometry helpers scripts can call (GN_ functions).

#include <lua.hpp>

void RegisterGNBindings(lua_State* state);
