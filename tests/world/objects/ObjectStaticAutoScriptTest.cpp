// Script-driven objects: when their script runs and with which code, their
// own variables as the script sees them, the caller entity around each run,
// and scripts that remove objects while they run.

#include "world/objects/ObjectStaticAutoScript.h"

#include "core/script/LuaManager.h"
#include "support/ScriptTestSupport.h"
#include "world/entities/EntityManager.h"
#include "world/objects/ObjectBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::OutputCapture;

class AutoScriptTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        entities = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
        RegisterObjectRouter();
        testsupport::RegisterFamilies(L, {EntityScriptRows(), ObjectScriptRows(), ScriptDrivenObjectScriptRows()});
    }

    // An auto-script object named `name` running `source`, every `delay` ticks.
    ObjectStaticAutoScript* Make(const char* name, const std::string& source, int delay = 0) {
        dir.Write(std::string(name) + ".lua", source);
        EXPECT_TRUE(Run("EM_OBJ_CreateObject('" + std::string(name) + "', 'StaticAutoScript')\n" +
                        "OBJSAS_SetDelay(" + std::to_string(delay) + ")\n" + "OBJSAS_SetPath(DIR .. '" + name +
                        ".lua')"));
        return dynamic_cast<ObjectStaticAutoScript*>(entities->GetObject(name));
    }

    EntityManager* entities = nullptr;
};

// The script appends "<tick>:<code>" for each run; the run made by setting
// the path is tick 0.
TEST_F(AutoScriptTest, RunsOnTheTicksItsDelayGives) {
    struct Case {
        int delay;
        const char* runs;
    };
    const Case cases[] = {
        {0, "0:-2 1:-1 2:-1 3:-1 4:-1 5:-1 6:-1 7:-1 "},
        {-5, "0:-2 1:-1 2:-1 3:-1 4:-1 5:-1 6:-1 7:-1 "},
        {1, "0:-2 1:-1 2:-1 3:-1 4:-1 5:-1 6:-1 7:-1 "},
        {3, "0:-2 1:-1 4:-1 7:-1 "},
    };
    for (const Case& c : cases) {
        Run("Log = '' Tick = 0");
        Make("Clock", "Log = Log .. Tick .. ':' .. GetScriptCode() .. ' '", c.delay);
        for (int tick = 1; tick <= 7; ++tick) {
            Run("Tick = " + std::to_string(tick));
            entities->UpdateAll();
        }
        EXPECT_EQ(Text("Log"), c.runs) << "delay " << c.delay;
        entities->Clear();
    }
}

TEST_F(AutoScriptTest, WithoutAPathNothingRuns) {
    Run("EM_OBJ_CreateObject('Idle', 'StaticAutoScript')");
    const ObjectStaticAutoScript* idle = dynamic_cast<ObjectStaticAutoScript*>(entities->GetObject("Idle"));
    entities->UpdateAll();
    EXPECT_EQ(idle->GetCountdown(), 0);
}

// The object's variables, read back from inside its own run.
TEST_F(AutoScriptTest, VariablesAsTheScriptSeesThem) {
    Make("Memo",
         "if GetScriptCode() ~= -2 then return end\n"
         "OBJSAS_AddFloat('f', 0.3)\n"
         "Widened = tostring(OBJSAS_GetFloat('f'))\n"
         "OBJSAS_AddFloat('twice', 1)\n"
         "OBJSAS_AddFloat('twice', 2)\n"
         "OBJSAS_ModFloat('twice', 5)\n"
         "First = OBJSAS_GetFloat('twice')\n"
         "OBJSAS_ModFloat('nothing', 5)\n"
         "MissingFloat = OBJSAS_GetFloat('nothing')\n"
         "MissingString = OBJSAS_GetString('nothing')\n"
         "OBJSAS_ModString('nothing', 'x')\n"
         "StillMissing = OBJSAS_GetString('nothing')\n"
         "OBJSAS_AddString('s', 'one')\n"
         "OBJSAS_AddString('s', 'two')\n"
         "OBJSAS_ModString('s', 'uno')\n"
         "FirstText = OBJSAS_GetString('s')\n"
         // Each name remembers what it holds.
         "TextAsNumber = OBJSAS_GetFloat('s')\n"
         "NumberAsText = OBJSAS_GetString('f')\n");
    EXPECT_EQ(Text("Widened"), "0.30000001192093");
    EXPECT_EQ(Number("First"), 5.0);
    EXPECT_EQ(Number("MissingFloat"), 0.0);
    EXPECT_TRUE(IsNil("MissingString"));
    EXPECT_TRUE(IsNil("StillMissing"));
    EXPECT_EQ(Text("FirstText"), "uno");
    EXPECT_EQ(Number("TextAsNumber"), 0.0);
    EXPECT_TRUE(IsNil("NumberAsText"));

    const ObjectStaticAutoScript* memo = dynamic_cast<ObjectStaticAutoScript*>(entities->GetObject("Memo"));
    EXPECT_EQ(memo->VariableCount(), 5u);
    EXPECT_EQ(memo->GetFloat("twice"), 5.0f);
    EXPECT_EQ(memo->GetString("s"), "uno");
}

TEST_F(AutoScriptTest, AnObjectHoldsABoundedNumberOfVariables) {
    ObjectStaticAutoScript object(g());
    for (std::size_t i = 0; i < ObjectStaticAutoScript::kMaxVariables; ++i) ASSERT_TRUE(object.AddFloat("v", 1.0f));
    OutputCapture capture;
    EXPECT_FALSE(object.AddString("v", "more"));
    EXPECT_EQ(capture.Stderr(), "ObjectStaticAutoScript:  Failed, an object holds at most 1024 variables\n");
}

// An auto-script whose first run creates another one gets its caller entity
// back afterwards, and no caller is left once both runs are over.
TEST_F(AutoScriptTest, ARunRestoresTheCallerEntityOfTheRunAroundIt) {
    dir.Write("inner.lua", "OBJSAS_AddString('who', 'inner')");
    Make("Outer",
         "OBJSAS_AddString('who', 'outer')\n"
         "EM_OBJ_CreateObject('Inner', 'StaticAutoScript')\n"
         "OBJSAS_SetPath(DIR .. 'inner.lua')\n"
         "OBJSAS_AddFloat('after', 1)\n");
    const auto* outer = dynamic_cast<ObjectStaticAutoScript*>(entities->GetObject("Outer"));
    const auto* inner = dynamic_cast<ObjectStaticAutoScript*>(entities->GetObject("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->GetString("who"), "outer");
    EXPECT_EQ(inner->GetString("who"), "inner");
    EXPECT_EQ(outer->GetFloat("after"), 1.0f) << "the outer run still had its caller";
    EXPECT_EQ(lm->GetCallerEntity(), nullptr);
}

// Removing itself, in its first run (outside any walk) or in a tick run,
// takes effect when the run is over: the rest of the script still runs on
// a live object.
TEST_F(AutoScriptTest, AScriptThatRemovesItsOwnObject) {
    Make("Once",
         "EM_OBJ_RemoveObject('Once')\n"
         "OBJSAS_AddFloat('x', 1)\n"
         "AfterRemoval = OBJSAS_GetFloat('x')\n");
    EXPECT_EQ(Number("AfterRemoval"), 1.0);
    EXPECT_EQ(entities->GetObject("Once"), nullptr);
    EXPECT_EQ(entities->GetEntityCount(), 0);
    EXPECT_EQ(lm->GetCallerEntity(), nullptr);

    Make("Later",
         "if GetScriptCode() == -1 then\n"
         "  EM_OBJ_RemoveObject('Later')\n"
         "  EM_OBJ_RemoveObject('Next')\n"
         "  OBJSAS_AddFloat('x', 2)\n"
         "  Seen = OBJSAS_GetFloat('x')\n"
         "end\n");
    Make("Next", "if GetScriptCode() == -1 then NextRan = true end");
    entities->UpdateAll();
    EXPECT_EQ(Number("Seen"), 2.0);
    EXPECT_FALSE(Flag("NextRan")) << "a removed object is skipped by the walk";
    EXPECT_EQ(entities->GetEntityCount(), 0);
}

TEST_F(AutoScriptTest, AnotherKindsScriptHasNoCallerEntity) {
    Make("Own", "");
    OutputCapture capture;
    Run("OBJSAS_AddFloat('x', 1)");
    EXPECT_EQ(capture.Stderr(), "OBJSAS_AddFloat:  Failed, script did not have a caller entity\n");
}

}  // namespace
