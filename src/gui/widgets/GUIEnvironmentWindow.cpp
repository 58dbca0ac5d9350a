#include "gui/widgets/GUIEnvironmentWindow.h"

#include "core/EngineGlobals.h"
#include "resources/BitmapWrapper.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/shooter/ShooterMinigameManager.h"

#include <cstdio>

void WorldLayers::DrawMap(BitmapWrapper* target, Camera* camera, int32_t layer) {
    if (MapManager* maps = EngineGlobals::Instance()->mapManager) maps->Draw(target, camera, layer);
}

void WorldLayers::DrawShooter(BitmapWrapper* target, Camera* camera) {
    if (ShooterMinigameManager* shooter = EngineGlobals::Instance()->shooterManager) shooter->Draw(target, camera);
}

void WorldLayers::DrawEntities(BitmapWrapper* target, Camera* camera) {
    if (EntityManager* entities = EngineGlobals::Instance()->entityManager) entities->DrawSorted(target, camera);
}

GUIEnvironmentWindow::GUIEnvironmentWindow() : layers_(std::make_unique<WorldLayers>()) {
    type = GUIType::EnvironmentWindow;
}

void GUIEnvironmentWindow::SetWorldLayers(std::unique_ptr<WorldLayers> layers) {
    layers_ = layers != nullptr ? std::move(layers) : std::make_unique<WorldLayers>();
}

Camera* GUIEnvironmentWindow::ChooseCamera() {
    CameraManager* cameras = EngineGlobals::Instance()->cameraManager;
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
    const bool straight = view->GetWidth() == width_ && view->GetHeight() == height_;
    BitmapWrapper* canvas = straight ? surface_.get() : view;
    canvas->ClearToBlack();
    layers_->DrawMap(canvas, camera, 0);
    layers_->DrawShooter(canvas, camera);
    layers_->DrawEntities(canvas, camera);
    DrawChildren(canvas);
    layers_->DrawMap(canvas, camera, 1);
    if (!straight) {
        // The scaled view covers the whole window with opaque pixels.
        surface_->SetAsTarget();
        view->DrawScaled(0, 0, view->GetWidth(), view->GetHeight(), 0, 0, width_, height_, 0);
    }
    redraw_ = true;
}
