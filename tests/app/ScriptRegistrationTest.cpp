// Every script function of the game is registered by the start-up: the host
// and its families, the bindings registered right after it, the combat
// registrar, and the managers that register their own families as they are
// made (here by the engine's own start-up steps), with a defined map for the
// DefinedMap_ functions.

#include "core/script/LuaManager.h"
#include "support/StartupSteps.h"
#include "support/TestSupport.h"
#include "world/maps/DefinedMap.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>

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

class ScriptRegistrationTest : public testsupport::EngineTest {};

TEST_F(ScriptRegistrationTest, TheStartUpRegistersAllTwoHundredAndSeventySixFunctions) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    // What Lua itself brings.
    lua_State* bare = luaL_newstate();
    luaL_openlibs(bare);
    const std::set<std::string> standard = CFunctionGlobals(bare);
    lua_close(bare);

    EngineGlobals& g = *EngineGlobals::Instance();
    testsupport::OutputCapture quiet;  // the managers' own start-up lines
    testsupport::RunStartupSteps(g, {"LuaManager", "RegisterScriptBindings", "DataLibrary", "PathManager",
                                     "ExternalImageManager", "PropertyManager", "AIManager", "KeyboardManager",
                                     "BackgroundManager", "TimerManager", "ShooterMinigameManager", "GUIManager",
                                     "MapManager", "CombatSystem"});
    lua_State* L = g.luaManager->GetState();
    DefinedMap_RegisterBindings(L);

    std::set<std::string> registered;
    for (const std::string& name : CFunctionGlobals(L)) {
        if (standard.count(name) == 0) registered.insert(name);
    }
    EXPECT_EQ(registered.size(), 276u);
    for (const char* name : {"GetScriptCode", "GUICCD_SetBaseImage", "CombatManager_ClearPreloadList",
                             "CombatManager_AddPreloadEnemy", "CombatManager_InitiateCombat", "DEBUG_ActivateCombat",
                             "FSprite_SetCanvasSize", "EP_SetCombatStats", "PartyManager_AddCharacter",
                             "DefinedMap_SetDimensions", "TH_DropPlayerAtTarget", "Player_SetPosition"}) {
        EXPECT_EQ(registered.count(name), 1u) << name;
    }
}

}  // namespace
