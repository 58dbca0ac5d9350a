// The six party classes: their starting values, their level-ups (every
// number reproduced from a seed), their command pages and status panels.
// The expected level-up values were worked out apart from the engine, each
// single-precision operation rounded as the game rounds it and the powers
// taken in double precision.

#include "combat/CombatTestSupport.h"
#include "combat/PartyClasses.h"
#include "core/GameRandom.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using combattest::CombatTest;
using combattest::SeededDraw;
using Lines = std::vector<std::string>;
using Stats6 = std::array<int32_t, 6>;

// The six entries from kStrength onward are read in report order, Strength through Speed. For
// example, Corrabel's level-2 row goes from {8, 8, 3, 4, 8, 7} to {12, 12, 5, 6, 11, 12}, matching
// the report's +4, +4, +2, +2, +3 and +5.
Stats6 SixStats(const Character& c) {
    Stats6 six{};
    for (size_t i = 0; i < six.size(); ++i) six[i] = c.GetStats()[Character::kStrength + i];
    return six;
}

// The level-up lines of a report: each line's text (the pauses and new
// lines between them are checked apart).
Lines TextsOf(const Lines& report) {
    Lines texts;
    for (const std::string& line : report) {
        // rfind with position 0 works as a prefix test. substr(5) strips the five characters of
        // "text ".
        if (line.rfind("text ", 0) == 0) texts.push_back(line.substr(5));
    }
    return texts;
}

class PartyClassesTest : public CombatTest {};

TEST_F(PartyClassesTest, EachClassStartsWithItsOwnValues) {
    struct Row {
        const char* className;
        const char* name;
        const char* ko;
        int32_t hp, mp;
        Stats6 stats;
        int32_t threshold;  // seed 1: the first draw, 41, adds 41 % 3 = 2
    };
    // The thresholds show a base of 15 for most classes and 18 for Marzipel, plus the 2 from the
    // first draw. Marzipel is also the only class whose display name differs from its class name.
    const Row rows[] = {
        {"Corrabel", "Corrabel", "Corrabel got hurt and collapsed!", 92, 1, {8, 8, 3, 4, 8, 7}, 17},
        {"Kestivan", "Kestivan", "Orlen Kestivan could not go on...", 60, 1, {7, 5, 4, 4, 8, 10}, 17},
        {"Wenmira", "Wenmira", "Wenmira collapsed!", 31, 0, {3, 4, 4, 6, 7, 7}, 17},
        {"Marzipel", "Marzipel Pie", "Marzipel Pie was too injured to stand!", 72, 0, {8, 6, 5, 5, 6, 5}, 20},
        {"Ismeth", "Ismeth", "Ismeth slumped over...", 55, 29, {6, 7, 9, 10, 5, 5}, 17},
        {"Solvane", "Solvane", "Solvane got hurt and collapsed!", 65, 43, {7, 8, 10, 9, 5, 5}, 17},
    };
    for (const Row& row : rows) {
        // Reseeding before each row gives every class the same first draw.
        GameSrand(1);
        const Character& c = Add(row.className);
        EXPECT_EQ(c.GetName(), row.name);
        EXPECT_EQ(c.GetKOMessage(), row.ko);
        EXPECT_EQ(c.GetStat(Character::kLevel), 1);
        EXPECT_EQ(c.GetStat(Character::kHP), row.hp) << row.name;
        EXPECT_EQ(c.GetStat(Character::kMaxHP), row.hp);
        EXPECT_EQ(c.GetStat(Character::kMP), row.mp) << row.name;
        EXPECT_EQ(c.GetStat(Character::kMaxMP), row.mp);
        EXPECT_EQ(SixStats(c), row.stats) << row.name;
        EXPECT_EQ(c.GetExperience().current, 0);
        EXPECT_EQ(c.GetExperience().threshold, row.threshold) << row.name;
        EXPECT_EQ(c.GetCommand(), 0);
        EXPECT_EQ(c.GetActionArgument(), 0);
        EXPECT_EQ(c.GetTargetIndex(), 0);
        // Since the next value equals SeededDraw(1, 1), construction used exactly one draw.
        EXPECT_EQ(GameRand(), SeededDraw(1, 1)) << "one draw";
    }
}

TEST_F(PartyClassesTest, LevelTwoFollowsEachClassesFormulas) {
    struct Row {
        const char* className;
        int32_t threshold, hp, maxHP, mp, maxMP, current, level;
        Stats6 stats;
        int nextDraw;  // shows that exactly the expected numbers were drawn
        Lines report;
    };
    // Seed 2024 and 40 experience. Corrabel, worked by hand: the first draw
    // 6648 % 3 = 0 gives the threshold 15; then v = 1 + (4542 % 21 - 10) /
    // 100 = 0.96 and 15 + 36 x 0.96 + 1 = 50.56, so 50; b = 2 + (2449 % 71
    // - 35) / 100 = 2.0 gives max HP trunc(2^1.1 + 10 + 87) = 99; b = 2.24
    // (13336 % 71 = 59) gives Strength trunc(8.96 + 4) = 12.
    const Row rows[] = {
        {"Corrabel", 50, 99, 99, 1, 1, 40, 2, {12, 12, 5, 6, 11, 12}, 5995,
         {"Corrabel is now level 2!", "Max HP increased by 7.", "Strength increased by 4.",
          "Toughness increased by 4.", "Intellect increased by 2.", "Cunning increased by 2.",
          "Agility increased by 3.", "Speed increased by 5."}},
        {"Kestivan", 50, 67, 67, 1, 1, 40, 2, {11, 8, 6, 6, 12, 14}, 5995,
         {"Kestivan is now level 2!", "Max HP increased by 7.", "Strength increased by 4.",
          "Toughness increased by 3.", "Intellect increased by 2.", "Cunning increased by 2.",
          "Agility increased by 4.", "Speed increased by 4."}},
        {"Wenmira", 50, 36, 36, 0, 0, 40, 2, {5, 6, 6, 9, 10, 9}, 5995,
         {"Wenmira is now level 2!", "Max HP increased by 5.", "Strength increased by 2.",
          "Toughness increased by 2.", "Intellect increased by 2.", "Cunning increased by 3.",
          "Agility increased by 3.", "Speed increased by 2."}},
        {"Marzipel", 49, 80, 80, 0, 0, 40, 2, {12, 10, 7, 8, 9, 7}, 5995,
         {"Marzipel Pie is now level 2!", "Max HP increased by 8.", "Strength increased by 4.",
          "Toughness increased by 4.", "Intellect increased by 2.", "Cunning increased by 3.",
          "Agility increased by 3.", "Speed increased by 2."}},
        {"Ismeth", 50, 62, 62, 37, 37, 40, 2, {9, 10, 14, 15, 6, 6}, 1403,
         {"Ismeth is now level 2!", "Max HP increased by 7.", "Max MP increased by 8.", "Strength increased by 3.",
          "Toughness increased by 3.", "Intellect increased by 5.", "Cunning increased by 5.",
          "Agility increased by 1.", "Speed increased by 1."}},
        {"Solvane", 50, 72, 72, 51, 51, 40, 2, {10, 11, 15, 15, 6, 6}, 1403,
         {"Solvane is now level 2!", "Max HP increased by 7.", "Max MP increased by 8.", "Strength increased by 3.",
          "Toughness increased by 3.", "Intellect increased by 5.", "Cunning increased by 6.",
          "Agility increased by 1.", "Speed increased by 1."}},
    };
    // At 40 experience against a threshold near 15, one level is gained. Current experience stays
    // at 40 and is not reduced, and the new threshold of 49 or 50 is above 40, so no second level
    // follows.
    for (const Row& row : rows) {
        GameSrand(2024);
        Character& c = Add(row.className);
        c.GainExperience(40);
        EXPECT_EQ(c.GetExperience().threshold, row.threshold) << row.className;
        EXPECT_EQ(c.GetExperience().current, row.current);
        EXPECT_EQ(c.GetStat(Character::kLevel), row.level);
        // The HP columns equal max HP in every row, so the level-up leaves HP full. Corrabel, for
        // example, goes from 92 to 99.
        EXPECT_EQ(c.GetStat(Character::kHP), row.hp) << row.className;
        EXPECT_EQ(c.GetStat(Character::kMaxHP), row.maxHP) << row.className;
        EXPECT_EQ(c.GetStat(Character::kMP), row.mp) << row.className;
        EXPECT_EQ(c.GetStat(Character::kMaxMP), row.maxMP) << row.className;
        EXPECT_EQ(SixStats(c), row.stats) << row.className;
        // The next draw pins how many draws the level-up used. Ismeth and Solvane end on a
        // different number than the other four because they also roll a Max MP increase.
        EXPECT_EQ(GameRand(), row.nextDraw) << row.className;
        EXPECT_EQ(TextsOf(Report()), row.report);
        // The party is cleared so that each row's member is the only one.
        party->ClearParty();
    }
}

TEST_F(PartyClassesTest, AGainAcrossSeveralThresholdsLevelsUpEachTime) {
    struct Row {
        const char* className;
        uint32_t seed;
        int32_t amount, level, threshold, maxHP, maxMP, hp;
        Stats6 stats;
        size_t lines;
        int nextDraw;
    };
    // The line counts follow from the levels gained. Solvane gains 9 levels at 9 lines each,
    // giving 81. Marzipel gains 6 levels at 8 lines each, giving 48. Corrabel gains 4 levels at 8
    // lines each, giving 32.
    const Row rows[] = {
        {"Solvane", 31337u, 2000, 10, 2364, 124, 104, 124, {33, 34, 55, 54, 23, 22}, 81, 25372},
        {"Marzipel", 5u, 700, 7, 861, 112, 0, 112, {31, 30, 17, 22, 24, 22}, 48, 31612},
        {"Corrabel", 77u, 333, 5, 405, 120, 1, 120, {24, 23, 10, 11, 23, 24}, 32, 110},
    };
    for (const Row& row : rows) {
        GameSrand(row.seed);
        Character& c = Add(row.className);
        c.GainExperience(row.amount);
        EXPECT_EQ(c.GetStat(Character::kLevel), row.level) << row.className;
        EXPECT_EQ(c.GetExperience().threshold, row.threshold) << row.className;
        EXPECT_EQ(c.GetStat(Character::kMaxHP), row.maxHP) << row.className;
        EXPECT_EQ(c.GetStat(Character::kMaxMP), row.maxMP) << row.className;
        // After several levels in one gain, HP again equals max HP.
        EXPECT_EQ(c.GetStat(Character::kHP), row.hp) << row.className;
        EXPECT_EQ(SixStats(c), row.stats) << row.className;
        EXPECT_EQ(GameRand(), row.nextDraw) << row.className;
        const Lines texts = TextsOf(Report());
        EXPECT_EQ(texts.size(), row.lines) << row.className;
        EXPECT_EQ(texts.back().rfind("Speed increased by ", 0), 0u) << "each level's report ends with Speed";
        party->ClearParty();
    }
}

TEST_F(PartyClassesTest, AReportLinePausesAndTheReportEndsWithABlankLine) {
    GameSrand(2024);
    Character& c = Add("Wenmira");
    c.GainExperience(14);  // one short of 15: no level, no draw, no report
    EXPECT_TRUE(Report().empty());
    // With no level gained, the only draw used is the one made at construction.
    EXPECT_EQ(GameRand(), SeededDraw(2024, 1));

    GameSrand(2024);
    Character& d = Add("Wenmira");
    d.GetStats()[Character::kStrength] = 100;  // set by a script: the new level gives less
    d.GainExperience(40);
    const Lines report = Report();
    // The report has 25 steps: three for each of the 8 lines, plus one more. The last step is the
    // "103" checked at index 24.
    ASSERT_EQ(report.size(), 8u * 3 + 1);
    EXPECT_EQ(report[0], "text Wenmira is now level 2!");
    EXPECT_EQ(report[1], "103");
    EXPECT_EQ(report[2], "104 16");
    // The Wenmira row of the level-2 test gives Strength 5 at level 2, so the report shows 5 - 100
    // = -95. The stat is recomputed from the class formula rather than raised from the value the
    // script set.
    EXPECT_EQ(report[6], "text Strength increased by -95.") << "a loss is reported as it is";
    EXPECT_EQ(report[24], "103");
}

// ---- command pages ----

using Button = PartyMember::PageButton;
using Buttons = std::vector<Button>;

TEST_F(PartyClassesTest, PageZeroOfEachClass) {
    // A Button is {position, label, command}. Kestivan, Wenmira and Ismeth share this page.
    const Buttons analyst{{1, "Attack", 1}, {2, "Defend", 2}, {3, "Analyze", 10}, {4, "Spells", 3}};
    struct Row {
        const char* className;
        Buttons page;
    };
    // Corrabel and Solvane leave position 3 empty. Marzipel's Aura uses command 0.
    const Row rows[] = {
        {"Corrabel", {{1, "Attack", 1}, {2, "Defend", 2}, {4, "Abilities", 4}}},
        {"Kestivan", analyst},
        {"Wenmira", analyst},
        {"Marzipel", {{1, "Attack", 1}, {2, "Defend", 2}, {3, "Aura", 0}, {4, "Abilities", 3}}},
        {"Ismeth", analyst},
        {"Solvane", {{1, "Attack", 1}, {2, "Defend", 2}, {4, "Abilities", 3}}},
    };
    for (const Row& row : rows) {
        auto& member = static_cast<PartyMember&>(Add(row.className));
        EXPECT_EQ(member.CommandPage(0), row.page) << row.className;
        EXPECT_EQ(member.GetCommandPageCount(), 1);
        // A page past the defined ones comes back empty.
        EXPECT_TRUE(member.CommandPage(2).empty());
    }
}

TEST_F(PartyClassesTest, OnlyTheLeaderMayRunOrHandOver) {
    auto& member = static_cast<PartyMember&>(Add("Kestivan"));
    // Page 1 holds only Items until the member is made active.
    EXPECT_EQ(member.CommandPage(1), (Buttons{{1, "Items", 5}}));
    member.SetActiveMember(true);
    EXPECT_EQ(member.CommandPage(1), (Buttons{{1, "Items", 5}, {2, "Run", 6}, {3, "Auto", 0}}));
}

// Spell mode turns Abilities into Spells under the same command, 3. Shift shows only while
// shiftAvailable is set, and at counters 0 and -1 but not 2.
TEST_F(PartyClassesTest, SolvanesFlagsSteerItsPage) {
    auto& solvane = static_cast<Solvane&>(Add("Solvane"));
    struct Row {
        bool spellMode, shiftAvailable;
        int32_t shiftCounter;
        Buttons page;
    };
    const Row rows[] = {
        {false, true, 0, {{1, "Attack", 1}, {2, "Defend", 2}, {3, "Shift", 10}, {4, "Abilities", 3}}},
        {false, true, 2, {{1, "Attack", 1}, {2, "Defend", 2}, {4, "Abilities", 3}}},
        {true, true, -1, {{1, "Attack", 1}, {2, "Defend", 2}, {3, "Shift", 10}, {4, "Spells", 3}}},
        {true, false, 0, {{1, "Attack", 1}, {2, "Defend", 2}, {4, "Spells", 3}}},
    };
    for (const Row& row : rows) {
        solvane.spellMode = row.spellMode;
        solvane.shiftAvailable = row.shiftAvailable;
        solvane.shiftCounter = row.shiftCounter;
        EXPECT_EQ(solvane.CommandPage(0), row.page);
    }
}

// RecordingWindow turns each call into one line of text, keeping the latest colours, so a whole
// fill can be compared at once.
struct RecordingWindow : CommandButtonWindow {
    void RemoveButtons() override { lines.push_back("clear"); }
    void SetColors(CommandColour a, CommandColour b, CommandColour c) override { colours = {a, b, c}; }
    void AddCommandButton(int32_t x, int32_t y, int32_t w, int32_t h, std::string_view label,
                          int32_t command) override {
        lines.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " " + std::string(label) + " " + std::to_string(command));
    }
    Lines lines;
    std::array<CommandColour, 3> colours{};
};

TEST_F(PartyClassesTest, TheWindowGetsItsColoursAndARowEvery40Pixels) {
    RecordingWindow window;
    Character& corrabel = Add("Corrabel");
    corrabel.FillCommandWindow(&window, 0);
    // The window is cleared first, and every button is 107x33. The y value is (position - 1) × 40,
    // so Abilities at position 4 lands at 120, leaving 80 empty.
    EXPECT_EQ(window.lines, (Lines{"clear", "0,0 107x33 Attack 1", "0,40 107x33 Defend 2", "0,120 107x33 Abilities 4"}));
    EXPECT_EQ(window.colours,
              (std::array<CommandColour, 3>{{{195, 150, 210}, {168, 124, 183}, {154, 113, 169}}}));

    window.lines.clear();
    Character& marzipel = Add("Marzipel");
    marzipel.SetActiveMember(true);
    marzipel.FillCommandWindow(&window, 1);
    // As the active member, Marzipel fills page 1 with Run and Auto, and its colours differ from
    // Corrabel's.
    EXPECT_EQ(window.lines, (Lines{"clear", "0,0 107x33 Items 5", "0,40 107x33 Run 6", "0,80 107x33 Auto 0"}));
    EXPECT_EQ(window.colours,
              (std::array<CommandColour, 3>{{{228, 172, 197}, {212, 152, 180}, {193, 117, 156}}}));
    marzipel.FillCommandWindow(nullptr, 0);  // nothing without a window
}

// ---- status panels ----

struct RecordingPanel : CharDisplayPanel {
    // The panel records the base image, texts and images as lines; the font argument is ignored.
    explicit RecordingPanel(CombatRecord& combat) : CharDisplayPanel(combat) {}
    void DrawBaseImage() override { lines.push_back("base"); }
    void DrawText(const ALLEGRO_FONT&, int32_t x, int32_t y, std::string_view text) override {
        lines.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
    }
    void DrawImage(const BitmapWrapper& image, int32_t x, int32_t y) override {
        lines.push_back(std::to_string(x) + "," + std::to_string(y) + " image " +
                        std::to_string(image.GetWidth()));
    }
    Lines lines;
};

TEST_F(PartyClassesTest, ThePanelShowsNameHPAndForCastersMP) {
    ASSERT_TRUE(testsupport::EnsureAllegro());
    al_init_font_addon();
    ALLEGRO_FONT* font = al_create_builtin_font();
    ASSERT_NE(font, nullptr);
    RecordingPanel panel(g().combat);
    Character& ismeth = Add("Ismeth");
    ismeth.SetCharDisplay(&panel);
    ismeth.FillCombatDisplay();
    // Without a combat font in battle.font, the fill draws nothing, not even the base image.
    EXPECT_TRUE(panel.lines.empty()) << "nothing without the combat font";

    battle.font = font;
    // Displayed HP of -7 is drawn as 00 with two digits. Ismeth's max HP is 55, and as a caster it
    // also gets an MP line.
    ismeth.GetStats()[Character::kHP] = -7;  // knocked out by more than it had
    ismeth.GetStats()[Character::kDisplayedHP] = -7;
    ismeth.GetStats()[Character::kDisplayedMP] = 29;
    // Update redraws the panel, so the lines appear here without a separate fill call.
    ismeth.Update();
    EXPECT_EQ(panel.lines, (Lines{"base", "9,2 Ismeth", "3,19 HP   00/55", "3,35 MP   29/29"}));

    // The class label, once the catalogue has it.
    g().dataLibrary = g().Own(std::make_unique<DataLibrary>());
    g().dataLibrary->AddSection("Images");
    g().dataLibrary->AddCatalogue("Images", "GUI");
    g().dataLibrary->AddHeading("Images", "GUI", "Combat");
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    g().dataLibrary->Register("Images", "GUI", "Combat", "LabelUnicorn", BitmapWrapper::Create(76, 11, nullptr));
    Character& kestivan = Add("Kestivan");
    RecordingPanel other(g().combat);
    kestivan.SetCharDisplay(&other);
    // SyncDisplayedValues copies the real values into the displayed ones, so Kestivan shows 60/60.
    kestivan.SyncDisplayedValues();
    panel.lines.clear();
    testsupport::OutputCapture capture;
    ismeth.FillCombatDisplay();
    kestivan.FillCombatDisplay();
    // Ismeth's class label, 76 wide, is drawn last at (19, 53).
    EXPECT_EQ(panel.lines.back(), "19,53 image 76");
    // Kestivan has no MP line, and its label was never filed, so nothing is drawn for it.
    EXPECT_EQ(other.lines, (Lines{"base", "9,2 Kestivan", "3,19 HP   60/60"})) << "no label filed: none drawn";
    EXPECT_EQ(capture.Stderr(), "") << "a missing label is looked up quietly every tick";
    // The panel pointers are cleared before the local panels go out of scope.
    ismeth.SetCharDisplay(nullptr);
    kestivan.SetCharDisplay(nullptr);
    al_destroy_font(font);
}

}  // namespace
