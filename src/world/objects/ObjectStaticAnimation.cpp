/*
 * Plays a named animation from the AI manager's catalogue at a fixed place. SetAnimationData
 * checks the name and starts play; each Update advances the time and counts down the duration,
 * marking the object finished at zero; drawing picks the frame for the current facing and time.
 * Nothing plays or draws until SetAnimationData succeeds.
 */
#include "world/objects/ObjectStaticAnimation.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"

#include <cstdio>
#include <limits>

ObjectStaticAnimation::ObjectStaticAnimation(EngineGlobals& engine) : ObjectStaticBase(engine) { type = kTypeCode; }

void ObjectStaticAnimation::Update() {
    if (!playing_) return;
    // Time saturates: a torch that burns for years still shows a frame.
    if (time_ < std::numeric_limits<int32_t>::max()) ++time_;
    if (ticksLeft_ > std::numeric_limits<int32_t>::min()) --ticksLeft_;
    // A duration of 3 finishes at the third update, and 0 or less finishes at the first. Play and
    // drawing go on afterwards, because only finished_ changes.
    if (ticksLeft_ <= 0) finished_ = true;
}

void ObjectStaticAnimation::DrawObject(BitmapWrapper* target, Camera* camera) {
    // The position is the picture's centre.
    const ViewPoint at = ToView(*camera, bounds_.x, bounds_.y, bounds_.z);
    // Example: a centre shown at (100, 50) with width 32 and height 16 is drawn from (84, 42).
    DrawObjectAt(target, SaturatingSubtract(at.x, bounds_.width / 2), SaturatingSubtract(at.y, bounds_.height / 2));
}

void ObjectStaticAnimation::DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) {
    if (!playing_) return;
    const Animation* animation = GetAnimation();
    if (animation == nullptr) return;
    const BitmapWrapper* frame = animation->GetFrameByTime(facing_, time_);
    if (frame == nullptr) return;
    SetPaletteIndex(0);
    if (target != nullptr) target->SetAsTarget();
    frame->Draw(x, y, 0);
}

Animation* ObjectStaticAnimation::GetAnimation() const {
    const AIManager* ai = engine_.aiManager;
    // The name is looked up on every call; the result is null without an AI manager or before any
    // animation has been set.
    return ai != nullptr && animation_ ? ai->GetAnimation(*animation_) : nullptr;
}

void ObjectStaticAnimation::SetAnimationData(std::string_view animation, int32_t facing, int32_t startTime,
                                             int32_t duration) {
    const AIManager* ai = engine_.aiManager;
    // An unknown name leaves the previous animation, time and play state as they were.
    if (ai == nullptr || ai->GetAnimation(animation) == nullptr) {
        const std::string name(animation);
        std::fprintf(stderr, "ObjectStaticAnimation SetAnimationData:  Warning, animation %s not found\n",
                     name.c_str());
        return;
    }
    animation_ = std::string(animation);
    facing_ = facing;
    time_ = startTime;
    ticksLeft_ = duration;
    playing_ = true;
}
