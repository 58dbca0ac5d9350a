// The demo game's maps, written by the build, load with their textures and
// scripts from the game folder and draw. The pictures are saved as PNG files
// (/tmp/vantrel-iso.png and /tmp/vantrel-iso-riverside.png) to be looked at.
// A buck from where the README says to stand sends the ball flying, and no
// spot of either map holds the player fast.

#include "world/maps/MapManager.h"

#include "combat/EnemyPrototype.h"
#include "core/GameRandom.h"
#include "core/PathManager.h"
#include "core/PropertyManager.h"
#include "support/ScriptTestSupport.h"
#include "world/ai/AIDrawingList.h"
#include "world/ai/AIManager.h"
#include "world/view/BackgroundManager.h"
#include "world/view/Camera.h"
#include "world/entities/EntityManager.h"
#include "world/maps/DemoWalkSupport.h"
#include "world/maps/MapTestSupport.h"
#include "world/characters/NPCWorldEnemy.h"
#include "world/characters/PlayerTrobin.h"
#include "world/ai/Animation.h"
#include "world/objects/ObjectBindings.h"
#include "world/objects/ObjectItem.h"
#include "world/objects/ObjectStaticAnimation.h"
#include "world/objects/ObjectStaticTransition.h"

#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The scenery the first map's script spawns, filed as the start-up catalogue
// script files it (stand-in pictures of the right width).
void FileScenery(DataLibrary& library) {
    library.AddSection("Images");
    library.AddCatalogue("Images", "Background");
    library.AddHeading("Images", "Background", "Scenery");
    for (const char* name : {"FarHills", "NearHills"}) {
        library.Register("Images", "Background", "Scenery", name, BitmapWrapper::Create(800, 100, nullptr));
    }
}

// The ball's picture, as the start-up script files it.
void FileObjectPictures(DataLibrary& library) {
    library.AddCatalogue("Images", "Objects");
    library.AddHeading("Images", "Objects", "Items");
    library.Register("Images", "Objects", "Items", "Ball", BitmapWrapper::Create(32, 32, nullptr));
}

// The kinds of monster the maps' world enemies bring, filed as the start-up
// enemy script files them.
void FileEnemies(DataLibrary& library) {
    library.AddSection("Enemies");
    library.AddCatalogue("Enemies", "StratumZero");
    library.AddHeading("Enemies", "StratumZero", "Normal");
    for (const char* name : {"Metaform", "Metalite"}) {
        library.Register("Enemies", "StratumZero", "Normal", name, std::make_unique<EnemyPrototype>());
    }
}

class DemoMapsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        maptest::SetUpImages(g(), dir);
        const std::string game = std::string(VANTREL_GAME_DIR) + "/";
        g().pathManager->AddPath("Maps", game + "Data/Maps/");
        g().pathManager->AddPath("MapScripts", game + "Data/Scripts/Maps/");
        maps = g().mapManager = g().Own(std::make_unique<MapManager>(g(), L));
        testsupport::RegisterFamilies(L, {MapScriptRows()});
        g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        FileScenery(*g().dataLibrary);
        FileObjectPictures(*g().dataLibrary);
        FileEnemies(*g().dataLibrary);
        backgrounds = g().backgroundManager = g().Own(std::make_unique<BackgroundManager>(g()));
        // The first map's script starts a floating package (its clock).
        g().aiManager = g().Own(std::make_unique<AIManager>(g()));
        testsupport::RegisterFamilies(L, {BackgroundScriptRows(), AIScriptRows()});
        // The first map places the player and makes its characters, which
        // show their own figures' drawing packages (filed by the start-up
        // scripts).
        keyboard = g().keyboardManager = g().Own(std::make_unique<KeyboardManager>());
        maptest::SetUpCharacters(g(), L, keyboard);
        testsupport::RegisterFamilies(L, {WorldEnemyScriptRows(), PlayerSetPositionScriptRow(), PropertyScriptRows()});
        for (const char* figure : {"OswinFigure", "WardenFigure", "MetaformFigure"})
            g().aiManager->AddDrawingPackage(figure, std::make_unique<AIDrawingPackage>(g()));
        g().aiManager->AddAnimation("TorchFlame", std::make_unique<Animation>(g()));
        RegisterObjectRouter();
        testsupport::RegisterFamilies(L, {ObjectScriptRows(), ItemScriptRows(), StaticAnimationScriptRows(),
                                          StaticTransitionScriptRows(), ScriptDrivenObjectScriptRows()});
        // The first visit dresses the engine's game windows, which belong to
        // the GUI this fixture leaves out.
        ASSERT_TRUE(Run("GameWindowsDressed = true"));
        // The maps' scripts name other scripts from the game's folder.
        before_ = fs::current_path();
        fs::current_path(VANTREL_GAME_DIR);
        heading = maptest::TextureHeading(game + "Data/StandardTextures.sif");
        maps->SetTextureHeading(heading.get());
        maps->BuildLookupList();
    }

    // Loads the map and draws it through a camera of the test's own onto a
    // new image, which is saved as a PNG.
    std::unique_ptr<BitmapWrapper> LoadAndDraw(const char* name, Camera& camera, const char* png) {
        maps->SetMapLoadTarget(name);
        // Map scripts name the game's other scripts from the game folder.
        const fs::path before = fs::current_path();
        fs::current_path(VANTREL_GAME_DIR);
        testsupport::OutputCapture capture;
        maps->LoadMapFile();
        const std::string err = capture.Stderr();
        std::error_code ignored;
        fs::current_path(before, ignored);
        EXPECT_EQ(err, "") << name;
        EXPECT_TRUE(maps->HasMap()) << name;
        std::unique_ptr<BitmapWrapper> picture = BitmapWrapper::Create(camera.GetWidth(), camera.GetHeight(), nullptr);
        picture->ClearToBlack();
        maps->Draw(picture.get(), &camera, 0);
        if (al_init_image_addon()) al_save_bitmap(png, picture->GetBitmap());
        return picture;
    }

    // The colour at the middle of a floor tile's top face.
    static testsupport::Rgba TopMiddle(const BitmapWrapper& picture, const Camera& camera, int x, int y, int z) {
        const IsometricMap::ScreenPoint p =
            IsometricMap::TileScreenPoint(x, y, z, camera.GetLeft(), camera.GetTop());
        return testsupport::PixelAt(picture.GetBitmap(), p.x, p.y - 15);
    }

    void TearDown() override {
        std::error_code ignored;
        fs::current_path(before_, ignored);
        ScriptTest::TearDown();
    }

    template <class T>
    T* Object(const char* name) {
        return dynamic_cast<T*>(g().entityManager->GetObject(name));
    }

    // One world tick with these keys down: the player, then the characters
    // and objects (the ball's flight), in the main loop's order.
    void Tick(std::initializer_list<int> keys) {
        keyboard->UpdateActions(keyboardtest::StateWith(keys));
        g().player->Update();
        g().entityManager->UpdateAll();
    }

    MapManager* maps = nullptr;
    KeyboardManager* keyboard = nullptr;
    BackgroundManager* backgrounds = nullptr;
    std::unique_ptr<HeadingList> heading;
    fs::path before_;
};

TEST_F(DemoMapsTest, DebugRoomLoadsRunsItsScriptAndDraws) {
    ASSERT_TRUE(fs::exists(fs::path(VANTREL_GAME_DIR) / "Data" / "Maps" / "DebugRoom.slf"));
    Camera camera(g(), -40, 80, 760, 520);
    const std::unique_ptr<BitmapWrapper> picture = LoadAndDraw("DebugRoom", camera, "/tmp/vantrel-iso.png");
    EXPECT_EQ(maps->GetEnvironmentVariables().GetInt("DebugRoomVisits"), 1);
    EXPECT_EQ(*maps->GetAmbientMusic(), "StratumOne");
    EXPECT_EQ(maps->GetLookupCount(), 7);  // every texture the room names is in the archive
    // The player starts just above the floor, whose top is at height -32;
    // two characters stand in the room, on that floor.
    EXPECT_FLOAT_EQ(g().player->ZPos(), -40.0f);
    EXPECT_FALSE(maps->IsBlocked(192, 160, -33));
    EXPECT_TRUE(maps->IsBlocked(192, 160, -31));
    for (const char* name : {"Oswin", "Warden"}) {
        NonPlayingCharacter* npc = AsCharacter(g().entityManager->GetNPC(name));
        ASSERT_NE(npc, nullptr) << name;
        EXPECT_DOUBLE_EQ(npc->GetCoordinates().boxZMax, -32.0) << name;
        // Each shows its own figure, so the two are told apart at a glance.
        ASSERT_NE(npc->GetDrawingList(), nullptr) << name;
        const AIDrawingList::Entry* body = npc->GetDrawingList()->FindEntry("Body");
        ASSERT_NE(body, nullptr) << name;
        EXPECT_EQ(body->package, g().aiManager->GetDrawingPackage(std::string(name) + "Figure")) << name;
    }
    EXPECT_TRUE(AsCharacter(g().entityManager->GetNPC("Oswin"))->GetDialoguePath().has_value());

    // Its things: a ball, two torches, the doorway to the meadow and the
    // marker where the meadow's way back arrives, and the warden's beacon.
    const ObjectItem* ball = Object<ObjectItem>("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->GetImage(), nullptr);
    for (const char* name : {"DoorTorchWest", "DoorTorchEast"}) {
        const ObjectStaticAnimation* torch = Object<ObjectStaticAnimation>(name);
        ASSERT_NE(torch, nullptr) << name;
        EXPECT_TRUE(torch->IsPlaying()) << name;
    }
    const ObjectStaticTransition* doorway = Object<ObjectStaticTransition>("Doorway");
    ASSERT_NE(doorway, nullptr);
    EXPECT_EQ(doorway->GetMap(), "Riverside");
    EXPECT_EQ(doorway->GetEntity(), "FromDebugRoom");
    EXPECT_NE(Object<ObjectStaticPosition>("FromRiverside"), nullptr);
    // The player starts outside the doorway and the arrival marker too.
    const CoordinateRecord& start = g().player->GetCoordinates();
    for (const ObjectStaticTransition::Shape& shape : doorway->GetShapes()) {
        EXPECT_FALSE(ObjectStaticTransition::IsPlayerInConstruct(*g().player, shape));
        EXPECT_GT(96, static_cast<int>(shape.data[3]));
    }
    EXPECT_GT(start.centreY, 96.0);

    // The beacon makes the warden blink: hidden for 15 ticks, then shown.
    const NonPlayingCharacter* warden = AsCharacter(g().entityManager->GetNPC("Warden"));
    std::string blinks;
    for (int tick = 1; tick <= 60; ++tick) {
        g().entityManager->UpdateAll();
        if (tick % 15 == 0) blinks += warden->IsDisplaySuppressed() ? "off " : "on ";
    }
    EXPECT_EQ(blinks, "off on off on ");

    // Stone floor is grey, the pool blue, the grass green.
    const testsupport::Rgba stone = TopMiddle(*picture, camera, 5, 2, 0);
    EXPECT_GT(stone.r, 50);
    EXPECT_NEAR(stone.r, stone.b, 20);
    EXPECT_NEAR(stone.g, stone.b, 20);
    const testsupport::Rgba water = TopMiddle(*picture, camera, 4, 3, 0);
    EXPECT_GT(water.b, water.r + 60);
    const testsupport::Rgba grass = TopMiddle(*picture, camera, 3, 8, 0);
    EXPECT_GT(grass.g, grass.r + 40);
    // The hole in the floor blocks; the platform's top is free above it.
    EXPECT_TRUE(maps->IsBlocked(10 * 32 + 5, 6 * 32 + 5, -40));
    EXPECT_FALSE(maps->IsBlocked(5 * 32, 5 * 32, -40));
    EXPECT_TRUE(maps->IsBlocked(8 * 32, 4 * 32, -40));
    EXPECT_FALSE(maps->IsBlocked(8 * 32, 4 * 32, -70));
    // Two ranges of hills wrap around behind the room.
    EXPECT_TRUE(maps->GetBackgroundDisplayState());
    ASSERT_EQ(backgrounds->GetCount(), 2);
    EXPECT_TRUE(backgrounds->GetObjectAt(0)->IsModulo());
    EXPECT_TRUE(backgrounds->GetObjectAt(1)->IsModulo());
    EXPECT_LT(backgrounds->GetObjectAt(0)->GetHorizontalFactor(), backgrounds->GetObjectAt(1)->GetHorizontalFactor())
        << "the far range moves slower";
    // Loading again counts the visit, and makes no second set of hills.
    maps->LoadMapFile();
    EXPECT_EQ(maps->GetEnvironmentVariables().GetInt("DebugRoomVisits"), 2);
    EXPECT_EQ(backgrounds->GetCount(), 2);
}

TEST_F(DemoMapsTest, RiversideLoadsAndDraws) {
    Camera camera(g(), -160, 40, 800, 600);
    maps->SetBackgroundDisplayState(true);
    const std::unique_ptr<BitmapWrapper> picture =
        LoadAndDraw("Riverside", camera, "/tmp/vantrel-iso-riverside.png");
    EXPECT_FALSE(maps->GetBackgroundDisplayState()) << "the meadow shows no scenery";
    const testsupport::Rgba water = TopMiddle(*picture, camera, 8, 0, 0);
    EXPECT_GT(water.b, water.r + 60);
    const testsupport::Rgba bridge = TopMiddle(*picture, camera, 7, 6, 0);
    EXPECT_GT(bridge.r, bridge.b + 30);
    // Where DebugRoom's doorway leads, and the way back, marked by a torch.
    EXPECT_NE(Object<ObjectStaticPosition>("FromDebugRoom"), nullptr);
    const ObjectStaticTransition* back = Object<ObjectStaticTransition>("WayBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMap(), "DebugRoom");
    EXPECT_EQ(back->GetEntity(), "FromRiverside");
    EXPECT_TRUE(Object<ObjectStaticAnimation>("WayBackTorch")->IsPlaying());
    // A Metaform roams the far meadow: it senses the player some steps away
    // and fights when touched, and brings one or two monsters along.
    NPCWorldEnemy* metaform = AsWorldEnemy(g().entityManager->GetNPC("Metaform"));
    ASSERT_NE(metaform, nullptr);
    EXPECT_EQ(metaform->GetDetectRange(), 140);
    EXPECT_EQ(metaform->GetAggroRange(), 14);
    EXPECT_FALSE(metaform->DerivesDetectRange());
    EXPECT_EQ(metaform->GetMaxSpawns(), 2);
    EXPECT_EQ(metaform->GetMobs().size(), 2u);
    EXPECT_EQ(metaform->GetDefaultScript(), "Data/Scripts/NPCs/Enemies/Metaform/Roam.lua");
    EXPECT_DOUBLE_EQ(metaform->GetCoordinates().boxZMax, -32.0) << "on the meadow's floor";
}

// What "-skiptitle" does at start-up, from the game folder: the path script
// and the map set-up script (run by the catalogue script) prepare the
// textures and name the first map, and the load then finds the map, its
// textures and its script without a word.
TEST_F(DemoMapsTest, StartUpScriptsPrepareTheFirstMap) {
    g().mapManager = nullptr;
    g().pathManager = g().Own(std::make_unique<PathManager>(g().localPath));
    // As at start-up, the image manager is made over the path manager.
    g().imageManager = g().Own(std::make_unique<ExternalImageManager>(g().pathManager, g().openGLMode));
    g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
    FileScenery(*g().dataLibrary);
    FileObjectPictures(*g().dataLibrary);
    MapManager* fresh = g().mapManager = g().Own(std::make_unique<MapManager>(g(), L));
    testsupport::RegisterFamilies(
        L, {PathScriptRows(), DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows(), MapScriptRows()});

    const fs::path before = fs::current_path();
    fs::current_path(VANTREL_GAME_DIR);
    testsupport::OutputCapture capture;
    EXPECT_TRUE(lm->ExecuteScript("Paths.lua", -1));
    // The archive's inflated copy goes to the test's folder, not the game's.
    g().pathManager->SetPath("Decompress", Dir());
    EXPECT_TRUE(lm->ExecuteScript("Data/Scripts/System/Loading/Maps.lua", -1));
    fresh->LoadMapFile();
    const std::string err = capture.Stderr();
    std::error_code ignored;
    fs::current_path(before, ignored);

    EXPECT_EQ(err, "");
    ASSERT_TRUE(fresh->GetLoadTarget().has_value());
    EXPECT_EQ(*fresh->GetLoadTarget(), "DebugRoom");
    EXPECT_TRUE(fresh->HasMap());
    EXPECT_EQ(fresh->GetLookupCount(), 7);
    EXPECT_EQ(fresh->GetEnvironmentVariables().GetInt("DebugRoomVisits"), 1);
}

// The README: stand on the sand square at the room's front edge, beside the
// ball, and press Z; after walking left, step right first (the kick goes to
// the right, or to the upper left after walking left). From every part of
// the square the ball flies off on the first try.
TEST_F(DemoMapsTest, ABuckFromTheSandSquareSendsTheBallFlying) {
    using namespace walktest;
    struct Case {
        float x, y;                       // where the player stands on the sand
        std::vector<int> came;            // the keys it last walked with
        bool stepRight;                   // then a step right
        bool flies;
    };
    const Case cases[] = {
        {208, 304, {kRight}, false, true},       {194, 290, {kDown}, false, true},
        {222, 290, {kUp}, false, true},          {194, 314, {kRight}, false, true},
        {220, 314, {kDown, kRight}, false, true}, {208, 296, {kUp, kRight}, false, true},
        {208, 304, {kLeft}, false, false},       {208, 304, {kUp, kLeft}, true, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        {
            testsupport::OutputCapture quiet;
            maps->SetMapLoadTarget("DebugRoom");
            maps->LoadMapFile();
        }
        ObjectItem* ball = Object<ObjectItem>("Ball");
        ASSERT_NE(ball, nullptr);
        const int32_t ballX = ball->Bounds().x;
        g().player->SetPosition(c.x, c.y, -40);
        for (int tick = 0; tick < 30; ++tick) Tick({});
        ALLEGRO_KEYBOARD_STATE came{};
        for (int key : c.came) keyboardtest::SetKey(came, key);
        keyboard->UpdateActions(came);
        g().player->Update();
        g().entityManager->UpdateAll();
        if (c.stepRight) Tick({kRight});
        for (int tick = 0; tick < 3; ++tick) Tick({});
        const Spot stood = Where(*g().player);
        EXPECT_TRUE(stood.x >= 192 && stood.x < 224 && stood.y >= 288 && stood.y < 320) << Describe(stood);
        Tick({kBuck});
        for (int tick = 0; tick < 90; ++tick) Tick({});
        if (c.flies) {
            EXPECT_GT(ball->Bounds().x, ballX + 16) << "the ball flew east";
        } else {
            EXPECT_EQ(ball->Bounds().x, ballX) << "the kick went the other way";
        }
    }
}

// Every spot of DebugRoom and of the meadow the player can walk or jump to,
// from every place their scripts put the player, lets the player walk on in
// some direction.
TEST_F(DemoMapsTest, NoSpotOfTheRoomOrTheMeadowHoldsThePlayerFast) {
    using namespace walktest;
    struct Place {
        const char* map;
        std::vector<Spot> starts;
        int grid;
        size_t atLeast;
    };
    const Place places[] = {
        {"DebugRoom", {{192, 160, -40}, {192, 96, -40}}, 8, 1500},
        {"Riverside", {{96, 224, -40}}, 16, 700},
    };
    for (const Place& place : places) {
        {
            testsupport::OutputCapture quiet;
            maps->SetMapLoadTarget(place.map);
            maps->LoadMapFile();
        }
        ASSERT_TRUE(maps->IsIsometric()) << place.map;
        const Search search = FindSpotsThatHoldFast(*keyboard, *g().player, place.starts, place.grid, true);
        EXPECT_GT(search.reached.size(), place.atLeast) << place.map;
        for (const Spot& spot : search.heldFast) {
            ADD_FAILURE() << place.map << " holds the player fast at " << Describe(spot);
        }
        if (std::string(place.map) != "DebugRoom") continue;
        // In the room the search went up onto the platform (a jump) and not
        // into the hole in the floor.
        const bool onPlatform = std::any_of(search.reached.begin(), search.reached.end(), [](const Spot& s) {
            return s.x > 256 && s.x < 320 && s.y > 128 && s.y < 192 && s.z < -60;
        });
        EXPECT_TRUE(onPlatform);
        EXPECT_FALSE(search.Reached(336, 208, 10)) << "the hole";
    }
}

// The caves are carved anew from a seed each time; in two of them every
// spot the player can walk to from the start lets the player walk on.
TEST_F(DemoMapsTest, NoSpotOfAGeneratedCaveHoldsThePlayerFast) {
    using namespace walktest;
    for (const uint32_t seed : {1u, 2024u}) {
        GameSrand(seed);
        {
            testsupport::OutputCapture quiet;
            maps->SetMapLoadTarget("MAPRANDOM");
            maps->LoadMapFile();
        }
        ASSERT_TRUE(maps->IsIsometric()) << seed;
        // The start: the first cell with a floor, columns first, as the
        // cave places the player.
        Spot start{-1, -1, -42};
        for (int32_t x = 0; x < 40 && start.x < 0; ++x) {
            for (int32_t y = 0; y < 40 && start.x < 0; ++y) {
                if (!maps->IsBlocked(32 * x + 16, 32 * y + 16, -40)) start = Spot{32.0f * x + 16, 32.0f * y + 16, -42};
            }
        }
        ASSERT_GE(start.x, 0) << seed;
        const Search search = FindSpotsThatHoldFast(*keyboard, *g().player, {start}, 16, false);
        EXPECT_GT(search.reached.size(), 1500u) << seed << ": most of the cave is one open region";
        for (const Spot& spot : search.heldFast) ADD_FAILURE() << "cave " << seed << " holds the player fast at " << Describe(spot);
    }
}

}  // namespace
