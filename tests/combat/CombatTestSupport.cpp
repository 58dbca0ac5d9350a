/*
 * Stands in for the battle screen so combat code can be driven without a display. FakeBattle
 * answers combatant lookups from the party manager filed in the engine record and from its own
 * enemy list, and takes the reports in its message queue. CombatTest files the party and the fake
 * battle in the record's combat fields in SetUp and empties them in reverse order in TearDown.
 * DecodeReport and DecodeInstructions drain a queue block by block into comparable strings.
 * SeededDraw replays a sequence from its seed so a test can count how many numbers a step drew.
 */
#include "combat/CombatTestSupport.h"

#include "core/GameRandom.h"
#include "core/PackedBuffer.h"

#include <cstdio>

namespace combattest {

// Party members take indices 0 to partyCount-1 and enemies follow: with two members, index 3 is
// enemies[1]. With no party manager filed, the count is 0 and every index maps to an enemy.
Character* FakeBattle::GetCombatant(int32_t index) {
    PartyManager* party = EngineGlobals::Instance()->combat.partyManager;
    const int32_t partyCount = party != nullptr ? party->GetCount() : 0;
    if (index >= 0 && index < partyCount) return party->GetAt(index);
    // The subtraction is done in 64 bits, so a negative index gives a negative offset and returns
    // nullptr instead of wrapping.
    const int64_t enemy = static_cast<int64_t>(index) - partyCount;
    if (enemy < 0 || enemy >= static_cast<int64_t>(enemies.size())) return nullptr;
    return enemies[static_cast<size_t>(enemy)].get();
}

// The party is searched before the enemies, so an id held by both resolves to the party member.
Character* FakeBattle::FindCombatantById(int32_t id) {
    PartyManager* party = EngineGlobals::Instance()->combat.partyManager;
    for (int32_t i = 0; party != nullptr && i < party->GetCount(); ++i) {
        if (party->GetAt(i)->GetCombatId() == id) return party->GetAt(i);
    }
    for (const auto& enemy : enemies) {
        if (enemy->GetCombatId() == id) return enemy.get();
    }
    return nullptr;
}

// The second argument is ignored; only the command decides which enemies qualify.
Character* FakeBattle::GetRandomEnemy(int32_t command, int32_t) {
    std::vector<Character*> valid;
    for (const auto& enemy : enemies) {
        if (enemy->IsValidTarget(command)) valid.push_back(enemy.get());
    }
    if (valid.empty()) return nullptr;
    ++enemyDraws;
    // The draw is reduced modulo the candidate count: with three candidates a draw of 41 picks
    // valid[2].
    return valid[static_cast<size_t>(GameRand()) % valid.size()];
}

// The script host must be up before the party is made and its script functions are registered; the
// record then points at objects this fixture owns.
void CombatTest::SetUp() {
    ScriptTest::SetUp();
    party = std::make_unique<PartyManager>(g());
    testsupport::RegisterFamilies(L, {PartyScriptRows(), CharacterScriptRows()});
    g().combat.partyManager = party.get();
    g().combat.battle = &battle;
}

// The enemies and the party go before the base teardown, while the engine record they were built
// with still exists.
void CombatTest::TearDown() {
    battle.enemies.clear();
    party.reset();
    ScriptTest::TearDown();
}

Character& CombatTest::Add(const char* className) {
    Character* member = party->AddCharacter(className);
    EXPECT_NE(member, nullptr) << className;
    return *member;
}

// The id continues after the party: with one member, the first enemy gets 1 and the second gets 2.
Character& CombatTest::AddEnemy(const char* name, int32_t hp) {
    auto enemy = std::make_unique<Character>(g());
    enemy->SetName(name);
    enemy->SetKOMessage("<Name> fades away.");
    enemy->SetBasicProperties(hp, 0, 5, 5, 1, 1, 1, 1);
    enemy->SetCombatId(party->GetCount() + static_cast<int32_t>(battle.enemies.size()));
    battle.enemies.push_back(std::move(enemy));
    return *battle.enemies.back();
}

std::vector<std::string> CombatTest::Report() { return DecodeReport(battle.queue); }

// Each block is freed as it is popped, so the queue ends empty. Consecutive code-100 blocks each
// add one character to the same "text " line, so 'H' then 'i' give "text Hi".
std::vector<std::string> DecodeReport(GUICMWActionQueue& queue) {
    std::vector<std::string> lines;
    while (DataBlock* raw = queue.Pop()) {
        const std::unique_ptr<DataBlock> block(raw);
        int32_t position = 0;
        if (block->type == kCmwAddChar) {
            const char c = static_cast<char>(ReadInt32BE(position, block->data));
            // rfind with position 0 is a prefix test: a new text line starts only after a line of
            // another kind.
            if (lines.empty() || lines.back().rfind("text ", 0) != 0) lines.emplace_back("text ");
            lines.back() += c;
            continue;
        }
        if (block->type == kBlockPlayEffect) {
            lines.push_back("sound " + ReadCString(position, block->data));
            continue;
        }
        std::string line = std::to_string(block->type);
        // The argument count comes from the block's code, and each argument is read big-endian,
        // advancing position.
        for (int32_t i = 0; i < CombatMessageArgumentCount(block->type); ++i) {
            line += " " + std::to_string(ReadInt32BE(position, block->data));
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> DecodeInstructions(DataBlockQueue& queue) {
    std::vector<std::string> lines;
    while (DataBlock* raw = queue.Pop()) {
        const std::unique_ptr<DataBlock> block(raw);
        int32_t position = 0;
        char buffer[96];
        switch (block->type) {
            case kFsMoveTo: {
                const float x = ReadFloat32(position, block->data);
                const float y = ReadFloat32(position, block->data);
                const float z = ReadFloat32(position, block->data);
                std::snprintf(buffer, sizeof buffer, "move %g %g %g", static_cast<double>(x), static_cast<double>(y),
                              static_cast<double>(z));
                lines.emplace_back(buffer);
                break;
            }
            case kFsSelectState: lines.push_back("state " + ReadCString(position, block->data)); break;
            case kFsSetFrame:
            case kFsSetDrawFlags:
            case kFsWait:
                lines.push_back(std::to_string(block->type) + " " + std::to_string(ReadInt32BE(position, block->data)));
                break;
            // Unknown codes keep only the code; any payload is skipped.
            default: lines.push_back(std::to_string(block->type)); break;
        }
    }
    return lines;
}

// Seed 1, index 0: state = 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41, so the result is
// 41.
int SeededDraw(uint32_t seed, int index) {
    uint32_t state = seed;
    int value = 0;
    for (int i = 0; i <= index; ++i) {
        // The arithmetic wraps modulo 2^32 because state is unsigned 32-bit.
        state = state * 214013u + 2531011u;
        // Only bits 16 to 30 are kept, so every value lies in 0 to 32767.
        value = static_cast<int>((state >> 16) & 0x7FFFu);
    }
    return value;
}

}  // namespace combattest
