// A chunked map as the map manager loads it: the ".plf" branch of the load
// order with its camera and script, the working file's life, the map tick
// that streams around the player, the collision query and the two layers.

#include "world/maps/MapManager.h"

#include "core/DeferredTaskQueue.h"
#include "core/PropertyManager.h"
#include "support/ScriptTestSupport.h"
#include "world/characters/PlayerTrobin.h"
#include "world/maps/ChunkTestSupport.h"
#include "world/maps/LevelChunkFile.h"
#include "world/view/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using testsupport::PixelAt;
using testsupport::Rgba;
using testsupport::Lines;
using testsupport::OutputCapture;

// Each test writes its levels into the test folder's maps directory. Load returns the warnings as
// lines, so a test can require exactly the ones it expects.
class ChunkedMapTest : public maptest::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        maps = SetUpMapsInTestFolder();
    }

    void WriteLevel(const std::string& name, const plf::Level& level) {
        fs::create_directories(dir.path() / "maps");
        // The writer returns an empty string on success, and otherwise the error text, which the
        // assertion then shows.
        ASSERT_EQ(plf::WriteLevelFile((dir.path() / "maps" / (name + ".plf")).string(), level, 1), "");
    }
    std::vector<std::string> Load(const std::string& target) {
        maps->SetMapLoadTarget(target);
        OutputCapture capture;
        maps->LoadMapFile();
        return Lines(capture.Stderr());
    }
    Camera& DefaultCamera() { return *g().cameraManager->GetCameraByIndex(0); }
    PlayerTrobin& MakePlayer() {
        // A property manager is made only when none exists, so one set up earlier is kept.
        if (g().propertyManager == nullptr) g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
        return *g().player;
    }

    MapManager* maps = nullptr;
};

// The load turns the camera flat and bounds it by the grid: 3 chunks across times 256 gives a max
// X of 768, and 2 down gives a max Y of 512. CODE keeps what GetScriptCode returned while the
// script ran.
TEST_F(ChunkedMapTest, AChunkedMapLoadsAfterTheIsometricFileWithItsScriptAndCamera) {
    WriteLevel("Field", chunktest::PatternLevel(3, 2));
    dir.Write("scripts/Field.lua", "CODE = GetScriptCode()\n");
    DefaultCamera().SetIsometric(true);
    EXPECT_EQ(Load("Field"), std::vector<std::string>{});
    LevelChunkFile* level = maps->GetLevelChunkFile();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsReady());
    EXPECT_FALSE(maps->IsIsometric());
    EXPECT_EQ(maps->GetIsometricMap(), nullptr);
    EXPECT_EQ(maps->GetDefinedMap(), nullptr);
    EXPECT_EQ(Number("CODE"), -2);
    const Camera& camera = DefaultCamera();
    EXPECT_FALSE(camera.IsIsometric());
    EXPECT_EQ(camera.GetWidth(), g().screenWidth);
    EXPECT_EQ(camera.GetHeight(), g().screenHeight);
    EXPECT_EQ(camera.GetMinX(), 0);
    EXPECT_EQ(camera.GetMinY(), 0);
    EXPECT_EQ(camera.GetMaxX(), 768);
    EXPECT_EQ(camera.GetMaxY(), 512);
}

// A missing script only warns and the map still loads. A missing default camera fails the whole
// load, leaves no map and removes the working file.
TEST_F(ChunkedMapTest, MissingScriptOrCamera) {
    WriteLevel("Field", chunktest::PatternLevel(1, 1));
    EXPECT_EQ(Load("Field"), std::vector<std::string>{"No matching script file found."});
    EXPECT_NE(maps->GetLevelChunkFile(), nullptr);

    g().cameraManager->RemoveCamera("Default");
    EXPECT_EQ(Load("Field"), std::vector<std::string>{"Failed to find default camera!"});
    EXPECT_FALSE(maps->HasMap());
    EXPECT_FALSE(fs::exists(dir.path() / LevelChunkFile::kWorkingFileName));
}

TEST_F(ChunkedMapTest, TheWorkingFileLivesAsLongAsTheMap) {
    const plf::Level level = chunktest::PatternLevel(2, 1);
    WriteLevel("Field", level);
    const fs::path working = dir.path() / "ActiveChunks.pcf";
    // Unloading comes first, so the second round loads the same level again into a fresh working
    // file before the shutdown removes it.
    for (const bool byShutDown : {false, true}) {
        Load("Field");
        std::ifstream in(working, std::ios::binary);
        // The working file on disk must match, byte for byte, what the writer builds for the same
        // level.
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), plf::BuildWorkingFile(level));
        if (byShutDown) {
            g().Reset();
        } else {
            maps->UnloadMap();
        }
        EXPECT_FALSE(fs::exists(working)) << byShutDown;
    }
}

// With no player, one tick on a 3 by 3 grid loads all nine chunks and queues 9 * kStepCount steps.
// Running the queue dry must print nothing, because a step that cannot find its chunk prints.
TEST_F(ChunkedMapTest, QueuedStepsFindEveryChunkOfTheGridByColumnAndRow) {
    g().taskQueue = g().Own(std::make_unique<DeferredTaskQueue>(g()));
    WriteLevel("Block", chunktest::PatternLevel(3, 3));
    Load("Block");
    // Without a player the window lies at the grid's corner: all nine chunks.
    maps->HandleTransition(-1, -1, -1);
    ASSERT_EQ(maps->GetLevelChunkFile()->CountChunks(), 9);
    ASSERT_EQ(g().taskQueue->Count(), 9 * Chunk::kStepCount);
    OutputCapture capture;
    while (g().taskQueue->Count() > 0) g().taskQueue->RunWithBudget(0.0, true);
    EXPECT_EQ(capture.Stderr(), "") << "a step that missed its chunk says so";
}

TEST_F(ChunkedMapTest, TheMapTickStreamsAroundThePlayer) {
    g().taskQueue = g().Own(std::make_unique<DeferredTaskQueue>(g()));
    WriteLevel("Strip", chunktest::PatternLevel(8, 1));
    Load("Strip");
    LevelChunkFile& level = *maps->GetLevelChunkFile();
    PlayerTrobin& player = MakePlayer();
    player.SetGameMode(PlayerTrobin::kModeIsometric);

    // x = 7 * 256 + 100 = 1892 lies in chunk 7. The window then holds slots 3 to 7, reaching four
    // chunks west, and the grid's end cuts it on the east.
    player.SetPosition(7 * 256 + 100, 50, 0);
    maps->HandleTransition(-1, -1, -1);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(level.GetChunkInSlot(i, 0) != nullptr, i >= 3) << i;
    // The flat map moves the player on plain axes.
    EXPECT_FALSE(player.IsIsometricInput());

    // The queued steps run and change nothing: every chunk is whole.
    const Rgba before = PixelAt(level.GetChunkInSlot(5, 0)->GetGroundImage()->GetBitmap(), 44, 10);
    {
        OutputCapture capture;
        while (g().taskQueue->Count() > 0) g().taskQueue->RunWithBudget(0.0, true);
        EXPECT_EQ(capture.Stderr(), "");
    }
    EXPECT_EQ(PixelAt(level.GetChunkInSlot(5, 0)->GetGroundImage()->GetBitmap(), 44, 10), before);

    player.SetPosition(10, 50, 0);
    maps->HandleTransition(-1, -1, -1);
    // At x = 10, in chunk 0, the window holds slots 0 to 4 and slots 5 to 7 are dropped.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(level.GetChunkInSlot(i, 0) != nullptr, i <= 4) << i;
    // The map manager answers the collision query from the chunks.
    OutputCapture quiet;
    // Point (256, 16) has x and y both multiples of 16, so the pattern blocks it. Point (257, 16)
    // is free, and x = -1 lies off the map, which counts as blocked.
    EXPECT_TRUE(maps->IsBlocked(256, 16, 0));
    EXPECT_FALSE(maps->IsBlocked(257, 16, 0));
    EXPECT_TRUE(maps->IsBlocked(-1, 16, 0));
}

// An 8 by 8 grid is 2048 wide. With the player at 1500, 1500, the first tick moves the camera off
// 0, 0 and ends the pause.
TEST_F(ChunkedMapTest, TheFirstTickAfterATransitionSnapsTheCamera) {
    WriteLevel("Field", chunktest::PatternLevel(8, 8));
    Load("Field");
    PlayerTrobin& player = MakePlayer();
    player.SetPosition(1500, 1500, 0);
    Camera& camera = DefaultCamera();
    EXPECT_EQ(camera.GetLeft(), 0);
    g().paused = true;
    maps->HandleTransition(-1, -1, -1);
    EXPECT_FALSE(g().paused);
    EXPECT_GT(camera.GetLeft(), 0);
    EXPECT_GT(camera.GetTop(), 0);

    // Without a camera the pause still ends.
    g().cameraManager->RemoveCamera("Default");
    g().paused = true;
    maps->HandleTransition(-1, -1, -1);
    EXPECT_FALSE(g().paused);
}

// Pixel (300, 10) is chunk 1, local x 44, with blue 1 * 16 = 16. Since 300 % 8 is 4 it is ground
// and drawn in pass 0. Pixel 304 is a multiple of 8, so it is front: black after pass 0 and {48,
// 10, 16} after pass 1, and again black once the display is off.
TEST_F(ChunkedMapTest, TheFrontSquaresAreDrawnOverTheEntities) {
    WriteLevel("Field", chunktest::PatternLevel(2, 1));
    Load("Field");
    maps->HandleTransition(-1, -1, -1);
    const std::unique_ptr<BitmapWrapper> target = BitmapWrapper::Create(600, 256, nullptr);
    Camera camera(g(), 0, 0, 600, 256);
    target->ClearToBlack();
    maps->Draw(target.get(), &camera, 0);
    EXPECT_EQ(PixelAt(target->GetBitmap(), 300, 10), (Rgba{44, 10, 16, 255}));
    EXPECT_EQ(PixelAt(target->GetBitmap(), 304, 10), (Rgba{0, 0, 0, 255}));
    maps->Draw(target.get(), &camera, 1);
    EXPECT_EQ(PixelAt(target->GetBitmap(), 304, 10), (Rgba{48, 10, 16, 255}));
    maps->SetMapDisplayState(false);
    target->ClearToBlack();
    maps->Draw(target.get(), &camera, 1);
    EXPECT_EQ(PixelAt(target->GetBitmap(), 304, 10), (Rgba{0, 0, 0, 255}));
}

}  // namespace
