/*
 * Caches a layer that is drawn the same way on consecutive frames. Each Draw first runs the
 * drawing under a recording and compares the notes with the previous frame's. Only when they match
 * is a picture made once and then copied onto the target; otherwise the layer is drawn for real.
 */
#include "resources/StillLayerCache.h"

#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"
#include "resources/FramebufferCopy.h"

StillLayerCache::StillLayerCache() = default;
StillLayerCache::~StillLayerCache() = default;

void StillLayerCache::Forget() {
    last_ = DrawRecording();
    picture_.reset();
    kept_ = false;
    copied_ = false;
}

void StillLayerCache::Draw(BitmapWrapper& target, const Drawing& draw) {
    // This is reset on every call, so CopiedLastTime reflects only this Draw.
    copied_ = false;
    if (!GetDrawingShortcuts().stillLayers || target.GetBitmap() == nullptr) {
        // With the shortcut off, any kept picture and notes are dropped, so a later re-enable
        // cannot copy a stale picture.
        if (kept_ || picture_ != nullptr) Forget();
        draw(target);
        return;
    }
    DrawRecording now(target.GetBitmap());
    // The previous step count is used as a size hint, since a still layer notes the same number of
    // steps.
    now.Reserve(last_.Steps().size());
    {
        // The recording ends at this scope's close, before any real drawing.
        const RecordingDraws recording(now);
        draw(target);
    }
    const bool still = now.Repeatable() && now.StartsFromClear() && now == last_;
    if (!still) {
        kept_ = false;
        // These notes become the reference for the next frame. On frame 1 they differ from the
        // empty ones and are only stored; on frame 2 they match and the picture is made.
        last_ = std::move(now);
        draw(target);
        return;
    }
    if (!kept_) kept_ = MakePicture(target, draw);
    // If the picture cannot be made, the layer is drawn directly and kept_ stays false, so it is
    // retried on the next matching frame.
    if (!kept_) {
        draw(target);
        return;
    }
    CopyPicture(target);
    copied_ = true;
}

bool StillLayerCache::MakePicture(const BitmapWrapper& target, const Drawing& draw) {
    const int width = target.GetWidth();
    const int height = target.GetHeight();
    // An existing picture of the same size is reused; a resized target gets a new one.
    if (picture_ == nullptr || picture_->GetWidth() != width || picture_->GetHeight() != height) {
        picture_ = BitmapWrapper::Create(width, height, nullptr);
    }
    if (picture_ == nullptr || picture_->GetBitmap() == nullptr) {
        picture_.reset();
        return false;
    }
    draw(*picture_);
    return true;
}

// The picture holds every pixel the layer leaves (it starts from a clear),
// so it replaces the target's pixels outright: a framebuffer copy where the
// driver can make one, else a draw without blending.
void StillLayerCache::CopyPicture(const BitmapWrapper& target) const {
    target.SetAsTarget();
    FlushHeldDrawing();
    if (GetDrawingShortcuts().framebufferCopy && CopyWholeByFramebuffer(picture_->GetBitmap(), target.GetBitmap())) {
        return;
    }
    int blender[6];
    // The caller's blender is saved so the replacing blend below leaves no trace.
    al_get_separate_blender(&blender[0], &blender[1], &blender[2], &blender[3], &blender[4], &blender[5]);
    SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    picture_->Draw(0, 0, 0);
    // Held drawing is flushed while the replacing blender is still set, before the saved one is
    // restored.
    FlushHeldDrawing();
    al_set_separate_blender(blender[0], blender[1], blender[2], blender[3], blender[4], blender[5]);
}
