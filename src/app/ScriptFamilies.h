#pragma once
// Which family of script functions is registered when. Each bindings file
// offers its rows; the table in ScriptFamilies.cpp is the one place that says
// when each family is registered, and in which order: right after a named
// step of the engine's start-up table (the script host's creation, the
// script bindings step, a manager's creation), or by each defined map as it
// is made.

#include "core/script/ScriptRows.h"

#include <lua.hpp>

#include <span>
#include <string_view>

struct ScriptFamily {
    // What the game's own tables call the family's registration.
    const char* name;
    // The start-up step right after which the family is registered
    // (kEachDefinedMap: by every defined map as it is made).
    const char* step;
    ScriptRows (*rows)();
    // What is filed with the family: its property router.
    void (*alsoFiles)() = nullptr;
};

// The DefinedMap_ functions are registered by each defined map itself, from
// the first one on; no start-up step bears this name.
inline constexpr char kEachDefinedMap[] = "each DefinedMap";

// Every family, in the order of registration.
std::span<const ScriptFamily> ScriptFamilies();

// Registers the families of a start-up step, in their order (registering a
// name again replaces the earlier function). A null state registers nothing
// and files nothing.
void RegisterScriptFamilies(std::string_view step, lua_State* state);
