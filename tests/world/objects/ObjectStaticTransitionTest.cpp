// Transition triggers: the edges of their shapes, the requests they make
// while the player stands in them, and the player's arrival in the map they
// lead to, on a marker or at a point.

#include "world/objects/ObjectStaticTransition.h"

#include "support/ScriptTestSupport.h"
#include "world/Transition.h"
#include "world/characters/PlayerTrobin.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapTestSupport.h"
#include "world/objects/ObjectBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::OutputCapture;

// Where a transition puts the player.
class RecordingPlayer : public TransitionPlayer {
public:
    // Only SetPosition records anything; the input locks and the raw placement are ignored.
    void AddInputLock(std::string_view) override {}
    void RemoveInputLock(std::string_view) override {}
    // Each placement is kept as whole numbers, "x y z", cast toward zero, so (40, 50, -40) reads
    // "40 50 -40".
    void SetPosition(float x, float y, float z) override {
        placed.push_back(std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
                         std::to_string(static_cast<int>(z)));
    }
    void SetPositionRaw(float, float, float) override {}
    std::vector<std::string> placed;
};

class TriggerTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The triggers test this player's position against their shapes.
        player = g().player = g().Own(std::make_unique<PlayerTrobin>(g(), nullptr));
    }

    // The player's centre at (x, y).
    void StandAt(float x, float y) { player->SetPosition(x, y, 0.0f); }

    PlayerTrobin* player = nullptr;
};

TEST_F(TriggerTest, TheEdgesOfTheShapes) {
    using Shape = ObjectStaticTransition::Shape;
    // A circle's data is its centre x, y and its radius; a rectangle's data is two corners. In the
    // cut rectangle, -0.9 truncates to 0 and 10.9 to 10.
    const Shape circle{ObjectStaticTransition::kCircle, {0.0f, 0.0f, 10.0f, 0.0f}};
    const Shape square{ObjectStaticTransition::kRectangle, {0.0f, 0.0f, 10.0f, 10.0f}};
    const Shape cut{ObjectStaticTransition::kRectangle, {-0.9f, 0.0f, 10.9f, 10.0f}};
    struct Case {
        const Shape* shape;
        float x, y;
        bool inside;
    };
    // On the circle, (6, 8) lies at distance 10 just like (10, 0), so both are outside; (-7, -7)
    // lies about 9.9 away and is inside. On the square, 10.5 truncates to 10, which is on the edge
    // and so inside.
    const Case cases[] = {
        {&circle, 10.0f, 0.0f, false},  // the rim is outside
        {&circle, 6.0f, 8.0f, false},
        {&circle, 9.99f, 0.0f, true},
        {&circle, -7.0f, -7.0f, true},
        {&square, 10.0f, 10.0f, true},  // edges are inside
        {&square, 0.0f, 0.0f, true},
        {&square, 10.5f, 5.0f, true},   // the centre is truncated first
        {&square, 11.0f, 5.0f, false},
        {&square, -1.0f, 5.0f, false},
        {&cut, -0.5f, 5.0f, true},      // and so are the corners: -0.9 is 0
        {&cut, -1.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        StandAt(c.x, c.y);
        EXPECT_EQ(ObjectStaticTransition::IsPlayerInConstruct(*player, *c.shape), c.inside) << c.x << ", " << c.y;
    }
    OutputCapture capture;
    // Kind 7 is neither a circle nor a rectangle, so the check reports outside and prints the
    // code.
    EXPECT_FALSE(ObjectStaticTransition::IsPlayerInConstruct(*player, Shape{7, {}}));
    EXPECT_EQ(capture.Stderr(), "ObjectStaticTransition::IsPlayerInConstruct:  Failed, type 7 not recognized\n");
}

TEST_F(TriggerTest, ItRequestsOnEveryTickThePlayerIsInside) {
    ObjectStaticTransition door(g());
    door.SetLevelDestination("Cave");
    door.SetCoordinateDestination(1, 2, 3);
    StandAt(50.0f, 50.0f);
    door.Update();
    EXPECT_FALSE(g().transitionRequested) << "a trigger without shapes never fires";

    // The rectangle is away from the player at (50, 50); the circle alone holds the player, and
    // that is enough to fire.
    door.AddRectangle(100.0f, 0.0f, 200.0f, 100.0f);
    door.AddCircle(50.0f, 50.0f, 5.0f);
    door.Update();
    EXPECT_TRUE(g().transitionRequested);
    const TransitionRequest& request = g().transitionRequest;
    EXPECT_EQ(request.mapName, "Cave");
    EXPECT_FALSE(request.entityMode);
    // The point (1, 2, 3) packs to 100 + 20 + 3 = 123.
    EXPECT_EQ(request.x * 100 + request.y * 10 + request.z, 123);

    // The flag is cleared by hand, so the next check sees only the request made by the following
    // update.
    g().transitionRequested = false;
    door.SetEntityDestination("Gate");
    door.Update();
    EXPECT_TRUE(g().transitionRequested) << "again, while still inside";
    // request refers to g().transitionRequest, so it shows the newest request.
    EXPECT_TRUE(request.entityMode);
    EXPECT_EQ(request.entityName, "Gate");

    g().transitionRequested = false;
    // At (300, 50) the player is outside both shapes.
    StandAt(300.0f, 50.0f);
    door.Update();
    EXPECT_FALSE(g().transitionRequested);
}

TEST_F(TriggerTest, AFullTriggerRefusesMoreShapes) {
    ObjectStaticTransition door(g());
    // The trigger is filled with circles; the next shape of either kind is refused, and the list
    // stays at its limit.
    for (std::size_t i = 0; i < ObjectStaticTransition::kMaxShapes; ++i) ASSERT_TRUE(door.AddCircle(0, 0, 1));
    OutputCapture capture;
    EXPECT_FALSE(door.AddRectangle(0, 0, 1, 1));
    EXPECT_EQ(capture.Stderr(), "ObjectStaticTransition:  Failed, a trigger holds at most 256 shapes\n");
    EXPECT_EQ(door.GetShapes().size(), ObjectStaticTransition::kMaxShapes);
}

// The trigger's map is loaded and the player arrives on the marker its
// script placed, or at the trigger's point (with the point's line).
class TriggerJourneyTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // A map manager is set up over the test directory. The Cave map gets a grass floor, and
        // its script places the marker FromField at (40, 50, -40).
        maptest::SetUpMapManager(g(), L, dir, true);
        RegisterObjectRouter();
        testsupport::RegisterFamilies(L, {EntityScriptRows(), ObjectScriptRows(), StaticTransitionScriptRows()});
        maptest::WriteBytes(dir.path() / "maps" / "Cave.slf", maptest::GrassFloor(4));
        dir.Write("scripts/Cave.lua",
                  "EM_OBJ_CreateObject('FromField', 'StaticPosition')\nOBJ_SetCoordinates(40, 50, -40)\n");
        g().transitionPlayer = &recorder;
        // The player stands at (10, 10), inside the circle of radius 5 that WalkThrough builds
        // there.
        StandAt(10.0f, 10.0f);
    }

    // A trigger around the player, configured by the script, walked into.
    std::string WalkThrough(const std::string& configure) {
        Run("EM_OBJ_CreateObject('Door', 'StaticTransition')\nOBJST_AddCircle(10, 10, 5)\n" + configure);
        // A single update is enough to raise the request; TransitionToMap then carries it out, and
        // its output is returned.
        g().entityManager->UpdateAll();
        EXPECT_TRUE(g().transitionRequested);
        OutputCapture capture;
        TransitionToMap(g());
        return capture.Stderr();
    }

    RecordingPlayer recorder;
};

TEST_F(TriggerJourneyTest, ArrivesOnTheMarkerOfTheNewMap) {
    // An arrival on a marker prints nothing.
    EXPECT_EQ(WalkThrough("OBJST_SetLevelDestination('Cave')\nOBJST_SetEntityDestination('FromField')"), "");
    ASSERT_EQ(recorder.placed.size(), 1u);
    EXPECT_EQ(recorder.placed[0], "40 50 -40");
    EXPECT_EQ(g().entityManager->GetObject("Door"), nullptr) << "the old map's trigger is gone";
}

TEST_F(TriggerJourneyTest, ArrivesAtThePoint) {
    // An arrival at a point prints the point as one line.
    EXPECT_EQ(WalkThrough("OBJST_SetLevelDestination('Cave')\nOBJST_SetCoordinateDestination(64, 72, -33)"),
              "64 72 -33\n");
    ASSERT_EQ(recorder.placed.size(), 1u);
    EXPECT_EQ(recorder.placed[0], "64 72 -33");
}

}  // namespace
