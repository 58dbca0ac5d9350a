// Script functions of the characters: the "NPC_" family, which configures the
// entity manager's active character, and "NPCSD_SetDialogueSuppression" for
// dialogue characters. Each checks its argument count, then the active
// character, and prints "<prefix> incorrect argument list" or
// "<prefix> Active NPC not set"; none returns a result.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIMovementPackages.h"
#include "world/ai/AIPackages.h"
#include "world/characters/NonPlayingCharacter.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

void FailWith(const char* prefix, const char* reason) { std::fprintf(stderr, "%s %s\n", prefix, reason); }

constexpr const char* kBadArguments = "incorrect argument list";
constexpr const char* kNoCharacter = "Active NPC not set";

// One configuring function: its argument count (-1: not counted), its
// message prefix, and what it does; the action answers false when an
// argument could not be read.
struct CharacterFunction {
    const char* name;
    int argumentCount;
    const char* prefix;
    bool (*apply)(ScriptArgs& args, NonPlayingCharacter& character);
};

int Run(lua_State* L, const CharacterFunction& function) {
    ScriptArgs args(L);
    if (function.argumentCount >= 0 && !args.Exactly(function.argumentCount)) {
        FailWith(function.prefix, kBadArguments);
        return 0;
    }
    NonPlayingCharacter* character = ActiveCharacter();
    if (character == nullptr) {
        FailWith(function.prefix, kNoCharacter);
        return 0;
    }
    if (!function.apply(args, *character)) FailWith(function.prefix, kBadArguments);
    return 0;
}

// Reads a text argument; the action fails (and changes nothing) on nil.
template <void (NonPlayingCharacter::*Setter)(std::string_view)>
bool SetText(ScriptArgs& args, NonPlayingCharacter& character) {
    const std::string text(args.Text(1));
    if (args.Failed()) return false;
    (character.*Setter)(text);
    return true;
}

bool SetBoundaryOffsets(ScriptArgs& args, NonPlayingCharacter& c) {
    c.SetBoundaryOffsets(args.Int(1), args.Int(2), args.Int(3), args.Int(4), args.Int(5), args.Int(6));
    return true;
}

bool SetCoordinateData(ScriptArgs& args, NonPlayingCharacter& c) {
    c.SetCoordinateData(args.Int(1), args.Int(2), args.Int(3), args.Int(4), args.Int(5), args.Int(6));
    return true;
}

bool SetPosition(ScriptArgs& args, NonPlayingCharacter& c) {
    c.SetPosition(args.Int(1), args.Int(2), args.Int(3));
    return true;
}

bool SetPositionByImage(ScriptArgs& args, NonPlayingCharacter& c) {
    c.SetPositionByImage(args.Int(1), args.Int(2), args.Int(3));
    return true;
}

bool SetDisplayData(ScriptArgs& args, NonPlayingCharacter& c) {
    c.SetDisplayData(args.Int(1), args.Int(2), args.Int(3), args.Int(4));
    return true;
}

bool AllocateStateVariables(ScriptArgs& args, NonPlayingCharacter& c) {
    c.AllocateStateVariables(args.Int(1));
    return true;
}

bool SetStateVariable(ScriptArgs& args, NonPlayingCharacter& c) {
    const std::string name(args.Text(2));
    if (args.Failed()) return false;
    c.SetStateVariable(args.Int(1), name, args.Int(3));
    return true;
}

bool SetDisplaySuppression(ScriptArgs& args, NonPlayingCharacter& c) {
    c.SetDisplaySuppression(args.Number(1) != 0.0);
    return true;
}

bool ClearAIQueue(ScriptArgs& /*args*/, NonPlayingCharacter& c) {
    c.ClearAIQueue();
    return true;
}

bool SetDialogueSuppression(ScriptArgs& args, NonPlayingCharacter& c) {
    if (c.GetType() != NPCStaticDialogue::kTypeCode) {
        std::fprintf(stderr, "NPCSD_SetDialogueSuppression:  Failed, Active NPC is of the wrong type\n");
        return true;
    }
    static_cast<NPCStaticDialogue&>(c).SetDialogueSuppression(args.Number(1) != 0.0);
    return true;
}

constexpr std::array<CharacterFunction, 12> kFunctions = {{
    {"NPC_SetInternalName", 1, "NPC_SetInternalName:  Failed,", SetText<&NonPlayingCharacter::SetInternalName>},
    {"NPC_SetDialoguePath", 1, "NPC SetDialoguePath:  Failed,", SetText<&NonPlayingCharacter::SetDialoguePath>},
    {"NPC_SetDefaultScript", 1, "NPC SetDefaultScript:  Failed,", SetText<&NonPlayingCharacter::SetDefaultScript>},
    {"NPC_SetBoundaryOffsetsData", 6, "NPC_SetBoundaryOffsetsData:  Failed,", SetBoundaryOffsets},
    {"NPC_SetCoordinateData", 6, "NPC SetCoordinateData:  Failed,", SetCoordinateData},
    {"NPC_SetPositionData", 3, "NPC SetPositionData:  Failed,", SetPosition},
    {"NPC_SetPositionDataByImage", 3, "NPC_SetUpperLeftCornerPositionData:  Failed,", SetPositionByImage},
    {"NPC_SetDisplayData", 4, "NPC SetDisplayData:  Failed,", SetDisplayData},
    {"NPC_AllocateStateVariables", 1, "NPC AllocateStateVariables:  Failed,", AllocateStateVariables},
    {"NPC_SetStateVariable", 3, "NPC SetStateVariable:  Failed,", SetStateVariable},
    {"NPC_SetDisplaySuppression", 1, "NPC_SetDisplaySuppression:  Failed,", SetDisplaySuppression},
    {"NPC_ClearAIQueue", -1, "NPC ClearAIQueue:  Failed,", ClearAIQueue},
}};

constexpr CharacterFunction kDialogueSuppression = {"NPCSD_SetDialogueSuppression", 1,
                                                    "NPCSD_SetDialogueSuppression:  Failed,", SetDialogueSuppression};

template <size_t I>
int CallFunction(lua_State* L) {
    return Run(L, kFunctions[I]);
}

int NPCSD_SetDialogueSuppression(lua_State* L) { return Run(L, kDialogueSuppression); }

// --- NPC_PushAI ----------------------------------------------------------------------

// What one package type needs: its argument count, its line for a wrong
// list, and how it is built (null: it could not be, and the builder said why).
struct PackageType {
    const char* name;
    int argumentCount;
    const char* badArguments;
    std::unique_ptr<AIBasePackage> (*build)(ScriptArgs& args, NonPlayingCharacter& character);
};

std::unique_ptr<AIBasePackage> BuildPath(ScriptArgs& args, NonPlayingCharacter& character) {
    const std::string speedName(args.Text(4));
    if (args.Failed()) {
        std::fprintf(stderr, "NPC PushAI:  -Basic Pathing- Failed, invalid argument list\n");
        return nullptr;
    }
    // The package reads the speed as a double; nothing else will do.
    double* speed = character.PointerRouting(speedName).As<double>(PropertyType::Double);
    if (speed == nullptr) {
        std::fprintf(stderr, "NPC PushAI:  -Basic Pathing- Failed, can't find speed %s\n", speedName.c_str());
        return nullptr;
    }
    auto package = std::make_unique<AIBasePathPackage>();
    package->SyncPointers(AIBasePathPackage::LinkProperties(character, speed));
    package->SetTarget(args.Int(5), args.Int(6));
    return package;
}

std::unique_ptr<AIBasePackage> BuildFollow(ScriptArgs& /*args*/, NonPlayingCharacter& character) {
    auto package = std::make_unique<AIFollowingPackage>();
    package->SyncPointers(AIFollowingPackage::LinkProperties(character));
    return package;
}

std::unique_ptr<AIBasePackage> BuildFrame(ScriptArgs& args, NonPlayingCharacter& character) {
    auto package = std::make_unique<AIFrameSetter>();
    package->SetPointers(&character.AnimTimer, &character.AnimDirection);
    package->SetFrame(args.Int(4), args.Int(5));
    return package;
}

std::unique_ptr<AIBasePackage> BuildScript(ScriptArgs& args, NonPlayingCharacter& /*character*/) {
    const std::string path(args.Text(4));
    if (args.Failed()) {
        std::fprintf(stderr, "NPC PushAI:  -Fire Script- Failed, invalid argument list\n");
        return nullptr;
    }
    auto package = std::make_unique<AIAutoScriptPackage>();
    package->SetScript(path, args.Int(5));
    return package;
}

std::unique_ptr<AIBasePackage> BuildTrail(ScriptArgs& args, NonPlayingCharacter& character) {
    const std::string stationary(args.Text(4));
    const std::string walking(args.Text(5));
    const std::string running(args.Text(6));
    if (args.Failed()) {
        std::fprintf(stderr, "NPC PushAI:  -Trail Target- Failed, invalid argument list\n");
        return nullptr;
    }
    std::unique_ptr<PackedAddressList> addresses =
        AITrailingPackage::BuildSyncPointers(character, stationary, walking, running);
    if (!addresses) {
        std::fprintf(stderr, "NPC_PushAI: -Trail Target- Failed, error in variable gathering\n");
        return nullptr;
    }
    auto package = std::make_unique<AITrailingPackage>();
    package->SyncPointers(*addresses);
    return package;
}

constexpr std::array<PackageType, 5> kPackageTypes = {{
    {"Basic Pathing", 6, "NPC PushAI:  -Basic Pathing- Failed, invalid argument list\n", BuildPath},
    {"Follow Target", 3, "NPC_PushAI:  -Follow Target- Failed, invalid argument list\n", BuildFollow},
    {"Force Frame", 5, "NPC PushAI:  -Force Frame- Failed, invalid argument list\n", BuildFrame},
    {"Fire Script", 5, "NPC PushAI:  -Fire Script- Failed, invalid argument list\n", BuildScript},
    {"Trail Target", 6, "NPC PushAI:  -Trail Target- Failed, invalid argument list\n", BuildTrail},
}};

int NPC_PushAI(lua_State* L) {
    ScriptArgs args(L);
    constexpr const char* kUndetermined = "NPC PushAI:  Failed, not enough arguments to determine type\n";
    if (!args.AtLeast(3)) return ScriptFail(kUndetermined);
    NonPlayingCharacter* character = ActiveCharacter();
    if (character == nullptr) return ScriptFail("NPC PushAI:  Failed, Active NPC not set\n");
    const std::string entry(args.Text(1));
    const int32_t ticks = args.Int(2);
    const std::string typeName(args.Text(3));
    if (args.Failed()) return ScriptFail(kUndetermined);

    for (const PackageType& type : kPackageTypes) {
        if (typeName != type.name) continue;
        if (!args.Exactly(type.argumentCount)) return ScriptFail(type.badArguments);
        std::unique_ptr<AIBasePackage> package = type.build(args, *character);
        if (!package) return 0;
        AIBasePackage* queued = package.get();
        character->PushAI(entry, ticks, std::move(package), ticks == -1);
        // The AI functions configure the new package next.
        if (AIManager* manager = EngineGlobals::Instance()->aiManager) manager->SetActiveAIObject(queued);
        return 0;
    }
    std::fprintf(stderr, "NPC PushAI:  Failed, could not find type %s\n", typeName.c_str());
    return 0;
}

template <size_t... I>
void RegisterTable(lua_State* state, std::index_sequence<I...>) {
    (RegisterScriptFunction(state, kFunctions[I].name, CallFunction<I>), ...);
}

}  // namespace

void NPC_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterNPCRouter();
    RegisterTable(state, std::make_index_sequence<kFunctions.size()>());
    RegisterScriptFunction(state, "NPC_PushAI", NPC_PushAI);
}

void NPCSD_RegisterBindings(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "NPCSD_SetDialogueSuppression", NPCSD_SetDialogueSuppression);
}
