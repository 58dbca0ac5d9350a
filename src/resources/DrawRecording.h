#pragma once
// Noting draws instead of making them. While a recording is active on a
// thread, every clear and bitmap draw that BitmapWrapper would make onto the
// recording's canvas is noted (what, from which image in which state, where,
// with which blender) and not drawn. Two equal recordings that start with a
// clear of the canvas draw equal pixels, which is what lets a still layer be
// drawn once and copied afterwards (StillLayerCache).
//
// A draw onto any other bitmap while recording is made for real and spoils
// the recording: a layer that draws into images of its own while it is drawn
// is never taken for still. Drawing that does not go through BitmapWrapper
// (primitives, text) is not seen at all, so a layer recorded for keeping
// draws bitmaps and clears only.

#include <allegro5/allegro.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct DrawStep {
    enum class Kind : uint8_t { Clear, Bitmap, Region, Scaled, Rotated, Tinted };

    Kind kind = Kind::Clear;
    const ALLEGRO_BITMAP* source = nullptr;
    // The source wrapper's serial and change count: the image's contents.
    uint64_t sourceSerial = 0;
    uint64_t sourceChanges = 0;
    // The draw's numbers as Allegro gets them (rectangles, centre, place).
    std::array<float, 8> place{};
    float angle = 0.0f;
    // The clear colour or the tint.
    std::array<float, 4> colour{};
    int flags = 0;
    std::array<int, 6> blender{};

    bool operator==(const DrawStep&) const = default;
};

class DrawRecording {
public:
    explicit DrawRecording(const ALLEGRO_BITMAP* canvas = nullptr);

    // Notes a step made onto the current target, with the blender in force,
    // when that target is the canvas, and says so; otherwise the recording is
    // spoilt and the caller draws for real.
    bool Note(DrawStep step);
    // A draw the recording cannot describe (it reads the canvas back).
    void Spoil() noexcept { repeatable_ = false; }
    // Room for as many steps as a recording of the same layer took before.
    void Reserve(size_t steps) { steps_.reserve(steps); }

    bool Repeatable() const noexcept { return repeatable_; }
    // True when the first step clears the whole canvas: what follows does not
    // depend on what the canvas held before.
    bool StartsFromClear() const noexcept;
    const std::vector<DrawStep>& Steps() const noexcept { return steps_; }

    bool operator==(const DrawRecording&) const = default;

private:
    const ALLEGRO_BITMAP* canvas_ = nullptr;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    std::vector<DrawStep> steps_;
    bool repeatable_ = true;
};

// The recording active on this thread, or null.
DrawRecording* ActiveDrawRecording() noexcept;

// Makes the recording the active one for its lifetime (the previous one,
// if any, is active again afterwards).
class RecordingDraws {
public:
    explicit RecordingDraws(DrawRecording& recording) noexcept;
    ~RecordingDraws();
    RecordingDraws(const RecordingDraws&) = delete;
    RecordingDraws& operator=(const RecordingDraws&) = delete;

private:
    DrawRecording* previous_;
};
