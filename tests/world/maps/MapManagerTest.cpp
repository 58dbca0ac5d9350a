// The map manager: loading by name with its fallbacks and their lines, the
// map scripts, the default camera, unloading, collision without a map, the
// map tick and the world click, drawing by layer and the ambient music.

#include "world/maps/MapManager.h"

#include "gui/GUIDoor.h"
#include "gui/GUIManager.h"
#include "resources/SoundManager.h"
#include "support/FakeAudioLayer.h"
#include "support/ScriptTestSupport.h"
#include "world/characters/PlayerTrobin.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/ChunkTestSupport.h"
#include "world/maps/MapTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::OutputCapture;

// An entity that counts its updates.
class CountingEntity : public RootEntity {
public:
    explicit CountingEntity(int* updates) : updates_(updates) {}
    void Update() override { ++*updates_; }

private:
    int* updates_;
};

class MapManagerTest : public maptest::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        maps = SetUpMapsInTestFolder();
    }

    void WriteMap(const std::string& file, const std::vector<uint8_t>& bytes) {
        maptest::WriteBytes(dir.path() / "maps" / file, bytes);
    }
    // A map script that records its script code and its map.
    void WriteScript(const std::string& map) {
        dir.Write("scripts/" + map + ".lua", "CODE = GetScriptCode()\nLOADED = \"" + map + "\"\n");
    }
    std::vector<std::string> Load(const std::string& target) {
        if (!target.empty()) maps->SetMapLoadTarget(target);
        OutputCapture capture;
        maps->LoadMapFile();
        return Lines(capture.Stderr());
    }

    MapManager* maps = nullptr;
};

TEST_F(MapManagerTest, WithoutATargetTheDebugRoomIsLoadedAndItsScriptRuns) {
    WriteMap("DebugRoom.slf", maptest::GrassFloor(2));
    WriteScript("DebugRoom");
    EXPECT_EQ(Load(""),
              std::vector<std::string>{"MapManager::LoadMapFile:  Warning, path not set.  Dropping to DebugRoom."});
    ASSERT_TRUE(maps->GetLoadTarget().has_value());
    EXPECT_EQ(*maps->GetLoadTarget(), "DebugRoom");
    EXPECT_TRUE(maps->IsIsometric());
    EXPECT_NE(maps->GetIsometricMap(), nullptr);
    EXPECT_EQ(Text("LOADED"), "DebugRoom");
    EXPECT_EQ(Number("CODE"), -1);
}

TEST_F(MapManagerTest, FallbacksAndTheirLines) {
    slf::Map wrongVersion(1, 1, 1);
    std::vector<uint8_t> oldFile = slf::Encode(wrongVersion);
    oldFile[11] = '0';
    oldFile[13] = '9';
    std::vector<uint8_t> damaged = maptest::GrassFloor(2);
    damaged.resize(damaged.size() - 3);
    WriteMap("Both.slf", maptest::GrassFloor(2));
    WriteMap("Both.plf", {1, 2, 3});
    WriteMap("Old.slf", oldFile);
    WriteMap("Old.plf", {1, 2, 3});
    WriteMap("Broken.slf", damaged);
    WriteMap("Good.slf", maptest::GrassFloor(2));
    WriteScript("Both");
    // Pipes in place of both files are never read (nor waited on).
    for (const char* pipe : {"maps/Piped.slf", "maps/Piped.plf"}) ASSERT_EQ(::mkfifo((Dir() + pipe).c_str(), 0600), 0);
    const testsupport::HangGuard guard(30.0, "loading maps");

    // The chunked level file that is no zlib stream leaves a chunked map
    // that never opened: it blocks nothing.
    const std::string oldLevel = Dir() + "maps/Old.plf";
    struct Case {
        const char* target;
        std::vector<std::string> lines;
        bool loaded;
        bool isometric;
    };
    const std::vector<Case> cases = {
        {"Both", {}, true, true},
        {"Old",
         {"ReadFile:  FAILURE, KivraIsoMap0.9 it the wrong file version",
          "LevelChunkFile::Open:  Failed, level " + oldLevel + " refused: it is not a complete zlib stream",
          "No matching script file found."},
         true, false},
        {"Broken",
         {"ReadFile:  FAILURE, the map file is damaged: cell 3 runs past the end of the file",
          "Failed to find file of either .slf or .plf extension!"},
         false, false},
        {"Nowhere", {"Failed to find file of either .slf or .plf extension!"}, false, false},
        {"Piped", {"Failed to find file of either .slf or .plf extension!"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Load("Good");  // a map to replace; it has no script
        ASSERT_TRUE(maps->HasMap());
        EXPECT_EQ(Load(c.target), c.lines);
        EXPECT_EQ(maps->HasMap(), c.loaded);
        EXPECT_EQ(maps->IsIsometric(), c.isometric);
        // With no map nothing may move.
        EXPECT_EQ(maps->IsBlocked(0, 0, -40), !c.loaded);
        EXPECT_EQ(maps->IsBlockedAlt(0, 0, -40), !c.loaded);
    }
    EXPECT_EQ(Text("LOADED"), "Both");
}

// A sparse map file of `size` bytes that starts with `head`.
void WriteSparse(const fs::path& path, const std::vector<uint8_t>& head, off_t size) {
    maptest::WriteBytes(path, head);
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

// The version text, the unused number and no skipped bytes, then `rest`.
std::vector<uint8_t> SlfHeader(std::initializer_list<int32_t> rest) {
    std::vector<uint8_t> bytes = {'K', 'i', 'v', 'r', 'a', 'I', 's', 'o', 'M', 'a', 'p', '1', '.', '0', 0, 0, 0, 0, 0};
    for (const int32_t value : rest) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    return bytes;
}

// Map files of gigabytes are read no further than the map they hold: a
// wrong version costs its first 14 bytes, a header that claims more than a
// map may hold is refused at once, and a map that ends early in a huge file
// loads without the rest being read. Memory stays that of the map.
TEST_F(MapManagerTest, HugeMapFilesAreReadNoFurtherThanTheMapTheyHold) {
    constexpr off_t kGigabyte = off_t{1} << 30;
    WriteScript("Empty");
    struct Case {
        const char* target;
        std::vector<uint8_t> head;
        off_t size;
        std::vector<std::string> lines;
        bool loads;
    };
    const std::string noMap = "Failed to find file of either .slf or .plf extension!";
    const std::vector<Case> cases = {
        {"Zeros", {}, 2 * kGigabyte,
         {"ReadFile:  FAILURE, " + std::string(14, '\0') + " it the wrong file version", noMap}, false},
        {"ManyNames", SlfHeader({0x7fffffff}), 5 * kGigabyte,
         {"ReadFile:  FAILURE, the map file is damaged: the texture name count 2147483647 is larger than 65536",
          noMap},
         false},
        {"HugeGrid", SlfHeader({0, 2048, 2048, 1024}), 5 * kGigabyte,
         {"ReadFile:  FAILURE, the map file is damaged: the map size 2048 by 2048 by 1024 is larger than 4194304 "
          "cells",
          noMap},
         false},
        {"Empty", SlfHeader({0, 0, 0, 0}), 5 * kGigabyte, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WriteSparse(dir.path() / "maps" / (std::string(c.target) + ".slf"), c.head, c.size);
        const testsupport::PeakMemoryMeter memory;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Load(c.target), c.lines);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0);
        EXPECT_LT(memory.Kilobytes(), 64 * 1024);
        EXPECT_EQ(maps->IsIsometric(), c.loads);
        fs::remove(dir.path() / "maps" / (std::string(c.target) + ".slf"));
    }
}

TEST_F(MapManagerTest, AMissingMapScriptIsReportedAndTheMapStays) {
    WriteMap("Quiet.slf", maptest::GrassFloor(2));
    const std::vector<std::string> lines = Load("Quiet");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Lua Error"), std::string::npos) << lines[0];
    EXPECT_TRUE(maps->HasMap());
}

TEST_F(MapManagerTest, PathsOfAnyLength) {
    const std::string deep = Dir() + std::string(120, 'm') + "/" + std::string(120, 'n') + "/";
    g().pathManager->SetPath("Maps", deep);
    g().pathManager->SetPath("MapScripts", deep);
    const std::string name(100, 'L');
    maptest::WriteBytes(deep + name + ".slf", maptest::GrassFloor(2));
    dir.Write(deep.substr(Dir().size()) + name + ".lua", "LOADED = 'long'\n");
    ASSERT_GT((deep + name + ".slf").size(), 340u);
    EXPECT_EQ(Load(name), std::vector<std::string>{});
    EXPECT_TRUE(maps->HasMap());
    EXPECT_EQ(Text("LOADED"), "long");
}

TEST_F(MapManagerTest, TheDefaultCameraBecomesAnIsometricScreenCamera) {
    WriteMap("Room.slf", maptest::GrassFloor(2));
    Camera* camera = g().cameraManager->GetCameraByIndex(0);
    ASSERT_FALSE(camera->IsIsometric());
    Load("Room");
    EXPECT_TRUE(camera->IsIsometric());
    EXPECT_EQ(camera->GetWidth(), g().screenWidth);
    EXPECT_EQ(camera->GetHeight(), g().screenHeight);
    EXPECT_EQ(camera->GetMinX(), 0);
    EXPECT_EQ(camera->GetMinY(), 0);
    EXPECT_EQ(camera->GetMaxX(), g().screenWidth);
    EXPECT_EQ(camera->GetMaxY(), g().screenHeight);
}

// Whether the camera's view holds the point where it draws the player's
// centre.
bool ShowsThePlayer(const Camera& camera, const PlayerTrobin& player) {
    const CoordinateRecord& at = player.GetCoordinates();
    double x = at.centreX;
    double y = at.centreY;
    if (camera.IsIsometric()) {
        x = at.centreX - at.centreY + 300.0;
        y = (at.centreX + at.centreY) / 2.0 + at.centreZ + 200.0;
    }
    x -= camera.GetLeft();
    y -= camera.GetTop();
    return x >= 0 && y >= 0 && x < camera.GetWidth() && y < camera.GetHeight();
}

// Whatever the views showed before, the first update of each camera after a
// load (the one the first frame drawn through it makes) has the player in
// view, wherever the map's script or the way in put him.
TEST_F(MapManagerTest, AfterEveryLoadTheFirstViewOfEveryCameraShowsThePlayer) {
    PlayerTrobin& player = *(g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr)));
    testsupport::RegisterFamilies(L, {PlayerScriptRows()});
    WriteMap("Room.slf", maptest::GrassFloor(40));
    dir.Write("scripts/Room.lua", "Player_SetPosition(900 - 48, 60 - 75, -40)\n");
    fs::create_directories(dir.path() / "maps");
    ASSERT_EQ(plf::WriteLevelFile((dir.path() / "maps" / "Field.plf").string(), chunktest::PatternLevel(4, 4), 1), "");
    dir.Write("scripts/Field.lua", "Player_SetPosition(900 - 48, 950 - 75, 0)\n");
    CameraManager& cameras = *g().cameraManager;
    cameras.GetCameraByIndex(0)->Resize(800, 600);
    cameras.AddCamera("Zoom", 170, 100, 400, 300);

    struct Case {
        const char* name;
        const char* load;  // the script that loads the map
    };
    const Case cases[] = {
        {"isometric", "MapM_TransitionMap('Room')"},
        {"chunked", "MapM_TransitionMap('Field')"},
        // A defined map runs no script of its own: the script that loads it
        // sizes it and places the player.
        {"defined", "MapM_TransitionMap('MAPNONE') DefinedMap_SetDimensions(2000, 1500) "
                    "Player_SetPosition(1800 - 48, 1300 - 75, 0)"},
        // The player placed again after the load, by the script that loaded.
        {"chunked, placed after", "MapM_TransitionMap('Field') Player_SetPosition(100 - 48, 80 - 75, 0)"},
    };
    for (const Case& c : cases) {
        // The views stand far from where the player will be, as the last
        // map left them.
        for (int32_t i = 0; i < cameras.GetCount(); ++i) {
            Camera& camera = *cameras.GetCameraByIndex(i);
            camera.Update();
            camera.SetBoundaries(-100000, -100000, 100000, 100000);
            camera.SnapTo(-20000.0, 30000.0);
        }
        {
            OutputCapture quiet;  // the defined map's clipping lines
            ASSERT_TRUE(Run(c.load)) << c.name;
        }
        for (int32_t i = 0; i < cameras.GetCount(); ++i) {
            Camera& camera = *cameras.GetCameraByIndex(i);
            camera.Update();
            EXPECT_TRUE(ShowsThePlayer(camera, player))
                << c.name << ", camera " << i << " at (" << camera.GetLeft() << ", " << camera.GetTop() << ")";
            // From then on it follows step by step again.
            EXPECT_FALSE(camera.IsSnapDue()) << c.name;
        }
    }
}

// A camera a script makes on a map of each kind keeps what its script gave
// it: plain, bounded by the screen until the script bounds it otherwise, and
// untouched by the next load, which sets up the default camera alone.
struct MapKind {
    const char* name;
    const char* load;  // the script that loads (and sizes) the map
};
const MapKind kMapKinds[] = {
    {"chunked", "MapM_TransitionMap('Field')"},
    {"isometric", "MapM_TransitionMap('Room')"},
    {"defined", "MapM_TransitionMap('MAPNONE') DefinedMap_SetDimensions(2000, 1500)"},
};

class ScriptCameraTest : public MapManagerTest {
protected:
    void SetUp() override {
        MapManagerTest::SetUp();
        g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
        testsupport::RegisterFamilies(L, {PlayerScriptRows(), CameraScriptRows()});
        WriteMap("Room.slf", maptest::GrassFloor(40));
        fs::create_directories(dir.path() / "maps");
        EXPECT_EQ(plf::WriteLevelFile((dir.path() / "maps" / "Field.plf").string(), chunktest::PatternLevel(4, 4), 1),
                  "");
        g().cameraManager->GetCameraByIndex(0)->Resize(800, 600);
    }
    // Runs a script that loads a map, quietly (a defined map's clipping lines).
    void LoadBy(const std::string& script) {
        OutputCapture quiet;
        ASSERT_TRUE(Run(script)) << script;
    }
    // On a map of each kind in turn: the script makes its camera under the
    // name and makes it active, the check runs on it, and it goes again.
    template <class Check>
    void OnEachMapKind(const char* name, const std::string& makeCamera, Check check) {
        for (const MapKind& map : kMapKinds) {
            SCOPED_TRACE(map.name);
            LoadBy(map.load);
            ASSERT_TRUE(Run(makeCamera + " CM_SetActiveCamera('" + name + "')"));
            check(*g().cameraManager->GetCamera(name));
            ASSERT_TRUE(Run(std::string("CM_SetActiveCamera('Default') CM_RemoveCamera('") + name + "')"));
        }
    }
    // Puts the player at (x, y) (his position, which the cameras centre on);
    // then what the world window does at each draw: the active camera
    // re-centres.
    void PlaceAndDraw(int x, int y) {
        ASSERT_TRUE(Run("Player_SetPosition(" + std::to_string(x) + ", " + std::to_string(y) + ", 0)"));
        g().cameraManager->GetActiveCamera()->Update();
    }
    static std::vector<int32_t> BoundariesOf(const Camera& camera) {
        return {camera.GetMinX(), camera.GetMinY(), camera.GetMaxX(), camera.GetMaxY()};
    }
    Camera& Named(const char* name) { return *g().cameraManager->GetCamera(name); }
};

TEST_F(ScriptCameraTest, AFixedCameraStaysFixedWhileThePlayerRuns) {
    OnEachMapKind("Fixed", "CM_AddCamera('Fixed', 0, 0, 800, 600)", [&](const Camera& fixed) {
        EXPECT_FALSE(fixed.IsIsometric());
        // Five units a tick, the run's speed, right and down across the map.
        for (int tick = 0; tick < 200; ++tick) {
            PlaceAndDraw(100 + 5 * tick, 100 + 3 * tick);
            ASSERT_EQ(fixed.GetLeft(), 0) << "tick " << tick;
            ASSERT_EQ(fixed.GetTop(), 0) << "tick " << tick;
        }
    });
}

// On an isometric map too the script's camera centres as a plain one does:
// on the player's x and y.
TEST_F(ScriptCameraTest, ACameraTwoHundredFiftyPixelsAwayReachesThePlayerInThreeUpdates) {
    // A 400 by 300 view at (0, 0): its centre point is (200, 90).
    OnEachMapKind("Near", "CM_AddCamera('Near', 0, 0, 400, 300)", [&](const Camera& near) {
        ASSERT_TRUE(Run("Cam_SetBoundaries(0, 0, 100000, 100000)"));
        std::vector<int32_t> lefts;
        for (int update = 0; update < 4; ++update) {
            PlaceAndDraw(200 + 3 + 250, 90 + 3);
            lefts.push_back(near.GetLeft());
            EXPECT_EQ(near.GetTop(), 0);
        }
        EXPECT_EQ(lefts, (std::vector<int32_t>{100, 200, 250, 250}));
    });
}

TEST_F(ScriptCameraTest, AScriptsBoundariesSurviveTheNextLoad) {
    OnEachMapKind("Own", "CM_AddCamera('Own', 0, 0, 400, 300)", [&](const Camera& own) {
        ASSERT_TRUE(Run("Cam_SetBoundaries(-50, -60, 700, 500)"));
        for (const MapKind& next : kMapKinds) {
            // The load itself, whichever camera is active: the defined map's
            // sizing (which bounds the active camera) comes after it.
            LoadBy(std::string(next.load).substr(0, std::string(next.load).find(" DefinedMap_")));
            EXPECT_EQ(BoundariesOf(own), (std::vector<int32_t>{-50, -60, 700, 500})) << "then " << next.name;
            EXPECT_FALSE(own.IsIsometric()) << "then " << next.name;
            EXPECT_EQ(g().cameraManager->GetActiveCamera(), &own) << "then " << next.name;
        }
    });
    // The default camera is the one the loads set up.
    LoadBy("MapM_TransitionMap('Field')");
    EXPECT_EQ(BoundariesOf(*g().cameraManager->GetCameraByIndex(0)), (std::vector<int32_t>{0, 0, 1024, 1024}));
    LoadBy("MapM_TransitionMap('Room')");
    EXPECT_TRUE(g().cameraManager->GetCameraByIndex(0)->IsIsometric());
    EXPECT_EQ(BoundariesOf(*g().cameraManager->GetCameraByIndex(0)), (std::vector<int32_t>{0, 0, 800, 600}));
}

TEST_F(ScriptCameraTest, SizingADefinedMapBoundsTheActiveCameraAlone) {
    LoadBy("MapM_TransitionMap('MAPNONE')");
    ASSERT_TRUE(Run("CM_AddCamera('Own', 0, 0, 400, 300)"));
    Camera& first = *g().cameraManager->GetCameraByIndex(0);
    LoadBy("DefinedMap_SetDimensions(2000, 1500)");
    EXPECT_EQ(BoundariesOf(first), (std::vector<int32_t>{0, 0, 2000, 1500}));
    EXPECT_EQ(BoundariesOf(Named("Own")), (std::vector<int32_t>{0, 0, 800, 600}));
    LoadBy("CM_SetActiveCamera('Own') DefinedMap_SetDimensions(640, 480)");
    EXPECT_EQ(BoundariesOf(Named("Own")), (std::vector<int32_t>{0, 0, 640, 480}));
    EXPECT_EQ(BoundariesOf(first), (std::vector<int32_t>{0, 0, 2000, 1500}));
}

// The player moves as the map is drawn, and only a map load says how: a
// camera made, switched to or removed leaves his moves as they are.
TEST_F(MapManagerTest, OnlyAMapLoadSetsHowThePlayerMoves) {
    PlayerTrobin& player = *(g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr)));
    testsupport::RegisterFamilies(L, {CameraScriptRows()});
    WriteMap("Room.slf", maptest::GrassFloor(2));
    fs::create_directories(dir.path() / "maps");
    ASSERT_EQ(plf::WriteLevelFile((dir.path() / "maps" / "Field.plf").string(), chunktest::PatternLevel(1, 1), 1), "");
    player.SetIsometric(false);
    Load("Room");
    EXPECT_TRUE(player.IsIsometricInput());
    player.SetGameMode(PlayerTrobin::kModeShooter);
    ASSERT_TRUE(Run("CM_AddCamera('Side', 0, 0, 800, 600) CM_SetActiveCamera('Side') CM_RemoveCamera('Side')"));
    EXPECT_FALSE(player.IsIsometricInput());
    EXPECT_TRUE(g().cameraManager->GetCameraByIndex(0)->IsIsometric());
    Load("Field");
    EXPECT_FALSE(player.IsIsometricInput());
    player.SetIsometric(true);
    ASSERT_TRUE(Run("CM_AddCamera('Side', 0, 0, 800, 600)"));
    EXPECT_TRUE(player.IsIsometricInput());
}

TEST_F(MapManagerTest, LoadingDeletesEveryEntityAndKeepsTheMapVariables) {
    WriteMap("Room.slf", maptest::GrassFloor(2));
    dir.Write("scripts/Room.lua", "if Env_GetScriptVariableI('Visits') == -100 then Env_AddScriptVariableI('Visits', 1)"
                                  " else Env_SetScriptVariableI('Visits', Env_GetScriptVariableI('Visits') + 1) end\n");
    int updates = 0;
    g().entityManager->RegisterPointer("NPC", "Guard", new CountingEntity(&updates));
    Load("Room");
    EXPECT_EQ(g().entityManager->GetEntityCount(), 0);
    Load("Room");
    EXPECT_EQ(maps->GetEnvironmentVariables().GetInt("Visits"), 2);
}

TEST_F(MapManagerTest, TheMapTickClearsThePauseWithOrWithoutAMap) {
    // After a failed load the screen must not stay black for good.
    Load("Nowhere");
    for (const bool withMap : {false, true}) {
        if (withMap) {
            WriteMap("Room.slf", maptest::GrassFloor(2));
            Load("Room");
        }
        g().paused = true;
        maps->HandleTransition(-1, -1, -1);
        EXPECT_FALSE(g().paused) << withMap;
        g().paused = true;
        maps->HandleTransition(7, 0, 0);  // not a mode
        EXPECT_TRUE(g().paused);
    }
}

TEST_F(MapManagerTest, TheWorldClickUpdatesTheCharacters) {
    GUIDoor::CreateGUIManager(g());
    int npcUpdates = 0;
    int objectUpdates = 0;
    g().entityManager->RegisterPointer("NPC", "Guard", new CountingEntity(&npcUpdates));
    g().entityManager->RegisterPointer("Object", "Crate", new CountingEntity(&objectUpdates));
    maps->HandleTransition(0, 12, 34);
    EXPECT_EQ(g().entityManager->GetMouseState(), 0);
    EXPECT_FLOAT_EQ(g().guiManager->GetMouseX(), 12.0f);
    EXPECT_FLOAT_EQ(g().guiManager->GetMouseY(), 34.0f);
    maps->HandleTransition(1, 12, 34);
    EXPECT_EQ(g().entityManager->GetMouseState(), 1);
    EXPECT_EQ(npcUpdates, 2);
    EXPECT_EQ(objectUpdates, 0);
}

TEST_F(MapManagerTest, DrawingByLayerAndDisplayState) {
    const std::string archive = (dir.path() / "Textures.sif").string();
    maptest::WriteTextureArchive(archive, {{"Grass", maptest::kGreen}});
    const std::unique_ptr<HeadingList> heading = maptest::TextureHeading(archive);
    maps->SetTextureHeading(heading.get());
    maps->BuildLookupList();
    WriteMap("Room.slf", maptest::GrassFloor(2));
    Load("Room");

    const std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(600, 400, nullptr);
    Camera camera(g(), 0, 0, 600, 400);
    auto drawn = [&](int32_t layer) {
        target->ClearToBlack();
        maps->Draw(target.get(), &camera, layer);
        // The top corner of tile (0, 0, 0): screen point (300, 201), top face
        // drawn at (269, 170), its pixel (30, 0).
        return testsupport::PixelAt(target->GetBitmap(), 299, 170) == testsupport::Rgba{30, 200, 30, 255};
    };
    EXPECT_TRUE(drawn(0));
    EXPECT_FALSE(drawn(1));
    maps->SetMapDisplayState(false);
    EXPECT_FALSE(drawn(0));
    maps->SetMapDisplayState(true);
    maps->Draw(target.get(), nullptr, 0);  // no camera: nothing, no crash
}

class MapMusicTest : public MapManagerTest {
protected:
    void SetUp() override {
        MapManagerTest::SetUp();
        audio.Init(-1, 44100);
        audio.AddFile("river.ogg", 60.0);
        audio.AddFile("cave.ogg", 60.0);
        sound = g().soundManager =
            g().Own(std::make_unique<SoundManager>(g(), g().noMusic, audio, [this] { return now; }));
        river.stream = audio.CreateStream("river.ogg", {});
        cave.stream = audio.CreateStream("cave.ogg", {});
        sound->AddMusic("River", &river);
        sound->AddMusic("Cave", &cave);
    }
    using FakeState = testsupport::FakeAudioLayer::State;
    FakeState State(const SoundFileRecord& record) { return audio.Find(record.stream)->state; }
    void Advance(double seconds) {
        now += seconds;
        audio.Advance(seconds);
        sound->Update();
    }

    testsupport::FakeAudioLayer audio;
    SoundManager* sound = nullptr;
    SoundFileRecord river;
    SoundFileRecord cave;
    double now = 0.0;
};

TEST_F(MapMusicTest, ANewTrackFadesInAndTheOldOneOut) {
    maps->SetAmbientMusic("River");
    EXPECT_EQ(State(river), FakeState::Playing);
    EXPECT_FLOAT_EQ(sound->GetMusic("River")->volume, 0.0f);
    EXPECT_FLOAT_EQ(sound->GetMusic("River")->fadeRate, 0.3f);
    Advance(4.0);  // 0.3 a second: full volume after 3.4 s
    EXPECT_FLOAT_EQ(sound->GetMusic("River")->volume, 1.0f);

    maps->SetAmbientMusic("Cave");
    ASSERT_EQ(*maps->GetAmbientMusic(), "Cave");
    EXPECT_EQ(State(cave), FakeState::Playing);
    Advance(4.0);
    EXPECT_EQ(State(river), FakeState::Stopped);
    EXPECT_EQ(State(cave), FakeState::Playing);
}

TEST_F(MapMusicTest, TheSameTrackFadesOutAndInAgain) {
    maps->SetAmbientMusic("River");
    Advance(4.0);
    maps->SetAmbientMusic("River");
    EXPECT_FLOAT_EQ(sound->GetMusic("River")->volume, 0.0f);
    Advance(4.0);
    EXPECT_EQ(State(river), FakeState::Playing);
}

TEST_F(MapMusicTest, TransitionFadesAndUnknownTracks) {
    maps->FadeOutAmbient();  // no track yet: nothing
    maps->SetAmbientMusic("River");
    Advance(4.0);
    maps->FadeOutAndPauseAmbient();
    Advance(2.0);  // 0.7 a second
    EXPECT_EQ(State(river), FakeState::Paused);
    maps->FadeInAmbient();
    EXPECT_EQ(State(river), FakeState::Playing);
    maps->FadeOutAmbient();
    Advance(4.0);
    EXPECT_EQ(State(river), FakeState::Stopped);

    // A track the sound manager does not know is remembered and plays nothing.
    OutputCapture capture;
    maps->SetAmbientMusic("Silence");
    EXPECT_EQ(*maps->GetAmbientMusic(), "Silence");
    EXPECT_EQ(capture.Stderr(), "");
}

}  // namespace
