/*
 * Binds the timer manager's add, get and delete to scripts. Each row runs through OnNamedTimer,
 * which reads the timer name from stack position 1 and passes it, with the manager, to the
 * operation.
 */
#include "core/TimerManager.h"
#include "core/script/ScriptFunction.h"

#include <string>

namespace {

constexpr ScriptTarget kTimers = ManagerTarget<&EngineData::timerManager>();

// Every timer function names its timer first.
using TimerOperation = int (*)(ScriptCall& call, TimerManager& timers, const std::string& name);

// The operation is a template argument, so each row gets its own plain function for the table.
template <TimerOperation Operation>
int OnNamedTimer(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    // A name that is not text ends the call before any operation runs or reads further arguments.
    if (call.args.Failed()) return kInvalidArguments;
    return Operation(call, call.Target<TimerManager>(), name);
}

int AddTimer(ScriptCall& call, TimerManager& timers, const std::string& name) {
    timers.AddTimer(name, call.args.Int(2));
    return 0;
}

int GetTimer(ScriptCall& call, TimerManager& timers, const std::string& name) {
    lua_pushnumber(call.L, timers.GetTimer(name));
    return 1;
}

int DelTimer(ScriptCall&, TimerManager& timers, const std::string& name) {
    timers.DelTimer(name);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"TimerManager_AddTimer", "TimerManager AddTimer", 2, 2, &kTimers, OnNamedTimer<AddTimer>},
    {"TimerManager_GetTimer", "TimerManager GetTimer", 1, 1, &kTimers, OnNamedTimer<GetTimer>},
    {"TimerManager_DelTimer", "TimerManager DelTimer", 1, 1, &kTimers, OnNamedTimer<DelTimer>},
};

}  // namespace

ScriptRows TimerScriptRows() { return kRows; }
