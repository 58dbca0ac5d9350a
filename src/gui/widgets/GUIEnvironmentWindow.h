#pragma once
// The window through which the game world is seen. Each render lets the
// active camera re-centre on the player, draws the world into the camera's
// view image (map ground, the shooter mini-game, the entities by depth, this
// window's own children, then the map's upper layer) and scales that image
// into the window; a view of the window's own size is drawn straight into
// the window instead, and a top-level window as large as the screen draws
// it straight onto the screen. It takes no input: clicks that no window takes
// go to the world.

#include "gui/widgets/GUIBaseObject.h"
#include "resources/StillLayerCache.h"

#include <cstdint>
#include <memory>

class BitmapWrapper;
class Camera;

// The world's drawing steps as the window calls them. The default draws
// through the managers the record holds at the time of the draw; tests put a
// recording one in its place.
class WorldLayers {
public:
    explicit WorldLayers(const EngineGlobals& engine) : engine_(engine) {}
    virtual ~WorldLayers() = default;
    // Layer 0 lies under the entities, layer 1 over them.
    virtual void DrawMap(BitmapWrapper* target, Camera* camera, int32_t layer);
    virtual void DrawShooter(BitmapWrapper* target, Camera* camera);
    virtual void DrawEntities(BitmapWrapper* target, Camera* camera);

private:
    const EngineGlobals& engine_;
};

class GUIEnvironmentWindow : public GUIBaseObject {
public:
    explicit GUIEnvironmentWindow(EngineGlobals& engine);

    void Render() override;
    // Every render fills the whole window itself (with the world, or with
    // nothing when there is no camera to draw through).
    bool RenderCoversSurface() const override { return true; }
    // A top-level window covering the whole target draws the world onto it.
    bool DrawStraightOnto(const BitmapWrapper& target) override;

    // Replaces the drawing steps (null restores the engine's own).
    void SetWorldLayers(std::unique_ptr<WorldLayers> layers);
    // The view image of the camera used at the last draw.
    BitmapWrapper* GetLastView() const noexcept { return lastView_; }

private:
    // The active camera, falling back to "Default"; null when there is none.
    Camera* ChooseCamera();
    bool ViewFitsWindow(const BitmapWrapper& view) const noexcept;
    // The world's layers and the window's children, from black.
    void DrawWorld(BitmapWrapper* canvas, Camera* camera);
    // Black and the map's lower layer (with the scenery): kept as one picture
    // while it stays the same.
    void DrawGround(BitmapWrapper* canvas, Camera* camera);

    std::unique_ptr<WorldLayers> layers_;
    BitmapWrapper* lastView_ = nullptr;
    StillLayerCache ground_;
};
