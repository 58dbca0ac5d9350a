// Packages and animation states that a script pointed at the fields of
// another character or object, after that character or object is gone: a map
// unload deleted it, a script removed it (between ticks or during one), or an
// object marked itself dead. They then act as if they had never been given
// that field; targets that live on are followed as before.

#include "world/ai/AIDrawingList.h"
#include "world/ai/AIMovementPackages.h"
#include "world/characters/NPCTestSupport.h"
#include "world/characters/PlayerTrobin.h"
#include "world/maps/MapManager.h"
#include "world/objects/ObjectBase.h"
#include "world/objects/ObjectBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One way for the character "Leader" or the object "Crate" to go.
struct Way {
    const char* name;
    std::function<void()> go;
};

// The watcher is the player's figure: it outlives every map, as the hooked
// character of a game does.
class TargetLifetimeTest : public npctest::NPCTest {
protected:
    void SetUp() override {
        NPCTest::SetUp();
        player = g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
        maps = g().mapManager = g().Own(std::make_unique<MapManager>(g(), nullptr));
        RegisterObjectRouter();
        testsupport::RegisterFamilies(L, {ObjectScriptRows()});
        dir.Write("Figure.lua", R"(
            NPC_AllocateStateVariables(4)
            NPC_SetStateVariable(0, "Stationary", 1)
            NPC_SetStateVariable(1, "Walking", 0)
            NPC_SetStateVariable(2, "Trotting", 0)
            NPC_SetStateVariable(3, "Running", 0)
        )");
        dir.Write("Vanish.lua", "EM_NPC_RemoveNPC('Leader')\n");
        player->SetHookedNPCScript(Dir() + "Figure.lua");
        player->CreateHookedNPC();
        figure = player->GetHookedNPC();
        ASSERT_NE(figure, nullptr);
    }

    // The figure back at the origin with an empty queue, and a leader far
    // from it.
    NonPlayingCharacter* FreshStart() {
        EXPECT_TRUE(Run("EM_NPC_SetActiveNPC('PlayerHookedNPC')\nNPC_ClearAIQueue()"));
        figure->SetPosition(0, 0, 0);
        return Walker("Leader", 400, 300);
    }

    std::vector<Way> CharacterWays() {
        return {
            {"a map unload", [this] { maps->UnloadMap(); }},
            {"EM_NPC_RemoveNPC", [this] { ASSERT_TRUE(Run("EM_NPC_RemoveNPC('Leader')")); }},
            // Deleted when the walk of the tick ends.
            {"its own script during a tick",
             [this] {
                 ASSERT_TRUE(Run("EM_NPC_SetActiveNPC('Leader')\nNPC_SetDefaultScript(DIR .. 'Vanish.lua')"));
                 entities->UpdateAll();
             }},
        };
    }

    std::vector<Way> ObjectWays() {
        return {
            {"a map unload", [this] { maps->UnloadMap(); }},
            {"EM_OBJ_RemoveObject", [this] { ASSERT_TRUE(Run("EM_OBJ_RemoveObject('Crate')")); }},
            {"its own death mark",
             [this] {
                 AsObject(entities->GetObject("Crate"))->MarkDead();
                 entities->UpdateAll();
             }},
        };
    }

    struct Place {
        double x, y;
        bool operator==(const Place&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Place& place) {
            return out << "(" << place.x << ", " << place.y << ")";
        }
    };
    Place FigurePlace() const { return {figure->GetCoordinates().centreX, figure->GetCoordinates().centreY}; }

    PlayerTrobin* player = nullptr;
    MapManager* maps = nullptr;
    NonPlayingCharacter* figure = nullptr;
};

// A following or trailing package on the figure, pointed by script at the
// leader: it works while the leader lives; once the leader is gone, each
// tick is what a package given no target does, and the figure stays put.
TEST_F(TargetLifetimeTest, APackageWhoseTargetIsGoneActsAsOneGivenNoTarget) {
    struct Package {
        const char* name;
        const char* setUp;  // run with the figure active
        const char* lineEachTick;
    };
    const Package packages[] = {
        {"following", R"(
            NPC_PushAI("Follow", -1, "Follow Target")
            EM_NPC_SetActiveNPC("Leader")
            AIFP_FollowCoordinates("NPC", "", "XCenter", "NPC", "", "YCenter")
        )", "NPC blocked update, no target\n"},
        {"trailing", R"(
            NPC_PushAI("Trail", -1, "Trail Target", "St|Stationary", "St|Walking", "St|Running")
            EM_NPC_SetActiveNPC("Leader")
            AITP_SyncTargetPointers("NPC", "", "Dimensions", "St|Stationary", "St|Walking", "St|Running",
                                    "AnimDirection")
        )", ""},
    };
    for (const Package& package : packages) {
        for (const Way& way : CharacterWays()) {
            SCOPED_TRACE(std::string(package.name) + ", gone by " + way.name);
            NonPlayingCharacter* leader = FreshStart();
            ASSERT_TRUE(Run(std::string("EM_NPC_SetActiveNPC('PlayerHookedNPC')\n") + package.setUp));
            // The leader walks 31 steps: the follower has moved, the trail
            // has filled and replayed its first step.
            for (int step = 1; step <= 31; ++step) {
                leader->SetPosition(400 + 2 * step, 300, 0);
                entities->UpdateAll();
            }
            ASSERT_NE(FigurePlace(), (Place{0.0, 0.0}));

            way.go();
            ASSERT_EQ(entities->GetNPC("Leader"), nullptr);
            const Place before = FigurePlace();
            testsupport::OutputCapture capture;
            for (int tick = 0; tick < 3; ++tick) entities->UpdateAll();
            EXPECT_EQ(capture.Stderr(), std::string(package.lineEachTick) + package.lineEachTick +
                                            package.lineEachTick);
            EXPECT_EQ(FigurePlace(), before);
            EXPECT_EQ(figure->GetAIQueueCount(), 1) << "the package stays, as one without a target does";
        }
    }
}

// The player lives on across every unload, and removing one character leaves
// what points at another alone.
TEST_F(TargetLifetimeTest, ATargetThatLivesOnIsFollowedAsBefore) {
    struct Case {
        const char* name;
        const char* target;  // the list whose centre the figure follows
        std::function<void()> event;
        std::function<void(int)> moveTarget;
    };
    NonPlayingCharacter* leader = nullptr;
    const Case cases[] = {
        {"the player, across a map unload", "Player", [this] { maps->UnloadMap(); },
         [this](int step) { player->SetPositionRaw(500.0f + 4.0f * static_cast<float>(step), 400.0f, 0.0f); }},
        {"the leader, while another character is removed", "NPC",
         [this] {
             Create("Other");
             ASSERT_TRUE(Run("EM_NPC_RemoveNPC('Other')"));
         },
         [&leader](int step) { leader->SetPosition(500 + 4 * step, 400, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leader = FreshStart();
        c.moveTarget(0);
        const std::string list = c.target;
        ASSERT_TRUE(Run("EM_NPC_SetActiveNPC('PlayerHookedNPC')\nNPC_PushAI('Follow', -1, 'Follow Target')\n"
                        "EM_NPC_SetActiveNPC('Leader')\n"
                        "AIFP_FollowCoordinates('" + list + "', '', 'XCenter', '" + list + "', '', 'YCenter')"));
        c.event();
        testsupport::OutputCapture capture;
        for (int step = 1; step <= 3; ++step) {
            const Place before = FigurePlace();
            c.moveTarget(step);
            entities->UpdateAll();
            EXPECT_GT(FigurePlace().x, before.x) << "step " << step;
            EXPECT_GT(FigurePlace().y, before.y) << "step " << step;
        }
        EXPECT_EQ(capture.Stderr(), "");
        if (entities->GetNPC("Leader") != nullptr) {
            ASSERT_TRUE(Run("EM_NPC_RemoveNPC('Leader')"));
        }
    }
}

// Floating routers copy between a field of the gone owner and one of the
// stand-in subject: from a field that is gone nothing is copied, into one
// nothing is written. (A map unload destroys the floating routers first.)
TEST_F(TargetLifetimeTest, ARouterWhoseFieldIsGoneCopiesNothing) {
    struct Owner {
        const char* list;
        const char* field;
        const char* make;
        std::vector<Way> ways;
    };
    // Every way but the map unload (the first).
    const auto butUnload = [](std::vector<Way> ways) { return std::vector<Way>(ways.begin() + 1, ways.end()); };
    const Owner owners[] = {
        {"NPC", "AnimTimer", "", butUnload(CharacterWays())},
        {"Object", "XPos", "EM_OBJ_CreateObject('Crate', 'StaticPosition')", butUnload(ObjectWays())},
    };
    int round = 0;
    for (const Owner& owner : owners) {
        for (const Way& way : owner.ways) {
            SCOPED_TRACE(std::string(owner.list) + " gone by " + way.name);
            FreshStart();
            const std::string list = owner.list;
            const std::string field = owner.field;
            const std::string suffix = std::to_string(++round);
            ASSERT_TRUE(Run(std::string(owner.make) + "\n" +
                            "PM_SetValue(7, '" + list + "', '', '" + field + "')\n"
                            "AIM_CreateObject('In" + suffix + "', 'FloatingAIPackageList', 'AIValueRouter')\n"
                            "AIVR_SyncPointer('" + list + "', '', '" + field + "', 'Subject', '', 'Health')\n"
                            "AIM_CreateObject('Out" + suffix + "', 'FloatingAIPackageList', 'AIValueRouter')\n"
                            "AIVR_SyncPointer('Subject', '', 'Mana', '" + list + "', '', '" + field + "')"));
            subject.mana = 3;
            manager->UpdateFloatingPackages();
            ASSERT_EQ(subject.health, 7);

            way.go();
            subject.health = 99;
            for (int tick = 0; tick < 2; ++tick) manager->UpdateFloatingPackages();
            EXPECT_EQ(subject.health, 99);
        }
    }
}

// A state of the figure's drawing list watching the leader's "Walking" state
// or the crate's place: once its owner is gone it never matches, as a state
// whose watch was never found.
TEST_F(TargetLifetimeTest, AStateWatchingAFieldThatIsGoneNeverMatches) {
    struct Owner {
        const char* make;  // leaves the watched field set, the owner active
        const char* list;
        const char* field;
        std::vector<Way> ways;
    };
    const Owner owners[] = {
        {"EM_NPC_SetActiveNPC('Leader')\nNPC_SetStateVariable(1, 'Walking', 1)", "NPC", "St|Walking",
         CharacterWays()},
        {"EM_OBJ_CreateObject('Crate', 'StaticPosition')\nPM_SetValue(5, 'Object', '', 'XPos')", "Object", "XPos",
         ObjectWays()},
    };
    int round = 0;
    for (const Owner& owner : owners) {
        for (const Way& way : owner.ways) {
            SCOPED_TRACE(std::string(owner.list) + " gone by " + way.name);
            FreshStart();
            // Each round adds its own root state; those of earlier rounds
            // watch owners that are gone.
            ASSERT_TRUE(Run(std::string(owner.make) + "\n" +
                            "EM_NPC_SetActiveNPC('PlayerHookedNPC')\n"
                            "AIM_SetActiveAIObject('DrawingList', 'NPC', '', 'AIDrawingList')\n"
                            "AIDL_SetBaseStateToActive()\n" +
                            (std::string(owner.list) == "NPC" ? "EM_NPC_SetActiveNPC('Leader')\n"
                                                              : "EM_OBJ_SetActiveObject('Crate')\n") +
                            "AIS_AddState('Watch" + std::to_string(++round) + "', 3, '" + owner.list + "', '', '" +
                            owner.field + "', 0)"));
            ASSERT_EQ(figure->GetDrawingList()->ResolveStateIndex(), 3);

            way.go();
            EXPECT_EQ(figure->GetDrawingList()->ResolveStateIndex(), -1);
        }
    }
}

}  // namespace
