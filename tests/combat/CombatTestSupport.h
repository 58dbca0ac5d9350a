#pragma once
// A battle without a screen: the party, a few stand-in enemies, and the
// combat message queue, filed in the engine record for the length of a test;
// and readers that turn the queued reports and sprite instructions into
// lines a test can compare.

#include "combat/Battle.h"
#include "combat/Character.h"
#include "combat/GUICMWActionQueue.h"
#include "combat/PartyManager.h"
#include "support/ScriptTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace combattest {

// The battle the combatants see: party members first, then the enemies.
class FakeBattle : public Battle {
public:
    Character* GetCombatant(int32_t index) override;
    Character* FindCombatantById(int32_t id) override;
    // Like the party's draw: no candidate, no number drawn.
    Character* GetRandomEnemy(int32_t command, int32_t argument) override;
    GUICMWActionQueue* GetMessageQueue() override { return &queue; }
    const ALLEGRO_FONT* GetFont() override { return font; }
    void ShowCommandsFor(Character& member) override { shownFor.push_back(member.GetName()); }
    void SetResult(int32_t value) override { result = value; }

    GUICMWActionQueue queue;
    std::vector<std::unique_ptr<Character>> enemies;
    const ALLEGRO_FONT* font = nullptr;
    std::vector<std::string> shownFor;
    int32_t enemyDraws = 0;
    int32_t result = -1;
};

// A fresh engine record with the script host, a party (its script functions
// registered) and the fake battle in the record's combat fields.
class CombatTest : public testsupport::ScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Character& Add(const char* className);
    // A plain combatant standing in for an enemy, numbered after the party.
    Character& AddEnemy(const char* name, int32_t hp);
    // The queued report, taken out of the queue.
    std::vector<std::string> Report();

    std::unique_ptr<PartyManager> party;
    FakeBattle battle;
};

// Each block as one line: "text <characters>" for a run of code 100, "sound
// <name>" for code 21, else the code and its integer arguments.
std::vector<std::string> DecodeReport(GUICMWActionQueue& queue);
// Each instruction as one line: "move x y z", "state <name>", else the code
// and its integer argument; the queue is emptied.
std::vector<std::string> DecodeInstructions(DataBlockQueue& queue);

// The draw at that position (from 0) of the sequence a seed starts, worked
// out apart from the engine's generator: a test compares the generator's
// next number with it to learn how many numbers a step drew.
int SeededDraw(uint32_t seed, int index);

}  // namespace combattest
