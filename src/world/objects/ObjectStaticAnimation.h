#pragma once
// An animation that plays where a script put it (a torch's flame, smoke):
// one of the AI manager's animations in one facing, from a start time, for
// a number of ticks. When its time is up it is finished (its kill script no
// longer runs) but goes on playing; it never stops by itself.

#include "world/objects/ObjectBase.h"

#include <optional>
#include <string>
#include <string_view>

class Animation;

class ObjectStaticAnimation final : public ObjectStaticBase {
public:
    static constexpr uint32_t kTypeCode = 2301;

    explicit ObjectStaticAnimation(EngineGlobals& engine);

    // While playing: one tick of time; finished once the ticks are used up.
    void Update() override;
    void DrawObject(BitmapWrapper* target, Camera* camera) override;
    void DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) override;

    // Plays the AI manager's animation of that name. A name the manager does
    // not know leaves the object as it was (with a warning): it would have
    // nothing to show.
    void SetAnimationData(std::string_view animation, int32_t facing, int32_t startTime, int32_t duration);

    bool IsPlaying() const noexcept { return playing_; }
    int32_t GetTime() const noexcept { return time_; }
    int32_t GetTicksLeft() const noexcept { return ticksLeft_; }
    int32_t GetFacing() const noexcept { return facing_; }
    // The animation it plays, looked up anew (null once the AI manager has
    // dropped it).
    Animation* GetAnimation() const;

private:
    // The name, not the animation: the AI manager may drop an animation
    // while the object lives.
    std::optional<std::string> animation_;
    int32_t facing_ = 0;
    int32_t time_ = 0;
    int32_t ticksLeft_ = 0;
    bool playing_ = false;
};
