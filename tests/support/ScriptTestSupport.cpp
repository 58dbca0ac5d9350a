/*
 * Builds the script fixture on top of EngineTest: SetUp installs a LuaManager in the fresh engine
 * record, registers the script families for "LuaManager" on its state and sets the global DIR. The
 * run helpers write a file into the temporary folder and then execute it. Each reader pushes one
 * global, converts it and pops it again, so the Lua stack is left as it was found.
 */
#include "support/ScriptTestSupport.h"
#include "app/ScriptFamilies.h"
#include "core/script/ScriptFunction.h"

#include <memory>

namespace testsupport {

void RegisterFamilies(lua_State* L, std::initializer_list<ScriptRows> families) {
    for (ScriptRows rows : families) RegisterScriptRows(L, rows);
}

void ScriptTest::SetUp() {
    EngineTest::SetUp();
    // The record is handed the unique_ptr; lm and g().luaManager keep the raw pointer it returns.
    lm = g().luaManager = g().Own(std::make_unique<LuaManager>());
    L = lm->GetState();
    ASSERT_NE(L, nullptr);
    RegisterScriptFamilies("LuaManager", L);
    const std::string folder = Dir();
    // Dir() ends with '/', so a script can build a neighbour's path as DIR .. "other.lua".
    lua_pushstring(L, folder.c_str());
    lua_setfield(L, LUA_GLOBALSINDEX, "DIR");
}

bool ScriptTest::RunFile(const std::string& relative, const std::string& source, int code) {
    dir.Write(relative, source);
    return lm->ExecuteScript(Dir() + relative, code);
}

bool ScriptTest::Run(const std::string& source, int code) { return RunFile("chunk.lua", source, code); }

std::string ScriptTest::RunCapturing(const std::string& source) {
    OutputCapture capture;
    const bool ran = Run(source);
    // The capture ends first, so that a failure is reported where it is seen.
    std::string err = capture.Stderr();
    // EXPECT rather than ASSERT, so the test still gets the text; the message shows both the
    // script and what it wrote.
    EXPECT_TRUE(ran) << source << "\n" << err;
    return err;
}

double ScriptTest::Number(const char* name) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    // lua_tonumber gives 0 for a value that is not a number, so a missing global reads as 0; IsNil
    // tells the two apart.
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

std::string ScriptTest::Text(const char* name) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const char* text = lua_tostring(L, -1);
    // A number global is converted by lua_tostring and comes back as its text.
    std::string value = text != nullptr ? text : "<not a text>";
    lua_pop(L, 1);
    return value;
}

bool ScriptTest::IsNil(const char* name) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const bool nil = lua_isnil(L, -1);
    lua_pop(L, 1);
    return nil;
}

bool ScriptTest::Flag(const char* name) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const bool truth = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return truth;
}

}  // namespace testsupport
