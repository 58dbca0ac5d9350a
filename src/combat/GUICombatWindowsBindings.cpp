// GUICCD_SetBaseImage: the picture behind every party member's status panel,
// from the resource catalogue. Registered with the GUI's families.

#include "combat/GUICombatWindows.h"
#include "core/script/ScriptFunction.h"

namespace {

constexpr int kPathParts = 4;

int SetBaseImage(ScriptCall& call) {
    std::array<std::string, kPathParts> path;
    for (int i = 1; i <= call.args.Count() && i <= kPathParts; ++i) path[static_cast<size_t>(i - 1)] = call.args.Text(i);
    if (call.args.Failed()) return kInvalidArguments;
    // A path of fewer parts names no image: the panels go without one.
    GUICombatCharDisplay::SetBaseImage(*EngineGlobals::Instance(), path);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"GUICCD_SetBaseImage", "GUICCD_SetBaseImage", 1, kPathParts, nullptr, SetBaseImage},
};

}  // namespace

ScriptRows CharDisplayScriptRows() { return kRows; }
