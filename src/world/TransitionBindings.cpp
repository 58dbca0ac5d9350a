// The transition's script function: map scripts that run during a map load
// put the player at the request's target themselves.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/Transition.h"

namespace {

// TH_DropPlayerAtTarget (): no arguments, none tested, nothing pushed.
int DropPlayer(ScriptCall&) {
    DropPlayerAtTarget(*EngineGlobals::Instance());
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"TH_DropPlayerAtTarget", "TH DropPlayerAtTarget", kAnyCount, kAnyCount, nullptr, DropPlayer},
};

}  // namespace

ScriptRows TransitionScriptRows() { return kRows; }
