#include "resources/DrawingState.h"

namespace {

// The bitmap this thread last made the target through SetDrawTarget; only
// trusted while Allegro still reports it as the target.
thread_local ALLEGRO_BITMAP* rememberedTarget = nullptr;

void ReleaseHold() {
    if (al_is_bitmap_drawing_held()) al_hold_bitmap_drawing(false);
}

}  // namespace

DrawingShortcuts& GetDrawingShortcuts() noexcept {
    static DrawingShortcuts shortcuts;
    return shortcuts;
}

void SetDrawTarget(ALLEGRO_BITMAP* bitmap) {
    if (bitmap == nullptr) return;
    if (GetDrawingShortcuts().targetCache && bitmap == rememberedTarget && al_get_target_bitmap() == bitmap) return;
    // Held drawing is tied to the target it was queued for: it is drawn
    // before the switch and held again for the new target.
    const bool held = al_is_bitmap_drawing_held();
    if (held) al_hold_bitmap_drawing(false);
    al_set_target_bitmap(bitmap);
    rememberedTarget = bitmap;
    if (held) al_hold_bitmap_drawing(true);
}

void SetDrawTargetBackbuffer(ALLEGRO_DISPLAY* display) {
    if (display == nullptr) return;
    SetDrawTarget(al_get_backbuffer(display));
}

void ForgetDrawTarget() noexcept { rememberedTarget = nullptr; }

void ForgetDrawTargetIf(const ALLEGRO_BITMAP* bitmap) noexcept {
    if (bitmap != nullptr && bitmap == rememberedTarget) rememberedTarget = nullptr;
}

void FlushHeldDrawing() {
    if (!al_is_bitmap_drawing_held()) return;
    al_hold_bitmap_drawing(false);
    al_hold_bitmap_drawing(true);
}

void FlipDisplay() {
    ReleaseHold();
    al_flip_display();
    ForgetDrawTarget();
}

HeldDrawing::HeldDrawing() {
    if (!GetDrawingShortcuts().heldDrawing || !al_is_system_installed() || al_is_bitmap_drawing_held()) return;
    al_hold_bitmap_drawing(true);
    started_ = true;
}

HeldDrawing::~HeldDrawing() {
    if (started_) ReleaseHold();
}
