// The movement packages on real characters: walking a path, following at the
// target's pace, trailing thirty moves behind, and the chase step.

#include "world/ai/AIMovementPackages.h"
#include "world/characters/NPCTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using npctest::NPCTest;

// What a trailing package follows: a place and a walking target's states.
struct TrailTarget {
    CoordinateRecord coordinates;
    bool stationary = false;
    bool walking = true;
    bool running = false;
    int32_t direction = 2;
};

class TrailTest : public NPCTest {
protected:
    // Pushes a trailing package onto the active character, following
    // `leader`.
    AITrailingPackage* StartTrail(TrailTarget& leader) {
        if (!Run("NPC_PushAI('trail', -1, 'Trail Target', 'St|Stationary', 'St|Walking', 'St|Running')")) {
            return nullptr;
        }
        auto* trail = static_cast<AITrailingPackage*>(manager->GetActiveAIObject());
        if (trail != nullptr) {
            trail->SetTargetPointers(&leader.coordinates, &leader.stationary, &leader.walking, &leader.running,
                                     &leader.direction);
        }
        return trail;
    }
};

TEST(MovementTables, DirectionTowardATarget) {
    struct Case {
        int x, y, d, expected;
    };
    // Target (100, 100); dead zone 5 unless said.
    const Case cases[] = {
        {120, 80, 5, 5}, {120, 100, 5, 6}, {120, 120, 5, 7}, {100, 80, 5, 4}, {104, 96, 5, -1},
        {100, 120, 5, 0}, {80, 80, 5, 3},  {80, 100, 5, 2},  {80, 120, 5, 1}, {108, 100, 10, -1},
        {105, 105, 5, -1}, {106, 100, 5, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionToward(c.x, c.y, 100, 100, c.d), c.expected) << c.x << "," << c.y;
    }
}

TEST(MovementTables, StepsAreScaledOnDiagonalsAndNeverPassTheTarget) {
    const Step up = StepToward(0, 2.0, 50, 50);
    EXPECT_DOUBLE_EQ(up.dx, 0.0);
    EXPECT_DOUBLE_EQ(up.dy, -2.0);
    const Step diagonal = StepToward(5, 2.0, 50, 50);
    EXPECT_DOUBLE_EQ(diagonal.dx, -2.0 * 0.707107);
    EXPECT_DOUBLE_EQ(diagonal.dy, 2.0 * 0.707107);
    const Step shortened = StepToward(3, 5.0, 2, 50);
    EXPECT_DOUBLE_EQ(shortened.dx, 2.0);
    EXPECT_DOUBLE_EQ(shortened.dy, 5.0 * 0.707107);
    const Step none = StepToward(-1, 5.0, 50, 50);
    EXPECT_DOUBLE_EQ(none.dx, 0.0);
}

TEST_F(NPCTest, APathOfAHundredPixelsAtWalkSpeedEndsTenShortFacingDown) {
    NPCStaticDialogue* npc = Walker("Ada", 100, 100);
    ASSERT_TRUE(Run("NPC_PushAI('go', -1, 'Basic Pathing', 'WalkSpeed', 200, 100)"));
    int ticks = 0;
    while (npc->GetAIQueueCount() > 0 && ticks < 500) {
        npc->Update();
        ++ticks;
        if (ticks == 1) {
            EXPECT_TRUE(*npc->FindStateVariable("Walking"));
            EXPECT_EQ(npc->AnimDirection, 2);
        }
    }
    // 41 steps of 2.2 bring it within 10 pixels; the 42nd update ends it.
    EXPECT_EQ(ticks, 42);
    EXPECT_NEAR(npc->GetCoordinates().centreX, 190.2, 1e-9);
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().boxXMax, npc->GetCoordinates().centreX + 5.0);
    EXPECT_EQ(npc->AnimDirection, 4);
    EXPECT_EQ(npc->AnimTimer, 0);
    EXPECT_TRUE(*npc->FindStateVariable("Stationary"));
    EXPECT_FALSE(*npc->FindStateVariable("Walking"));
}

TEST_F(NPCTest, APathTargetWithinFivePixelsEndsAtOnce) {
    NPCStaticDialogue* npc = Walker("Ada", 100, 100);
    npc->AnimDirection = 1;
    ASSERT_TRUE(Run("NPC_PushAI('go', -1, 'Basic Pathing', 'RunSpeed', 105, 95)"));
    npc->Update();
    EXPECT_EQ(npc->GetAIQueueCount(), 0);
    EXPECT_EQ(npc->AnimDirection, 4);
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 100.0);
}

TEST_F(NPCTest, AFollowerStandsCloseByAndSpeedsUpTowardTheTargetsPace) {
    NPCStaticDialogue* npc = Walker("Ada", 0, 0);
    double target[2] = {30.0, 0.0};
    ASSERT_TRUE(Run("NPC_PushAI('follow', -1, 'Follow Target')"));
    auto* follow = static_cast<AIFollowingPackage*>(manager->GetActiveAIObject());
    ASSERT_NE(follow, nullptr);
    follow->SetTarget(&target[0], &target[1]);
    npc->Update();
    EXPECT_EQ(follow->GetSpeed(), 0.0);
    EXPECT_TRUE(*npc->FindStateVariable("Stationary"));

    // The target runs off at 4 pixels a tick: the follower gains 0.3 a tick
    // until its pace reaches the target's average over the last 25 ticks.
    target[0] = 100.0;
    npc->Update();
    EXPECT_NEAR(follow->GetSpeed(), 0.3, 1e-9);
    EXPECT_NEAR(npc->GetCoordinates().centreX, 0.3, 1e-9);
    EXPECT_EQ(npc->AnimDirection, 2);
    for (int tick = 0; tick < 40; ++tick) {
        target[0] += 4.0;
        npc->Update();
    }
    EXPECT_NEAR(follow->GetSpeed(), 4.0, 1e-9);
    // Between trot speed (3.0) and run speed (5.0).
    EXPECT_TRUE(*npc->FindStateVariable("Running"));
}

TEST_F(TrailTest, TheTrailWaitsForThirtyMovesThenReplaysThemInOrder) {
    NPCStaticDialogue* npc = Walker("Ada", 0, 0);
    TrailTarget leader;
    CoordinateRecord& target = leader.coordinates;
    AITrailingPackage* trail = StartTrail(leader);
    ASSERT_NE(trail, nullptr);

    // A target that stands where the trail last saw it records nothing.
    target.centreX = -1.0;
    target.centreY = -1.0;
    for (int tick = 0; tick < 5; ++tick) npc->Update();
    EXPECT_EQ(trail->GetTrailIndex(), 0);

    for (int move = 1; move <= 30; ++move) {
        target.centreX = 10.0 * move;
        target.centreY = 5.0;
        npc->Update();
        EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 0.0) << move;
    }
    EXPECT_FALSE(trail->IsFilling());
    // The 31st move brings the follower to where the target made its first.
    target.centreX = 310.0;
    npc->Update();
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 10.0);
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreY, 6.0);
    EXPECT_TRUE(*npc->FindStateVariable("Walking"));
    EXPECT_EQ(npc->AnimDirection, 2);
    EXPECT_EQ(npc->AnimTimer, 1);
    // A tick without a move: the follower stands where it is.
    npc->Update();
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 10.0);
    EXPECT_TRUE(*npc->FindStateVariable("Stationary"));
    target.centreX = 320.0;
    npc->Update();
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 20.0);
}

// After a map unload the trail's places lie on a map that is gone: at its
// next update the follower stands on the target's place on the new map, and
// from there it trails anew, never replaying a move of the old one.
TEST_F(TrailTest, AfterAMapUnloadTheFollowerStandsOnTheTargetAndTrailsAnew) {
    NPCStaticDialogue* npc = Walker("Ada", 0, 0);
    TrailTarget leader;
    CoordinateRecord& target = leader.coordinates;
    AITrailingPackage* trail = StartTrail(leader);
    ASSERT_NE(trail, nullptr);
    target.centreY = 5.0;
    for (int move = 1; move <= 40; ++move) {
        target.centreX = 10.0 * move;
        npc->Update();
    }
    ASSERT_DOUBLE_EQ(npc->GetCoordinates().centreX, 100.0);

    npc->MapUnloaded();
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 100.0) << "nothing moves before the way in has placed the target";
    // The new map's way in.
    target.centreX = 5000.4;
    target.centreY = 3000.0;
    npc->Update();
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 5000.0);
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreY, 3001.0);
    EXPECT_TRUE(*npc->FindStateVariable("Stationary"));
    EXPECT_TRUE(trail->IsFilling());
    EXPECT_EQ(trail->GetTrailIndex(), 0) << "the arrival is no move";
    for (int move = 1; move <= 31; ++move) {
        target.centreX = 5000.0 + 10.0 * move;
        npc->Update();
        EXPECT_GE(npc->GetCoordinates().centreX, 5000.0) << move;
    }
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 5010.0) << "the first move on the new map";
}

TEST_F(NPCTest, ChaseMovesTwiceItsTrotSpeedInOpenGround) {
    NPCStaticDialogue* npc = Walker("Ada", 100, 100);
    npctest::OpenGround ground;
    AIWEChasePackage chase(g());
    chase.SetCollisionMap(&ground);
    chase.SyncPointers(AIWEChasePackage::BuildSyncPointers(*npc));
    double target[2] = {200.0, 100.0};
    chase.SetTarget(&target[0], &target[1]);
    chase.Update();
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreX, 106.0);
    EXPECT_DOUBLE_EQ(npc->GetCoordinates().centreY, 100.0);
    EXPECT_TRUE(*npc->FindStateVariable("Running"));
    EXPECT_EQ(npc->AnimDirection, 0);
    EXPECT_EQ(npc->AnimTimer, 1);
}

TEST_F(NPCTest, PackagesWithoutTheirLinksSayWhyAndMoveNothing) {
    testsupport::OutputCapture capture;
    AIFollowingPackage follow(g());
    follow.Update();
    AIWEChasePackage chase(g());
    chase.Update();
    NPCStaticDialogue* npc = Walker("Ada", 0, 0);
    follow.SyncPointers(AIFollowingPackage::LinkProperties(*npc));
    follow.Update();
    AIBasePathPackage path(g());
    path.Update();
    AITrailingPackage trail(g());
    trail.Update();
    EXPECT_EQ(capture.Stderr(),
              "NPC blocked update, not synched\nAI blocked update, not synched\nNPC blocked update, no target\n");
}

}  // namespace
