#include "resources/DisplayManager.h"

#include "core/EngineGlobals.h"
#include "resources/DrawingState.h"

#include <allegro5/allegro_opengl.h>

#include <cstdio>

namespace {

// Makes the next window's pixel format quick to choose, without a depth or
// stencil buffer.
void PreferQuickPixelFormatChoice() {
    // Allegro's newer way of choosing the window's pixel format asks the GLX
    // library for each attribute of each of the X server's configurations,
    // and Mesa's GLX looks the configuration up in a list for every one of
    // those questions: with the hundreds of configurations a Mesa X server
    // offers, that is most of the time it takes to open the window. The older
    // way reads the X visuals, which on Mesa carry the same formats, in a
    // fraction of the time. A choice made in an allegro5.cfg is left as it is.
    if (ALLEGRO_CONFIG* config = al_get_system_config();
        config != nullptr && al_get_config_value(config, "graphics", "config_selection") == nullptr) {
        al_set_config_value(config, "graphics", "config_selection", "old");
    }
    // Nothing is drawn with a depth or stencil test. Said so, both ways choose
    // the same format on Mesa; the older one would otherwise take one with both.
    al_set_new_display_option(ALLEGRO_DEPTH_SIZE, 0, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_STENCIL_SIZE, 0, ALLEGRO_SUGGEST);
}

}  // namespace

DisplayManager::DisplayManager(EngineGlobals& engine, int width, int height)
    : engine_(engine), width_(width), height_(height) {
    EngineGlobals& g = engine_;

    int displayFlags = ALLEGRO_WINDOWED;
    if (g.openGLMode) displayFlags |= ALLEGRO_OPENGL;
    // There is no Direct3D on this platform: "-d3d" only sets its flag.
    al_set_new_display_flags(displayFlags);
    PreferQuickPixelFormatChoice();
    if (g.memoryBitmaps) al_set_new_bitmap_flags(al_get_new_bitmap_flags() | ALLEGRO_MEMORY_BITMAP);

    ALLEGRO_DISPLAY* display = width > 0 && height > 0 ? al_create_display(width, height) : nullptr;
    if (display == nullptr) {
        std::fprintf(stderr, "Display of size %i by %i failed to create.\n", width, height);
        std::fprintf(stderr, "With no display, the program will now exit\n");
        std::fprintf(stderr, " Done\n");
        g.quit = true;
        return;
    }
    g.display.reset(display);

    SetDrawTargetBackbuffer(display);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    captureImage_.Defer(width, height, &g.openGLMode);
    al_set_window_title(display, "Vantrel-Online");

    if (g.openGLMode && (al_get_display_flags(display) & ALLEGRO_OPENGL) != 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
    }
}

DisplayManager::~DisplayManager() = default;

void DisplayManager::DrawSceneInto(const BitmapWrapper& target) {
    if (sceneDrawer_ != nullptr) {
        sceneDrawer_->DrawScene(target);
    } else {
        target.SetAsTarget();
    }
}

void DisplayManager::DrawFrame() {
    EngineGlobals& g = engine_;
    if (!g.display) return;
    if (!backBuffer_) backBuffer_ = BitmapWrapper::Wrap(al_get_backbuffer(g.display.get()), &g.openGLMode);
    // A transition owns the screen while the engine is paused: no draw, no
    // flip, so the last shown frame stays.
    if (g.paused) return;

    const BitmapWrapper& target = fading_ && fadeImage_ ? *fadeImage_ : *backBuffer_;
    DrawSceneInto(target);

    if (captureRequested_) CaptureScreen();

    if (fading_ && fadeImage_) {
        backBuffer_->ClearToBlack();
        SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ONE);
        fadeImage_->DrawTinted(al_map_rgba_f(fadeAlpha_, fadeAlpha_, fadeAlpha_, 1.0f), 0, 0, 0);
        ResetBlender();
    }
    FlipDisplay();
}

void DisplayManager::RequestCapture() noexcept {
    captureRequested_ = true;
    captureTaken_ = false;
}

void DisplayManager::CaptureScreen() {
    captureRequested_ = false;
    captureTaken_ = true;
    if (!captureImage_) captureImage_.Defer(kFixedWidth, kFixedHeight, &engine_.openGLMode);
    if (pendingImage_ != nullptr) {
        // The capture keeps whatever it held outside the pending image.
        captureImage_->SetAsTarget();
        pendingImage_->Draw(0, 0, 0);
        pendingImage_ = nullptr;
    } else {
        DrawSceneInto(*captureImage_);
    }
}

void DisplayManager::SetPendingImage(BitmapWrapper* image) noexcept {
    if (image != nullptr) pendingImage_ = image;
}

void DisplayManager::ClearCapture() {
    captureImage_.reset();
    captureRequested_ = false;
    captureTaken_ = false;
}

void DisplayManager::BeginFade(int startLevel, int step) {
    fading_ = true;
    fadeLevel_ = startLevel;
    fadeStep_ = step;
    fadeAlpha_ = static_cast<float>(fadeLevel_) / 256.0f;
    // A fade begun while another runs replaces its image; the old one goes.
    fadeImage_ = BitmapWrapper::Create(kFixedWidth, kFixedHeight, &engine_.openGLMode);
    fadeImage_->ClearToBlack();
}

void DisplayManager::UpdateFade() {
    if (!fading_) return;
    fadeLevel_ += fadeStep_;
    fadeAlpha_ = static_cast<float>(fadeLevel_) / 256.0f;
    if (fadeLevel_ > 0 && fadeLevel_ < 256) return;
    fading_ = false;
    fadeLevel_ = 0;
    fadeAlpha_ = 1.0f;
    fadeImage_.reset();
}
