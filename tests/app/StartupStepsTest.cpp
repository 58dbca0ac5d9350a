// The start-up table names each step once, and chosen steps run in the
// table's order: a test or a benchmark that names the steps it needs gets
// them as the game makes them, and a name the table lacks stops it at once.

#include "app/Engine.h"
#include "core/script/LuaManager.h"
#include "support/StartupSteps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <stdexcept>
#include <string>

namespace {

class StartupStepsTest : public testsupport::EngineTest {};

TEST_F(StartupStepsTest, EveryStepHasANameOfItsOwn) {
    std::set<std::string> names;
    for (const StartupStep& step : StartupSteps()) {
        ASSERT_NE(step.name, nullptr);
        EXPECT_NE(std::string(step.name), "");
        EXPECT_TRUE(names.insert(step.name).second) << step.name;
        EXPECT_NE(step.run, nullptr) << step.name;
    }
}

TEST_F(StartupStepsTest, ChosenStepsRunInTheTablesOrderWhateverTheOrderOfTheNames) {
    testsupport::RunStartupSteps(g(), {"TimerManager", "LuaManager"});
    ASSERT_NE(g().luaManager, nullptr);
    ASSERT_NE(g().timerManager, nullptr);
    // Made after the script host, the timer manager filed its functions with it.
    lua_State* L = g().luaManager->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "TimerManager_AddTimer");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_pop(L, 1);
}

TEST_F(StartupStepsTest, ANameTheTableLacksRunsNoStep) {
    EXPECT_THROW(testsupport::RunStartupSteps(g(), {"LuaManager", "Lua Manager"}), std::invalid_argument);
    EXPECT_EQ(g().luaManager, nullptr);
}

}  // namespace
