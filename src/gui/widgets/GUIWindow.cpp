#include "gui/widgets/GUIWindow.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "gui/GUIManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"

#include <algorithm>
#include <cstdio>
#include <string>

GUIWindow::GUIWindow(EngineGlobals& engine) : GUIBaseObject(engine), background_(al_map_rgb(0, 0, 0)) {
    type = GUIType::Window;
    SetBorderImages(nullptr, nullptr, nullptr);
}

void GUIWindow::SetBackgroundColor(int32_t red, int32_t green, int32_t blue) {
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

bool GUIWindow::DescribeShown(ShownState& state) const {
    state.Add(transparent_);
    if (!transparent_) state.Add(background_);
    return true;
}

// The fill is opaque and everything on it (children, the border) blends over
// it, so the surface stays opaque. A draw either renders it so or keeps the
// last render's pixels, which had the same fill (the fill is part of what
// the window describes as shown); a window that will not be rendered this
// frame may still hold a surface never drawn, so it promises nothing.
bool GUIWindow::DrawCoversTarget(const BitmapWrapper& target) const {
    if (!visible_ || transparent_ || surface_ == nullptr || !redraw_ || !renderEnabled_) return false;
    return drawX_ <= 0 && drawY_ <= 0 && int64_t{drawX_} + width_ >= target.GetWidth() &&
           int64_t{drawY_} + height_ >= target.GetHeight();
}

void GUIWindow::SkipRender() {
    redraw_ = true;
    MarkParentDirty();
    SkipChildren();
}

// ---- the picture windows ----

void GUIPictureWindow::SetPictureDimensions(int32_t x, int32_t y, int32_t x2, int32_t y2) noexcept {
    pictureX_ = x;
    pictureY_ = y;
    pictureX2_ = x2;
    pictureY2_ = y2;
}

bool GUIPictureWindow::FindPicture(std::string_view name) {
    const DataLibrary* library = engine_.dataLibrary;
    picture_ = library != nullptr ? library->FindAnywhere<BitmapWrapper>(name) : nullptr;
    return picture_ != nullptr;
}

void GUIPictureWindow::PanBy(int64_t dx, int64_t dy) noexcept {
    // The region's corners are a script's numbers: they saturate.
    pictureX_ = SaturateToInt(pictureX_ + dx);
    pictureY_ = SaturateToInt(pictureY_ + dy);
    pictureX2_ = SaturateToInt(pictureX2_ + dx);
    pictureY2_ = SaturateToInt(pictureY2_ + dy);
}

void GUIPictureWindow::Render() {
    if (picture_ != nullptr && surface_ != nullptr) {
        // Only the part of the region that lies on the picture is drawn: a
        // region panned past the picture's edge shows nothing there rather
        // than whatever the graphics driver samples outside it.
        const int64_t left = std::max<int64_t>(pictureX_, 0);
        const int64_t top = std::max<int64_t>(pictureY_, 0);
        const int64_t right = std::min<int64_t>(int64_t{pictureX_} + width_, picture_->GetWidth());
        const int64_t bottom = std::min<int64_t>(int64_t{pictureY_} + height_, picture_->GetHeight());
        if (left < right && top < bottom) {
            surface_->SetAsTarget();
            picture_->DrawRegion(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                                 static_cast<int>(bottom - top), static_cast<int>(left - pictureX_),
                                 static_cast<int>(top - pictureY_), 0);
        }
    }
    redraw_ = true;
    MarkParentDirty();
    DrawChildren(surface_.get());
}

bool GUIPictureWindow::DescribeShown(ShownState& state) const {
    // The picture is a catalogue image, which nothing draws into.
    state.AddImage(picture_);
    state.Add(pictureX_);
    state.Add(pictureY_);
    state.Add(width_);
    state.Add(height_);
    return true;
}

void GUIPictureWindow::EndDrag() {
    GUIWindow::EndDrag();
    panDragging_ = false;
    panPressed_ = false;
}

GUIScrollableWindow::GUIScrollableWindow(EngineGlobals& engine) : GUIPictureWindow(engine) {
    type = GUIType::ScrollableWindow;
}

void GUIScrollableWindow::SetBackgroundPic(std::string_view name) {
    if (!FindPicture(name)) {
        std::fprintf(stderr, "GUIScrollableWindow::setBackgroundPic: rBgPic file %s not found\n",
                     std::string(name).c_str());
        return;
    }
    if (corner_ != nullptr && horizontalEdge_ != nullptr && verticalEdge_ != nullptr) {
        renderEnabled_ = true;
        redraw_ = true;
    }
}

bool GUIScrollableWindow::OnInput(int event, int x, int y) {
    if (locked_) return false;
    switch (event) {
        case GUIEvent::MouseDown: {
            if (!mouseInside_) return false;
            panPressed_ = true;
            panDragging_ = true;
            if (GUIManager* manager = CurrentGUIManager(engine_)) manager->SetDraggedObject(this);
            panLastX_ = x;
            panLastY_ = y;
            const int32_t e = edgeWidth_;
            onEdge_ = SaturatingSubtract(x, e) <= rect_.left || SaturatingAdd(x, e) >= rect_.right ||
                      SaturatingSubtract(y, e) <= rect_.top || SaturatingAdd(y, e) >= rect_.bottom;
            return true;
        }
        case GUIEvent::MouseUp:
            panDragging_ = false;
            panPressed_ = false;
            onEdge_ = false;
            return false;
        case GUIEvent::Tick:
            if (!panDragging_) return false;
            if (!onEdge_) PanBy(int64_t{panLastX_} - x, int64_t{panLastY_} - y);
            panLastX_ = x;
            panLastY_ = y;
            return true;
        default: return false;
    }
}

GUIResizeWindow::GUIResizeWindow(EngineGlobals& engine) : GUIPictureWindow(engine) { type = GUIType::ResizeWindow; }

void GUIResizeWindow::SetBackgroundPic(std::string_view name) {
    if (!FindPicture(name)) {
        std::fprintf(stderr, "GUIRSW SetDisplay: rBgPic file %s not found\n", std::string(name).c_str());
    }
}

void GUIResizeWindow::Grow(int64_t dx, int64_t dy) {
    const bool right = edges_[2];
    const bool bottom = edges_[3];
    if (!right && !bottom) {
        PanBy(-dx, -dy);
        return;
    }
    int64_t width = width_;
    int64_t height = height_;
    if (bottom) height += dy;
    if (right) width += dx;
    // The border must still fit on both sides: below twice its width the
    // corners would overlap and the window could vanish altogether.
    const int64_t minimum = std::max<int64_t>(int64_t{2} * borderWidth_, kMinSize);
    width = std::clamp<int64_t>(width, minimum, kMaxSize);
    height = std::clamp<int64_t>(height, minimum, kMaxSize);
    if (width == width_ && height == height_) return;
    SetDimensions(rect_.left, rect_.top, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

bool GUIResizeWindow::OnInput(int event, int x, int y) {
    if (locked_) return false;
    switch (event) {
        case GUIEvent::MouseDown:
            if (!mouseInside_) return false;
            panDragging_ = true;
            panLastX_ = x;
            panLastY_ = y;
            return true;
        case GUIEvent::MouseUp: panDragging_ = false; return false;
        case GUIEvent::Tick:
            if (!panDragging_) return false;
            Grow(int64_t{x} - panLastX_, int64_t{y} - panLastY_);
            panLastX_ = x;
            panLastY_ = y;
            return false;  // the tick goes on to the other windows
        default: return false;
    }
}
