// The EP_ script functions: the start-up scripts fill an enemy prototype
// right after DL_RegisterEnemyPrototype made it the catalogue's active
// object. Numbers are truncated to integers; none returns a result.

#include "combat/EnemyPrototype.h"
#include "combat/LibraryObjectTarget.h"

#include <string>

namespace {

// This is the target every row below names: the catalogue's active object taken as an
// EnemyPrototype. One error text covers a missing active object and the other an object of another
// kind.
constexpr ScriptTarget kPrototype =
    LibraryObjectTarget<EnemyPrototype>("Active Prototype not set", "active object is not an EnemyPrototype");

// Images one loading instruction may name, and instructions one prototype
// may hold.
constexpr int32_t kMaxImagesPerInstruction = 256;
constexpr size_t kMaxLoadingInstructions = 64;

EnemyPrototype& Prototype(const ScriptCall& call) { return call.Target<EnemyPrototype>(); }

template <void (EnemyPrototype::*Setter)(std::string_view)>
int SetText(ScriptCall& call) {
    // The text is copied before the failure check, so a bad argument returns kInvalidArguments and
    // leaves the prototype unchanged.
    const std::string text(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    (Prototype(call).*Setter)(text);
    return 0;
}

int SetCombatStats(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Character::StatsBlock stats{};
    stats[Character::kLevel] = a.Int(1);
    // HP and MP are filled alongside their maxima, though the prototype's SetCombatStats reads
    // only the maxima.
    stats[Character::kHP] = stats[Character::kMaxHP] = a.Int(2);
    stats[Character::kMP] = stats[Character::kMaxMP] = a.Int(3);
    // Arguments 4 to 9 are the six traits from kStrength on; for example, argument 6 lands at
    // kStrength + 2.
    for (int32_t i = 0; i < 6; ++i) stats[Character::kStrength + i] = a.Int(4 + i);
    Prototype(call).SetCombatStats(stats);
    return 0;
}

int SetLevelRange(ScriptCall& call) {
    Prototype(call).SetLevelRange(call.args.Int(1), call.args.Int(2));
    return 0;
}

int SetEXPForKill(ScriptCall& call) {
    Prototype(call).SetExperienceForKill(call.args.Int(1));
    return 0;
}

int AddLoadingInstruction(ScriptCall& call) {
    const std::string prefix(call.args.Text(1));
    const int32_t count = call.args.CountAtMost(2, kMaxImagesPerInstruction);
    // Both arguments are read first, so one failure check covers the text and the count.
    if (call.args.Failed()) return kInvalidArguments;
    EnemyPrototype& prototype = Prototype(call);
    // The cap is checked against the prototype's stored list, so one prototype holds at most 64
    // instructions across all calls.
    if (prototype.GetLoadingInstructions().size() >= kMaxLoadingInstructions) {
        return call.Fail("too many loading instructions");
    }
    prototype.AddLoadingInstruction(prefix, count);
    return 0;
}

int SetAttackAnimInstructions(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Prototype(call).SetAttackAnimInstructions(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5));
    return 0;
}

// Each row gives the script name twice, then a pair of numbers that matches the arguments its
// handler reads: 9 for the stats, 5 for the attack timing, 2 for a level range.
constexpr ScriptFunctionRow kRows[] = {
    {"EP_SetCombatName", "EP_SetCombatName", 1, 1, &kPrototype, SetText<&EnemyPrototype::SetCombatName>},
    {"EP_SetLoadingInstructionPath", "EP_SetLoadingInstructionPath", 1, 1, &kPrototype,
     SetText<&EnemyPrototype::SetLoadingInstructionPath>},
    {"EP_SetDeathMessage", "EP_SetDeathMessage", 1, 1, &kPrototype, SetText<&EnemyPrototype::SetDeathMessage>},
    {"EP_SetCombatStats", "EP_SetCombatStats", 9, 9, &kPrototype, SetCombatStats},
    {"EP_SetLevelRange", "EP_SetLevelRange", 2, 2, &kPrototype, SetLevelRange},
    {"EP_SetEXPForKill", "EP_SetEXPForKill", 1, 1, &kPrototype, SetEXPForKill},
    {"EP_SetLoadingString", "EP_SetLoadingString", 1, 1, &kPrototype, SetText<&EnemyPrototype::SetLoadingString>},
    {"EP_AddLoadingInstruction", "EP_AddLoadingInstruction", 2, 2, &kPrototype, AddLoadingInstruction},
    {"EP_SetAttackAnimInstructions", "EP_SetAttackAnimInstructions", 5, 5, &kPrototype,
     SetAttackAnimInstructions},
};

}  // namespace

ScriptRows EnemyPrototypeScriptRows() { return kRows; }
