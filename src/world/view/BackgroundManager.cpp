#include "world/view/BackgroundManager.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "resources/DrawingState.h"
#include "world/view/Camera.h"

#include <cstdio>
#include <memory>

// ---- BackgroundObject ----

void BackgroundObject::SetImage(BitmapWrapper* image) noexcept {
    image_ = image;
    width_ = image != nullptr ? image->GetWidth() : 0;
    height_ = image != nullptr ? image->GetHeight() : 0;
}

void BackgroundObject::Move() noexcept {
    // A script's huge speed saturates at the end of the int range: the
    // object simply leaves the view and is dropped.
    x_ = SaturatingAdd(x_, speedX_);
    y_ = SaturatingAdd(y_, speedY_);
}

int32_t BackgroundObject::ModuloShift(int32_t offsetX) const noexcept {
    // An image without width has nothing to wrap around (and a modulo by
    // zero would end the program).
    if (width_ <= 0) return 0;
    const int32_t scaled = ClampToInt(static_cast<double>(offsetX) * static_cast<double>(horizontalFactor_));
    // A camera left of the origin (or a negative factor) gives a negative
    // remainder; wrapped into the image it keeps scrolling the same way.
    int32_t shift = scaled % width_;
    if (shift < 0) shift += width_;
    return shift;
}

void BackgroundObject::Draw(int32_t offsetX) const {
    if (image_ == nullptr || width_ <= 0) return;
    if (!modulo_) {
        image_->Draw(x_, y_, drawFlags_);
        return;
    }
    // The picture is cut at the shift: its first part is drawn at the right
    // end of the rectangle, the rest from the left edge, so it scrolls left
    // inside its own rectangle as the offset grows.
    const int32_t shift = ModuloShift(offsetX);
    if (shift > 0) {
        image_->DrawRegion(0, 0, shift, height_, SaturateToInt(int64_t{x_} + width_ - shift), y_, drawFlags_);
    }
    image_->DrawRegion(shift, 0, width_ - shift, height_, x_, y_, drawFlags_);
}

// ---- BackgroundManager ----

BackgroundManager::BackgroundManager(EngineGlobals& engine) : engine_(engine), fillColour_(al_map_rgb(0, 0, 0)) {
    PropertyManager::RegisterRouter(engine_, "BackgroundManager", RouteBackgroundManager);
}

BackgroundManager::~BackgroundManager() {
    if (engine_.backgroundManager == this) engine_.backgroundManager = nullptr;
}

BackgroundObject* BackgroundManager::SpawnObject(std::string_view name, std::string_view imageName, int32_t x,
                                                 int32_t y, float horizontalFactor, float verticalFactor,
                                                 int32_t drawFlags) {
    const DataLibrary* library = engine_.dataLibrary;
    BitmapWrapper* image =
        library != nullptr ? library->Get<BitmapWrapper>("Images", "Background", "Scenery", imageName) : nullptr;
    if (image == nullptr) return nullptr;
    auto object = std::make_unique<BackgroundObject>();
    object->SetImage(image);
    object->SetPosition(x, y);
    object->SetDrawFlags(drawFlags);
    object->SetFactors(horizontalFactor, verticalFactor);
    return AddObject(name, std::move(object));
}

BackgroundObject* BackgroundManager::AddObject(std::string_view name, std::unique_ptr<BackgroundObject> object) {
    if (object == nullptr) return nullptr;
    active_ = objects_.Add(name, object.release());
    return active_;
}

void BackgroundManager::SetFillColor(int32_t red, int32_t green, int32_t blue) noexcept {
    auto byte = [](int32_t value) { return static_cast<unsigned char>(value & 0xFF); };
    fillColour_ = al_map_rgb(byte(red), byte(green), byte(blue));
    fillEnabled_ = true;
}

void BackgroundManager::Update() {
    const CameraManager* cameras = engine_.cameraManager;
    const Camera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    objects_.ToFirst();
    while (BackgroundObject* object = objects_.Current()) {
        object->Move();
        // Objects sit in view pixels, so the view they must stay in runs from
        // 0 to the camera's width whatever the camera's place in the world.
        if (camera != nullptr &&
            (int64_t{object->GetX()} + object->GetWidth() < 0 || object->GetX() >= camera->GetWidth())) {
            object->SetDead();
        }
        if (object->IsDead()) {
            if (object == active_) active_ = nullptr;
            objects_.RemoveCurrent();  // the cursor steps back; Next finds the follower
        }
        objects_.Next();
    }
}

void BackgroundManager::Draw(BitmapWrapper* target, Camera* camera) {
    if (target == nullptr) return;
    target->SetAsTarget();
    if (fillEnabled_) target->ClearTo(fillColour_);
    drawOffsetX_ = fixedOffsetX_;
    drawOffsetY_ = fixedOffsetY_;
    if (!screenFixed_ && camera != nullptr) {
        drawOffsetX_ = SaturatingAdd(drawOffsetX_, camera->GetLeft());
        drawOffsetY_ = SaturatingAdd(drawOffsetY_, camera->GetTop());
    }
    const HeldDrawing held;
    objects_.ToFirst();
    for (BackgroundObject* object = objects_.Current(); object != nullptr; object = objects_.GetNext()) {
        object->Draw(drawOffsetX_);
    }
}

PropertyRef BackgroundManager::GetPropertyAddress(const std::string& heading, const std::string& name) {
    if (heading != "Base") return {};
    if (name == "FixedOffsetX") return PropertyRef::Int(&fixedOffsetX_);
    if (name == "FixedOffsetY") return PropertyRef::Int(&fixedOffsetY_);
    std::fprintf(stderr, "Warning:  Property %s not found in BackgroundManager\n", name.c_str());
    return {};
}
