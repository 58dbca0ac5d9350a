/*
 * Defines the six party classes as data, plus the behaviour they share through PartyMember. Each
 * class is a PartyMember built from one PartyClassTraits record: its start stats, growth formulas,
 * field sprite script, panel label, first command page and button colours. Levelling draws a fresh
 * b near the new level for each stat, recomputes the stat from it, and queues a report onto the
 * message window's queue. FillCommandWindow and FillCombatDisplay draw the member through the
 * CombatPanels.h interfaces, and CreatePartyMember builds a class by name.
 */
#include "combat/PartyClasses.h"

#include "combat/Battle.h"
#include "combat/GUICMWActionQueue.h"
#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "core/TextHelpers.h"
#include "core/script/LuaManager.h"
#include "resources/DataLibrary.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The command numbers the buttons order.
constexpr int32_t kAttack = 1;
constexpr int32_t kDefend = 2;
constexpr int32_t kSpells = 3;
constexpr int32_t kAbilities = 4;
constexpr int32_t kItems = 5;
constexpr int32_t kRun = 6;
constexpr int32_t kAuto = 0;
constexpr int32_t kAnalyze = 10;
// Auto and Aura share 0, and Analyze and Shift share 10, so the number a button orders does not by
// itself tell those commands apart.
constexpr int32_t kAura = 0;
constexpr int32_t kShift = 10;

// kLilac matches the combat windows' default colours; only Marzipel uses kRose.
constexpr std::array<CommandColour, 3> kLilac = {{{195, 150, 210}, {168, 124, 183}, {154, 113, 169}}};
constexpr std::array<CommandColour, 3> kRose = {{{228, 172, 197}, {212, 152, 180}, {193, 117, 156}}};

// A slot with a null label makes no button but keeps its row, so the fighter page leaves row 3
// empty and puts Abilities in row 4.
constexpr std::array<CommandRow, 4> kFighterPage = {{{"Attack", kAttack}, {"Defend", kDefend}, {nullptr, 0},
                                                     {"Abilities", kAbilities}}};
constexpr std::array<CommandRow, 4> kAnalystPage = {{{"Attack", kAttack}, {"Defend", kDefend},
                                                    {"Analyze", kAnalyze}, {"Spells", kSpells}}};
// Marzipel's "Abilities" button orders kSpells, like the analyst page's Spells.
constexpr std::array<CommandRow, 4> kMarzipelPage = {{{"Attack", kAttack}, {"Defend", kDefend}, {"Aura", kAura},
                                                      {"Abilities", kSpells}}};

// b^1.1 and b^1.2 take their exponents as single-precision constants.
constexpr float kPower11 = 1.1f;
constexpr float kPower12 = 1.2f;
// An exponent of 0 takes Grow's linear branch, so kNoGrowth always yields ClampToInt(0.0f).
constexpr StatGrowth kNoGrowth{0.0f, 0.0f, 0.0f};

// What sets each class apart: its start, its growth and its windows.
const PartyClassTraits kCorrabel{
    "Corrabel", "Corrabel", "Corrabel got hurt and collapsed!",
    92, std::nullopt, 8, 8, 3, 4, 8, 7, 15, 8, false,
    {kPower11, 5, 87}, kNoGrowth,
    {{{0, 4, 4}, {0, 4, 4}, {0, 2, 1}, {0, 2, 2}, {0, 4, 3}, {0, 4, 5}}},
    "Data/Scripts/Combat/FieldSprites/DumaroFieldSprite.lua", "LabelEarthTrobin", kFighterPage, kLilac};
const PartyClassTraits kKestivan{
    "Kestivan", "Kestivan", "Orlen Kestivan could not go on...",
    60, std::nullopt, 7, 5, 4, 4, 8, 10, 15, 8, false,
    {kPower11, 5, 55}, kNoGrowth,
    {{{0, 4, 3}, {0, 3, 2}, {0, 2, 2}, {0, 2, 2}, {0, 4, 4}, {0, 5, 5}}},
    "Data/Scripts/Combat/FieldSprites/KestivanFieldSprite.lua", "LabelPegasus", kAnalystPage, kLilac};
const PartyClassTraits kWenmira{
    "Wenmira", "Wenmira", "Wenmira collapsed!",
    31, 0, 3, 4, 4, 6, 7, 7, 15, 8, false,
    {kPower11, 3, 28}, kNoGrowth,
    {{{0, 2, 1}, {0, 2, 2}, {0, 2, 2}, {0, 3, 3}, {0, 3, 4}, {0, 3, 4}}},
    "Data/Scripts/Combat/FieldSprites/WenmiraFieldSprite.lua", "LabelPegasus", kAnalystPage, kLilac};
const PartyClassTraits kMarzipel{
    "Marzipel", "Marzipel Pie", "Marzipel Pie was too injured to stand!",
    72, 0, 8, 6, 5, 5, 6, 5, 18, 6, false,
    {kPower12, 5, 68}, kNoGrowth,
    {{{0, 4, 4}, {0, 4, 2}, {0, 2, 3}, {0, 3, 2}, {0, 3, 3}, {0, 3, 2}}},
    "Data/Scripts/Combat/FieldSprites/MarzipelFieldSprite.lua", "LabelEarthTrobin", kMarzipelPage, kRose};
const PartyClassTraits kIsmeth{
    "Ismeth", "Ismeth", "Ismeth slumped over...",
    55, 29, 6, 7, 9, 10, 5, 5, 15, 8, true,
    {kPower11, 5, 50}, {kPower12, 5, 24},
    {{{0, 3, 3}, {0, 3, 4}, {0, 5, 4}, {0, 5, 5}, {0, 2, 3}, {0, 2, 3}}},
    "Data/Scripts/Combat/FieldSprites/IsmethFieldSprite.lua", "LabelUnicorn", kAnalystPage, kLilac};
const PartyClassTraits kSolvane{
    "Solvane", "Solvane", "Solvane got hurt and collapsed!",
    65, 43, 7, 8, 10, 9, 5, 5, 15, 8, true,
    {kPower11, 5, 60}, {kPower12, 5, 38},
    {{{0, 3, 4}, {0, 3, 5}, {0, 5, 5}, {0, 5, 5}, {0, 2, 3}, {0, 2, 3}}},
    "Data/Scripts/Combat/FieldSprites/SolvaneFieldSprite.lua", "LabelUnicorn", kFighterPage, kLilac};

// A stat recomputed from b. The power term is taken in double precision and
// the sum with it too; the linear formulas stay in single precision.
int32_t Grow(const StatGrowth& growth, float b) {
    // Worked example: growth {1.1, 5, 87} with b = 2.0 gives 2^1.1 ≈ 2.14, plus 5 × 2 = 10, plus
    // 87, about 99.14 before ClampToInt. An exponent of exactly 0 selects the linear branch
    // instead.
    if (growth.exponent != 0.0f) {
        return ClampToInt(std::pow(static_cast<double>(b), static_cast<double>(growth.exponent)) +
                          static_cast<double>(growth.factor * b) + static_cast<double>(growth.constant));
    }
    return ClampToInt(growth.factor * b + growth.constant);
}

// A fresh b: the new level give or take 0.35.
float DrawB(int32_t level) { return static_cast<float>(level) + static_cast<float>(GameRand() % 71 - 35) / 100.0f; }

// Each report line, then a new line and a pause; a blank line after the last.
void QueueReport(GUICMWActionQueue* queue, const std::vector<std::string>& lines) {
    // With no message queue, nothing is reported.
    if (queue == nullptr) return;
    for (const std::string& line : lines) {
        queue->PushText(line);
        queue->PushClear();
        queue->Push(kCmwWait, 16);
    }
    queue->PushClear();
}

}  // namespace

PartyMember::PartyMember(EngineGlobals& engine, const PartyClassTraits& traits)
    : Character(engine), traits_(traits) {
    SetName(traits.name);
    SetKOMessageText(traits.koMessage);
    StatsBlock& stats = GetStats();
    // Every member starts at level 1 with HP at its maximum. MP is set only when the traits give
    // one, so Corrabel and Kestivan leave it as the stats block had it.
    stats[kLevel] = 1;
    stats[kHP] = stats[kMaxHP] = traits.hp;
    if (traits.mp) stats[kMP] = stats[kMaxMP] = *traits.mp;
    stats[kStrength] = traits.strength;
    stats[kToughness] = traits.toughness;
    stats[kIntellect] = traits.intellect;
    stats[kCunning] = traits.cunning;
    stats[kAgility] = traits.agility;
    stats[kSpeed] = traits.speed;
    GetExperience().current = 0;
    // A small random offset from GameRand() % 3 is added, so two members of one class can need
    // different amounts for level 2.
    GetExperience().threshold = traits.firstThreshold + GameRand() % 3;
    SetCommandFields(0, 0, 0);
}

void PartyMember::LoadFieldSprite() {
    EngineGlobals& g = GetEngine();
    FieldSprite& sprite = GetFieldSprite();
    // The sprite's script builds it as the library's active object.
    if (g.dataLibrary != nullptr) g.dataLibrary->SetActiveObject(&sprite);
    // Taken before the script runs, because only a weak pointer held beforehand can show
    // afterwards that the member was deleted.
    const std::weak_ptr<char> alive = GetLifeToken();
    if (g.luaManager != nullptr) g.luaManager->ExecuteScript(traits_.fieldSpriteScript, -1);
    if (alive.expired()) return;  // the script deleted this member
    sprite.SetActiveDrawingList("Idling");
    sprite.SetVisible(true);
}

// ---- levels ----

void PartyMember::GainExperience(int32_t amount) {
    Experience& experience = GetExperience();
    // Saturating, so large awards stop at the int32 limit instead of wrapping.
    experience.current = SaturatingAdd(experience.current, amount);
    // One award can pass several thresholds and level up several times. The loop also stops when
    // LevelUp reports a threshold that did not grow, as at the top level, since the loop would
    // otherwise never end.
    while (experience.current >= experience.threshold) {
        if (!LevelUp()) break;
    }
}

bool PartyMember::LevelUp() {
    StatsBlock& stats = GetStats();
    Experience& experience = GetExperience();
    // At the top level nothing changes, and false ends GainExperience's loop.
    if (stats[kLevel] == std::numeric_limits<int32_t>::max()) return false;
    // The level is raised first, so the threshold and every b below use the new level.
    const int32_t level = ++stats[kLevel];

    // The numbers are drawn in this order: the threshold's variance, then
    // one b per stat in the order of the growth table.
    const float variance = 1.0f + static_cast<float>(GameRand() % 21 - 10) / 100.0f;
    // Computed in 64 bits so that a high level cannot overflow. Worked example: new level 2 with a
    // growth of 8 gives (10 + 8) × 2 = 36. A variance of 1.0 then makes the threshold old + 36 +
    // 1; the variance ranges from 0.90 to 1.10.
    const int64_t x = (5 * static_cast<int64_t>(level) + traits_.thresholdGrowth) * level;
    const int32_t threshold =
        ClampToInt(static_cast<float>(experience.threshold) + static_cast<float>(x) * variance + 1.0f);
    // False when the threshold did not rise, as when ClampToInt holds it at its limit.
    const bool grew = threshold > experience.threshold;
    experience.threshold = threshold;

    // A copy of the old stats, for the HP and MP raises and the report's gains.
    const StatsBlock before = stats;
    stats[kMaxHP] = Grow(traits_.maxHP, DrawB(level));
    if (traits_.usesMP) stats[kMaxMP] = Grow(traits_.maxMP, DrawB(level));
    // Indexes from kStrength, so the six stats must follow it in the order of the growth table,
    // which kGains also follows.
    for (size_t i = 0; i < traits_.stats.size(); ++i) stats[kStrength + i] = Grow(traits_.stats[i], DrawB(level));

    // The new maximum raises the present value by as much as it grew.
    stats[kHP] = SaturatingAdd(stats[kHP], SaturatingSubtract(stats[kMaxHP], before[kMaxHP]));
    if (traits_.usesMP) stats[kMP] = SaturatingAdd(stats[kMP], SaturatingSubtract(stats[kMaxMP], before[kMaxMP]));

    // Zero and negative gains are reported as they are.
    std::vector<std::string> lines;
    lines.push_back(FormatString("%s is now level %i!", GetName(), level));
    lines.push_back(FormatString("Max HP increased by %i.", SaturatingSubtract(stats[kMaxHP], before[kMaxHP])));
    if (traits_.usesMP) {
        lines.push_back(FormatString("Max MP increased by %i.", SaturatingSubtract(stats[kMaxMP], before[kMaxMP])));
    }
    static constexpr std::array<const char*, 6> kGains = {
        "Strength increased by %i.", "Toughness increased by %i.", "Intellect increased by %i.",
        "Cunning increased by %i.",  "Agility increased by %i.",   "Speed increased by %i.",
    };
    for (size_t i = 0; i < kGains.size(); ++i) {
        lines.push_back(FormatString(kGains[i], SaturatingSubtract(stats[kStrength + i], before[kStrength + i])));
    }
    // The report only goes onto the queue; it appears as the message window plays the queue out.
    QueueReport(MessageQueue(), lines);
    return grew;
}

// ---- command window ----

std::vector<PartyMember::PageButton> PartyMember::CommandPage(int32_t page) const {
    std::vector<PageButton> buttons;
    // A button's row is its slot number plus one, so empty slots leave gaps; any page other than 0
    // or 1 has no buttons.
    if (page == 0) {
        const std::array<CommandRow, 4> rows = PageZeroRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].label != nullptr) {
                buttons.push_back({static_cast<int32_t>(i) + 1, rows[i].label, rows[i].command});
            }
        }
    } else if (page == 1) {
        buttons.push_back({1, "Items", kItems});
        // Only the round's leader may run or hand the battle over.
        if (IsLeader()) {
            buttons.push_back({2, "Run", kRun});
            buttons.push_back({3, "Auto", kAuto});
        }
    }
    return buttons;
}

void PartyMember::FillCommandWindow(CommandButtonWindow* window, int32_t page) {
    if (window == nullptr) return;
    // Old buttons go first, so changing page replaces them rather than adding to them.
    window->RemoveButtons();
    window->SetColors(traits_.colours[0], traits_.colours[1], traits_.colours[2]);
    constexpr int32_t kButtonWidth = 107;
    constexpr int32_t kButtonHeight = 33;
    constexpr int32_t kRowPitch = 40;
    for (const PageButton& button : CommandPage(page)) {
        // Worked example: row 4 lands at y 120, and each 33-tall button leaves 7 pixels before the
        // next row.
        window->AddCommandButton(0, (button.row - 1) * kRowPitch, kButtonWidth, kButtonHeight, button.label,
                                 button.command);
    }
}

// ---- status panel ----

void PartyMember::FillCombatDisplay() {
    CharDisplayPanel* panel = GetCharDisplay();
    Battle* battle = GetEngine().combat.battle;
    const ALLEGRO_FONT* font = battle != nullptr ? battle->GetFont() : nullptr;
    // Without a panel or a battle font, nothing is drawn.
    if (panel == nullptr || font == nullptr) return;

    const StatsBlock& stats = GetStats();
    // DrawBaseImage clears the surface, so it comes before the text and the label image.
    panel->DrawBaseImage();
    panel->DrawText(*font, 9, 2, traits_.name);
    // Shows kDisplayedHP, not kHP, over the maximum, so the figure is the displayed value rather
    // than the stat itself.
    panel->DrawText(*font, 3, 19,
                    FormatString("HP %s/%i", FormatNumber4(stats[kMaxHP], stats[kDisplayedHP]), stats[kMaxHP]));
    if (traits_.usesMP) {
        panel->DrawText(*font, 3, 35,
                        FormatString("MP %s/%i", FormatNumber4(stats[kMaxMP], stats[kDisplayedMP]), stats[kMaxMP]));
    }
    // Looked up quietly: the panel is redrawn every tick.
    if (const DataLibrary* library = GetEngine().dataLibrary) {
        if (const BitmapWrapper* label = library->Peek<BitmapWrapper>("Images", "GUI", "Combat", traits_.label)) {
            panel->DrawImage(*label, 19, 53);
        }
    }
}

// ---- the six ----

Corrabel::Corrabel(EngineGlobals& engine) : PartyMember(engine, kCorrabel) {}
Kestivan::Kestivan(EngineGlobals& engine) : PartyMember(engine, kKestivan) {}
Wenmira::Wenmira(EngineGlobals& engine) : PartyMember(engine, kWenmira) {}
Marzipel::Marzipel(EngineGlobals& engine) : PartyMember(engine, kMarzipel) {}
Ismeth::Ismeth(EngineGlobals& engine) : PartyMember(engine, kIsmeth) {}
Solvane::Solvane(EngineGlobals& engine) : PartyMember(engine, kSolvane) {}

std::array<CommandRow, 4> Solvane::PageZeroRows() const {
    // Shift appears only while shiftAvailable is set and shiftCounter is 0 or below. The fourth
    // slot's label follows spellMode, but it orders kSpells either way.
    return {{{"Attack", kAttack},
             {"Defend", kDefend},
             {shiftAvailable && shiftCounter <= 0 ? "Shift" : nullptr, kShift},
             {spellMode ? "Spells" : "Abilities", kSpells}}};
}

namespace {

template <class T>
std::unique_ptr<Character> Make(EngineGlobals& engine) {
    return std::make_unique<T>(engine);
}

struct PartyClassEntry {
    const char* className;
    std::unique_ptr<Character> (*make)(EngineGlobals& engine);
};

constexpr std::array<PartyClassEntry, 6> kPartyClasses = {{
    {"Corrabel", Make<Corrabel>},
    {"Kestivan", Make<Kestivan>},
    {"Wenmira", Make<Wenmira>},
    {"Marzipel", Make<Marzipel>},
    {"Ismeth", Make<Ismeth>},
    {"Solvane", Make<Solvane>},
}};

}  // namespace

// The name must match a kPartyClasses entry exactly, case included; any other name gives nullptr.
std::unique_ptr<Character> CreatePartyMember(EngineGlobals& engine, std::string_view className) {
    for (const PartyClassEntry& entry : kPartyClasses) {
        if (className == entry.className) return entry.make(engine);
    }
    return nullptr;
}
