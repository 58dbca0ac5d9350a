/*
 * Defer stores a size and marks it pending; the first get() then creates the bitmap once, and
 * reset() drops both.
 */
#include "resources/DeferredBitmap.h"

void DeferredBitmap::Defer(int width, int height, const bool* targetHeld) {
    made_.reset();
    pending_ = true;
    width_ = width;
    height_ = height;
    targetHeld_ = targetHeld;
}

void DeferredBitmap::reset() noexcept {
    made_.reset();
    pending_ = false;
}

BitmapWrapper* DeferredBitmap::get() const {
    if (pending_) {
        made_ = BitmapWrapper::Create(width_, height_, targetHeld_);
        // Cleared so that later calls return the same bitmap instead of creating another.
        pending_ = false;
    }
    return made_.get();
}
