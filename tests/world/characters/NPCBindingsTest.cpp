// The character functions' lines, the package builders of "NPC_PushAI", the
// AI functions that target movement packages, and the dialogue click.

#include "gui/dialogue/DialogueTestSupport.h"
#include "world/ai/AIMovementPackages.h"
#include "world/characters/NPCTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

namespace {

using npctest::NPCTest;

// One row per script function: a call that should succeed silently, and a call with the wrong
// argument count. `prefix` is what the function itself prints before its failure reason.
struct FunctionCase {
    const char* good;   // a call with the right argument count
    const char* bad;    // the same function with a wrong count (null: not counted)
    const char* prefix;
};

// The prefixes are matched exactly, spacing included. They do not always match the script name.
// For example, `NPC_SetPositionDataByImage` prints under `NPC_SetUpperLeftCornerPositionData`.
const FunctionCase kFunctions[] = {
    {"NPC_SetInternalName('A')", "NPC_SetInternalName()", "NPC_SetInternalName:  Failed,"},
    {"NPC_SetDialoguePath('d.lua')", "NPC_SetDialoguePath('a', 'b')", "NPC SetDialoguePath:  Failed,"},
    {"NPC_SetDefaultScript('s.lua')", "NPC_SetDefaultScript()", "NPC SetDefaultScript:  Failed,"},
    {"NPC_SetBoundaryOffsetsData(1, 2, 3, 4, 5, 6)", "NPC_SetBoundaryOffsetsData(1, 2, 3, 4, 5)",
     "NPC_SetBoundaryOffsetsData:  Failed,"},
    {"NPC_SetCoordinateData(1, 2, 3, 4, 5, 6)", "NPC_SetCoordinateData(1)", "NPC SetCoordinateData:  Failed,"},
    {"NPC_SetPositionData(1, 2, 3)", "NPC_SetPositionData(1, 2)", "NPC SetPositionData:  Failed,"},
    {"NPC_SetPositionDataByImage(1, 2, 3)", "NPC_SetPositionDataByImage()",
     "NPC_SetUpperLeftCornerPositionData:  Failed,"},
    {"NPC_SetDisplayData(0, 0, 4, 4)", "NPC_SetDisplayData(0, 0, 4)", "NPC SetDisplayData:  Failed,"},
    {"NPC_AllocateStateVariables(2)", "NPC_AllocateStateVariables()", "NPC AllocateStateVariables:  Failed,"},
    {"NPC_SetStateVariable(0, 'S', 1)", "NPC_SetStateVariable(0, 'S')", "NPC SetStateVariable:  Failed,"},
    {"NPC_SetDisplaySuppression(1)", "NPC_SetDisplaySuppression()", "NPC_SetDisplaySuppression:  Failed,"},
    {"NPC_ClearAIQueue()", nullptr, "NPC ClearAIQueue:  Failed,"},
    {"NPCSD_SetDialogueSuppression(1)", "NPCSD_SetDialogueSuppression()", "NPCSD_SetDialogueSuppression:  Failed,"},
};

// For each function, with no active character the call prints the entity manager's line and then
// its own "Active NPC not set". With a character the good call is silent. The wrong count prints
// "incorrect argument list".
TEST_F(NPCTest, EveryFunctionSaysWhenItsArgumentsOrItsCharacterAreMissing) {
    for (const FunctionCase& c : kFunctions) {
        // Cleared each round, because the "A" created in the previous round would otherwise still
        // be the active character.
        entities->SetActiveEntity(nullptr);
        EXPECT_EQ(RunCapturing(c.good), std::string("EM::GetActiveNPC: Failed, rActiveEntity was NULL\n") + c.prefix +
                                     " Active NPC not set\n")
            << c.good;
        // The created character is the one the good call acts on, which is why that call prints
        // nothing.
        Create("A");
        EXPECT_EQ(RunCapturing(c.good), "") << c.good;
        if (c.bad != nullptr) {
            EXPECT_EQ(RunCapturing(c.bad), std::string(c.prefix) + " incorrect argument list\n") << c.bad;
        }
        // Removed so that the next round can create "A" again from scratch.
        ASSERT_TRUE(Run("EM_NPC_RemoveNPC('A')"));
    }
}

// The expected values come from the script below. The position 10.9 is read as centre 10.0,
// dropping the fraction. Box Z minimum is position z -32 plus the boundary's z offset -28, giving
// -60. Suppression 0.5 is nonzero, so it counts as on.
TEST_F(NPCTest, FunctionsChangeTheActiveCharacter) {
    NPCStaticDialogue* npc = Create("A");
    ASSERT_TRUE(Run(R"(
        NPC_SetInternalName("Ada")
        NPC_SetDialoguePath("talk.lua")
        NPC_SetBoundaryOffsetsData(-5, 5, -4, 4, -28, 0)
        NPC_SetPositionData(10.9, 20, -32)
        NPC_SetDisplayData(16, 44, 32, 48)
        NPCSD_SetDialogueSuppression(0.5)
    )"));
    EXPECT_EQ(*npc->GetInternalName(), "Ada");
    EXPECT_EQ(*npc->GetDialoguePath(), "talk.lua");
    const CoordinateRecord& c = npc->GetCoordinates();
    EXPECT_DOUBLE_EQ(c.centreX, 10.0);
    EXPECT_DOUBLE_EQ(c.sizeY, 8.0);
    EXPECT_DOUBLE_EQ(c.boxZMin, -60.0);
    EXPECT_TRUE(npc->IsDialogueSuppressed());
    // Positioning by image and setting the coordinates replaces the values checked above, so the
    // same reference `c` now reads the new size and box.
    ASSERT_TRUE(Run("NPC_SetPositionDataByImage(0, 0, 0)\nNPC_SetCoordinateData(1, 2, 3, 7, 8, 9)"));
    EXPECT_DOUBLE_EQ(c.sizeZ, 9.0);
    EXPECT_DOUBLE_EQ(c.boxXMin, -4.0);

    // A nil text changes nothing.
    EXPECT_EQ(RunCapturing("NPC_SetInternalName(nil)"), "NPC_SetInternalName:  Failed, incorrect argument list\n");
    // The refused nil leaves the name set earlier in place.
    EXPECT_EQ(*npc->GetInternalName(), "Ada");
}

// A count or canvas size a script passes is allocated for: above its cap
// the function prints its invalid-argument line and changes nothing.
TEST_F(NPCTest, CountsAndSizesAboveTheirCapsAreRefused) {
    // The baseline is 3 state variables and an image 32 wide. Every refused call below must leave
    // both unchanged.
    NPCStaticDialogue* npc = Create("A");
    ASSERT_EQ(RunCapturing("NPC_AllocateStateVariables(3)\nNPC_SetDisplayData(1, 2, 32, 48)"), "");
    const struct {
        const char* script;
        const char* line;
    } refused[] = {
        {"NPC_AllocateStateVariables(1e300)", "NPC AllocateStateVariables:  Failed, incorrect argument list\n"},
        {"NPC_AllocateStateVariables(1025)", "NPC AllocateStateVariables:  Failed, incorrect argument list\n"},
        {"NPC_SetDisplayData(0, 0, 1e300, 1e300)", "NPC SetDisplayData:  Failed, incorrect argument list\n"},
        {"NPC_SetDisplayData(0, 0, 4097, 1)", "NPC SetDisplayData:  Failed, incorrect argument list\n"},
        {"NPC_SetDisplayData(0, 0, 1, 4097)", "NPC SetDisplayData:  Failed, incorrect argument list\n"},
    };
    // Each oversized value is refused before anything is allocated. Values shown include 1e300
    // (far beyond any int) and 1025 state variables, and 4097 in either canvas side.
    for (const auto& c : refused) {
        EXPECT_EQ(RunCapturing(c.script), c.line) << c.script;
        EXPECT_EQ(npc->GetStateVariableCount(), 3) << c.script;
        EXPECT_EQ(npc->GetImageW(), 32) << c.script;
    }
    // The caps themselves are accepted: 1024 state variables and a side of 4096.
    EXPECT_EQ(RunCapturing("NPC_AllocateStateVariables(1024)\nNPC_SetDisplayData(0, 0, 4096, 1)"), "");
    EXPECT_EQ(npc->GetStateVariableCount(), 1024);
    EXPECT_EQ(npc->GetImageW(), 4096);
}

// A plain `NonPlayingCharacter`, not an `NPCStaticDialogue`, is the active entity here, so the
// dialogue function rejects it by type.
TEST_F(NPCTest, DialogueSuppressionNeedsADialogueCharacter) {
    auto plain = std::make_unique<NonPlayingCharacter>(g());
    entities->RegisterPointer("NPC", "Plain", plain.get());
    entities->SetActiveEntity(plain.release());
    EXPECT_EQ(RunCapturing("NPCSD_SetDialogueSuppression(1)"),
              "NPCSD_SetDialogueSuppression:  Failed, Active NPC is of the wrong type\n");
}

// Each row is one `NPC_PushAI` call with its exact error output and the resulting queue length,
// which is 0 or 1. The call needs a type name third. Each package type then checks its own
// argument list, so a wrong count, a name that routes nowhere, or a wrong kind of value is refused
// before anything is queued.
TEST_F(NPCTest, PushAIBuildsEachTypeOrSaysWhyNot) {
    NPCStaticDialogue* npc = Walker("A", 0, 0);
    struct Case {
        const char* script;
        const char* lines;
        int queued;
    };
    // "ImageW" prints no routing line, so it routes, but it is still refused as a speed.
    // "FlySpeed" fails in routing first. Follow Target and a failed Trail Target variable
    // gathering print under "NPC_PushAI" rather than "NPC PushAI".
    const Case cases[] = {
        {"NPC_PushAI('x', 1)", "NPC PushAI:  Failed, not enough arguments to determine type\n", 0},
        {"NPC_PushAI('x', 1, nil)", "NPC PushAI:  Failed, not enough arguments to determine type\n", 0},
        {"NPC_PushAI('x', 1, 'Dance')", "NPC PushAI:  Failed, could not find type Dance\n", 0},
        {"NPC_PushAI('x', 1, 'Basic Pathing', 'WalkSpeed', 1)",
         "NPC PushAI:  -Basic Pathing- Failed, invalid argument list\n", 0},
        {"NPC_PushAI('x', 1, 'Basic Pathing', 'FlySpeed', 1, 2)",
         "Pointer Routing:  Failed, no variable FlySpeed found in A\n"
         "NPC PushAI:  -Basic Pathing- Failed, can't find speed FlySpeed\n",
         0},
        {"NPC_PushAI('x', 1, 'Basic Pathing', 'ImageW', 1, 2)",
         "NPC PushAI:  -Basic Pathing- Failed, can't find speed ImageW\n", 0},
        {"NPC_PushAI('x', 1, 'Basic Pathing', 'TrotSpeed', 1, 2)", "", 1},
        {"NPC_PushAI('x', 1, 'Follow Target', 1)", "NPC_PushAI:  -Follow Target- Failed, invalid argument list\n", 0},
        {"NPC_PushAI('x', 1, 'Follow Target')", "", 1},
        {"NPC_PushAI('x', 1, 'Force Frame', 1)", "NPC PushAI:  -Force Frame- Failed, invalid argument list\n", 0},
        {"NPC_PushAI('x', 1, 'Force Frame', 1, 2)", "", 1},
        {"NPC_PushAI('x', 1, 'Fire Script', 's.lua')", "NPC PushAI:  -Fire Script- Failed, invalid argument list\n",
         0},
        {"NPC_PushAI('x', 1, 'Fire Script', nil, 1)", "NPC PushAI:  -Fire Script- Failed, invalid argument list\n",
         0},
        {"NPC_PushAI('x', 1, 'Fire Script', 's.lua', 1)", "", 1},
        {"NPC_PushAI('x', 1, 'Trail Target', 'St|Stationary', 'St|Walking')",
         "NPC PushAI:  -Trail Target- Failed, invalid argument list\n", 0},
        {"NPC_PushAI('x', 1, 'Trail Target', 'St|Stationary', 'St|Walking', 'St|Flying')",
         "Pointer Routing:  Failed, no state variable Flying found in A\n"
         "NPC_PushAI: -Trail Target- Failed, error in variable gathering\n",
         0},
        {"NPC_PushAI('x', 1, 'Trail Target', 'St|Stationary', 'St|Walking', 'St|Running')", "", 1},
    };
    // The queue and the active AI object are reset every round. A success must both queue one
    // package and make it the active AI object, while a failure does neither.
    for (const Case& c : cases) {
        npc->ClearAIQueue();
        manager->SetActiveAIObject(nullptr);
        EXPECT_EQ(RunCapturing(c.script), c.lines) << c.script;
        EXPECT_EQ(npc->GetAIQueueCount(), c.queued) << c.script;
        EXPECT_EQ(manager->GetActiveAIObject() != nullptr, c.queued == 1) << c.script;
    }
    // With no active character, the active-NPC lookup fails before the type is even read.
    entities->SetActiveEntity(nullptr);
    EXPECT_EQ(RunCapturing("NPC_PushAI('x', 1, 'Follow Target')"),
              "EM::GetActiveNPC: Failed, rActiveEntity was NULL\nNPC PushAI:  Failed, Active NPC not set\n");
}

// A following package's coordinate targets must route to double fields. A wrong type or a name
// that routes nowhere is refused with a dump of both pointers, and the target stays where it was.
TEST_F(NPCTest, FollowCoordinatesTakesOnlyDoubles) {
    NPCStaticDialogue* target = Walker("Target", 70, 0);
    NPCStaticDialogue* npc = Walker("A", 0, 0);
    // The new package becomes the manager's active AI object, which the `AIFP_` call below then
    // acts on.
    ASSERT_TRUE(Run("NPC_PushAI('f', -1, 'Follow Target')"));
    auto* follow = static_cast<AIFollowingPackage*>(manager->GetActiveAIObject());
    // "NPC" routes the active character; make the target active for the routing.
    entities->SetActiveEntity(target);
    // Only the start of the text is checked, because the dump that follows prints routed addresses
    // that vary from run to run.
    const std::string refused = RunCapturing("AIFP_FollowCoordinates('NPC', '', 'ImageW', 'NPC', '', 'YCenter')");
    EXPECT_EQ(refused.rfind("AIFP FollowCoordinates:  Failed, one of the targets was invalid\nDump: ", 0), 0u);
    // Targets that route nowhere: the dump shows the two null addresses.
    char nulls[64];
    // The null pointers are formatted with the same `%p` conversion the expected text needs, since
    // the printed form of a null pointer depends on the C library.
    std::snprintf(nulls, sizeof nulls, "Dump: %p %p\n", static_cast<void*>(nullptr), static_cast<void*>(nullptr));
    EXPECT_EQ(RunCapturing("AIFP_FollowCoordinates('Nowhere', '', 'X', 'Nowhere', '', 'Y')"),
              std::string("AIFP FollowCoordinates:  Failed, one of the targets was invalid\n") + nulls);
    EXPECT_EQ(follow->GetTargetX(), 0);
    EXPECT_EQ(RunCapturing("AIFP_FollowCoordinates('NPC', '', 'XCenter', 'NPC', '', 'YCenter')"), "");
    // 70 is the target character's X centre, read through the routed pointer.
    EXPECT_EQ(follow->GetTargetX(), 70);
    // 70 pixels away, its pace drops from 2.2 toward the standing target's.
    npc->Update();
    EXPECT_TRUE(*npc->FindStateVariable("Walking"));
    EXPECT_NEAR(npc->GetCoordinates().centreX, 1.9, 1e-9);
}

// The trailing package needs routed states of the kinds it reads. A call naming a wrong-typed
// field is refused without output and leaves the trail unlinked. A state that does not route is
// skipped, and the linked trail then records on update.
TEST_F(NPCTest, SyncTargetPointersTakesOnlyTheTypesTheTrailReads) {
    Walker("Target", 0, 0);
    NPCStaticDialogue* npc = Walker("A", 0, 0);
    ASSERT_TRUE(Run("NPC_PushAI('t', -1, 'Trail Target', 'St|Stationary', 'St|Walking', 'St|Running')"));
    auto* trail = static_cast<AITrailingPackage*>(manager->GetActiveAIObject());
    // Makes Target the active character, so the 'NPC' routes below resolve to Target rather than
    // to A.
    ASSERT_TRUE(Run("EM_NPC_SetActiveNPC('Target')"));
    // A state of the wrong type refuses the call: the trail stays unlinked
    // and records nothing.
    EXPECT_EQ(RunCapturing("AITP_SyncTargetPointers('NPC', '', 'Dimensions', 'ImageW', 'St|Walking', 'St|Running', "
                           "'AnimDirection')"),
              "");
    // Unlinked, an update records nothing, so the trail index stays 0.
    npc->Update();
    EXPECT_EQ(trail->GetTrailIndex(), 0);
    // A state that does not route is skipped.
    ASSERT_TRUE(Run("AITP_SyncTargetPointers('NPC', '', 'Dimensions', 'St|Stationary', 'St|Flying', "
                    "'St|Running', 'AnimDirection')"));
    npc->Update();
    // Linked now, one update records one trail entry.
    EXPECT_EQ(trail->GetTrailIndex(), 1);
}

// --- the click --------------------------------------------------------------------------

class NPCClickTest : public dialoguetest::DialogueTest {
protected:
    // A dialogue fixture with the character functions registered. One character, Ada, is placed at
    // (100, 100, 0). The dialogue script only counts its runs and records what the two script
    // functions return while it runs.
    void SetUp() override {
        DialogueTest::SetUp();
        RegisterNPCRouter();
        testsupport::RegisterFamilies(L, {NPCScriptRows()});
        entities = g().entityManager;
        npc = new NPCStaticDialogue(g());
        entities->RegisterPointer("NPC", "Ada", npc);
        // Click rectangle (91, 53) to (109, 108).
        npc->SetPosition(100, 100, 0);
        // Dialogue scripts are read through the character dialogue reader, so the script the click
        // runs can call `GetLastChatResponse` and `GetScriptCode`.
        dm->SetDialogueScriptReader(CharacterDialogueScript);
        dir.Write("talk.lua", "Talks = (Talks or 0) + 1\nHeard = GetLastChatResponse()\nCode = GetScriptCode()\n");
    }

    // A click is a press (state 0) followed by a release (state 1), each at its own mouse position
    // and each followed by one character update. The mouse state is then set to -1, so no press
    // carries over into the next click.
    std::string Click(int pressX, int pressY, int releaseX, int releaseY) {
        testsupport::OutputCapture capture;
        for (auto [state, x, y] : {std::tuple{0, pressX, pressY}, std::tuple{1, releaseX, releaseY}}) {
            gm->SetMousePosition(static_cast<float>(x), static_cast<float>(y));
            entities->SetMouseState(state);
            entities->UpdateNPCs();
        }
        entities->SetMouseState(-1);
        return capture.Stderr();
    }

    EntityManager* entities = nullptr;
    NPCStaticDialogue* npc = nullptr;
};

// Both (100, 60) and (105, 100) lie inside the rectangle (91, 53) to (109, 108). While the script
// runs it sees response -2 and code -100, and afterwards the last chat response reads -1.
TEST_F(NPCClickTest, PressAndReleaseInsideRunTheDialogueScript) {
    npc->SetDialoguePath(Dir() + "talk.lua");
    EXPECT_EQ(Click(100, 60, 105, 100), "");
    EXPECT_EQ(Number("Talks"), 1);
    EXPECT_EQ(Number("Heard"), -2);
    EXPECT_EQ(Number("Code"), -100);
    EXPECT_EQ(dm->GetLastChatResponse(), -1);
    EXPECT_EQ(entities->GetDialogueNPC(), npc);
}

// The first click is pressed outside and released inside, the second pressed inside and released
// outside, and the third is suppressed. `Talks` still being nil shows the script never ran.
TEST_F(NPCClickTest, OnlyAWholeClickOnAnUnsuppressedCharacterCounts) {
    npc->SetDialoguePath(Dir() + "talk.lua");
    EXPECT_EQ(Click(10, 10, 100, 100), "");
    EXPECT_EQ(Click(100, 100, 10, 10), "");
    npc->SetDialogueSuppression(true);
    EXPECT_EQ(Click(100, 100, 100, 100), "");
    EXPECT_TRUE(IsNil("Talks"));
}

// A click with no dialogue path prints this line and leaves no dialogue character set.
TEST_F(NPCClickTest, ACharacterWithoutADialoguePathSaysSo) {
    EXPECT_EQ(Click(100, 100, 100, 100), "NPC was clicked but didn't have a dialogue path set.\n");
    EXPECT_EQ(entities->GetDialogueNPC(), nullptr);
}

// Without the GUI, the mouse reads (0, 0). The character at (0, 20, 0) is placed so that point
// falls inside its click rectangle. The click registers, but no dialogue manager is found, so
// nothing opens.
TEST_F(NPCTest, WithoutTheDialogueWindowNothingOpens) {
    // No GUI at all: the mouse reads (0, 0), inside the click rectangle.
    NPCStaticDialogue* npc = Create("Ada");
    npc->SetPosition(0, 20, 0);
    npc->SetDialoguePath(Dir() + "talk.lua");
    testsupport::OutputCapture capture;
    for (int state : {0, 1}) {
        entities->SetMouseState(state);
        entities->UpdateNPCs();
    }
    EXPECT_EQ(capture.Stderr(), "Couldn't find Dialogue Manager\n");
    EXPECT_EQ(entities->GetDialogueNPC(), nullptr);
}

}  // namespace
