/*
 * Keeps one remembered target in the engine record's drawing state beside Allegro's own, and wraps
 * target switches, flushes and flips so held drawing is released when it must be. A flip forgets
 * the target.
 */
#include "resources/DrawingState.h"

#include "core/EngineGlobals.h"

namespace {

DrawingRecord& Drawing() noexcept { return EngineGlobals::Instance()->drawing; }

void ReleaseHold() {
    if (al_is_bitmap_drawing_held()) al_hold_bitmap_drawing(false);
}

}  // namespace

DrawingShortcuts& GetDrawingShortcuts() noexcept { return Drawing().shortcuts; }

void SetDrawTarget(ALLEGRO_BITMAP* bitmap) {
    if (bitmap == nullptr) return;
    DrawingRecord& drawing = Drawing();
    // The skip needs the cache shortcut on and Allegro's own target checked as well, so a switch
    // made without these helpers is not missed.
    if (drawing.shortcuts.targetCache && bitmap == drawing.rememberedTarget && al_get_target_bitmap() == bitmap) return;
    // Held drawing is tied to the target it was queued for: it is drawn
    // before the switch and held again for the new target.
    const bool held = al_is_bitmap_drawing_held();
    if (held) al_hold_bitmap_drawing(false);
    al_set_target_bitmap(bitmap);
    drawing.rememberedTarget = bitmap;
    if (held) al_hold_bitmap_drawing(true);
}

void SetDrawTargetBackbuffer(ALLEGRO_DISPLAY* display) {
    if (display == nullptr) return;
    SetDrawTarget(al_get_backbuffer(display));
}

void ForgetDrawTarget() noexcept { Drawing().rememberedTarget = nullptr; }

void ForgetDrawTargetIf(const ALLEGRO_BITMAP* bitmap) noexcept {
    DrawingRecord& drawing = Drawing();
    if (bitmap != nullptr && bitmap == drawing.rememberedTarget) drawing.rememberedTarget = nullptr;
}

void FlushHeldDrawing() {
    if (!al_is_bitmap_drawing_held()) return;
    // Ending the hold draws the queued bitmaps; holding again starts a new batch.
    al_hold_bitmap_drawing(false);
    al_hold_bitmap_drawing(true);
}

void FlipDisplay() {
    ReleaseHold();
    al_flip_display();
    ForgetDrawTarget();
}

HeldDrawing::HeldDrawing() {
    // With the shortcut off, no system or a hold already running, nothing is held and started_
    // stays false.
    if (!GetDrawingShortcuts().heldDrawing || !al_is_system_installed() || al_is_bitmap_drawing_held()) return;
    al_hold_bitmap_drawing(true);
    started_ = true;
}

HeldDrawing::~HeldDrawing() {
    if (started_) ReleaseHold();
}
