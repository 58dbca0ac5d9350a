// Script functions of the animations: "Anim_DeclareSizes",
// "Anim_SetActiveHeading", "Anim_SetFrame" and "Anim_SetDuration". Each acts
// on the AI manager's active animation, which "AIM_CreateObject" (name,
// "AnimationsList", "Animation") sets; numbers are truncated to integers and
// none of them pushes a result.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"

#include <string>

namespace {

// The active animation, or null (with the function's line) when there is
// none, or no manager yet.
Animation* ActiveAnimation(const char* missingLine) {
    const AIManager* manager = EngineGlobals::Instance()->aiManager;
    Animation* animation = manager != nullptr ? manager->GetActiveAnimation() : nullptr;
    if (animation == nullptr) ScriptFail(missingLine);
    return animation;
}

int Anim_DeclareSizes(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail("Anim DeclareSizes:  Failed, invalid argument list\n");
    Animation* animation = ActiveAnimation("Anim DeclareSizes:  Failed, Active Animation was not set\n");
    if (animation == nullptr) return 0;
    animation->SetDirectionCount(args.Int(1));
    animation->SetFrameCount(args.Int(2));
    animation->Allocate();
    return 0;
}

int Anim_SetActiveHeading(lua_State* L) {
    constexpr const char* kFail = "Anim_SetActiveHeading:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kFail);
    const std::string section(args.Text(1));
    const std::string catalogue(args.Text(2));
    const std::string heading(args.Text(3));
    if (args.Failed()) return ScriptFail(kFail);
    Animation* animation = ActiveAnimation("Anim_SetActiveHeading:  Failed, Active Animation was not set\n");
    if (animation == nullptr) return 0;
    animation->SetActiveHeading(section, catalogue, heading);
    return 0;
}

int Anim_SetFrame(lua_State* L) {
    constexpr const char* kFail = "Anim SetFrame:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(3)) return ScriptFail(kFail);
    const std::string name(args.Text(3));
    if (args.Failed()) return ScriptFail(kFail);
    Animation* animation = ActiveAnimation("Anim SetFrame:  Failed, Active Animation was not set\n");
    if (animation == nullptr) return 0;
    animation->SetAnimationFrame(args.Int(1), args.Int(2), name);
    return 0;
}

int Anim_SetDuration(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(1)) return ScriptFail("Anim SetDuration:  Failed, invalid argument list\n");
    Animation* animation = ActiveAnimation("Anim SetDuration:  Failed, Active Animation was not set\n");
    if (animation == nullptr) return 0;
    animation->SetDuration(args.Int(1));
    return 0;
}

}  // namespace

void Animation::RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "Anim_DeclareSizes", Anim_DeclareSizes);
    RegisterScriptFunction(state, "Anim_SetActiveHeading", Anim_SetActiveHeading);
    RegisterScriptFunction(state, "Anim_SetFrame", Anim_SetFrame);
    RegisterScriptFunction(state, "Anim_SetDuration", Anim_SetDuration);
}
