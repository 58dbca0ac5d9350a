#pragma once
// The six characters the player's party is drawn from. They are one family:
// each starts from its own stats and texts, levels up by its own formulas,
// and fills its command window and status panel the same way with its own
// constants. The table of what differs is in PartyClasses.cpp; only Solvane
// adds fields of its own, which steer its command window.

#include "combat/Character.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One recomputed stat at a level-up: b^exponent + factor * b + constant,
// the power term only where an exponent is given.
struct StatGrowth {
    float exponent;  // 0: no power term
    float factor;
    float constant;
};

// A button of page 0 of the command window; a null label leaves its row empty.
struct CommandRow {
    const char* label;
    int32_t command;
};

struct PartyClassTraits {
    const char* className;  // the name scripts add it by
    const char* name;       // shown in the battle and on the status panel
    const char* koMessage;  // stored as it stands
    int32_t hp;
    std::optional<int32_t> mp;  // classes without one keep 1
    int32_t strength, toughness, intellect, cunning, agility, speed;
    int32_t firstThreshold;   // plus 0 to 2 at random
    int32_t thresholdGrowth;  // X = (5 L + growth) L
    bool usesMP;              // MP grows at a level-up and shows on the panel
    StatGrowth maxHP;
    StatGrowth maxMP;
    std::array<StatGrowth, 6> stats;  // Strength to Speed
    const char* fieldSpriteScript;
    const char* label;  // Images/GUI/Combat/<label> on the panel
    std::array<CommandRow, 4> pageZero;
    std::array<CommandColour, 3> colours;
};

class PartyMember : public Character {
public:
    PartyMember(EngineGlobals& engine, const PartyClassTraits& traits);

    const PartyClassTraits& GetTraits() const noexcept { return traits_; }

    void LoadFieldSprite() override;
    void GainExperience(int32_t amount) override;
    void FillCommandWindow(CommandButtonWindow* window, int32_t page) override;
    void FillCombatDisplay() override;

    // The command buttons of the page, with their rows (1 to 4), for a
    // member that is or is not the round's leader.
    struct PageButton {
        int32_t row;
        std::string label;
        int32_t command;
        bool operator==(const PageButton&) const = default;
    };
    std::vector<PageButton> CommandPage(int32_t page) const;

protected:
    virtual std::array<CommandRow, 4> PageZeroRows() const { return traits_.pageZero; }

private:
    // One level up with its report; false when the threshold could not grow
    // any further (the levelling then stops).
    bool LevelUp();

    const PartyClassTraits& traits_;
};

class Corrabel : public PartyMember {
public:
    explicit Corrabel(EngineGlobals& engine);
};
class Kestivan : public PartyMember {
public:
    explicit Kestivan(EngineGlobals& engine);
};
class Wenmira : public PartyMember {
public:
    explicit Wenmira(EngineGlobals& engine);
};
class Marzipel : public PartyMember {
public:
    explicit Marzipel(EngineGlobals& engine);
};
class Ismeth : public PartyMember {
public:
    explicit Ismeth(EngineGlobals& engine);
};

class Solvane : public PartyMember {
public:
    explicit Solvane(EngineGlobals& engine);

    // Nothing in the game changes these; they only steer the command window.
    bool spellMode = false;
    bool shiftAvailable = false;
    int32_t shiftCounter = 0;

protected:
    std::array<CommandRow, 4> PageZeroRows() const override;
};

// A new member of the class with that exact name, or null for any other.
std::unique_ptr<Character> CreatePartyMember(EngineGlobals& engine, std::string_view className);
