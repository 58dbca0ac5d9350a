/*
 * Plays out the layers of field sprite states. An animation is filled through SetFrameData and
 * SetFrameImage, given a mode, then locked by FinishCalcsAndLock, which sums the frame durations
 * into a cycle length. From then on Step moves a tick position through that cycle, and
 * GetCurrentFrame maps the position back to a frame for the drawing calls to use. A drawing list
 * owns clones of the animations registered with it and passes each step, reset, frame choice and
 * draw to all of them in registration order.
 */
#include "combat/FieldSpriteAnimation.h"

#include "resources/BitmapWrapper.h"

#include <algorithm>
#include <cstdio>
#include <limits>

// ---- FieldSpriteanimation ----

void FieldSpriteanimation::SetFrameData(int32_t count, int32_t secondValue) {
    if (locked_) return;
    // A new count discards every earlier frame, set or not, and the clamp turns a negative count
    // into an empty table.
    frames_.assign(static_cast<size_t>(std::clamp(count, 0, kMaxFrames)), Frame{});
    secondValue_ = secondValue < 0 ? 1 : secondValue;
}

void FieldSpriteanimation::SetFrameImage(int32_t index, const BitmapWrapper* image, int32_t duration,
                                         int32_t extra) {
    if (locked_ || index < 0 || index >= GetFrameCount()) return;
    frames_[static_cast<size_t>(index)] = Frame{image, duration, extra};
}

bool FieldSpriteanimation::FinishCalcsAndLock() {
    if (locked_) return true;
    // Summed wide: a script's long durations cannot wrap the cycle around.
    int64_t cycle = 0;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& frame = frames_[i];
        // The first unset frame ends the finish: the cycle is zeroed and the animation stays
        // unlocked, so Step and GetCurrentFrame keep doing nothing.
        if (frame.image == nullptr || frame.duration == -1) {
            cycleLength_ = 0;
            std::fprintf(stderr, "FieldSpriteanimation::FinishCalcsAndLock:  Warning, Frame %i not set\n",
                         static_cast<int>(i));
            return false;
        }
        cycle += frame.duration;
    }
    // Clamped back into int32: two frames of 2,000,000,000 ticks each give a cycle held at the
    // int32 maximum.
    cycleLength_ = static_cast<int32_t>(
        std::clamp<int64_t>(cycle, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    locked_ = true;
    return true;
}

void FieldSpriteanimation::SetOscillation() {
    if (locked_) return;
    oscillate_ = true;
    playOnce_ = false;
}

void FieldSpriteanimation::SetPlayOnce() {
    if (locked_) return;
    playOnce_ = true;
    oscillate_ = false;
}

void FieldSpriteanimation::SetFrame(int32_t index) noexcept {
    if (index >= 0 && index < GetFrameCount()) {
        // With auto-update off, GetCurrentFrame shows this index directly instead of working it
        // out from the position.
        fixedFrame_ = index;
        position_ = 0;
        tickCount_ = 0;
    } else {
        // An index out of range keeps the position and tick count and falls back to frame 0.
        fixedFrame_ = 0;
    }
}

void FieldSpriteanimation::Reset() noexcept {
    position_ = 0;
    tickCount_ = 0;
    backwards_ = false;
}

void FieldSpriteanimation::Step() noexcept {
    if (!locked_ || !autoUpdate_) return;
    // Saturates at the int32 maximum instead of wrapping.
    if (tickCount_ < std::numeric_limits<int32_t>::max()) ++tickCount_;
    // Back and forth over the cycle: with a cycle of 5 the position runs 0, 1, 2, 3, 4, 3, 2, 1,
    // 0, 1 and so on, turning at 4 and at 0.
    if (oscillate_) {
        if (backwards_) {
            --position_;
            if (position_ < 1) backwards_ = false;
        } else {
            ++position_;
            if (position_ >= cycleLength_ - 1) backwards_ = true;
        }
    } else if (playOnce_) {
        // Stops at the last tick of the cycle, so the final frame stays shown.
        if (position_ < cycleLength_ - 1) ++position_;
    } else {
        ++position_;
        // Durations 3 and 2 give a cycle of 5: positions 0 to 4, and 5 wraps to 0.
        if (position_ >= cycleLength_) position_ = 0;
    }
}

const FieldSpriteanimation::Frame* FieldSpriteanimation::GetCurrentFrame() const noexcept {
    if (!locked_ || frames_.empty()) return nullptr;
    if (!autoUpdate_) {
        return fixedFrame_ >= 0 && fixedFrame_ < GetFrameCount() ? &frames_[static_cast<size_t>(fixedFrame_)]
                                                                   : nullptr;
    }
    // Subtracts each duration from the position in turn: with durations 3 and 2 and position 4, 4
    // - 3 = 1 stays, then 1 - 2 = -1 goes negative, so frame 1 is shown.
    int64_t remainder = position_;
    for (const Frame& frame : frames_) {
        remainder -= frame.duration;
        if (remainder < 0) return &frame;
    }
    // Reached only when the position lies at or beyond the summed durations.
    return nullptr;
}

void FieldSpriteanimation::Draw(int32_t x, int32_t y) const {
    const Frame* frame = GetCurrentFrame();
    if (frame != nullptr && frame->image != nullptr) frame->image->DrawDefault(x, y);
}

void FieldSpriteanimation::DrawWithFlags(int32_t x, int32_t y, int32_t flags) const {
    const Frame* frame = GetCurrentFrame();
    if (frame != nullptr && frame->image != nullptr) frame->image->Draw(x, y, flags);
}

std::unique_ptr<FieldSpriteanimation> FieldSpriteanimation::Clone() const {
    auto copy = std::make_unique<FieldSpriteanimation>();
    copy->autoUpdate_ = autoUpdate_;
    copy->secondValue_ = secondValue_;
    copy->frames_ = frames_;
    // The mode setters run before the lock, since they do nothing afterwards. A source with unset
    // frames gives a copy that stays unlocked, with the same warning.
    if (oscillate_) copy->SetOscillation();
    if (playOnce_) copy->SetPlayOnce();
    copy->FinishCalcsAndLock();
    return copy;
}

// ---- FieldSpriteDrawingList ----

FieldSpriteanimation* FieldSpriteDrawingList::RegisterAnim(std::string_view layer,
                                                           const FieldSpriteanimation* animation) {
    if (animation == nullptr) return nullptr;
    // The list owns a clone, so the caller's animation is left as it was and can be registered
    // again.
    layers_.emplace_back(std::string(layer), animation->Clone());
    return layers_.back().second.get();
}

void FieldSpriteDrawingList::SetFrame(int32_t frame) noexcept {
    for (auto& layer : layers_) layer.second->SetFrame(frame);
}

void FieldSpriteDrawingList::Step() noexcept {
    for (auto& layer : layers_) layer.second->Step();
}

void FieldSpriteDrawingList::Reset() noexcept {
    for (auto& layer : layers_) layer.second->Reset();
}

void FieldSpriteDrawingList::Draw() const {
    for (const auto& layer : layers_) layer.second->Draw(0, 0);
}

void FieldSpriteDrawingList::AppendCurrentImages(std::vector<const BitmapWrapper*>& images) const {
    for (const auto& layer : layers_) {
        const FieldSpriteanimation::Frame* frame = layer.second->GetCurrentFrame();
        // A null entry keeps the vector aligned with the layers, one entry per layer.
        images.push_back(frame != nullptr ? frame->image : nullptr);
    }
}

void FieldSpriteDrawingList::DrawAt(int32_t x, int32_t y, int32_t flags) const {
    for (const auto& layer : layers_) layer.second->DrawWithFlags(x, y, flags);
}

const FieldSpriteanimation* FieldSpriteDrawingList::FindLayer(std::string_view layer) const noexcept {
    for (const auto& entry : layers_) {
        // Duplicate layer names are allowed; the earliest one registered wins.
        if (entry.first == layer) return entry.second.get();
    }
    return nullptr;
}

const FieldSpriteanimation* FieldSpriteDrawingList::GetLayerAt(int32_t index) const noexcept {
    if (index < 0 || index >= GetLayerCount()) return nullptr;
    return layers_[static_cast<size_t>(index)].second.get();
}
