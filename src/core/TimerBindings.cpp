#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "core/TimerManager.h"

#include <string>

namespace {

int TimerManager_AddTimer(lua_State* L) {
    constexpr const char* kFailLine = "TimerManager AddTimer:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    TimerManager* timers = RequireNamed(args, args.Exactly(2), EngineGlobals::Instance()->timerManager, kFailLine, name);
    if (timers == nullptr) return 0;
    timers->AddTimer(name, args.Int(2));
    return 0;
}

int TimerManager_GetTimer(lua_State* L) {
    constexpr const char* kFailLine = "TimerManager GetTimer:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    TimerManager* timers = RequireNamed(args, args.Exactly(1), EngineGlobals::Instance()->timerManager, kFailLine, name);
    if (timers == nullptr) return 0;
    lua_pushnumber(L, timers->GetTimer(name));
    return 1;
}

int TimerManager_DelTimer(lua_State* L) {
    constexpr const char* kFailLine = "TimerManager DelTimer:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    TimerManager* timers = RequireNamed(args, args.Exactly(1), EngineGlobals::Instance()->timerManager, kFailLine, name);
    if (timers == nullptr) return 0;
    timers->DelTimer(name);
    return 0;
}

}  // namespace

void TimerManager_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "TimerManager_AddTimer", TimerManager_AddTimer);
    RegisterScriptFunction(state, "TimerManager_GetTimer", TimerManager_GetTimer);
    RegisterScriptFunction(state, "TimerManager_DelTimer", TimerManager_DelTimer);
}
