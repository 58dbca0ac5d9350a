#pragma once
// A layer that starts from a clear and is drawn the same way frame after
// frame (the world's ground while the camera rests: the scenery and the
// map's lower layer, some five hundred blended tiles) is drawn once into a
// picture of its own and copied whole afterwards, one opaque draw instead
// of all of its draws.
//
// Each frame the layer is first drawn with a recording active, which notes
// its draws without making them (DrawRecording); only when the notes equal
// the last frame's is the kept picture used. The picture is made on the
// second equal frame, so a layer that changes every frame (a moving camera)
// costs no more than the notes.

#include "resources/DrawRecording.h"

#include <functional>
#include <memory>

class BitmapWrapper;

class StillLayerCache {
public:
    // Draws the layer onto the target. The drawing may run more than once
    // in a frame (once noted, once for real), so it must draw the same each
    // time and change nothing but pixels.
    using Drawing = std::function<void(BitmapWrapper& onto)>;

    StillLayerCache();
    ~StillLayerCache();
    StillLayerCache(const StillLayerCache&) = delete;
    StillLayerCache& operator=(const StillLayerCache&) = delete;

    void Draw(BitmapWrapper& target, const Drawing& draw);
    // True when the last Draw copied the kept picture.
    bool CopiedLastTime() const noexcept { return copied_; }
    // Drops the picture and the notes (a drawing that changed behind them).
    void Forget();

private:
    bool MakePicture(const BitmapWrapper& target, const Drawing& draw);
    void CopyPicture(const BitmapWrapper& target) const;

    DrawRecording last_;
    std::unique_ptr<BitmapWrapper> picture_;
    bool kept_ = false;
    bool copied_ = false;
};
