/*
 * Implements animation frame tables and the state trees that pick a slot index. An Animation's
 * direction counts and frame counts are declared first; Allocate builds the table,
 * SetActiveHeading chooses the catalogue heading that SetAnimationFrame fills cells from, and
 * SetDuration sets the timing. Lookups by time wrap the time around the total duration. An
 * AnimationState watches one routed bool or int field and resolves its tree of owned children
 * depth first. Both kinds unregister from the AI manager when destroyed.
 */
#include "world/ai/Animation.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "world/ai/AIManager.h"

#include <cstdio>
#include <limits>

namespace {

// The sign test comes first, so a negative index is never converted to a huge size_t.
bool Inside(int32_t index, std::size_t size) noexcept {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

}  // namespace

// --- Animation ----------------------------------------------------------------

Animation::Animation(EngineGlobals& engine) noexcept : engine_(engine) { type = kTypeCode; }

Animation::~Animation() {
    if (AIManager* manager = engine_.aiManager) manager->Forget(this);
}

void Animation::SetDirectionCount(int32_t count) noexcept {
    // A zero or negative count is ignored and the old one stays; the table itself changes only
    // when Allocate runs.
    if (count > 0) directionCount_ = count;
}

void Animation::SetFrameCount(int32_t count) noexcept {
    if (count <= 0) return;
    // Example: 4 frames of 5 ticks give a total of 20; switching to 2 frames renews the total to
    // 10, so time 15 maps to frame (15 % 10) / 5 = 1 instead of frame 3.
    frameCount_ = count;
    // A total left over from an earlier frame count would index cells that
    // the rows no longer hold.
    if (frameDuration_ > 0) SetDuration(frameDuration_);
}

void Animation::Allocate() {
    // A non-positive frame count leaves any earlier table in place; the direction count is at
    // least 1 here, since it starts at 1 and only positive values are accepted.
    if (frameCount_ <= 0) return;
    // assign discards all earlier cells, so every frame must be set again after a resize.
    frames_.assign(static_cast<std::size_t>(directionCount_),
                   std::vector<BitmapWrapper*>(static_cast<std::size_t>(frameCount_), nullptr));
}

void Animation::SetActiveHeading(std::string_view section, std::string_view catalogue, std::string_view heading) {
    const DataLibrary* library = engine_.dataLibrary;
    // Without a data library the previous heading stays active.
    if (library == nullptr) return;
    // The result may be null when a level is missing; SetAnimationFrame then refuses to set
    // frames.
    activeHeading_ = library->GetHeading(section, catalogue, heading);
}

void Animation::SetAnimationFrame(int32_t direction, int32_t frame, std::string_view name) {
    // Bounds are checked against the allocated table, not the declared counts, which differ until
    // Allocate runs.
    if (!Inside(direction, frames_.size()) || !Inside(frame, frames_[static_cast<std::size_t>(direction)].size())) {
        return;
    }
    if (activeHeading_ == nullptr) {
        std::fprintf(stderr, "Animation::SetAnimationFrame:  Failed, rActiveHeading was not set\n");
        return;
    }
    const CatalogueEntry* entry = activeHeading_->Find(name);
    // Only an image can be a frame; a font or a sound of that name is as
    // good as missing.
    BitmapWrapper* image = entry != nullptr ? entry->As<BitmapWrapper>() : nullptr;
    if (image == nullptr) {
        const std::string text(name);
        std::fprintf(stderr, "Animation::SetAnimationFrame: Warning, %i %i %s not found\n", direction, frame,
                     text.c_str());
    }
    // Written even when null, so a failed lookup clears any image the cell held before.
    frames_[static_cast<std::size_t>(direction)][static_cast<std::size_t>(frame)] = image;
}

void Animation::SetDuration(int32_t ticks) noexcept {
    frameDuration_ = ticks;
    // Computed in 64 bits so the product cannot overflow before the range check; for example 1024
    // frames times 3,000,000 ticks exceeds the int range and gives a total of 0. A zero or
    // negative tick count also gives 0, which makes every time lookup return null.
    const int64_t total = static_cast<int64_t>(frameCount_) * ticks;
    // A total beyond the int range could not be reached by a tick count.
    totalDuration_ = total > std::numeric_limits<int32_t>::max() || total < 0 ? 0 : static_cast<int32_t>(total);
}

BitmapWrapper* Animation::GetFrame(int32_t direction, int32_t frame) const noexcept {
    // A zero total makes even a filled cell unreachable until SetDuration gives a positive total.
    if (totalDuration_ == 0) return nullptr;
    if (!Inside(direction, frames_.size())) return nullptr;
    const std::vector<BitmapWrapper*>& row = frames_[static_cast<std::size_t>(direction)];
    return Inside(frame, row.size()) ? row[static_cast<std::size_t>(frame)] : nullptr;
}

BitmapWrapper* Animation::FindFrameByTime(int32_t direction, int32_t time) const noexcept {
    // Checked against the declared count here and against the table size below, since the two can
    // differ.
    if (direction < 0 || direction >= directionCount_) return nullptr;
    if (totalDuration_ <= 0 || frameDuration_ <= 0 || time < 0) return nullptr;
    // Example: 4 frames of 5 ticks give a total of 20; time 47 is 47 % 20 = 7 ticks into the loop,
    // which is frame 7 / 5 = 1.
    const int32_t frame = (time % totalDuration_) / frameDuration_;
    // The table may be smaller than the counts when the sizes were declared
    // without a fresh allocation; a cell outside it is as empty as a blank one.
    if (!Inside(direction, frames_.size())) return nullptr;
    const std::vector<BitmapWrapper*>& row = frames_[static_cast<std::size_t>(direction)];
    return Inside(frame, row.size()) ? row[static_cast<std::size_t>(frame)] : nullptr;
}

BitmapWrapper* Animation::GetFrameByTime(int32_t direction, int32_t time) const {
    if (direction < 0 || direction >= directionCount_) return nullptr;
    if (totalDuration_ <= 0 || frameDuration_ <= 0 || time < 0) return nullptr;
    // The checks are repeated first so that bad input returns null silently; only a valid request
    // whose cell is empty or outside the table reaches the warning.
    BitmapWrapper* image = FindFrameByTime(direction, time);
    if (image == nullptr) {
        const int32_t frame = (time % totalDuration_) / frameDuration_;
        std::fprintf(stderr, "Animation::GetFrameByTime: Warning, Direction/Frame %i/%i was NULL\n", direction,
                     frame);
    }
    return image;
}

// --- AnimationState -------------------------------------------------------------

AnimationState::AnimationState(EngineGlobals& engine, int32_t resultIndex, PropertyRef watched, uint8_t compareValue)
    : engine_(engine), resultIndex_(resultIndex), watched_(watched), compareValue_(compareValue) {
    type = kTypeCode;
    // A field of any other type becomes an empty reference, so WatchedByte never reinterprets its
    // memory.
    if (watched_.type != PropertyType::Bool && watched_.type != PropertyType::Int) watched_ = {};
    if (!watched_.Found()) {
        std::fprintf(stderr, "Animation State Constructor:  Warning, Watch Pointer was found to be NULL\n");
    }
}

AnimationState::AnimationState(EngineGlobals& engine, int32_t resultIndex, const std::string& list,
                               const std::string& item, const std::string& property, uint8_t compareValue)
    : AnimationState(engine, resultIndex, Route(engine, list, item, property), compareValue) {}

AnimationState::~AnimationState() {
    // The owning list destroys the children here, each running this destructor for its own
    // subtree, before this state and its child list are unregistered.
    children_.Clear();
    if (AIManager* manager = engine_.aiManager) {
        manager->Forget(this);
        manager->Forget(&children_);
    }
}

PropertyRef AnimationState::Route(const EngineGlobals& engine, const std::string& list, const std::string& item,
                                  const std::string& property) {
    PropertyManager* properties = engine.propertyManager;
    // With no property manager the state gets an empty reference and the constructor warns.
    if (properties == nullptr) return {};
    return properties->RoutingFunction(list, item, property);
}

AnimationState* AnimationState::AddChild(std::string_view name, int32_t resultIndex, const std::string& list,
                                         const std::string& item, const std::string& property,
                                         uint8_t compareValue) {
    return AddChild(name, std::make_unique<AnimationState>(engine_, resultIndex, list, item, property, compareValue));
}

AnimationState* AnimationState::AddChild(std::string_view name, std::unique_ptr<AnimationState> child) {
    return children_.Add(name, std::move(child));
}

std::optional<uint8_t> AnimationState::WatchedByte() const noexcept {
    // A bool reads as exactly 1 or 0, whatever byte it is stored as.
    if (const bool* flag = watched_.As<bool>(PropertyType::Bool)) return static_cast<uint8_t>(*flag ? 1 : 0);
    // An integer field is read by its lowest byte, as a one-byte watch of its
    // first byte reads it on this machine.
    if (const int32_t* value = watched_.As<int32_t>(PropertyType::Int)) return static_cast<uint8_t>(*value & 0xFF);
    return std::nullopt;
}

int32_t AnimationState::Resolve() const {
    const std::optional<uint8_t> byte = WatchedByte();
    // The node matches only when the watched byte differs from the compare value; for example,
    // watching St|Walking with compare value 0, a walking character (1) matches and a standing one
    // (0) gives -1.
    if (!byte || *byte == compareValue_) return -1;
    for (int32_t i = 0; i < children_.Count(); ++i) {
        const AnimationState* child = children_.GetAt(i);
        // Null entries are skipped, so a gap in the list does not stop the search.
        if (child == nullptr) continue;
        const int32_t result = child->Resolve();
        // The first matching child in list order wins, and a match anywhere below beats this
        // state's own index.
        if (result != -1) return result;
    }
    return resultIndex_;
}
