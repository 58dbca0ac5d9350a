#pragma once
// A script file's text handed to Lua from a file the engine opened itself:
// Lua's own file loader would open the path again, and an open of a named
// pipe waits for a writer.

#include <lua.hpp>

#include <cstdio>
#include <string>
#include <string_view>

// The first bytes of an open script file.
struct ScriptFileHead {
    std::string bytes;   // every byte read
    bool whole = false;  // the file ended within the limit
    int error = 0;       // errno of a failed read, else 0
};

// Reads the file until it ends or more than `limit` bytes were read (then a
// little more than the limit is held, and the file stands right behind it).
ScriptFileHead ReadScriptFileHead(std::FILE* file, size_t limit);

// Compiles a script file as Lua's file loader does: the chunk is named "@"
// and the path, a first line that starts with '#' is read as an empty line,
// and a precompiled chunk is taken from its signature on. The text is `head`
// followed, when `rest` is not null, by whatever the open file still holds.
// Pushes the chunk or the error message and returns lua_load's status; a
// read that fails gives LUA_ERRFILE and "cannot read <path>: <cause>".
int LoadScriptFileText(lua_State* state, const std::string& path, std::string_view head, std::FILE* rest);
