// The chunked map's ties to the rest of the world: its tick, which follows
// the player, and the deferred load step, which finds its chunk through the
// map manager.

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "world/maps/LevelChunkFile.h"
#include "world/maps/MapHooks.h"
#include "world/maps/MapManager.h"
#include "world/view/Camera.h"

void LoadChunkPartTask(EngineGlobals& engine, int32_t column, int32_t row, uint64_t generation) {
    const MapManager* maps = engine.mapManager;
    LevelChunkFile* level = maps != nullptr ? maps->GetLevelChunkFile() : nullptr;
    if (level == nullptr) {
        ReportGoneChunkPart();
        return;
    }
    level->RunLoadStep(column, row, generation);
}

void LevelChunkFile::Tick(EngineGlobals& g) {
    double x = 0.0;
    double y = 0.0;
    maphooks::PlayerCentre(g, x, y);
    SetActiveArea(ClampToInt(x) / Chunk::kSize, ClampToInt(y) / Chunk::kSize);
    UpdateChunks();
    if (g.paused) {
        // The first tick after a transition: input that queued up during it
        // is dropped and the view jumps onto the player.
        g.paused = false;
        g.FlushEvents();
        Camera* camera = g.cameraManager != nullptr ? g.cameraManager->GetCameraByIndex(0) : nullptr;
        if (camera == nullptr) return;
        camera->Update();
    }
    maphooks::PlayerSetGameMode(g, 0);
}
