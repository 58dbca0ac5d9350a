// The combatant base: the damage formula, the reports of an attack and of a
// hit, orders and their replacement targets, automatic choices, and the
// animations a combatant queues on its field sprite. Seeded draws make every
// number exact.

#include "combat/CombatTestSupport.h"
#include "core/GameRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using combattest::CombatTest;
using combattest::DecodeInstructions;
using combattest::SeededDraw;
using Lines = std::vector<std::string>;

// The pending damage in single precision. The expected values were worked
// out apart, float by float (each operation rounded to single precision).
TEST(CharacterDamageTest, FormulaIsExactInSinglePrecision) {
    // One case: the stats and variance roll passed in, the exact float expected back, and the
    // whole damage that float truncates to.
    struct Row {
        int32_t level, strength, toughness, roll;
        float pending;
        int32_t damage;
    };
    const Row rows[] = {
        {1, 8, 8, 0, 11.013625144958496f, 11},   // variance 0.90
        {1, 8, 8, 10, 12.126250267028809f, 12},  // variance 1.00: 12.09375 x 0.92 + 1
        {1, 8, 8, 19, 13.127613067626953f, 13},  // variance 1.09
        {1, 8, 99, 10, 1.1209373474121094f, 1},  // defence capped at 0.99
        {1, 8, 150, 0, 1.1088436841964722f, 1},
        {7, 23, 41, 3, 27.176849365234375f, 27},
        {12, 40, 5, 17, 130.60374450683594f, 130},
    };
    // EXPECT_EQ on floats demands bit-exact results. Any change in operation order, or working in
    // double, breaks these rows. The damage is the float truncated toward zero: 13.1276 becomes
    // 13.
    for (const Row& row : rows) {
        const float pending = Character::ComputePendingDamage(row.level, row.strength, row.toughness, row.roll);
        EXPECT_EQ(pending, row.pending) << row.level << " " << row.strength << " " << row.toughness << " " << row.roll;
        EXPECT_EQ(static_cast<int32_t>(pending), row.damage);
    }
}

// No clamping is expected. INT32_MAX stats with toughness 0 give more than 1e20, and negative
// Strength gives a result below zero.
TEST(CharacterDamageTest, ExtremeStatsStayDefined) {
    // Script-set extremes give a huge or negative result, never undefined
    // arithmetic.
    const float huge = Character::ComputePendingDamage(INT32_MAX, INT32_MAX, 0, 10);
    EXPECT_GT(huge, 1e20f);
    EXPECT_LT(Character::ComputePendingDamage(1, -50, 0, 10), 0.0f);
}

// Adds nothing of its own. Add, AddEnemy, Report, party and g() all come from CombatTest.
class CharacterTest : public CombatTest {};

// AssignIds starts at 0, so Corrabel gets id 0 and Kestivan id 1; the "105 1 11" and "201 1" lines
// carry that id. The report puts the attacker's lines first, then the target's injury lines, then
// the attacker's return. The pending damage 11.455 becomes 11 HP lost from 60. SeededDraw(1, 1) is
// the second draw of seed 1, which proves only one draw was used.
TEST_F(CharacterTest, AttackReportsInOrderAroundTheTargetsReport) {
    Character& corrabel = Add("Corrabel");
    Character& kestivan = Add("Kestivan");
    int32_t ids = 0;
    party->AssignIds(ids);
    GameSrand(1);  // the first draw, 41, is the variance roll 1
    corrabel.Attack(kestivan);

    EXPECT_EQ(corrabel.GetPendingDamage(), 11.455046653747559f);
    EXPECT_EQ(kestivan.GetStat(Character::kHP), 60 - 11);
    EXPECT_EQ(Report(), (Lines{
                            "sound PlayerAttack", "text Corrabel Attacks!", "103",
                            "200 0", "201 1", "202 0", "300", "202 1", "104 30",  // hit frame 5 x 6 ticks
                            "sound PlayerInjured", "105 1 11", "text 11 points of damage to Kestivan.", "103",
                            "201 1", "203 4",
                            "300", "200 0", "201 1", "202 3", "104 1", "300",
                        }));
    EXPECT_EQ(GameRand(), SeededDraw(1, 1)) << "one number drawn";
}

// Damage below the HP leaves the rest (10 - 9 = 1). Damage equal to the HP or above it knocks out
// and stops at 0, so 25 against 10 gives 0, not -15. A knock-out drops the shown HP to 0 at once
// and adds the collapse lines. ClearParty lets each row start from a fresh member.
TEST_F(CharacterTest, HitsThatTakeTheLastHPKnockOut) {
    struct Row {
        int32_t hp, damage;
        bool knockedOut;
        int32_t hpAfter;
    };
    for (const Row& row : {Row{10, 9, false, 1}, Row{10, 10, true, 0}, Row{10, 25, true, 0}}) {
        Character& wenmira = Add("Wenmira");
        wenmira.SetCombatId(3);
        wenmira.GetStats()[Character::kHP] = row.hp;
        wenmira.SyncDisplayedValues();
        Character attacker(g());
        wenmira.TakeDamage(attacker, row.damage);
        EXPECT_EQ(wenmira.GetStat(Character::kHP), row.hpAfter);
        const std::string amount = std::to_string(row.damage);
        if (row.knockedOut) {
            EXPECT_EQ(wenmira.GetStat(Character::kDisplayedHP), 0) << "shown at 0 at once";
            EXPECT_EQ(Report(), (Lines{"sound PlayerWounded", "105 3 " + amount,
                                       "text " + amount + " points of knock-out damage to Wenmira!", "103", "201 3",
                                       "203 5", "104 24", "sound PlayerKO", "text Wenmira collapsed!", "103",
                                       "104 24"}));
        } else {
            EXPECT_EQ(wenmira.GetStat(Character::kDisplayedHP), row.hp) << "lowered when the report gets there";
            EXPECT_EQ(Report(), (Lines{"sound PlayerInjured", "105 3 " + amount,
                                       "text " + amount + " points of damage to Wenmira.", "103", "201 3", "203 4"}));
        }
        party->ClearParty();
    }
}

// Members get ids 0 to 2. The cases show the enemies: target 3 is the fallen Slime and target 4 is
// the Bat. A standing target costs one draw (the variance). A fallen one costs two (the
// replacement pick, then the variance). No target costs none. After every case the order is back
// to -1, -1, -1, and Report() empties the queue.
TEST_F(CharacterTest, OrdersFindTheirTargetOrAReplacementOnTheSameSide) {
    Character& corrabel = Add("Corrabel");
    Character& kestivan = Add("Kestivan");
    Character& ismeth = Add("Ismeth");
    int32_t ids = 0;
    party->AssignIds(ids);
    Character& slime = AddEnemy("Slime", 40);
    Character& bat = AddEnemy("Bat", 30);
    auto fall = [](Character& c) { c.GetStats()[Character::kHP] = 0; };

    struct Case {
        const char* what;
        int32_t target;
        Character* expectedVictim;  // null: nobody is hit
        int draws;
    };
    fall(kestivan);
    fall(slime);
    const Case cases[] = {
        {"a standing enemy", 4, &bat, 1},
        {"a fallen enemy: another enemy", 3, &bat, 2},
        {"a fallen member: another member", 1, nullptr, 2},
        {"no target", Character::kNoTarget, nullptr, 0},
    };
    for (const Case& c : cases) {
        const int32_t batHP = bat.GetStat(Character::kHP);
        GameSrand(7);
        corrabel.SetAction(Character::kCommandAttack, -1, c.target);
        corrabel.PerformAction();
        if (c.expectedVictim != nullptr) {
            EXPECT_LT(bat.GetStat(Character::kHP), batHP) << c.what;
        }
        EXPECT_EQ(GameRand(), SeededDraw(7, c.draws)) << c.what;
        EXPECT_EQ(corrabel.GetCommand(), -1) << c.what;
        EXPECT_EQ(corrabel.GetActionArgument(), -1) << c.what;
        EXPECT_EQ(corrabel.GetTargetIndex(), -1) << c.what;
        Report();
    }
    // The member replacement: a random standing member (Corrabel or Ismeth).
    EXPECT_LT(corrabel.GetStat(Character::kHP) + ismeth.GetStat(Character::kHP), 92 + 55);
}

// The only enemy has 0 HP, so no standing replacement exists. No draw is made and the report stays
// empty.
TEST_F(CharacterTest, WithoutAnyCandidateNothingIsDrawnAndNobodyIsHit) {
    Character& corrabel = Add("Corrabel");
    int32_t ids = 0;
    party->AssignIds(ids);
    AddEnemy("Slime", 0);
    GameSrand(11);
    corrabel.SetAction(Character::kCommandAttack, -1, 1);
    corrabel.PerformAction();
    EXPECT_EQ(GameRand(), SeededDraw(11, 0)) << "no draw without a candidate";
    EXPECT_TRUE(Report().empty());
}

// A fallen attacker leaves Kestivan at 60 HP, makes no draw and reports nothing, but its command
// is still reset to -1.
TEST_F(CharacterTest, AFallenCombatantDoesNothingAndDrawsNothing) {
    Character& corrabel = Add("Corrabel");
    Character& kestivan = Add("Kestivan");
    corrabel.SetAction(Character::kCommandAttack, -1, 1);
    corrabel.GetStats()[Character::kHP] = 0;
    GameSrand(3);
    corrabel.PerformAction();
    EXPECT_EQ(kestivan.GetStat(Character::kHP), 60);
    EXPECT_EQ(GameRand(), SeededDraw(3, 0));
    EXPECT_EQ(corrabel.GetCommand(), -1);
    EXPECT_TRUE(Report().empty());
}

// With an empty party the target is kNoTarget and no draw is used. With three members the target
// index is simply the first draw modulo 3, and the fallen Kestivan can still be chosen.
TEST_F(CharacterTest, AutomaticChoiceAttacksARandomPartyIndex) {
    Character enemy(g());
    GameSrand(5);
    enemy.ChooseAutoAction();
    EXPECT_EQ(enemy.GetTargetIndex(), Character::kNoTarget) << "nobody to attack in an empty party";
    EXPECT_EQ(GameRand(), SeededDraw(5, 0)) << "and nothing drawn";

    Add("Corrabel");
    Character& fallen = Add("Kestivan");
    Add("Wenmira");
    fallen.GetStats()[Character::kHP] = 0;  // not checked: replaced when carried out
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        GameSrand(seed);
        enemy.ChooseAutoAction();
        EXPECT_EQ(enemy.GetCommand(), Character::kCommandAttack);
        EXPECT_EQ(enemy.GetActionArgument(), -1);
        EXPECT_EQ(enemy.GetTargetIndex(), SeededDraw(seed, 0) % 3);
    }
}

// A standing member's SetAction stores the order and marks it ready. A fallen member is marked
// ready but keeps its old command and argument. ResetAction clears to 0, -1, -1, copies HP and MP
// into their shown values (0 and 11), and starts Idling only for a standing member.
TEST_F(CharacterTest, OrdersRoundStartsAndRevival) {
    Character& member = Add("Ismeth");
    FieldSprite& sprite = member.GetFieldSprite();
    sprite.AddDrawingList("Idling", std::make_unique<FieldSpriteDrawingList>());
    const FieldSpriteDrawingList* idling = sprite.FindDrawingList("Idling");
    member.SetAction(1, 7, 2);
    EXPECT_TRUE(member.IsReady());
    EXPECT_EQ(member.GetTargetIndex(), 2);

    member.GetStats()[Character::kHP] = 0;
    member.SetAction(5, 5, 5);
    EXPECT_TRUE(member.IsReady()) << "ready, but a fallen member keeps its old order";
    EXPECT_EQ(member.GetCommand(), 1);
    EXPECT_EQ(member.GetActionArgument(), 7);

    member.GetStats()[Character::kMP] = 11;
    member.ResetAction();
    EXPECT_FALSE(member.IsReady());
    EXPECT_EQ(member.GetCommand(), 0);
    EXPECT_EQ(member.GetActionArgument(), -1);
    EXPECT_EQ(member.GetTargetIndex(), -1);
    EXPECT_EQ(member.GetStat(Character::kDisplayedHP), 0);
    EXPECT_EQ(member.GetStat(Character::kDisplayedMP), 11);
    EXPECT_EQ(sprite.GetActiveDrawingList(), nullptr) << "a fallen member does not idle";

    // Revive only lifts a fallen member: 0 becomes 1, and the later Revive(40) leaves HP at 1.
    member.Revive(1);
    EXPECT_EQ(member.GetStat(Character::kHP), 1);
    member.Revive(40);
    EXPECT_EQ(member.GetStat(Character::kHP), 1) << "only the fallen are revived";
    member.ResetAction();
    EXPECT_EQ(sprite.GetActiveDrawingList(), idling);
}

// The defaults are hit frame 5, 9 frames and 6 ticks per frame. A hit frame is kept only if it
// lies in 0 to frames - 1; anything else becomes 0, so 9 of 9, -1 of 9 and 2 of 0 all give 0. The
// last two values are stored as given.
TEST_F(CharacterTest, AttackTimingKeepsOnlyAHitFrameWithinTheFrames) {
    struct Row {
        int32_t hit, frames, expected;
    };
    Character c(g());
    EXPECT_EQ(c.GetHitFrame(), 5);
    EXPECT_EQ(c.GetAttackFrameCount(), 9);
    EXPECT_EQ(c.GetTicksPerFrame(), 6);
    for (const Row& row : {Row{3, 9, 3}, Row{0, 9, 0}, Row{8, 9, 8}, Row{9, 9, 0}, Row{-1, 9, 0}, Row{2, 0, 0}}) {
        c.SetAttackAnimProperties(row.hit, row.frames, 4, 11, 12);
        EXPECT_EQ(c.GetHitFrame(), row.expected) << row.hit << " of " << row.frames;
    }
    EXPECT_EQ(c.GetAttackValue4(), 11);
    EXPECT_EQ(c.GetAttackValue5(), 12);
}

// The default stats block has 13 entries. Every "<Name>" in the KO template is replaced, not just
// the first one.
TEST_F(CharacterTest, KOMessagesNameTheCombatant) {
    Character c(g());
    EXPECT_EQ(c.GetName(), "Anonymous");
    EXPECT_EQ(c.GetKOMessage(), "Anonymous has not set up the KO string!");
    EXPECT_EQ(c.GetStats(), (Character::StatsBlock{1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}));
    c.SetName("Kit");
    c.SetKOMessage("<Name> got hurt and <Name> fell.");
    EXPECT_EQ(c.GetKOMessage(), "Kit got hurt and Kit fell.");

    // A "<" without its closing ">" keeps the template unchanged and writes exactly one line to
    // standard error.
    testsupport::OutputCapture capture;
    c.SetKOMessage("Kit <fell");
    EXPECT_EQ(c.GetKOMessage(), "Kit <fell") << "a broken template is kept, never lost";
    EXPECT_EQ(capture.Stderr(), "Broken wildcard detected in string Kit <fell\n");
}

// The width's digit count sets how many digits are printed, zero-padded and right-aligned in four
// characters: width 92 with value 7 gives "  07". A width of 0 still prints one digit. A value
// over four digits keeps its last four (12345 gives "2345").
TEST(FormatNumber4Test, WritesFourPlacesBlankedByTheWidth) {
    struct Row {
        int32_t width, value;
        const char* text;
    };
    const Row rows[] = {
        {92, 92, "  92"}, {92, 7, "  07"},   {999, 5, " 005"},  {1000, 12, "0012"}, {9, 7, "   7"},
        {0, 0, "   0"},   {9999, 12345, "2345"}, {92, -4, "  00"},  // below 0 shows as 0
    };
    for (const Row& row : rows) EXPECT_EQ(FormatNumber4(row.width, row.value), row.text) << row.width << " " << row.value;
}

// ---- animations ----

TEST_F(CharacterTest, AttackAnimationStepsOneFramePerTick) {
    // Each frame repeats ("101 i", "105") once per tick. Three frames at 2 ticks make six pairs,
    // between "200", the facing line and HardAttacking at the start and Idling and "201" at the
    // end. The sprite's sync counter points at `busy`.
    Character c(g());
    c.SetFacing(1);
    c.SetAttackAnimProperties(1, 3, 2, 0, 0);
    int32_t busy = 0;
    c.PlayActionAnimation(Character::kAnimAttack, nullptr, &busy);
    EXPECT_EQ(c.GetFieldSprite().GetSyncCounter(), &busy);
    EXPECT_EQ(DecodeInstructions(c.GetFieldSprite().GetInstructions()),
              (Lines{"200", "102 1", "state HardAttacking", "101 0", "105", "101 0", "105", "101 1", "105", "101 1",
                     "105", "101 2", "105", "101 2", "105", "state Idling", "201"}));

    c.SetAttackAnimProperties(0, 0, 0, 0, 0);  // no frames: no steps, no division by zero
    c.PlayActionAnimation(Character::kAnimAttack, nullptr, &busy);
    EXPECT_EQ(DecodeInstructions(c.GetFieldSprite().GetInstructions()),
              (Lines{"200", "102 1", "state HardAttacking", "state Idling", "201"}));

    // A script's huge timing cannot flood the sprite.
    c.SetAttackAnimProperties(0, 100000, 100000, 0, 0);
    c.PlayActionAnimation(Character::kAnimAttack, nullptr, &busy);
    EXPECT_EQ(DecodeInstructions(c.GetFieldSprite().GetInstructions()).size(),
              static_cast<size_t>(2 * Character::kMaxAttackTicks + 5));
}

// An injury runs 24 ticks and switches frame every 8: ticks 0-7 show frame 0, 8-15 frame 1, and
// 16-23 frame 0 again. A knock-out only sets its state.
TEST_F(CharacterTest, HitAnimations) {
    Character c(g());
    int32_t busy = 0;
    c.PlayHitAnimation(Character::kAnimInjured, nullptr, &busy);
    Lines expected{"200", "state Injured"};
    for (int i = 0; i < 24; ++i) {
        expected.push_back(i % 16 < 8 ? "101 0" : "101 1");
        expected.push_back("105");
    }
    expected.push_back("state Idling");
    expected.push_back("201");
    EXPECT_EQ(DecodeInstructions(c.GetFieldSprite().GetInstructions()), expected);

    c.PlayHitAnimation(Character::kAnimKnockedOut, nullptr, &busy);
    EXPECT_EQ(DecodeInstructions(c.GetFieldSprite().GetInstructions()), (Lines{"200", "state KnockedOut", "201"}));
    // Kind 2 is neither a hit animation nor an action animation that these calls handle, so both
    // queue nothing.
    c.PlayHitAnimation(2, nullptr, &busy);
    c.PlayActionAnimation(2, nullptr, &busy);
    EXPECT_TRUE(DecodeInstructions(c.GetFieldSprite().GetInstructions()).empty());
}

// The leap ends at the target's x plus the attack offset toward the attacker. From the right (500)
// that is 200 + 40.5 = 240.5, and from the left (100) it is 200 - 40.5 = 159.5. The end's y is the
// target's, and the start is the attacker's own position.
TEST_F(CharacterTest, LeapPointsStopShortOfTheTargetOnTheAttackersSide) {
    Character attacker(g()), target(g());
    target.GetFieldSprite().SetPosition(200.0f, 330.0f, 0.0f);
    target.GetFieldSprite().SetAttackOffset(40.5f);
    attacker.GetFieldSprite().SetPosition(500.0f, 300.0f, 0.0f);
    Character::LeapPoints p = attacker.ComputeLeapPoints(target);
    EXPECT_EQ(p.startX, 500.0f);
    EXPECT_EQ(p.startY, 300.0f);
    EXPECT_EQ(p.targetX, 240.5f);
    EXPECT_EQ(p.targetY, 330.0f);
    attacker.GetFieldSprite().SetPosition(100.0f, 300.0f, 0.0f);
    EXPECT_EQ(attacker.ComputeLeapPoints(target).targetX, 159.5f);
}

// Without its script (none runs here: the file does not exist) a leap is a
// jump: every step stands at the leap's end.
TEST_F(CharacterTest, ALeapWithoutItsScriptJumps) {
    // The script file is missing, so a Lua loading error is printed. Each of the kLeapSlotCount
    // slots then moves straight to the end point 200 + 40 = 240 at frame 0. The frame slots are
    // released afterwards, while the move data keeps 25 slots and the target point.
    Character attacker(g()), target(g());
    attacker.SetAlgorithmScript(Dir() + "NoSuchLeap.lua");
    attacker.SetFacing(1);
    attacker.SetScreenPosition(500, 300);
    attacker.PlaceFieldSprite();
    target.GetFieldSprite().SetPosition(200.0f, 330.0f, 0.0f);
    target.GetFieldSprite().SetAttackOffset(40.0f);
    int32_t busy = 0;
    {
        testsupport::OutputCapture capture;
        attacker.PlayActionAnimation(Character::kAnimLeapToTarget, &target, &busy);
        EXPECT_NE(capture.Stderr().find("Lua Error during Loading"), std::string::npos);
    }
    Lines expected{"200", "102 1", "state Moving"};
    for (int i = 0; i < Character::kLeapSlotCount; ++i) {
        for (const char* line : {"move 240 330 0", "101 0", "105"}) expected.emplace_back(line);
    }
    expected.push_back("state Idling");
    expected.push_back("201");
    EXPECT_EQ(DecodeInstructions(attacker.GetFieldSprite().GetInstructions()), expected);
    EXPECT_TRUE(attacker.GetFrameWrapperSlots().empty()) << "the slots go with the leap";
    EXPECT_EQ(attacker.GetMoveData().slotCount, 25);
    EXPECT_EQ(attacker.GetMoveData().points.targetX, 240.0f);

    // Home: the figure faces the other way on the way back, then turns.
    attacker.GetFieldSprite().SetPosition(240.0f, 330.0f, 0.0f);
    {
        testsupport::OutputCapture capture;
        attacker.PlayActionAnimation(Character::kAnimLeapHome, &target, &busy);
    }
    // The way home has 3 opening lines, 25 slots of 3 lines and 3 closing lines. It starts facing
    // 0, goes back to the placed position 500, 300, and turns to facing 1 at the end.
    const Lines home = DecodeInstructions(attacker.GetFieldSprite().GetInstructions());
    ASSERT_EQ(home.size(), 3u + 3 * 25 + 3);
    EXPECT_EQ(home[1], "102 0");
    EXPECT_EQ(home[3], "move 500 300 0");
    EXPECT_EQ(home[home.size() - 3], "102 1");
    EXPECT_EQ(attacker.GetMoveData().points.startX, 240.0f);

    // An empty script name queues nothing, which is different from a missing file.
    attacker.SetAlgorithmScript("");
    attacker.PlayActionAnimation(Character::kAnimLeapToTarget, &target, &busy);
    EXPECT_TRUE(DecodeInstructions(attacker.GetFieldSprite().GetInstructions()).empty()) << "no script, no leap";
}

// The null window gets nothing and prints nothing. The captured warning appears once, for the call
// with a window, which is cleared and given one "Error" button of command 0 at 8,8, 72x29, with no
// colour call.
TEST_F(CharacterTest, TheBaseFillsAnErrorButton) {
    struct Window : CommandButtonWindow {
        void RemoveButtons() override { lines.push_back("clear"); }
        void SetColors(CommandColour, CommandColour, CommandColour) override { lines.push_back("colours"); }
        void AddCommandButton(int32_t x, int32_t y, int32_t w, int32_t h, std::string_view label,
                              int32_t command) override {
            lines.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                            std::to_string(h) + " " + std::string(label) + " " + std::to_string(command));
        }
        Lines lines;
    } window;
    Character c(g());
    testsupport::OutputCapture capture;
    c.FillCommandWindow(nullptr, 0);
    c.FillCommandWindow(&window, 0);
    EXPECT_EQ(window.lines, (Lines{"clear", "8,8 72x29 Error 0"}));
    EXPECT_EQ(capture.Stderr(), "Warning:  Base Character shouldn't be filling the command window!");
    EXPECT_EQ(c.GetCommandPageCount(), 1);
}

// A party made in another record makes its members there; they report to
// that record's battle, and a combatant that goes is forgotten by that
// record's party.
TEST_F(CharacterTest, CombatantsWorkInTheRecordTheyAreHanded) {
    // A private record with its own FakeBattle and PartyManager. A hit on a member made there
    // reports into ownBattle's queue and leaves the fixture's battle empty.
    EngineGlobals own;
    combattest::FakeBattle ownBattle;
    own.combat.battle = &ownBattle;
    PartyManager ownParty(own);
    own.combat.partyManager = &ownParty;

    Character* wenmira = ownParty.AddCharacter("Wenmira");
    ASSERT_NE(wenmira, nullptr);
    wenmira->SetCombatId(2);
    Character attacker(own);
    wenmira->TakeDamage(attacker, 4);
    EXPECT_EQ(combattest::DecodeReport(ownBattle.queue),
              (Lines{"sound PlayerInjured", "105 2 4", "text 4 points of damage to Wenmira.", "103", "201 2",
                     "203 4"}));
    EXPECT_TRUE(Report().empty()) << "nothing reaches the fixture's battle";

    {
        // `passing` is destroyed while it is the active character. The party forgets it, so the
        // active character is null. The pop then uncovers Wenmira, who sat beneath it.
        Character passing(own);
        ownParty.PushActiveCharacter(&passing);
    }
    EXPECT_EQ(ownParty.GetActiveCharacter(), nullptr);
    ownParty.PopActiveCharacter();
    EXPECT_EQ(ownParty.GetActiveCharacter(), wenmira);
}

}  // namespace
