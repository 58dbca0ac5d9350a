#pragma once
// An isometric map: a three-dimensional grid of cells, 32 world units on each
// side, each empty or holding one tile. It is read from an ".slf" file (or
// generated), answers the map's collision query and draws itself in
// isometric projection around the player.
//
// World geometry: cell (x, y, z) covers world x from 32x to 32x + 31, y from
// 32y to 32y + 31, and heights whose negation divided by 32 (towards minus
// infinity) is z: height grows towards negative z, so layer 0 holds z from 0
// to -31 and layer 1 from -32 to -63.

#include "world/maps/GameMap.h"
#include "world/maps/IsometricTile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

class BitmapWrapper;
class Camera;
class MapManager;
class TextureLookupList;
struct IsometricMapFileResult;

class IsometricMap final : public GameMap {
public:
    static constexpr int kCellSize = 32;
    // The drawing window around the centre cell, in cells.
    static constexpr int32_t kWindowBefore = 14;
    static constexpr int32_t kWindowAfter = 20;

    // The record gives the drawing mode and screen, the player the view
    // follows and the pause a finished load ends.
    explicit IsometricMap(EngineGlobals& engine) noexcept : engine_(engine) {}
    ~IsometricMap() override = default;
    IsometricMap(const IsometricMap&) = delete;
    IsometricMap& operator=(const IsometricMap&) = delete;

    // Reads an ".slf" file through the map's texture lookup list: 0 on
    // success, non-zero on failure. A null file fails silently; a wrong
    // version or a damaged file fails with its line, and the map is left
    // empty. The lookup list's previous textures are dropped either way. The
    // file is read no further than the map it holds.
    int ReadFile(std::FILE* file, TextureLookupList& lookup);
    // The same from bytes in memory.
    int ReadBytes(std::span<const uint8_t> bytes, TextureLookupList& lookup);

    // A generated cave level ("MAPRANDOM", IsometricMapGenerate.cpp): a 40 by
    // 40 cave of one layer carved from a seed drawn from the engine-wide
    // generator, tiled through the map manager's lookup list, with the
    // player's start on its first floor cell.
    void GenerateLevel(MapManager& maps);
    // The start point of a generated level: the first cell (x outer, y inner)
    // with a tile in layer 0, as the transition's coordinate target; the
    // player is put there at once as well.
    void PlacePlayer() const;
    // The world enemies of a generated level, on random floor cells.
    void SpawnEnemies(int32_t count);

    // Frees any previous tiles and makes an all-empty grid; negative sizes
    // count as 0. A grid of more than IsometricMapFile::kMaxCells cells is
    // refused (false): the map is left empty and unallocated.
    bool Allocate(int32_t x, int32_t y, int32_t z);
    void FreeGrid();
    bool IsAllocated() const noexcept { return allocated_; }

    int32_t GetSizeX() const noexcept { return sizeX_; }
    int32_t GetSizeY() const noexcept { return sizeY_; }
    int32_t GetSizeZ() const noexcept { return sizeZ_; }
    // The layers up to the highest that ever held a tile since the grid was
    // made: drawing and the column test look no higher, so a map that
    // declares many empty layers costs no more than the tiles it holds.
    int32_t GetLayersHeld() const noexcept { return layersHeld_; }

    // The tile of a cell; null for an empty cell or one outside the grid.
    IsometricTile* GetTile(int32_t x, int32_t y, int32_t z) const noexcept;
    // Puts a tile into a cell inside the grid (replacing any); returns it, or
    // null (the tile dropped) outside the grid.
    IsometricTile* SetTile(int32_t x, int32_t y, int32_t z, std::unique_ptr<IsometricTile> tile);

    // Is the world point blocked? Mode 0 is the ordinary query; with mode 1 a
    // point above the top layer is free.
    // The map's answers as a map kind: mode 0 for walls, mode 1 for floors;
    // layer 0 is the whole map.
    Kind GetKind() const noexcept override { return Kind::Isometric; }
    bool IsBlockedAt(int32_t x, int32_t y, int32_t z) const override { return IsBlocked(x, y, z, 0); }
    bool IsBlockedAltAt(int32_t x, int32_t y, int32_t z) const override { return IsBlocked(x, y, z, 1); }
    void DrawLayer(BitmapWrapper* target, const Camera& camera, int32_t layer) override {
        if (layer == 0) Draw(target, camera);
    }

    bool IsBlocked(int32_t x, int32_t y, int32_t z, int mode) const noexcept;

    // Draws the tiles around the player onto the target through the camera
    // (the map's first layer).
    void Draw(BitmapWrapper* target, const Camera& camera);
    // The same around a given world point (the player's centre in Draw).
    void DrawAround(BitmapWrapper* target, const Camera& camera, double centreX, double centreY);

    // The cell range the isometric view draws around a centre cell:
    // [begin, end) per axis.
    struct Window {
        int32_t beginX, endX, beginY, endY;
    };
    Window DrawingWindow(int32_t centreCellX, int32_t centreCellY) const noexcept;

    // Where a tile's screen point lies for a camera at (cameraX, cameraY).
    struct ScreenPoint {
        int32_t x, y;
    };
    static ScreenPoint TileScreenPoint(int32_t x, int32_t y, int32_t z, int32_t cameraX, int32_t cameraY) noexcept;

    int32_t GetCameraX() const noexcept { return cameraX_; }
    int32_t GetCameraY() const noexcept { return cameraY_; }

private:
    // Fills the map from a file that was read (the lookup list's previous
    // textures already dropped); 0, or non-zero after the refusal's line.
    int Build(const IsometricMapFileResult& result, TextureLookupList& lookup);
    size_t CellIndex(int32_t x, int32_t y, int32_t z) const noexcept {
        return (static_cast<size_t>(x) * static_cast<size_t>(sizeY_) + static_cast<size_t>(y)) *
                   static_cast<size_t>(sizeZ_) +
               static_cast<size_t>(z);
    }
    bool Inside(int32_t x, int32_t y, int32_t z) const noexcept {
        return x >= 0 && y >= 0 && z >= 0 && x < sizeX_ && y < sizeY_ && z < sizeZ_;
    }
    bool ColumnHasTile(int32_t x, int32_t y) const noexcept;
    void DrawIsometric(BitmapWrapper* target, const Camera& camera, double centreX, double centreY);
    void DrawTile(const IsometricTile& tile, ScreenPoint point) const;
    // The OpenGL view sets up its matrices and visits every tile.
    void DrawOpenGL();

    EngineGlobals& engine_;
    int32_t sizeX_ = 0;
    int32_t sizeY_ = 0;
    int32_t sizeZ_ = 0;
    // x outermost, then y, then z: the file's order.
    std::vector<std::unique_ptr<IsometricTile>> tiles_;
    bool allocated_ = false;
    int32_t layersHeld_ = 0;
    int32_t cameraX_ = 0;
    int32_t cameraY_ = 0;
};
