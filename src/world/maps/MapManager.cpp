#include "world/maps/MapManager.h"

#include "core/EngineGlobals.h"
#include "core/FileHelpers.h"
#include "core/script/LuaManager.h"
#include "core/PathManager.h"
#include "resources/SoundManager.h"
#include "world/ai/AIManager.h"
#include "world/view/BackgroundManager.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/WorldUi.h"
#include "world/maps/DefinedMap.h"
#include "world/maps/LevelChunkFile.h"
#include "world/maps/MapHooks.h"

#include <cstdio>

namespace {

constexpr std::string_view kDefaultMap = "DebugRoom";

AudioEntry* MusicEntry(SoundManager* sound, const std::optional<std::string>& track) {
    return sound != nullptr && track ? sound->GetMusic(*track) : nullptr;
}

}  // namespace

MapManager::MapManager(EngineGlobals& engine, lua_State* state) : engine_(engine), state_(state) {}

MapManager::~MapManager() = default;

void MapManager::LoadMapFile() {
    UnloadMap();
    // Where the views stood on the old map says nothing about where the
    // player stands on the new one: each camera goes straight to him when it
    // next draws, after the map's script and the way in have placed him.
    if (CameraManager* cameras = engine_.cameraManager) cameras->SnapOnNextUpdate();
    if (!loadTarget_) {
        loadTarget_ = std::string(kDefaultMap);
        std::fprintf(stderr, "MapManager::LoadMapFile:  Warning, path not set.  Dropping to DebugRoom.\n");
    }
    // A copy: the map's script may set a new load target while it runs.
    const std::string target = *loadTarget_;
    if (target == "MAPNONE") {
        // A script sizes and fills it: no camera change, no map script.
        map_ = std::make_unique<DefinedMap>(engine_, state_);
        return;
    }
    if (target == "MAPRANDOM") {
        auto map = std::make_unique<IsometricMap>(engine_);
        IsometricMap& level = *map;
        map_ = std::move(map);
        level.GenerateLevel(*this);
        SetUpDefaultCamera(true);
        return;
    }
    if (LoadIsoMap(target)) return;
    LoadChunkedMap(target);
}

bool MapManager::LoadIsoMap(const std::string& target) {
    const std::string fileName = target + ".slf";
    // A pipe, a socket or a device is refused unread, as a missing file.
    const ReadableFile file = OpenForReading(ComposePath("Maps", fileName));
    auto map = std::make_unique<IsometricMap>(engine_);
    // A missing file fails silently, a wrong or damaged one with its line.
    if (map->ReadFile(file.stream.get(), lookup_) != 0) return false;
    map_ = std::move(map);
    SetUpDefaultCamera(true);
    // The script is named after the file: its extension becomes "lua".
    const std::string script = fileName.substr(0, fileName.size() - 3) + "lua";
    LuaManager* lua = engine_.luaManager;
    if (lua != nullptr) lua->ExecuteScript(ComposePath("MapScripts", script), -1);
    return true;
}

void MapManager::LoadChunkedMap(const std::string& target) {
    const std::string path = ComposePath("Maps", target + ".plf");
    if (!OpensForReading(path)) {
        std::fprintf(stderr, "Failed to find file of either .slf or .plf extension!\n");
        return;
    }
    if (DefaultCamera() == nullptr) {
        std::fprintf(stderr, "Failed to find default camera!\n");
        return;
    }
    SetUpDefaultCamera(false);
    auto level = std::make_unique<LevelChunkFile>(engine_);
    level->Open(path);
    map_ = std::move(level);

    const std::string script = ComposePath("MapScripts", target + ".lua");
    if (OpensForReading(script)) {
        if (LuaManager* lua = engine_.luaManager) lua->ExecuteScript(script, -2);
    } else {
        std::fprintf(stderr, "No matching script file found.\n");
    }
    // The script may have loaded another map: it is looked up again. The
    // default camera is bounded by the map; a script's own cameras keep the
    // boundaries their scripts gave them.
    const LevelChunkFile* current = GetLevelChunkFile();
    Camera* camera = DefaultCamera();
    if (current != nullptr && camera != nullptr) {
        camera->SetBoundaries(0, 0, current->GetChunksAcross() * Chunk::kSize, current->GetChunksDown() * Chunk::kSize);
    }
}

Camera* MapManager::DefaultCamera() const {
    const CameraManager* cameras = engine_.cameraManager;
    return cameras != nullptr ? cameras->GetCameraByIndex(0) : nullptr;
}

std::string MapManager::ComposePath(std::string_view pathName, std::string_view file) const {
    const PathManager* paths = engine_.pathManager;
    return paths != nullptr ? paths->BuildPath(pathName, file) : std::string(file);
}

void MapManager::SetUpDefaultCamera(bool isometric) const {
    const EngineGlobals& g = engine_;
    Camera* camera = DefaultCamera();
    if (camera == nullptr) return;
    // Only the default camera is set up for the map; a camera a script made
    // stays as its script left it. The player moves as this map is drawn,
    // and only a map load says how: a camera made, switched to or removed
    // later leaves his moves alone (the shooter's mode among others).
    camera->SetIsometric(isometric);
    camera->SetBoundaries(0, 0, g.screenWidth, g.screenHeight);
    maphooks::PlayerSetIsometric(g, isometric);
    camera->Resize(g.screenWidth, g.screenHeight);
}

void MapManager::UnloadMap() {
    if (AIManager* ai = engine_.aiManager) ai->ClearFloatingPackages();
    // The player's hooked character is taken out of the lists around the
    // clear, so it survives every unload.
    maphooks::PlayerUnregisterHookedNPC(engine_);
    if (EntityManager* entities = engine_.entityManager) entities->Clear();
    maphooks::PlayerRegisterHookedNPC(engine_);
    // A trail it follows leads over the old map's places, which mean nothing
    // on the next one.
    maphooks::HookedNPCMapUnloaded(engine_);
    map_.reset();
}

IsometricMap* MapManager::GetIsometricMap() const noexcept {
    return MapOfKind<IsometricMap>(GameMap::Kind::Isometric);
}

DefinedMap* MapManager::GetDefinedMap() const noexcept { return MapOfKind<DefinedMap>(GameMap::Kind::Defined); }

LevelChunkFile* MapManager::GetLevelChunkFile() const noexcept {
    return MapOfKind<LevelChunkFile>(GameMap::Kind::Chunked);
}

bool MapManager::IsBlocked(int32_t x, int32_t y, int32_t z) const {
    // Without a map there is no ground: nothing may move.
    return map_ == nullptr || map_->IsBlockedAt(x, y, z);
}

bool MapManager::IsBlockedAlt(int32_t x, int32_t y, int32_t z) const {
    return map_ == nullptr || map_->IsBlockedAltAt(x, y, z);
}

void MapManager::HandleTransition(int32_t mode, int32_t x, int32_t y) {
    EngineGlobals& g = engine_;
    if (mode == 0 || mode == 1) {
        if (WorldUi* ui = g.worldUi) ui->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
        if (g.entityManager != nullptr) {
            g.entityManager->SetMouseState(mode);
            // The characters test their click areas.
            g.entityManager->UpdateNPCs();
        }
        return;
    }
    if (mode != -1) return;
    if (map_ != nullptr) {
        map_->Tick(g);
        return;
    }
    // A failed load is drawn again after a transition too: the screen then
    // shows the world without a map instead of staying black for good.
    g.paused = false;
}

void MapManager::Draw(BitmapWrapper* target, Camera* camera, int32_t layer) {
    // Without a front layer nothing at all is drawn over the entities.
    if (layer == 1 && (map_ == nullptr || !map_->HasFrontLayer())) return;
    // The scenery lies under everything, so it is drawn with the ground only:
    // drawn again over the entities it would hide them (or wipe them with
    // its fill colour).
    BackgroundManager* backgrounds = engine_.backgroundManager;
    if (backgroundDisplayState_ && layer == 0 && backgrounds != nullptr) backgrounds->Draw(target, camera);
    if (!mapDisplayState_) return;
    if (map_ != nullptr && camera != nullptr) map_->DrawLayer(target, *camera, layer);
}

void MapManager::SetAmbientMusic(std::string_view name) {
    SoundManager* sound = engine_.soundManager;
    if (ambientTrack_ && sound != nullptr) sound->FadeOut(MusicEntry(sound, ambientTrack_), 1.0f, 0.3f);
    ambientTrack_ = std::string(name);
    if (sound != nullptr) sound->FadeIn(MusicEntry(sound, ambientTrack_), 0.0f, 0.3f);
}

void MapManager::FadeOutAndPauseAmbient() {
    SoundManager* sound = engine_.soundManager;
    if (sound != nullptr) sound->FadeOutAndPause(MusicEntry(sound, ambientTrack_), 1.0f, 0.7f);
}

void MapManager::FadeOutAmbient() {
    SoundManager* sound = engine_.soundManager;
    if (sound != nullptr) sound->FadeOut(MusicEntry(sound, ambientTrack_), 1.0f, 0.3f);
}

void MapManager::FadeInAmbient() {
    SoundManager* sound = engine_.soundManager;
    if (sound != nullptr) sound->FadeIn(MusicEntry(sound, ambientTrack_), 0.0f, 0.3f);
}
