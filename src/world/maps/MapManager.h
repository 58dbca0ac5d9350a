#pragma once
// The current map and the one collision question everything in the world asks
// of it: is this world point blocked? The MapManager loads maps by name (a
// defined map for "MAPNONE", a generated cave level for "MAPRANDOM", else an
// isometric map file ".slf" or, failing that, a chunked level file ".plf"),
// sets up the default camera, runs the map's script, unloads maps, runs the
// map's tick and the world click, draws the map around the entities, keeps
// the map's ambient music and its script variables, and owns the texture
// lookup list through which isometric maps name their textures.

#include "core/script/ScriptRows.h"
#include "core/script/ScriptVariableList.h"
#include "resources/DataLibrary.h"
#include "world/maps/IsometricMap.h"
#include "world/maps/TextureLookupList.h"

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BitmapWrapper;
class Camera;
class DefinedMap;
class LevelChunkFile;

class MapManager {
public:
    // With no map. The defined maps it makes register their functions on the
    // state. The record gives the managers a load and a tick work with (the
    // paths, cameras, scripts, AI, entities, player, scenery and sound),
    // looked up when they are used: some come into being after the map
    // manager, and it hands the record on to the maps it makes.
    MapManager(EngineGlobals& engine, lua_State* state);
    ~MapManager();
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    void SetMapLoadTarget(std::string_view name) { loadTarget_ = std::string(name); }
    const std::optional<std::string>& GetLoadTarget() const noexcept { return loadTarget_; }

    // Unloads the current map and loads the load target.
    void LoadMapFile();
    // Deletes every entity (the player's hooked character survives) and the
    // current map.
    void UnloadMap();

    // Collision at a world point; z matters only on isometric maps. With no
    // map loaded every point is blocked.
    bool IsBlocked(int32_t x, int32_t y, int32_t z) const;
    // The same, but on an isometric map a point above the top layer is free.
    bool IsBlockedAlt(int32_t x, int32_t y, int32_t z) const;

    bool IsIsometric() const noexcept { return map_ != nullptr && map_->IsIsometric(); }
    bool HasMap() const noexcept { return map_ != nullptr; }
    GameMap* GetMap() const noexcept { return map_.get(); }
    // The current map when it is of that kind, else null.
    IsometricMap* GetIsometricMap() const noexcept;
    DefinedMap* GetDefinedMap() const noexcept;
    LevelChunkFile* GetLevelChunkFile() const noexcept;

    ScriptVariableList& GetEnvironmentVariables() noexcept { return environment_; }

    // Mode -1: the map tick. Modes 0 (pressed) and 1 (released): a world click
    // that no window took, at (x, y).
    void HandleTransition(int32_t mode, int32_t x, int32_t y);

    // Layer 0 is drawn before the entities, layer 1 after them.
    void Draw(BitmapWrapper* target, Camera* camera, int32_t layer);

    void SetMapDisplayState(bool on) noexcept { mapDisplayState_ = on; }
    bool GetMapDisplayState() const noexcept { return mapDisplayState_; }
    void SetBackgroundDisplayState(bool on) noexcept { backgroundDisplayState_ = on; }
    bool GetBackgroundDisplayState() const noexcept { return backgroundDisplayState_; }

    // Ambient music: the track fades in; the one before fades out.
    void SetAmbientMusic(std::string_view name);
    const std::optional<std::string>& GetAmbientMusic() const noexcept { return ambientTrack_; }
    // The fades of a transition: leaving the world with the map held,
    // leaving it otherwise, entering it with the map held.
    void FadeOutAndPauseAmbient();
    void FadeOutAmbient();
    void FadeInAmbient();

    // The texture lookup list (see TextureLookupList.h).
    void SetTextureHeading(const HeadingList* heading) noexcept { textureHeading_ = heading; }
    const HeadingList* GetTextureHeading() const noexcept { return textureHeading_; }
    void BuildLookupList() { lookup_.BuildLookupList(textureHeading_); }
    void ClearLookupLists() { lookup_.ClearLookupLists(); }
    void ReleaseLookupTextures() { lookup_.ReleaseLookupTextures(); }
    void AddLookupEntry(std::string_view name, int32_t index) { lookup_.AddLookupEntry(name, index); }
    void LoadLookupTextures() { lookup_.LoadLookupTextures(); }
    int32_t GetLookupCount() const noexcept { return lookup_.GetLookupCount(); }
    IsometricTexture* const* GetLookupTextures() const noexcept { return lookup_.GetLookupTextures(); }
    TextureLookupList& GetLookupList() noexcept { return lookup_; }

private:
    // The ".slf" file of the load target; false when it is missing or
    // refused (the chunked file is tried next).
    bool LoadIsoMap(const std::string& target);
    void LoadChunkedMap(const std::string& target);
    void SetUpDefaultCamera(bool isometric) const;
    // Camera 0 of the camera manager ("Default"), or null.
    Camera* DefaultCamera() const;
    // A composed path of any length: the named folder's prefix and the file
    // name.
    std::string ComposePath(std::string_view pathName, std::string_view file) const;
    template <class Kind>
    Kind* MapOfKind(GameMap::Kind kind) const noexcept {
        return map_ != nullptr && map_->GetKind() == kind ? static_cast<Kind*>(map_.get()) : nullptr;
    }

    EngineGlobals& engine_;
    bool mapDisplayState_ = true;
    bool backgroundDisplayState_ = false;
    std::optional<std::string> loadTarget_;
    // The textures outlive the map whose tiles point at them.
    TextureLookupList lookup_{engine_};
    const HeadingList* textureHeading_ = nullptr;
    std::unique_ptr<GameMap> map_;
    ScriptVariableList environment_;
    std::optional<std::string> ambientTrack_;
    // The state the defined maps register their functions on.
    lua_State* state_ = nullptr;
};

// The eight MapM_ functions (MapBindings.cpp).
ScriptRows MapScriptRows();
