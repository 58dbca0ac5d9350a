#pragma once
// The drawing state the program shares with Allegro: the current target and
// held (deferred) bitmap drawing.
//
// Allegro 5.2 rebinds the framebuffer and reloads the transforms on every
// al_set_target_bitmap, even for the bitmap that is already the target, so
// the target is set only when it changes. Every target change of the program
// goes through SetDrawTarget / SetDrawTargetBackbuffer, and whatever could
// leave Allegro's target different from the one remembered (a flip, a
// destroyed bitmap) forgets it.
//
// Held drawing batches consecutive bitmap draws that share a source into one
// draw call. It must be released before the target changes, before a lock of
// the target, before any drawing that is not a bitmap and before a flip; the
// helpers here do that, so code that draws through BitmapWrapper can hold
// drawing around a loop with HeldDrawing and nothing else.

#include "core/DrawingRecord.h"

#include <allegro5/allegro.h>

// The engine record's drawing shortcuts (core/DrawingRecord.h).
DrawingShortcuts& GetDrawingShortcuts() noexcept;

// Makes the bitmap the target (a null bitmap does nothing).
void SetDrawTarget(ALLEGRO_BITMAP* bitmap);
// Makes the display's back buffer the target (a null display does nothing).
void SetDrawTargetBackbuffer(ALLEGRO_DISPLAY* display);
// Forgets the remembered target: the next SetDrawTarget sets it for sure.
void ForgetDrawTarget() noexcept;
// Forgets the target when it is this bitmap, which is about to be destroyed.
void ForgetDrawTargetIf(const ALLEGRO_BITMAP* bitmap) noexcept;
// Draws what is held so far, keeping the hold (before a lock of the target or
// a drawing that is not a bitmap).
void FlushHeldDrawing();
// Releases any hold, shows the back buffer and forgets the target.
void FlipDisplay();

// Holds bitmap drawing for its lifetime. Nested guards keep the outer hold;
// only the guard that started holding releases it.
class HeldDrawing {
public:
    HeldDrawing();
    ~HeldDrawing();
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    bool started_ = false;
};
