// The demo game's chunked fields, written by the build, loads with its script
// from the game folder, streams, blocks where its water and walls are and
// draws its two layers (saved as /tmp/vantrel-fields.png to be looked at);
// its cottage's stairs lead into the scripted cellar (a defined map) and
// back.

#include "world/maps/MapManager.h"

#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "support/ScriptTestSupport.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIManager.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/DefinedMap.h"
#include "world/maps/LevelChunkFile.h"
#include "world/maps/MapTestSupport.h"
#include "world/view/Camera.h"

#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::OutputCapture;

class DemoChunkedMapTest : public maptest::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maptest::SetUpImages(g(), dir);
        const std::string game = std::string(VANTREL_GAME_DIR) + "/";
        g().pathManager->AddPath("Maps", game + "Data/Maps/");
        g().pathManager->AddPath("MapScripts", game + "Data/Scripts/Maps/");
        g().cameraManager = g().Own(std::make_unique<CameraManager>("Default", 0, 0, 800, 600));
        maps = g().mapManager = g().Own(std::make_unique<MapManager>(L));
        g().aiManager = g().Own(std::make_unique<AIManager>());
        testsupport::RegisterFamilies(L, {MapScriptRows(), AIScriptRows()});
        maptest::SetUpCharacters(g(), L);
        for (const char* package : {"WardenFigure", "Torch"}) {
            g().aiManager->AddDrawingPackage(package, std::make_unique<AIDrawingPackage>());
        }
        // The scripts name their files from the game folder: the test's own
        // folder, where the working file goes, shows the game's data.
        fs::create_directory_symlink(fs::path(VANTREL_GAME_DIR) / "Data", dir.path() / "Data");
        EnterWorkingFolder(dir.path());
    }

    void PutPlayer(double x, double y) { g().player->SetPosition(static_cast<float>(x), static_cast<float>(y), 0.0f); }
    const CoordinateRecord& Player() { return g().player->GetCoordinates(); }

    MapManager* maps = nullptr;
};

TEST_F(DemoChunkedMapTest, TheFieldsStreamBlockAndDraw) {
    maps->SetMapLoadTarget("Fields");
    {
        OutputCapture capture;
        maps->LoadMapFile();
        EXPECT_EQ(capture.Stderr(), "");
    }
    LevelChunkFile* fields = maps->GetLevelChunkFile();
    ASSERT_NE(fields, nullptr);
    ASSERT_TRUE(fields->IsReady());
    EXPECT_EQ(fields->GetChunksAcross(), 6);
    EXPECT_EQ(fields->GetChunksDown(), 6);
    EXPECT_EQ(g().cameraManager->GetCameraByIndex(0)->GetMaxX(), 1536);
    EXPECT_DOUBLE_EQ(Player().centreX, 48.0);
    EXPECT_DOUBLE_EQ(Player().centreY, 800.0);

    maps->HandleTransition(-1, -1, -1);
    EXPECT_EQ(fields->CountChunks(), 25);
    EXPECT_EQ(fields->GetChunkInSlot(5, 0), nullptr);
    // The path is free, the bridge crosses; beyond the edge nothing passes.
    EXPECT_FALSE(maps->IsBlocked(48, 800, 0));
    EXPECT_FALSE(maps->IsBlocked(26 * 32 + 16, 22 * 32 + 16, 0));
    EXPECT_TRUE(maps->IsBlocked(-1, 800, 0));
    // The deep river and the ruins' walls are blocked along their rims only
    // (a blocked square shows blue on the front picture): a line across
    // meets a blocked square on each side, while the middle keeps its own
    // colours and is free.
    const auto blockedAcross = [&](int32_t fromX, int32_t toX, int32_t y) {
        std::vector<int32_t> blocked;
        for (int32_t x = fromX; x <= toX; ++x) {
            if (maps->IsBlocked(x, y, 0)) blocked.push_back(x);
        }
        return blocked;
    };
    const std::vector<int32_t> river = blockedAcross(28 * 32, 34 * 32, 10 * 32 + 16);
    ASSERT_FALSE(river.empty());
    EXPECT_LE(river.size(), 8u) << "the river is blocked along its rims only";
    EXPECT_GT(river.back() - river.front(), 20) << "both banks' rims";
    EXPECT_FALSE(maps->IsBlocked(31 * 32 + 16, 10 * 32 + 16, 0)) << "the river's middle";
    const std::vector<int32_t> wall = blockedAcross(6 * 32 - 8, 7 * 32 + 8, 33 * 32 + 16);
    EXPECT_EQ(wall.size(), 4u) << "a wall cell's two rims";
    EXPECT_FALSE(maps->IsBlocked(6 * 32 + 16, 33 * 32 + 16, 0)) << "the wall's middle";

    // The view around the start: grass and path under the player, crowns of
    // trees over it.
    Camera camera(0, 480, 800, 600);
    const std::unique_ptr<BitmapWrapper> picture = BitmapWrapper::Create(800, 600, nullptr);
    picture->ClearToBlack();
    maps->Draw(picture.get(), &camera, 0);
    const testsupport::Rgba path = testsupport::PixelAt(picture->GetBitmap(), 48, 320);
    EXPECT_GT(path.r, path.b + 40);
    maps->Draw(picture.get(), &camera, 1);
    if (al_init_image_addon()) al_save_bitmap("/tmp/vantrel-fields.png", picture->GetBitmap());
    int front = 0;
    for (int y = 0; y < 600; y += 4) {
        for (int x = 0; x < 800; x += 4) front += fields->GetChunkAt(x, 480 + y) != nullptr &&
                                                  fields->GetChunkAt(x, 480 + y)->GetLayerByte(x & 255, (480 + y) & 255) != 0;
    }
    EXPECT_GT(front, 500) << "tree crowns in front";
}

// The player's figure, made as at start-up, stands centred on the player in
// the flat fields (its shadow's middle), not where the isometric view would
// put its picture.
TEST_F(DemoChunkedMapTest, ThePlayersFigureStandsOnThePlayerInTheFlatFields) {
    g().player->SetHookedNPCScript("Data/Scripts/NPCs/Marzipel/Constructor.lua");
    {
        OutputCapture ignored;  // the figure's drawing packages are not filed here
        g().player->CreateHookedNPC();
    }
    maps->SetMapLoadTarget("Fields");
    maps->LoadMapFile();
    ASSERT_TRUE(Run("EM_NPC_SetActiveNPC('PlayerHookedNPC') NPC_SetPositionData(400, 300, 0)"));
    auto* figure = AsCharacter(g().entityManager->GetNPC("PlayerHookedNPC"));
    ASSERT_NE(figure, nullptr);
    Camera camera(0, 0, 800, 600);
    ASSERT_FALSE(camera.IsIsometric());
    const std::unique_ptr<BitmapWrapper> picture = BitmapWrapper::Create(800, 600, nullptr);
    figure->Draw(picture.get(), &camera);
    EXPECT_NEAR(figure->GetScreenX() + 16, 400, 1) << "the figure's middle";
    EXPECT_NEAR(figure->GetScreenY() + 48, 304, 2) << "the figure's feet";

    // Back in an isometric room the figure is placed for that view again.
    ASSERT_TRUE(Run("MarzipelView(true)"));
    camera.SetIsometric(true);
    figure->Draw(picture.get(), &camera);
    EXPECT_EQ(figure->GetScreenX(), 400 + 8 - (300 - 56) + 225);
}

TEST_F(DemoChunkedMapTest, TheCottageStairsLeadIntoTheCellarAndBack) {
    maps->SetMapLoadTarget("Fields");
    maps->LoadMapFile();
    PutPlayer(1376, 350);
    std::string lines;
    {
        OutputCapture capture;
        g().aiManager->UpdateFloatingPackages();
        lines = capture.Stderr();
    }
    // Only the cellar's walls said what they set.
    for (const std::string& line : testsupport::Lines(lines)) EXPECT_EQ(line.rfind("Set clipping ", 0), 0u) << line;
    const DefinedMap* cellar = maps->GetDefinedMap();
    ASSERT_NE(cellar, nullptr);
    EXPECT_EQ(cellar->GetWidth(), 1024);
    EXPECT_EQ(cellar->GetHeight(), 768);
    EXPECT_TRUE(maps->IsBlocked(10, 10, 0));
    EXPECT_FALSE(maps->IsBlocked(200, 200, 0));
    EXPECT_TRUE(maps->IsBlocked(380, 350, 0)) << "a pillar";
    EXPECT_DOUBLE_EQ(Player().centreX, 880.0);
    EXPECT_DOUBLE_EQ(Player().centreY, 140.0);
    EXPECT_EQ(g().entityManager->GetEntityCount(), 25);
    // The torches flicker.
    const NonPlayingCharacter* torch = AsCharacter(g().entityManager->GetNPC("NorthTorch0"));
    ASSERT_NE(torch, nullptr);
    g().aiManager->UpdateFloatingPackages();
    const int32_t timer = torch->AnimTimer;
    g().aiManager->UpdateFloatingPackages();
    EXPECT_EQ(torch->AnimTimer, timer + 1);
    EXPECT_EQ(torch->AnimDirection, 0);

    PutPlayer(940, 80);
    g().aiManager->UpdateFloatingPackages();
    ASSERT_NE(maps->GetLevelChunkFile(), nullptr);
    EXPECT_DOUBLE_EQ(Player().centreX, 1376.0);
    EXPECT_DOUBLE_EQ(Player().centreY, 420.0);
    EXPECT_FALSE(maps->IsBlocked(1376, 420, 0));

    // The western end of the path leads back to DebugRoom.
    PutPlayer(10, 800);
    {
        OutputCapture quiet;
        g().aiManager->UpdateFloatingPackages();
    }
    EXPECT_EQ(*maps->GetLoadTarget(), "DebugRoom");
    EXPECT_TRUE(maps->IsIsometric());
}

}  // namespace
