// The script host's own script functions: why a script runs (script code and
// string, arguments), running further scripts, random numbers and the debug
// switch.

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptPath.h"
#include "core/script/ScriptRegistry.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

LuaManager* Host() noexcept { return EngineGlobals::Instance()->luaManager; }

int GetScriptCode(lua_State* L) {
    LuaManager* lm = Host();
    if (lm == nullptr) return 0;
    lua_pushnumber(L, lm->GetScriptCode());
    return 1;
}

int GetScriptString(lua_State* L) {
    LuaManager* lm = Host();
    if (lm == nullptr) return 0;
    PushText(L, lm->GetScriptString());
    return 1;
}

// low + r mod (high - low + 1) with the remainder's sign following r, so a
// reversed range still yields a number. The range is worked out in 64 bits:
// the int32 extremes do not overflow, and an empty range (high = low - 1)
// gives low instead of dividing by zero.
int Get_Random_Number(lua_State* L) {
    static const char* const kFail = "Get Random Number:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kFail);
    const int64_t low = args.Int(1);
    const int64_t high = args.Int(2);
    const int64_t span = high - low + 1;
    const int64_t r = GameRand();
    lua_pushnumber(L, static_cast<lua_Number>(span == 0 ? low : low + r % span));
    return 1;
}

int Activate_Debug_Mode(lua_State*) {
    LuaManager* lm = Host();
    if (lm == nullptr) return 0;
    std::fprintf(stderr, "Activating Lua debug mode\n");
    lm->SetDebugMode(true);
    return 0;
}

int Deactivate_Debug_Mode(lua_State*) {
    LuaManager* lm = Host();
    if (lm == nullptr) return 0;
    std::fprintf(stderr, "Deactivating Lua debug mode\n");
    lm->SetDebugMode(false);
    return 0;
}

// (file [, code]) runs the file, with code -1 when none is given;
// (path name, file, code) runs the file from the named path.
int LM_ExecuteScript(lua_State* L) {
    static const char* const kFail = "LM ExecuteScript:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.AtLeast(1)) return ScriptFail(kFail);
    LuaManager* lm = RequireManager(Host(), kFail);
    if (lm == nullptr) return 0;

    if (args.Count() == 3) {
        const std::string_view pathName = args.Text(1);
        const std::string_view file = args.Text(2);
        if (args.Failed()) return ScriptFail(kFail);
        const std::optional<std::string> path = BuildScriptPath(pathName, file);
        if (!path) return ScriptFail(kFail);
        lm->ExecuteScript(*path, args.Int(3));
        return 0;
    }

    const std::string file(args.Text(1));
    if (args.Failed()) return ScriptFail(kFail);
    lm->ExecuteScript(file, args.Count() >= 2 ? args.Int(2) : -1);
    return 0;
}

int LM_SetBasePath(lua_State* L) {
    static const char* const kFail = "LM SetBasePath  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kFail);
    LuaManager* lm = RequireManager(Host(), kFail);
    if (lm == nullptr) return 0;
    const std::string_view path = args.Text(1);
    if (args.Failed()) return ScriptFail(kFail);
    lm->SetBasePath(path);
    return 0;
}

// (file, types, values...): one argument slot per type character; 'A' takes
// its value as a text, 'N' as a number, any other character skips its value
// and fills no slot. A type whose value was not passed fills no slot either.
// A value given for 'A' that is no text (nil, a table) rejects the whole call
// before anything changes.
int LM_ExecuteScriptWithArguments(lua_State* L) {
    static const char* const kFail = "LM_ExecuteScriptWithArguments:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.AtLeast(2)) return ScriptFail(kFail);
    LuaManager* lm = RequireManager(Host(), kFail);
    if (lm == nullptr) return 0;

    const std::string file(args.Text(1));
    const std::string types(args.Text(2));
    for (size_t k = 0; k < types.size(); ++k) {
        const int position = static_cast<int>(k) + 3;
        if (types[k] == 'A' && args.Has(position)) (void)args.Text(position);
    }
    if (args.Failed()) return ScriptFail(kFail);

    lm->ClearArguments();
    lm->ReserveArguments(static_cast<int32_t>(types.size()));
    for (size_t k = 0; k < types.size(); ++k) {
        const int position = static_cast<int>(k) + 3;
        if (!args.Has(position)) continue;
        if (types[k] == 'A') {
            lm->AddArgumentString(args.Text(position));
        } else if (types[k] == 'N') {
            lm->AddArgumentNumber(args.Float(position));
        }
    }
    lm->ExecuteScript(file, 0);
    return 0;
}

int LM_GetScriptArgumentNumber(lua_State* L) {
    static const char* const kFail = "LM_GetScriptArgumentNumber:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kFail);
    LuaManager* lm = RequireManager(Host(), kFail);
    if (lm == nullptr) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(lm->GetArgumentNumber(args.Int(1))));
    return 1;
}

int LM_GetScriptArgumentString(lua_State* L) {
    static const char* const kFail = "LM_GetScriptArgumentString:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail(kFail);
    LuaManager* lm = RequireManager(Host(), kFail);
    if (lm == nullptr) return 0;
    lua_pushstring(L, lm->GetArgumentString(args.Int(1)).c_str());
    return 1;
}

}  // namespace

void RegisterLuaManagerBindings(lua_State* state) {
    RegisterScriptFunction(state, "GetScriptCode", GetScriptCode);
    RegisterScriptFunction(state, "GetScriptString", GetScriptString);
    RegisterScriptFunction(state, "Get_Random_Number", Get_Random_Number);
    RegisterScriptFunction(state, "Activate_Debug_Mode", Activate_Debug_Mode);
    RegisterScriptFunction(state, "Deactivate_Debug_Mode", Deactivate_Debug_Mode);
    RegisterScriptFunction(state, "LM_ExecuteScript", LM_ExecuteScript);
    RegisterScriptFunction(state, "LM_SetBasePath", LM_SetBasePath);
    RegisterScriptFunction(state, "LM_ExecuteScriptWithArguments", LM_ExecuteScriptWithArguments);
    RegisterScriptFunction(state, "LM_GetScriptArgumentNumber", LM_GetScriptArgumentNumber);
    RegisterScriptFunction(state, "LM_GetScriptArgumentString", LM_GetScriptArgumentString);
}
