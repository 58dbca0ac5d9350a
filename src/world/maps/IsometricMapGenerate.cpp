// The generated cave level ("MAPRANDOM"): carving, tiling and the start point.

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "world/Transition.h"
#include "world/characters/NPCWorldEnemy.h"
#include "world/maps/CaveGenerator.h"
#include "world/maps/IsometricMap.h"
#include "world/maps/MapManager.h"

#include <array>
#include <cstdio>

namespace {

constexpr int32_t kLevelSide = 40;
constexpr double kLevelFill = 0.4;
constexpr int32_t kLevelEnemies = 10;
// The tile textures, by lookup index: grass on top, mud on the sides, and
// twelve decorations laid over the grass (the last is never chosen).
constexpr std::array<const char*, 14> kLevelTextures = {
    "Grass",        "Mud",          "Flowers00",    "Flowers01",    "Flowers02",
    "GrassRough00", "GrassRough01", "GrassRough02", "GrassSwirl00", "GrassSwirl01",
    "GrassSwirl02", "GrassSwirl03", "GrassSwirl04", "GrassSwirl05"};
constexpr int32_t kGrass = 0;
constexpr int32_t kMud = 1;
constexpr int32_t kFirstDecoration = 2;
constexpr int32_t kDecorationChoices = 11;
constexpr int32_t kDecoratedPercent = 25;
// A start point lies over the middle of its cell, above the tile's top.
constexpr int32_t kStartHeight = -42;

}  // namespace

void IsometricMap::GenerateLevel(MapManager& maps) {
    const int32_t seed = GameRand();
    std::fprintf(stderr, "Generate level with seed %i\n", seed);
    CaveGenerator generator;
    const CaveGenerator::Grid grid = generator.Generate(seed, kLevelSide, kLevelSide, 1, kLevelFill);

    maps.ReleaseLookupTextures();
    maps.ClearLookupLists();
    for (size_t i = 0; i < kLevelTextures.size(); ++i) maps.AddLookupEntry(kLevelTextures[i], static_cast<int32_t>(i));
    maps.LoadLookupTextures();
    const TextureLookupList& lookup = maps.GetLookupList();

    Allocate(grid.width, grid.height, grid.depth);
    for (int32_t x = 0; x < grid.width; ++x) {
        for (int32_t y = 0; y < grid.height; ++y) {
            for (int32_t z = 0; z < grid.depth; ++z) {
                if (grid.At(x, y, z) != CaveGenerator::kFloor) continue;
                auto tile = std::make_unique<IsometricTile>();
                tile->SetFaceImage(IsometricTile::kTop, lookup.GetLookupTexture(kGrass));
                if (GameRand() % 100 < kDecoratedPercent) {
                    const int32_t decoration = GameRand() % kDecorationChoices + kFirstDecoration;
                    tile->SetFaceImage(IsometricTile::kTop, lookup.GetLookupTexture(decoration));
                }
                tile->SetFaceImage(IsometricTile::kLeft, lookup.GetLookupTexture(kMud));
                tile->SetFaceImage(IsometricTile::kRight, lookup.GetLookupTexture(kMud));
                SetTile(x, y, z, std::move(tile));
            }
        }
    }

    PlacePlayer();
    SpawnEnemies(kLevelEnemies);
    maps.SetAmbientMusic("StratumOne");
    engine_.paused = false;
}

void IsometricMap::PlacePlayer() const {
    for (int32_t x = 0; x < sizeX_; ++x) {
        for (int32_t y = 0; y < sizeY_; ++y) {
            if (GetTile(x, y, 0) == nullptr) continue;
            PlacePlayerAtStart(engine_, kCellSize * x + kCellSize / 2, kCellSize * y + kCellSize / 2,
                               kStartHeight);
            return;
        }
    }
    std::fprintf(stderr, "IsometricMap::PlacePlayer:  Severe error, player was NOT placed!\n");
}

// Up to 100 attempts at random cells, each floor cell hit getting one
// world enemy, until `count` stand.
void IsometricMap::SpawnEnemies(int32_t count) { SpawnCaveEnemies(engine_, *this, count); }
