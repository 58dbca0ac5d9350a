/*
 * Tests the entity script functions by running Lua snippets against a real EntityManager that
 * holds stub entities. Stub entities record their updates and destructions in a shared journal.
 * SetUp registers the entity script rows and installs the manager in the engine globals. It then
 * adds one stub type per kind, whose factories reach the fixture's journal through gJournal. Each
 * test compares the exact stderr lines a script prints with the manager's resulting entity lists
 * and active entity.
 */
#include "world/entities/EntityManager.h"

#include "support/ScriptTestSupport.h"
#include "world/entities/StubEntities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using entitytest::Journal;
using entitytest::kNPCType;
using entitytest::kObjectType;
using entitytest::StubEntity;
using testsupport::OutputCapture;

// Stub types that scripts can create, standing in for the character and
// object classes.
Journal* gJournal = nullptr;

// These plain functions cannot capture the fixture, so they reach its journal through gJournal,
// which SetUp points at the fixture's journal.
std::unique_ptr<RootEntity> MakeTestNPC(EngineGlobals&, std::string_view name) {
    return std::make_unique<StubEntity>(std::string(name), kNPCType, 1, gJournal);
}
std::unique_ptr<RootEntity> MakeTestObject(EngineGlobals&, std::string_view name) {
    return std::make_unique<StubEntity>(std::string(name), kObjectType, 1, gJournal);
}

class EntityBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // gJournal must be set before any script can call the factories.
        gJournal = &journal;
        testsupport::RegisterFamilies(L, {EntityScriptRows()});
        // The globals own the manager. em is a borrowed pointer that stays valid for the fixture's
        // lifetime.
        em = g().entityManager = g().Own(std::make_unique<EntityManager>(g()));
        em->AddEntityType(EntityKind::NPC, {"TestNPC", MakeTestNPC});
        em->AddEntityType(EntityKind::Object, {"TestObject", MakeTestObject});
    }
    void TearDown() override {
        ScriptTest::TearDown();
        // gJournal is cleared only after the base TearDown, so entities destroyed during that
        // teardown can still write to the journal.
        gJournal = nullptr;
    }

    Journal journal;
    EntityManager* em = nullptr;
};

struct LineCase {
    const char* script;
    const char* lines;
};

TEST_F(EntityBindingsTest, ArgumentListsAndMisses) {
    const LineCase cases[] = {
        {"EM_NPC_CreateNPC('a')", "EM_NPC_CreateNPC:  Failed, invalid argument list\n"},
        {"EM_NPC_CreateNPC(nil, 'TestNPC')", "EM_NPC_CreateNPC:  Failed, invalid argument list\n"},
        {"EM_NPC_CreateNPC('a', 'TestNPC', nil)", "EM_NPC_CreateNPC:  Failed, invalid argument list\n"},
        {"EM_NPC_CreateNPC('a', 'Wizard')", "NPCM AddNPC:  Failed, NPC Type was invalid\n"},
        {"EM_NPC_RemoveNPC()", "EM_NPC_RemoveNPC:  Failed, invalid argument list\n"},
        {"EM_NPC_RemoveNPC('Ghost')", "EM_NPC_RemoveNPC:  Warning, NPC Ghost not found\n"},
        {"EM_NPC_SetActiveNPC()", "EM_NPC_SetActiveNPC:  Failed, invalid argument list\n"},
        {"EM_NPC_SetActiveNPC('Ghost')", "EM_NPC_SetActiveNPC:  Warning, NPC Ghost not found (Active is now NULL)\n"},
        {"EM_OBJ_CreateObject('a')", "EM_OBJ_CreateObject:  Failed, invalid argument list\n"},
        {"EM_OBJ_CreateObject('a', 'Item', 3)", "EM_OBJ_CreateObject:  Failed, invalid argument list\n"},
        {"EM_OBJ_CreateObject('a', {})", "EM_OBJ_CreateObject:  Failed, invalid argument list\n"},
        {"EM_OBJ_CreateObject('a', 'Chair')", "EM_OBJ_CreateObject:  Failed, no type Chair found\n"},
        {"EM_OBJ_RemoveObject()", "EM_OBJ_RemoveObject:  Failed, invalid argument list\n"},
        {"EM_OBJ_RemoveObject('a', 'b')", "EM_OBJ_RemoveObject:  Failed, invalid argument list\n"},
        {"EM_OBJ_RemoveObject('Ghost')", "EM_OBJ_RemoveObject:  Warning, Object Ghost not found\n"},
        {"EM_OBJ_SetActiveObject()", "EM_OBJ_SetActiveObject:  Failed, invalid argument list\n"},
        {"EM_OBJ_SetActiveObject('Ghost', 1)",
         "EM_OBJ_SetActiveObject:  Warning, Object Ghost not found (Active is now NULL)\n"},
        // The older names warn, then answer as their successors.
        {"NPCM_AddNPC('a')",
         "Warning:  NPCM_AddNPC.  This function is deprecated.\n"
         " - Please change it to EM_NPC_CreateNPC.\n"
         "EM_NPC_CreateNPC:  Failed, invalid argument list\n"},
        {"SetActiveNPCI(4)",
         "Warning:  SetActiveNPCI.  Function is deprecated.\n"
         " - No replacement is available.\n"},
        {"SetActiveNPCA('Ghost')",
         "Warning:  SetActiveNPCA.  Function is deprecated.\n"
         " - Please change it to EM_NPC_SetActiveNPC.\n"
         "EM_NPC_SetActiveNPC:  Warning, NPC Ghost not found (Active is now NULL)\n"},
        {"OBJM_CreateObject('a', 'Chair')",
         "Warning:  OBJM_CreateObject.  Function is deprecated.\n"
         " - Please change it to EM_OBJ_CreateObject.\n"
         "EM_OBJ_CreateObject:  Failed, no type Chair found\n"},
        {"OBJM_SetActiveObject()",
         "Warning:  OBJM_SetActiveObject.  Function is deprecated.\n"
         " - Please change it to EM_OBJ_SetActiveObject.\n"
         "EM_OBJ_SetActiveObject:  Failed, invalid argument list\n"},
        {"OBJM_SetActiveObjectByID(3)",
         "Warning:  OBJM_SetActiveObjectByID.  Function is deprecated.\n"
         " - No replacement is available.\n"},
    };
    // Every case must fail without creating anything, so the entity count stays 0 after each one.
    for (const LineCase& c : cases) {
        EXPECT_EQ(RunCapturing(c.script), c.lines) << c.script;
        EXPECT_EQ(em->GetEntityCount(), 0) << c.script;
    }
}

TEST_F(EntityBindingsTest, WithoutTheManagerEachFunctionPrintsItsLine) {
    // Without a manager, each function reports an invalid argument list rather than a separate
    // missing-manager line.
    g().entityManager = nullptr;
    EXPECT_EQ(RunCapturing("EM_NPC_CreateNPC('a', 'TestNPC')"), "EM_NPC_CreateNPC:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("EM_OBJ_RemoveObject('a')"), "EM_OBJ_RemoveObject:  Failed, invalid argument list\n");
    EXPECT_EQ(RunCapturing("EM_OBJ_SetActiveObject('a')"), "EM_OBJ_SetActiveObject:  Failed, invalid argument list\n");
}

TEST_F(EntityBindingsTest, CreatedCharacterIsActiveAndItsScriptRunsWithCodeOne) {
    // The constructor script records the script code it was run with.
    dir.Write("ctor.lua", "CTOR_CODE = GetScriptCode()\n");
    // The optional third argument is a script path; the constructor script runs with script code
    // 1.
    EXPECT_EQ(RunCapturing("EM_NPC_CreateNPC('Bob', 'TestNPC', DIR .. 'ctor.lua')"), "");
    RootEntity* bob = em->GetNPC("Bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(em->GetEntity("Bob"), bob);
    EXPECT_EQ(em->GetActiveEntity(), bob);
    EXPECT_EQ(Number("CTOR_CODE"), 1.0);

    // A failed create leaves the active entity as it was.
    EXPECT_EQ(RunCapturing("EM_NPC_CreateNPC('Ann', 'Wizard')"), "NPCM AddNPC:  Failed, NPC Type was invalid\n");
    // A failed create of either kind leaves the previous active entity in place.
    EXPECT_EQ(em->GetActiveEntity(), bob);
    EXPECT_EQ(RunCapturing("EM_OBJ_CreateObject('Cup', 'Chair')"),
              "EM_OBJ_CreateObject:  Failed, no type Chair found\n");
    EXPECT_EQ(em->GetActiveEntity(), bob);
}

TEST_F(EntityBindingsTest, ObjectsAndCharactersAreCreatedFoundActivatedAndRemoved) {
    EXPECT_EQ(RunCapturing("EM_OBJ_CreateObject('Cup', 'TestObject')\n"
                           "EM_NPC_CreateNPC('Bob', 'TestNPC')\n"),
              "");
    RootEntity* cup = em->GetObject("Cup");
    RootEntity* bob = em->GetNPC("Bob");
    ASSERT_NE(cup, nullptr);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(em->GetActiveEntity(), bob);

    // Each kind is found only in its own list.
    EXPECT_EQ(RunCapturing("EM_OBJ_SetActiveObject('Bob')"),
              "EM_OBJ_SetActiveObject:  Warning, Object Bob not found (Active is now NULL)\n");
    EXPECT_EQ(em->GetActiveEntity(), nullptr);
    EXPECT_EQ(RunCapturing("EM_OBJ_SetActiveObject('Cup')"), "");
    EXPECT_EQ(em->GetActiveObject(), cup);
    EXPECT_EQ(RunCapturing("OBJM_SetActiveObject('Cup')"),
              "Warning:  OBJM_SetActiveObject.  Function is deprecated.\n"
              " - Please change it to EM_OBJ_SetActiveObject.\n");
    EXPECT_EQ(em->GetActiveObject(), cup);

    // Removing the active object leaves no active entity behind.
    EXPECT_EQ(RunCapturing("EM_OBJ_RemoveObject('Cup')"), "");
    EXPECT_EQ(em->GetActiveEntity(), nullptr);
    EXPECT_EQ(RunCapturing("EM_NPC_SetActiveNPC('Bob')"), "");
    EXPECT_EQ(em->GetActiveNPC(), bob);
    EXPECT_EQ(RunCapturing("EM_NPC_RemoveNPC('Bob')"), "");
    EXPECT_EQ(em->GetActiveEntity(), nullptr);
    EXPECT_EQ(em->GetEntityCount(), 0);
    // The journal records each removal as a destruction, in removal order.
    EXPECT_EQ(journal, (Journal{"~Cup", "~Bob"}));
}

TEST_F(EntityBindingsTest, ACharacterRemovingItselfFromItsOwnScript) {
    // The script runs inside the character's update, in the middle of the
    // walk over all entities; the character must live until the walk ends.
    auto* self = new StubEntity("Self", kNPCType, 1, &journal);
    // Inside the update, the removal takes Self out of the lookup, so the following SetActiveNPC
    // fails. The destructor has not run yet.
    self->onUpdate = [this] {
        Run("EM_NPC_RemoveNPC('Self')\n"
            "EM_NPC_SetActiveNPC('Self')\n");
        EXPECT_TRUE(journal.empty() || journal.back() != "~Self");
    };
    // The manager takes these raw pointers, and its removal later destroys Self, which logs
    // "~Self".
    em->RegisterPointer("NPC", "Self", self);
    em->RegisterPointer("NPC", "Next", new StubEntity("Next", kNPCType, 1, &journal));
    em->SetActiveEntity(self);

    OutputCapture capture;
    em->UpdateAll();
    EXPECT_EQ(capture.Stderr(), "EM_NPC_SetActiveNPC:  Warning, NPC Self not found (Active is now NULL)\n");
    // Self is destroyed only after the update pass has also visited Next.
    EXPECT_EQ(journal, (Journal{"U:Self", "U:Next", "~Self"}));
    EXPECT_EQ(em->GetActiveEntity(), nullptr);
    // Only Next remains after the update pass.
    EXPECT_EQ(em->GetEntityCount(), 1);
}

}  // namespace
