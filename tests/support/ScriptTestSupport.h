#pragma once
// A fixture for testing script functions through real scripts: a fresh engine
// record with the script host in place (and the families it registers with
// its own functions), a temporary folder for script files, and readers for
// the globals a script left behind.

#include "core/script/LuaManager.h"
#include "core/script/ScriptRows.h"
#include "support/TestSupport.h"

#include <initializer_list>
#include <string>

namespace testsupport {

// Registers the rows of each family on the state, in this order: the
// families a test needs besides the host's own.
void RegisterFamilies(lua_State* L, std::initializer_list<ScriptRows> families);

class ScriptTest : public EngineTest {
protected:
    void SetUp() override;

    // Writes a script file into the temporary folder (its path relative to it)
    // and runs it with the host; the global DIR holds the folder with a
    // trailing '/', so scripts can name their neighbours.
    bool RunFile(const std::string& relative, const std::string& source, int code = -1);
    // Runs source as a script file of its own.
    bool Run(const std::string& source, int code = -1);
    // Runs source as Run does, expecting it to run to its end, and returns
    // what it wrote to standard error.
    std::string RunCapturing(const std::string& source);

    // Globals after a run.
    double Number(const char* name);
    std::string Text(const char* name);
    bool IsNil(const char* name);
    bool Flag(const char* name);  // Lua's truth of the value

    std::string Dir() const { return dir.path().string() + "/"; }

    TempDir dir;
    LuaManager* lm = nullptr;
    lua_State* L = nullptr;
};

}  // namespace testsupport
