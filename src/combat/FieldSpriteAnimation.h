#pragma once
// The layers a field sprite is composed of.
//
// A FieldSpriteanimation is one animated layer: a table of frames, each an
// image shown for a number of ticks, played in a loop, once, or back and
// forth. It is built unlocked (frames set one by one), then finished: the
// finish adds up the cycle and locks it, and only a locked animation steps
// and draws. A locked animation refuses changes to its frames.
//
// A FieldSpriteDrawingList is one state of a sprite ("Idling", "Moving"...):
// named layers, each a clone of the animation it was given, stepped and
// drawn together in the order they were registered (later layers on top).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BitmapWrapper;

class FieldSpriteanimation {
public:
    // The most frames one layer may have (a script's count above it is
    // refused).
    static constexpr int32_t kMaxFrames = 1024;

    struct Frame {
        const BitmapWrapper* image = nullptr;  // borrowed
        int32_t duration = -1;                 // ticks; -1: not set
        int32_t extra = -1;                    // kept and copied, not read
    };

    // ---- building (each does nothing once locked) ----
    // A new table of `count` unset frames (a count below 0 or above the
    // maximum gives none); a negative second value becomes 1.
    void SetFrameData(int32_t count, int32_t secondValue);
    // For 0 <= index < frame count.
    void SetFrameImage(int32_t index, const BitmapWrapper* image, int32_t duration, int32_t extra);
    // Adds up the cycle and locks; a frame without an image or duration
    // stops it with a warning and leaves the animation unlocked.
    bool FinishCalcsAndLock();
    void SetOscillation();
    void SetPlayOnce();
    // Allowed while locked.
    void SetAutoUpdate(bool autoUpdate) noexcept { autoUpdate_ = autoUpdate; }

    // ---- playing ----
    // The frame shown without auto-update; an index outside the frames shows
    // frame 0. The cycle starts again.
    void SetFrame(int32_t index) noexcept;
    void Reset() noexcept;
    // One tick (locked and auto-updating only).
    void Step() noexcept;
    // The frame shown now, or null (unlocked, no frames, past the cycle).
    const Frame* GetCurrentFrame() const noexcept;
    // The current frame's image onto the current target.
    void Draw(int32_t x, int32_t y) const;
    void DrawWithFlags(int32_t x, int32_t y, int32_t flags) const;

    // A locked copy: the same frames, timing and mode, starting afresh.
    std::unique_ptr<FieldSpriteanimation> Clone() const;

    bool IsLocked() const noexcept { return locked_; }
    bool IsAutoUpdate() const noexcept { return autoUpdate_; }
    bool IsPlayOnce() const noexcept { return playOnce_; }
    bool IsOscillating() const noexcept { return oscillate_; }
    int32_t GetPosition() const noexcept { return position_; }
    int32_t GetCycleLength() const noexcept { return cycleLength_; }
    int32_t GetFrameCount() const noexcept { return static_cast<int32_t>(frames_.size()); }
    int32_t GetSecondValue() const noexcept { return secondValue_; }
    int32_t GetTickCount() const noexcept { return tickCount_; }
    int32_t GetFixedFrame() const noexcept { return fixedFrame_; }
    const std::vector<Frame>& GetFrames() const noexcept { return frames_; }

private:
    bool locked_ = false;
    bool autoUpdate_ = true;
    int32_t fixedFrame_ = 0;
    int32_t position_ = 0;
    int32_t cycleLength_ = 0;
    int32_t secondValue_ = 1;
    int32_t tickCount_ = 0;
    bool playOnce_ = false;
    bool oscillate_ = false;
    bool backwards_ = false;
    std::vector<Frame> frames_;
};

class FieldSpriteDrawingList {
public:
    // Appends a clone of the animation under the layer name (nothing for a
    // null animation). Returns the clone.
    FieldSpriteanimation* RegisterAnim(std::string_view layer, const FieldSpriteanimation* animation);

    void SetFrame(int32_t frame) noexcept;
    void Step() noexcept;
    void Reset() noexcept;
    // Every layer at (0, 0) of the current target, its image's own flags.
    void Draw() const;
    void DrawAt(int32_t x, int32_t y, int32_t flags) const;

    // The images Draw puts down now, layer by layer (null for a layer that
    // shows nothing), after what the vector held.
    void AppendCurrentImages(std::vector<const BitmapWrapper*>& images) const;

    int32_t GetLayerCount() const noexcept { return static_cast<int32_t>(layers_.size()); }
    // The first layer of that name, or null.
    const FieldSpriteanimation* FindLayer(std::string_view layer) const noexcept;
    const FieldSpriteanimation* GetLayerAt(int32_t index) const noexcept;

private:
    std::vector<std::pair<std::string, std::unique_ptr<FieldSpriteanimation>>> layers_;
};
