#include "core/script/ScriptVariableBindings.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"
#include "core/script/ScriptVariableList.h"
#include "world/maps/MapManager.h"
#include "world/characters/NonPlayingCharacter.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace {

enum Operation : int { kAddI, kAddA, kDelete, kGetI, kGetA, kSetI, kSetA, kOperationCount };

struct OperationInfo {
    const char* name;
    int argumentCount;
};

constexpr std::array<OperationInfo, kOperationCount> kOperations = {{
    {"AddScriptVariableI", 2},
    {"AddScriptVariableA", 2},
    {"DeleteScriptVariable", 1},
    {"GetScriptVariableI", 1},
    {"GetScriptVariableA", 1},
    {"SetScriptVariableI", 2},
    {"SetScriptVariableA", 2},
}};

enum FamilyIndex : int { kNPC, kEnv, kGlobal, kFamilyCount };

struct Family {
    const char* prefix;
    ScriptVariableList* (*store)();
    // The NPC_ functions act on an active object and say so when it is
    // missing; the other stores have no line of their own for that.
    bool hasActiveObject;
};

constexpr std::array<Family, kFamilyCount> kFamilies = {{
    {"NPC", ActiveNPCVariables, true},
    {"Env", MapVariables, false},
    {"Global", GlobalVariables, false},
}};

int FailArgumentList(const Family& family, const OperationInfo& operation) {
    std::fprintf(stderr, "%s %s:  Failed, invalid argument list\n", family.prefix, operation.name);
    return 0;
}

int FailNoStore(const Family& family, const OperationInfo& operation) {
    if (!family.hasActiveObject) return FailArgumentList(family, operation);
    std::fprintf(stderr, "%s %s:  Failed, Active NPC not set\n", family.prefix, operation.name);
    return 0;
}

// Performs one operation on a store whose arguments have been checked.
int Apply(lua_State* L, Operation op, ScriptVariableList& store, const std::string& name, ScriptArgs& args,
          const std::string& text) {
    switch (op) {
        case kAddI:
            store.AddInt(name, args.Number(2));
            break;
        case kAddA:
            store.AddString(name, text);
            break;
        case kDelete:
            store.Delete(name);
            break;
        case kGetI:
            lua_pushnumber(L, store.GetInt(name));
            return 1;
        case kGetA: {
            const std::string* value = store.GetString(name);
            if (value != nullptr) {
                lua_pushstring(L, value->c_str());
            } else {
                lua_pushnil(L);
            }
            return 1;
        }
        case kSetI:
            store.SetInt(name, args.Number(2));
            break;
        case kSetA:
            store.SetString(name, text);
            break;
        case kOperationCount:
            return 0;
    }
    // The changing functions answer 1 whether or not the variable existed.
    lua_pushnumber(L, 1);
    return 1;
}

int Run(lua_State* L, FamilyIndex familyIndex, Operation op) {
    const Family& family = kFamilies[familyIndex];
    const OperationInfo& operation = kOperations[op];
    ScriptArgs args(L);

    // Every NPC_ function but the first asks for the active character before
    // it counts its arguments; scripts see which line comes first.
    const bool storeFirst = family.hasActiveObject && op != kAddI;
    ScriptVariableList* store = storeFirst ? family.store() : nullptr;
    if (storeFirst && store == nullptr) return FailNoStore(family, operation);
    if (!args.Exactly(operation.argumentCount)) return FailArgumentList(family, operation);
    if (!storeFirst) {
        store = family.store();
        if (store == nullptr) return FailNoStore(family, operation);
    }

    const std::string name(args.Text(1));
    const bool takesText = op == kAddA || op == kSetA;
    const std::string text = takesText ? std::string(args.Text(2)) : std::string();
    if (args.Failed()) return FailArgumentList(family, operation);
    return Apply(L, op, *store, name, args, text);
}

template <FamilyIndex F, Operation O>
int ScriptFunction(lua_State* L) {
    return Run(L, F, O);
}

template <FamilyIndex F, int... O>
void RegisterFamily(lua_State* state, std::integer_sequence<int, O...>) {
    const std::string prefix = std::string(kFamilies[F].prefix) + "_";
    (RegisterScriptFunction(state, (prefix + kOperations[O].name).c_str(),
                            ScriptFunction<F, static_cast<Operation>(O)>),
     ...);
}

}  // namespace

// The active character's own store; the map's store belongs to the map
// manager.
ScriptVariableList* ActiveNPCVariables() {
    NonPlayingCharacter* character = ActiveCharacter();
    return character != nullptr ? &character->GetScriptVariables() : nullptr;
}

ScriptVariableList* MapVariables() {
    MapManager* maps = EngineGlobals::Instance()->mapManager;
    return maps != nullptr ? &maps->GetEnvironmentVariables() : nullptr;
}

ScriptVariableList* GlobalVariables() { return EngineGlobals::Instance()->globalVariables; }

void RegisterScriptVariableBindings(lua_State* state) {
    if (state == nullptr) return;
    const auto operations = std::make_integer_sequence<int, kOperationCount>();
    RegisterFamily<kNPC>(state, operations);
    RegisterFamily<kEnv>(state, operations);
    RegisterFamily<kGlobal>(state, operations);
}
