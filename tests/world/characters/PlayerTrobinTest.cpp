/*
 * Drives a PlayerTrobin one tick at a time from a real KeyboardManager and a fake collision map,
 * then checks position, speed, direction, states and display pose. A tick first turns a keyboard
 * state into actions and then calls the player's Update. Because of that order, whatever keys a
 * tick names are what that update sees. The player keeps pointers to the fixture's keyboard and
 * map. Assigning a new map therefore changes the world without re-attaching it, and the player is
 * reset before the keyboard is freed. Table tests call SetUp and TearDown per case to start from a
 * fresh player.
 */
#include "world/characters/PlayerTrobin.h"

#include "core/EngineGlobals.h"
#include "core/KeyboardManager.h"
#include "core/PropertyManager.h"
#include "core/KeyboardTestSupport.h"
#include "support/TestSupport.h"
#include "world/PhysicsTestSupport.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using physicstest::FakeMap;
using physicstest::FloorWithWall;
using testsupport::OutputCapture;

namespace {

// Arrow keys steer, and the keys below carry the binding names the keyboard manager gives them.
constexpr int kUp = ALLEGRO_KEY_UP;
constexpr int kDown = ALLEGRO_KEY_DOWN;
constexpr int kLeft = ALLEGRO_KEY_LEFT;
constexpr int kRight = ALLEGRO_KEY_RIGHT;
constexpr int kShift = ALLEGRO_KEY_LSHIFT;    // "RunHold"
constexpr int kCaps = ALLEGRO_KEY_CAPSLOCK;   // "RunToggle"
constexpr int kTrot = ALLEGRO_KEY_T;          // "TrotToggle"
constexpr int kSpace = ALLEGRO_KEY_SPACE;     // "Jump"
constexpr int kBuck = ALLEGRO_KEY_Z;          // "Buck"

// In side view the map's y coordinate is the height: the ground is y > 0.
FakeMap SideViewGround(int32_t wallX = INT32_MAX) {
    // The third coordinate is ignored, so the wall at wallX fills every height and depth.
    return FakeMap([wallX](int32_t x, int32_t y, int32_t) { return y > 0 || x >= wallX; }, nullptr);
}

class PlayerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        keyboard = std::make_unique<KeyboardManager>();
        // The player only borrows the keyboard and reads its actions on each Update.
        player = std::make_unique<PlayerTrobin>(g(), keyboard.get());
        // The player keeps the address of the member map. Later assignments to map take effect at
        // once.
        player->SetCollisionMap(&map);
    }
    void TearDown() override {
        // The player goes first, while the engine globals it was built with still exist.
        player.reset();
        EngineTest::TearDown();
    }

    // One world tick with exactly these keys down.
    void Tick(std::initializer_list<int> keys = {}) {
        // Actions must be updated before Update, or the player would act on the previous tick's
        // keys.
        keyboard->UpdateActions(keyboardtest::StateWith(keys));
        player->Update();
    }
    void Ticks(int count, std::initializer_list<int> keys = {}) {
        for (int i = 0; i < count; ++i) Tick(keys);
    }
    // On the floor in the flat mode.
    void StandOnFloor(int32_t mode = PlayerTrobin::kModeFlat) {
        player->SetGameMode(mode);
        // SetPositionRaw(0, 0, 0) sets the stored coordinates, not the centre, and puts the player
        // on the floor.
        player->SetPositionRaw(0, 0, 0);
    }
    bool State(const std::string& name) {
        const PropertyRef ref = player->PointerRouting("St|" + name);
        // A name the player does not route gives a null pointer, which reads as false here instead
        // of being dereferenced.
        return ref.As<bool>(PropertyType::Bool) != nullptr && *ref.As<bool>(PropertyType::Bool);
    }

    // FloorWithWall with no argument gives the default map. Tests replace it by assignment.
    FakeMap map = FloorWithWall();
    std::unique_ptr<KeyboardManager> keyboard;
    std::unique_ptr<PlayerTrobin> player;
};

// The centre sits 48 right of and 75 below the stored position, so centreX 48 means XPos 0. The
// box starts 5 left of the centre, and boxZMin is z - 28: -150 - 28 = -178.
TEST_F(PlayerTest, StartsAsTheFieldsSay) {
    EXPECT_EQ(player->GetType(), 3999u);
    EXPECT_EQ(player->ZPos(), -150.0f);
    EXPECT_EQ(player->Direction(), 4);
    EXPECT_EQ(player->Health(), 16);
    EXPECT_TRUE(player->IsIsometricInput());
    EXPECT_FALSE(player->IsAxisInput() || player->IsSideView() || player->IsShooterMode());
    const CoordinateRecord& c = player->GetCoordinates();
    EXPECT_EQ(c.centreX, 48.0);
    EXPECT_EQ(c.centreY, 75.0);
    EXPECT_EQ(c.boxXMin, 43.0);
    EXPECT_EQ(c.boxZMin, -178.0);
    EXPECT_EQ(c.sizeY, 26.0);
    ASSERT_NE(player->GetWeaponState(), nullptr);
    EXPECT_EQ(player->GetWeaponState()->weaponIndex, 1);
}

TEST_F(PlayerTest, GameModesSetTheirFlags) {
    struct Case {
        int32_t mode;
        bool iso, axis, side, shooter;
    };
    for (const Case c : {Case{0, false, false, false, false}, Case{1, true, false, false, false},
                         Case{2, false, false, true, false}, Case{3, false, false, false, true},
                         Case{100, true, true, false, false}, Case{7, false, false, false, false}}) {
        // Axis mode is set first in each case, so the flags checked come from c.mode alone and not
        // from the previous case. Mode 100 sets both isometric and axis input. An unknown mode
        // such as 7 clears every flag.
        player->SetGameMode(PlayerTrobin::kModeAxis);
        player->SetGameMode(c.mode);
        EXPECT_EQ(player->IsIsometricInput(), c.iso) << c.mode;
        EXPECT_EQ(player->IsAxisInput(), c.axis) << c.mode;
        EXPECT_EQ(player->IsSideView(), c.side) << c.mode;
        EXPECT_EQ(player->IsShooterMode(), c.shooter) << c.mode;
    }
}

TEST_F(PlayerTest, PositionsByCentreOrRaw) {
    // SetPosition takes a centre: 100 - 48 = 52 and 200 - 75 = 125. SetPositionRaw takes the
    // stored position, so its centre y is 200 + 75 = 275 and boxZMin is -3 - 28 = -31.
    player->SetPosition(100, 200, -3);
    EXPECT_EQ(player->XPos(), 52.0f);
    EXPECT_EQ(player->YPos(), 125.0f);
    EXPECT_EQ(player->GetCoordinates().centreX, 100.0);
    player->SetPositionRaw(100, 200, -3);
    EXPECT_EQ(player->GetCoordinates().centreY, 275.0);
    EXPECT_EQ(player->GetCoordinates().boxZMin, -31.0);
    int32_t x = 0, y = 0, z = 0;
    player->SetPositionRaw(1.9f, -1.9f, 0);
    // GetPosition truncates toward zero, so 1.9 and -1.9 become 1 and -1.
    player->GetPosition(&x, &y, &z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);
}

TEST_F(PlayerTest, DistanceAfterSixtyTicksBySpeed) {
    struct Case {
        const char* what;
        std::vector<int> firstKeys;  // the first tick only (toggles)
        std::vector<int> keys;
        float distance;
    };
    const std::vector<Case> cases = {
        {"walking", {kRight}, {kRight}, 132},
        {"trotting", {kRight, kTrot}, {kRight}, 178},
        {"running held", {kRight, kShift}, {kRight, kShift}, 300},
        {"run toggle on", {kRight, kCaps}, {kRight}, 300},
        {"run toggle on and held walks", {kRight, kCaps, kShift}, {kRight, kShift}, 132},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so toggles and positions from the previous case do not carry
        // over.
        SetUp();
        StandOnFloor(PlayerTrobin::kModeAxis);
        // An empty state first makes the keys in the first tick new presses, which the toggles
        // need.
        keyboard->UpdateActions(keyboardtest::StateWith({}));
        ALLEGRO_KEYBOARD_STATE first{};
        for (int key : c.firstKeys) keyboardtest::SetKey(first, key);
        ALLEGRO_KEYBOARD_STATE rest{};
        for (int key : c.keys) keyboardtest::SetKey(rest, key);
        keyboard->UpdateActions(first);
        player->Update();
        for (int i = 1; i < 60; ++i) {
            keyboard->UpdateActions(rest);
            player->Update();
        }
        EXPECT_EQ(player->XPos(), c.distance) << c.what;
        EXPECT_EQ(player->YPos(), 0.0f) << c.what;
        // Direction 2 is the direction reached by moving right, as in the other direction tests.
        EXPECT_EQ(player->Direction(), 2) << c.what;
        TearDown();
    }
}

TEST_F(PlayerTest, WalkingStatesAreRouted) {
    StandOnFloor();
    Tick({kRight});
    EXPECT_TRUE(State("Walking"));
    EXPECT_FALSE(State("Stationary"));
    // Holding shift turns the walk into a run within these two ticks.
    Ticks(2, {kRight, kShift});
    EXPECT_TRUE(State("Running"));
    EXPECT_FALSE(State("Walking"));
    const PropertyRef x = player->PointerRouting("XCenter");
    ASSERT_NE(x.As<double>(PropertyType::Double), nullptr);
    // XCenter is routed as a double and follows the stored x plus the 48 offset.
    EXPECT_EQ(*x.As<double>(PropertyType::Double), player->XPos() + 48.0);
    // Five ticks with no keys are enough for the player to come to rest.
    Ticks(5);
    EXPECT_TRUE(State("Stationary"));
}

TEST_F(PlayerTest, RoutingTable) {
    struct Case {
        const char* name;
        int32_t type;
    };
    for (const Case c : {Case{"XPos", 4}, Case{"ZSpeed", 4}, Case{"Coord", 101}, Case{"Direction", 2},
                         Case{"Health", 2}, Case{"DrawYPos", 2}, Case{"ZCenter", 5}, Case{"St|Casting", 1},
                         Case{"AIDrawingList", 1200}, Case{"XSize", 0}}) {
        // The routed type codes are compared as numbers only; a name the player does not know
        // reads with type 0.
        EXPECT_EQ(player->PointerRouting(c.name).type, c.type) << c.name;
    }
    EXPECT_EQ(player->PointerRouting("Coord").address, &player->GetCoordinates());

    OutputCapture capture;
    // Only an unknown St| name prints a line; other unknown names fail silently, as the single
    // captured line shows.
    EXPECT_FALSE(player->PointerRouting("St|Swimming").Found());
    EXPECT_FALSE(player->PointerRouting("Nonsense").Found());
    EXPECT_EQ(capture.Stderr(), "Pointer Routing:  Failed, no state variable St|Swimming found in Player\n");
}

TEST_F(PlayerTest, RoutedThroughThePropertyManagerUnderPlayer) {
    // The property manager routes the family "Player" to g().player and ignores the object name.
    g().player = player.get();
    PropertyManager pm(g());
    const PropertyRef ref = pm.RoutingFunction("Player", "anything", "Health");
    ASSERT_NE(ref.As<int32_t>(PropertyType::Int), nullptr);
    EXPECT_EQ(*ref.As<int32_t>(PropertyType::Int), 16);
    g().player = nullptr;
    // With no player set, the same route is not found instead of reading through a null pointer.
    EXPECT_FALSE(pm.RoutingFunction("Player", "", "Health").Found());
}

TEST_F(PlayerTest, OpposedDirectionsCancel) {
    StandOnFloor(PlayerTrobin::kModeAxis);
    // Opposed keys cancel each other, so the player stays put, stays standing and keeps its start
    // direction of 4.
    Ticks(10, {kLeft, kRight});
    Ticks(10, {kUp, kDown});
    EXPECT_EQ(player->XPos(), 0.0f);
    EXPECT_EQ(player->YPos(), 0.0f);
    EXPECT_TRUE(player->IsStanding());
    EXPECT_EQ(player->Direction(), 4);
}

TEST_F(PlayerTest, DirectionTablesPerMode) {
    struct Case {
        int32_t mode;
        std::vector<int> keys;
        int32_t direction;
        float vx, vy;  // per unit of speed
    };
    // The diagonal unit component. Speeds are the walking 2.2 times these values.
    constexpr float d = 0.707f;
    const std::vector<Case> cases = {
        {PlayerTrobin::kModeIsometric, {kUp}, 0, -d, -d}, {PlayerTrobin::kModeIsometric, {kRight}, 2, d, -d},
        {PlayerTrobin::kModeIsometric, {kDown, kRight}, 3, 1, 0}, {PlayerTrobin::kModeIsometric, {kUp, kLeft}, 7, -1, 0},
        {PlayerTrobin::kModeAxis, {kUp}, 0, 0, -1},           {PlayerTrobin::kModeAxis, {kDown, kLeft}, 5, -d, d},
        {PlayerTrobin::kModeFlat, {kRight}, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        StandOnFloor(c.mode);
        ALLEGRO_KEYBOARD_STATE state{};
        for (int key : c.keys) keyboardtest::SetKey(state, key);
        keyboard->UpdateActions(state);
        player->Update();
        EXPECT_EQ(player->Direction(), c.direction) << c.mode << " " << c.direction;
        EXPECT_FLOAT_EQ(player->XSpeed(), 2.2f * c.vx) << c.mode << " " << c.direction;
        EXPECT_FLOAT_EQ(player->YSpeed(), 2.2f * c.vy) << c.mode << " " << c.direction;
        TearDown();
    }
}

TEST_F(PlayerTest, WallStopsTheWalk) {
    // The new map replaces the old one in place, and the player sees the wall at x 300.
    map = FloorWithWall(300);
    StandOnFloor(PlayerTrobin::kModeAxis);
    Ticks(200, {kRight});
    // The box ends 53 right of the stored x, so the last free column 299 stops x at 246.
    EXPECT_EQ(player->GetCoordinates().boxXMax, 299.0);
    EXPECT_EQ(player->XPos(), 246.0f);
    // Along the wall the player still walks.
    Ticks(10, {kRight, kDown});
    // Against the wall, x holds while the down key still moves y.
    EXPECT_EQ(player->XPos(), 246.0f);
    EXPECT_GT(player->YPos(), 10.0f);
}

TEST_F(PlayerTest, FallsFromTheStartHeightAndLands) {
    player->SetGameMode(PlayerTrobin::kModeFlat);
    int landed = -1;
    float lastZ = player->ZPos();
    for (int tick = 1; tick <= 100 && landed < 0; ++tick) {
        Tick();
        EXPECT_GE(player->ZPos(), lastZ);
        // The fall speed never exceeds 7.0 a tick.
        EXPECT_LE(player->ZSpeed(), 7.0f);
        lastZ = player->ZPos();
        // Landing means not falling and resting exactly on the floor at z 0.
        if (!player->IsFalling() && player->ZPos() == 0.0f) landed = tick;
    }
    // One tick to notice the edge, then 0.3 more each tick up to 7.0.
    EXPECT_EQ(landed, 34);
    EXPECT_EQ(player->ZSpeed(), 0.0f);
    EXPECT_TRUE(player->IsOnGround());
}

TEST_F(PlayerTest, JumpArc) {
    StandOnFloor(PlayerTrobin::kModeIsometric);
    Tick({kSpace});
    // A single press both starts the jump and shows in the display pose on that tick, with display
    // time 0.
    EXPECT_TRUE(player->IsJumping());
    player->UpdateHookedAppearance();
    EXPECT_EQ(player->DisplayState(), "Jumping");
    EXPECT_EQ(player->DisplayTime(), 0);
    float peak = 0.0f;
    int ticks = 1;
    while (player->IsJumping() && ticks < 100) {
        // Negative z is up, so the minimum z is the height of the jump.
        Tick({kSpace});  // held, not pressed again: no second jump
        peak = std::min(peak, player->ZPos());
        ++ticks;
        if (ticks == 20) {
            player->UpdateHookedAppearance();
            EXPECT_EQ(player->DisplayTime(), 1) << "rising still";
        }
    }
    EXPECT_GE(peak, -45.0f);
    EXPECT_LE(peak, -44.0f);
    // The whole arc takes 35 ticks and ends exactly at rest on the floor.
    EXPECT_EQ(ticks, 35);
    EXPECT_EQ(player->ZPos(), 0.0f);
    EXPECT_EQ(player->ZSpeed(), 0.0f);
    // Just landed: the landing pose, then standing.
    player->UpdateHookedAppearance();
    EXPECT_EQ(player->DisplayState(), "Jumping");
    // Display time 3 is the landing pose; four quiet ticks later the player is shown standing.
    EXPECT_EQ(player->DisplayTime(), 3);
    Ticks(4);
    player->UpdateHookedAppearance();
    EXPECT_EQ(player->DisplayState(), "Stationary");
}

TEST_F(PlayerTest, BuckRunsNineFramesOnTheirDurations) {
    StandOnFloor(PlayerTrobin::kModeIsometric);
    // The nine durations add up to 58 ticks, the count checked below.
    const int durations[9] = {10, 6, 6, 6, 6, 4, 5, 5, 10};
    std::vector<int> expected;
    for (int frame = 0; frame < 9; ++frame) {
        for (int t = 0; t < durations[frame]; ++t) expected.push_back(frame);
    }
    std::vector<int> seen;
    Tick({kBuck});
    // The -1 only fills slot 0. The comparison loop starts at 1 and never reads it.
    seen.push_back(-1);  // the press tick counts as frame 0's first tick
    for (int tick = 1; tick < 70 && player->IsBucking(); ++tick) {
        player->UpdateHookedAppearance();
        EXPECT_EQ(player->DisplayState(), "Bucking");
        // While bucking, the display time is the current buck frame.
        EXPECT_EQ(player->DisplayTime(), player->BuckFrame());
        seen.push_back(player->BuckFrame());
        Tick({kBuck});  // held: no second buck
    }
    EXPECT_FALSE(player->IsBucking());
    // When the buck ends the frame returns to 0, ready for the next buck.
    EXPECT_EQ(player->BuckFrame(), 0);
    ASSERT_EQ(seen.size(), 58u) << "58 ticks in all";
    // After update n the frame is the one whose run contains tick n + 1.
    for (size_t n = 1; n < seen.size(); ++n) EXPECT_EQ(seen[n], expected[n]) << n;
}

TEST_F(PlayerTest, BuckFacesByDirection) {
    StandOnFloor(PlayerTrobin::kModeAxis);
    Tick({kLeft});
    Tick({kBuck});
    player->UpdateHookedAppearance();
    // After facing left in axis mode, the buck is drawn with facing 1.
    EXPECT_EQ(player->DisplayFacing(), 1);
}

TEST_F(PlayerTest, LocksFreezeInputButNotFalling) {
    player->SetGameMode(PlayerTrobin::kModeFlat);
    // Starting at z -50 lets the test show that gravity keeps working under a lock.
    player->SetPositionRaw(0, 0, -50);
    player->AddInputLock("Dialogue");
    player->AddInputLock("Transition");
    // Locks are kept by name, and a duplicate name is not counted twice.
    player->AddInputLock("Dialogue");
    EXPECT_EQ(player->InputLockCount(), 2);
    Ticks(30, {kRight, kSpace});
    EXPECT_TRUE(player->IsLockActive());
    EXPECT_EQ(player->XPos(), 0.0f);
    EXPECT_GT(player->ZPos(), -50.0f) << "gravity still acts";
    // While a lock is held, the keyboard's actions are cleared as well, not just ignored by the
    // player.
    EXPECT_FALSE(keyboard->FindAction("Right")->held) << "the actions read released";

    player->RemoveInputLock("Dialogue");
    Ticks(5, {kRight});
    // Movement comes back only when every named lock has been removed.
    EXPECT_EQ(player->XPos(), 0.0f) << "one lock is still held";
    player->RemoveInputLock("Transition");
    Ticks(5, {kRight});
    EXPECT_FALSE(player->IsLockActive());
    EXPECT_GT(player->XPos(), 0.0f);
}

// Keys typed into a text box (W, A, S, D, space, Z are bindings too) leave
// the player where it stands.
TEST_F(PlayerTest, KeysTypedIntoATextBoxDoNotMoveThePlayer) {
    StandOnFloor();
    // With text focus the keyboard reports no actions, so movement, jump and buck all stay idle.
    keyboard->SetTextFocus(true);
    Ticks(30, {kRight, kSpace, kBuck});
    EXPECT_EQ(player->XPos(), 0.0f);
    EXPECT_EQ(player->ZPos(), 0.0f) << "no jump";
    EXPECT_FALSE(player->IsBucking());
    keyboard->SetTextFocus(false);
    Ticks(5, {kRight});
    EXPECT_GT(player->XPos(), 0.0f);
}

TEST_F(PlayerTest, SideViewJumpAndDoubleJump) {
    map = SideViewGround();
    player->SetGameMode(PlayerTrobin::kModeSideView);
    // Starting 40 below the ground line, one tick settles the player: y is forced to 0, it faces
    // right, and it counts as on the ground.
    player->SetPositionRaw(100, 40, 0);
    Tick();
    EXPECT_EQ(player->YPos(), 0.0f) << "the side view has no depth";
    EXPECT_EQ(player->Direction(), 2);
    EXPECT_TRUE(player->IsOnGround());

    Tick({kSpace});
    EXPECT_TRUE(player->IsJumping());
    // The jump speed is clamped to -7 and is applied on the press tick itself.
    EXPECT_EQ(player->ZPos(), -7.0f) << "the jump leaves at the clamped -7";
    Ticks(5);
    const float beforeDouble = player->ZPos();
    Tick({kSpace});
    EXPECT_TRUE(player->HasDoubleJumped());
    // The second jump applies another full -7 at once, from wherever the first jump had reached.
    EXPECT_EQ(player->ZPos(), beforeDouble - 7.0f);
    Tick();
    Tick({kSpace});  // a third jump is not allowed
    // A third press is ignored, so the upward speed never gets back to -7.
    EXPECT_GT(player->ZSpeed(), -7.0f);
    for (int i = 0; i < 200 && !player->IsOnGround(); ++i) Tick();
    EXPECT_EQ(player->ZPos(), 0.0f);
    // Landing clears both the jump and the double-jump flags, so the next jump is possible again.
    EXPECT_FALSE(player->IsJumping() || player->HasDoubleJumped());
}

TEST_F(PlayerTest, SideViewWalksAndTurnsInTheAir) {
    map = SideViewGround(200);
    player->SetGameMode(PlayerTrobin::kModeSideView);
    player->SetPositionRaw(0, 0, 0);
    // 2.2 a tick over 10 ticks gives 20, not 22.
    Ticks(10, {kRight});
    EXPECT_EQ(player->XPos(), 20.0f) << "2.2 a tick truncates to 2 pixels";
    Ticks(100, {kRight});
    // The wall at 200 stops the box edge at 199.
    EXPECT_EQ(player->GetCoordinates().boxXMax, 199.0) << "the wall stops it";
    Tick({kLeft, kSpace});
    // Pressing left with the jump turns the player at once, to direction 6.
    EXPECT_EQ(player->Direction(), 6);
    Ticks(3, {kRight});
    // Once airborne, the opposite key first slows the sideways speed and does not flip the facing.
    EXPECT_EQ(player->Direction(), 6) << "air control slows before it turns";
    EXPECT_GE(player->XSpeed(), -2.2f);
}

TEST_F(PlayerTest, ShooterModeMovesWithoutCollisionAndSwitchesWeapons) {
    player->SetGameMode(PlayerTrobin::kModeShooter);
    player->SetPositionRaw(0, 0, 0);
    Ticks(10, {kRight, kDown});
    // Shooter mode moves 3 a tick on both axes with no map collision, and down moves z rather than
    // y.
    EXPECT_EQ(player->XPos(), 30.0f);
    EXPECT_EQ(player->ZPos(), 30.0f);
    EXPECT_EQ(player->Direction(), 2);
    Ticks(20, {kLeft, kUp});
    // Twenty ticks back at 3 a tick would pass 0, so the position is held at the edge.
    EXPECT_EQ(player->XPos(), 0.0f) << "held at the screen's edge";
    EXPECT_EQ(player->ZPos(), 0.0f);

    Tick({ALLEGRO_KEY_3});
    EXPECT_EQ(player->GetWeaponState()->weaponIndex, 3);
    // Selecting weapon 3 sets a countdown. It has already dropped by one on the selecting tick and
    // then loses 1 each tick: 179 - 9 = 170.
    EXPECT_EQ(player->GetWeaponState()->fireCountdown, 179);
    Ticks(9);
    EXPECT_EQ(player->GetWeaponState()->fireCountdown, 170);
    Tick({ALLEGRO_KEY_5});
    EXPECT_EQ(player->GetWeaponState()->weaponIndex, 3) << "there is no weapon 5";
    // A key with no weapon behind it leaves the selection as it was, while the countdown keeps
    // running.
    EXPECT_EQ(player->GetWeaponState()->fireCountdown, 169);
}

TEST_F(PlayerTest, DrawDepthByMapKindAndDirection) {
    StandOnFloor(PlayerTrobin::kModeAxis);
    // The position is reset after each tick, so only the facing differs between the cases.
    player->SetPositionRaw(10, 20.7f, 0);  // centre y 95.7
    struct Case {
        std::vector<int> keys;
        int32_t depth;
    };
    for (const Case& c : std::vector<Case>{{{kUp}, 98}, {{kRight}, 94}, {{kDown}, 95}, {{kUp, kLeft}, 93}}) {
        ALLEGRO_KEYBOARD_STATE state{};
        for (int key : c.keys) keyboardtest::SetKey(state, key);
        keyboard->UpdateActions(state);
        player->Update();
        // The update moved the player, so its position is put back before the depth is read.
        player->SetPositionRaw(10, 20.7f, 0);
        EXPECT_EQ(player->GetDrawDepth(), c.depth);
    }
    map.isometric = true;
    player->SetPositionRaw(10, 20, 0);  // centre (58, 95)
    // On an isometric map the depth is integer half of centre x, centre y and 54: (58 + 95 + 54) /
    // 2 = 103.
    EXPECT_EQ(player->GetDrawDepth(), (58 + 95 + 54) / 2);
}

TEST_F(PlayerTest, WalkingTimerWrapsAfterThirtySix) {
    StandOnFloor(PlayerTrobin::kModeAxis);
    Ticks(36, {kRight});
    // The walk timer counts up to 36 with the key held and wraps to 0 on the next walking tick.
    EXPECT_EQ(player->WalkTimer(), 36);
    Tick({kRight});
    EXPECT_EQ(player->WalkTimer(), 0);
    Tick();
    // With no key the timer stays at 0 instead of counting.
    EXPECT_EQ(player->WalkTimer(), 0);
}

TEST_F(PlayerTest, WithoutAKeyboardEveryActionReadsReleased) {
    // With a null keyboard, every action reads released, and adding or removing locks needs no
    // keyboard.
    PlayerTrobin lonely(g(), nullptr);
    lonely.SetCollisionMap(&map);
    lonely.SetGameMode(PlayerTrobin::kModeAxis);
    lonely.SetPositionRaw(0, 0, 0);
    lonely.AddInputLock("Menu");
    lonely.Update();
    lonely.RemoveInputLock("Menu");
    lonely.Update();
    EXPECT_EQ(lonely.XPos(), 0.0f);
    EXPECT_TRUE(lonely.IsStanding());
}

}  // namespace
