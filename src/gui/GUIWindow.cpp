/*
 * Fills or clears the window's surface on each render, then draws its children over it; setting a
 * colour makes the window opaque.
 */
#include "gui/GUIWindow.h"

#include "resources/BitmapWrapper.h"

GUIWindow::GUIWindow() : background_(al_map_rgb(0, 0, 0)) {
    type = GUIType::Window;
    SetBorderImages(nullptr, nullptr, nullptr);
}

void GUIWindow::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
    // Only the low byte of each value is kept: 300 becomes 44 and -1 becomes 255.
    auto byte = [](int32_t value) { return static_cast<unsigned char>(value & 0xFF); };
    background_ = al_map_rgba(byte(red), byte(green), byte(blue), 255);
    transparent_ = false;
}

void GUIWindow::Render() {
    if (transparent_) {
        surface_->ClearToTransparent();
    } else {
        surface_->FillColor(background_);
    }
    redraw_ = true;
    MarkParentDirty();
    DrawChildren(surface_.get());
}
