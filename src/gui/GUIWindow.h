#pragma once
// The plain container: transparent, or filled with one colour, with its
// children drawn on top. It renders anew every frame, and so do its
// ancestors, so that whatever its children show is always current.

#include "gui/GUIBaseObject.h"

#include <allegro5/allegro.h>

class GUIWindow : public GUIBaseObject {
public:
    GUIWindow();

    void Render() override;

    // Each component taken modulo 256, opaque; the window stops being
    // transparent.
    void SetBackgroundColor(int32_t red, int32_t green, int32_t blue);
    bool IsTransparent() const noexcept { return transparent_; }
    ALLEGRO_COLOR GetBackgroundColor() const noexcept { return background_; }

protected:
    bool transparent_ = true;
    ALLEGRO_COLOR background_;
};
