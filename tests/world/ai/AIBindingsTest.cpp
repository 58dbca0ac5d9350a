/*
 * Drives the AI manager's Lua bindings the way game scripts do. AIM_CreateObject files a new
 * animation, drawing package or floating package in one of the manager's lists and makes it
 * active; the Anim_, AIDP_, AIDL_, AIS_, AIVR_ and AIVSR_ calls then act on whatever is active.
 * The fixture routes ("Lists", "", "AIDrawingList") to a drawing list built over the subject's
 * animation timer and direction, so AIM_SetActiveAIObject can reach it through the property
 * routers. Each test compares the exact stderr lines a script prints and then checks the objects
 * and Lua results it left.
 */
#include "world/ai/AIManager.h"

#include "world/ai/AIDrawingList.h"
#include "world/ai/AIPackages.h"
#include "world/ai/AITestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using aitest::AITest;

// Builds the drawing list before publishing it through Current; TearDown clears Current before
// freeing the list, in reverse order.
class AIBindingsTest : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        // The list reads the subject's animation timer and direction through these pointers.
        list = std::make_unique<AIDrawingList>(g(), &subject.animTimer, &subject.animDirection);
        PropertyManager::RegisterRouter(g(), "Lists", &RouteList);
        Current() = list.get();
    }
    void TearDown() override {
        Current() = nullptr;
        list.reset();
        AITest::TearDown();
    }

    // A character's drawing list, routed as ("Lists", "", "AIDrawingList").
    static AIDrawingList*& Current() {
        // A function-local static, because the router is a plain function with no access to the
        // fixture; it holds the list only between SetUp and TearDown.
        static AIDrawingList* current = nullptr;
        return current;
    }
    // The second argument is ignored; any property other than "AIDrawingList" gets an empty
    // reference, which the bindings report as not found.
    static PropertyRef RouteList(EngineGlobals&, const std::string&, const std::string& property) {
        if (property == "AIDrawingList") return PropertyRef::Make(PropertyType::AIDrawingList, Current());
        return {};
    }

    std::unique_ptr<AIDrawingList> list;
};

// Every function's lines when nothing is set up, and for bad argument lists.
TEST_F(AIBindingsTest, FailureLines) {
    // Each script is one call that fails on its own, either on the shape of its arguments or on
    // nothing being active. The empty expectations pin calls that print nothing in this state.
    const struct {
        const char* script;
        const char* lines;
    } cases[] = {
        {"AIM_SetActiveAIObject('Animation', 'AIManager', 'Base')",
         "AIM SetActiveAIObject:  Failed, invalid argument list\n"},
        {"AIM_SetActiveAIObject('Animation', nil, 'Base', 'X')",
         "AIM SetActiveAIObject:  Failed, invalid argument list\n"},
        {"AIM_SetActiveAIObject('Sprite', 'Lists', '', 'AIDrawingList')",
         "AIM SetActiveAIObject:  Failed, could not discern type Sprite\n"},
        {"AIM_SetActiveAIObject('Animation', 'Lists', '', 'AIDrawingList')",
         "AIM SetActiveAIObject:  Failed, the property was not a Animation\n"},
        {"AIM_CreateObject('A', 'AnimationsList')", "AIM CreateObject:  Failed, invalid argument list\n"},
        {"AIM_CreateObject('A', 'Elsewhere', 'Animation')", "AIM_CreateObject: Invalid SubList specifier\n"},
        {"AIM_CreateObject('A', 'AnimationsList', 'Sprite')",
         "AIM CreateObject:  Failed, invalid object specifier Sprite\n"},
        {"AIM_CreateObject('A', 'FloatingAIPackageList', 'AIAutoScript', 'x.lua')",
         "AIM CreateObject:  Failed, invalid argument list\n"},
        {"AIM_DeleteObject('AnimationsList')", "AIM DeleteObject:  Failed, invalid argument list\n"},
        {"AI_GetType()", "AI_GetType:  Active AI was not set.\n"},
        {"AI_Activate()", "AI_Activate: Active AI was not set\n"},
        {"AI_Deactivate()", "AI_Deactivate: Active AI was not set\n"},
        {"AIDL_AddAI('Body')", "AIDL AddAI:  Failed, invalid argument list\n"},
        {"AIDL_AddAI('Body', 'Body')", "Active Drawing List was not set\n"},
        {"AIDL_SwitchAI('Body', 'Body', 3)", "AIDL SwitchAI:  Failed, invalid argument list\n"},
        {"AIDL_SwitchAI('Body', 'Body')", "Active Drawing List was not set\n"},
        {"AIDL_SetAIPalette('Body')", "AIDL SetAIPalette:  Failed, invalid argument list\n"},
        {"AIDL_SetAIPalette('Body', 2)", "Active Drawing List was not set\n"},
        {"AIDL_EnableAI()", "AIDL EnableAI:  Failed, invalid argument list\n"},
        {"AIDL_EnableAI('Body')", "Active Drawing List was not set\n"},
        {"AIDL_DisableAI(nil)", "AIDL DisableAI:  Failed, invalid argument list\n"},
        {"AIDL_DisableAI('Body')", "Active Drawing List was not set\n"},
        {"AIDL_RemoveAI('A', 'B')", "AIDL RemoveAI:  Failed, invalid argument list\n"},
        {"AIDL_RemoveAI('Body')", "Active Drawing List was not set\n"},
        {"AIDL_ClearAIList(1, 2, 3)", "Active Drawing List was not set\n"},
        {"AIDL_SetBaseStateToActive()", "AIDL_SetBaseStateToActive:  Failed, Active Drawing List was not set\n"},
        {"AIDL_SetActiveStateList()", "AIDL SetActiveStateList:  Failed, invalid argument list\n"},
        {"AIDL_SetActiveStateList('Base')",
         "AIDL_SetBaseStateToActive:  Failed, Active Drawing List was not set\n"},
        {"AIDL_SetActiveStateList('Walking')", "AIDL_SetActiveStateList:  Failed, no Animation State is active\n"},
        {"AIDP_AllocateSpace()", "AIDP AllocateSpace:  Failed, invalid argument list\n"},
        {"AIDP_AllocateSpace(2)", "AIDP AllocateSpace:  Failed, Active Package not set\n"},
        {"AIDP_SetAnimation(0)", "AIDP SetAnimation:  Failed, invalid argument list\n"},
        {"AIDP_SetAnimation(0, 'Walk')", ""},
        {"r = AIS_AddState('W', 1, 'Subject', '', 'St|Walking')", "AIS AddState:  Failed, invalid argument list\n"},
        {"r = AIS_AddState('W', 1, 'Subject', '', 'St|Walking', 1)", "AID AddState: Failed, no Active State List set\n"},
        {"r = AIVR_SyncPointer('Subject', '', 'Health')", "AIVR SyncPointer:  Failed, invalid argument list\n"},
        {"r = AIVR_SyncPointer('Subject', '', 'Health', 'Subject', '', 'Mana')",
         "AIVR_SyncPointer: Active AI was not set, or not a Value Router.\n"},
        {"r = AIVSR_SyncPointer('Subject', '', 'Health', 'Subject', '')",
         "AIVSR SyncPointer:  Failed, invalid argument list\n"},
        {"r = AIVSR_SyncPointer('Subject', '', 'Health', 'Subject', '', 'Mana')",
         "AIVSR_SyncPointer: Active AI was not set, or not a Value Scale Router.\n"},
        {"r = AIVSR_SetScaler()", "AIVSR SetScaler:  Failed, invalid argument list\n"},
        {"r = AIVSR_SetScaler(2)", ""},
        {"AIFP_FollowCoordinates('Subject', '', 'Health', 'Subject', '', 'Mana')",
         "AIFP FollowCoordinates:  Failed, ActiveAI was not set\n"},
        {"AITP_SyncTargetPointers('Subject', '', 'Coord', 'St|Stationary', 'St|Walking', 'St|Running', 'Dir')", ""},
        {"Anim_DeclareSizes(8)", "Anim DeclareSizes:  Failed, invalid argument list\n"},
        {"Anim_DeclareSizes(8, 4)", "Anim DeclareSizes:  Failed, Active Animation was not set\n"},
        {"Anim_SetActiveHeading('Images', 'Characters')", "Anim_SetActiveHeading:  Failed, invalid argument list\n"},
        {"Anim_SetActiveHeading('Images', 'Characters', 'Walker')",
         "Anim_SetActiveHeading:  Failed, Active Animation was not set\n"},
        {"Anim_SetFrame(0, 0)", "Anim SetFrame:  Failed, invalid argument list\n"},
        {"Anim_SetFrame(0, 0, 'F0')", "Anim SetFrame:  Failed, Active Animation was not set\n"},
        {"Anim_SetDuration()", "Anim SetDuration:  Failed, invalid argument list\n"},
        {"Anim_SetDuration(6)", "Anim SetDuration:  Failed, Active Animation was not set\n"},
    };
    for (const auto& c : cases) {
        // r is reset before each case, so a result left by an earlier case cannot hide a missing
        // nil.
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, "r");
        EXPECT_EQ(RunCapturing(c.script), c.lines) << c.script;
        EXPECT_TRUE(IsNil("r")) << c.script;  // no result on failure
    }
    // None of the failures made an object.
    for (const char* name : {"AnimationsList", "AIDrawingPackageList", "FloatingAIPackageList"}) {
        // The three lists AIM_CreateObject files into are all still empty.
        EXPECT_EQ(manager->GetList(name)->Count(), 0) << name;
    }
    EXPECT_EQ(manager->GetActiveAIObject(), nullptr);
    EXPECT_EQ(manager->GetActiveAnimation(), nullptr);
}

TEST_F(AIBindingsTest, ScriptBuildsAnAnimatedCharacter) {
    // Walk has 2 directions of 2 frames, and frame (d, f) gets the image F(2d + f). Stand's
    // duration is set before its sizes and is kept for them. Only the final lookup of a state
    // named "Nowhere" prints a line.
    EXPECT_EQ(RunCapturing("AIM_CreateObject('Walk', 'AnimationsList', 'Animation')\n"
                           "Anim_DeclareSizes(2, 2)\n"
                           "Anim_SetActiveHeading('Images', 'Characters', 'Walker')\n"
                           "for d = 0, 1 do for f = 0, 1 do Anim_SetFrame(d, f, 'F' .. (2 * d + f)) end end\n"
                           "Anim_SetDuration(3.9)\n"
                           "AIM_CreateObject('Stand', 'AnimationsList', 'Animation')\n"
                           "Anim_SetDuration(5)\n"  // before the sizes: kept for them
                           "Anim_DeclareSizes(1, 1)\n"
                           "Anim_SetActiveHeading('Images', 'Characters', 'Walker')\n"
                           "Anim_SetFrame(0, 0, 'F7')\n"
                           "AIM_CreateObject('Body', 'AIDrawingPackageList', 'AIDrawingPackage')\n"
                           "AIDP_AllocateSpace(2)\n"
                           "AIDP_SetAnimation(0, 'Stand')\n"
                           "AIDP_SetAnimation(1, 'Walk')\n"
                           "AIM_SetActiveAIObject('DrawingList', 'Lists', '', 'AIDrawingList')\n"
                           "AIDL_AddAI('Body', 'Body')\n"
                           "AIDL_SetAIPalette('Body', 2)\n"
                           "AIDL_SetBaseStateToActive()\n"
                           "r1 = AIS_AddState('Moving', 0, 'Subject', '', 'St|Stationary', 1)\n"
                           "AIDL_SetActiveStateList('Moving')\n"
                           "r2 = AIS_AddState('Walking', 1, 'Subject', '', 'St|Walking', 0)\n"
                           "AIDL_SetActiveStateList('Base')\n"
                           "AIDL_SetActiveStateList('Moving')\n"
                           "AIDL_SetActiveStateList('Nowhere')\n"),
              "AIDL_SetActiveStateList:  Failed, no state by name Nowhere in active state\n");
    EXPECT_EQ(Number("r1"), 1.0);
    EXPECT_EQ(Number("r2"), 1.0);
    Animation* walk = manager->GetAnimation("Walk");
    Animation* stand = manager->GetAnimation("Stand");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(stand, nullptr);
    // A duration of 3.9 becomes 3 ticks a frame, so Walk's two frames take 6. At time 4 in
    // direction 1 the second frame is showing, which is F3.
    EXPECT_EQ(walk->GetTotalDuration(), 6);
    EXPECT_EQ(walk->GetFrameByTime(1, 4), Frame(3));
    EXPECT_EQ(stand->GetTotalDuration(), 5);
    EXPECT_EQ(stand->GetFrameByTime(0, 0), Frame(7));
    AIDrawingPackage* body = manager->GetDrawingPackage("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetSlot(0), stand);
    EXPECT_EQ(body->GetSlot(1), walk);
    EXPECT_EQ(manager->GetActiveDrawingList(), list.get());
    ASSERT_NE(list->FindEntry("Body"), nullptr);
    EXPECT_EQ(list->FindEntry("Body")->palette, 2);
    // The last successful call made "Moving" the active state.
    EXPECT_EQ(manager->GetActiveState(), list->GetStateLists().Find("Moving"));

    // The tree: not stationary and walking picks slot 1; not stationary
    // alone slot 0; stationary nothing.
    subject.stationary = false;
    subject.walking = true;
    EXPECT_EQ(list->ResolveStateIndex(), 1);
    subject.walking = false;
    EXPECT_EQ(list->ResolveStateIndex(), 0);
    subject.stationary = true;
    EXPECT_EQ(list->ResolveStateIndex(), -1);

    // Entry switches.
    EXPECT_EQ(RunCapturing("AIM_CreateObject('Cape', 'AIDrawingPackageList', 'AIDrawingPackage')\n"
                           "AIDL_AddAI('Cape', 'Cape')\n"
                           "AIDL_DisableAI('Cape')\n"
                           "AIDL_SwitchAI('Body', 'Cape')\n"
                           "AIDL_SwitchAI('Body', 'Nothing')\n"
                           "AIDL_AddAI('Hat', 'Nothing')\n"),
              "Failed to find package Nothing\nFailed to find package Nothing\n");
    EXPECT_FALSE(list->FindEntry("Cape")->enabled);
    // The entry keeps the name "Body" but now draws the Cape package.
    EXPECT_EQ(list->FindEntry("Body")->package, manager->GetDrawingPackage("Cape"));
    EXPECT_EQ(RunCapturing("AIDL_EnableAI('Cape')\nAIDL_RemoveAI('Body')\n"), "");
    EXPECT_TRUE(list->FindEntry("Cape")->enabled);
    EXPECT_EQ(list->FindEntry("Body"), nullptr);
    EXPECT_EQ(RunCapturing("AIDL_ClearAIList()\n"), "");
    EXPECT_EQ(list->GetEntryCount(), 0);
}

// A count a script passes is allocated for: above its cap the function
// prints its invalid-argument line and keeps what it had; the cap itself is
// accepted.
TEST_F(AIBindingsTest, CountsAboveTheirCapsAreRefused) {
    // Gives the objects known sizes, 8 directions, 4 frames and 2 slots, so a refused call can be
    // seen to keep them.
    ASSERT_EQ(RunCapturing("AIM_CreateObject('Walk', 'AnimationsList', 'Animation')\n"
                           "Anim_DeclareSizes(8, 4)\n"
                           "AIM_CreateObject('Body', 'AIDrawingPackageList', 'AIDrawingPackage')\n"
                           "AIDP_AllocateSpace(2)\n"),
              "");
    Animation* walk = manager->GetAnimation("Walk");
    AIDrawingPackage* body = manager->GetDrawingPackage("Body");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(body, nullptr);
    const struct {
        const char* script;
        const char* line;
    } refused[] = {
        {"Anim_DeclareSizes(1e300, 1e300)", "Anim DeclareSizes:  Failed, invalid argument list\n"},
        {"Anim_DeclareSizes(65, 1)", "Anim DeclareSizes:  Failed, invalid argument list\n"},
        {"Anim_DeclareSizes(1, 1025)", "Anim DeclareSizes:  Failed, invalid argument list\n"},
        {"AIDP_AllocateSpace(1e300)", "AIDP AllocateSpace:  Failed, invalid argument list\n"},
        {"AIDP_AllocateSpace(1025)", "AIDP AllocateSpace:  Failed, invalid argument list\n"},
    };
    // After each refusal all three sizes are unchanged.
    for (const auto& c : refused) {
        EXPECT_EQ(RunCapturing(c.script), c.line) << c.script;
        EXPECT_EQ(walk->GetDirectionCount(), 8) << c.script;
        EXPECT_EQ(walk->GetFrameCount(), 4) << c.script;
        EXPECT_EQ(body->GetCount(), 2) << c.script;
    }
    // Counts exactly at their caps are taken.
    EXPECT_EQ(RunCapturing("Anim_DeclareSizes(64, 1024)\nAIDP_AllocateSpace(1024)\n"), "");
    EXPECT_EQ(walk->GetDirectionCount(), 64);
    EXPECT_EQ(walk->GetFrameCount(), 1024);
    EXPECT_EQ(body->GetCount(), 1024);
}

TEST_F(AIBindingsTest, RoutersAreBuiltLinkedAndRunByScript) {
    // The printed lines come from r2 (a scale-router call on a plain value router), r4 (a
    // plain-router call on a scale router), r5 (Speed is not an integer) and r6 (St|Walking is not
    // an integer). r3 is nil without a line. r7 links the two integers and r8 sets the scale on
    // Half.
    EXPECT_EQ(RunCapturing("AIM_CreateObject('Copy', 'FloatingAIPackageList', 'AIValueRouter')\n"
                           "t1 = AI_GetType()\n"
                           "r1 = AIVR_SyncPointer('Subject', '', 'Health', 'Subject', '', 'Mana')\n"
                           "r2 = AIVSR_SyncPointer('Subject', '', 'Health', 'Subject', '', 'Mana')\n"
                           "r3 = AIVSR_SetScaler(3)\n"
                           "AIM_CreateObject('Half', 'FloatingAIPackageList', 'AIValueScaleRouter')\n"
                           "r4 = AIVR_SyncPointer('Subject', '', 'Health', 'Subject', '', 'Mana')\n"
                           "r5 = AIVSR_SyncPointer('Subject', '', 'Speed', 'Subject', '', 'Mana')\n"
                           "r6 = AIVSR_SyncPointer('Subject', '', 'Health', 'Subject', '', 'St|Walking')\n"
                           "r7 = AIVSR_SyncPointer('Subject', '', 'AnimTimer', 'Subject', '', 'AnimDirection')\n"
                           "r8 = AIVSR_SetScaler(0.5)\n"
                           "t2 = AI_GetType()\n"
                           "AI_Deactivate()\n"),
              "AIVSR_SyncPointer: Active AI was not set, or not a Value Scale Router.\n"
              "AIVR_SyncPointer: Active AI was not set, or not a Value Router.\n"
              "AIVSR_SyncPointer: Source was not an integer.\n"
              "AIVSR_SyncPointer: Destination was not an integer.\n");
    EXPECT_EQ(Number("t1"), 1300);
    EXPECT_EQ(Number("t2"), 1301);
    EXPECT_EQ(Number("r1"), 1.0);
    EXPECT_EQ(Number("r7"), 1.0);
    EXPECT_EQ(Number("r8"), 1.0);
    for (const char* name : {"r2", "r3", "r4", "r5", "r6"}) EXPECT_TRUE(IsNil(name)) << name;
    // AI_Deactivate acted on Half, the active package at the end of the script.
    EXPECT_FALSE(manager->GetActiveAIObject()->IsEnabled());

    // Each tick: Mana = Health, AnimDirection = trunc(AnimTimer x 0.5);
    // floating packages run whatever their enabled flag says.
    subject.health = 9;
    subject.animTimer = 7;
    manager->UpdateFloatingPackages();
    EXPECT_EQ(subject.mana, 9);
    EXPECT_EQ(subject.animDirection, 3);
    subject.health = 4;
    subject.animTimer = 13;
    manager->UpdateFloatingPackages();
    EXPECT_EQ(subject.mana, 4);
    EXPECT_EQ(subject.animDirection, 6);
}

TEST_F(AIBindingsTest, SetActiveAIObjectTakesOnlyTheKindAskedFor) {
    EXPECT_EQ(RunCapturing("AIM_CreateObject('Walk', 'AnimationsList', 'Animation')\n"
                           "AIM_CreateObject('Body', 'AIDrawingPackageList', 'AIDrawingPackage')\n"
                           "AIM_CreateObject('Copy', 'AnimationsList', 'AIValueRouter')\n"),
              "");
    // A value router filed in the animation list is still a value router.
    EXPECT_EQ(manager->GetActiveAIObject()->GetType(), 1300u);
    // Filed in the animation list, Copy is still not returned as an animation.
    EXPECT_EQ(manager->GetAnimation("Copy"), nullptr);
    // All the active objects are cleared, so the script below must set each one itself.
    manager->SetActiveAnimation(nullptr);
    manager->SetActiveDrawingPackage(nullptr);
    manager->SetActiveAIObject(nullptr);
    // Each kind finds its object by name through the "AIManager" router's "Base" object; the
    // drawing list comes through the fixture's router.
    EXPECT_EQ(RunCapturing("AIM_SetActiveAIObject('Animation', 'AIManager', 'Base', 'Walk')\n"
                           "AIM_SetActiveAIObject('DrawingPackage', 'AIManager', 'Base', 'Body')\n"
                           "AIM_SetActiveAIObject('FloatingAI', 'AIManager', 'Base', 'Copy')\n"
                           "AIM_SetActiveAIObject('DrawingList', 'Lists', '', 'AIDrawingList')\n"),
              "");
    EXPECT_EQ(manager->GetActiveAnimation(), manager->GetList("AnimationsList")->Find("Walk")->object);
    EXPECT_EQ(manager->GetActiveDrawingPackage(), manager->GetDrawingPackage("Body"));
    EXPECT_EQ(manager->GetActiveAIObject()->GetType(), 1300u);
    EXPECT_EQ(manager->GetActiveDrawingList(), list.get());

    // The wrong kind changes nothing; nothing found clears that kind.
    EXPECT_EQ(RunCapturing("AIM_SetActiveAIObject('Animation', 'AIManager', 'Base', 'Copy')\n"
                           "AIM_SetActiveAIObject('FloatingAI', 'AIManager', 'Base', 'Walk')\n"
                           "AIM_SetActiveAIObject('DrawingList', 'AIManager', 'Base', 'Body')\n"),
              "AIM SetActiveAIObject:  Failed, the property was not a Animation\n"
              "AIM SetActiveAIObject:  Failed, the property was not a FloatingAI\n"
              "AIM SetActiveAIObject:  Failed, the property was not a DrawingList\n");
    EXPECT_NE(manager->GetActiveAnimation(), nullptr);
    EXPECT_NE(manager->GetActiveAIObject(), nullptr);
    EXPECT_EQ(manager->GetActiveDrawingList(), list.get());
    // A name that is not found prints the router's line and clears the active animation.
    EXPECT_EQ(RunCapturing("AIM_SetActiveAIObject('Animation', 'AIManager', 'Base', 'Gone')\n"),
              "AIManager GetPropertyAddress:  Failed, no property Gone in Base\n");
    EXPECT_EQ(manager->GetActiveAnimation(), nullptr);
}

TEST_F(AIBindingsTest, DeletedNamesCanBeReused) {
    // Deleting takes the name out of the list; deleting from an unknown list prints nothing.
    // Anim_SetDuration still acts on the active, already removed animation. The second "Walk" is a
    // new object, so the list holds one entry with 3 frames.
    EXPECT_EQ(RunCapturing("AIM_CreateObject('Walk', 'AnimationsList', 'Animation')\n"
                           "Anim_DeclareSizes(1, 2)\n"
                           "AIM_DeleteObject('AnimationsList', 'Walk')\n"
                           "AIM_DeleteObject('Elsewhere', 'Walk')\n"
                           "Anim_SetDuration(4)\n"  // the animation itself lives on
                           "AIM_CreateObject('Walk', 'AnimationsList', 'Animation')\n"
                           "Anim_DeclareSizes(1, 3)\n"),
              "");
    EXPECT_EQ(manager->GetList("AnimationsList")->Count(), 1);
    EXPECT_EQ(manager->GetAnimation("Walk")->GetFrameCount(), 3);
}

TEST_F(AIBindingsTest, AutoScriptPackageFromScriptRunsEachTickUntilTheMapUnloads) {
    // The script counts its runs, records what GetScriptCode returns, and deactivates its own
    // package on the second run.
    dir.Write("clock.lua",
              "ticks = (ticks or 0) + 1\n"
              "seen = GetScriptCode()\n"
              "if ticks == 2 then AI_Deactivate() end\n");
    const std::string script = "AIM_CreateObject('Clock', 'FloatingAIPackageList', 'AIAutoScript', DIR .. "
                               "'clock.lua', 5)\n";
    // Creating the package does not run its script yet.
    EXPECT_EQ(RunCapturing(script), "");
    EXPECT_EQ(Number("ticks"), 0);
    for (int i = 0; i < 3; ++i) manager->UpdateFloatingPackages();
    // Ticks reach 3 despite the deactivation on the second run, and GetScriptCode returned the 5
    // given at creation.
    EXPECT_EQ(Number("ticks"), 3);
    EXPECT_EQ(Number("seen"), 5);
    EXPECT_NE(manager->GetActiveAIObject(), nullptr);
    // Clearing the floating packages also clears the active AI object. The script is not run again
    // afterwards, so ticks stays 3.
    manager->ClearFloatingPackages();
    EXPECT_EQ(manager->GetActiveAIObject(), nullptr);
    EXPECT_EQ(RunCapturing("AI_GetType()"), "AI_GetType:  Active AI was not set.\n");
    manager->UpdateFloatingPackages();
    EXPECT_EQ(Number("ticks"), 3);
}

TEST_F(AIBindingsTest, FollowCoordinatesRefusesEveryPackageThatIsNotAFollower) {
    // The one-argument call gets the same line, so the package kind is checked before the argument
    // list.
    EXPECT_EQ(RunCapturing("AIM_CreateObject('Copy', 'FloatingAIPackageList', 'AIValueRouter')\n"
                           "AIFP_FollowCoordinates('Subject', '', 'Health', 'Subject', '', 'Mana')\n"
                           "AIFP_FollowCoordinates('Subject')\n"),
              "AIFP FollowCoordinates:  Failed, ActiveAI was the wrong type\n"
              "AIFP FollowCoordinates:  Failed, ActiveAI was the wrong type\n");
}

}  // namespace
