#include "world/view/Camera.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "world/entities/EntityHooks.h"

#include <algorithm>
#include <cstdio>

namespace {

// A camera moves at most this far per axis in one call, so a jump of the
// player scrolls the view over a few frames instead of snapping.
constexpr int32_t kMaxStep = 100;

// A camera view needs a drawing system; without one (a camera made before the
// graphics start, or in a tool) the camera still works, without an image.
std::unique_ptr<BitmapWrapper> MakeView(int32_t width, int32_t height, const bool* openGLMode) {
    if (!al_is_system_installed() || width <= 0 || height <= 0) return nullptr;
    return BitmapWrapper::Create(width, height, openGLMode);
}

}  // namespace

Camera::Camera(EngineGlobals& engine, int32_t x, int32_t y, int32_t width, int32_t height)
    : engine_(engine), image_(MakeView(width, height, &engine.openGLMode)), width_(width), height_(height) {
    maxX_ = engine_.screenWidth;
    maxY_ = engine_.screenHeight;
    PlaceAt(x, y);
}

Camera::~Camera() = default;

bool Camera::Resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "Camera::Resize:  Failed, invalid size %i by %i\n", width, height);
        return false;
    }
    width_ = std::min(width, engine_.screenWidth);
    height_ = std::min(height, engine_.screenHeight);
    if (image_) {
        image_->Recreate(width_, height_);
    } else {
        image_ = MakeView(width_, height_, &engine_.openGLMode);
    }
    // The view rectangle keeps its corner and takes the new size, so that
    // the clamping and the overlap tests see the view that is drawn.
    PlaceAt(left_, top_);
    return true;
}

void Camera::SetBoundaries(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) noexcept {
    minX_ = minX;
    minY_ = minY;
    maxX_ = maxX;
    maxY_ = maxY;
}

void Camera::PlaceAt(int64_t left, int64_t top) noexcept {
    left_ = SaturateToInt(left);
    top_ = SaturateToInt(top);
    right_ = SaturateToInt(int64_t{left_} + width_);
    bottom_ = SaturateToInt(int64_t{top_} + height_);
}

void Camera::ClampToBoundaries() noexcept {
    if (left_ < minX_) {
        left_ = minX_;
        right_ = SaturateToInt(int64_t{left_} + width_);
    }
    if (right_ > maxX_) {
        right_ = maxX_;
        left_ = SaturateToInt(int64_t{right_} - width_);
    }
    if (top_ < minY_) {
        top_ = minY_;
        bottom_ = SaturateToInt(int64_t{top_} + height_);
    }
    if (bottom_ > maxY_) {
        bottom_ = maxY_;
        top_ = SaturateToInt(int64_t{bottom_} - height_);
    }
}

void Camera::Move(int32_t dx, int32_t dy) noexcept {
    Shift(std::clamp(dx, -kMaxStep, kMaxStep), std::clamp(dy, -kMaxStep, kMaxStep));
}

void Camera::Shift(int32_t dx, int32_t dy) noexcept {
    left_ = SaturateToInt(int64_t{left_} + dx);
    right_ = SaturateToInt(int64_t{right_} + dx);
    top_ = SaturateToInt(int64_t{top_} + dy);
    bottom_ = SaturateToInt(int64_t{bottom_} + dy);
    if (!isometric_) ClampToBoundaries();
}

void Camera::Update() {
    double x = 0.0;
    double y = 0.0;
    if (!PlayerPosition(engine_, &x, &y)) return;
    if (snapDue_) {
        snapDue_ = false;
        SnapTo(x, y);
    } else {
        CentreOn(x, y);
    }
}

bool Camera::OffsetTo(double x, double y, int32_t& dx, int32_t& dy) const noexcept {
    // The point sits at the middle of the view, 60 pixels above the centre
    // (the bottom 120 pixels are covered by the dialogue window). The
    // isometric projection puts cell (0, 0) at screen (300, 200).
    const double centreX = static_cast<double>(left_) + width_ / 2;
    const double centreY = static_cast<double>(top_) + (int64_t{height_} - 120) / 2;
    if (isometric_) {
        dx = ClampToInt(x - y + 300.0 - centreX);
        dy = ClampToInt((x + y) / 2.0 + 200.0 - centreY);
        return true;
    }
    // A map that fits inside the view never scrolls.
    if (int64_t{maxX_} - minX_ <= width_ && int64_t{maxY_} - minY_ <= height_) return false;
    dx = ClampToInt(x - 3.0 - centreX);
    dy = ClampToInt(y - 3.0 - centreY);
    return true;
}

void Camera::CentreOn(double x, double y) noexcept {
    int32_t dx = 0;
    int32_t dy = 0;
    if (OffsetTo(x, y, dx, dy)) Move(dx, dy);
}

void Camera::SnapTo(double x, double y) noexcept {
    int32_t dx = 0;
    int32_t dy = 0;
    if (OffsetTo(x, y, dx, dy)) Shift(dx, dy);
}

bool RectOverlapsCameraView(const RectRecord& rect, const Camera& camera) noexcept {
    return CoordsOverlapCameraView(rect.x1, rect.y1, rect.x2, rect.y2, camera);
}

bool CoordsOverlapCameraView(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Camera& camera) noexcept {
    return RectsOverlap(x1, y1, x2, y2, camera.GetLeft(), camera.GetTop(), camera.GetRight(), camera.GetBottom());
}

CameraManager::CameraManager(EngineGlobals& engine, std::string_view name, int32_t x, int32_t y, int32_t width,
                             int32_t height)
    : engine_(engine) {
    AddCamera(name, x, y, width, height);
    active_ = GetCamera("Default");
}

CameraManager::~CameraManager() = default;

Camera* CameraManager::AddCamera(std::string_view name, int32_t x, int32_t y, int32_t width, int32_t height) {
    return AddCamera(name, std::make_unique<Camera>(engine_, x, y, width, height));
}

void CameraManager::SnapOnNextUpdate() {
    for (int32_t i = 0; i < GetCount(); ++i) GetCameraByIndex(i)->SnapOnNextUpdate();
}

Camera* CameraManager::AddCamera(std::string_view name, std::unique_ptr<Camera> camera) {
    if (!camera) return nullptr;
    return cameras_.Add(name, camera.release());
}

bool CameraManager::RemoveCamera(std::string_view name) {
    Camera* camera = cameras_.Find(name);
    if (camera == nullptr) return false;
    // The world window finds no active camera and falls back to "Default".
    if (camera == active_) active_ = nullptr;
    cameras_.Remove(name);
    return true;
}

Camera* CameraManager::GetCamera(std::string_view name) const { return cameras_.Find(name); }

Camera* CameraManager::GetCameraByIndex(int32_t index) const { return cameras_.GetAt(index); }
