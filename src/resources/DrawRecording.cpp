/*
 * Keeps the active recording in the engine record's drawing state, which the guard swaps and
 * drawing code reads. Note copies the blender in force into each step, so equal steps under
 * different blenders differ.
 */
#include "resources/DrawRecording.h"

#include "core/EngineGlobals.h"

namespace {

// Returns a reference so the guard can assign the slot itself.
DrawRecording*& ActiveRecording() noexcept { return EngineGlobals::Instance()->drawing.activeRecording; }

}  // namespace

DrawRecording::DrawRecording(const ALLEGRO_BITMAP* canvas) : canvas_(canvas) {
    if (canvas == nullptr) return;
    // The canvas's size is part of what was drawn: a bitmap made anew at the
    // same address with another size is another canvas.
    auto* bitmap = const_cast<ALLEGRO_BITMAP*>(canvas);
    canvasWidth_ = al_get_bitmap_width(bitmap);
    canvasHeight_ = al_get_bitmap_height(bitmap);
}

bool DrawRecording::Note(DrawStep step) {
    // A recording with no canvas spoils at its first draw and notes nothing.
    if (canvas_ == nullptr || al_get_target_bitmap() != canvas_) {
        repeatable_ = false;
        return false;
    }
    al_get_separate_blender(&step.blender[0], &step.blender[1], &step.blender[2], &step.blender[3],
                            &step.blender[4], &step.blender[5]);
    steps_.push_back(step);
    return true;
}

bool DrawRecording::StartsFromClear() const noexcept {
    return !steps_.empty() && steps_.front().kind == DrawStep::Kind::Clear;
}

DrawRecording* ActiveDrawRecording() noexcept { return ActiveRecording(); }

// The outer recording is saved first, so nested guards restore in reverse order.
RecordingDraws::RecordingDraws(DrawRecording& recording) noexcept : previous_(ActiveRecording()) {
    ActiveRecording() = &recording;
}

RecordingDraws::~RecordingDraws() { ActiveRecording() = previous_; }
