// The Character_ script functions: the scripts that set up a party member
// (its stats, attack timing and portrait) and the leap scripts that plan a
// combatant's path act on the party's active character, the member added
// last or the combatant whose leap script runs.

#include "combat/Character.h"
#include "combat/LibraryObjectTarget.h"
#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "resources/DataLibrary.h"

#include <string>

namespace {

void* FindActiveCharacter() {
    const PartyManager* party = EngineGlobals::Instance()->combat.partyManager;
    return party != nullptr ? party->GetActiveCharacter() : nullptr;
}

constexpr ScriptTarget kActiveCharacter{
    .find = FindActiveCharacter,
    .whenMissing = MissingTarget::Reason,
    .missingReason = "no Character is Active",
};

int SetBasicProperties(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    call.Target<Character>().SetBasicProperties(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6), a.Int(7),
                                                a.Int(8));
    return 0;
}

int SetAttackAnimProperties(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    call.Target<Character>().SetAttackAnimProperties(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5));
    return 0;
}

int SetFrameWrapperSlot(ScriptCall& call) {
    Character& character = call.Target<Character>();
    // Outside a leap there are no slots to fill.
    if (character.GetFrameWrapperSlots().empty()) return 0;
    const ScriptArgs& a = call.args;
    const int32_t slot = a.Int(1);
    if (!character.SetFrameWrapperSlot(slot, Character::LeapSlot{a.Float(2), a.Float(3), a.Float(4), a.Int(5)})) {
        call.Warnf("slot %d is not between 0 and %d", slot, Character::kLeapSlotCount - 1);
    }
    return 0;
}

int GetMoveData(ScriptCall& call) {
    const Character::MoveData& move = call.Target<Character>().GetMoveData();
    lua_pushnumber(call.L, move.slotCount);
    lua_pushnumber(call.L, move.points.startX);
    lua_pushnumber(call.L, move.points.startY);
    lua_pushnumber(call.L, move.points.targetX);
    lua_pushnumber(call.L, move.points.targetY);
    return 5;
}

int SetUIPortrait(ScriptCall& call) {
    const LibraryPath path = LibraryPath::Read(call.args);
    if (call.args.Failed()) return kInvalidArguments;
    const CatalogueEntry* entry = path.Entry(Library());
    // Nothing at the path: no portrait. Something that is no image: the
    // portrait the member has stays.
    if (entry != nullptr && entry->As<BitmapWrapper>() == nullptr) {
        return call.Fail("active object is not a BitmapWrapper");
    }
    call.Target<Character>().SetUIPortrait(entry != nullptr ? entry->As<BitmapWrapper>() : nullptr);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"Character_SetBasicProperties", "Character_SetBasicProperties", 8, 8, &kActiveCharacter, SetBasicProperties},
    {"Character_SetAttackAnimProperties", "Character_SetAttackAnimProperties", 5, 5, &kActiveCharacter,
     SetAttackAnimProperties},
    {"Character_SetFrameWrapperSlot", "Character_SetFrameWrapperSlot", 5, 5, &kActiveCharacter,
     SetFrameWrapperSlot},
    {"Character_GetMoveData", "Character_GetMoveData", kAnyCount, kAnyCount, &kActiveCharacter, GetMoveData},
    {"Character_SetUIPortrait", "Character_SetUIPortrait", 4, 4, &kActiveCharacter, SetUIPortrait},
};

}  // namespace

ScriptRows CharacterScriptRows() { return kRows; }
