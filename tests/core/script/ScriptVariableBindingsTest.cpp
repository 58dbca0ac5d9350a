/*
 * Tests the Lua functions that read and write ScriptVariableList stores. The Global_ family works
 * on the engine's globalVariables list, and the NPC_ and Env_ families work on the lists that an
 * installed ScriptVariableOwners hands out. Each test runs Lua source through RunCapturing and
 * compares what was printed to standard error. It then reads the script's globals back with
 * Number, Text and IsNil, or inspects the list itself. The fixture registers the rows once per
 * test and gives the engine a fresh owned list, so one test's variables never reach another.
 */
#include "core/script/ScriptVariableBindings.h"
#include "core/script/ScriptVariableList.h"
#include "support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ScriptVariableBindingsTest : public testsupport::ScriptTest {
protected:
    // The order matters: the base SetUp must make the state and the engine before the rows are
    // registered into it and the list is attached.
    void SetUp() override {
        ScriptTest::SetUp();
        testsupport::RegisterFamilies(L, {ScriptVariableScriptRows()});
        // Own keeps the list alive for the engine and returns the raw pointer, which is stored
        // twice: once for the bindings and once in the fixture so tests can inspect it directly.
        globals = g().globalVariables = g().Own(std::make_unique<ScriptVariableList>());
    }

    ScriptVariableList* globals = nullptr;
};

TEST_F(ScriptVariableBindingsTest, GlobalFamilyKeepsNumbersAndTexts) {
    // Numbers are truncated toward zero (2.7 gives 2, -2.7 gives -2). A missing name reads -100 as
    // a number and nil as a text. A text variable read as a number gives 0, and a number read as a
    // text gives nil.
    const std::string err = RunCapturing(R"(
        added = Global_AddScriptVariableI("n", 2.7)
        Global_AddScriptVariableI("m", -2.7)
        Global_AddScriptVariableA("who", "Marzipel")
        n = Global_GetScriptVariableI("n")
        m = Global_GetScriptVariableI("m")
        who = Global_GetScriptVariableA("who")
        whoAsNumber = Global_GetScriptVariableI("who")
        nAsText = Global_GetScriptVariableA("n")
        neverI = Global_GetScriptVariableI("never")
        neverA = Global_GetScriptVariableA("never")
    )");
    EXPECT_EQ(err, "");
    // A successful add hands the script the single result 1.
    EXPECT_EQ(Number("added"), 1);
    EXPECT_EQ(Number("n"), 2);
    EXPECT_EQ(Number("m"), -2);
    EXPECT_EQ(Text("who"), "Marzipel");
    EXPECT_EQ(Number("whoAsNumber"), 0);
    EXPECT_TRUE(IsNil("nAsText"));
    EXPECT_EQ(Number("neverI"), -100);
    EXPECT_TRUE(IsNil("neverA"));
    // The script wrote into the engine's global store.
    EXPECT_EQ(globals->GetInt("n"), 2);
    EXPECT_EQ(*globals->GetString("who"), "Marzipel");
}

// The two adds of "x" make two entries. Set and Delete act on the first one only, so after the
// delete the second add's 2 becomes visible.
TEST_F(ScriptVariableBindingsTest, GlobalSetAndDeleteAnswerOneEvenWhenMissing) {
    const std::string err = RunCapturing(R"(
        Global_AddScriptVariableI("x", 1)
        Global_AddScriptVariableI("x", 2)
        setText = Global_SetScriptVariableA("x", "now text")
        asNumber = Global_GetScriptVariableI("x")
        setMissing = Global_SetScriptVariableI("ghost", 5)
        deleted = Global_DeleteScriptVariable("x")
        second = Global_GetScriptVariableI("x")
        deleteMissing = Global_DeleteScriptVariable("ghost")
    )");
    EXPECT_EQ(err, "");
    EXPECT_EQ(Number("setText"), 1);
    EXPECT_EQ(Number("asNumber"), 0) << "a number variable turned into text reads 0";
    EXPECT_EQ(Number("setMissing"), 1);
    // Set on a missing name still answers 1 to the script, but the store gains nothing, so the
    // name still reads the missing value -100.
    EXPECT_EQ(globals->GetInt("ghost"), -100) << "setting a missing name adds nothing";
    EXPECT_EQ(Number("deleted"), 1);
    EXPECT_EQ(Number("second"), 2);
    EXPECT_EQ(Number("deleteMissing"), 1);
}

// Arguments follow Lua's own conversions. "5.9" becomes 5.9 and is truncated to 5, "abc" gives no
// number and is stored as 0, 12 becomes the text "12", and the name 7 becomes "7".
TEST_F(ScriptVariableBindingsTest, ArgumentsKeepLuaConversions) {
    EXPECT_EQ(RunCapturing(R"(
        Global_AddScriptVariableI("fromText", "5.9")
        Global_AddScriptVariableI("notANumber", "abc")
        Global_AddScriptVariableA("fromNumber", 12)
        Global_AddScriptVariableI(7, 3)
    )"),
              "");
    EXPECT_EQ(globals->GetInt("fromText"), 5);
    EXPECT_EQ(globals->GetInt("notANumber"), 0);
    EXPECT_EQ(*globals->GetString("fromNumber"), "12");
    EXPECT_EQ(globals->GetInt("7"), 3);
}

// One row per script function and wrong call. With no entity manager and no
// map manager, the NPC_ and Env_ families have no store; the NPC_ functions
// other than the first test the active character before the count.
struct FailureCase {
    std::string call;
    std::string line;
};

// Produces seven calls for each of the seven operations. Worked example: DeleteScriptVariable
// takes 1 argument, so its wrong count is ('x', 1) and its right count is ('x').
std::vector<FailureCase> FailureCases() {
    const std::vector<std::pair<std::string, int>> operations = {
        {"AddScriptVariableI", 2}, {"AddScriptVariableA", 2}, {"DeleteScriptVariable", 1},
        {"GetScriptVariableI", 1}, {"GetScriptVariableA", 1}, {"SetScriptVariableI", 2},
        {"SetScriptVariableA", 2}};
    std::vector<FailureCase> cases;
    for (const auto& [op, count] : operations) {
        // An operation with two arguments gets one argument as its wrong count, and an operation
        // with one argument gets two.
        const std::string wrongCount = count == 1 ? "('x', 1)" : "('x')";
        const std::string rightCount = count == 1 ? "('x')" : "('x', 1)";
        const std::string npcActive = "NPC " + op + ":  Failed, Active NPC not set\n";
        const auto countLine = [&](const std::string& prefix) {
            return prefix + " " + op + ":  Failed, invalid argument list\n";
        };
        // Every NPC_ function except AddScriptVariableI looks for the active character before
        // counting, so even a wrong count prints the Active NPC line. AddScriptVariableI counts
        // first.
        cases.push_back({"NPC_" + op + wrongCount, op == "AddScriptVariableI" ? countLine("NPC") : npcActive});
        cases.push_back({"NPC_" + op + rightCount, npcActive});
        // With no store the Env_ functions print the invalid list line whatever the count.
        cases.push_back({"Env_" + op + wrongCount, countLine("Env")});
        cases.push_back({"Env_" + op + rightCount, countLine("Env")});
        cases.push_back({"Global_" + op + wrongCount, countLine("Global")});
        cases.push_back({"Global_" + op + "()", countLine("Global")});
        // A name that cannot be a text is refused like a wrong list.
        cases.push_back({"Global_" + op + (count == 1 ? "(nil)" : "({}, 1)"), countLine("Global")});
    }
    // A text value that is nil or a table is refused like a wrong list, just as a bad name is.
    cases.push_back({"Global_AddScriptVariableA('x', nil)", "Global AddScriptVariableA:  Failed, invalid argument list\n"});
    cases.push_back({"Global_SetScriptVariableA('x', {})", "Global SetScriptVariableA:  Failed, invalid argument list\n"});
    return cases;
}

// "x" already exists, so any refused call that wrongly went ahead would show up as a change to the
// count or the text.
TEST_F(ScriptVariableBindingsTest, FailuresPrintTheirLineAndReturnNothing) {
    globals->AddString("x", "kept");
    for (const FailureCase& c : FailureCases()) {
        // select('#', ...) counts the values the call returned, so 0 proves a failed call gives
        // the script nothing, not even nil.
        const std::string err = RunCapturing("results = select('#', " + c.call + ")");
        EXPECT_EQ(err, c.line) << c.call;
        EXPECT_EQ(Number("results"), 0) << c.call;
    }
    // None of the refused calls touched the global store.
    EXPECT_EQ(globals->Count(), 1);
    EXPECT_EQ(*globals->GetString("x"), "kept");
}

TEST_F(ScriptVariableBindingsTest, GlobalFamilyWithoutStoreFailsCleanly) {
    // The list is destroyed first and then the engine's pointer is cleared, so the bindings see a
    // null store rather than freed memory.
    g().Destroy(globals);
    g().globalVariables = nullptr;
    const std::string err = RunCapturing(R"(
        a = select('#', Global_AddScriptVariableI("n", 1))
        b = select('#', Global_GetScriptVariableA("n"))
    )");
    EXPECT_EQ(err,
              "Global AddScriptVariableI:  Failed, invalid argument list\n"
              "Global GetScriptVariableA:  Failed, invalid argument list\n");
    EXPECT_EQ(Number("a"), 0);
    EXPECT_EQ(Number("b"), 0);
}

// The NPC_ and Env_ stores come from the owners the program installs; with
// none installed the functions print the same lines as with no store.
class FixedOwners : public ScriptVariableOwners {
public:
    FixedOwners(ScriptVariableList* character, ScriptVariableList* environment)
        : character_(character), environment_(environment) {}
    ScriptVariableList* ActiveCharacter() override { return character_; }
    ScriptVariableList* Environment() override { return environment_; }

private:
    ScriptVariableList* character_;
    ScriptVariableList* environment_;
};

TEST_F(ScriptVariableBindingsTest, CharacterAndEnvironmentStoresComeFromTheInstalledOwners) {
    ScriptVariableList character;
    ScriptVariableList environment;
    FixedOwners owners(&character, &environment);
    g().scriptVariableOwners = &owners;
    EXPECT_EQ(RunCapturing(R"(
        NPC_AddScriptVariableI("mood", 3)
        Env_AddScriptVariableA("weather", "rain")
        mood = NPC_GetScriptVariableI("mood")
    )"),
              "");
    EXPECT_EQ(Number("mood"), 3);
    EXPECT_EQ(character.GetInt("mood"), 3);
    EXPECT_EQ(*environment.GetString("weather"), "rain");

    // With no owners installed, NPC_ behaves as if no character were active even when the count is
    // wrong, and Env_ prints the invalid list line.
    g().scriptVariableOwners = nullptr;
    EXPECT_EQ(RunCapturing("NPC_GetScriptVariableI('mood', 1)\nEnv_GetScriptVariableI('weather')\n"),
              "NPC GetScriptVariableI:  Failed, Active NPC not set\n"
              "Env GetScriptVariableI:  Failed, invalid argument list\n");
}

}  // namespace
