/*
 * Defines the twenty-one NPC_, Env_ and Global_ variable functions as three targets, each finding
 * one ScriptVariableList, and one body per operation. After the dispatcher has found the store and
 * checked the count, Run reads the name and, for AddA and SetA, the text. Apply then changes or
 * reads the store and pushes exactly one result.
 */
#include "core/script/ScriptVariableBindings.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "core/script/ScriptVariableList.h"

#include <string>

namespace {

// Null when no owners object is wired in or no character is active; the rows then print "Active
// NPC not set".
void* FindActiveCharacterStore() {
    ScriptVariableOwners* owners = EngineGlobals::Instance()->scriptVariableOwners;
    return owners != nullptr ? owners->ActiveCharacter() : nullptr;
}
void* FindEnvironmentStore() {
    ScriptVariableOwners* owners = EngineGlobals::Instance()->scriptVariableOwners;
    return owners != nullptr ? owners->Environment() : nullptr;
}

// The NPC_ functions say so when there is no active character; every one but
// NPC_AddScriptVariableI asks for it before it counts its arguments, and
// scripts see which line comes first.
constexpr ScriptTarget ActiveCharacterTarget(TargetOrder order) {
    ScriptTarget target;
    target.find = FindActiveCharacterStore;
    target.whenMissing = MissingTarget::Reason;
    target.missingReason = "Active NPC not set";
    target.order = order;
    return target;
}

// With no active NPC and no arguments, NPC_AddScriptVariableI prints the invalid-argument line,
// while NPC_AddScriptVariableA prints "Active NPC not set".
constexpr ScriptTarget kCharacterAfterCount = ActiveCharacterTarget(TargetOrder::AfterCount);
constexpr ScriptTarget kCharacter = ActiveCharacterTarget(TargetOrder::BeforeCount);

// The other stores have no line of their own for a missing store.
constexpr ScriptTarget kEnvironment = [] {
    // Left at the defaults: a missing environment store prints the invalid-argument line, and only
    // after the count check.
    ScriptTarget target;
    target.find = FindEnvironmentStore;
    return target;
}();

constexpr ScriptTarget kGlobal = ManagerTarget<&EngineData::globalVariables>();

enum class Operation { AddI, AddA, Delete, GetI, GetA, SetI, SetA };

// Only these read argument 2 as text; AddI and SetI read it as a number inside Apply.
constexpr bool TakesText(Operation op) { return op == Operation::AddA || op == Operation::SetA; }

// Performs one operation on a store whose arguments have been read.
int Apply(lua_State* L, Operation op, ScriptVariableList& store, const std::string& name, const ScriptArgs& args,
          const std::string& text) {
    switch (op) {
        // Adding appends even when the name exists; the new duplicate stays behind the first one
        // for every lookup.
        case Operation::AddI:
            store.AddInt(name, args.Number(2));
            break;
        case Operation::AddA:
            store.AddString(name, text);
            break;
        case Operation::Delete:
            store.Delete(name);
            break;
        case Operation::GetI:
            // An absent name reads kMissingInt (-100), and a text variable reads 0.
            lua_pushnumber(L, store.GetInt(name));
            return 1;
        case Operation::GetA: {
            // Null for an absent name and for a number variable alike, so scripts get nil for
            // both.
            const std::string* value = store.GetString(name);
            if (value != nullptr) {
                lua_pushstring(L, value->c_str());
            } else {
                lua_pushnil(L);
            }
            return 1;
        }
        // Setting an absent name adds nothing: Env_SetScriptVariableI("x", 5) without x leaves the
        // store as it was and still answers 1.
        case Operation::SetI:
            store.SetInt(name, args.Number(2));
            break;
        case Operation::SetA:
            store.SetString(name, text);
            break;
    }
    // The changing functions answer 1 whether or not the variable existed.
    lua_pushnumber(L, 1);
    return 1;
}

template <Operation Op>
int Run(ScriptCall& call) {
    // Every text is read before the single Failed() check, so that one check covers the name and
    // the text together.
    const std::string name(call.args.Text(1));
    const std::string text = TakesText(Op) ? std::string(call.args.Text(2)) : std::string();
    // Nothing is pushed or changed; the dispatcher prints the row's invalid-argument line.
    if (call.args.Failed()) return kInvalidArguments;
    return Apply(call.L, Op, call.Target<ScriptVariableList>(), name, call.args, text);
}

// Seven rows per store, in one operation order; the stores differ only in target and prefix.
constexpr ScriptFunctionRow kRows[] = {
    {"NPC_AddScriptVariableI", "NPC AddScriptVariableI", 2, 2, &kCharacterAfterCount, Run<Operation::AddI>},
    {"NPC_AddScriptVariableA", "NPC AddScriptVariableA", 2, 2, &kCharacter, Run<Operation::AddA>},
    {"NPC_DeleteScriptVariable", "NPC DeleteScriptVariable", 1, 1, &kCharacter, Run<Operation::Delete>},
    {"NPC_GetScriptVariableI", "NPC GetScriptVariableI", 1, 1, &kCharacter, Run<Operation::GetI>},
    {"NPC_GetScriptVariableA", "NPC GetScriptVariableA", 1, 1, &kCharacter, Run<Operation::GetA>},
    {"NPC_SetScriptVariableI", "NPC SetScriptVariableI", 2, 2, &kCharacter, Run<Operation::SetI>},
    {"NPC_SetScriptVariableA", "NPC SetScriptVariableA", 2, 2, &kCharacter, Run<Operation::SetA>},

    {"Env_AddScriptVariableI", "Env AddScriptVariableI", 2, 2, &kEnvironment, Run<Operation::AddI>},
    {"Env_AddScriptVariableA", "Env AddScriptVariableA", 2, 2, &kEnvironment, Run<Operation::AddA>},
    {"Env_DeleteScriptVariable", "Env DeleteScriptVariable", 1, 1, &kEnvironment, Run<Operation::Delete>},
    {"Env_GetScriptVariableI", "Env GetScriptVariableI", 1, 1, &kEnvironment, Run<Operation::GetI>},
    {"Env_GetScriptVariableA", "Env GetScriptVariableA", 1, 1, &kEnvironment, Run<Operation::GetA>},
    {"Env_SetScriptVariableI", "Env SetScriptVariableI", 2, 2, &kEnvironment, Run<Operation::SetI>},
    {"Env_SetScriptVariableA", "Env SetScriptVariableA", 2, 2, &kEnvironment, Run<Operation::SetA>},

    {"Global_AddScriptVariableI", "Global AddScriptVariableI", 2, 2, &kGlobal, Run<Operation::AddI>},
    {"Global_AddScriptVariableA", "Global AddScriptVariableA", 2, 2, &kGlobal, Run<Operation::AddA>},
    {"Global_DeleteScriptVariable", "Global DeleteScriptVariable", 1, 1, &kGlobal, Run<Operation::Delete>},
    {"Global_GetScriptVariableI", "Global GetScriptVariableI", 1, 1, &kGlobal, Run<Operation::GetI>},
    {"Global_GetScriptVariableA", "Global GetScriptVariableA", 1, 1, &kGlobal, Run<Operation::GetA>},
    {"Global_SetScriptVariableI", "Global SetScriptVariableI", 2, 2, &kGlobal, Run<Operation::SetI>},
    {"Global_SetScriptVariableA", "Global SetScriptVariableA", 2, 2, &kGlobal, Run<Operation::SetA>},
};

}  // namespace

// The table has static storage, so the span outlives every state.
ScriptRows ScriptVariableScriptRows() { return kRows; }
