// Script functions of the scenery: spawning objects, the fill colour, and the
// speed and wrap-around mode of the object spawned last. They are registered
// by the background manager itself, so the manager normally exists; each one
// still checks, for a state that outlived it. The manager's property router
// lives here too: like the functions, it finds the manager when it is called.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/view/BackgroundManager.h"

#include <string>

namespace {

constexpr ScriptTarget kBackgrounds = ManagerTarget<&EngineData::backgroundManager>();
// For the function without arguments: no manager, nothing to do.
constexpr ScriptTarget kBackgroundsQuiet = ManagerTarget<&EngineData::backgroundManager>(MissingTarget::Silent);

// The object spawned last.
constexpr ScriptTarget kActiveObject{
    .find = []() -> void* {
        const BackgroundManager* backgrounds = EngineGlobals::Instance()->backgroundManager;
        return backgrounds != nullptr ? backgrounds->GetActiveObject() : nullptr;
    },
    .whenMissing = MissingTarget::Reason,
    .missingReason = "no active object",
};

int SpawnObject(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string name(args.Text(1));
    const std::string image(args.Text(2));
    if (args.Failed()) return kInvalidArguments;
    call.Target<BackgroundManager>().SpawnObject(name, image, args.Int(3), args.Int(4), args.Float(5), args.Float(6),
                                                 args.Int(7));
    return 0;
}

int SetFillColor(ScriptCall& call) {
    call.Target<BackgroundManager>().SetFillColor(call.args.Int(1), call.args.Int(2), call.args.Int(3));
    return 0;
}

int DisableFill(ScriptCall& call) {
    call.Target<BackgroundManager>().DisableFill();
    return 0;
}

int SetSpeed(ScriptCall& call) {
    call.Target<BackgroundObject>().SetSpeed(call.args.Int(1), call.args.Int(2));
    return 0;
}

int SetModuloMode(ScriptCall& call) {
    call.Target<BackgroundObject>().SetModuloMode();
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"BackgroundManager_SpawnObject", "BackgroundManager SpawnObject", 7, 7, &kBackgrounds, SpawnObject},
    {"BackgroundManager_SetFillColor", "BackgroundManager SetFillColor", 3, 3, &kBackgrounds, SetFillColor},
    {"BackgroundManager_DisableFill", "BackgroundManager DisableFill", kAnyCount, kAnyCount, &kBackgroundsQuiet,
     DisableFill},
    {"BackgroundObject_SetSpeed", "BackgroundObject SetSpeed", 2, 2, &kActiveObject, SetSpeed},
    {"BackgroundObject_SetModuloMode", "BackgroundObject SetModuloMode", kAnyCount, kAnyCount, &kActiveObject,
     SetModuloMode},
};

}  // namespace

PropertyRef RouteBackgroundManager(EngineGlobals& g, const std::string& heading, const std::string& property) {
    BackgroundManager* backgrounds = g.backgroundManager;
    if (backgrounds == nullptr) return {};
    return backgrounds->GetPropertyAddress(heading, property);
}

ScriptRows BackgroundScriptRows() { return kRows; }
