#pragma once
// The game window: creates the display, ends each world and title frame (GUI
// draw, pending capture, fade overlay, flip), runs the brightness fade after a
// transition and takes the screen capture a transition fades out.

#include "resources/BitmapWrapper.h"
#include "resources/DeferredBitmap.h"

#include <memory>

struct EngineGlobals;

// Draws what a frame shows onto the target.
class SceneDrawer {
public:
    virtual ~SceneDrawer() = default;
    virtual void DrawScene(const BitmapWrapper& target) = 0;
};

class DisplayManager {
public:
    // Creates the window into the record's display; on failure prints the
    // three lines and sets the record's quit.
    DisplayManager(EngineGlobals& engine, int width, int height);
    virtual ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    void DrawFrame();

    // What a frame shows: the GUI's door hands in its drawing of every
    // top-level window (the world is one of them). Without one a frame
    // shows only what the target already holds.
    void SetSceneDrawer(SceneDrawer* drawer) noexcept { sceneDrawer_ = drawer; }

    void RequestCapture() noexcept;
    bool IsCaptureTaken() const noexcept { return captureTaken_; }
    bool IsCaptureRequested() const noexcept { return captureRequested_; }
    void CaptureScreen();
    // Makes the capture image if it was never used.
    BitmapWrapper* GetCaptureImage() const { return captureImage_.get(); }
    // Combat hands over its own screen image this way; null is ignored.
    void SetPendingImage(BitmapWrapper* image) noexcept;
    void ClearCapture();

    void BeginFade(int startLevel, int step);
    void UpdateFade();

    bool IsFading() const noexcept { return fading_; }
    int GetFadeLevel() const noexcept { return fadeLevel_; }
    float GetFadeAlpha() const noexcept { return fadeAlpha_; }
    BitmapWrapper* GetFadeImage() const noexcept { return fadeImage_.get(); }
    int GetWidth() const noexcept { return width_; }
    int GetHeight() const noexcept { return height_; }

    // The fade and capture images are 800 by 600 whatever the screen size.
    static constexpr int kFixedWidth = 800;
    static constexpr int kFixedHeight = 600;

private:
    // Draws the scene into the image.
    void DrawSceneInto(const BitmapWrapper& target);

    // The window, the drawing switches and the pause live in the record.
    EngineGlobals& engine_;
    SceneDrawer* sceneDrawer_ = nullptr;

    bool captureRequested_ = false;
    bool captureTaken_ = false;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<BitmapWrapper> backBuffer_;
    // Made on its first use (the first transition), not during the start.
    DeferredBitmap captureImage_;
    BitmapWrapper* pendingImage_ = nullptr;
    std::unique_ptr<BitmapWrapper> fadeImage_;
    bool fading_ = false;
    int fadeLevel_ = 0;
    int fadeStep_ = 0;
    float fadeAlpha_ = 1.0f;
};
