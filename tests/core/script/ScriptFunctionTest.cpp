// The one dispatcher of script functions: for a row of each kind (no target,
// a manager, an active object of a kind, a target looked up before the
// count) the line each failure prints, and that the body runs only when
// every check passed.

#include "core/script/ScriptFunction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Thing {
    int kind = 0;
    int calls = 0;
};

Thing* g_thing = nullptr;
int g_bodyRuns = 0;

void* FindThing() { return g_thing; }
bool IsKindTwo(const void* object) { return static_cast<const Thing*>(object)->kind == 2; }

constexpr ScriptTarget kManager = [] {
    ScriptTarget t;
    t.find = FindThing;
    return t;
}();

constexpr ScriptTarget kActiveKindTwo = [] {
    ScriptTarget t;
    t.find = FindThing;
    t.whenMissing = MissingTarget::Reason;
    t.missingReason = "Active Object not set";
    t.isKind = IsKindTwo;
    t.wrongKindReason = "Active Object is not a KindTwo";
    return t;
}();

constexpr ScriptTarget kSilentFirst = [] {
    ScriptTarget t;
    t.find = FindThing;
    t.whenMissing = MissingTarget::Silent;
    t.order = TargetOrder::BeforeCount;
    return t;
}();

// Reads a text at 1 and pushes it back, so a run shows it reached the body.
int EchoText(ScriptCall& call) {
    ++g_bodyRuns;
    const std::string text(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    if (call.target != nullptr) ++call.Target<Thing>().calls;
    lua_pushstring(call.L, text.c_str());
    return 1;
}

constexpr ScriptLines kOddLines{"Odd SetThing  Failed, invalid argument list\n", nullptr, nullptr};

constexpr ScriptFunctionRow kRows[] = {
    {"Free_Echo", "Free Echo", 1, 2, nullptr, EchoText},
    {"Mgr_Echo", "Mgr Echo", 1, 1, &kManager, EchoText},
    {"Obj_Echo", "Obj Echo", 1, 1, &kActiveKindTwo, EchoText},
    {"First_Echo", "First Echo", 1, 1, &kSilentFirst, EchoText},
    {"Odd_Echo", "Odd SetThing", 1, 1, &kManager, EchoText, &kOddLines},
    {"Npc_Echo", "NPC Echo", 1, 1, nullptr, EchoText, nullptr, "incorrect argument list"},
    {"Any_Echo", "Any Echo", kAnyCount, kAnyCount, nullptr, EchoText},
};

struct Case {
    const char* label;
    const char* call;    // Lua source
    int thingKind;       // 0: no thing
    const char* line;    // expected standard error
    bool bodyRuns;
    const char* result;  // the global r after the call; null: nil
};

class ScriptRowDispatchTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        L = luaL_newstate();
        RegisterScriptRows(L, kRows);
        g_bodyRuns = 0;
    }
    void TearDown() override {
        lua_close(L);
        g_thing = nullptr;
    }
    lua_State* L = nullptr;
};

TEST_P(ScriptRowDispatchTest, PrintsTheRowsLineOrRunsTheBody) {
    const Case& c = GetParam();
    Thing thing;
    thing.kind = c.thingKind;
    g_thing = c.thingKind != 0 ? &thing : nullptr;

    testsupport::OutputCapture capture;
    ASSERT_EQ(luaL_dostring(L, c.call), 0);
    EXPECT_EQ(capture.Stderr(), c.line);
    EXPECT_EQ(g_bodyRuns > 0, c.bodyRuns);
    lua_getglobal(L, "r");
    if (c.result == nullptr) {
        EXPECT_TRUE(lua_isnil(L, -1));
    } else {
        ASSERT_TRUE(lua_isstring(L, -1));
        EXPECT_STREQ(lua_tostring(L, -1), c.result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScriptRowDispatchTest,
    ::testing::Values(
        Case{"FreeRuns", "r = Free_Echo('a')", 0, "", true, "a"},
        Case{"FreeNumberIsText", "r = Free_Echo(5, 1)", 0, "", true, "5"},
        Case{"FreeTooFew", "r = Free_Echo()", 0, "Free Echo:  Failed, invalid argument list\n", false, nullptr},
        Case{"FreeTooMany", "r = Free_Echo(1, 2, 3)", 0, "Free Echo:  Failed, invalid argument list\n", false,
             nullptr},
        Case{"FreeNilText", "r = Free_Echo(nil)", 0, "Free Echo:  Failed, invalid argument list\n", true, nullptr},
        Case{"ManagerMissing", "r = Mgr_Echo('a')", 0, "Mgr Echo:  Failed, invalid argument list\n", false,
             nullptr},
        Case{"ManagerRuns", "r = Mgr_Echo('a')", 1, "", true, "a"},
        Case{"CountBeforeManager", "r = Mgr_Echo()", 0, "Mgr Echo:  Failed, invalid argument list\n", false,
             nullptr},
        Case{"ObjectNotSet", "r = Obj_Echo('a')", 0, "Obj Echo:  Failed, Active Object not set\n", false, nullptr},
        Case{"ObjectWrongKind", "r = Obj_Echo('a')", 1, "Obj Echo:  Failed, Active Object is not a KindTwo\n", false,
             nullptr},
        Case{"ObjectRuns", "r = Obj_Echo('a')", 2, "", true, "a"},
        Case{"CountBeforeObject", "r = Obj_Echo()", 0, "Obj Echo:  Failed, invalid argument list\n", false,
             nullptr},
        Case{"TargetFirstSilent", "r = First_Echo()", 0, "", false, nullptr},
        Case{"TargetFirstThenCount", "r = First_Echo()", 1, "First Echo:  Failed, invalid argument list\n", false,
             nullptr},
        Case{"WholeLineOverride", "r = Odd_Echo()", 1, "Odd SetThing  Failed, invalid argument list\n", false,
             nullptr},
        Case{"OverrideAlsoForMissingManager", "r = Odd_Echo('a')", 0,
             "Odd SetThing  Failed, invalid argument list\n", false, nullptr},
        Case{"OwnReason", "r = Npc_Echo()", 0, "NPC Echo:  Failed, incorrect argument list\n", false, nullptr},
        Case{"AnyCountReachesBody", "r = Any_Echo('x', 2, 3)", 0, "", true, "x"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

// Bodies that fail inside the engine's own work, and one that raises a Lua
// error.
int AskForTooMuch(ScriptCall&) {
    // What a count of 1e300 once asked of a vector (a length_error).
    std::vector<char> huge;
    huge.reserve(huge.max_size() + 1);
    return 0;
}
int ThrowsBadAlloc(ScriptCall&) { throw std::bad_alloc(); }
int ThrowsRuntimeError(ScriptCall&) { throw std::runtime_error("the disk is full"); }
int RaisesLuaError(ScriptCall& call) { return luaL_error(call.L, "a Lua error"); }

constexpr ScriptFunctionRow kThrowingRows[] = {
    {"Grow", "Grow Things", kAnyCount, kAnyCount, nullptr, AskForTooMuch},
    {"Alloc", "Alloc Things", kAnyCount, kAnyCount, nullptr, ThrowsBadAlloc},
    {"Other", "Other Things", kAnyCount, kAnyCount, nullptr, ThrowsRuntimeError},
    {"LuaErr", "Lua Err", kAnyCount, kAnyCount, nullptr, RaisesLuaError},
};

// No C++ exception reaches Lua: the function prints one line and the script
// goes on with its next statement. Lua's own errors still reach the script.
TEST(ScriptRowExceptions, AnExceptionIsTheFunctionsFailureAndTheScriptGoesOn) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    RegisterScriptRows(L, kThrowingRows);
    testsupport::OutputCapture capture;
    ASSERT_EQ(luaL_dostring(L, "r = Grow(1e300)\nAlloc()\nOther()\n"
                               "ok, message = pcall(LuaErr)\n"
                               "after = 'reached'"),
              0)
        << lua_tostring(L, -1);
    EXPECT_EQ(capture.Stderr(),
              "Grow Things:  Failed, not enough memory\n"
              "Alloc Things:  Failed, not enough memory\n"
              "Other Things:  Failed, the disk is full\n");
    lua_getglobal(L, "after");
    EXPECT_STREQ(lua_tostring(L, -1), "reached");
    lua_getglobal(L, "ok");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_getglobal(L, "message");
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("a Lua error"), std::string::npos);
    lua_close(L);
}

// A body's own lines: each through the call, with the row's prefix where the
// line has it, printed whole however long the names in it are and with a
// '%' in a name printed as it is; none gives the script a result.
int PrintsEveryKindOfLine(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    call.Fail("plain reason");
    call.Failf("no key %s found", name.c_str());
    call.Warnf("slot %d is not between 0 and %d", -1, 7);
    call.Reportf("Cannot remove %s", name.c_str());
    call.Line("A whole line of its own\n");
    call.Linef("Dump: %s\n", name.c_str());
    return call.FailInvalid();
}

constexpr ScriptFunctionRow kLineRows[] = {
    {"Say_Lines", "Say Lines", 1, 1, nullptr, PrintsEveryKindOfLine},
};

TEST(ScriptCallLines, EachLineGoesOutWholeWithTheRowsPrefixAndNoResults) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    RegisterScriptRows(L, kLineRows);
    for (const std::string& name : {std::string("Bob%s%d"), std::string(5000, 'n') + "end"}) {
        lua_pushstring(L, name.c_str());
        lua_setglobal(L, "name");
        testsupport::OutputCapture capture;
        ASSERT_EQ(luaL_dostring(L, "n = select('#', Say_Lines(name))"), 0) << lua_tostring(L, -1);
        EXPECT_EQ(capture.Stderr(), "Say Lines:  Failed, plain reason\n"
                                    "Say Lines:  Failed, no key " + name + " found\n"
                                    "Say Lines:  Warning, slot -1 is not between 0 and 7\n"
                                    "Say Lines:  Cannot remove " + name + "\n"
                                    "A whole line of its own\n"
                                    "Dump: " + name + "\n"
                                    "Say Lines:  Failed, invalid argument list\n");
        lua_getglobal(L, "n");
        EXPECT_EQ(lua_tonumber(L, -1), 0.0);
        lua_pop(L, 1);
    }
    lua_close(L);
}

TEST(ScriptRowRegistration, ANullStateRegistersNothingAndRowsCanRunUnregistered) {
    RegisterScriptRows(nullptr, kRows);
    lua_State* L = luaL_newstate();
    lua_pushstring(L, "z");
    Thing thing;
    thing.kind = 2;
    g_thing = &thing;
    EXPECT_EQ(RunScriptRow(L, kRows[2]), 1);
    EXPECT_EQ(thing.calls, 1);
    g_thing = nullptr;
    lua_close(L);
}

}  // namespace
