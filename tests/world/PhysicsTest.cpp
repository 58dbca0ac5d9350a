/*
 * Tests collision movement of coordinate records and the physics pack against predicate maps.
 * MoveBodyWithCollision moves whole pixels per tick, keeps fractions in carry fields, and stops
 * each axis at a wall while the others go on; a move of more than 50 steps is cut there with one
 * line on standard error. The radius variant drops fractions and checks only a half width. Pack
 * tests set up an owner box and angle, then drive Update and MoveStep through bounce, friction,
 * limits, mass and spin.
 */
#include "world/Physics.h"

#include "core/EngineGlobals.h"
#include "support/TestSupport.h"
#include "world/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using physicstest::FakeMap;
using physicstest::FloorWithWall;
using testsupport::OutputCapture;

namespace {

// A 10 by 10 body standing on the floor at z = 0, centred at (cx, cy).
CoordinateRecord Body(double cx, double cy, double cz = 0.0) {
    // Offsets are relative to the centre; RebuildBox derives the box edges from centre plus
    // offsets, so it must run after either changes. With z growing downward, offsetZMax 0 puts the
    // feet at centreZ.
    CoordinateRecord r;
    r.offsetXMin = -5;
    r.offsetXMax = 5;
    r.offsetYMin = -5;
    r.offsetYMax = 5;
    r.offsetZMin = -28;
    r.offsetZMax = 0;
    r.centreX = cx;
    r.centreY = cy;
    r.centreZ = cz;
    r.RebuildBox();
    return r;
}

// At 0.5 per tick the carry reaches a whole pixel every second tick, giving 0, 1, 1, 2, 2, 3; the
// negative speed must mirror this exactly.
TEST(PhysicsMove, HalfPixelSpeedMovesEverySecondTickThroughTheCarry) {
    const FakeMap open = FloorWithWall();
    for (const double speed : {0.5, -0.5}) {
        CoordinateRecord r = Body(100, 100);
        std::vector<double> xs;
        for (int tick = 0; tick < 6; ++tick) {
            MoveBodyWithCollision(speed, 0, 0, r, open);
            xs.push_back(r.centreX - 100);
        }
        const double s = speed > 0 ? 1 : -1;
        EXPECT_EQ(xs, (std::vector<double>{0, s, s, 2 * s, 2 * s, 3 * s})) << speed;
        EXPECT_EQ(r.boxXMax - r.centreX, 5.0) << "box and centre move together";
    }
}

// The wall fills x >= 20, so boxXMax stops at 19 and the centre at 19 - 5 = 14, while y moves 3
// per tick for 10 ticks: 10 + 30 = 40.
TEST(PhysicsMove, DiagonalIntoWallSlidesAlongTheFreeAxis) {
    const FakeMap map = FloorWithWall(20);
    CoordinateRecord r = Body(10, 10);
    for (int tick = 0; tick < 10; ++tick) MoveBodyWithCollision(3, 3, 0, r, map);
    EXPECT_EQ(r.boxXMax, 19.0) << "stops against the wall at x 20";
    EXPECT_EQ(r.centreX, 14.0);
    EXPECT_EQ(r.centreY, 40.0) << "y keeps its full speed";
}

// Falling 7 per tick from -20, the body lands exactly on z 0 rather than overshooting into the
// blocked z > 0.
TEST(PhysicsMove, FallingBodyStopsOnTheFloor) {
    const FakeMap map = FloorWithWall();
    CoordinateRecord r = Body(10, 10, -20);
    for (int tick = 0; tick < 10; ++tick) MoveBodyWithCollision(0, 0, 7, r, map);
    EXPECT_EQ(r.boxZMax, 0.0);
    EXPECT_EQ(r.centreZ, 0.0);
}

// Both axes stop after 50 steps, giving 50 and -50, and the message appears once for the move, not
// once per axis.
TEST(PhysicsMove, EightyPixelStepStopsAtThePassLimitAndReportsOnce) {
    const FakeMap map = FloorWithWall();
    CoordinateRecord r = Body(0, 0);
    OutputCapture capture;
    MoveBodyWithCollision(80, -80, 0, r, map);
    const std::string err = capture.Stderr();
    EXPECT_EQ(r.centreX, 50.0);
    EXPECT_EQ(r.centreY, -50.0);
    EXPECT_EQ(err, "Movement loop got caught\n");
    // Steps left over are dropped, not carried into the next tick.
    MoveBodyWithCollision(0, 0, 0, r, map);
    // The 30 pixels cut off are not carried into the next tick.
    EXPECT_EQ(r.centreX, 50.0);
}

// A step of exactly 50 is within the limit: full distance, no message.
TEST(PhysicsMove, ExactlyFiftyStepsFinishWithoutTheCaughtLine) {
    const FakeMap map = FloorWithWall();
    CoordinateRecord r = Body(0, 0);
    OutputCapture capture;
    MoveBodyWithCollision(50, 0, 0, r, map);
    EXPECT_EQ(capture.Stderr(), "");
    EXPECT_EQ(r.centreX, 50.0);
}

TEST(PhysicsMove, AbsurdSpeedsFromScriptsNeitherCrashNorPoisonTheCarry) {
    const FakeMap map = FloorWithWall();
    CoordinateRecord r = Body(0, 0);
    OutputCapture capture;
    // 1e300 is cut to 50 steps and NaN on z moves nothing.
    MoveBodyWithCollision(1e300, -1e300, std::nan(""), r, map);
    MoveBodyWithCollision(std::numeric_limits<double>::infinity(), 0, 0, r, map);
    EXPECT_EQ(r.centreX, 50.0) << "the huge step is cut at the pass limit; infinity moves nothing";
    EXPECT_EQ(r.centreZ, 0.0);
    // The carry must stay finite and below one pixel, or later normal moves would be thrown off.
    EXPECT_TRUE(std::isfinite(r.carryX) && std::abs(r.carryX) < 1.0);
    EXPECT_TRUE(std::isfinite(r.carryZ));
    // A normal speed afterwards behaves normally.
    MoveBodyWithCollision(1, 0, 0, r, map);
    EXPECT_EQ(r.centreX, 51.0);
}

// EngineTest supplies g(), the engine globals that CurrentMapCollision reads.
class PhysicsCurrentMap : public testsupport::EngineTest {};

// With no map loaded every cell counts as blocked, so no axis moves, not even the fall.
TEST_F(PhysicsCurrentMap, WithoutAMapEverythingIsBlocked) {
    CoordinateRecord r = Body(40, 40, -10);
    MoveBodyWithCollision(3, 3, 3, r, CurrentMapCollision(g()));
    EXPECT_EQ(r.centreX, 40.0);
    EXPECT_EQ(r.centreY, 40.0);
    EXPECT_EQ(r.centreZ, -10.0);
}

TEST(PhysicsMove, RadiusVariantHasNoCarryAndTestsTheHalfWidth) {
    const FakeMap map = FloorWithWall(20);
    CoordinateRecord r = Body(10, 10);
    // The first argument is the half width; at 0.5 per tick the fraction is dropped each time, so
    // four ticks move nothing.
    for (int tick = 0; tick < 4; ++tick) MoveBodyWithCollisionRadius(2, 0.5, 0, 0, r, map);
    EXPECT_EQ(r.centreX, 10.0) << "fractions are dropped";

    // A wall cell only beside the half width: a body of half width 2 passes
    // where the offsets (+-5) would have touched it.
    const FakeMap post([](int32_t x, int32_t y, int32_t z) { return z > 0 || (x >= 16 && y == 14); },
                       [](int32_t, int32_t, int32_t z) { return z > 0; });
    CoordinateRecord narrow = Body(10, 10);
    // Half width 2 around y 10 never reaches y 14, so the full 10 pixels are moved.
    MoveBodyWithCollisionRadius(2, 10, 0, 0, narrow, post);
    EXPECT_EQ(narrow.centreX, 20.0);
    CoordinateRecord wide = Body(10, 10);
    // The y offsets span 5..15 and take in y 14; the box edge starts at x 15 and x 16 is blocked,
    // so nothing moves.
    MoveBodyWithCollision(10, 0, 0, wide, post);
    EXPECT_EQ(wide.boxXMax, 15.0) << "the offsets reach y 14 and meet the post at once";
}

// IsBlockedUnder asks the floor predicate at the given layer over a square of the given half width
// around the centre; the upper end is excluded, so 13 is outside while 7 is inside.
TEST(PhysicsMove, BlockedUnderCoversTheHalfOpenSquare) {
    const CoordinateRecord r = Body(10.5, 10.5);
    // x and y from trunc(10.5 - 3) = 7 to trunc(10.5 + 3) - 1 = 12.
    struct Case {
        int32_t x, y;
        bool blocked;
    };
    for (const Case c : {Case{7, 7, true}, Case{12, 12, true}, Case{13, 10, false}, Case{10, 6, false},
                         Case{6, 10, false}}) {
        const FakeMap map(nullptr, [c](int32_t x, int32_t y, int32_t z) { return x == c.x && y == c.y && z == 4; });
        EXPECT_EQ(IsBlockedUnder(r, 3, 4, map), c.blocked) << c.x << "," << c.y;
        // The floor is only at layer 4, so layer 5 is never blocked.
        EXPECT_FALSE(IsBlockedUnder(r, 3, 5, map));
    }
}

// Y offsets of plus and minus 1e9 would span two billion cells; the move must still succeed while
// the map is asked fewer than a million times.
TEST(PhysicsMove, HugeBoxesDoNotFreezeTheGame) {
    const FakeMap map = FloorWithWall();
    CoordinateRecord r = Body(0, 0);
    r.offsetYMin = -1e9;
    r.offsetYMax = 1e9;
    r.RebuildBox();
    MoveBodyWithCollision(1, 0, 0, r, map);
    EXPECT_EQ(r.centreX, 1.0);
    EXPECT_LT(map.queries, 1'000'000);
}

// ------------------------------------------------------------------ pack

struct PackFixture {
    // RebuildBox derives x2, y2 and z2 from position and size. SetOwner gives the pack pointers to
    // the box and the angle, which it writes back to; pack is declared last, so it is destroyed
    // before both.
    explicit PackFixture(const FakeMap& map) {
        owner.x = 10;
        owner.y = 10;
        owner.width = 10;
        owner.height = 10;
        owner.depth = 10;
        owner.z = -5;  // resting on the ground: z2 = 0
        owner.RebuildBox();
        pack.SetOwner(&owner, &angle);
        // The pack keeps only a pointer, so the map must outlive the fixture.
        pack.SetCollisionMap(&map);
    }
    ObjectBoundsRecord owner;
    float angle = 0.0f;
    BasePhysicsPack pack;
};

TEST(PhysicsPack, StopsTwoPixelsShortInYWhereXStopsOne) {
    // Walls fill x >= 30 or y >= 30, and the test expects the two axes to stop one pixel apart.
    const FakeMap map([](int32_t x, int32_t y, int32_t) { return x >= 30 || y >= 30; }, nullptr);
    PackFixture f(map);
    f.pack.XSpeed = 40.0f;
    f.pack.MoveStep();
    EXPECT_EQ(f.owner.x2, 30) << "the box ends at the wall";
    // The bounce reverses the speed and halves it: 40 becomes -20.
    EXPECT_FLOAT_EQ(f.pack.XSpeed, -20.0f) << "bounced by the restitution";

    PackFixture g(map);
    g.pack.YSpeed = 40.0f;
    g.pack.MoveStep();
    EXPECT_EQ(g.owner.y2, 29) << "one pixel of air left before the wall";
    EXPECT_FLOAT_EQ(g.pack.YSpeed, -20.0f);
}

TEST(PhysicsPack, FrictionBounceAndLimits) {
    const FakeMap open;
    struct Case {
        const char* what;
        int32_t z;  // the owner's position z; z2 = z + 5
        float speed, zSpeed;
        float wantSpeed, wantZSpeed;
    };
    // Ground friction subtracts 0.3 toward zero, stopping at 0; air friction multiplies by 0.99
    // and adds 0.3 of fall speed. A landing at 3.0 bounces back at half speed, while 0.5 settles
    // to 0.
    const Case cases[] = {
        {"ground friction eats a speed equal to it", -5, 0.3f, 0.0f, 0.0f, 0.0f},
        {"ground friction slows", -5, 1.0f, 0.0f, 0.7f, 0.0f},
        {"ground friction slows backwards", -5, -1.0f, 0.0f, -0.7f, 0.0f},
        {"air friction", -20, 1.0f, 0.0f, 0.99f, 0.3f},
        {"a hard landing bounces", -5, 0.0f, 3.0f, 0.0f, -1.5f},
        {"a soft landing settles", -5, 0.0f, 0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        PackFixture f(open);
        f.owner.z = c.z;
        f.owner.RebuildBox();
        // Wide limits, so clamping does not hide the friction being measured.
        f.pack.SetLimits(-10, 10, -10, 10, -10, 10);
        f.pack.XSpeed = c.speed;
        f.pack.ZSpeed = c.zSpeed;
        f.pack.Update();
        EXPECT_FLOAT_EQ(f.pack.XSpeed, c.wantSpeed) << c.what;
        EXPECT_FLOAT_EQ(f.pack.ZSpeed, c.wantZSpeed) << c.what;
    }
}

// Without SetLimits the horizontal range is zero: ApplyForce sets 4, but Update clamps both
// horizontal speeds to 0.
TEST(PhysicsPack, DefaultLimitsHoldEveryHorizontalSpeedAtZero) {
    const FakeMap open;
    PackFixture f(open);
    f.pack.ApplyForce(4.0f, -3.0f, 0.0f);
    EXPECT_FLOAT_EQ(f.pack.XSpeed, 4.0f);
    f.pack.Update();
    EXPECT_EQ(f.pack.XSpeed, 0.0f);
    EXPECT_EQ(f.pack.YSpeed, 0.0f);
}

// Mass 2 halves the force: 4 / 2 = 2 and -3 / 2 = -1.5. Mass 0 makes ApplyForce do nothing instead
// of dividing by zero.
TEST(PhysicsPack, ForceDividesByMassAndMassZeroIgnoresIt) {
    const FakeMap open;
    PackFixture f(open);
    f.pack.SetMass(2.0f);
    f.pack.ApplyForce(4.0f, -3.0f, 1.0f);
    EXPECT_FLOAT_EQ(f.pack.XSpeed, 2.0f);
    EXPECT_FLOAT_EQ(f.pack.YSpeed, -1.5f);
    f.pack.SetMass(0.0f);
    f.pack.ApplyForce(4.0f, 4.0f, 4.0f);
    EXPECT_FLOAT_EQ(f.pack.XSpeed, 2.0f);
}

TEST(PhysicsPack, SpinFollowsTheDirectionAndWraps) {
    const FakeMap open;
    PackFixture f(open);
    f.pack.SetLimits(-10, 10, -10, 10, -10, 10);
    f.pack.XSpeed = 3.3f;  // 3.0 after friction
    f.pack.Update();
    // Each Update turns the angle by speed x 0.5 x 0.2: 3.0 gives 0.3.
    EXPECT_NEAR(f.angle, 3.0f * 0.5f * 0.2f, 1e-5);
    PackFixture b(open);
    b.pack.SetLimits(-10, 10, -10, 10, -10, 10);
    b.pack.XSpeed = -3.3f;
    b.pack.Update();
    // -3.0 gives -0.3, stored as 2 pi - 0.3.
    EXPECT_NEAR(b.angle, 6.2831853f - 0.3f, 1e-5) << "a negative angle wraps into [0, 2 pi)";
}

// With no owner set, Update and MoveStep both leave the speed untouched.
TEST(PhysicsPack, WithoutOwnerNothingHappens) {
    BasePhysicsPack pack;
    pack.XSpeed = 5.0f;
    pack.Update();
    pack.MoveStep();
    EXPECT_EQ(pack.XSpeed, 5.0f);
}

TEST(PhysicsPack, RoutesItsSpeeds) {
    BasePhysicsPack pack;
    pack.YSpeed = 2.5f;
    // PointerRouting looks up a member by name and returns a typed reference to the pack's own
    // field; Mass is not among the routed names.
    const PropertyRef y = pack.PointerRouting("YSpeed");
    ASSERT_NE(y.As<float>(PropertyType::Float), nullptr);
    EXPECT_EQ(*y.As<float>(PropertyType::Float), 2.5f);
    EXPECT_FALSE(pack.PointerRouting("Mass").Found());
}

}  // namespace
