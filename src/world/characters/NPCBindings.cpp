// Script functions of the characters: the "NPC_" family, which configures the
// entity manager's active character, and "NPCSD_SetDialogueSuppression" for
// dialogue characters. Each checks its argument count, then the active
// character, and prints "<prefix> incorrect argument list" or
// "<prefix> Active NPC not set"; none returns a result.

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptFunction.h"
#include "world/ai/AIManager.h"
#include "world/ai/AIMovementPackages.h"
#include "world/ai/AIPackages.h"
#include "world/characters/NonPlayingCharacter.h"
#include "world/entities/EntityManager.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kBadArguments = "incorrect argument list";
constexpr const char* kNoCharacter = "Active NPC not set";

// The entity manager's active character (the lookup says when there is none).
constexpr ScriptTarget kCharacter{
    .find = []() -> void* { return ActiveCharacter(*EngineGlobals::Instance()); },
    .whenMissing = MissingTarget::Reason,
    .missingReason = kNoCharacter,
};

// The same, for the functions only a dialogue character has.
constexpr ScriptTarget kDialogueCharacter{
    .find = kCharacter.find,
    .whenMissing = MissingTarget::Reason,
    .missingReason = kNoCharacter,
    .isKind = [](const void* object) {
        return static_cast<const NonPlayingCharacter*>(object)->GetType() == NPCStaticDialogue::kTypeCode;
    },
    .wrongKindReason = "Active NPC is of the wrong type",
};

NonPlayingCharacter& Character(const ScriptCall& call) { return call.Target<NonPlayingCharacter>(); }

// Reads a text argument; nil changes nothing.
template <void (NonPlayingCharacter::*Setter)(std::string_view)>
int SetText(ScriptCall& call) {
    const std::string text(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    (Character(call).*Setter)(text);
    return 0;
}

int SetBoundaryOffsets(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Character(call).SetBoundaryOffsets(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6));
    return 0;
}

int SetCoordinateData(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Character(call).SetCoordinateData(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6));
    return 0;
}

int SetPosition(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Character(call).SetPosition(a.Int(1), a.Int(2), a.Int(3));
    return 0;
}

int SetPositionByImage(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Character(call).SetPositionByImage(a.Int(1), a.Int(2), a.Int(3));
    return 0;
}

// The display image is a canvas of its own: no side larger than the
// largest GUI surface.
constexpr int32_t kMaxDisplaySide = 4096;

int SetDisplayData(ScriptCall& call) {
    ScriptArgs& a = call.args;
    const int32_t width = a.CountAtMost(3, kMaxDisplaySide);
    const int32_t height = a.CountAtMost(4, kMaxDisplaySide);
    if (a.Failed()) return kInvalidArguments;
    Character(call).SetDisplayData(a.Int(1), a.Int(2), width, height);
    return 0;
}

// A character keeps a few named states ("St|Walking", "St|Talking"...).
constexpr int32_t kMaxStateVariables = 1024;

int AllocateStateVariables(ScriptCall& call) {
    const int32_t count = call.args.CountAtMost(1, kMaxStateVariables);
    if (call.args.Failed()) return kInvalidArguments;
    Character(call).AllocateStateVariables(count);
    return 0;
}

int SetStateVariable(ScriptCall& call) {
    const std::string name(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    Character(call).SetStateVariable(call.args.Int(1), name, call.args.Int(3));
    return 0;
}

int SetDisplaySuppression(ScriptCall& call) {
    Character(call).SetDisplaySuppression(call.args.Number(1) != 0.0);
    return 0;
}

int ClearAIQueue(ScriptCall& call) {
    Character(call).ClearAIQueue();
    return 0;
}

int SetDialogueSuppression(ScriptCall& call) {
    call.Target<NPCStaticDialogue>().SetDialogueSuppression(call.args.Number(1) != 0.0);
    return 0;
}

// --- NPC_PushAI ----------------------------------------------------------------------

// What one package type needs: its argument count, its line for a wrong
// list (also printed when one of its texts is unusable), and how it is built
// (null: it could not be, and the builder said why unless a text was unusable).
struct PackageType {
    const char* name;
    int argumentCount;
    const char* badArguments;
    std::unique_ptr<AIBasePackage> (*build)(ScriptCall& call, NonPlayingCharacter& character);
};

std::unique_ptr<AIBasePackage> BuildPath(ScriptCall& call, NonPlayingCharacter& character) {
    ScriptArgs& args = call.args;
    const std::string speedName(args.Text(4));
    if (args.Failed()) return nullptr;
    // The package reads the speed as a double; nothing else will do.
    double* speed = character.PointerRouting(speedName).As<double>(PropertyType::Double);
    if (speed == nullptr) {
        call.Reportf("-Basic Pathing- Failed, can't find speed %s", speedName.c_str());
        return nullptr;
    }
    auto package = std::make_unique<AIBasePathPackage>(*EngineGlobals::Instance());
    package->SyncPointers(AIBasePathPackage::LinkProperties(character, speed));
    package->SetTarget(args.Int(5), args.Int(6));
    return package;
}

std::unique_ptr<AIBasePackage> BuildFollow(ScriptCall& /*call*/, NonPlayingCharacter& character) {
    auto package = std::make_unique<AIFollowingPackage>(*EngineGlobals::Instance());
    package->SyncPointers(AIFollowingPackage::LinkProperties(character));
    return package;
}

std::unique_ptr<AIBasePackage> BuildFrame(ScriptCall& call, NonPlayingCharacter& character) {
    const ScriptArgs& args = call.args;
    auto package = std::make_unique<AIFrameSetter>(*EngineGlobals::Instance());
    package->SetPointers(&character.AnimTimer, &character.AnimDirection);
    package->SetFrame(args.Int(4), args.Int(5));
    return package;
}

std::unique_ptr<AIBasePackage> BuildScript(ScriptCall& call, NonPlayingCharacter& /*character*/) {
    ScriptArgs& args = call.args;
    const std::string path(args.Text(4));
    if (args.Failed()) return nullptr;
    auto package = std::make_unique<AIAutoScriptPackage>(*EngineGlobals::Instance());
    package->SetScript(path, args.Int(5));
    return package;
}

std::unique_ptr<AIBasePackage> BuildTrail(ScriptCall& call, NonPlayingCharacter& character) {
    ScriptArgs& args = call.args;
    const std::string stationary(args.Text(4));
    const std::string walking(args.Text(5));
    const std::string running(args.Text(6));
    if (args.Failed()) return nullptr;
    std::unique_ptr<PackedAddressList> addresses =
        AITrailingPackage::BuildSyncPointers(character, stationary, walking, running);
    if (!addresses) {
        call.Line("NPC_PushAI: -Trail Target- Failed, error in variable gathering\n");
        return nullptr;
    }
    auto package = std::make_unique<AITrailingPackage>(*EngineGlobals::Instance());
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

// NPC_PushAI (entry, ticks, type name, ...): the type name decides how many
// arguments follow, so the row only asks for the three that name it.
int PushAI(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string entry(args.Text(1));
    const int32_t ticks = args.Int(2);
    const std::string typeName(args.Text(3));
    if (args.Failed()) return kInvalidArguments;

    for (const PackageType& type : kPackageTypes) {
        if (typeName != type.name) continue;
        if (!args.Exactly(type.argumentCount)) return call.Line(type.badArguments);
        NonPlayingCharacter& character = Character(call);
        std::unique_ptr<AIBasePackage> package = type.build(call, character);
        if (!package) return args.Failed() ? call.Line(type.badArguments) : 0;
        AIBasePackage* queued = package.get();
        character.PushAI(entry, ticks, std::move(package), ticks == -1);
        // The AI functions configure the new package next.
        if (AIManager* manager = EngineGlobals::Instance()->aiManager) manager->SetActiveAIObject(queued);
        return 0;
    }
    return call.Failf("could not find type %s", typeName.c_str());
}

// Each function checks its argument count, then the active character.
constexpr ScriptFunctionRow kRows[] = {
    {"NPC_SetInternalName", "NPC_SetInternalName", 1, 1, &kCharacter,
     SetText<&NonPlayingCharacter::SetInternalName>, nullptr, kBadArguments},
    {"NPC_SetDialoguePath", "NPC SetDialoguePath", 1, 1, &kCharacter,
     SetText<&NonPlayingCharacter::SetDialoguePath>, nullptr, kBadArguments},
    {"NPC_SetDefaultScript", "NPC SetDefaultScript", 1, 1, &kCharacter,
     SetText<&NonPlayingCharacter::SetDefaultScript>, nullptr, kBadArguments},
    {"NPC_SetBoundaryOffsetsData", "NPC_SetBoundaryOffsetsData", 6, 6, &kCharacter, SetBoundaryOffsets, nullptr,
     kBadArguments},
    {"NPC_SetCoordinateData", "NPC SetCoordinateData", 6, 6, &kCharacter, SetCoordinateData, nullptr,
     kBadArguments},
    {"NPC_SetPositionData", "NPC SetPositionData", 3, 3, &kCharacter, SetPosition, nullptr, kBadArguments},
    {"NPC_SetPositionDataByImage", "NPC_SetUpperLeftCornerPositionData", 3, 3, &kCharacter, SetPositionByImage,
     nullptr, kBadArguments},
    {"NPC_SetDisplayData", "NPC SetDisplayData", 4, 4, &kCharacter, SetDisplayData, nullptr, kBadArguments},
    {"NPC_AllocateStateVariables", "NPC AllocateStateVariables", 1, 1, &kCharacter, AllocateStateVariables, nullptr,
     kBadArguments},
    {"NPC_SetStateVariable", "NPC SetStateVariable", 3, 3, &kCharacter, SetStateVariable, nullptr, kBadArguments},
    {"NPC_SetDisplaySuppression", "NPC_SetDisplaySuppression", 1, 1, &kCharacter, SetDisplaySuppression, nullptr,
     kBadArguments},
    {"NPC_ClearAIQueue", "NPC ClearAIQueue", kAnyCount, kAnyCount, &kCharacter, ClearAIQueue, nullptr,
     kBadArguments},
    {"NPC_PushAI", "NPC PushAI", 3, kNoLimit, &kCharacter, PushAI, nullptr, "not enough arguments to determine type"},
};

constexpr ScriptFunctionRow kDialogueRows[] = {
    {"NPCSD_SetDialogueSuppression", "NPCSD_SetDialogueSuppression", 1, 1, &kDialogueCharacter,
     SetDialogueSuppression, nullptr, kBadArguments},
};

}  // namespace

ScriptRows NPCScriptRows() { return kRows; }

ScriptRows NPCDialogueScriptRows() { return kDialogueRows; }

namespace {


}  // namespace

void RegisterNPCRouter() { RegisterNPCRouter(*EngineGlobals::Instance()); }
