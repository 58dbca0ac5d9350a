/*
 * Runs Lua source through the script host's registered functions and checks what each one leaves
 * behind. The fixture's Run takes source and an optional script code. Results come back through
 * globals read with Number, Text, Flag and IsNil, and stderr is read through OutputCapture. The
 * tests cover the base path, the script code set by nested runs, typed argument slots filled from
 * a type string, random numbers and their tie to the engine generator, and debug mode. A
 * parameterised table of wrong calls must each print one line and change none of the host's state.
 */
#include "core/GameRandom.h"
#include "app/ScriptFamilies.h"
#include "core/script/LuaManager.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::OutputCapture;

class LuaBindingsTest : public testsupport::ScriptTest {};

// The text "NULL" is a sentinel, whether passed from C++ or from Lua: it leaves no base path, and
// GetBasePath then reports an empty optional rather than the word. Before that, "Data/" was put in
// front of the first script's name.
TEST_F(LuaBindingsTest, SetBasePathPrefixesAndNullRemovesIt) {
    dir.Write("Data/x.lua", "ran = 'Data/x'");
    dir.Write("x.lua", "ran = 'x'");
    ASSERT_TRUE(Run("LM_SetBasePath(DIR .. 'Data/')\nLM_ExecuteScript('x.lua')"));
    EXPECT_EQ(Text("ran"), "Data/x");

    lm->SetBasePath("NULL");  // so that the next script is found by its full name
    ASSERT_TRUE(Run("LM_SetBasePath('NULL')\nLM_ExecuteScript(DIR .. 'x.lua')"));
    EXPECT_EQ(Text("ran"), "x");
    EXPECT_FALSE(lm->GetBasePath().has_value());
}

TEST_F(LuaBindingsTest, NestedRunsSetTheirCodesWithoutRestoring) {
    dir.Write("inner.lua", "inner = (inner or '') .. GetScriptCode() .. ';'");
    ASSERT_TRUE(Run("before = GetScriptCode()\n"
                    "LM_ExecuteScript(DIR .. 'inner.lua')\n"
                    "afterDefault = GetScriptCode()\n"
                    "LM_ExecuteScript(DIR .. 'inner.lua', 7)\n"
                    "afterSeven = GetScriptCode()\n"
                    "LM_ExecuteScript(DIR .. 'inner.lua', 8.9, 'extra', 'values')\n",
                    4));
    EXPECT_EQ(Number("before"), 4.0);
    EXPECT_EQ(Text("inner"), "-1;7;8;");
    EXPECT_EQ(Number("afterDefault"), -1.0);
    EXPECT_EQ(Number("afterSeven"), 7.0);
    EXPECT_EQ(lm->GetScriptCode(), 8);
}

// The load fails before the run's code is applied, so GetScriptCode still gives the outer 3, not
// 9. The outer script carries on after the failed call.
TEST_F(LuaBindingsTest, FailedLoadKeepsThePreviousCode) {
    dir.Write("broken.lua", "this is not lua");
    OutputCapture capture;
    ASSERT_TRUE(Run("LM_ExecuteScript(DIR .. 'broken.lua', 9)\ncode = GetScriptCode()", 3));
    EXPECT_EQ(Number("code"), 3.0);
    EXPECT_EQ(capture.Stderr().rfind("Lua Error during Loading: ", 0), 0u);
}

// With a numeric third argument of 1 the call prints the invalid-list line and never runs the
// file, so ran stays nil.
TEST_F(LuaBindingsTest, ThreeArgumentsNeedThePathManager) {
    dir.Write("x.lua", "ran = true");
    OutputCapture capture;
    ASSERT_TRUE(Run("LM_ExecuteScript(DIR .. 'x.lua', 7, 1)"));
    EXPECT_EQ(capture.Stderr(), "LM ExecuteScript:  Failed, invalid argument list\n");
    EXPECT_TRUE(IsNil("ran"));
}

// In the type string 'N' stores the next value as a number and 'A' stores it as a text, filling
// slots from 0. A run with arguments gets code 0, replacing the outer 5. The slots are not cleared
// when that script ends, so a later run still reads slot 1.
TEST_F(LuaBindingsTest, ArgumentsNAN) {
    dir.Write("args.lua",
              "code = GetScriptCode()\n"
              "a0 = LM_GetScriptArgumentNumber(0)\n"
              "a1 = LM_GetScriptArgumentString(1)\n"
              "a2 = LM_GetScriptArgumentNumber(2)\n");
    ASSERT_TRUE(Run("LM_ExecuteScriptWithArguments(DIR .. 'args.lua', 'NAN', 1, 'x', 2)", 5));
    EXPECT_EQ(Number("code"), 0.0);
    EXPECT_EQ(Number("a0"), 1.0);
    EXPECT_EQ(Text("a1"), "x");
    EXPECT_EQ(Number("a2"), 2.0);
    // The arguments stay for later scripts.
    ASSERT_TRUE(Run("later = LM_GetScriptArgumentString(1)"));
    EXPECT_EQ(Text("later"), "x");
}

// 'X' consumes its value ('x') without storing it, so the second number lands in slot 1. The
// capacity follows the three letters but only two slots are filled. Reading the unfilled slot 2
// gives the readers' out-of-range answers, 0 and the fixed text.
TEST_F(LuaBindingsTest, ArgumentsNXNSkipTheirValueAndLeaveTheSlotEmpty) {
    dir.Write("args.lua",
              "a0 = LM_GetScriptArgumentNumber(0)\n"
              "a1 = LM_GetScriptArgumentNumber(1)\n"
              "a2 = LM_GetScriptArgumentNumber(2)\n"
              "s2 = LM_GetScriptArgumentString(2)\n");
    ASSERT_TRUE(Run("LM_ExecuteScriptWithArguments(DIR .. 'args.lua', 'NXN', 1, 'x', 2)"));
    EXPECT_EQ(Number("a0"), 1.0);
    EXPECT_EQ(Number("a1"), 2.0);
    EXPECT_EQ(Number("a2"), 0.0);
    EXPECT_EQ(Text("s2"), "ARGUMENT WAS OUT OF RANGE");
    EXPECT_EQ(lm->GetArgumentCount(), 2);
    EXPECT_EQ(lm->GetArgumentCapacity(), 3);
}

// Four letters but only one value: the letters after the first have nothing left to read, so only
// slot 0 is filled, with 5.
TEST_F(LuaBindingsTest, TypesWithoutValuesStoreNothing) {
    dir.Write("args.lua", "n = 1");
    ASSERT_TRUE(Run("LM_ExecuteScriptWithArguments(DIR .. 'args.lua', 'NANA', 5)"));
    EXPECT_EQ(lm->GetArgumentCount(), 1);
    EXPECT_EQ(lm->GetArgumentNumber(0), 5.0f);
}

// A slot read as the other kind answers as if it were out of range: the text in slot 0 reads as 0,
// and the number in slot 1 reads as the fixed text.
TEST_F(LuaBindingsTest, ReadingASlotAsTheOtherKind) {
    dir.Write("args.lua",
              "asNumber = LM_GetScriptArgumentNumber(0)\n"
              "asText = LM_GetScriptArgumentString(1)\n"
              "numericText = LM_GetScriptArgumentString(2)\n");
    ASSERT_TRUE(Run("LM_ExecuteScriptWithArguments(DIR .. 'args.lua', 'ANA', 'word', 3, 42)"));
    EXPECT_EQ(Number("asNumber"), 0.0);
    EXPECT_EQ(Text("asText"), "ARGUMENT WAS OUT OF RANGE");
    // A number handed over as a text is Lua's text of it.
    EXPECT_EQ(Text("numericText"), "42");
}

// 200 draws check that equal bounds give that bound every time, and that 1..6 gives whole numbers
// within both ends. Reversed bounds (5, 4) give the first argument, 5. A draw over the full 32-bit
// range must stay inside its ends.
TEST_F(LuaBindingsTest, RandomNumbers) {
    ASSERT_TRUE(Run("same = true\n"
                    "inRange = true\n"
                    "for i = 1, 200 do\n"
                    "  if Get_Random_Number(3, 3) ~= 3 then same = false end\n"
                    "  local r = Get_Random_Number(1, 6)\n"
                    "  if r < 1 or r > 6 or r ~= math.floor(r) then inRange = false end\n"
                    "end\n"
                    "empty = Get_Random_Number(5, 4)\n"
                    "wide = Get_Random_Number(-2147483648, 2147483647)\n"));
    EXPECT_TRUE(Flag("same"));
    EXPECT_TRUE(Flag("inRange"));
    EXPECT_EQ(Number("empty"), 5.0);
    EXPECT_GE(Number("wide"), -2147483648.0);
    EXPECT_LE(Number("wide"), 2147483647.0);
}

// Reseeding with 1234 and computing 10 + GameRand() % 90 twice reproduces the binding's results,
// matching lo + GameRand() % (hi - lo + 1) for 10..99. The bounds 10.9 and 99.9 truncate to 10 and
// 99, so both calls use the same range.
TEST_F(LuaBindingsTest, RandomNumbersComeFromTheEngineGenerator) {
    GameSrand(1234);
    const int first = 10 + GameRand() % 90;
    const int second = 10 + GameRand() % 90;
    GameSrand(1234);
    ASSERT_TRUE(Run("first = Get_Random_Number(10.9, 99.9)\nsecond = Get_Random_Number(10, 99)"));
    EXPECT_EQ(Number("first"), first);
    EXPECT_EQ(Number("second"), second);
}

// Each switch prints its own stderr line and sets the flag that GetDebugMode reads.
TEST_F(LuaBindingsTest, DebugModeSwitch) {
    OutputCapture capture;
    ASSERT_TRUE(Run("Activate_Debug_Mode()"));
    EXPECT_TRUE(lm->GetDebugMode());
    ASSERT_TRUE(Run("Deactivate_Debug_Mode()"));
    EXPECT_FALSE(lm->GetDebugMode());
    EXPECT_EQ(capture.Stderr(), "Activating Lua debug mode\nDeactivating Lua debug mode\n");
}

// With no script string set, GetScriptString returns nil to Lua, while GetScriptCode gives the
// run's code, 12, as a number.
TEST_F(LuaBindingsTest, ScriptStringIsNilAndCodeIsANumber) {
    ASSERT_TRUE(Run("s = GetScriptString()\nsType = type(s)\nc = GetScriptCode()", 12));
    EXPECT_EQ(Text("sType"), "nil");
    EXPECT_EQ(Number("c"), 12.0);
}

// Every host function with a wrong argument list prints its own line, returns
// nothing and changes nothing.
struct WrongCallCase {
    // The Lua call, placed inside select('#', ...) so that the number of values it returns is
    // counted.
    const char* call;
    // The entire stderr output expected. Spacing differs between functions; "LM SetBasePath
    // Failed" has no colon.
    const char* line;
};

// Each WrongCallCase gets its own fixture instance, so state set by one case cannot reach the
// next.
class LuaBindingsWrongCallTest : public testsupport::ScriptTest,
                                 public ::testing::WithParamInterface<WrongCallCase> {};

// One argument slot, a script code of 6 and a base path are set first, so any change made by a
// failed call would show. The call runs from its own file through ExecuteScript, so target.lua is
// reachable through the base path; ran staying nil shows that nothing ran.
TEST_P(LuaBindingsWrongCallTest, PrintsItsLineAndDoesNothing) {
    const WrongCallCase& c = GetParam();
    dir.Write("target.lua", "ran = true");
    lm->ReserveArguments(1);
    lm->AddArgumentString("kept");
    lm->SetScriptCode(6);

    const std::string source = std::string("results = select('#', ") + c.call + ")";
    dir.Write("call.lua", source);
    lm->SetBasePath(Dir());
    OutputCapture capture;
    ASSERT_TRUE(lm->ExecuteScript("call.lua", 6));
    EXPECT_EQ(capture.Stderr(), c.line) << c.call;
    EXPECT_EQ(Number("results"), 0.0) << c.call;
    EXPECT_TRUE(IsNil("ran")) << c.call;
    EXPECT_EQ(lm->GetScriptCode(), 6) << c.call;
    EXPECT_EQ(lm->GetArgumentString(0), "kept") << c.call;
    EXPECT_EQ(lm->GetArgumentCount(), 1) << c.call;
    EXPECT_EQ(lm->GetBasePath(), Dir()) << c.call;
}

// Each function called with too few or too many arguments.
INSTANTIATE_TEST_SUITE_P(
    WrongCounts, LuaBindingsWrongCallTest,
    ::testing::Values(
        WrongCallCase{"Get_Random_Number()", "Get Random Number:  Failed, invalid argument list\n"},
        WrongCallCase{"Get_Random_Number(1)", "Get Random Number:  Failed, invalid argument list\n"},
        WrongCallCase{"Get_Random_Number(1, 2, 3)", "Get Random Number:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScript()", "LM ExecuteScript:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_SetBasePath()", "LM SetBasePath  Failed, invalid argument list\n"},
        WrongCallCase{"LM_SetBasePath('elsewhere/', 'x')", "LM SetBasePath  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScriptWithArguments('target.lua')",
                      "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_GetScriptArgumentNumber()", "LM_GetScriptArgumentNumber:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_GetScriptArgumentNumber(0, 1)",
                      "LM_GetScriptArgumentNumber:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_GetScriptArgumentString()", "LM_GetScriptArgumentString:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_GetScriptArgumentString(0, 1)",
                      "LM_GetScriptArgumentString:  Failed, invalid argument list\n"}));

// Argument counts that would pass, but with nil or a table where a text is needed.
INSTANTIATE_TEST_SUITE_P(
    UnusableTexts, LuaBindingsWrongCallTest,
    ::testing::Values(
        WrongCallCase{"LM_ExecuteScript(nil)", "LM ExecuteScript:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScript({}, 3)", "LM ExecuteScript:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScript(nil, 'target.lua', 3)",
                      "LM ExecuteScript:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_SetBasePath(nil)", "LM SetBasePath  Failed, invalid argument list\n"},
        WrongCallCase{"LM_SetBasePath({})", "LM SetBasePath  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScriptWithArguments(nil, 'N', 1)",
                      "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScriptWithArguments('target.lua', {}, 1)",
                      "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScriptWithArguments('target.lua', 'NA', 1, {})",
                      "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n"},
        WrongCallCase{"LM_ExecuteScriptWithArguments('target.lua', 'A', nil)",
                      "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n"}));

// Called from a script before the host is in the engine record, the host's
// functions report their failure line (or, without one, do nothing).
TEST(LuaBindingsWithoutHost, FunctionsDoNotCrash) {
    // After Reset, this local manager is not placed in the record the host functions consult. Five
    // functions print their failure line, while Activate_Debug_Mode, GetScriptCode and
    // GetScriptString print nothing. The manager's base path and debug flag stay unchanged.
    testsupport::TempDir dir;
    EngineGlobals::Instance()->Reset();
    LuaManager lm;  // not in the engine record
    RegisterScriptFamilies("LuaManager", lm.GetState());
    dir.Write("early.lua",
              "LM_SetBasePath('x')\n"
              "LM_ExecuteScript('x.lua')\n"
              "LM_ExecuteScriptWithArguments('x.lua', 'N', 1)\n"
              "LM_GetScriptArgumentNumber(0)\n"
              "LM_GetScriptArgumentString(0)\n"
              "Activate_Debug_Mode()\n"
              "code = GetScriptCode()\n"
              "text = GetScriptString()\n");
    OutputCapture capture;
    // The run still returns true: the failing calls print and return instead of raising a Lua
    // error, so the script reaches its end.
    EXPECT_TRUE(lm.ExecuteScript((dir.path() / "early.lua").string(), -1));
    EXPECT_EQ(capture.Stderr(),
              "LM SetBasePath  Failed, invalid argument list\n"
              "LM ExecuteScript:  Failed, invalid argument list\n"
              "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n"
              "LM_GetScriptArgumentNumber:  Failed, invalid argument list\n"
              "LM_GetScriptArgumentString:  Failed, invalid argument list\n");
    EXPECT_FALSE(lm.GetBasePath().has_value());
    EXPECT_FALSE(lm.GetDebugMode());
}

}  // namespace
