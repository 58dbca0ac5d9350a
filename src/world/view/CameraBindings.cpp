// Script functions of the cameras: "CM_AddCamera", "CM_RemoveCamera",
// "CM_SetActiveCamera" and "Cam_SetBoundaries". They are registered with the
// script host, before the camera manager exists, so each one checks for it.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/view/Camera.h"

#include <cstdio>
#include <string>

namespace {

int CM_AddCamera(lua_State* L) {
    constexpr const char* kFail = "CM AddCamera:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    CameraManager* cameras = RequireNamed(args, args.Exactly(5), EngineGlobals::Instance()->cameraManager, kFail, name);
    if (cameras == nullptr) return 0;
    cameras->AddCamera(name, args.Int(2), args.Int(3), args.Int(4), args.Int(5));
    return 0;
}

int CM_RemoveCamera(lua_State* L) {
    constexpr const char* kFail = "CM RemoveCamera:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    CameraManager* cameras = RequireNamed(args, args.Exactly(1), EngineGlobals::Instance()->cameraManager, kFail, name);
    if (cameras == nullptr) return 0;
    if (name == "Default") return ScriptFail("CM RemoveCamera:  Cannot remove the Default Camera\n");
    cameras->RemoveCamera(name);
    return 0;
}

int CM_SetActiveCamera(lua_State* L) {
    constexpr const char* kFail = "CM SetActiveCamera:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    CameraManager* cameras = RequireNamed(args, args.Exactly(1), EngineGlobals::Instance()->cameraManager, kFail, name);
    if (cameras == nullptr) return 0;
    Camera* camera = cameras->GetCamera(name);
    if (camera == nullptr) {
        std::fprintf(stderr, "CM SetActiveCamera:  Failed, could not find camera %s\n", name.c_str());
        return 0;
    }
    cameras->SetActiveCamera(camera);
    return 0;
}

int Cam_SetBoundaries(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(4)) return ScriptFail("Cam SetBoundaries:  Failed, invalid argument list\n");
    // Without a camera manager there is no active camera either.
    const CameraManager* cameras = EngineGlobals::Instance()->cameraManager;
    Camera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    if (camera == nullptr) return ScriptFail("Cam SetBoundaries:  Failed, Active Camera not set\n");
    camera->SetBoundaries(args.Int(1), args.Int(2), args.Int(3), args.Int(4));
    return 0;
}

}  // namespace

void CameraManager::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "CM_AddCamera", CM_AddCamera);
    RegisterScriptFunction(state, "CM_RemoveCamera", CM_RemoveCamera);
    RegisterScriptFunction(state, "CM_SetActiveCamera", CM_SetActiveCamera);
    RegisterScriptFunction(state, "Cam_SetBoundaries", Cam_SetBoundaries);
}
