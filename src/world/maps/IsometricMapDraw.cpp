// The drawing side of the isometric map, apart from the reading and the
// collision so that the file reader can be built and fuzzed on its own.

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "resources/DrawRecording.h"
#include "resources/DrawingState.h"
#include "world/view/Camera.h"
#include "world/maps/IsometricMap.h"
#include "world/maps/MapHooks.h"

#include <allegro5/allegro.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A world coordinate in cells, truncated toward zero; kept inside the int
// range whatever the player's position holds.
int32_t CentreCell(double worldUnits) noexcept {
    const double cell = std::trunc(worldUnits / IsometricMap::kCellSize);
    if (std::isnan(cell)) return 0;
    constexpr double kLimit = 1.0e9;
    return static_cast<int32_t>(std::clamp(cell, -kLimit, kLimit));
}

}  // namespace

IsometricMap::Window IsometricMap::DrawingWindow(int32_t centreCellX, int32_t centreCellY) const noexcept {
    Window window{};
    window.beginX = std::max(centreCellX - kWindowBefore, 0);
    window.endX = std::min(centreCellX + kWindowAfter, sizeX_);
    window.beginY = std::max(centreCellY - kWindowBefore, 0);
    window.endY = std::min(centreCellY + kWindowAfter, sizeY_);
    return window;
}

IsometricMap::ScreenPoint IsometricMap::TileScreenPoint(int32_t x, int32_t y, int32_t z, int32_t cameraX,
                                                        int32_t cameraY) noexcept {
    // In 64 bits: a script may have placed the camera anywhere in the int range.
    return ScreenPoint{SaturateToInt((int64_t{x} - y) * 32 + 300 - cameraX),
                       SaturateToInt((int64_t{x} + y - 2 * int64_t{z}) * 16 + 201 - cameraY)};
}

void IsometricMap::Draw(BitmapWrapper* target, const Camera& camera) {
    double x = 0.0;
    double y = 0.0;
    // Without a player the view is centred on the map's first cell.
    maphooks::PlayerCentre(engine_, x, y);
    DrawAround(target, camera, x, y);
}

void IsometricMap::DrawAround(BitmapWrapper* target, const Camera& camera, double centreX, double centreY) {
    if (!allocated_) return;
    if (engine_.openGLMode) {
        DrawOpenGL();
        return;
    }
    DrawIsometric(target, camera, centreX, centreY);
}

void IsometricMap::DrawIsometric(BitmapWrapper* target, const Camera& camera, double centreX, double centreY) {
    if (target != nullptr) target->SetAsTarget();
    cameraX_ = camera.GetLeft();
    cameraY_ = camera.GetTop();
    // Nothing to draw: no loop over layers or cells that hold no tile, so a
    // file that declares a huge empty grid costs nothing a frame.
    if (layersHeld_ == 0) return;
    const Window window = DrawingWindow(CentreCell(centreX), CentreCell(centreY));
    // The faces share atlas pages: held, runs of them become one draw call.
    const HeldDrawing held;
    // Lower layers first, and within a layer from the window's top-left
    // corner: the painter's order of the isometric view. Layers above the
    // highest tile are empty and not visited.
    for (int32_t z = 0; z < layersHeld_; ++z) {
        for (int32_t x = window.beginX; x < window.endX; ++x) {
            for (int32_t y = window.beginY; y < window.endY; ++y) {
                const IsometricTile* tile = tiles_[CellIndex(x, y, z)].get();
                if (tile != nullptr) DrawTile(*tile, TileScreenPoint(x, y, z, cameraX_, cameraY_));
            }
        }
    }
}

void IsometricMap::DrawTile(const IsometricTile& tile, ScreenPoint point) const {
    if (!tile.IsVisible()) return;
    const int32_t left = SaturatingSubtract(point.x, 31);
    const int32_t middle = SaturatingSubtract(point.y, 15);
    const int32_t top = SaturatingSubtract(point.y, 31);
    for (const BitmapWrapper* image : tile.GetFace(IsometricTile::kLeft)) image->Draw(left, middle, 0);
    for (const BitmapWrapper* image : tile.GetFace(IsometricTile::kTop)) image->Draw(left, top, 0);
    for (const BitmapWrapper* image : tile.GetFace(IsometricTile::kRight)) image->Draw(point.x, middle, 0);
}

void IsometricMap::DrawOpenGL() {
    // The matrices need the display's context; without one there is nothing
    // to set up.
    if (al_get_current_display() == nullptr) return;
    // The driver's matrices set here change how whatever follows is drawn,
    // which no draw recording can describe: while draws are only noted, the
    // layer is marked as never to be kept and the matrices are left alone
    // (they are set when the layer is drawn for real).
    if (DrawRecording* recording = ActiveDrawRecording()) {
        recording->Spoil();
        return;
    }
    const EngineGlobals& g = engine_;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, g.screenWidth, g.screenHeight, 0.0, -1280.0, 1280.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(static_cast<float>(g.screenWidth / 3), static_cast<float>(g.screenHeight / 4), 0.0f);
    glScalef(-1.0f, 1.0f, 1.0f);
    glScalef(1.3f, 1.3f, 1.3f);
    glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(45.0f, 0.0f, 0.0f, 1.0f);
    // The view visits every tile but has no per-tile drawing: in OpenGL mode
    // the map shows no tiles.
}
