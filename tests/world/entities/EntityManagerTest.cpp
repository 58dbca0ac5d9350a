/*
 * Exercises the entity manager with stub entities that write their updates, draws and destructions
 * into one shared journal, so each test can compare the exact order of calls. The fixture owns its
 * own EngineGlobals record and builds the manager from it. Add files a heap stub under a list and
 * a name and leaves the deleting to the manager, and Entries filters the journal by prefix. The
 * tests cover lookup across the sub lists and the all-entities list, removal and clearing,
 * type-code filters, depth-sorted drawing, and changes made while the manager is walking its
 * entities, which wait until the walk ends.
 */
#include "world/entities/EntityManager.h"

#include "core/EngineGlobals.h"
#include "support/TestSupport.h"
#include "world/characters/PlayerTrobin.h"
#include "world/objects/ObjectBase.h"
#include "world/entities/StubEntities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using entitytest::Journal;
using entitytest::kNPCType;
using entitytest::kObjectType;
using entitytest::StubEntity;
using testsupport::OutputCapture;

class EntityManagerTest : public ::testing::Test {
protected:
    // A stub filed under the list and the name; the manager owns it.
    StubEntity* Add(const std::string& list, const std::string& name, int32_t depth = 100,
                    uint32_t type = kNPCType) {
        // The stub is made on the heap because the manager deletes what it holds on removal, on
        // Clear and when it is destroyed.
        auto* entity = new StubEntity(name, type, depth, &journal);
        em.RegisterPointer(list, name, entity);
        return entity;
    }

    // The journal lines that start with the prefix, prefix dropped.
    std::vector<std::string> Entries(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : journal) {
            // rfind with position 0 only matches at index 0, so this is a prefix test: "U:Bob"
            // with prefix "U:" yields "Bob", but "~U:Bob" is skipped.
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        }
        return out;
    }

    // The journal is declared before the manager, so it is destroyed after it and can still take
    // the "~name" lines the stubs write when the manager deletes them.
    Journal journal;
    // A record of the test's own: the manager finds the player in it and
    // hands it to what it makes.
    EngineGlobals engine;
    // Built after engine because it takes the record by reference when it is constructed.
    EntityManager em{engine};
};

// Sub lists exist from construction with count 0, and an unknown list name gives -1, so an empty
// list can be told apart from a missing one.
TEST_F(EntityManagerTest, StartsEmptyWithTheFiveSubLists) {
    EXPECT_EQ(em.GetEntityCount(), 0);
    for (std::string_view list : EntityManager::kSubListNames) EXPECT_EQ(em.GetListCount(list), 0) << list;
    EXPECT_EQ(em.GetListCount("Enemies"), -1);
    EXPECT_EQ(em.GetMouseState(), -1);
    EXPECT_EQ(em.GetActiveEntity(), nullptr);
    EXPECT_EQ(em.GetDialogueNPC(), nullptr);
}

// The reserved name is answered from the record's player before any list is searched, so even an
// unknown list name writes no warning.
TEST_F(EntityManagerTest, PemberlIsNeverLookedUpInAList) {
    // An entity that carries the reserved name does not shadow the player
    // (null while there is no player), whatever list is named.
    Add("NPC", "Pemberl");
    OutputCapture capture;
    EXPECT_EQ(em.GetEntity("Pemberl"), nullptr);
    EXPECT_EQ(em.GetEntity("NPC", "Pemberl"), nullptr);
    EXPECT_EQ(em.GetEntity("NoSuchList", "Pemberl"), nullptr);
    EXPECT_EQ(capture.Stderr(), "");
}

TEST_F(EntityManagerTest, LookupInAMissingListWarns) {
    StubEntity* bob = Add("NPC", "Bob");
    OutputCapture capture;
    EXPECT_EQ(em.GetEntity("NPC", "Bob"), bob);
    // A list that exists but lacks the name returns null without a warning; only the unknown list
    // name writes the line checked below.
    EXPECT_EQ(em.GetEntity("Object", "Bob"), nullptr);
    EXPECT_EQ(em.GetEntity("Enemies", "Bob"), nullptr);
    EXPECT_EQ(capture.Stderr(), "EntityManager::GetEntity(L, N) Warning, could not find list Enemies\n");
}

// Lookup by name returns the earlier registration, and unregistering by name takes that same first
// match, which uncovers the second.
TEST_F(EntityManagerTest, DuplicateNamesFindTheFirstAndKeepTheSecondReachable) {
    StubEntity* first = Add("NPC", "X");
    StubEntity* second = Add("NPC", "X");
    EXPECT_EQ(em.GetEntity("X"), first);
    EXPECT_EQ(em.GetNPC("X"), first);

    EXPECT_EQ(em.UnregisterPointer("NPC", "X"), first);
    // UnregisterPointer hands the pointer back without deleting it, so the test frees it.
    delete first;
    EXPECT_EQ(em.GetNPC("X"), second);
    em.UpdateAll();
    // Only the remaining X is updated, so the unregistered one has left the walk as well.
    EXPECT_EQ(Entries("U:"), (std::vector<std::string>{"X"}));
}

// An unknown sub list writes a warning, but the entity still goes into the all-entities list, so
// it can be looked up, updated and drawn.
TEST_F(EntityManagerTest, MissingSubListStillFilesInTheAllEntitiesList) {
    OutputCapture capture;
    StubEntity* lost = Add("Enemies", "Lost", 5);
    EXPECT_EQ(capture.Stderr(), "EntityManager::RegisterPointer:  Failed, sub list Enemies not found\n");
    EXPECT_EQ(em.GetEntity("Lost"), lost);
    em.UpdateAll();
    em.DrawSorted(nullptr, nullptr);
    EXPECT_EQ(journal, (Journal{"U:Lost", "D:Lost"}));
}

TEST_F(EntityManagerTest, NullEntityIsNotRegistered) {
    em.RegisterPointer("NPC", "Nobody", nullptr);
    EXPECT_EQ(em.GetEntityCount(), 0);
}

TEST_F(EntityManagerTest, UnregisterTakesTheSameEntityOutOfEveryList) {
    // An object and a character share a name; the object was filed first.
    StubEntity* object = Add("Object", "Bob", 100, kObjectType);
    StubEntity* npc = Add("NPC", "Bob");
    // Unregistering under "NPC" removes only that pointer; the object of the same name, filed
    // first under "Object", stays in every list it is in.
    EXPECT_EQ(em.UnregisterPointer("NPC", "Bob"), npc);
    delete npc;
    EXPECT_EQ(em.GetEntity("Bob"), object);
    EXPECT_EQ(em.GetObject("Bob"), object);
    EXPECT_EQ(em.GetEntityCount(), 1);
    em.UpdateAll();
    EXPECT_EQ(Entries("U:"), (std::vector<std::string>{"Bob"}));
    // Once nothing of that name is left in the NPC list, the call returns null.
    EXPECT_EQ(em.UnregisterPointer("NPC", "Bob"), nullptr);
}

TEST_F(EntityManagerTest, RemovingClearsTheActiveEntityAndTheDialogueCharacter) {
    StubEntity* talker = Add("NPC", "Talker");
    StubEntity* other = Add("NPC", "Other");
    em.SetActiveEntity(talker);
    em.SetDialogueNPC(talker);
    // RemoveEntity deletes the entity (its "~" line) and resets the active and dialogue pointers
    // because they pointed at it.
    EXPECT_TRUE(em.RemoveEntity("NPC", "Talker"));
    EXPECT_EQ(em.GetActiveEntity(), nullptr);
    EXPECT_EQ(em.GetDialogueNPC(), nullptr);
    EXPECT_EQ(Entries("~"), (std::vector<std::string>{"Talker"}));

    // Removing another entity leaves them alone.
    em.SetActiveEntity(other);
    Add("Object", "Chair", 1, kObjectType);
    EXPECT_TRUE(em.RemoveEntity("Object", "Chair"));
    EXPECT_EQ(em.GetActiveEntity(), other);
    // A second removal of the same name finds nothing and returns false.
    EXPECT_FALSE(em.RemoveEntity("Object", "Chair"));
}

TEST_F(EntityManagerTest, ClearDeletesEverythingAndKeepsTheSubLists) {
    Add("NPC", "A");
    Add("Object", "B", 1, kObjectType);
    Add("Nowhere", "C");
    em.SetActiveEntity(em.GetEntity("A"));
    em.SetDialogueNPC(em.GetEntity("A"));
    // Clear deletes in registration order, C included even though its sub list was unknown, and
    // resets the active and dialogue pointers.
    em.Clear();
    EXPECT_EQ(Entries("~"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(em.GetEntityCount(), 0);
    EXPECT_EQ(em.GetListCount("NPC"), 0);
    EXPECT_EQ(em.GetListCount("Object"), 0);
    EXPECT_EQ(em.GetActiveEntity(), nullptr);
    EXPECT_EQ(em.GetDialogueNPC(), nullptr);
    // The lists still work.
    StubEntity* again = Add("NPC", "A");
    EXPECT_EQ(em.GetNPC("A"), again);
}

TEST_F(EntityManagerTest, UpdatesSkipInactiveEntitiesAndUpdateNPCsOnlyCharacters) {
    Add("NPC", "N1");
    Add("Object", "O1", 1, kObjectType)->Deactivate();
    Add("Object", "O2", 1, kObjectType);
    Add("NPC", "N2");
    em.UpdateAll();
    // UpdateAll goes in registration order and skips the deactivated O1.
    EXPECT_EQ(Entries("U:"), (std::vector<std::string>{"N1", "O2", "N2"}));
    journal.clear();
    em.UpdateNPCs();
    // UpdateNPCs reaches only the two entries filed under "NPC".
    EXPECT_EQ(Entries("U:"), (std::vector<std::string>{"N1", "N2"}));
}

TEST_F(EntityManagerTest, ActiveNPCAndObjectAnswerByTypeCode) {
    {
        OutputCapture capture;
        EXPECT_EQ(em.GetActiveNPC(), nullptr);
        EXPECT_EQ(em.GetActiveObject(), nullptr);
        // With no active entity only GetActiveNPC writes a warning; GetActiveObject returns null
        // quietly.
        EXPECT_EQ(capture.Stderr(), "EM::GetActiveNPC: Failed, rActiveEntity was NULL\n");
    }
    StubEntity* chair = Add("Object", "Chair", 1, kObjectType);
    em.SetActiveEntity(chair);
    {
        OutputCapture capture;
        EXPECT_EQ(em.GetActiveNPC(), nullptr);
        char expected[128];
        // The warning holds the entity's address printed with %p, so the expected text is built
        // with the same format.
        std::snprintf(expected, sizeof expected, "EM::GetActiveNPC:  Failed, type 2100 is not a valid NPC Type on %p\n",
                      static_cast<void*>(chair));
        EXPECT_EQ(capture.Stderr(), expected);
    }
    EXPECT_EQ(em.GetActiveObject(), chair);

    struct Case {
        uint32_t type;
        bool npc;
        bool object;
    };
    // These are the edges of the two ranges: 2000 to 2999 counts as an object, 3000 to 3999 as an
    // NPC, and 1999 and 4000 as neither.
    const Case cases[] = {{1999, false, false}, {2000, false, true}, {2999, false, true},
                          {3000, true, false},  {3999, true, false}, {4000, false, false}};
    for (const Case& c : cases) {
        StubEntity entity("E", c.type, 0);
        em.SetActiveEntity(&entity);
        // The capture only keeps the rejection warnings out of the test output.
        OutputCapture quiet;
        EXPECT_EQ(em.GetActiveNPC() != nullptr, c.npc) << c.type;
        EXPECT_EQ(em.GetActiveObject() != nullptr, c.object) << c.type;
        // Cleared before the stack stub goes out of scope, so the manager is left with no pointer
        // to it.
        em.SetActiveEntity(nullptr);
    }
}

struct DepthCase {
    const char* name;
    std::vector<int32_t> depths;  // entity i is named "e<i>"
    std::vector<std::string> drawn;
};

class DrawSortedTest : public EntityManagerTest, public ::testing::WithParamInterface<DepthCase> {};

// Draws go by ascending depth, equal depths keep registration order, depth -1 is never drawn and
// other negative depths draw first. In "TiesAndHidden", depths 300, -1, 120, 300 give e2 (120),
// then e0 and e3 (both 300, in order), and e1 is hidden.
TEST_P(DrawSortedTest, DrawsByAscendingDepthEarlierFirstAndNeverMinusOne) {
    const DepthCase& c = GetParam();
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
        std::string name = "e";
        name += std::to_string(i);
        Add("NPC", name, c.depths[i]);
    }
    em.DrawSorted(nullptr, nullptr);
    EXPECT_EQ(Entries("D:"), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DrawSortedTest,
    ::testing::Values(DepthCase{"TiesAndHidden", {300, -1, 120, 300}, {"e2", "e0", "e3"}},
                      DepthCase{"Empty", {}, {}}, DepthCase{"AllHidden", {-1, -1}, {}},
                      DepthCase{"AllEqual", {7, 7, 7, 7}, {"e0", "e1", "e2", "e3"}},
                      DepthCase{"OtherNegativesDrawFirst", {0, -2, 5, -1}, {"e1", "e0", "e2"}},
                      DepthCase{"Descending", {5, 4, 3, 2, 1}, {"e4", "e3", "e2", "e1", "e0"}},
                      DepthCase{"Interleaved", {2, 1, 2, 1, 2}, {"e1", "e3", "e0", "e2", "e4"}}),
    [](const ::testing::TestParamInfo<DepthCase>& param) { return std::string(param.param.name); });

TEST_F(EntityManagerTest, DrawSortedSkipsInactiveEntitiesAndAsksTheDepthEachTime) {
    StubEntity* a = Add("NPC", "a", 10);
    Add("NPC", "b", 20)->Deactivate();
    em.DrawSorted(nullptr, nullptr);
    EXPECT_EQ(Entries("D:"), (std::vector<std::string>{"a"}));
    journal.clear();
    // The depth is read again on every DrawSorted call, so moving a to -1 hides it on the next
    // draw.
    a->SetDepth(-1);
    em.DrawSorted(nullptr, nullptr);
    EXPECT_TRUE(Entries("D:").empty());
}

// Removals during UpdateAll affect lookups and the rest of the walk at once, but deleting waits
// until the walk is over, so the entity whose update is running stays valid. The destructors then
// run in removal order.
TEST_F(EntityManagerTest, AnEntityRemovingItselfDuringTheWalkIsDeletedAfterIt) {
    Add("NPC", "Before");
    StubEntity* self = Add("NPC", "Self");
    Add("NPC", "Later");
    Add("NPC", "After");
    self->onUpdate = [this] {
        EXPECT_TRUE(em.RemoveEntity("NPC", "Self"));
        EXPECT_TRUE(em.RemoveEntity("NPC", "Later"));
        // Gone for lookups at once, still alive until the walk ends.
        EXPECT_EQ(em.GetEntity("Self"), nullptr);
        EXPECT_EQ(em.GetNPC("Later"), nullptr);
        EXPECT_TRUE(Entries("~").empty());
    };
    em.UpdateAll();
    // "Later" was removed before its turn and is not updated.
    EXPECT_EQ(journal, (Journal{"U:Before", "U:Self", "U:After", "~Self", "~Later"}));
    // Only Before and After remain, in both the all-entities list and the NPC list.
    EXPECT_EQ(em.GetEntityCount(), 2);
    EXPECT_EQ(em.GetListCount("NPC"), 2);
}

// A Clear called inside the walk defers its deletions, and work given to RunAfterWalk runs once
// the walk ends. Here that work clears again and adds NewMap, which is left as the only entity.
TEST_F(EntityManagerTest, ClearDuringAWalkWaitsAndAfterWalkWorkRunsAtItsEnd) {
    StubEntity* trigger = Add("Object", "Trigger", 1, kObjectType);
    Add("NPC", "Bystander");
    bool ranLater = false;
    trigger->onUpdate = [&] {
        em.RunAfterWalk([&] {
            ranLater = true;
            em.Clear();
            Add("NPC", "NewMap");
        });
        EXPECT_FALSE(ranLater);
        // A clear inside the walk is safe too.
        em.Clear();
        EXPECT_TRUE(Entries("~").empty());
    };
    em.UpdateAll();
    EXPECT_TRUE(ranLater);
    // Bystander is never updated because the Clear inside the walk took it out before its turn.
    EXPECT_EQ(Entries("U:"), (std::vector<std::string>{"Trigger"}));
    // Both deletions happen after the walk, in registration order.
    EXPECT_EQ(Entries("~"), (std::vector<std::string>{"Trigger", "Bystander"}));
    EXPECT_EQ(em.GetEntityCount(), 1);
    EXPECT_NE(em.GetNPC("NewMap"), nullptr);

    // Outside a walk the work runs at once.
    bool now = false;
    em.RunAfterWalk([&] { now = true; });
    EXPECT_TRUE(now);
}

TEST_F(EntityManagerTest, EntitiesAddedDuringAWalkAreReachedByIt) {
    StubEntity* spawner = Add("NPC", "Spawner");
    spawner->onUpdate = [&] {
        // The spawner resets its own callback so that only one entity is spawned.
        spawner->onUpdate = nullptr;
        Add("NPC", "Spawned");
    };
    em.UpdateAll();
    // The new entity is appended and reached by the same walk.
    EXPECT_EQ(Entries("U:"), (std::vector<std::string>{"Spawner", "Spawned"}));
}

TEST_F(EntityManagerTest, DestroyingTheManagerDeletesTheRegisteredEntities) {
    Journal local;
    {
        EntityManager manager(engine);
        // These stubs write to a journal of this test, because this manager is not the fixture's.
        manager.RegisterPointer("NPC", "A", new StubEntity("A", kNPCType, 1, &local));
        manager.RegisterPointer("Object", "B", new StubEntity("B", kObjectType, 1, &local));
    }
    // Destroying the manager deletes its entities in registration order.
    EXPECT_EQ(local, (Journal{"~A", "~B"}));
}

TEST_F(EntityManagerTest, TypeTableMakesOnlyTypesWithAFactory) {
    // Dialogue characters, world enemies and every object type exist.
    EXPECT_NE(em.CreateOfType(EntityKind::NPC, "DialogueNPC", "Bob"), nullptr);
    EXPECT_NE(em.CreateOfType(EntityKind::NPC, "EnemyNPC", "Bob"), nullptr);
    for (const char* type : {"Item", "StaticAnimation", "StaticPosition", "StaticTransition", "StaticAutoScript"}) {
        // CreateOfType returns an owning pointer; each built-in object type yields an entity with
        // a code from 2000 to 2999.
        const std::unique_ptr<RootEntity> object = em.CreateOfType(EntityKind::Object, type, "Cup");
        EXPECT_TRUE(object != nullptr && object->GetType() >= 2000 && object->GetType() <= 2999) << type;
    }
    em.AddEntityType(EntityKind::Object, {"Stub", [](EngineGlobals&, std::string_view name) -> std::unique_ptr<RootEntity> {
                                              return std::make_unique<StubEntity>(std::string(name), kObjectType, 1);
                                          }});
    EXPECT_NE(em.CreateOfType(EntityKind::Object, "Stub", "Cup"), nullptr);
    // A factory is found only under the kind it was added with, so asking for "Stub" as an NPC
    // gives null.
    EXPECT_EQ(em.CreateOfType(EntityKind::NPC, "Stub", "Cup"), nullptr);
}

TEST_F(EntityManagerTest, PemberlIsThePlayerOfTheRecordItWasHanded) {
    // The global instance's player stays null, which shows the player found below comes from the
    // record handed to the manager.
    ASSERT_EQ(EngineGlobals::Instance()->player, nullptr);
    PlayerTrobin player(engine, nullptr);
    engine.player = &player;
    EXPECT_EQ(em.GetEntity("Pemberl"), &player);
    EXPECT_EQ(em.GetEntity("Object", "Pemberl"), &player);
    // Reset because the stack player is destroyed at the end of the test.
    engine.player = nullptr;
}

TEST_F(EntityManagerTest, WhatItMakesFindsItThroughTheSameRecord) {
    // The engine's record has no entity manager: an object that looked
    // there would never be taken out once it marked itself dead.
    ASSERT_EQ(EngineGlobals::Instance()->entityManager, nullptr);
    engine.entityManager = &em;
    // The object is made with the fixture's record, which now points at em.
    std::unique_ptr<RootEntity> made = em.CreateOfType(EntityKind::Object, "StaticPosition", "Mark");
    auto* object = dynamic_cast<ObjectBase*>(made.get());
    ASSERT_NE(object, nullptr);
    // release passes ownership to the manager; the raw object pointer is used only inside the walk
    // below, before the manager deletes it.
    em.RegisterPointer("Object", "Mark", made.release());
    // RunAsWalk runs the action as a walk, so marking the object dead removes and deletes it when
    // that walk ends.
    em.RunAsWalk([object] { object->MarkDead(); });
    EXPECT_EQ(em.GetEntityCount(), 0);
    EXPECT_EQ(em.GetObject("Mark"), nullptr);
    // Reset so the record does not keep a pointer to em once the fixture destroys it.
    engine.entityManager = nullptr;
}

}  // namespace
