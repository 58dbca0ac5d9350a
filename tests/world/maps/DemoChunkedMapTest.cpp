// The demo game's chunked fields, written by the build, loads with its script
// from the game folder, streams, blocks where its water and walls are and
// draws its two layers (saved as /tmp/vantrel-fields.png to be looked at);
// its cottage's stairs lead into the scripted cellar (a defined map) and
// back, walked by the keys as the README tells; and no spot of either holds
// the player fast.

#include "world/maps/MapManager.h"

#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "support/ScriptTestSupport.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIManager.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/ai/Animation.h"
#include "world/maps/Chunk.h"
#include "world/maps/DefinedMap.h"
#include "world/maps/DemoWalkSupport.h"
#include "world/maps/LevelChunkFile.h"
#include "world/maps/MapTestSupport.h"
#include "world/objects/ObjectBindings.h"
#include "world/view/Camera.h"

#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::OutputCapture;
using namespace walktest;

// The whole of a chunked level in memory, every chunk read through the
// engine's own reader, as the map the player walks on (the map manager keeps
// only the chunks around the player).
class WholeLevel final : public CollisionMap {
public:
    explicit WholeLevel(const std::string& path) : file_(*EngineGlobals::Instance(), "WholeLevel.pcf") {
        if (file_.Open(path) != 0) return;
        for (int32_t cx = 0; cx < file_.GetChunksAcross(); ++cx) {
            for (int32_t cy = 0; cy < file_.GetChunksDown(); ++cy) {
                auto chunk = std::make_unique<Chunk>(cx, cy, 0, *EngineGlobals::Instance());
                file_.LoadChunk(chunk.get(), cx, cy);
                chunks_.push_back(std::move(chunk));
            }
        }
    }
    bool IsReady() const { return !chunks_.empty(); }
    bool IsBlocked(int32_t x, int32_t y, int32_t) const override {
        if (x < 0 || y < 0 || x >= file_.GetChunksAcross() * Chunk::kSize || y >= file_.GetChunksDown() * Chunk::kSize) {
            return true;
        }
        const size_t slot = static_cast<size_t>((x / Chunk::kSize) * file_.GetChunksDown() + y / Chunk::kSize);
        return chunks_[slot]->IsClipped(x % Chunk::kSize, y % Chunk::kSize);
    }
    bool IsBlockedAlt(int32_t x, int32_t y, int32_t z) const override { return IsBlocked(x, y, z); }
    bool IsIsometric() const override { return false; }

private:
    LevelChunkFile file_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
};

class DemoChunkedMapTest : public maptest::WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maptest::SetUpImages(g(), dir);
        const std::string game = std::string(VANTREL_GAME_DIR) + "/";
        g().pathManager->AddPath("Maps", game + "Data/Maps/");
        g().pathManager->AddPath("MapScripts", game + "Data/Scripts/Maps/");
        g().cameraManager = g().Own(std::make_unique<CameraManager>(g(), "Default", 0, 0, 800, 600));
        maps = g().mapManager = g().Own(std::make_unique<MapManager>(g(), L));
        g().aiManager = g().Own(std::make_unique<AIManager>(g()));
        testsupport::RegisterFamilies(L, {MapScriptRows(), AIScriptRows()});
        keyboard = g().keyboardManager = g().Own(std::make_unique<KeyboardManager>());
        maptest::SetUpCharacters(g(), L, keyboard);
        for (const char* package : {"WardenFigure", "Torch"}) {
            g().aiManager->AddDrawingPackage(package, std::make_unique<AIDrawingPackage>(g()));
        }
        // The cellar's room and its stairs up: static animations of the
        // pictures the start-up scripts file.
        testsupport::RegisterFamilies(L, {ObjectScriptRows(), StaticAnimationScriptRows()});
        for (const char* animation : {"CellarStairsUp", "CellarFloor"}) {
            g().aiManager->AddAnimation(animation, std::make_unique<Animation>(g()));
        }
        // The scripts name their files from the game folder: the test's own
        // folder, where the working file goes, shows the game's data.
        fs::create_directory_symlink(fs::path(VANTREL_GAME_DIR) / "Data", dir.path() / "Data");
        EnterWorkingFolder(dir.path());
    }

    void PutPlayer(double x, double y) { g().player->SetPosition(static_cast<float>(x), static_cast<float>(y), 0.0f); }
    const CoordinateRecord& Player() { return g().player->GetCoordinates(); }

    // One world tick with these keys down: the player, the characters and
    // objects, the floating packages (the ways out of the fields and the
    // cellar) and the map's tick (streaming, the flat game mode), in the
    // main loop's order.
    void Tick(std::initializer_list<int> keys) {
        keyboard->UpdateActions(keyboardtest::StateWith(keys));
        g().player->Update();
        g().entityManager->UpdateAll();
        g().aiManager->UpdateFloatingPackages();
        maps->HandleTransition(-1, -1, -1);
    }
    // Holds the keys until the condition holds; false when it never did.
    bool HoldUntil(std::initializer_list<int> keys, int maxTicks, const std::function<bool()>& arrived) {
        for (int tick = 0; tick < maxTicks; ++tick) {
            if (arrived()) return true;
            Tick(keys);
        }
        return arrived();
    }
    bool InCellar() const { return maps->GetDefinedMap() != nullptr; }
    bool InFields() const { return maps->GetLevelChunkFile() != nullptr; }

    MapManager* maps = nullptr;
    KeyboardManager* keyboard = nullptr;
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
    // The player starts on the path, well clear of its western end.
    EXPECT_DOUBLE_EQ(Player().centreX, 192.0);
    EXPECT_DOUBLE_EQ(Player().centreY, 736.0);

    maps->HandleTransition(-1, -1, -1);
    EXPECT_EQ(fields->CountChunks(), 25);
    EXPECT_EQ(fields->GetChunkInSlot(5, 0), nullptr);
    // The path is free, the bridge crosses; beyond the edge nothing passes.
    EXPECT_FALSE(maps->IsBlocked(192, 736, 0));
    EXPECT_FALSE(maps->IsBlocked(26 * 32 + 16, 22 * 32 + 16, 0));
    EXPECT_TRUE(maps->IsBlocked(-1, 736, 0));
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
    Camera camera(g(), 0, 480, 800, 600);
    const std::unique_ptr<BitmapWrapper> picture = BitmapWrapper::Create(800, 600, nullptr);
    picture->ClearToBlack();
    maps->Draw(picture.get(), &camera, 0);
    const testsupport::Rgba path = testsupport::PixelAt(picture->GetBitmap(), 192, 736 - 480);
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
    Camera camera(g(), 0, 0, 800, 600);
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
    PutPlayer(672, 384);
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
    EXPECT_DOUBLE_EQ(Player().centreX, 192.0);
    EXPECT_DOUBLE_EQ(Player().centreY, 176.0);
    // 23 torches, the warden, the room's picture and that of the stairs up;
    // the room's lies under everything else.
    EXPECT_EQ(g().entityManager->GetEntityCount(), 26);
    EXPECT_NE(g().entityManager->GetObject("StairsUp"), nullptr);
    RootEntity* room = g().entityManager->GetObject("Room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetDrawDepth(), 0);
    // The torches flicker.
    const NonPlayingCharacter* torch = AsCharacter(g().entityManager->GetNPC("NorthTorch1"));
    ASSERT_NE(torch, nullptr);
    g().aiManager->UpdateFloatingPackages();
    const int32_t timer = torch->AnimTimer;
    g().aiManager->UpdateFloatingPackages();
    EXPECT_EQ(torch->AnimTimer, timer + 1);
    EXPECT_EQ(torch->AnimDirection, 0);

    PutPlayer(96, 80);
    g().aiManager->UpdateFloatingPackages();
    ASSERT_NE(maps->GetLevelChunkFile(), nullptr);
    EXPECT_DOUBLE_EQ(Player().centreX, 576.0);
    EXPECT_DOUBLE_EQ(Player().centreY, 384.0);
    EXPECT_FALSE(maps->IsBlocked(576, 384, 0));

    // The western end of the path leads back to DebugRoom.
    PutPlayer(10, 736);
    {
        OutputCapture quiet;
        g().aiManager->UpdateFloatingPackages();
    }
    EXPECT_EQ(*maps->GetLoadTarget(), "DebugRoom");
    EXPECT_TRUE(maps->IsIsometric());
}

// The way the README tells it, by the keys, tick by tick: east along the
// path to the lane, up the lane and the rug onto the stairs, down into the
// cellar; there to the stairs up in the north-west corner and back into the
// cottage; out of its door and west along the path to DebugRoom. Where the
// player arrives, walking on the way it came does not lead straight back.
TEST_F(DemoChunkedMapTest, ThePathLeadsByTheKeysIntoTheCellarAndBack) {
    maps->SetMapLoadTarget("Fields");
    maps->LoadMapFile();
    auto x = [this] { return Player().centreX; };
    auto y = [this] { return Player().centreY; };
    auto capture = std::make_unique<OutputCapture>();

    ASSERT_TRUE(HoldUntil({kRight}, 600, [&] { return x() >= 672; })) << x();
    EXPECT_DOUBLE_EQ(y(), 736.0) << "the path runs straight east";
    ASSERT_TRUE(HoldUntil({kUp}, 600, [&] { return InCellar(); })) << x() << ", " << y();
    EXPECT_DOUBLE_EQ(x(), 192.0);
    EXPECT_DOUBLE_EQ(y(), 176.0);
    EXPECT_FALSE(HoldUntil({kUp}, 120, [&] { return !InCellar(); })) << "up from the arrival leads back up";
    EXPECT_FALSE(HoldUntil({kRight}, 60, [&] { return !InCellar(); }));

    ASSERT_TRUE(HoldUntil({kLeft}, 600, [&] { return InFields(); })) << x() << ", " << y();
    EXPECT_DOUBLE_EQ(x(), 576.0);
    EXPECT_DOUBLE_EQ(y(), 384.0);
    for (const std::initializer_list<int> keys :
         {std::initializer_list<int>{kLeft}, {kUp}, {kUp, kLeft}, {kDown}}) {
        EXPECT_FALSE(HoldUntil(keys, 90, [&] { return !InFields(); })) << "back down the stairs";
    }

    ASSERT_TRUE(HoldUntil({kDown}, 300, [&] { return y() >= 500; })) << x() << ", " << y();
    ASSERT_TRUE(HoldUntil({kRight}, 300, [&] { return x() >= 672; })) << x() << ", " << y();
    ASSERT_TRUE(HoldUntil({kDown}, 300, [&] { return y() >= 736; })) << "out of the door: " << x() << ", " << y();
    // Only the cellar's walls and pillars said what they set.
    const std::vector<std::string> lines = testsupport::Lines(capture->Stderr());
    EXPECT_EQ(lines.size(), 6u);
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("Set clipping ", 0), 0u) << line;
    capture = std::make_unique<OutputCapture>();  // DebugRoom's own pictures are not filed here
    EXPECT_TRUE(HoldUntil({kLeft}, 900, [&] { return maps->IsIsometric(); })) << x() << ", " << y();
    capture.reset();
    EXPECT_EQ(*maps->GetLoadTarget(), "DebugRoom");
}

// Every spot the player can walk to in the fields (the whole level at once)
// and in the cellar, from every place their scripts put the player, lets
// the player walk on in some direction.
TEST_F(DemoChunkedMapTest, NoSpotOfTheFieldsOrTheCellarHoldsThePlayerFast) {
    const WholeLevel fields(std::string(VANTREL_GAME_DIR) + "/Data/Maps/Fields.plf");
    ASSERT_TRUE(fields.IsReady());
    PlayerTrobin& player = *g().player;
    player.SetGameMode(0);
    player.SetCollisionMap(&fields);
    const Search outside = FindSpotsThatHoldFast(*keyboard, player, {{192, 736, 0}, {576, 384, 0}}, 16, false);
    EXPECT_GT(outside.reached.size(), 5000u) << "most of the fields are open ground";
    for (const Spot& spot : outside.heldFast) ADD_FAILURE() << "the fields hold the player fast at " << Describe(spot);
    // Nor does any way lead into the river or into a wall, not even under a
    // tree's crown: the middles of the river along its course, of the
    // ruins' wall and of the cottage's west wall.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{
             {992, 144}, {976, 528}, {1008, 336}, {720, 1040}, {736, 1296}, {208, 1072}, {432, 432}}) {
        EXPECT_FALSE(outside.Reached(x, y, 12)) << x << ", " << y;
    }

    maps->SetMapLoadTarget("Fields");
    maps->LoadMapFile();
    PutPlayer(672, 384);
    {
        OutputCapture quiet;
        g().aiManager->UpdateFloatingPackages();
    }
    ASSERT_TRUE(InCellar());
    player.SetCollisionMap(nullptr);
    const Search cellar = FindSpotsThatHoldFast(*keyboard, player, {{192, 176, 0}}, 8, false);
    EXPECT_GT(cellar.reached.size(), 8000u) << "the whole floor but the pillars";
    EXPECT_FALSE(cellar.Reached(384, 352, 30)) << "inside a pillar";
    for (const Spot& spot : cellar.heldFast) ADD_FAILURE() << "the cellar holds the player fast at " << Describe(spot);
}

}  // namespace
