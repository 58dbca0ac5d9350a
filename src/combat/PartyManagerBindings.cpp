// The PartyManager_ script functions: scripts build the party by class name
// and change it between battles.

#include "combat/PartyManager.h"
#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"

#include <string>

namespace {

void* FindParty() { return EngineGlobals::Instance()->combat.partyManager; }

constexpr ScriptTarget kParty{.find = FindParty, .whenMissing = MissingTarget::Silent};

// A name that is not a text (nil, a table) is a name no class and no member
// has: nothing is added or removed.
std::string NameAt(ScriptCall& call, int index) { return std::string(call.args.Text(index)); }

int AddCharacter(ScriptCall& call) {
    call.Target<PartyManager>().AddCharacter(NameAt(call, 1));
    return 0;
}

int DelCharacter(ScriptCall& call) {
    call.Target<PartyManager>().DelCharacter(NameAt(call, 1));
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"PartyManager_AddCharacter", "PartyManager_AddCharacter", 1, 1, &kParty, AddCharacter},
    // The second value is required and not used.
    {"PartyManager_DelCharacter", "PartyManager_DelCharacter", 2, 2, &kParty, DelCharacter},
    {"PartyManager_ClearParty", "PartyManager_ClearParty", kAnyCount, kAnyCount, &kParty,
     CallOnTarget<PartyManager, &PartyManager::ClearParty>},
    {"PartyManager_RestoreParty", "PartyManager_RestoreParty", kAnyCount, kAnyCount, &kParty,
     CallOnTarget<PartyManager, &PartyManager::RestoreParty>},
};

}  // namespace

ScriptRows PartyScriptRows() { return kRows; }
