#pragma once
// Picture widgets: one image from the resource catalogue, and the image a
// routed property currently holds (such as the player's display).

#include "gui/widgets/GUIBaseObject.h"

#include <memory>
#include <string>
#include <string_view>

class GUIImage : public GUIBaseObject {
public:
    explicit GUIImage(EngineGlobals& engine);
    ~GUIImage() override;

    void Render() override;
    bool DescribeShown(ShownState& state) const override;
    void SkipRender() override;

    // The image of that name anywhere in the resource catalogue; found, the
    // widget takes its size. A name the catalogue does not hold leaves no
    // image (nothing drawn).
    void SetImageByName(std::string_view name);
    // The same with a given image, borrowed.
    void SetImage(BitmapWrapper* image);
    // The same with an image the widget keeps and destroys with itself.
    void SetOwnedImage(std::unique_ptr<BitmapWrapper> image);
    void SetImagePosition(int32_t x, int32_t y) noexcept {
        imageX_ = x;
        imageY_ = y;
    }

    BitmapWrapper* GetImage() const noexcept { return image_; }

private:
    BitmapWrapper* image_ = nullptr;
    std::unique_ptr<BitmapWrapper> owned_;
    int32_t imageX_ = 0;
    int32_t imageY_ = 0;
};

class GUISmartImage : public GUIBaseObject {
public:
    explicit GUISmartImage(EngineGlobals& engine);

    // Draws the watched image at the top-left, then the children; nothing at
    // all while no image is watched.
    void Render() override;

    // Routes (list, item, property) and watches the result when it is an
    // image; anything else leaves the watch as it was.
    void SetImage(const std::string& list, const std::string& item, const std::string& property);

    BitmapWrapper* GetWatched() const noexcept { return watched_; }

private:
    BitmapWrapper* watched_ = nullptr;
};
