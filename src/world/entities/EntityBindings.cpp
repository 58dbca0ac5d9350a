// Script functions of the entity manager: the EM_ family and the older names
// that scripts may still use. None returns a result.

#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "world/entities/EntityManager.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

EntityManager* Entities(const char* failLine) {
    return RequireManager(EngineGlobals::Instance()->entityManager, failLine);
}

int EM_NPC_CreateNPC(lua_State* L) {
    constexpr const char* kFail = "EM_NPC_CreateNPC:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.AtLeast(2)) return ScriptFail(kFail);
    const std::string name(args.Text(1));
    const std::string type(args.Text(2));
    const bool withScript = args.AtLeast(3);
    const std::string script(withScript ? args.Text(3) : std::string_view{});
    if (args.Failed()) return ScriptFail(kFail);
    EntityManager* entities = Entities(kFail);
    if (entities == nullptr) return 0;

    std::unique_ptr<RootEntity> npc = entities->CreateOfType(EntityKind::NPC, type, name);
    if (!npc) return ScriptFail("NPCM AddNPC:  Failed, NPC Type was invalid\n");
    RootEntity* created = npc.release();
    entities->RegisterPointer("NPC", name, created);
    entities->SetActiveEntity(created);
    // The constructor script configures the new character as the active one.
    if (withScript) {
        if (LuaManager* lua = EngineGlobals::Instance()->luaManager) lua->ExecuteScript(script, 1);
    }
    return 0;
}

int EM_NPC_RemoveNPC(lua_State* L) {
    constexpr const char* kFail = "EM_NPC_RemoveNPC:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    EntityManager* entities = RequireNamed(args, args.AtLeast(1), EngineGlobals::Instance()->entityManager, kFail, name);
    if (entities == nullptr) return 0;
    if (!entities->RemoveEntity("NPC", name)) {
        std::fprintf(stderr, "EM_NPC_RemoveNPC:  Warning, NPC %s not found\n", name.c_str());
    }
    return 0;
}

int EM_NPC_SetActiveNPC(lua_State* L) {
    constexpr const char* kFail = "EM_NPC_SetActiveNPC:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    EntityManager* entities = RequireNamed(args, args.AtLeast(1), EngineGlobals::Instance()->entityManager, kFail, name);
    if (entities == nullptr) return 0;
    RootEntity* npc = entities->GetNPC(name);
    entities->SetActiveEntity(npc);
    if (npc == nullptr) {
        std::fprintf(stderr, "EM_NPC_SetActiveNPC:  Warning, NPC %s not found (Active is now NULL)\n", name.c_str());
    }
    return 0;
}

int EM_OBJ_CreateObject(lua_State* L) {
    constexpr const char* kFail = "EM_OBJ_CreateObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    if (!args.Exactly(2)) return ScriptFail(kFail);
    const std::string name(args.Text(1));
    const std::string type(args.Text(2));
    if (args.Failed()) return ScriptFail(kFail);
    EntityManager* entities = Entities(kFail);
    if (entities == nullptr) return 0;

    std::unique_ptr<RootEntity> object = entities->CreateOfType(EntityKind::Object, type, name);
    if (!object) {
        std::fprintf(stderr, "EM_OBJ_CreateObject:  Failed, no type %s found\n", type.c_str());
        return 0;
    }
    RootEntity* created = object.release();
    entities->RegisterPointer("Object", name, created);
    entities->SetActiveEntity(created);
    return 0;
}

int EM_OBJ_RemoveObject(lua_State* L) {
    constexpr const char* kFail = "EM_OBJ_RemoveObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    EntityManager* entities = RequireNamed(args, args.Exactly(1), EngineGlobals::Instance()->entityManager, kFail, name);
    if (entities == nullptr) return 0;
    if (!entities->RemoveEntity("Object", name)) {
        std::fprintf(stderr, "EM_OBJ_RemoveObject:  Warning, Object %s not found\n", name.c_str());
    }
    return 0;
}

int EM_OBJ_SetActiveObject(lua_State* L) {
    constexpr const char* kFail = "EM_OBJ_SetActiveObject:  Failed, invalid argument list\n";
    ScriptArgs args(L);
    std::string name;
    EntityManager* entities = RequireNamed(args, args.AtLeast(1), EngineGlobals::Instance()->entityManager, kFail, name);
    if (entities == nullptr) return 0;
    RootEntity* object = entities->GetObject(name);
    entities->SetActiveEntity(object);
    if (object == nullptr) {
        std::fprintf(stderr, "EM_OBJ_SetActiveObject:  Warning, Object %s not found (Active is now NULL)\n",
                     name.c_str());
    }
    return 0;
}

// The older names: each warns in two lines, then does its successor's work
// (or nothing when there is none).

int NPCM_AddNPC(lua_State* L) {
    std::fputs("Warning:  NPCM_AddNPC.  This function is deprecated.\n", stderr);
    std::fputs(" - Please change it to EM_NPC_CreateNPC.\n", stderr);
    return EM_NPC_CreateNPC(L);
}

int SetActiveNPCI(lua_State*) {
    std::fputs("Warning:  SetActiveNPCI.  Function is deprecated.\n", stderr);
    std::fputs(" - No replacement is available.\n", stderr);
    return 0;
}

int SetActiveNPCA(lua_State* L) {
    std::fputs("Warning:  SetActiveNPCA.  Function is deprecated.\n", stderr);
    std::fputs(" - Please change it to EM_NPC_SetActiveNPC.\n", stderr);
    return EM_NPC_SetActiveNPC(L);
}

int OBJM_CreateObject(lua_State* L) {
    std::fputs("Warning:  OBJM_CreateObject.  Function is deprecated.\n", stderr);
    std::fputs(" - Please change it to EM_OBJ_CreateObject.\n", stderr);
    return EM_OBJ_CreateObject(L);
}

int OBJM_SetActiveObject(lua_State* L) {
    std::fputs("Warning:  OBJM_SetActiveObject.  Function is deprecated.\n", stderr);
    std::fputs(" - Please change it to EM_OBJ_SetActiveObject.\n", stderr);
    return EM_OBJ_SetActiveObject(L);
}

int OBJM_SetActiveObjectByID(lua_State*) {
    std::fputs("Warning:  OBJM_SetActiveObjectByID.  Function is deprecated.\n", stderr);
    std::fputs(" - No replacement is available.\n", stderr);
    return 0;
}

}  // namespace

void EntityManager::LuaRegistrar(lua_State* state) {
    if (state == nullptr) return;
    RegisterScriptFunction(state, "EM_NPC_CreateNPC", EM_NPC_CreateNPC);
    RegisterScriptFunction(state, "EM_NPC_RemoveNPC", EM_NPC_RemoveNPC);
    RegisterScriptFunction(state, "EM_NPC_SetActiveNPC", EM_NPC_SetActiveNPC);
    RegisterScriptFunction(state, "EM_OBJ_CreateObject", EM_OBJ_CreateObject);
    RegisterScriptFunction(state, "EM_OBJ_RemoveObject", EM_OBJ_RemoveObject);
    RegisterScriptFunction(state, "EM_OBJ_SetActiveObject", EM_OBJ_SetActiveObject);
    RegisterScriptFunction(state, "NPCM_AddNPC", NPCM_AddNPC);
    RegisterScriptFunction(state, "SetActiveNPCI", SetActiveNPCI);
    RegisterScriptFunction(state, "SetActiveNPCA", SetActiveNPCA);
    RegisterScriptFunction(state, "OBJM_CreateObject", OBJM_CreateObject);
    RegisterScriptFunction(state, "OBJM_SetActiveObject", OBJM_SetActiveObject);
    RegisterScriptFunction(state, "OBJM_SetActiveObjectByID", OBJM_SetActiveObjectByID);
}
