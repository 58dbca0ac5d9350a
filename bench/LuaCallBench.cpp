// What crossing from a script into the engine costs: a million calls of a
// registered engine function from one Lua loop, against the same loop calling
// a bare C function that only pushes a number. The difference is the price of
// the engine's own argument and manager handling on every script call.

#include "core/EngineGlobals.h"
#include "app/ScriptFamilies.h"
#include "core/script/LuaManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kEngineLoop = "for i = 1, 1000000 do GetScriptCode() end";
constexpr const char* kBareLoop = "for i = 1, 1000000 do BareNumber() end";

int BareNumber(lua_State* L) {
    lua_pushnumber(L, 0);
    return 1;
}

// Compiles the loop once; each iteration runs the compiled chunk.
void RunLoop(benchmark::State& state, const char* source) {
    EngineGlobals& g = *EngineGlobals::Instance();
    g.Reset();
    g.luaManager = g.Own(std::make_unique<LuaManager>());
    lua_State* L = g.luaManager->GetState();
    RegisterScriptFamilies("LuaManager", L);
    lua_pushcclosure(L, BareNumber, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, "BareNumber");
    if (luaL_loadstring(L, source) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    const int chunk = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, chunk);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
    g.Reset();
}

void BM_EngineFunctionCall(benchmark::State& state) { RunLoop(state, kEngineLoop); }
void BM_BareFunctionCall(benchmark::State& state) { RunLoop(state, kBareLoop); }

}  // namespace

BENCHMARK(BM_BareFunctionCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFunctionCall)->Unit(benchmark::kMillisecond);
