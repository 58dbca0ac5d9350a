// The "NPC_WorldEnemy_" script functions: a world enemy's constructor script
// gives it its mobs, ranges and spawn count. They act on the entity manager's
// active character, which must be a world enemy (a plain character carries
// the same type code, so the class itself is asked); otherwise they say so
// and change nothing. Each reads whole numbers and returns nothing.

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/characters/NPCWorldEnemy.h"
#include "world/characters/PlayerTrobin.h"

#include <string>

namespace {

// The entity manager's lookup says itself when there is no active character.
constexpr ScriptTarget kWorldEnemy{
    .find = []() -> void* { return ActiveCharacter(*EngineGlobals::Instance()); },
    .whenMissing = MissingTarget::Silent,
    .isKind = [](const void* object) {
        return dynamic_cast<const NPCWorldEnemy*>(static_cast<const NonPlayingCharacter*>(object)) != nullptr;
    },
};

// The family words its lines its own way: one space after the colon and a
// full stop at the end.
constexpr ScriptLines kMaxSpawnsLines{
    .invalid = "NPC_WorldEnemy_SetMaxSpawns: no spawn number given.\n",
    .wrongKind = "NPC_WorldEnemy_SetMaxSpawns: the active NPC is not a world enemy.\n",
};
constexpr ScriptLines kDetectLines{
    .invalid = "NPC_WorldEnemy_SetDetectRange: no detect range number given.\n",
    .wrongKind = "NPC_WorldEnemy_SetDetectRange: the active NPC is not a world enemy.\n",
};
constexpr ScriptLines kAggroLines{
    .invalid = "NPC_WorldEnemy_SetAggroRange: no aggro range number given.\n",
    .wrongKind = "NPC_WorldEnemy_SetAggroRange: the active NPC is not a world enemy.\n",
};
constexpr ScriptLines kRespawnLines{
    .invalid = "NPC_WorldEnemy_SetRespawnTime: no respawn time number given.\n",
    .wrongKind = "NPC_WorldEnemy_SetRespawnTime: the active NPC is not a world enemy.\n",
};
constexpr ScriptLines kAddMobLines{
    .invalid = "NPC_WorldEnemy_AddMob: no monster prototype name given.\n",
    .wrongKind = "NPC_WorldEnemy_AddMob: the active NPC is not a world enemy.\n",
};

// The target passed the kind test.
NPCWorldEnemy& Enemy(const ScriptCall& call) { return static_cast<NPCWorldEnemy&>(call.Target<NonPlayingCharacter>()); }

int SetMaxSpawns(ScriptCall& call) {
    Enemy(call).SetMaxSpawns(call.args.Int(1));
    return 0;
}

// A range a script sets stays: the first update derives no other. A range
// of 0 or less changes nothing.
template <void (NPCWorldEnemy::*Set)(int32_t) noexcept, void (NPCWorldEnemy::*Keep)() noexcept>
int SetRange(ScriptCall& call) {
    const int32_t range = call.args.Int(1);
    if (range <= 0) return 0;
    NPCWorldEnemy& enemy = Enemy(call);
    (enemy.*Set)(range);
    (enemy.*Keep)();
    return 0;
}

int SetRespawnTime(ScriptCall& call) {
    Enemy(call).SetRespawnTime(call.args.Int(1));
    return 0;
}

int AddMob(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    const int32_t weight = call.args.Has(2) ? call.args.Int(2) : NPCWorldEnemy::kDefaultWeight;
    if (!Enemy(call).AddMob(name, weight)) return call.Line("NPC_WorldEnemy_AddMob: the enemy keeps the most monsters it can; this one is left out.\n");
    return 0;
}

// The count is checked before anything else, with its two lines.
int AddMobCounted(ScriptCall& call) {
    if (call.args.Count() > 2) return call.Line("NPC_WorldEnemy_AddMob: too many arguments given.\n");
    if (call.args.Count() < 1) return call.FailInvalid();
    return AddMob(call);
}

int Setup(ScriptCall&) { return 0; }

constexpr ScriptTarget kAnyCharacter{
    .find = []() -> void* { return ActiveCharacter(*EngineGlobals::Instance()); },
    .whenMissing = MissingTarget::Silent,
};

constexpr ScriptFunctionRow kRows[] = {
    {"NPC_WorldEnemy_SetMaxSpawns", "NPC_WorldEnemy_SetMaxSpawns", 1, 1, &kWorldEnemy, SetMaxSpawns,
     &kMaxSpawnsLines},
    {"NPC_WorldEnemy_SetDetectRange", "NPC_WorldEnemy_SetDetectRange", 1, 1, &kWorldEnemy,
     SetRange<&NPCWorldEnemy::SetDetectRange, &NPCWorldEnemy::KeepDetectRange>,
     &kDetectLines},
    {"NPC_WorldEnemy_SetAggroRange", "NPC_WorldEnemy_SetAggroRange", 1, 1, &kWorldEnemy,
     SetRange<&NPCWorldEnemy::SetAggroRange, &NPCWorldEnemy::KeepAggroRange>,
     &kAggroLines},
    {"NPC_WorldEnemy_SetRespawnTime", "NPC_WorldEnemy_SetRespawnTime", 1, 1, &kWorldEnemy, SetRespawnTime,
     &kRespawnLines},
    {"NPC_WorldEnemy_AddMob", "NPC_WorldEnemy_AddMob", kAnyCount, kAnyCount, &kWorldEnemy, AddMobCounted,
     &kAddMobLines},
    {"NPC_WorldEnemy_Setup", "NPC_WorldEnemy_Setup", kAnyCount, kAnyCount, &kAnyCharacter, Setup},
};

}  // namespace

ScriptRows WorldEnemyScriptRows() { return kRows; }
