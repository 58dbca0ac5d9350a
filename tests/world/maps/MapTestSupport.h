#pragma once
// Fixtures for the map tests: texture archives made with the archive writer,
// a catalogue heading that names one and map files made with the map writer;
// pixels are read with the kit's reader (support/Pixels.h).

#include "core/KeyboardManager.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "resources/DataLibrary.h"
#include "resources/ExternalImageManager.h"
#include "world/view/Camera.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "sifwriter/SifWriter.h"
#include "slfwriter/SlfWriter.h"
#include "support/Pixels.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace maptest {

inline void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A compressed texture archive of solid 32 by 32 images.
inline void WriteTextureArchive(const std::filesystem::path& path,
                                const std::vector<std::pair<std::string, sif::Colour>>& textures) {
    sif::ArchiveWriter writer;
    for (const auto& [name, colour] : textures) writer.AddImage(name, sif::Image(32, 32, colour), false);
    WriteBytes(path, writer.Build(sif::Form::Compressed));
}

// A catalogue heading whose "StandardTextures" entry names the archive.
inline std::unique_ptr<HeadingList> TextureHeading(const std::string& archive) {
    auto heading = std::make_unique<HeadingList>(4, true);
    heading->Add("StandardTextures", new CatalogueEntry(ResourceRef::Of(new TextureFileRecord{archive}),
                                                        [](void* p) { delete static_cast<TextureFileRecord*>(p); }));
    return heading;
}

// The engine record a lookup-list or map test needs: memory bitmaps, a
// "Decompress" folder for the archives' inflated copies, and an image
// manager.
inline void SetUpImages(EngineGlobals& g, const testsupport::TempDir& dir) {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    if (g.pathManager == nullptr) g.pathManager = g.Own(std::make_unique<PathManager>(g.localPath));
    g.pathManager->AddPath("Decompress", dir.path().string() + "/decompress-");
    g.imageManager = g.Own(std::make_unique<ExternalImageManager>(g.pathManager, g.openGLMode));
}

// A square map with one grass floor tile in every column.
inline std::vector<uint8_t> GrassFloor(int32_t size) {
    slf::Map map(size, size, 1);
    map.names = {"Grass"};
    for (auto& cell : map.cells) cell = {1, 0, 0, 0};
    return slf::Encode(map);
}

// The images of SetUpImages and a map manager, with its MapM_ functions,
// whose maps and map scripts live in the test folder's maps/ and scripts/;
// with `withWorld` also the "Default" camera (100 by 100) and the entity
// manager a map load needs.
inline MapManager* SetUpMapManager(EngineGlobals& g, lua_State* L, const testsupport::TempDir& dir,
                                   bool withWorld) {
    SetUpImages(g, dir);
    const std::string folder = dir.path().string() + "/";
    g.pathManager->AddPath("Maps", folder + "maps/");
    g.pathManager->AddPath("MapScripts", folder + "scripts/");
    if (withWorld) {
        g.cameraManager = g.Own(std::make_unique<CameraManager>(g, "Default", 0, 0, 100, 100));
        g.entityManager = g.Own(std::make_unique<EntityManager>(g));
    }
    testsupport::RegisterFamilies(L, {MapScriptRows()});
    return g.mapManager = g.Own(std::make_unique<MapManager>(g, L));
}

// Makes a folder the current one for as long as it lives (a chunked map
// inflates its level into the current folder).
class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentPath() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path previous_;
};

// The player and the entity manager a map script that places the player and
// makes characters needs, with their script functions; a player given a
// keyboard walks by its keys.
inline void SetUpCharacters(EngineGlobals& g, lua_State* L, KeyboardManager* keyboard = nullptr) {
    if (g.propertyManager == nullptr) {
        g.propertyManager = g.Own(std::make_unique<PropertyManager>(g));
        testsupport::RegisterFamilies(L, {PropertyScriptRows()});
    }
    g.player = g.Own(std::make_unique<PlayerTrobin>(g, keyboard));
    g.entityManager = g.Own(std::make_unique<EntityManager>(g));
    RegisterNPCRouter();
    testsupport::RegisterFamilies(L, {PlayerScriptRows(), EntityScriptRows(), NPCScriptRows(), NPCDialogueScriptRows()});
}

// A script test in a folder that becomes the current one (a chunked map
// inflates its level there) until the engine record is reset at the end.
class WorkingFolderTest : public testsupport::ScriptTest {
protected:
    void EnterWorkingFolder(const std::filesystem::path& folder) {
        workingFolder_ = std::make_unique<ScopedCurrentPath>(folder);
    }
    // The map manager of SetUpMapManager with its world, inflating chunked
    // maps into the test's own folder.
    MapManager* SetUpMapsInTestFolder() {
        EXPECT_TRUE(testsupport::EnsureAllegro());
        MapManager* maps = SetUpMapManager(g(), L, dir, true);
        EnterWorkingFolder(dir.path());
        return maps;
    }
    void TearDown() override {
        g().Reset();
        workingFolder_.reset();
        ScriptTest::TearDown();
    }

private:
    std::unique_ptr<ScopedCurrentPath> workingFolder_;
};

inline const sif::Colour kRed{200, 30, 30, 255};
inline const sif::Colour kGreen{30, 200, 30, 255};
inline const sif::Colour kBlue{30, 30, 200, 255};

}  // namespace maptest
