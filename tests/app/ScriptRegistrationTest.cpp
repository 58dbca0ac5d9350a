// Every script function of the game is registered by the start-up: the
// families of the family table, each right after the start-up step it
// follows, and the DefinedMap_ functions by a defined map.

#include "app/Engine.h"
#include "app/ScriptFamilies.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptFunction.h"
#include "support/TestSupport.h"
#include "world/maps/DefinedMap.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

// The global names of the state that hold C functions.
std::set<std::string> CFunctionGlobals(lua_State* L) {
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) names.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return names;
}

const StartupStep* FindStep(std::string_view name) {
    for (const StartupStep& step : StartupSteps()) {
        if (step.name == name) return &step;
    }
    return nullptr;
}

class ScriptRegistrationTest : public testsupport::EngineTest {};

TEST_F(ScriptRegistrationTest, TheStartUpRegistersAllTwoHundredAndSeventySixFunctions) {
    // What Lua itself brings.
    LuaManager host;
    lua_State* L = host.GetState();
    ASSERT_NE(L, nullptr);
    const std::set<std::string> standard = CFunctionGlobals(L);

    testsupport::OutputCapture quiet;
    for (const StartupStep& step : StartupSteps()) RegisterScriptFamilies(step.name, L);
    const DefinedMap map(g(), L);
    EXPECT_EQ(quiet.Stderr(), "");

    std::set<std::string> registered;
    for (const std::string& name : CFunctionGlobals(L)) {
        if (standard.count(name) == 0) registered.insert(name);
    }
    EXPECT_EQ(registered.size(), 276u);
    for (const char* name : {"GetScriptCode", "GUICCD_SetBaseImage", "CombatManager_ClearPreloadList",
                             "CombatManager_AddPreloadEnemy", "CombatManager_InitiateCombat", "DEBUG_ActivateCombat",
                             "FSprite_SetCanvasSize", "EP_SetCombatStats", "PartyManager_AddCharacter",
                             "DefinedMap_SetDimensions", "TH_DropPlayerAtTarget", "Player_SetPosition",
                             "EIM_OpenFile", "PM_GetValue", "AIM_CreateObject", "CFG_SetKey", "TimerManager_AddTimer",
                             "SMM_SetActivity", "MapM_SetMapDisplayState", "Character_SetFrameWrapperSlot"}) {
        EXPECT_EQ(registered.count(name), 1u) << name;
    }
}

// A family is registered after a step of the start-up table, named exactly,
// or by the defined maps: a misspelt step would leave its family out.
TEST_F(ScriptRegistrationTest, EveryFamilyFollowsAStepOfTheStartUp) {
    for (const ScriptFamily& family : ScriptFamilies()) {
        const bool byDefinedMaps = std::string_view(family.step) == kEachDefinedMap;
        EXPECT_TRUE(byDefinedMaps || FindStep(family.step) != nullptr) << family.name << " after " << family.step;
        EXPECT_FALSE(family.rows().empty()) << family.name;
    }
}

// 283 registrations of 276 names: only the six Path_ functions and
// Player_SetPosition are registered twice, and each time with the same row.
TEST_F(ScriptRegistrationTest, OnlyPathAndPlayerSetPositionAreRegisteredTwiceWithTheSameRow) {
    std::map<std::string, std::set<const ScriptFunctionRow*>> rowsByName;
    std::map<std::string, int> registrations;
    size_t total = 0;
    for (const ScriptFamily& family : ScriptFamilies()) {
        for (const ScriptFunctionRow& row : family.rows()) {
            rowsByName[row.luaName].insert(&row);
            ++registrations[row.luaName];
            ++total;
        }
    }
    EXPECT_EQ(total, 283u);
    EXPECT_EQ(rowsByName.size(), 276u);
    std::set<std::string> twice;
    for (const auto& [name, count] : registrations) {
        if (count > 1) twice.insert(name);
        EXPECT_LE(count, 2) << name;
        EXPECT_EQ(rowsByName[name].size(), 1u) << name << " is registered with more than one row";
    }
    EXPECT_EQ(twice, (std::set<std::string>{"Path_AddPath", "Path_AddPathFromRoot", "Path_GetPath", "Path_SetPath",
                                            "Path_SetPathFromRoot", "Path_SetRootToLocal", "Player_SetPosition"}));
}

// The script bindings step without a script host: the one warning, and no
// family registered or filed.
TEST_F(ScriptRegistrationTest, WithoutAStateTheScriptBindingsStepOnlyWarns) {
    const StartupStep* step = FindStep("RegisterScriptBindings");
    ASSERT_NE(step, nullptr);
    testsupport::OutputCapture capture;
    step->run(g());
    RegisterScriptFamilies("LuaManager", nullptr);
    RegisterScriptFamilies("RegisterScriptBindings", nullptr);
    EXPECT_EQ(capture.Stderr(), "Warning, pLuaState was invalid during function registration\n");
}

TEST_F(ScriptRegistrationTest, WithAStateTheScriptBindingsStepRegistersSilently) {
    g().luaManager = g().Own(std::make_unique<LuaManager>());
    lua_State* L = g().luaManager->GetState();
    const StartupStep* step = FindStep("RegisterScriptBindings");
    ASSERT_NE(step, nullptr);
    testsupport::OutputCapture capture;
    step->run(g());
    RegisterScriptFamilies(step->name, L);
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_EQ(lua_gettop(L), 0);
    lua_getglobal(L, "GN_IsPointWithinRect");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_pop(L, 1);
}

}  // namespace
