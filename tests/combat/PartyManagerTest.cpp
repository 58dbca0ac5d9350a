// The party: adding and removing members by class name, the round's turn
// and leader, targets, placement, experience sharing, and the references it
// drops when a member or a status panel goes.

#include "combat/CombatTestSupport.h"
#include "core/GameRandom.h"
#include "gui/GUITestSupport.h"
#include "gui/widgets/GUIBaseObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using combattest::CombatTest;
using combattest::SeededDraw;

// A helper lists the members' names so that results for the whole party can be compared as one
// vector.
class PartyManagerTest : public CombatTest {
protected:
    // Walks GetAt from 0 to GetCount() - 1, so the names come in party order and an empty party
    // gives an empty vector.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < party->GetCount(); ++i) names.push_back(party->GetAt(i)->GetName());
        return names;
    }
};

// AddCharacter matches the class name exactly. A lowercase copy, extra words, a trailing space, an
// empty name and an unknown class all give nullptr and add nobody.
TEST_F(PartyManagerTest, MembersAreAddedByExactClassName) {
    Character& first = Add("Marzipel");
    EXPECT_EQ(party->GetActiveCharacter(), &first);
    for (const char* unknown : {"marzipel", "Marzipel Pie", "", "Dumaro", "Corrabel "}) {
        EXPECT_EQ(party->AddCharacter(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(party->GetActiveCharacter(), &first) << "an unknown name keeps the active character";
    EXPECT_EQ(party->GetCount(), 1);
}

// With two members of one class, DelCharacter by that class name removes only the earlier one, and
// the later one stays active.
TEST_F(PartyManagerTest, DuplicatesAreAllowedAndTheFirstIsRemoved) {
    Character& a = Add("Kestivan");
    Add("Wenmira");
    Character& b = Add("Kestivan");
    a.SetName("First");
    b.SetName("Second");
    party->DelCharacter("Kestivan");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Wenmira", "Second"}));
    EXPECT_EQ(party->GetActiveCharacter(), &b);
    party->DelCharacter("Second");  // members are filed under their class name
    // This removes the remaining duplicate, which was the active character, so the party must drop
    // that reference too.
    party->DelCharacter("Kestivan");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Wenmira"}));
    EXPECT_EQ(party->GetActiveCharacter(), nullptr) << "the deleted active character is forgotten";
}

TEST_F(PartyManagerTest, ClearingForgetsEveryReferenceAndTheListStaysUsable) {
    Add("Corrabel");
    Add("Ismeth");
    // SetupCombat runs first so that there is a leader and a current character for ClearParty to
    // drop.
    party->SetupCombat();
    ASSERT_NE(party->GetLeader(), nullptr);
    party->ClearParty();
    EXPECT_EQ(party->GetCount(), 0);
    EXPECT_EQ(party->GetActiveCharacter(), nullptr);
    EXPECT_EQ(party->GetCurrentCharacter(), nullptr);
    EXPECT_EQ(party->GetLeader(), nullptr);
    EXPECT_TRUE(party->IsDefeated()) << "an empty party is defeated";
    Add("Solvane");
    EXPECT_EQ(party->GetCount(), 1);
}

// ReviveFallen lifts a member below zero HP to exactly 1 and leaves the member at 3 alone.
// RestoreParty then fills HP and MP to each class's full values.
TEST_F(PartyManagerTest, RestoreReviveAndDefeat) {
    Character& a = Add("Ismeth");
    Character& b = Add("Corrabel");
    a.GetStats()[Character::kHP] = 3;
    a.GetStats()[Character::kMP] = 0;
    b.GetStats()[Character::kHP] = -12;
    EXPECT_FALSE(party->IsDefeated());
    party->ReviveFallen();
    EXPECT_EQ(a.GetStat(Character::kHP), 3);
    EXPECT_EQ(b.GetStat(Character::kHP), 1);
    party->RestoreParty();
    EXPECT_EQ(a.GetStat(Character::kHP), 55);
    EXPECT_EQ(a.GetStat(Character::kMP), 29);
    EXPECT_EQ(b.GetStat(Character::kHP), 92);
    a.GetStats()[Character::kHP] = 0;
    b.GetStats()[Character::kHP] = 0;
    EXPECT_TRUE(party->IsDefeated());
}

TEST_F(PartyManagerTest, TargetsAreTheStandingMembers) {
    Character& a = Add("Corrabel");
    Character& b = Add("Kestivan");
    Character& c = Add("Wenmira");
    int32_t counter = 4;
    // AssignIds numbers the members in order from the counter and leaves the counter one past the
    // last. Starting from 4, the ids are 4, 5 and 6, and the counter ends at 7.
    party->AssignIds(counter);
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(c.GetCombatId(), 6);
    a.GetStats()[Character::kHP] = 0;
    b.SetName("Orlen Kestivan of the Long Road by the Mountains");

    // The first member is at HP 0, so FindFirst passes over it. Any command other than attack
    // finds nothing.
    EXPECT_EQ(party->FindFirst(Character::kCommandAttack, -1), &b);
    EXPECT_EQ(party->FindFirst(2, -1), nullptr) << "only attacks have targets";
    std::vector<TargetRecord> list;
    // ListTargets adds only standing members, each with its combat id and its name cut to its
    // first 35 characters.
    party->ListTargets(list, Character::kCommandAttack, -1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Orlen Kestivan of the Long Road by ") << "35 characters";
    EXPECT_EQ(list[0].combatId, 5);
    EXPECT_EQ(list[1].name, "Wenmira");

    // Seeded with 9, the first draw is SeededDraw(9, 0). An even draw picks the first of the two
    // standing candidates and an odd draw picks the second.
    GameSrand(9);
    EXPECT_EQ(party->GetRandomCharacter(Character::kCommandAttack, -1), SeededDraw(9, 0) % 2 == 0 ? &b : &c);
    // Reseeding shows that a command without targets returns nullptr before drawing, so the
    // sequence is still at its first value.
    GameSrand(9);
    EXPECT_EQ(party->GetRandomCharacter(0, -1), nullptr);
    EXPECT_EQ(GameRand(), SeededDraw(9, 0)) << "no candidate: nothing drawn";
}

TEST_F(PartyManagerTest, LayoutZeroStaggersTheMembers) {
    for (const char* name : {"Corrabel", "Kestivan", "Wenmira"}) Add(name);
    party->PlaceOnField(1);
    EXPECT_EQ(party->GetAt(0)->GetScreenX(), 0) << "only layout 0 is known";
    party->PlaceOnField(0);
    // Members alternate between x 500 and x 550 while y grows by 30 for each one. Each field
    // sprite is moved to the same point, with facing and draw flags set to 1.
    const int32_t expected[][2] = {{500, 300}, {550, 330}, {500, 360}};
    for (int32_t i = 0; i < 3; ++i) {
        const Character& member = *party->GetAt(i);
        EXPECT_EQ(member.GetScreenX(), expected[i][0]);
        EXPECT_EQ(member.GetScreenY(), expected[i][1]);
        EXPECT_EQ(member.GetFacing(), 1);
        EXPECT_EQ(member.GetFieldSprite().GetDrawFlags(), 1);
        EXPECT_EQ(member.GetFieldSprite().GetX(), static_cast<float>(expected[i][0]));
        EXPECT_EQ(member.GetFieldSprite().GetY(), static_cast<float>(expected[i][1]));
    }
}

// SetupCombat makes the first member above zero HP both leader and current character. It also
// clears orders, sets the displayed HP and shows the leader.
TEST_F(PartyManagerTest, TheFirstStandingMemberLeadsAndTheTurnPassesOn) {
    Character& a = Add("Corrabel");
    Character& b = Add("Kestivan");
    Character& c = Add("Wenmira");
    Character& d = Add("Ismeth");
    a.GetStats()[Character::kHP] = 0;
    c.GetStats()[Character::kHP] = 0;
    a.SetActiveMember(true);
    b.SetAction(1, -1, 2);
    party->SetupCombat();
    EXPECT_EQ(party->GetLeader(), &b);
    EXPECT_EQ(party->GetCurrentCharacter(), &b);
    EXPECT_FALSE(a.IsLeader());
    EXPECT_TRUE(b.IsLeader());
    EXPECT_FALSE(b.IsReady()) << "orders are cleared";
    EXPECT_EQ(b.GetStat(Character::kDisplayedHP), 60);
    EXPECT_EQ(battle.shownFor, (std::vector<std::string>{"Kestivan"}));
    EXPECT_EQ(party->MakeExperienceMessage(25), "Kestivan and her friends got 25 experience!");

    // NextTurn returns true when it finds a later standing member, here skipping the third. It
    // returns false at the end of the list, where the current character stays.
    EXPECT_TRUE(party->NextTurn());
    EXPECT_EQ(party->GetCurrentCharacter(), &d) << "a fallen member is passed over";
    EXPECT_FALSE(party->NextTurn());
    EXPECT_EQ(party->GetCurrentCharacter(), &d);
    EXPECT_TRUE(b.IsLeader()) << "the leader stays for the round";
    EXPECT_EQ(battle.shownFor, (std::vector<std::string>{"Kestivan", "Ismeth"}));

    // ResetTurn makes the next NextTurn start from the front and land on the first standing
    // member, here the leader.
    party->ResetTurn();
    EXPECT_TRUE(party->NextTurn()) << "after a reset the turn starts again from the front";
    EXPECT_EQ(party->GetCurrentCharacter(), &b);
}

// Every member, fallen ones included, gets the total divided by the member count. 10 over three
// gives 3 each, then -7 over three gives -2, so the first member ends at 1.
TEST_F(PartyManagerTest, ExperienceIsSharedOutEvenlyAmongAllMembers) {
    Character& a = Add("Corrabel");
    Character& b = Add("Kestivan");
    Character& c = Add("Wenmira");
    c.GetStats()[Character::kHP] = 0;
    party->DistributeExperience(10);
    for (const Character* member : {&a, &b, &c}) EXPECT_EQ(member->GetExperience().current, 3);
    party->DistributeExperience(-7);  // integer division toward zero
    EXPECT_EQ(a.GetExperience().current, 1);

    // With nobody left, sharing must still return, and the message then uses the name Anonymous.
    party->ClearParty();
    party->DistributeExperience(10);  // nobody to share with
    EXPECT_EQ(party->MakeExperienceMessage(3), "Anonymous and her friends got 3 experience!");
}

// A status panel of the battle screen, as the GUI files it.
class TestPanel : public GUIBaseObject, public CharDisplayPanel {
public:
    // It is both a GUI object the manager can hold and a character panel tied to the engine's
    // combat state. DrawBaseImage only counts its calls.
    explicit TestPanel(EngineGlobals& engine) : GUIBaseObject(engine), CharDisplayPanel(engine.combat) {}
    void DrawBaseImage() override { ++redraws; }
    void DrawText(const ALLEGRO_FONT&, int32_t, int32_t, std::string_view) override {}
    void DrawImage(const BitmapWrapper&, int32_t, int32_t) override {}
    int redraws = 0;
};

// SetupCombat gives each member the object filed as CombatCharDisplay plus its index, but only
// when that object is a panel. Index 0 holds a plain GUI object and index 2 holds nothing, so both
// stay null.
TEST_F(PartyManagerTest, EachMemberGetsThePanelOfItsPlace) {
    guitest::PrepareAllegro();
    guitest::BuildGUIWorld(g());
    auto* panel1 = static_cast<TestPanel*>(
        g().guiManager->AddObject("CombatCharDisplay1", std::make_unique<TestPanel>(g())));
    g().guiManager->AddObject("CombatCharDisplay0", std::make_unique<GUIBaseObject>(g()));  // not a panel
    Character& a = Add("Corrabel");
    Character& b = Add("Kestivan");
    Character& c = Add("Wenmira");
    party->SetupCombat();
    EXPECT_EQ(a.GetCharDisplay(), nullptr);
    EXPECT_EQ(b.GetCharDisplay(), panel1);
    EXPECT_EQ(c.GetCharDisplay(), nullptr);

    // AddObject filed the panel in the Base list, and taking it out of that list must clear the
    // member's pointer to it.
    g().guiManager->GetObjectList("Base")->Remove("CombatCharDisplay1");  // the panel goes
    EXPECT_EQ(b.GetCharDisplay(), nullptr) << "a panel that goes is forgotten";
}

// Once destroyed, a character the party does not hold must stop being the active character.
// PopActiveCharacter must not restore a member that was deleted while set aside.
TEST_F(PartyManagerTest, AnActiveCombatantThatIsDeletedIsForgotten) {
    Add("Corrabel");
    auto enemy = std::make_unique<Character>(g());
    party->SetActiveCharacter(enemy.get());
    enemy.reset();
    EXPECT_EQ(party->GetActiveCharacter(), nullptr);

    Character& kept = Add("Ismeth");
    auto leaping = std::make_unique<Character>(g());
    // PushActiveCharacter sets the current active member aside for PopActiveCharacter to bring
    // back.
    party->PushActiveCharacter(leaping.get());
    EXPECT_EQ(party->GetActiveCharacter(), leaping.get());
    party->DelCharacter("Ismeth");  // the one put aside goes meanwhile
    party->PopActiveCharacter();
    EXPECT_EQ(party->GetActiveCharacter(), nullptr) << "never restored to a deleted member";
    static_cast<void>(kept);
}

}  // namespace
