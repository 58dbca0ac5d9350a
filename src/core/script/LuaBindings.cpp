// The script host's own script functions: why a script runs (script code and
// string, arguments), running further scripts, random numbers and the debug
// switch.

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptFunction.h"
#include "core/script/ScriptPath.h"
#include "core/script/ScriptRegistry.h"

#include <cstdint>
#include <string>

namespace {

// The LM_ functions report a missing host with their invalid-argument line;
// the older ones, which check no count, do nothing without it.
constexpr ScriptTarget kHost = ManagerTarget<&EngineData::luaManager>();
constexpr ScriptTarget kHostOrNothing = ManagerTarget<&EngineData::luaManager>(MissingTarget::Silent);

int GetScriptCode(ScriptCall& call) {
    lua_pushnumber(call.L, call.Target<LuaManager>().GetScriptCode());
    return 1;
}

int GetScriptString(ScriptCall& call) {
    PushText(call.L, call.Target<LuaManager>().GetScriptString());
    return 1;
}

// low + r mod (high - low + 1) with the remainder's sign following r, so a
// reversed range still yields a number. The range is worked out in 64 bits:
// the int32 extremes do not overflow, and an empty range (high = low - 1)
// gives low instead of dividing by zero.
int Get_Random_Number(ScriptCall& call) {
    const int64_t low = call.args.Int(1);
    const int64_t high = call.args.Int(2);
    const int64_t span = high - low + 1;
    const int64_t r = GameRand();
    lua_pushnumber(call.L, static_cast<lua_Number>(span == 0 ? low : low + r % span));
    return 1;
}

int Activate_Debug_Mode(ScriptCall& call) {
    call.Target<LuaManager>().SetDebugMode(true);
    return call.Line("Activating Lua debug mode\n");
}

int Deactivate_Debug_Mode(ScriptCall& call) {
    call.Target<LuaManager>().SetDebugMode(false);
    return call.Line("Deactivating Lua debug mode\n");
}

// (file [, code]) runs the file, with code -1 when none is given;
// (path name, file, code) runs the file from the named path.
int LM_ExecuteScript(ScriptCall& call) {
    ScriptArgs& args = call.args;
    LuaManager& lm = call.Target<LuaManager>();
    if (args.Count() == 3) {
        const std::string_view pathName = args.Text(1);
        const std::string_view file = args.Text(2);
        if (args.Failed()) return kInvalidArguments;
        const std::optional<std::string> path =
            BuildScriptPath(EngineGlobals::Instance()->pathManager, pathName, file);
        if (!path) return kInvalidArguments;
        lm.ExecuteScript(*path, args.Int(3));
        return 0;
    }

    const std::string file(args.Text(1));
    if (args.Failed()) return kInvalidArguments;
    lm.ExecuteScript(file, args.Count() >= 2 ? args.Int(2) : -1);
    return 0;
}

int LM_SetBasePath(ScriptCall& call) {
    const std::string_view path = call.args.Text(1);
    if (call.args.Failed()) return kInvalidArguments;
    call.Target<LuaManager>().SetBasePath(path);
    return 0;
}

// (file, types, values...): one argument slot per type character; 'A' takes
// its value as a text, 'N' as a number, any other character skips its value
// and fills no slot. A type whose value was not passed fills no slot either.
// A value given for 'A' that is no text (nil, a table) rejects the whole call
// before anything changes.
int LM_ExecuteScriptWithArguments(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string file(args.Text(1));
    const std::string types(args.Text(2));
    for (size_t k = 0; k < types.size(); ++k) {
        const int position = static_cast<int>(k) + 3;
        if (types[k] == 'A' && args.Has(position)) (void)args.Text(position);
    }
    if (args.Failed()) return kInvalidArguments;

    LuaManager& lm = call.Target<LuaManager>();
    lm.ClearArguments();
    lm.ReserveArguments(static_cast<int32_t>(types.size()));
    for (size_t k = 0; k < types.size(); ++k) {
        const int position = static_cast<int>(k) + 3;
        if (!args.Has(position)) continue;
        if (types[k] == 'A') {
            lm.AddArgumentString(args.Text(position));
        } else if (types[k] == 'N') {
            lm.AddArgumentNumber(args.Float(position));
        }
    }
    lm.ExecuteScript(file, 0);
    return 0;
}

int LM_GetScriptArgumentNumber(ScriptCall& call) {
    const float value = call.Target<LuaManager>().GetArgumentNumber(call.args.Int(1));
    lua_pushnumber(call.L, static_cast<lua_Number>(value));
    return 1;
}

int LM_GetScriptArgumentString(ScriptCall& call) {
    lua_pushstring(call.L, call.Target<LuaManager>().GetArgumentString(call.args.Int(1)).c_str());
    return 1;
}

constexpr ScriptLines kSetBasePathLines{"LM SetBasePath  Failed, invalid argument list\n", nullptr, nullptr};

constexpr ScriptFunctionRow kRows[] = {
    {"GetScriptCode", "GetScriptCode", kAnyCount, kAnyCount, &kHostOrNothing, GetScriptCode},
    {"GetScriptString", "GetScriptString", kAnyCount, kAnyCount, &kHostOrNothing, GetScriptString},
    {"Get_Random_Number", "Get Random Number", 2, 2, nullptr, Get_Random_Number},
    {"Activate_Debug_Mode", "Activate_Debug_Mode", kAnyCount, kAnyCount, &kHostOrNothing, Activate_Debug_Mode},
    {"Deactivate_Debug_Mode", "Deactivate_Debug_Mode", kAnyCount, kAnyCount, &kHostOrNothing,
     Deactivate_Debug_Mode},
    {"LM_ExecuteScript", "LM ExecuteScript", 1, kNoLimit, &kHost, LM_ExecuteScript},
    {"LM_SetBasePath", "LM SetBasePath", 1, 1, &kHost, LM_SetBasePath, &kSetBasePathLines},
    {"LM_ExecuteScriptWithArguments", "LM_ExecuteScriptWithArguments", 2, kNoLimit, &kHost,
     LM_ExecuteScriptWithArguments},
    {"LM_GetScriptArgumentNumber", "LM_GetScriptArgumentNumber", 1, 1, &kHost, LM_GetScriptArgumentNumber},
    {"LM_GetScriptArgumentString", "LM_GetScriptArgumentString", 1, 1, &kHost, LM_GetScriptArgumentString},
};

}  // namespace

ScriptRows LuaManagerScriptRows() { return kRows; }
