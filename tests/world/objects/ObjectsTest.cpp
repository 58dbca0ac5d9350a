// The world objects as classes: their property routing, the box and the
// draw depth, the item's push window and its physics on an isometric floor,
// the static animation's ticks, the kill script, and the dead flag that the
// entity manager acts on.

#include "world/objects/ObjectBase.h"

#include "core/GameRandom.h"
#include "core/PropertyManager.h"
#include "support/ScriptTestSupport.h"
#include "world/PhysicsTestSupport.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"
#include "world/entities/EntityManager.h"
#include "world/objects/ObjectItem.h"
#include "world/objects/ObjectStaticAnimation.h"
#include "world/objects/ObjectStaticAutoScript.h"
#include "world/objects/ObjectStaticTransition.h"
#include "world/view/Camera.h"
#include "resources/BitmapWrapper.h"

#include <allegro5/allegro.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using physicstest::FakeMap;
using testsupport::OutputCapture;

class ObjectsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        entities = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
        properties = g().propertyManager = g().Own(std::make_unique<PropertyManager>(g()));
        // As the object functions' registration at start-up files it.
        RegisterObjectRouter();
    }

    // Files the object under "Object" and makes it the active entity.
    template <class T>
    T* Place(const char* name) {
        T* object = new T(g());
        entities->RegisterPointer("Object", name, object);
        entities->SetActiveEntity(object);
        return object;
    }

    EntityManager* entities = nullptr;
    PropertyManager* properties = nullptr;
    FakeMap open;
};

// A character, for the tests that need an active entity that is no object.
struct Character : RootEntity {
    Character() { type = 3001; }
};

TEST_F(ObjectsTest, TypeCodesOfTheKinds) {
    EXPECT_EQ(ObjectBase(g()).GetType(), 2000u);
    EXPECT_EQ(ObjectItem(g()).GetType(), 2100u);
    EXPECT_EQ(ObjectStaticBase(g()).GetType(), 2300u);
    EXPECT_EQ(ObjectStaticAutoScript(g()).GetType(), 2300u);
    EXPECT_EQ(ObjectStaticAnimation(g()).GetType(), 2301u);
    EXPECT_EQ(ObjectStaticPosition(g()).GetType(), 2302u);
    EXPECT_EQ(ObjectStaticTransition(g()).GetType(), 2303u);
}

TEST_F(ObjectsTest, RoutingThroughTheObjectList) {
    {
        OutputCapture capture;
        EXPECT_FALSE(properties->RoutingFunction("Object", "", "XPos").Found());
        EXPECT_EQ(capture.Stderr(), "Routing Function:  Failed, no Active Object set\n");
    }
    ObjectItem* item = Place<ObjectItem>("Ball");
    item->SetCoordinates(7, -8, 9);
    struct Case {
        const char* property;
        int32_t type;
        const void* address;
    };
    const Case cases[] = {
        {"XPos", PropertyType::Int, &item->Bounds().x},
        {"YPos", PropertyType::Int, &item->Bounds().y},
        {"ZPos", PropertyType::Int, &item->Bounds().z},
        {"PhysicsPtr", PropertyType::PhysicsPack, item->GetPhysicsPack()},
        {"Dimensions", PropertyType::Dimensions, &item->Bounds()},
        // The item's hook answers first with its pack's speeds.
        {"XSpeed", PropertyType::Float, &item->GetPhysicsPack()->XSpeed},
        {"ZSpeed", PropertyType::Float, &item->GetPhysicsPack()->ZSpeed},
        {"Colour", PropertyType::None, nullptr},
    };
    for (const Case& c : cases) {
        const PropertyRef ref = properties->RoutingFunction("Object", "ignored", c.property);
        EXPECT_EQ(ref.type, c.type) << c.property;
        EXPECT_EQ(ref.address, c.address) << c.property;
    }
    EXPECT_EQ(*properties->RoutingFunction("Object", "", "YPos").As<int32_t>(PropertyType::Int), -8);

    // Without a pack there are no speeds, and no pack to route.
    Place<ObjectStaticPosition>("Mark");
    EXPECT_FALSE(properties->RoutingFunction("Object", "", "XSpeed").Found());
    EXPECT_FALSE(properties->RoutingFunction("Object", "", "PhysicsPtr").Found());

    // A character is no object.
    Character character;
    entities->SetActiveEntity(&character);
    OutputCapture capture;
    EXPECT_FALSE(properties->RoutingFunction("Object", "", "XPos").Found());
    EXPECT_EQ(capture.Stderr(), "Routing Function:  Failed, no Active Object set\n");
}

TEST_F(ObjectsTest, SetCoordinatesLeavesTheBoxUntilTheItemsNextUpdate) {
    ObjectItem item(g());
    item.SetCollisionMap(&open);
    EXPECT_EQ(item.Bounds().x1, -8);
    EXPECT_EQ(item.Bounds().x2, 8);
    item.SetCoordinates(100, 50, -8);
    item.SetDimensions(10, 6, 16);
    EXPECT_EQ(item.Bounds().x1, -8) << "not yet";
    item.Update();
    const ObjectBoundsRecord& b = item.Bounds();
    EXPECT_EQ(b.x1, 95);
    EXPECT_EQ(b.x2, 105);
    EXPECT_EQ(b.y1, 47);
    EXPECT_EQ(b.y2, 53);
    EXPECT_EQ(b.z1, -16);
    EXPECT_EQ(b.z2, 0);
    int32_t x = 0, y = 0, z = 0;
    item.GetPosition(&x, &y, &z);
    EXPECT_EQ(x * 10000 + y * 100 + z, 100 * 10000 + 50 * 100 - 8);
}

TEST_F(ObjectsTest, DrawDepthByMapKindAndKind) {
    ObjectItem item(g());
    item.SetCoordinates(40, 100, 0);
    item.SetDimensions(16, 10, 30);
    EXPECT_EQ(item.GetDrawDepth(), 105) << "y + size y / 2 without an isometric map";
    EXPECT_EQ(ObjectStaticPosition(g()).GetDrawDepth(), -1);
    EXPECT_EQ(ObjectStaticTransition(g()).GetDrawDepth(), -1);
}

// An item pushed from 19 units away on every axis moves; from 20 on any axis
// it does not. The buck is at z 2 and pushes (+4, 0, -5).
TEST_F(ObjectsTest, ThePushWindowIsOpenBelowTwentyOnEveryAxis) {
    struct Case {
        int32_t dx, dy, dz;
        bool moves;
    };
    const Case cases[] = {
        {19, 19, 19, true},    {-19, -19, -19, true}, {20, 0, 0, false},  {0, 20, 0, false},
        {0, 0, 20, false},     {-20, 0, 0, false},    {0, -20, 0, false}, {0, 0, -20, false},
        {19, -19, 0, true},
    };
    for (const Case& c : cases) {
        ObjectItem item(g());
        item.SetCoordinates(100 + c.dx, 200 + c.dy, 2 + c.dz);
        item.Push(100, 200, 2, 4.0f, 0.0f, -5.0f);
        EXPECT_EQ(item.GetPhysicsPack()->XSpeed != 0.0f, c.moves) << c.dx << " " << c.dy << " " << c.dz;
    }
}

TEST_F(ObjectsTest, APushScattersByTwoDrawsInOrder) {
    GameSrand(77);
    const int sideways = GameRand() % 101 - 50;
    const int upward = GameRand() % 101 - 50;
    GameSrand(77);
    ObjectItem item(g());
    item.Push(0, 0, 0, 4.0f, 1.0f, -5.0f);
    const BasePhysicsPack& pack = *item.GetPhysicsPack();
    EXPECT_FLOAT_EQ(pack.XSpeed, 4.0f);
    EXPECT_FLOAT_EQ(pack.YSpeed, static_cast<float>(1.0 + sideways / 20.0));
    EXPECT_FLOAT_EQ(pack.ZSpeed, static_cast<float>(-5.0 + upward / 10.0));
}

// On an isometric map the floor's top (height -32 here: layer 0 is solid)
// is the ground an item rolls on; a block standing on the floor (x >= 120)
// turns it back, where asking the map at height 0 would find the floor
// itself in the way everywhere.
TEST_F(ObjectsTest, AnItemRollsOnAnIsometricFloorAndBouncesOffWhatStandsOnIt) {
    FakeMap room([](int32_t x, int32_t, int32_t z) { return z > -32 || (x >= 120 && z > -64); }, nullptr);
    room.isometric = true;
    ObjectItem item(g());
    item.SetCollisionMap(&room);
    item.SetCoordinates(80, 80, -8);
    item.Update();
    EXPECT_EQ(item.GroundHeight(), -32);
    item.GetPhysicsPack()->XSpeed = 6.0f;
    int32_t furthest = 0;
    for (int tick = 0; tick < 40; ++tick) {
        item.Update();
        furthest = std::max(furthest, item.Bounds().x2);
    }
    EXPECT_GT(furthest, 100) << "it rolled";
    EXPECT_LE(furthest, 120) << "and stopped at the block";
    EXPECT_LT(item.Bounds().x, 112);
    EXPECT_EQ(item.GetPhysicsPack()->ZSpeed, 0.0f);
}

// A kicked item rises, falls back at no more than two units a tick, and
// comes to rest on the ground (box z2 = 0), where ground friction stops it.
TEST_F(ObjectsTest, AKickedItemLandsOnTheGroundAndStops) {
    ObjectItem item(g());
    item.SetCollisionMap(&open);
    item.SetCoordinates(0, 0, -8);
    item.Update();
    item.GetPhysicsPack()->ApplyForce(4.0f, 0.0f, -5.0f);
    int32_t highest = 0;
    for (int tick = 0; tick < 200; ++tick) {
        item.Update();
        highest = std::min(highest, item.Bounds().z2);
    }
    EXPECT_LT(highest, -10) << "it flew";
    EXPECT_EQ(item.Bounds().z2, 0);
    EXPECT_EQ(item.GetPhysicsPack()->XSpeed, 0.0f);
    EXPECT_GT(item.Bounds().x, 40) << "and rolled on";
    EXPECT_NE(item.GetSpinAngle(), 0.0f);
}

TEST_F(ObjectsTest, ANullItemImageIsStoredWithAWarning) {
    ObjectItem item(g());
    OutputCapture capture;
    item.SetImage(nullptr);
    EXPECT_EQ(item.GetImage(), nullptr);
    EXPECT_EQ(capture.Stderr(), "ObjectItem::SetImage:  Warning, image was NULL\n");
}

// Without shadow images the item is drawn alone. Its image turns about its
// point (16, 16), which lies on the box's corner: in the plain view at the
// corner itself, in the isometric view at the corner's projection on the
// floor (at height -32 here).
TEST_F(ObjectsTest, AnItemIsDrawnWhereTheCameraShowsItsPlace) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    const std::unique_ptr<BitmapWrapper> view = BitmapWrapper::Create(400, 400, nullptr);
    const std::unique_ptr<BitmapWrapper> ball = BitmapWrapper::Create(32, 32, nullptr);
    ball->Fill(250, 250, 250, 255);
    FakeMap floor([](int32_t, int32_t, int32_t z) { return z > -32; }, nullptr);
    ObjectItem item(g());
    item.SetCollisionMap(&floor);
    item.SetImage(ball.get());
    item.SetCoordinates(100, 100, -8);
    item.Update();
    auto lit = [&](int x, int y) {
        unsigned char r = 0, g = 0, b = 0;
        al_unmap_rgb(al_get_pixel(view->GetBitmap(), x, y), &r, &g, &b);
        return r > 128;
    };
    struct Case {
        bool isometric;
        int x, y;  // where the corner shows
    };
    for (const Case c : {Case{false, 92 - 10, 92 - 20}, Case{true, 300 - 10, 92 - 32 + 200 - 20}}) {
        floor.isometric = c.isometric;
        Camera camera(g(), 10, 20, 400, 400);
        camera.SetIsometric(c.isometric);
        view->ClearToBlack();
        item.Draw(view.get(), &camera);
        EXPECT_TRUE(lit(c.x, c.y)) << c.isometric;
        EXPECT_TRUE(lit(c.x + 15, c.y + 15)) << c.isometric;
        EXPECT_FALSE(lit(c.x + 17, c.y + 17)) << c.isometric;
        EXPECT_FALSE(lit(c.x - 17, c.y - 17)) << c.isometric;
    }
}

class StaticAnimationTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        ai = g().aiManager = g().Own(std::make_unique<AIManager>(g()));
        ai->AddAnimation("Flame", std::make_unique<Animation>(g()));
    }
    AIManager* ai = nullptr;
};

TEST_F(StaticAnimationTest, PlaysFromItsStartTimeAndFinishesWhenItsTicksAreUsedUp) {
    ObjectStaticAnimation animation(g());
    animation.Update();
    EXPECT_EQ(animation.GetTime(), 0) << "nothing plays before it is set";
    animation.SetAnimationData("Flame", 2, 10, 3);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_EQ(animation.GetAnimation(), ai->GetAnimation("Flame"));
    EXPECT_EQ(animation.GetFacing(), 2);
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(animation.IsFinished()) << tick;
        animation.Update();
        EXPECT_EQ(animation.GetTime(), 10 + tick);
        EXPECT_EQ(animation.GetTicksLeft(), 3 - tick);
    }
    EXPECT_TRUE(animation.IsFinished());
    animation.Update();
    EXPECT_TRUE(animation.IsPlaying()) << "it goes on playing";
    EXPECT_EQ(animation.GetTime(), 14);

    ObjectStaticAnimation brief(g());
    brief.SetAnimationData("Flame", 0, 0, 0);
    brief.Update();
    EXPECT_TRUE(brief.IsFinished()) << "duration 0 is finished after its first tick";
}

TEST_F(StaticAnimationTest, AnAnimationTheManagerDoesNotKnowDoesNotPlay) {
    ObjectStaticAnimation animation(g());
    OutputCapture capture;
    animation.SetAnimationData("Smoke", 0, 5, 10);
    EXPECT_EQ(capture.Stderr(), "ObjectStaticAnimation SetAnimationData:  Warning, animation Smoke not found\n");
    EXPECT_FALSE(animation.IsPlaying());
    animation.Update();
    EXPECT_EQ(animation.GetTime(), 0);
    EXPECT_FALSE(animation.IsFinished());
}

// A bullet that left the screen marks itself dead; the entity manager takes
// it out of every list and deletes it when its walk ends.
TEST_F(ObjectsTest, ADeadObjectIsRemovedWhenTheWalkEnds) {
    struct Dying : ObjectBase {
        Dying(EngineGlobals& engine, bool* deleted) : ObjectBase(engine), deleted_(deleted) {}
        ~Dying() override { *deleted_ = true; }
        void Update() override { MarkDead(); }
        bool* deleted_;
    };
    bool deleted = false;
    auto* dying = new Dying(g(), &deleted);
    entities->RegisterPointer("Object", "Shot", dying);
    entities->RegisterPointer("Object", "Keep", new ObjectStaticPosition(g()));
    entities->SetActiveEntity(dying);
    entities->UpdateAll();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(entities->GetEntityCount(), 1);
    EXPECT_EQ(entities->GetListCount("Object"), 1);
    EXPECT_EQ(entities->GetObject("Shot"), nullptr);
    EXPECT_EQ(entities->GetActiveEntity(), nullptr);
}

class KillScriptTest : public testsupport::ScriptTest {};

TEST_F(KillScriptTest, TheKillScriptRunsWithTheObjectsIdUnlessFinished) {
    dir.Write("kill.lua", "Killed = (Killed or 0) + 1; KillCode = GetScriptCode()");
    ObjectItem item(g());
    item.SetKillScript(Dir() + "kill.lua", 55);
    EXPECT_EQ(item.GetKillScriptCode(), 55);
    item.Kill();
    EXPECT_EQ(Number("Killed"), 1);
    EXPECT_EQ(Number("KillCode"), static_cast<double>(item.GetId()));
    item.SetFinished(true);
    item.Kill();
    EXPECT_EQ(Number("Killed"), 1);
}

}  // namespace
