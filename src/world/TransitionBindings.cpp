// The transition's script function: map scripts that run during a map load
// put the player at the request's target themselves.

#include "core/EngineGlobals.h"
#include "core/script/ScriptRegistry.h"
#include "world/Transition.h"

namespace {

// TH_DropPlayerAtTarget (): no arguments, none tested, nothing pushed.
int TH_DropPlayerAtTarget(lua_State*) {
    DropPlayerAtTarget(*EngineGlobals::Instance());
    return 0;
}

}  // namespace

void TH_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "TH_DropPlayerAtTarget", TH_DropPlayerAtTarget);
}
