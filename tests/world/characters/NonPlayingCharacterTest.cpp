// Characters: their AI queue over ticks, default scripts, state variables,
// routed fields, drawing in both projections with shadows, and the player's
// hooked character across a map change.

#include "resources/BitmapWrapper.h"
#include "world/ai/AIPackages.h"
#include "world/Transition.h"
#include "world/view/Camera.h"
#include "world/maps/MapManager.h"
#include "world/characters/NPCTestSupport.h"
#include "world/characters/PlayerTrobin.h"
#include "support/Pixels.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using npctest::NPCTest;

// --- the AI queue ------------------------------------------------------------------

TEST_F(NPCTest, FireScriptRunsForItsTicksThenTheNextRunsUntilCleared) {
    // Entry "one" runs for 3 ticks with code 7 before "two" starts. A time of -1 never runs out,
    // so after 100 more ticks "two" is still queued.
    NPCStaticDialogue* npc = Create("Ada");
    const std::string first = CountingScript("first.lua", "First");
    const std::string second = CountingScript("second.lua", "Second");
    ASSERT_TRUE(Run("NPC_PushAI('one', 3, 'Fire Script', '" + first + "', 7)\n" +
                    "NPC_PushAI('two', -1, 'Fire Script', '" + second + "', 9)"));
    ASSERT_EQ(npc->GetAIQueueCount(), 2);
    for (int tick = 0; tick < 3; ++tick) npc->Update();
    EXPECT_EQ(Number("First"), 3);
    EXPECT_EQ(Number("FirstCode"), 7);
    EXPECT_TRUE(IsNil("Second"));
    for (int tick = 0; tick < 100; ++tick) npc->Update();
    EXPECT_EQ(Number("Second"), 100);
    EXPECT_EQ(Number("SecondCode"), 9);
    EXPECT_EQ(npc->GetAIQueueCount(), 1);
}

// The path package finishes and uses up its single tick on the same update. Only that entry goes,
// and "after" still gets both of its ticks.
TEST_F(NPCTest, APackageFinishingAsItsTimeRunsOutLeavesTheNextEntryAlone) {
    NPCStaticDialogue* npc = Walker("Ada", 100, 100);
    const std::string next = CountingScript("next.lua", "Next");
    // Already at its target: the path finishes on its only tick.
    ASSERT_TRUE(Run("NPC_PushAI('here', 1, 'Basic Pathing', 'WalkSpeed', 102, 98)\n"
                    "NPC_PushAI('after', 2, 'Fire Script', '" + next + "', 1)"));
    npc->Update();
    EXPECT_EQ(npc->GetAIQueueCount(), 1);
    npc->Update();
    npc->Update();
    EXPECT_EQ(Number("Next"), 2);
    EXPECT_EQ(npc->GetAIQueueCount(), 0);
}

// The default script runs three times: once on the full update, and once on each of the two
// updates at mouse states 0 and 1. A queued package stops it from running.
TEST_F(NPCTest, DefaultScriptRunsOnEveryTickAndUnclaimedClickWhileTheQueueIsEmpty) {
    auto owned = std::make_unique<NonPlayingCharacter>(g());
    NonPlayingCharacter* npc = owned.get();
    // The entity manager takes ownership, and the raw pointer is kept for the checks.
    entities->RegisterPointer("NPC", "Plain", owned.release());
    npc->SetDefaultScript(CountingScript("idle.lua", "Idle"));
    entities->UpdateAll();
    entities->SetMouseState(0);
    entities->UpdateNPCs();
    entities->SetMouseState(1);
    entities->UpdateNPCs();
    EXPECT_EQ(Number("Idle"), 3);
    EXPECT_EQ(Number("IdleCode"), -1);
    EXPECT_EQ(entities->GetActiveEntity(), npc);

    // A queued package takes the place of the default script.
    entities->SetMouseState(-1);
    npc->PushAI("frame", 5, std::make_unique<AIFrameSetter>(g()), false);
    entities->UpdateAll();
    EXPECT_EQ(Number("Idle"), 3);
}

// The first entry's script clears the queue while it runs, including itself and the second entry.
// The second `UpdateAll` after Ada's removal must run with her gone.
TEST_F(NPCTest, ScriptsMayClearTheQueueOrRemoveTheirCharacterWhileTheyRun) {
    NPCStaticDialogue* npc = Create("Ada");
    dir.Write("clear.lua", "NPC_ClearAIQueue()\nCleared = true\n");
    ASSERT_TRUE(Run("NPC_PushAI('a', -1, 'Fire Script', DIR .. 'clear.lua', 1)\n"
                    "NPC_PushAI('b', -1, 'Fire Script', DIR .. 'clear.lua', 1)"));
    entities->UpdateAll();
    EXPECT_TRUE(Flag("Cleared"));
    EXPECT_EQ(npc->GetAIQueueCount(), 0);

    // The default script removes its own character in the middle of the walk.
    npc->SetDefaultScript(Dir() + "leave.lua");
    dir.Write("leave.lua", "EM_NPC_RemoveNPC('Ada')\nLeft = true\n");
    entities->UpdateAll();
    EXPECT_TRUE(Flag("Left"));
    EXPECT_EQ(entities->GetNPC("Ada"), nullptr);
    entities->UpdateAll();
}

TEST_F(NPCTest, AQueuedPackageThatDiesIsForgottenByTheAIManager) {
    NPCStaticDialogue* npc = Create("Ada");
    // A one-tick package sets the frame to timer 2 and direction 6. Once it ends, the AI manager
    // no longer holds it as the active object.
    ASSERT_TRUE(Run("NPC_PushAI('frame', 1, 'Force Frame', 2, 6)"));
    ASSERT_NE(manager->GetActiveAIObject(), nullptr);
    npc->Update();
    EXPECT_EQ(npc->AnimTimer, 2);
    EXPECT_EQ(npc->AnimDirection, 6);
    EXPECT_EQ(manager->GetActiveAIObject(), nullptr);
}

// --- fields --------------------------------------------------------------------------

TEST_F(NPCTest, ANewCharacterRoutesItsFields) {
    NPCStaticDialogue* npc = Create("Ada");
    struct Case {
        const char* name;
        int32_t type;
        double value;
    };
    // Type 5 fields are read as doubles, and the others as int32. The expected speeds are 2.2, 3
    // and 5, the Type is 3001 and the UniqueID is -1.
    const Case cases[] = {
        {"WalkSpeed", 5, 2.2}, {"TrotSpeed", 5, 3.0},  {"RunSpeed", 5, 5.0},  {"XCenter", 5, 0.0},
        {"ZSize", 5, 0.0},     {"AnimDirection", 2, 4}, {"AnimTimer", 2, 0}, {"Type", 2, 3001},
        {"ImageW", 2, 0},      {"UniqueID", 6, -1},
    };
    for (const Case& c : cases) {
        const PropertyRef ref = npc->PointerRouting(c.name);
        ASSERT_EQ(ref.type, c.type) << c.name;
        const double value = c.type == 5 ? *static_cast<double*>(ref.address)
                                         : static_cast<double>(*static_cast<int32_t*>(ref.address));
        EXPECT_DOUBLE_EQ(value, c.value) << c.name;
    }
    EXPECT_EQ(*npc->PointerRouting("InternalName").As<std::string>(3), "Ada");
    EXPECT_EQ(npc->PointerRouting("Dimensions").address, &npc->GetCoordinates());
    EXPECT_EQ(npc->PointerRouting("VariableList").type, 40);
    EXPECT_EQ(npc->PointerRouting("AIDrawingList").type, 1200);

    // "DialoguePath" and "Appearance" are not found without a line. "Bogus" and the undeclared
    // state "Walking" each print one.
    testsupport::OutputCapture capture;
    EXPECT_FALSE(npc->PointerRouting("DialoguePath").Found());
    EXPECT_FALSE(npc->PointerRouting("Appearance").Found());
    EXPECT_FALSE(npc->PointerRouting("Bogus").Found());
    EXPECT_FALSE(npc->PointerRouting("St|Walking").Found());
    EXPECT_EQ(capture.Stderr(),
              "Pointer Routing:  Failed, no variable Bogus found in Ada\n"
              "Pointer Routing:  Failed, no state variable Walking found in Ada\n");
}

TEST_F(NPCTest, StateVariablesKeepTheirAddressesAcrossReallocation) {
    NPCStaticDialogue* npc = Walker("Ada", 0, 0);
    bool* walking = npc->FindStateVariable("Walking");
    ASSERT_NE(walking, nullptr);
    // Slots 4 and -1 lie outside the four allocated, so neither call names a slot "Extra".
    ASSERT_TRUE(Run("NPC_SetStateVariable(4, 'Extra', 1)\nNPC_SetStateVariable(-1, 'Extra', 1)"));
    EXPECT_EQ(npc->FindStateVariable("Extra"), nullptr);

    npc->SetExclusiveState("Walking");
    EXPECT_TRUE(*walking);
    EXPECT_FALSE(*npc->FindStateVariable("Stationary"));

    // Fewer slots, then none: the names are gone but the slots stay valid
    // for whatever still watches them.
    npc->AllocateStateVariables(2);
    EXPECT_EQ(npc->FindStateVariable("Walking"), nullptr);
    EXPECT_FALSE(*walking);
    npc->AllocateStateVariables(-3);
    EXPECT_EQ(npc->GetStateVariableCount(), 0);
    npc->AllocateStateVariables(4);
    npc->SetStateVariable(1, "Jumping", 5);
    EXPECT_EQ(npc->FindStateVariable("Jumping"), walking);
    EXPECT_TRUE(*walking);
}

// Bea has no "Mood", so she gets -100. Switching the active character back to Ada reads her 3.
TEST_F(NPCTest, TheActiveCharactersScriptVariablesAreItsOwn) {
    Create("Ada");
    ASSERT_TRUE(Run("NPC_AddScriptVariableI('Mood', 3)"));
    Create("Bea");
    ASSERT_TRUE(Run("BeaMood = NPC_GetScriptVariableI('Mood')\nEM_NPC_SetActiveNPC('Ada')\n"
                    "AdaMood = NPC_GetScriptVariableI('Mood')"));
    EXPECT_EQ(Number("BeaMood"), -100);
    EXPECT_EQ(Number("AdaMood"), 3);
}

// --- drawing -------------------------------------------------------------------------

class NPCDrawTest : public NPCTest {
protected:
    void SetUp() override {
        NPCTest::SetUp();
        // The test draws onto a black 64 × 64 target through a camera at (0, 0) of the same size.
        target = BitmapWrapper::Create(64, 64, nullptr);
        target->ClearToBlack();
        camera = std::make_unique<Camera>(g(), 0, 0, 64, 64);
        // One frame ("F1") for facing 4, shown while the character stands.
        ASSERT_TRUE(Run(R"(
            AIM_CreateObject("Still", "AnimationsList", "Animation")
            Anim_DeclareSizes(8, 1)
            Anim_SetActiveHeading("Images", "Characters", "Walker")
            Anim_SetFrame(4, 0, "F1")
            Anim_SetDuration(1)
            AIM_CreateObject("Body", "AIDrawingPackageList", "AIDrawingPackage")
            AIDP_AllocateSpace(1)
            AIDP_SetAnimation(0, "Still")
        )"));
        // Ada is centred at (20, 30) with a 10 × 10 box, so her box spans 15–25 in x and 25–35 in
        // y.
        npc = Walker("Ada", 20, 30);
        ASSERT_TRUE(Run(R"(
            AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
            AIDL_AddAI("Body", "Body")
            AIDL_SetBaseStateToActive()
            AIS_AddState("Still", 0, "NPC", "", "St|Stationary", 0)
        )"));
        // With no shadow images, the pixel checks see only the appearance.
        npc->SetShadowImages(nullptr);
    }

    testsupport::Rgba Pixel(int x, int y) const { return testsupport::PixelOf(*target, x, y); }

    std::unique_ptr<BitmapWrapper> target;
    std::unique_ptr<Camera> camera;
    NPCStaticDialogue* npc = nullptr;
};

TEST_F(NPCDrawTest, PlainCameraDrawsTheAppearanceAtTheCentreLessTheOffset) {
    // The image corner is the centre less the display offset: (20 − 1, 30 − 2) = (19, 28). A
    // column 5 in lies outside the 4-wide image and stays black. The draw depth is the centre's y,
    // 30.
    ASSERT_TRUE(Run("NPC_SetDisplayData(1, 2, 4, 4)"));
    npc->Draw(target.get(), camera.get());
    EXPECT_EQ(npc->GetScreenX(), 19 - camera->GetLeft());
    EXPECT_EQ(npc->GetScreenY(), 28 - camera->GetTop());
    const int x = npc->GetScreenX();
    const int y = npc->GetScreenY();
    EXPECT_EQ(Pixel(x + 1, y + 1).r, 10);
    EXPECT_EQ(Pixel(x + 1, y + 1).b, 200);
    EXPECT_EQ(Pixel(x + 5, y + 1).b, 0);
    // The click rectangle is the box on the screen.
    const auto& click = npc->GetClickRect();
    EXPECT_EQ(click.left, 15 - camera->GetLeft());
    EXPECT_EQ(click.bottom, 35 - camera->GetTop());
    EXPECT_EQ(npc->GetDrawDepth(), 30);
}

TEST_F(NPCDrawTest, IsometricCameraProjectsTheImageAndClicksHitIt) {
    ASSERT_TRUE(Run("NPC_SetDisplayData(2, 3, 4, 4)\nNPC_SetPositionData(100, 40, 0)"));
    camera->SetIsometric(true);
    npc->Draw(target.get(), camera.get());
    // Image corner (98, 37): x = 61 + 225, y = 0 + (135 / 2 + 200) - 17.
    EXPECT_EQ(npc->GetScreenX(), 286 - camera->GetLeft());
    EXPECT_EQ(npc->GetScreenY(), 250 - camera->GetTop());
    // The image is 4 × 4, so (3, 4) from its corner is a hit and (5, 0) is not.
    EXPECT_TRUE(npc->HitTest(npc->GetScreenX() + 3, npc->GetScreenY() + 4));
    EXPECT_FALSE(npc->HitTest(npc->GetScreenX() + 5, npc->GetScreenY()));
}

TEST_F(NPCDrawTest, WithoutDisplayDataOrWhileSuppressedNothingIsDrawn) {
    // No display data, a zero width, or a negative height all leave the character with no display
    // image.
    for (const char* data : {"", "NPC_SetDisplayData(0, 0, 0, 4)", "NPC_SetDisplayData(0, 0, 4, -1)"}) {
        ASSERT_TRUE(Run(data));
        npc->Draw(target.get(), camera.get());
        EXPECT_EQ(npc->GetDisplayImage(), nullptr) << data;
    }
    // Suppression makes the draw depth -1 and draws nothing. (21, 31) lies inside the 4 × 4 image
    // placed at (20, 30).
    ASSERT_TRUE(Run("NPC_SetDisplayData(0, 0, 4, 4)\nNPC_SetDisplaySuppression(2)"));
    EXPECT_EQ(npc->GetDrawDepth(), -1);
    npc->Draw(target.get(), camera.get());
    EXPECT_EQ(Pixel(21, 31).b, 0);
}

TEST_F(NPCDrawTest, ShadowFollowsTheHeightAndAMissingImageIsSkipped) {
    ShadowImages shadows{};
    std::vector<std::unique_ptr<BitmapWrapper>> images;
    // Shadow i is filled with a red of 50 × (i + 1), so the red drawn shows which image was used.
    for (int i = 0; i < 4; ++i) {
        images.push_back(BitmapWrapper::Create(2, 2, nullptr));
        images.back()->Fill(static_cast<unsigned char>(50 * (i + 1)), 0, 0, 255);
        shadows[static_cast<size_t>(i)] = images.back().get();
    }
    npc->SetShadowImages(&shadows);
    struct Case {
        int height;  // box z min on a plain map
        int index;
    };
    // The box's z min is the position's z less 28. The cases agree with one shadow per 8 units of
    // height, held to indices 1 through 3.
    for (const Case c : {Case{-28, 1}, Case{7, 1}, Case{8, 1}, Case{16, 2}, Case{24, 3}, Case{90, 3}}) {
        npc->SetPosition(20, 30, c.height + 28);
        EXPECT_EQ(npc->ChooseShadow(camera.get()).index, c.index) << c.height;
    }
    npc->SetPosition(20, 30, 0);
    const NonPlayingCharacter::ShadowPlacement place = npc->ChooseShadow(camera.get());
    EXPECT_EQ(place.x, 6 - camera->GetLeft());
    EXPECT_EQ(place.y, 28 - camera->GetTop());
    npc->Draw(target.get(), camera.get());
    EXPECT_EQ(Pixel(place.x, place.y).r, 100);

    // With the chosen image null, the shadow is skipped and the pixel stays black.
    shadows[1] = nullptr;
    target->ClearToBlack();
    npc->Draw(target.get(), camera.get());
    EXPECT_EQ(Pixel(place.x, place.y).r, 0);
}

// --- the hooked character ----------------------------------------------------------

class HookedTest : public NPCTest {
protected:
    // The map manager here has no script host. The hooked script names the figure "Marzipel",
    // gives it two states, and counts its builds.
    void SetUp() override {
        NPCTest::SetUp();
        player = g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
        maps = g().mapManager = g().Own(std::make_unique<MapManager>(g(), nullptr));
        dir.Write("Hooked.lua", R"(
            NPC_SetInternalName("Marzipel")
            NPC_AllocateStateVariables(2)
            NPC_SetStateVariable(0, "Stationary", 1)
            NPC_SetStateVariable(1, "Walking", 0)
            Built = (Built or 0) + 1
            BuiltCode = GetScriptCode()
        )");
        player->SetHookedNPCScript(Dir() + "Hooked.lua");
    }
    PlayerTrobin* player = nullptr;
    MapManager* maps = nullptr;
};

TEST_F(HookedTest, TheHookedCharacterSurvivesAMapChange) {
    // The hooked script runs once with code -1, and the figure is registered as "PlayerHookedNPC".
    player->CreateHookedNPC();
    NonPlayingCharacter* hooked = player->GetHookedNPC();
    ASSERT_NE(hooked, nullptr);
    EXPECT_EQ(Number("Built"), 1);
    EXPECT_EQ(Number("BuiltCode"), -1);
    EXPECT_EQ(entities->GetNPC("PlayerHookedNPC"), hooked);
    EXPECT_EQ(*hooked->GetInternalName(), "Marzipel");
    Create("Other");

    // An unload removes other characters but keeps the hooked one and the player's pointer to it.
    maps->UnloadMap();
    EXPECT_EQ(entities->GetNPC("Other"), nullptr);
    EXPECT_EQ(entities->GetNPC("PlayerHookedNPC"), hooked);
    EXPECT_EQ(player->GetHookedNPC(), hooked);
    maps->UnloadMap();
    EXPECT_EQ(entities->GetListCount("NPC"), 1);

    // The player's look reaches it before every draw.
    hooked->SetAnimation(99, 99);
    player->UpdateHookedAppearance();
    for (const char* state : {"Stationary", "Walking"}) {
        EXPECT_EQ(*hooked->FindStateVariable(state), player->DisplayState() == state) << state;
    }
    EXPECT_EQ(hooked->AnimTimer, player->DisplayTime());
    EXPECT_EQ(hooked->AnimDirection, player->DisplayFacing());
}

TEST_F(HookedTest, RemovingTheHookedCharacterByScriptLeavesThePlayerWithoutIt) {
    player->CreateHookedNPC();
    ASSERT_NE(player->GetHookedNPC(), nullptr);
    // The player's pointer is cleared. The appearance update and the unload must then cope with no
    // hooked figure.
    ASSERT_TRUE(Run("EM_NPC_RemoveNPC('PlayerHookedNPC')"));
    EXPECT_EQ(player->GetHookedNPC(), nullptr);
    player->UpdateHookedAppearance();
    maps->UnloadMap();
    EXPECT_EQ(entities->GetListCount("NPC"), 0);
}

TEST_F(HookedTest, DestroyingTheHookedCharacterUnregistersIt) {
    player->CreateHookedNPC();
    player->DestroyHookedNPC();
    EXPECT_EQ(player->GetHookedNPC(), nullptr);
    EXPECT_EQ(entities->GetNPC("PlayerHookedNPC"), nullptr);
}

// --- the hooked character trailing the player ----------------------------------------

// A hooked figure that trails the player thirty moves behind, and the script
// functions that place the player.
class TrailingFigureTest : public HookedTest {
protected:
    void SetUp() override {
        HookedTest::SetUp();
        // A map load makes its map with the script host at hand.
        maps = g().mapManager = g().Own(std::make_unique<MapManager>(g(), L));
        testsupport::RegisterFamilies(L, {PlayerScriptRows(), MapScriptRows(), TransitionScriptRows()});
        // The figure trails the player's coordinates, states and direction through a "Trail
        // Target" package.
        dir.Write("Trailing.lua", R"(
            NPC_SetInternalName("Marzipel")
            NPC_AllocateStateVariables(3)
            NPC_SetStateVariable(0, "Stationary", 1)
            NPC_SetStateVariable(1, "Walking", 0)
            NPC_SetStateVariable(2, "Running", 0)
            NPC_SetPositionData(7, 9, 0)
            NPC_PushAI("Trail", -1, "Trail Target", "St|Stationary", "St|Walking", "St|Running")
            AITP_SyncTargetPointers("Player", "", "Coord", "St|Stationary", "St|Walking", "St|Running", "Direction")
        )");
        player->SetHookedNPCScript(Dir() + "Trailing.lua");
        MakeFigure();
    }

    // A new figure with an empty trail in place of the old one.
    void MakeFigure() {
        // The old figure is destroyed first, so each trail starts empty. The checks need exactly
        // one queued package.
        player->DestroyHookedNPC();
        player->CreateHookedNPC();
        figure = player->GetHookedNPC();
        ASSERT_NE(figure, nullptr);
        ASSERT_EQ(figure->GetAIQueueCount(), 1);
    }

    // The player's place after a move: his centre, as the trail records it.
    struct Place {
        int x, y;
    };
    Place PlayerPlace() const {
        const CoordinateRecord& at = player->GetCoordinates();
        // The centre is cut to whole units, matching the places the trail records.
        return {static_cast<int>(at.centreX), static_cast<int>(at.centreY)};
    }

    // Where the figure stands: its centre, one row below a recorded place.
    void ExpectFigureAt(Place place, const std::string& when) {
        EXPECT_DOUBLE_EQ(figure->GetCoordinates().centreX, place.x) << when;
        // The figure stands one row below the recorded place.
        EXPECT_DOUBLE_EQ(figure->GetCoordinates().centreY, place.y + 1) << when;
    }

    NonPlayingCharacter* figure = nullptr;
};

// A script walks the player 2 units a tick, then puts him 300 units on. A
// placement is a move like any other: tick by tick the figure stands at his
// place of thirty moves earlier, and reaches the far end of the jump thirty
// moves after it. Each way a script places the player, by his position
// (x, 100).
TEST_F(TrailingFigureTest, TheFigureStandsAtThePlayersPlaceOfThirtyMovesEarlier) {
    struct Placing {
        const char* name;
        std::function<std::string(int)> script;
    };
    TransitionRequest& request = g().transitionRequest;
    // The two map placements take the centre, which is the position plus 48 in x and plus 75 in y.
    // Position (x, 100) becomes centre (x + 48, 175).
    const Placing placings[] = {
        {"Player_SetPosition", [](int x) { return "Player_SetPosition(" + std::to_string(x) + ", 100, 0)"; }},
        // These two place the player by his centre, 48 and 75 from the
        // position.
        {"MapM_SetDefaultPosition", [](int x) { return "MapM_SetDefaultPosition(" + std::to_string(x + 48) + ", 175)"; }},
        {"TH_DropPlayerAtTarget",
         [&request](int x) {
             request.entityMode = false;
             request.x = x + 48;
             request.y = 175;
             request.z = 0;
             return std::string("TH_DropPlayerAtTarget()");
         }},
    };
    for (const Placing& placing : placings) {
        MakeFigure();
        // Slot 0 is unused, so `places[m]` is the player's place after move m.
        std::vector<Place> places(1);  // moves count from 1
        const Place start{7, 8};  // the constructor's (7, 9), a row below
        int x = 0;
        double figureBeforeJump = 0.0;
        for (int move = 1; move <= 75; ++move) {
            // Move 41 jumps 300 instead of 2, so x goes from 80 to 380.
            x += move == 41 ? 300 : 2;
            ASSERT_TRUE(Run(placing.script(x))) << placing.name;
            places.push_back(PlayerPlace());
            entities->UpdateAll();
            // For the first 30 moves the figure stays at its start. After that it stands at the
            // place of move − 30, so at move 71 it reaches the jump recorded at move 41.
            ExpectFigureAt(move <= 30 ? start : places[static_cast<size_t>(move - 30)],
                           std::string(placing.name) + ", move " + std::to_string(move));
            if (move == 70) figureBeforeJump = figure->GetCoordinates().centreX;
            if (move == 71) {
                EXPECT_EQ(figure->GetCoordinates().centreX - figureBeforeJump, 300.0)
                    << placing.name << ": the jump, 30 moves after it";
            }
        }
    }
}

// A map load is where the trail starts afresh: its places lie on the old
// map. The first update after the load stands the figure where the load and
// the way in put the player, and from there the figure trails his moves on
// the new map, never one of the old.
TEST_F(TrailingFigureTest, AMapLoadStartsTheTrailAtThePlayersPlaceOnTheNewMap) {
    // After 40 moves of 2, the figure is at the place of move 10: x = 20 + 48 = 68 and y = 175.
    for (int move = 1; move <= 40; ++move) {
        ASSERT_TRUE(Run("Player_SetPosition(" + std::to_string(2 * move) + ", 100, 0)"));
        entities->UpdateAll();
    }
    ExpectFigureAt({2 * 10 + 48, 175}, "before the load");

    // After the load, the figure is expected to be the same object as before.
    ASSERT_TRUE(Run("MapM_TransitionMap('MAPNONE') Player_SetPosition(1000, 2000, 0)"));
    ASSERT_EQ(player->GetHookedNPC(), figure);
    const Place arrival = PlayerPlace();
    entities->UpdateAll();
    ExpectFigureAt(arrival, "the first tick on the new map");
    EXPECT_TRUE(*figure->FindStateVariable("Stationary"));

    std::vector<Place> places;
    for (int move = 1; move <= 35; ++move) {
        ASSERT_TRUE(Run("Player_SetPosition(" + std::to_string(1000 + 2 * move) + ", 2000, 0)"));
        places.push_back(PlayerPlace());
        entities->UpdateAll();
        // The list starts empty here, so `places[m − 31]` is the place of move m − 30, the same
        // lag as in the other test.
        ExpectFigureAt(move <= 30 ? arrival : places[static_cast<size_t>(move - 31)],
                       "move " + std::to_string(move) + " on the new map");
    }
}

}  // namespace
