// The world objects' script functions: what each does to the active object,
// and its lines for a wrong count, no active object and an object of the
// wrong kind.

#include "world/objects/ObjectBindings.h"

#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "support/ScriptTestSupport.h"
#include "world/ai/AIManager.h"
#include "world/ai/Animation.h"
#include "world/entities/EntityManager.h"
#include "world/objects/ObjectItem.h"
#include "world/objects/ObjectStaticAnimation.h"
#include "world/objects/ObjectStaticAutoScript.h"
#include "world/objects/ObjectStaticTransition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test gets a fresh script state from ScriptTest, plus an entity manager owned by the engine
// globals, before any script line runs.
class ObjectBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Own keeps the manager for the engine's lifetime and hands back the same pointer, so the
        // fixture can look objects up by name while g().entityManager holds it.
        entities = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
        RegisterObjectRouter();
        // Six families are registered: the entity functions that create objects, the functions for
        // any object, and those for items, static animations, transitions and script-driven
        // objects.
        testsupport::RegisterFamilies(L, {EntityScriptRows(), ObjectScriptRows(), ItemScriptRows(),
                                          StaticAnimationScriptRows(), StaticTransitionScriptRows(),
                                          ScriptDrivenObjectScriptRows()});
    }

    // dynamic_cast gives nullptr both for an unknown name and for an object of another kind, so
    // one ASSERT_NE on the result covers both cases.
    template <class T>
    T* Object(const char* name) {
        return dynamic_cast<T*>(entities->GetObject(name));
    }

    EntityManager* entities = nullptr;
};

// One script line and the exact text RunCapturing must return for it; an empty string means the
// call printed nothing.
struct LineCase {
    const char* script;
    const char* lines;
};

// With no active object, each function reports it after its count test.
TEST_F(ObjectBindingsTest, CountAndNoActiveObject) {
    // Most functions appear in pairs: first a wrong argument count, then the right count, which
    // gets past the count test and meets the missing active object. OBJ_SetCoordinates takes three
    // numbers, so (1, 2) fails the count and (1, 2, 3) reaches the object check.
    // OBJST_ClearGeometryList has only one line, since even three arguments get past its count
    // test.
    const LineCase cases[] = {
        {"OBJ_SetCoordinates(1, 2)", "OBJ_SetCoordinates:  Failed, invalid argument list\n"},
        {"OBJ_SetCoordinates(1, 2, 3)", "OBJ_SetCoordinates:  Failed, Active Object not set\n"},
        {"OBJ_SetDimensions(1, 2, 3, 4)", "OBJ_SetDimensions:  Failed, invalid argument list\n"},
        {"OBJ_SetDimensions(1, 2, 3)", "OBJ_SetDimensions:  Failed, Active Object not set\n"},
        {"OBJ_SetKillScript('k.lua')", "OBJ_SetKillScript:  Failed, invalid argument list\n"},
        {"OBJ_SetKillScript('k.lua', 1)", "OBJ_SetKillScript:  Failed, Active Object not set\n"},
        {"Hook_OBJI_SetImage('a', 'b', 'c')", "OBJI_SetImage:  Failed, invalid argument list\n"},
        {"Hook_OBJI_SetImage('a', 'b', 'c', 'd')", "OBJI_SetImage:  Failed, Active Object not set\n"},
        {"OBJSA_SetAnimationData('a', 0, 0)",
         "ObjectStaticAnimation SetAnimationData:  Failed, invalid argument list\n"},
        {"OBJSA_SetAnimationData('a', 0, 0, 1)",
         "ObjectStaticAnimation SetAnimationData:  Failed, Active Object not set\n"},
        {"OBJST_AddCircle(1, 2)", "OBJST_AddCircle:  Failed, invalid argument list\n"},
        {"OBJST_AddCircle(1, 2, 3)", "OBJST_AddCircle:  Failed, Active Object not set\n"},
        {"OBJST_AddRectangle(1, 2, 3)", "OBJST_AddRectangle:  Failed, invalid argument list\n"},
        {"OBJST_AddRectangle(1, 2, 3, 4)", "OBJST_AddRectangle:  Failed, Active Object not set\n"},
        {"OBJST_ClearGeometryList(1, 2, 3)", "OBJST_ClearGeometryList:  Failed, Active Object not set\n"},
        {"OBJST_SetLevelDestination()", "OBJST_SetLevelDestination:  Failed, invalid argument list\n"},
        {"OBJST_SetLevelDestination('Cave')", "OBJST_SetLevelDestination:  Failed, Active Object not set\n"},
        {"OBJST_SetEntityDestination('a', 'b')", "OBJST_SetEntityDestination:  Failed, invalid argument list\n"},
        {"OBJST_SetEntityDestination('Door')", "OBJST_SetEntityDestination:  Failed, Active Object not set\n"},
        {"OBJST_SetCoordinateDestination(1)", "OBJST_SetCoordinateDestination:  Failed, invalid argument list\n"},
        {"OBJST_SetCoordinateDestination(1, 2, 3)",
         "OBJST_SetCoordinateDestination:  Failed, Active Object not set\n"},
        {"OBJSAS_SetPath()", "OBJSAS_SetPath:  Failed, invalid argument list\n"},
        {"OBJSAS_SetPath('a.lua')", "OBJSAS_SetPath:  Failed, Active Object not set\n"},
        {"OBJSAS_SetDelay(1, 2)", "OBJSAS_SetDelay:  Failed, invalid argument list\n"},
        {"OBJSAS_SetDelay(3)", "OBJSAS_SetDelay:  Failed, Active Object not set\n"},
        // The variable functions work only inside an auto-script's own run.
        {"OBJSAS_AddFloat('a')", "OBJSAS_AddFloat:  Failed, invalid argument list\n"},
        {"OBJSAS_AddFloat('a', 1)", "OBJSAS_AddFloat:  Failed, script did not have a caller entity\n"},
        {"OBJSAS_ModFloat('a', 1)", "OBJSAS_ModFloat:  Failed, script did not have a caller entity\n"},
        {"OBJSAS_GetFloat('a')", "OBJSAS_GetFloat:  Failed, script did not have a caller entity\n"},
        {"OBJSAS_GetFloat()", "OBJSAS_GetFloat:  Failed, invalid argument list\n"},
        {"OBJSAS_AddString('a', 'b')", "OBJSAS_AddString:  Failed, script did not have a caller entity\n"},
        {"OBJSAS_ModString('a', 'b', 'c')", "OBJSAS_ModString:  Failed, invalid argument list\n"},
        {"OBJSAS_ModString('a', 'b')", "OBJSAS_ModString:  Failed, script did not have a caller entity\n"},
        {"OBJSAS_GetString('a')", "OBJSAS_GetString:  Failed, script did not have a caller entity\n"},
    };
    // The script text is streamed with a failure so the failing case can be told apart inside the
    // loop.
    for (const LineCase& c : cases) EXPECT_EQ(RunCapturing(c.script), c.lines) << c.script;
}

// A marker is an object but of no kind with functions of its own: the kind
// tests refuse it, the functions for any object take it.
TEST_F(ObjectBindingsTest, WrongKindAndAnyObject) {
    // Creating the marker makes it the active object, so every call below reaches the kind check
    // instead of stopping at "not set".
    Run("EM_OBJ_CreateObject('Mark', 'StaticPosition')");
    // Two wordings appear. The item and animation functions say the pointer is of the wrong type,
    // while the transition and auto-script functions name the kind they expected. The last three
    // lines print nothing, because they accept any object.
    const LineCase cases[] = {
        {"Hook_OBJI_SetImage('a', 'b', 'c', 'd')", "OBJI_SetImage:  Failed, Active Object pointer is of the wrong type\n"},
        {"OBJSA_SetAnimationData('a', 0, 0, 1)",
         "ObjectStaticAnimation SetAnimationData:  Failed, Active Object pointer is of the wrong type\n"},
        {"OBJST_AddCircle(1, 2, 3)", "OBJST_AddCircle:  Failed, Active Object is not an ObjectStaticTransition\n"},
        {"OBJST_ClearGeometryList()",
         "OBJST_ClearGeometryList:  Failed, Active Object is not an ObjectStaticTransition\n"},
        {"OBJST_SetCoordinateDestination(1, 2, 3)",
         "OBJST_SetCoordinateDestination:  Failed, Active Object is not an ObjectStaticTransition\n"},
        {"OBJSAS_SetPath('a.lua')", "OBJSAS_SetPath:  Failed, Active Object is not an ObjectStaticAutoScript\n"},
        {"OBJSAS_SetDelay(3)", "OBJSAS_SetDelay:  Failed, Active Object is not an ObjectStaticAutoScript\n"},
        {"OBJ_SetCoordinates(10.9, -20.9, 30)", ""},
        {"OBJ_SetDimensions(4, 5, 6)", ""},
        {"OBJ_SetKillScript('k.lua', 7.5)", ""},
    };
    for (const LineCase& c : cases) EXPECT_EQ(RunCapturing(c.script), c.lines) << c.script;
    // The marker is read through ObjectBase, since no more specific kind is needed to check its
    // box and kill script.
    const ObjectBase* mark = Object<ObjectBase>("Mark");
    ASSERT_NE(mark, nullptr);
    const ObjectBoundsRecord& b = mark->Bounds();
    // Coordinates truncate toward zero: 10.9 becomes 10 and -20.9 becomes -20, not -21.
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.y, -20);
    EXPECT_EQ(b.z, 30);
    // The three sizes are packed into one number so a single check also covers their order: width
    // 4, height 5 and depth 6 give 400 + 50 + 6 = 456.
    EXPECT_EQ(b.width * 100 + b.height * 10 + b.depth, 456);
    EXPECT_EQ(mark->GetKillScript(), "k.lua");
    // The code 7.5 is kept as 7.
    EXPECT_EQ(mark->GetKillScriptCode(), 7);
}

TEST_F(ObjectBindingsTest, AnItemTakesItsImageFromTheCatalogue) {
    // A bitmap is needed, so the test stops here when Allegro cannot be started.
    ASSERT_TRUE(testsupport::EnsureAllegro());
    DataLibrary* library = g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
    // These three calls build the path Images/Objects/Items, which the first three string
    // arguments of Hook_OBJI_SetImage name in that order.
    library->AddSection("Images");
    library->AddCatalogue("Images", "Objects");
    library->AddHeading("Images", "Objects", "Items");
    // Memory bitmaps can be created without a display.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // The library takes the bitmap and returns the pointer it keeps; the item must end up holding
    // that same pointer.
    BitmapWrapper* ball = library->Register("Images", "Objects", "Items", "Ball", BitmapWrapper::Create(32, 32, nullptr));
    ASSERT_NE(ball, nullptr);
    Run("EM_OBJ_CreateObject('Ball', 'Item')");
    EXPECT_EQ(RunCapturing("Hook_OBJI_SetImage('Images', 'Objects', 'Items', 'Ball')"), "");
    ObjectItem* item = Object<ObjectItem>("Ball");
    EXPECT_EQ(item->GetImage(), ball);
    // A missing image clears the item's all the same.
    EXPECT_EQ(RunCapturing("Hook_OBJI_SetImage('Images', 'Objects', 'Items', 'Cube')"),
              "DataLibrary:  Warning, Root/Images/Objects/Items/Cube does not exist\n"
              "OBJI_SetImage:  Warning, image Cube not found\nObjectItem::SetImage:  Warning, image was NULL\n");
    EXPECT_EQ(item->GetImage(), nullptr);
}

TEST_F(ObjectBindingsTest, AStaticAnimationPlaysTheManagersAnimation) {
    // The manager knows a single animation, "Flame", which is the name the script line asks for.
    AIManager* ai = g().aiManager = g().Own(std::make_unique<AIManager>(g()));
    ai->AddAnimation("Flame", std::make_unique<Animation>(g()));
    Run("EM_OBJ_CreateObject('Torch', 'StaticAnimation')");
    // The facing 2.7 truncates to 2, while the start time 5 and the 100 ticks are kept as given.
    EXPECT_EQ(RunCapturing("OBJSA_SetAnimationData('Flame', 2.7, 5, 100)"), "");
    const ObjectStaticAnimation* torch = Object<ObjectStaticAnimation>("Torch");
    EXPECT_TRUE(torch->IsPlaying());
    EXPECT_EQ(torch->GetFacing(), 2);
    EXPECT_EQ(torch->GetTime(), 5);
    EXPECT_EQ(torch->GetTicksLeft(), 100);
}

TEST_F(ObjectBindingsTest, ATriggersGeometryAndDestinations) {
    Run("EM_OBJ_CreateObject('Door', 'StaticTransition')");
    // All four lines run in one call; none of them prints anything.
    EXPECT_EQ(RunCapturing("OBJST_AddCircle(1.5, 2.5, 10.9)\n"
                           "OBJST_AddRectangle(0.5, 1.5, 20.25, 30.75)\n"
                           "OBJST_SetLevelDestination('Cave')\n"
                           "OBJST_SetEntityDestination('Inside')\n"),
              "");
    const ObjectStaticTransition* door = Object<ObjectStaticTransition>("Door");
    ASSERT_EQ(door->GetShapes().size(), 2u);
    const ObjectStaticTransition::Shape& circle = door->GetShapes()[0];
    EXPECT_EQ(circle.kind, ObjectStaticTransition::kCircle);
    EXPECT_EQ(circle.data[0], 1.5f);
    EXPECT_EQ(circle.data[2], 10.0f) << "the radius is truncated";
    EXPECT_EQ(door->GetShapes()[1].data[3], 30.75f) << "rectangles keep their floats";
    EXPECT_EQ(door->GetMap(), "Cave");
    EXPECT_TRUE(door->IsEntityMode());
    EXPECT_EQ(door->GetEntity(), "Inside");
    // Choosing an entity destination leaves the point's x at -1.
    EXPECT_EQ(door->GetDestinationX(), -1);

    // The point switches the trigger out of entity mode and drops the entity name. Clearing the
    // shapes leaves both the destination and the map in place.
    Run("OBJST_SetCoordinateDestination(5.9, 6, -7)\nOBJST_ClearGeometryList()");
    EXPECT_FALSE(door->IsEntityMode());
    EXPECT_EQ(door->GetEntity(), std::nullopt);
    // The point is packed into one number: 5.9 truncates to 5, giving 500 + 60 - 7 = 553.
    EXPECT_EQ(door->GetDestinationX() * 100 + door->GetDestinationY() * 10 + door->GetDestinationZ(), 500 + 60 - 7);
    EXPECT_TRUE(door->GetShapes().empty());
    EXPECT_EQ(door->GetMap(), "Cave") << "the map stays";

    // Back to entity mode: the point's x is forgotten.
    Run("OBJST_SetEntityDestination('Inside')");
    EXPECT_TRUE(door->IsEntityMode());
    EXPECT_EQ(door->GetDestinationX(), -1);
    // Only x goes back to -1; y keeps the 6 it got from the point.
    EXPECT_EQ(door->GetDestinationY(), 6);
}

TEST_F(ObjectBindingsTest, SetPathAndSetDelayConfigureTheActiveAutoScript) {
    // The script counts its runs in a global, so the run made by setting the path shows up.
    dir.Write("beat.lua", "Runs = (Runs or 0) + 1");
    // The delay is set before the path, because setting the path runs the script at once.
    Run("EM_OBJ_CreateObject('Beacon', 'StaticAutoScript')\n"
        "OBJSAS_SetDelay(15.9)\n"
        "OBJSAS_SetPath(DIR .. 'beat.lua')");
    const ObjectStaticAutoScript* beacon = Object<ObjectStaticAutoScript>("Beacon");
    // The delay 15.9 is kept as 15.
    EXPECT_EQ(beacon->GetDelay(), 15);
    EXPECT_EQ(beacon->GetPath(), Dir() + "beat.lua");
    EXPECT_EQ(Number("Runs"), 1) << "setting the path runs it once";
}

}  // namespace
