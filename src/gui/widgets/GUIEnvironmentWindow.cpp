#include "gui/widgets/GUIEnvironmentWindow.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "resources/DrawingState.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/shooter/ShooterMinigameManager.h"

#include <cstdio>

void WorldLayers::DrawMap(BitmapWrapper* target, Camera* camera, int32_t layer) {
    if (MapManager* maps = engine_.mapManager) maps->Draw(target, camera, layer);
}

void WorldLayers::DrawShooter(BitmapWrapper* target, Camera* camera) {
    if (ShooterMinigameManager* shooter = engine_.shooterManager) shooter->Draw(target, camera);
}

void WorldLayers::DrawEntities(BitmapWrapper* target, Camera* camera) {
    if (EntityManager* entities = engine_.entityManager) entities->DrawSorted(target, camera);
}

GUIEnvironmentWindow::GUIEnvironmentWindow(EngineGlobals& engine)
    : GUIBaseObject(engine), layers_(std::make_unique<WorldLayers>(engine)) {
    type = GUIType::EnvironmentWindow;
}

void GUIEnvironmentWindow::SetWorldLayers(std::unique_ptr<WorldLayers> layers) {
    layers_ = layers != nullptr ? std::move(layers) : std::make_unique<WorldLayers>(engine_);
}

Camera* GUIEnvironmentWindow::ChooseCamera() {
    CameraManager* cameras = engine_.cameraManager;
    Camera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    if (camera != nullptr) return camera;
    std::fprintf(stderr, "Display Manager reports there is no active Camera.\n");
    std::fprintf(stderr, "Setting the Active to the Default.\n");
    if (cameras == nullptr) return nullptr;
    // Without a "Default" camera there is nothing to draw through; the
    // window stays empty this frame and says so again the next.
    camera = cameras->GetCamera("Default");
    cameras->SetActiveCamera(camera);
    return camera;
}

void GUIEnvironmentWindow::Render() {
    Camera* camera = ChooseCamera();
    if (camera == nullptr) {
        surface_->ClearToTransparent();
        return;
    }
    camera->Update();
    BitmapWrapper* view = camera->GetImage();
    if (view == nullptr) {
        std::fprintf(stderr, "Camera does not have an active view...\n");
        surface_->ClearToTransparent();
        return;
    }
    lastView_ = view;
    // A view as large as the window would only be copied into it pixel for
    // pixel: the world is drawn straight into the window then.
    const bool straight = ViewFitsWindow(*view);
    BitmapWrapper* canvas = straight ? surface_.get() : view;
    DrawWorld(canvas, camera);
    if (!straight) {
        // The scaled view covers the whole window with opaque pixels.
        surface_->SetAsTarget();
        view->DrawScaled(0, 0, view->GetWidth(), view->GetHeight(), 0, 0, width_, height_, 0);
    }
    redraw_ = true;
}

bool GUIEnvironmentWindow::ViewFitsWindow(const BitmapWrapper& view) const noexcept {
    return view.GetWidth() == width_ && view.GetHeight() == height_;
}

void GUIEnvironmentWindow::DrawWorld(BitmapWrapper* canvas, Camera* camera) {
    DrawGround(canvas, camera);
    layers_->DrawShooter(canvas, camera);
    layers_->DrawEntities(canvas, camera);
    DrawChildren(canvas);
    layers_->DrawMap(canvas, camera, 1);
}

void GUIEnvironmentWindow::DrawGround(BitmapWrapper* canvas, Camera* camera) {
    ground_.Draw(*canvas, [this, camera](BitmapWrapper& onto) {
        onto.ClearToBlack();
        layers_->DrawMap(&onto, camera, 0);
    });
}

// The world is opaque (it starts from black and every layer blends over it),
// so the blit of a window that covers the whole target is a plain copy of the
// surface: drawing the world onto the target itself shows the same pixels
// without a full-screen clear and copy a frame. Only a top-level window at
// the target's corner, of its size, without a border and with a view of its
// own size qualifies; anything else renders through the surface.
bool GUIEnvironmentWindow::DrawStraightOnto(const BitmapWrapper& target) {
    if (!engine_.drawing.shortcuts.worldOntoTarget || parent_ != nullptr || bordered_) return false;
    if (drawX_ != 0 || drawY_ != 0 || width_ != target.GetWidth() || height_ != target.GetHeight()) return false;
    CameraManager* cameras = engine_.cameraManager;
    Camera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
    if (camera == nullptr) return false;
    camera->Update();
    BitmapWrapper* view = camera->GetImage();
    if (view == nullptr || !ViewFitsWindow(*view)) return false;
    lastView_ = view;
    // Drawing into a wrapper changes the bitmap, not the wrapper: the GUI
    // hands out its target as const only so that no window keeps or
    // replaces it.
    DrawWorld(const_cast<BitmapWrapper*>(&target), camera);
    redraw_ = true;
    return true;
}
