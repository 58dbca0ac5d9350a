// Script functions of the entity manager: the EM_ family and the older names
// that scripts may still use. None returns a result.

#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptFunction.h"
#include "world/entities/EntityManager.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

// The target every EM_ row names, through which each handler reaches the manager with
// call.Target<EntityManager>(); the older-name rows carry null because they only forward.
constexpr ScriptTarget kEntities = ManagerTarget<&EngineData::entityManager>();

// The sub-lists; each also names its entities in the warnings.
constexpr char kNPCList[] = "NPC";
// These are template arguments of RemoveNamed and SetActiveNamed, so they need static storage.
// Each must equal an entry of EntityManager::kSubListNames, or RegisterPointer files the entity
// only in the all-entities list.
constexpr char kObjectList[] = "Object";

// Arguments are a name, a type and an optional constructor script. All are read before the single
// Failed check, so a bad argument anywhere returns kInvalidArguments with nothing created.
int CreateNPC(ScriptCall& call) {
    ScriptArgs& args = call.args;
    const std::string name(args.Text(1));
    const std::string type(args.Text(2));
    const bool withScript = args.AtLeast(3);
    // Without a third argument the script stays empty and is never run.
    const std::string script(withScript ? args.Text(3) : std::string_view{});
    if (args.Failed()) return kInvalidArguments;
    EntityManager& entities = call.Target<EntityManager>();

    std::unique_ptr<RootEntity> npc = entities.CreateOfType(EntityKind::NPC, type, name);
    // Worded with the older name, also when called as EM_NPC_CreateNPC.
    if (!npc) return call.Line("NPCM AddNPC:  Failed, NPC Type was invalid\n");
    // RegisterPointer makes the manager the owner, so the unique_ptr must let go first or it would
    // delete the registered entity on return.
    RootEntity* created = npc.release();
    entities.RegisterPointer(kNPCList, name, created);
    entities.SetActiveEntity(created);
    // The constructor script configures the new character as the active one.
    if (withScript) {
        // With no Lua manager the script is skipped silently and the character stays created and
        // active.
        if (LuaManager* lua = EngineGlobals::Instance()->luaManager) lua->ExecuteScript(script, 1);
    }
    return 0;
}

// The object counterpart of CreateNPC, with no script. An unknown type fails through Failf naming
// it, e.g. "no type Crate found".
int CreateObject(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    const std::string type(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    EntityManager& entities = call.Target<EntityManager>();

    std::unique_ptr<RootEntity> object = entities.CreateOfType(EntityKind::Object, type, name);
    if (!object) return call.Failf("no type %s found", type.c_str());
    RootEntity* created = object.release();
    entities.RegisterPointer(kObjectList, name, created);
    // The new object replaces whatever entity was active.
    entities.SetActiveEntity(created);
    return 0;
}

// EM_NPC_RemoveNPC and EM_OBJ_RemoveObject (name).
template <const char* List>
int RemoveNamed(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    // RemoveEntity unregisters and deletes, parked until the walk ends if one runs. A miss only
    // warns, e.g. "NPC Guard not found", and the call still returns 0.
    if (!call.Target<EntityManager>().RemoveEntity(List, name)) call.Warnf("%s %s not found", List, name.c_str());
    return 0;
}

// EM_NPC_SetActiveNPC and EM_OBJ_SetActiveObject (name): a miss leaves
// nothing active.
template <const char* List, RootEntity* (EntityManager::*Find)(std::string_view) const>
int SetActiveNamed(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    EntityManager& entities = call.Target<EntityManager>();
    // Find is GetNPC or GetObject, so the search stays in one sub list, and "Pemberl" gets no
    // special case here.
    RootEntity* entity = (entities.*Find)(name);
    // Set even on a miss, which clears the active entity before the warning is printed.
    entities.SetActiveEntity(entity);
    if (entity == nullptr) call.Warnf("%s %s not found (Active is now NULL)", List, name.c_str());
    return 0;
}

// The older names: each warns in two lines, then does its successor's work
// (or nothing when there is none); the successor's own lines follow.
int NPCM_AddNPC(ScriptCall& call);
int SetActiveNPCI(ScriptCall& call);
int SetActiveNPCA(ScriptCall& call);
int OBJM_CreateObject(ScriptCall& call);
int OBJM_SetActiveObject(ScriptCall& call);
int OBJM_SetActiveObjectByID(ScriptCall& call);

// Rows 0, 2, 3 and 5 are also the successors of older names and are referenced by position below.
constexpr ScriptFunctionRow kRows[] = {
    {"EM_NPC_CreateNPC", "EM_NPC_CreateNPC", 2, kNoLimit, &kEntities, CreateNPC},
    {"EM_NPC_RemoveNPC", "EM_NPC_RemoveNPC", 1, kNoLimit, &kEntities, RemoveNamed<kNPCList>},
    {"EM_NPC_SetActiveNPC", "EM_NPC_SetActiveNPC", 1, kNoLimit, &kEntities,
     SetActiveNamed<kNPCList, &EntityManager::GetNPC>},
    {"EM_OBJ_CreateObject", "EM_OBJ_CreateObject", 2, 2, &kEntities, CreateObject},
    {"EM_OBJ_RemoveObject", "EM_OBJ_RemoveObject", 1, 1, &kEntities, RemoveNamed<kObjectList>},
    {"EM_OBJ_SetActiveObject", "EM_OBJ_SetActiveObject", 1, kNoLimit, &kEntities,
     SetActiveNamed<kObjectList, &EntityManager::GetObject>},
    {"NPCM_AddNPC", "NPCM AddNPC", kAnyCount, kAnyCount, nullptr, NPCM_AddNPC},
    {"SetActiveNPCI", "SetActiveNPCI", kAnyCount, kAnyCount, nullptr, SetActiveNPCI},
    {"SetActiveNPCA", "SetActiveNPCA", kAnyCount, kAnyCount, nullptr, SetActiveNPCA},
    {"OBJM_CreateObject", "OBJM CreateObject", kAnyCount, kAnyCount, nullptr, OBJM_CreateObject},
    {"OBJM_SetActiveObject", "OBJM SetActiveObject", kAnyCount, kAnyCount, nullptr, OBJM_SetActiveObject},
    {"OBJM_SetActiveObjectByID", "OBJM SetActiveObjectByID", kAnyCount, kAnyCount, nullptr,
     OBJM_SetActiveObjectByID},
};

// References into kRows by position. The static_assert fails the build if reordering the table
// leaves a position holding a different function.
constexpr const ScriptFunctionRow& kCreateNPCRow = kRows[0];
constexpr const ScriptFunctionRow& kSetActiveNPCRow = kRows[2];
constexpr const ScriptFunctionRow& kCreateObjectRow = kRows[3];
constexpr const ScriptFunctionRow& kSetActiveObjectRow = kRows[5];
static_assert(std::string_view(kCreateNPCRow.luaName) == "EM_NPC_CreateNPC" &&
              std::string_view(kSetActiveNPCRow.luaName) == "EM_NPC_SetActiveNPC" &&
              std::string_view(kCreateObjectRow.luaName) == "EM_OBJ_CreateObject" &&
              std::string_view(kSetActiveObjectRow.luaName) == "EM_OBJ_SetActiveObject");

// Prints both lines, then dispatches the successor row through RunScriptRow on the same Lua state,
// so the successor reads the caller's arguments under its own row's settings. Without a successor
// the call ends with 0 after the warning.
int Deprecated(ScriptCall& call, const char* warning, const char* advice, const ScriptFunctionRow* successor) {
    call.Line(warning);
    call.Line(advice);
    return successor != nullptr ? RunScriptRow(call.L, *successor) : 0;
}

// Advice line for the older names whose work no longer exists.
constexpr const char* kNoReplacement = " - No replacement is available.\n";

int NPCM_AddNPC(ScriptCall& call) {
    return Deprecated(call, "Warning:  NPCM_AddNPC.  This function is deprecated.\n",
                      " - Please change it to EM_NPC_CreateNPC.\n", &kCreateNPCRow);
}

int SetActiveNPCI(ScriptCall& call) {
    // Only warns; no entity state changes.
    return Deprecated(call, "Warning:  SetActiveNPCI.  Function is deprecated.\n", kNoReplacement, nullptr);
}

int SetActiveNPCA(ScriptCall& call) {
    return Deprecated(call, "Warning:  SetActiveNPCA.  Function is deprecated.\n",
                      " - Please change it to EM_NPC_SetActiveNPC.\n", &kSetActiveNPCRow);
}

int OBJM_CreateObject(ScriptCall& call) {
    return Deprecated(call, "Warning:  OBJM_CreateObject.  Function is deprecated.\n",
                      " - Please change it to EM_OBJ_CreateObject.\n", &kCreateObjectRow);
}

int OBJM_SetActiveObject(ScriptCall& call) {
    return Deprecated(call, "Warning:  OBJM_SetActiveObject.  Function is deprecated.\n",
                      " - Please change it to EM_OBJ_SetActiveObject.\n", &kSetActiveObjectRow);
}

int OBJM_SetActiveObjectByID(ScriptCall& call) {
    return Deprecated(call, "Warning:  OBJM_SetActiveObjectByID.  Function is deprecated.\n", kNoReplacement,
                      nullptr);
}

}  // namespace

// Exposes the whole table, the older names included.
ScriptRows EntityScriptRows() { return kRows; }
