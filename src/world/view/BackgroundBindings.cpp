// Script functions of the scenery: spawning objects, the fill colour, and the
// speed and wrap-around mode of the object spawned last. They are registered
// by the background manager itself, so the manager normally exists; each one
// still checks, for a state that outlived it.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/view/BackgroundManager.h"

#include <string>

namespace {

BackgroundManager* Backgrounds() { return EngineGlobals::Instance()->backgroundManager; }

int BackgroundManager_SpawnObject(lua_State* L) {
    constexpr const char* kFail = "BackgroundManager SpawnObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(7)) return ScriptFail(kFail);
    const std::string name(args.Text(1));
    const std::string image(args.Text(2));
    if (args.Failed()) return ScriptFail(kFail);
    BackgroundManager* backgrounds = RequireManager(Backgrounds(), kFail);
    if (backgrounds == nullptr) return 0;
    backgrounds->SpawnObject(name, image, args.Int(3), args.Int(4), args.Float(5), args.Float(6), args.Int(7));
    return 0;
}

int BackgroundManager_SetFillColor(lua_State* L) {
    constexpr const char* kFail = "BackgroundManager SetFillColor:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kFail);
    BackgroundManager* backgrounds = RequireManager(Backgrounds(), kFail);
    if (backgrounds != nullptr) backgrounds->SetFillColor(args.Int(1), args.Int(2), args.Int(3));
    return 0;
}

int BackgroundManager_DisableFill(lua_State*) {
    if (BackgroundManager* backgrounds = Backgrounds()) backgrounds->DisableFill();
    return 0;
}

// The object spawned last, or null after the line is printed.
BackgroundObject* ActiveObject(const char* noActiveLine) {
    BackgroundManager* backgrounds = Backgrounds();
    BackgroundObject* object = backgrounds != nullptr ? backgrounds->GetActiveObject() : nullptr;
    if (object == nullptr) ScriptFail(noActiveLine);
    return object;
}

int BackgroundObject_SetSpeed(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail("BackgroundObject SetSpeed:  Failed, invalid argument list\n");
    BackgroundObject* object = ActiveObject("BackgroundObject SetSpeed:  Failed, no active object\n");
    if (object != nullptr) object->SetSpeed(args.Int(1), args.Int(2));
    return 0;
}

int BackgroundObject_SetModuloMode(lua_State*) {
    BackgroundObject* object = ActiveObject("BackgroundObject SetModuloMode:  Failed, no active object\n");
    if (object != nullptr) object->SetModuloMode();
    return 0;
}

}  // namespace

void BackgroundManager::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "BackgroundManager_SpawnObject", BackgroundManager_SpawnObject);
    RegisterScriptFunction(state, "BackgroundManager_SetFillColor", BackgroundManager_SetFillColor);
    RegisterScriptFunction(state, "BackgroundManager_DisableFill", BackgroundManager_DisableFill);
    RegisterScriptFunction(state, "BackgroundObject_SetSpeed", BackgroundObject_SetSpeed);
    RegisterScriptFunction(state, "BackgroundObject_SetModuloMode", BackgroundObject_SetModuloMode);
}
