// Script functions of the cameras: "CM_AddCamera", "CM_RemoveCamera",
// "CM_SetActiveCamera" and "Cam_SetBoundaries". They are registered with the
// script host, before the camera manager exists, so each one checks for it.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/view/Camera.h"

#include <string>

namespace {

constexpr ScriptTarget kCameras = ManagerTarget<&EngineData::cameraManager>();

// Without a camera manager there is no active camera either.
constexpr ScriptTarget kActiveCamera{
    .find = []() -> void* {
        const CameraManager* cameras = EngineGlobals::Instance()->cameraManager;
        return cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    },
    .whenMissing = MissingTarget::Reason,
    .missingReason = "Active Camera not set",
};

// A camera's view image is a canvas of its own: no side larger than the
// largest GUI surface.
constexpr int32_t kMaxViewSide = 4096;

int AddCamera(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string name(args.Text(1));
    const int32_t width = args.CountAtMost(4, kMaxViewSide);
    const int32_t height = args.CountAtMost(5, kMaxViewSide);
    if (args.Failed()) return kInvalidArguments;
    call.Target<CameraManager>().AddCamera(name, args.Int(2), args.Int(3), width, height);
    return 0;
}

int RemoveCamera(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    if (name == "Default") return call.Reportf("Cannot remove the Default Camera");
    call.Target<CameraManager>().RemoveCamera(name);
    return 0;
}

int SetActiveCamera(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    CameraManager& cameras = call.Target<CameraManager>();
    Camera* camera = cameras.GetCamera(name);
    if (camera == nullptr) return call.Failf("could not find camera %s", name.c_str());
    cameras.SetActiveCamera(camera);
    return 0;
}

int SetBoundaries(ScriptCall& call) {
    const ScriptArgs& args = call.args;
    call.Target<Camera>().SetBoundaries(args.Int(1), args.Int(2), args.Int(3), args.Int(4));
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"CM_AddCamera", "CM AddCamera", 5, 5, &kCameras, AddCamera},
    {"CM_RemoveCamera", "CM RemoveCamera", 1, 1, &kCameras, RemoveCamera},
    {"CM_SetActiveCamera", "CM SetActiveCamera", 1, 1, &kCameras, SetActiveCamera},
    {"Cam_SetBoundaries", "Cam SetBoundaries", 4, 4, &kActiveCamera, SetBoundaries},
};

}  // namespace

ScriptRows CameraScriptRows() { return kRows; }
