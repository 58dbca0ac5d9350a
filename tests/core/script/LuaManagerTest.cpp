#include "core/script/LuaManager.h"
#include "app/ScriptFamilies.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>


#include <filesystem>

#include <string>
#include <vector>

namespace {

using testsupport::Lines;
using testsupport::OutputCapture;

const std::string kOutOfRange = "ARGUMENT WAS OUT OF RANGE";

TEST(LuaManagerArguments, SlotsKeepTheirKindAndOrder) {
    LuaManager lm;
    lm.ReserveArguments(3);
    lm.AddArgumentNumber(1.5f);
    lm.AddArgumentString("x");
    lm.AddArgumentNumber(2.0f);
    lm.AddArgumentString("beyond the reserved slots");

    ASSERT_EQ(lm.GetArgumentCount(), 3);
    EXPECT_EQ(lm.GetArgumentNumber(0), 1.5f);
    EXPECT_EQ(lm.GetArgumentString(1), "x");
    EXPECT_EQ(lm.GetArgumentNumber(2), 2.0f);
    // A slot read as the other kind gives the out-of-range answer.
    EXPECT_EQ(lm.GetArgumentNumber(1), 0.0f);
    EXPECT_EQ(lm.GetArgumentString(0), kOutOfRange);
    for (int i : {-1, 3, 1000}) {
        EXPECT_EQ(lm.GetArgumentNumber(i), 0.0f) << i;
        EXPECT_EQ(lm.GetArgumentString(i), kOutOfRange) << i;
    }
}

TEST(LuaManagerArguments, ClearAndReserveStartOver) {
    LuaManager lm;
    lm.ReserveArguments(1);
    lm.AddArgumentString("old");
    lm.ReserveArguments(2);
    EXPECT_EQ(lm.GetArgumentCount(), 0);
    lm.AddArgumentNumber(4.0f);
    EXPECT_EQ(lm.GetArgumentNumber(0), 4.0f);

    lm.ClearArguments();
    EXPECT_EQ(lm.GetArgumentCount(), 0);
    EXPECT_EQ(lm.GetArgumentCapacity(), 0);
    lm.AddArgumentNumber(1.0f);  // no slots reserved
    EXPECT_EQ(lm.GetArgumentCount(), 0);

    lm.ReserveArguments(-5);
    EXPECT_EQ(lm.GetArgumentCapacity(), 0);
}

TEST(LuaManagerBasePath, NullTextClearsIt) {
    LuaManager lm;
    EXPECT_FALSE(lm.GetBasePath().has_value());
    lm.SetBasePath("Data/");
    EXPECT_EQ(lm.GetBasePath(), "Data/");
    lm.SetBasePath("NULL");
    EXPECT_FALSE(lm.GetBasePath().has_value());
    lm.SetBasePath("");
    EXPECT_EQ(lm.GetBasePath(), "");
}

TEST(LuaManagerState, StartsWithStandardLibrariesAndHostFunctions) {
    LuaManager lm;
    lua_State* L = lm.GetState();
    ASSERT_NE(L, nullptr);
    RegisterScriptFamilies("LuaManager", L);
    for (const char* name : {"string", "table", "math", "io", "os", "GetScriptCode", "LM_ExecuteScript",
                             "LM_GetScriptArgumentString", "Get_Random_Number"}) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        EXPECT_FALSE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_FALSE(lm.GetDebugMode());
    EXPECT_EQ(lm.GetCallerEntity(), nullptr);
    EXPECT_FALSE(lm.GetScriptString().has_value());
}

class LuaManagerScriptTest : public testsupport::ScriptTest {};

TEST_F(LuaManagerScriptTest, BasePathIsPutInFrontOfTheFileName) {
    dir.Write("Data/x.lua", "ran = 'Data/x'");
    lm->SetBasePath(Dir() + "Data/");
    EXPECT_TRUE(lm->ExecuteScript("x.lua", 3));
    EXPECT_EQ(Text("ran"), "Data/x");
    EXPECT_EQ(lm->GetScriptCode(), 3);
}

struct ScriptErrorCase {
    const char* label;
    const char* file;     // nullptr: the file is not written
    const char* source;
    std::string prefix;   // the start of the one line printed
    const char* contains; // Lua's own message, in part
    bool codeSet;         // whether the run's code replaced the earlier one
};

class LuaErrorLineTest : public testsupport::ScriptTest,
                         public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(LuaErrorLineTest, PrintsOneLineLeavesStackAndReportsFailure) {
    const ScriptErrorCase& c = GetParam();
    lm->SetScriptCode(11);
    const int top = lua_gettop(L);
    std::string file = std::string("missing-") + c.label + ".lua";
    if (c.file != nullptr) {
        file = c.file;
        dir.Write(file, c.source);
    }
    OutputCapture capture;
    EXPECT_FALSE(lm->ExecuteScript(Dir() + file, 5));
    const std::vector<std::string> lines = Lines(capture.Stderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.prefix, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.contains), std::string::npos) << lines[0];
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lm->GetScriptCode(), c.codeSet ? 5 : 11);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LuaErrorLineTest,
    ::testing::Values(
        ScriptErrorCase{"missing", nullptr, "", "Lua Error during Loading: ", "cannot open", false},
        ScriptErrorCase{"syntax", "syntax.lua", "x = = 1", "Lua Error during Loading: ", "syntax.lua:1:", false},
        ScriptErrorCase{"runtime", "runtime.lua", "local t = nil\nprint(t.field)",
                        "Lua Error during Execution: ", "runtime.lua:2:", true},
        ScriptErrorCase{"tableError", "table.lua", "error({})", "Lua Error during Execution: ",
                        "(error object is not a string)", true}),
    [](const auto& param) { return std::string(param.param.label); });

// Lua's own file loader's message for the path (not for anything that
// could keep it waiting).
std::string LoaderMessage(lua_State* L, const std::string& path) {
    EXPECT_NE(luaL_loadfile(L, path.c_str()), 0) << path;
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return message;
}

// A folder, the null device or nothing at all where a script should be
// loads as Lua's own file loader has it: the null device is an empty script
// that runs silently (a common way to switch a script off), a folder and a
// missing file give the loader's own message. A pipe or a socket, which
// would keep the loader waiting, is refused at once.
TEST_F(LuaManagerScriptTest, OddFilesLoadAsLuasLoaderHasThemAndNothingWaits) {
    const std::string null = Dir() + "off.lua";
    const std::string folder = Dir() + "folder.lua";
    const std::string missing = Dir() + "missing.lua";
    const std::string pipe = Dir() + "pipe.lua";
    std::filesystem::create_symlink("/dev/null", null);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string loading = "Lua Error during Loading: ";
    const struct {
        std::string path;
        bool runs;
        std::string lines;
    } cases[] = {
        {null, true, ""},
        {folder, false, loading + LoaderMessage(L, folder) + "\n"},
        {missing, false, loading + LoaderMessage(L, missing) + "\n"},
        {pipe, false, loading + "cannot open " + pipe + ": not a regular file\n"},
    };
    EXPECT_EQ(cases[1].lines, loading + "cannot read " + folder + ": Is a directory\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        for (int run = 0; run < 2; ++run) {
            const testsupport::HangGuard guard(20.0, "running " + c.path);
            lm->SetScriptCode(11);
            OutputCapture capture;
            EXPECT_EQ(lm->ExecuteScript(c.path, 5), c.runs);
            EXPECT_EQ(capture.Stderr(), c.lines);
            EXPECT_EQ(lm->GetScriptCode(), c.runs ? 5 : 11);
        }
    }
}

// A script run every tick is compiled once; a file whose text changed, even
// to a text of the same length written at once, runs its new text.
TEST_F(LuaManagerScriptTest, AScriptIsCompiledAgainOnlyWhenItsTextChanged) {
    const std::string file = Dir() + "tick.lua";
    dir.Write("tick.lua", "count = (count or 0) + 1");
    const int64_t before = lm->GetCompileCount();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(lm->ExecuteScript(file, 1));
    EXPECT_EQ(Number("count"), 5.0);
    EXPECT_EQ(lm->GetCompileCount() - before, 1);

    dir.Write("tick.lua", "count = (count or 0) + 2");
    ASSERT_TRUE(lm->ExecuteScript(file, 1));
    EXPECT_EQ(Number("count"), 7.0);
    EXPECT_EQ(lm->GetCompileCount() - before, 2);

    // Gone: the loader's own error, as without the kept chunk.
    std::filesystem::remove(file);
    OutputCapture capture;
    EXPECT_FALSE(lm->ExecuteScript(file, 1));
    EXPECT_EQ(capture.Stderr().rfind("Lua Error during Loading: ", 0), 0u) << capture.Stderr();
    EXPECT_NE(capture.Stderr().find("cannot open"), std::string::npos);
}

// A kept chunk that gave itself another environment starts its next run in
// the globals again, as a freshly loaded one does.
TEST_F(LuaManagerScriptTest, AKeptChunkRunsInTheGlobalsEachTime) {
    const std::string file = Dir() + "fenv.lua";
    dir.Write("fenv.lua", "runs = (runs or 0) + 1\nsetfenv(1, {})\n");
    ASSERT_TRUE(lm->ExecuteScript(file, 1));
    ASSERT_TRUE(lm->ExecuteScript(file, 1));
    EXPECT_EQ(Number("runs"), 2.0);
}

TEST_F(LuaManagerScriptTest, ResultsOfAChunkAreNotLeftOnTheStack) {
    const int top = lua_gettop(L);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Run("return 1, 2, 3"));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaManagerScriptTest, WorkDoneBeforeAnErrorStays) {
    OutputCapture capture;
    EXPECT_FALSE(Run("before = 1\nerror('stop')\nafter = 1"));
    EXPECT_EQ(Number("before"), 1.0);
    EXPECT_TRUE(IsNil("after"));
}

}  // namespace
