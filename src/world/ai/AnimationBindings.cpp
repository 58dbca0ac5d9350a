// Script functions of the animations: "Anim_DeclareSizes",
// "Anim_SetActiveHeading", "Anim_SetFrame" and "Anim_SetDuration". Each acts
// on the AI manager's active animation, which "AIM_CreateObject" (name,
// "AnimationsList", "Animation") sets; numbers are truncated to integers and
// none of them pushes a result.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"

#include <string>

namespace {

constexpr const char* kNoAnimation = "Active Animation was not set";

// The active animation; none while there is no manager yet.
Animation* ActiveAnimation() {
    const AIManager* manager = EngineGlobals::Instance()->aiManager;
    return manager != nullptr ? manager->GetActiveAnimation() : nullptr;
}

constexpr ScriptTarget kActiveAnimation{
    .find = []() -> void* { return ActiveAnimation(); },
    .whenMissing = MissingTarget::Reason,
    .missingReason = kNoAnimation,
};

// An animation faces a handful of directions (8 at most in the game) and
// plays tens of frames; the caps keep a table at 64 x 1024 cells, half a
// megabyte, whatever a script asks for.
constexpr int32_t kMaxDirections = 64;
constexpr int32_t kMaxFrames = 1024;

int DeclareSizes(ScriptCall& call) {
    const int32_t directions = call.args.CountAtMost(1, kMaxDirections);
    const int32_t frames = call.args.CountAtMost(2, kMaxFrames);
    if (call.args.Failed()) return kInvalidArguments;
    Animation& animation = call.Target<Animation>();
    animation.SetDirectionCount(directions);
    animation.SetFrameCount(frames);
    animation.Allocate();
    return 0;
}

// The two functions with texts read them before they look for the
// animation: an unusable text is reported even when there is none.
int SetActiveHeading(ScriptCall& call) {
    const std::string section(call.args.Text(1));
    const std::string catalogue(call.args.Text(2));
    const std::string heading(call.args.Text(3));
    if (call.args.Failed()) return kInvalidArguments;
    Animation* animation = ActiveAnimation();
    if (animation == nullptr) return call.Fail(kNoAnimation);
    animation->SetActiveHeading(section, catalogue, heading);
    return 0;
}

int SetFrame(ScriptCall& call) {
    const std::string name(call.args.Text(3));
    if (call.args.Failed()) return kInvalidArguments;
    Animation* animation = ActiveAnimation();
    if (animation == nullptr) return call.Fail(kNoAnimation);
    animation->SetAnimationFrame(call.args.Int(1), call.args.Int(2), name);
    return 0;
}

int SetDuration(ScriptCall& call) {
    call.Target<Animation>().SetDuration(call.args.Int(1));
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"Anim_DeclareSizes", "Anim DeclareSizes", 2, 2, &kActiveAnimation, DeclareSizes},
    {"Anim_SetActiveHeading", "Anim_SetActiveHeading", 3, 3, nullptr, SetActiveHeading},
    {"Anim_SetFrame", "Anim SetFrame", 3, 3, nullptr, SetFrame},
    {"Anim_SetDuration", "Anim SetDuration", 1, 1, &kActiveAnimation, SetDuration},
};

}  // namespace

ScriptRows AnimationScriptRows() { return kRows; }
