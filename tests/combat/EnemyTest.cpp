// Enemy prototypes, the EP_ functions that fill them, and the enemies made
// from them: their names, stats and timing, their own attack and knock-out
// reports, their leap points and their sprite script.

#include "combat/CombatTestSupport.h"
#include "combat/Enemy.h"
#include "combat/EnemyPrototype.h"
#include "combat/FieldSpriteBindings.h"
#include "core/GameRandom.h"
#include "resources/DataLibrary.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using combattest::SeededDraw;
using Lines = std::vector<std::string>;

// Maker the library is given for enemy prototypes: it returns a new EnemyPrototype together with
// the deleter the library uses to free the object later.
MadeResource MakePrototype() {
    return MadeResource{ResourceRef::Of(new EnemyPrototype),
                        [](void* object) { delete static_cast<EnemyPrototype*>(object); }};
}

// Fixture with a DataLibrary that can make enemy prototypes, the EP_ functions registered in Lua,
// and one empty heading Enemies/StratumZero/Normal where scripts file prototypes.
class EnemyTest : public combattest::CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ASSERT_TRUE(testsupport::EnsureAllegro());
        // Memory bitmaps live in system memory, so anything these tests draw or load needs no
        // display.
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        // The library is owned through g() and is also set as g().dataLibrary, so the Lua
        // functions and this fixture work on the same library; the member is only a view of it.
        library = g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
        // Without this maker DL_RegisterEnemyPrototype cannot make anything, which the last test
        // checks by removing it.
        library->SetResourceMaker(ResourceKind::EnemyPrototype, MakePrototype);
        testsupport::RegisterFamilies(
            L, {DataLibraryTreeScriptRows(), DataLibraryResourceScriptRows(), EnemyPrototypeScriptRows()});
        // Only the Normal heading is added; the last test relies on Boss being absent.
        library->AddSection("Enemies");
        library->AddCatalogue("Enemies", "StratumZero");
        library->AddHeading("Enemies", "StratumZero", "Normal");
    }

    // Looks a prototype up under Enemies/StratumZero/Normal; a name that was never filed gives
    // nullptr.
    EnemyPrototype* Filed(const char* name) {
        return library->Peek<EnemyPrototype>("Enemies", "StratumZero", "Normal", name);
    }

    // An enemy in the fake battle, made from a prototype and numbered after
    // the party.
    Enemy& Spawn(const EnemyPrototype& prototype) {
        auto enemy = std::make_unique<Enemy>(g());
        enemy->InitFromPrototype(&prototype);
        // Ids follow the party and the enemies already spawned. For example, with two party
        // members the first enemy gets 2 and the second gets 3.
        enemy->SetCombatId(party->GetCount() + static_cast<int32_t>(battle.enemies.size()));
        Enemy& made = *enemy;
        // The battle owns the enemy. The returned reference stays valid when the vector grows,
        // because only the unique_ptr moves.
        battle.enemies.push_back(std::move(enemy));
        return made;
    }

    DataLibrary* library = nullptr;
};

// Registering files the new prototype and makes it the active object, so the EP_ calls that follow
// fill it.
TEST_F(EnemyTest, ScriptsFileAndFillAPrototype) {
    EXPECT_EQ(RunCapturing(R"(
        DL_RegisterEnemyPrototype("Enemies", "StratumZero", "Normal", "Metaform")
        EP_SetCombatName("Metaform")
        EP_SetCombatStats(3, 40.9, 12, 7, 5, 2, 3, 4, 6)
        EP_SetLevelRange(1, 4)
        EP_SetEXPForKill(9)
        EP_SetDeathMessage("<Name> melts away.")
        EP_SetLoadingString("Metaform")
        EP_AddLoadingInstruction("MetaformIdle", 4)
        EP_AddLoadingInstruction("MetaformKO", 1)
        EP_SetLoadingInstructionPath("Data/Scripts/Metaform.lua")
        EP_SetAttackAnimInstructions(3, 6, 5, 7, 8)
    )"),
              "");
    const EnemyPrototype* prototype = Filed("Metaform");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(library->GetActiveObjectAs<EnemyPrototype>(), prototype);
    EXPECT_EQ(prototype->GetCombatName(), "Metaform");
    // Of the nine script numbers, the second fills two slots and the third fills the two after it.
    // The next two slots stay 0, and the last six numbers are copied in order.
    const Character::StatsBlock expected{3, 40, 40, 12, 12, 0, 0, 7, 5, 2, 3, 4, 6};
    EXPECT_EQ(prototype->GetStats(), expected) << "HP and MP start full; numbers are truncated";
    // The range is inclusive at both ends: 1 and 4 pass, 5 does not.
    EXPECT_TRUE(prototype->InLevelRange(1));
    EXPECT_TRUE(prototype->InLevelRange(4));
    EXPECT_FALSE(prototype->InLevelRange(5));
    EXPECT_EQ(prototype->GetExperienceForKill(), 9);
    EXPECT_EQ(prototype->GetDeathMessage(), "<Name> melts away.");
    EXPECT_EQ(prototype->GetLoadingString(), "Metaform");
    ASSERT_EQ(prototype->GetLoadingInstructions().size(), 2u);
    EXPECT_EQ(prototype->GetLoadingInstructions()[1].prefix, "MetaformKO");
    EXPECT_EQ(prototype->GetLoadingInstructionPath(), "Data/Scripts/Metaform.lua");
    // The five attack numbers 3, 6, 5, 7, 8 come back in the order they were given.
    EXPECT_EQ(prototype->GetHitFrame(), 3);
    EXPECT_EQ(prototype->GetAttackFrameCount(), 6);
    EXPECT_EQ(prototype->GetTicksPerFrame(), 5);
    EXPECT_EQ(prototype->GetAttackValue4(), 7);
    EXPECT_EQ(prototype->GetAttackValue5(), 8);
}

TEST_F(EnemyTest, APrototypeLeftUnfilledMakesAPlainLevelOneEnemy) {
    EnemyPrototype prototype;
    // The bindings test shows a default minimum level of 101, so not even 101 passes and the
    // default range is empty.
    EXPECT_FALSE(prototype.InLevelRange(1)) << "the default range holds no level";
    EXPECT_FALSE(prototype.InLevelRange(101));
    EXPECT_FALSE(prototype.InLevelRange(-1));
    Enemy& enemy = Spawn(prototype);
    EXPECT_EQ(enemy.GetName(), "Anonymous");
    EXPECT_EQ(enemy.GetKOMessage(), "Death Message not set");
    // An unfilled prototype still gives level 1 and 1 HP, so the spawned enemy starts with HP
    // above zero.
    EXPECT_EQ(enemy.GetStat(Character::kLevel), 1);
    EXPECT_EQ(enemy.GetStat(Character::kHP), 1);
    EXPECT_EQ(enemy.GetStat(Character::kMaxHP), 1);
    EXPECT_EQ(enemy.GetHitFrame(), 0);
    EXPECT_EQ(enemy.GetAlgorithmScript(), "Data/Scripts/Combat/Algorithms/LeapToPointE.lua");

    // An enemy given no prototype keeps a null prototype and falls back to the same default name.
    Enemy none(g());
    none.InitFromPrototype(nullptr);
    EXPECT_EQ(none.GetPrototype(), nullptr);
    EXPECT_EQ(none.GetName(), "Anonymous");
}

TEST_F(EnemyTest, AttackTimingKeepsOnlyAHitFrameWithinTheFrames) {
    const struct {
        int32_t hit, frames, kept;
    } cases[] = {{9, 9, 0}, {8, 9, 8}, {0, 9, 0}, {-1, 9, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        EnemyPrototype prototype;
        prototype.SetAttackAnimInstructions(c.hit, c.frames, 4, 5, 6);
        EXPECT_EQ(prototype.GetHitFrame(), c.kept) << c.hit << " of " << c.frames;
        EXPECT_EQ(prototype.GetAttackFrameCount(), c.frames);
    }
}

TEST_F(EnemyTest, LongPrefixesAreCut) {
    EnemyPrototype prototype;
    prototype.AddLoadingInstruction(std::string(300, 'p'), 2);
    // A 300-character prefix is cut to its first 255 characters.
    EXPECT_EQ(prototype.GetLoadingInstructions()[0].prefix.size(), 255u);
}

TEST_F(EnemyTest, ASuffixIsTakenOnceAndTheKOMessageFollowsTheName) {
    EnemyPrototype prototype;
    prototype.SetCombatName("Bat");
    prototype.SetDeathMessage("<Name> flutters down.");
    Enemy& bat = Spawn(prototype);
    // <Name> is replaced by the enemy's current name, so the message changes once a suffix is
    // added.
    EXPECT_EQ(bat.GetKOMessage(), "Bat flutters down.");
    bat.AddNameSuffix('A');
    // A second suffix is ignored: the name keeps " A", with a space before the letter.
    bat.AddNameSuffix('C');
    EXPECT_EQ(bat.GetName(), "Bat A");
    EXPECT_TRUE(bat.HasNameSuffix());
    EXPECT_EQ(bat.GetKOMessage(), "Bat A flutters down.");
}

TEST_F(EnemyTest, EnemiesAttackAndFallInTheirOwnWords) {
    Character& kestivan = Add("Kestivan");
    EnemyPrototype prototype;
    prototype.SetCombatName("Metaform");
    prototype.SetDeathMessage("<Name> melts.");
    // The HP slot is 0 and the max is 20, yet the enemy starts at 20, as 20 - 7 = 13 below shows.
    prototype.SetCombatStats(Character::StatsBlock{2, 0, 20, 0, 0, 0, 0, 6, 4, 1, 1, 1, 1});
    prototype.SetAttackAnimInstructions(3, 6, 5, 0, 0);
    Enemy& metaform = Spawn(prototype);

    // A fixed seed makes the attack's random draws, and so its report, the same on every run. Only
    // the first nine lines are compared.
    GameSrand(1);
    metaform.Attack(kestivan);
    const Lines attack = Report();
    ASSERT_GE(attack.size(), 9u);
    EXPECT_EQ(Lines(attack.begin(), attack.begin() + 9),
              (Lines{"sound EnemyAttack", "text Metaform Attacks", "103", "200 1", "201 0", "202 0", "300", "202 1",
                     "104 15"}));

    // A hit that leaves HP standing, then one of exactly the HP left.
    metaform.TakeDamage(kestivan, 7);
    // 20 - 7 leaves 13 HP, so the report uses the plain damage wording.
    EXPECT_EQ(metaform.GetStat(Character::kHP), 13);
    EXPECT_EQ(Report(), (Lines{"sound EnemyInjured", "105 1 7", "text 7 points of damage to Metaform.", "103",
                               "201 1", "203 4"}));
    // Damage equal to the HP left uses the mortal wording. The knock-out sound and message follow
    // in the same report.
    metaform.TakeDamage(kestivan, 13);
    EXPECT_EQ(metaform.GetStat(Character::kHP), 0);
    EXPECT_EQ(Report(), (Lines{"sound EnemyInjured", "105 1 13", "text 13 points of mortal damage to Metaform!",
                               "103", "201 1", "203 5", "104 48", "sound EnemyKO", "text Metaform melts.", "103",
                               "104 48"}));

    // Far more than the HP left: HP stays at 0.
    metaform.TakeDamage(kestivan, 500);
    // HP is clamped at 0 instead of going negative. The report of this hit is not checked.
    EXPECT_EQ(metaform.GetStat(Character::kHP), 0);
}

TEST_F(EnemyTest, LeapsAimAtTheTargetsHomeAndStopShortOnTheEnemysSide) {
    Character& target = Add("Wenmira");
    target.SetScreenPosition(500, 330);
    target.GetFieldSprite().SetPosition(470.0f, 320.0f, 0.0f);  // mid-leap, away from home
    target.GetFieldSprite().SetAttackOffset(30.0f);
    EnemyPrototype prototype;
    Enemy& enemy = Spawn(prototype);
    enemy.GetFieldSprite().SetPosition(200.0f, 300.0f, 0.0f);
    enemy.GetFieldSprite().SetAttackOffset(20.0f);
    // The start is the enemy's own sprite position. The target Y comes from the target's sprite
    // (320, not the home 330). The target X comes from the target's home screen X.
    Character::LeapPoints points = enemy.ComputeLeapPoints(target);
    EXPECT_EQ(points.startX, 200.0f);
    EXPECT_EQ(points.startY, 300.0f);
    EXPECT_EQ(points.targetY, 320.0f) << "the target's figure";
    // Coming from the left, 500 - 30 - 20 = 450: both attack offsets are subtracted so the enemy
    // stops short.
    EXPECT_EQ(points.targetX, 500.0f - 30.0f - 20.0f) << "home, less both attack offsets";

    enemy.GetFieldSprite().SetPosition(600.0f, 300.0f, 0.0f);
    points = enemy.ComputeLeapPoints(target);
    // Coming from the right, 500 + 30 = 530: only the target's offset is added, not the enemy's.
    EXPECT_EQ(points.targetX, 530.0f) << "from the right: home plus the target's offset";
}

TEST_F(EnemyTest, TheSpriteScriptBuildsTheSpriteAndItIdles) {
    // The sprite script calls FSprite_ and FSpriteDL_ functions, so those must be registered
    // before it runs.
    testsupport::RegisterFamilies(L, {FieldSpriteScriptRows()});
    // The script counts its own runs in the Lua global SpriteRuns, so the test can see how often
    // it was executed.
    dir.Write("Sprite.lua", R"(
        FSprite_SetCanvasSize(16, 16)
        FSpriteDL_CreateAndPush()
        FSpriteDL_PopAndHook("Idling")
        SpriteRuns = (SpriteRuns or 0) + 1
    )");
    EnemyPrototype prototype;
    prototype.SetLoadingInstructionPath(Dir() + "Sprite.lua");
    Enemy& enemy = Spawn(prototype);
    // Loading runs the prototype's script once against the enemy's sprite.
    enemy.LoadFieldSprite();
    EXPECT_EQ(Number("SpriteRuns"), 1);
    const FieldSprite& sprite = enemy.GetFieldSprite();
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_NE(sprite.GetActiveDrawingList(), nullptr);
    // The state the script hooked as Idling is the sprite's active drawing list after loading.
    EXPECT_EQ(sprite.GetActiveDrawingList(), sprite.FindDrawingList("Idling"));

    // Without a script path there is nothing to build or show.
    EnemyPrototype plain;
    Enemy& bare = Spawn(plain);
    bare.LoadFieldSprite();
    // The count is still 1, so the enemy with no path ran no script, and its sprite stays hidden.
    EXPECT_EQ(Number("SpriteRuns"), 1);
    EXPECT_FALSE(bare.GetFieldSprite().IsVisible());
}

// A Lua call and the exact text it is expected to print.
struct LineCase {
    const char* call;
    const char* line;
};

// Each EP_ function is tried three ways: with no active object, with a wrong argument count, and
// with an active object of another kind.
TEST_F(EnemyTest, EPFunctionLines) {
    const char* names[] = {"EP_SetCombatName",  "EP_SetLoadingInstructionPath", "EP_SetDeathMessage",
                           "EP_SetCombatStats", "EP_SetLevelRange",             "EP_SetEXPForKill",
                           "EP_SetLoadingString", "EP_AddLoadingInstruction",   "EP_SetAttackAnimInstructions"};
    // A valid argument list for each function, matched to names by index.
    const char* rightLists[] = {"('A')", "('A')", "('A')", "(1, 2, 3, 4, 5, 6, 7, 8, 9)", "(1, 2)", "(1)",
                                "('A')", "('A', 2)", "(1, 2, 3, 4, 5)"};
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::string name = names[i];
        // An empty ResourceRef clears the active object.
        library->SetActiveObject(ResourceRef{});
        EXPECT_EQ(RunCapturing(name + rightLists[i]), name + ":  Failed, Active Prototype not set\n");
        EnemyPrototype prototype;
        library->SetActiveObject(&prototype);
        // Three arguments fit none of these functions, so every one reports a bad argument list.
        EXPECT_EQ(RunCapturing(name + "(1, 2, 3)"), name + ":  Failed, invalid argument list\n");
        // Another kind of object is no prototype: refused, left alone.
        TextureFileRecord record{"texture"};
        library->SetActiveObject(&record);
        EXPECT_EQ(RunCapturing(name + rightLists[i]), name + ":  Failed, active object is not an EnemyPrototype\n");
        // The texture record's field is unchanged, so the refused call wrote nothing into it.
        EXPECT_EQ(record.fileName, "texture");
    }

    EnemyPrototype prototype;
    library->SetActiveObject(&prototype);
    // A nil name and a count of 100000 are both refused as bad argument lists.
    const LineCase cases[] = {
        {"EP_SetCombatName(nil)", "EP_SetCombatName:  Failed, invalid argument list\n"},
        {"EP_AddLoadingInstruction('A', 100000)", "EP_AddLoadingInstruction:  Failed, invalid argument list\n"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(RunCapturing(c.call), c.line) << c.call;
    // After those refusals the name is still unset and no loading instruction was added.
    EXPECT_FALSE(prototype.GetCombatName());
    EXPECT_TRUE(prototype.GetLoadingInstructions().empty());

    std::string many;
    // Sixty-four adds fill the prototype; the sixty-fifth is refused and the count stays at 64.
    for (int i = 0; i < 64; ++i) many += "EP_AddLoadingInstruction('A', 1)\n";
    EXPECT_EQ(RunCapturing(many + "EP_AddLoadingInstruction('B', 1)"),
              "EP_AddLoadingInstruction:  Failed, too many loading instructions\n");
    EXPECT_EQ(prototype.GetLoadingInstructions().size(), 64u);
}

TEST_F(EnemyTest, WithoutAMakerOrAPathNothingIsFiledButTheScriptGoesOn) {
    // A path that is not there: the prototype is made all the same and the
    // script fills it (the catalogue keeps it).
    EXPECT_EQ(RunCapturing("DL_RegisterEnemyPrototype('Enemies', 'StratumZero', 'Boss', 'Gloomcap') "
                           "EP_SetCombatName('Gloomcap')"),
              "DataLibrary - GetHeading(B):  Failed, Boss not found\n");
    const EnemyPrototype* loose = library->GetActiveObjectAs<EnemyPrototype>();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetCombatName(), "Gloomcap");
    EXPECT_EQ(library->GetLooseCount(), 1u);

    // With no maker, registering fails and nothing becomes active, so the EP_ call after it fails
    // too and nothing is filed.
    library->SetResourceMaker(ResourceKind::EnemyPrototype, nullptr);
    EXPECT_EQ(RunCapturing("DL_RegisterEnemyPrototype('Enemies', 'StratumZero', 'Normal', 'Metaform') "
                           "EP_SetCombatName('Metaform')"),
              "DL_RegisterEnemyPrototype:  Failed, enemy prototypes are not available yet\n"
              "EP_SetCombatName:  Failed, Active Prototype not set\n");
    EXPECT_EQ(Filed("Metaform"), nullptr);
}

}  // namespace
