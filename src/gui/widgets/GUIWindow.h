#pragma once
// The plain container: transparent, or filled with one colour, with its
// children drawn on top. It is marked anew every frame, and so are its
// ancestors, so that whatever its children show is always current; the
// composing itself is skipped while neither its fill nor any child changed.
//
// The two picture windows show a region of a larger picture and pan it while
// the mouse drags inside them; the resize window also grows from its right
// and bottom borders.

#include "gui/widgets/GUIBaseObject.h"

#include <allegro5/allegro.h>

#include <string_view>

class GUIWindow : public GUIBaseObject {
public:
    explicit GUIWindow(EngineGlobals& engine);

    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override;
    // A filled window reaching over the whole target covers it.
    bool DrawCoversTarget(const BitmapWrapper& target) const override;

    // Each component taken modulo 256, opaque; the window stops being
    // transparent.
    void SetBackgroundColor(int32_t red, int32_t green, int32_t blue);
    bool IsTransparent() const noexcept { return transparent_; }
    ALLEGRO_COLOR GetBackgroundColor() const noexcept { return background_; }

protected:
    bool transparent_ = true;
    ALLEGRO_COLOR background_;
    // The picture windows' pan: where the mouse was at the last step, and
    // whether a press inside started a pan that has not been released.
    int32_t panLastX_ = 0;
    int32_t panLastY_ = 0;
    bool panPressed_ = false;
    bool panDragging_ = false;
};

// What the two picture windows share: the borrowed picture, the visible
// region's place in it, and the band along the border.
class GUIPictureWindow : public GUIWindow {
public:
    explicit GUIPictureWindow(EngineGlobals& engine) : GUIWindow(engine) {}

    // Draws the picture's region at the top-left of the surface (no fill:
    // where the picture does not reach the surface stays transparent), then
    // the children.
    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    // The picture need not reach every pixel.
    bool DrawCoversTarget(const BitmapWrapper& /*target*/) const override { return false; }
    // A release that never reached the window still ends its pan.
    void EndDrag() override;

    // The top-left of the visible region is (x, y); x2 and y2 travel along.
    void SetPictureDimensions(int32_t x, int32_t y, int32_t x2, int32_t y2) noexcept;
    void SetWindowBorderWidth(int32_t width) noexcept { edgeWidth_ = width; }

    BitmapWrapper* GetPicture() const noexcept { return picture_; }
    int32_t GetPictureX() const noexcept { return pictureX_; }
    int32_t GetPictureY() const noexcept { return pictureY_; }
    int32_t GetPictureX2() const noexcept { return pictureX2_; }
    int32_t GetPictureY2() const noexcept { return pictureY2_; }
    int32_t GetEdgeWidth() const noexcept { return edgeWidth_; }
    bool IsPanning() const noexcept { return panDragging_; }

protected:
    // The picture of that name anywhere in the resource catalogue; null (and
    // the caller's line) when there is none.
    bool FindPicture(std::string_view name);
    // Moves the visible region so that the picture follows the mouse.
    void PanBy(int64_t dx, int64_t dy) noexcept;

    int32_t edgeWidth_ = 10;
    BitmapWrapper* picture_ = nullptr;
    int32_t pictureX_ = 0;
    int32_t pictureY_ = 0;
    int32_t pictureX2_ = 1;
    int32_t pictureY2_ = 1;
};

class GUIScrollableWindow : public GUIPictureWindow {
public:
    explicit GUIScrollableWindow(EngineGlobals& engine);

    // Pans while the mouse drags from a press inside, unless the press landed
    // in the band along the border. Nothing at all while locked.
    bool OnInput(int event, int x, int y) override;

    void SetBackgroundPic(std::string_view name);
    bool IsOnEdge() const noexcept { return onEdge_; }

private:
    bool onEdge_ = false;
};

class GUIResizeWindow : public GUIPictureWindow {
public:
    explicit GUIResizeWindow(EngineGlobals& engine);

    // Grows with the mouse after a press on its right or bottom border, pans
    // after a press elsewhere inside. Nothing at all while locked.
    bool OnInput(int event, int x, int y) override;

    void SetBackgroundPic(std::string_view name);

private:
    void Grow(int64_t dx, int64_t dy);
};
