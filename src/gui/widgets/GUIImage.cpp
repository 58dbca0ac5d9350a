/*
 * GUIImage draws one image at an offset onto the current target and reports that image and offset
 * through DescribeShown; the image is either borrowed (from the catalogue or a caller) or kept in
 * owned_. GUISmartImage draws whatever image a routed Display property gave at its last SetImage,
 * at the top-left. Both draw their children onto the surface after their own picture.
 */
#include "gui/widgets/GUIImage.h"

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"

// ---- GUIImage ----

GUIImage::GUIImage(EngineGlobals& engine) : GUIBaseObject(engine) { type = GUIType::Image; }

GUIImage::~GUIImage() = default;

void GUIImage::SetImageByName(std::string_view name) {
    const DataLibrary* library = engine_.dataLibrary;
    SetImage(library != nullptr ? library->FindAnywhere<BitmapWrapper>(name) : nullptr);
}

void GUIImage::SetImage(BitmapWrapper* image) {
    image_ = image;
    // image_ is set first, so a kept image other than the new one can be released without leaving
    // image_ pointing at it; passing the kept image again keeps it.
    if (owned_ != nullptr && owned_.get() != image) owned_.reset();
    // Null clears the picture but leaves the size and the render flag as they were.
    if (image == nullptr) return;
    // The size only: the surface is renewed by the next SetDimensions.
    width_ = image->GetWidth();
    height_ = image->GetHeight();
    renderEnabled_ = true;
}

void GUIImage::SetOwnedImage(std::unique_ptr<BitmapWrapper> image) {
    // image.get() is read before the move empties image: SetImage releases any earlier kept image,
    // then owned_ takes this one.
    SetImage(image.get());
    owned_ = std::move(image);
}

void GUIImage::Render() {
    // redraw_ is cleared before the children are drawn onto surface_.
    if (image_ != nullptr) image_->Draw(imageX_, imageY_, 0);
    redraw_ = false;
    DrawChildren(surface_.get());
}

bool GUIImage::DescribeShown(ShownState& state) const {
    state.AddImage(image_);
    state.Add(imageX_);
    state.Add(imageY_);
    return true;
}

void GUIImage::SkipRender() {
    redraw_ = false;
    SkipChildren();
}

// ---- GUISmartImage ----

GUISmartImage::GUISmartImage(EngineGlobals& engine) : GUIBaseObject(engine) { type = GUIType::SmartImage; }

void GUISmartImage::SetImage(const std::string& list, const std::string& item, const std::string& property) {
    PropertyManager* properties = engine_.propertyManager;
    if (properties == nullptr) return;
    const PropertyRef ref = properties->RoutingFunction(list, item, property);
    // The type is taken from the manager after the routing call, not from ref.
    if (properties->GetType() != PropertyType::Display) return;
    if (BitmapWrapper* image = ref.As<BitmapWrapper>(PropertyType::Display)) watched_ = image;
}

void GUISmartImage::Render() {
    // Without a watched image even the children are skipped, and redraw_ is left untouched.
    if (watched_ == nullptr) return;
    watched_->Draw(0, 0, 0);
    DrawChildren(surface_.get());
}
