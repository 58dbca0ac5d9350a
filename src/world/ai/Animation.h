#pragma once
// Animations and the state trees that choose between them.
//
// An Animation is a grid of catalogue images: one row per facing direction,
// one column per frame, each frame shown for a fixed number of ticks. Scripts
// build them through the Anim_ functions and file them in the AI manager's
// "AnimationsList", where drawing packages pick them up by name.
//
// An AnimationState is a node of a small decision tree that watches one
// boolean of a character (for example its "St|Walking" state) and yields a
// slot index; a drawing list resolves its trees on every draw to decide which
// slot of its drawing packages to show.

#include "core/NamedList.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BitmapWrapper;
class CatalogueEntry;
struct EngineGlobals;

class Animation : public RootObject {
public:
    static constexpr uint32_t kTypeCode = 1202;

    // The record gives the image catalogue and the AI manager (which may be
    // gone before the animation).
    explicit Animation(EngineGlobals& engine) noexcept;
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Both take values above 0 only. A new frame count also renews the total,
    // so that a total can never promise more frames than a row holds.
    void SetDirectionCount(int32_t count) noexcept;
    void SetFrameCount(int32_t count) noexcept;
    // With a frame count above 0: a fresh table of direction-count rows of
    // frame-count empty cells.
    void Allocate();

    // The catalogue heading the frames are taken from, when all three names
    // are given (the catalogue prints its own line for a missing level).
    void SetActiveHeading(std::string_view section, std::string_view catalogue, std::string_view heading);
    // Inside the table and with a heading: the cell takes the heading's image
    // of that name; a missing one (or an entry that is no image) leaves the
    // cell empty with a warning. Outside the table nothing happens.
    void SetAnimationFrame(int32_t direction, int32_t frame, std::string_view name);
    // Frame duration = ticks; total = frame count x ticks.
    void SetDuration(int32_t ticks) noexcept;

    // The cell, or null outside the table or while the total is 0.
    BitmapWrapper* GetFrame(int32_t direction, int32_t frame) const noexcept;
    // The frame shown at a time (ticks counted from 0) in a direction; null
    // for a bad direction, a negative time, a zero total or duration, or an
    // empty cell (which warns).
    BitmapWrapper* GetFrameByTime(int32_t direction, int32_t time) const;
    // The same without the warning for an empty cell.
    BitmapWrapper* FindFrameByTime(int32_t direction, int32_t time) const noexcept;

    int32_t GetFrameCount() const noexcept { return frameCount_; }
    int32_t GetDirectionCount() const noexcept { return directionCount_; }
    int32_t GetFrameDuration() const noexcept { return frameDuration_; }
    int32_t GetTotalDuration() const noexcept { return totalDuration_; }

private:
    EngineGlobals& engine_;
    // Direction rows of borrowed catalogue images.
    std::vector<std::vector<BitmapWrapper*>> frames_;
    int32_t frameCount_ = 0;
    int32_t directionCount_ = 1;
    int32_t frameDuration_ = 0;
    int32_t totalDuration_ = 0;
    NamedList<CatalogueEntry>* activeHeading_ = nullptr;
};

// The four Anim_ functions, which act on the AI manager's active animation
// (AnimationBindings.cpp).
ScriptRows AnimationScriptRows();

class AnimationState : public RootObject {
public:
    static constexpr uint32_t kTypeCode = 1203;
    using StateList = NamedList<AnimationState>;

    // Watches a routed field; only a boolean or an integer field can be
    // watched (as one byte, 0 or 1 for a boolean), anything else counts as
    // not found. Not found prints a warning and the state never matches.
    // The record gives the property manager and the AI manager (which may be
    // gone before the state); the state's children are handed it too.
    AnimationState(EngineGlobals& engine, int32_t resultIndex, PropertyRef watched, uint8_t compareValue);
    // Routes (list, item, property) through the record's property manager
    // first.
    AnimationState(EngineGlobals& engine, int32_t resultIndex, const std::string& list, const std::string& item,
                   const std::string& property, uint8_t compareValue);
    // Destroys the children depth first and tells the AI manager, whose
    // active state may be this one.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    static PropertyRef Route(const EngineGlobals& engine, const std::string& list, const std::string& item,
                             const std::string& property);

    AnimationState* AddChild(std::string_view name, int32_t resultIndex, const std::string& list,
                             const std::string& item, const std::string& property, uint8_t compareValue);
    AnimationState* AddChild(std::string_view name, std::unique_ptr<AnimationState> child);
    AnimationState* FindChild(std::string_view name) const { return children_.Find(name); }
    StateList& GetChildren() noexcept { return children_; }

    // -1 when the watched byte is missing or equals the compare value;
    // otherwise the first child (in order) that resolves to something other
    // than -1; with none, this state's own result index.
    int32_t Resolve() const;

    int32_t GetResultIndex() const noexcept { return resultIndex_; }
    bool IsWatching() const noexcept { return watched_.Found(); }

private:
    std::optional<uint8_t> WatchedByte() const noexcept;

    EngineGlobals& engine_;
    int32_t resultIndex_;
    PropertyRef watched_;
    uint8_t compareValue_;
    // Owning: a state's subtree lives and dies with it.
    StateList children_{4, true};
};
