#pragma once
// Script functions as rows.
//
// Every native function that scripts call is one row of its family's table:
//
//     constexpr ScriptTarget kMaps = ManagerTarget<&EngineData::mapManager>();
//
//     int SetMapDisplayState(ScriptCall& call) {
//         call.Target<MapManager>().SetMapDisplayState(call.args.Number(1) != 0.0);
//         return 0;
//     }
//
//     constexpr ScriptFunctionRow kRows[] = {
//         {"MapM_SetMapDisplayState", "MapM SetMapDisplayState", 1, 1, &kMaps, SetMapDisplayState},
//     };
//
//     ScriptRows MapScriptRows() { return kRows; }   // declared in MapManager.h
//
// The bindings file offers its rows (ScriptRows.h); the composition root's
// family table says when they are registered (RegisterScriptRows).
//
// One dispatcher runs every row, with the checks in this order:
// 1. A target marked `TargetOrder::BeforeCount` is looked up first (the
//    dialogue window is found before the count is read).
// 2. The argument count: below `minArgs` or above `maxArgs` prints the
//    invalid-argument line; `kAnyCount` skips the check.
// 3. The target: a manager that does not exist yet, or an active object that
//    is not set, prints the target's missing line (or nothing, for a silent
//    target); an active object of the wrong kind prints its wrong-kind line.
// 4. The body reads its arguments through `call.args`. When a text it needs
//    is unusable, or a count it allocates for is above the function's cap
//    (`ScriptArgs::CountAtMost`), it returns `kInvalidArguments` and the
//    dispatcher prints the invalid-argument line; otherwise it returns the
//    number of results it pushed.
// 5. No C++ exception leaves the dispatcher: a body that throws one (out of
//    memory, say) prints "<prefix>:  Failed, <what went wrong>\n" and the
//    calling script goes on. Lua's own errors pass through as they are.
//
// Lines are "<prefix>:  Failed, <reason>\n". A row whose function words a
// line differently gives the whole line in `lines` (see ScriptLines), so the
// exact texts scripts and tests rely on stay in the table beside the name.
// A body prints its own failures and warnings through the call (`call.Failf`,
// `call.Warnf`), which puts the row's prefix in front; no body writes to
// standard error itself.
// Families with truly odd rules keep a hand-written body: a row with
// `kAnyCount` and no target hands the body the raw arguments.

#include "core/EngineGlobals.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRows.h"

#include <lua.hpp>

#include <climits>
#include <cstdint>
#include <span>

struct ScriptFunctionRow;

// No count check (for `minArgs`), or no upper bound (for `maxArgs`).
inline constexpr int kAnyCount = -1;
inline constexpr int kNoLimit = INT_MAX;

// What a body returns when a text it needs is unusable: the dispatcher then
// prints the row's invalid-argument line.
inline constexpr int kInvalidArguments = -1;

// What a body is handed: the state, the argument reader, its own row and the
// target the dispatcher found (null for a row without target).
struct ScriptCall {
    lua_State* L;
    ScriptArgs& args;
    const ScriptFunctionRow& row;
    void* target;

    template <class T>
    T& Target() const noexcept {
        return *static_cast<T*>(target);
    }
    // Every line a body prints goes through these; each returns 0 (no
    // results), so a body can end with `return call.Fail(...)`.
    //
    // "<prefix>:  Failed, <reason>\n".
    int Fail(const char* reason) const;
    // The same with a reason formatted as printf formats it.
    [[gnu::format(printf, 2, 3)]] int Failf(const char* format, ...) const;
    // "<prefix>:  Warning, <what>\n": a name that was looked up and missed.
    [[gnu::format(printf, 2, 3)]] int Warnf(const char* format, ...) const;
    // "<prefix>:  <words>\n", for the few lines of the row's shape that say
    // neither "Failed," nor "Warning," first.
    [[gnu::format(printf, 2, 3)]] int Reportf(const char* format, ...) const;
    // The row's invalid-argument line.
    int FailInvalid() const;
    // A line the function words apart from its prefix (another spelling of
    // its name, another separator, or no name at all), given whole with its
    // newline; Linef formats it as printf does.
    int Line(const char* text) const;
    [[gnu::format(printf, 2, 3)]] int Linef(const char* format, ...) const;
};

using ScriptBody = int (*)(ScriptCall& call);

enum class TargetOrder : uint8_t { AfterCount, BeforeCount };

// What a missing target prints.
enum class MissingTarget : uint8_t {
    InvalidLine,  // the row's invalid-argument line (a manager not yet made)
    Reason,       // "<prefix>:  Failed, <missingReason>\n"
    Silent,       // nothing; the function does nothing
};

// How a family finds what its functions act on: a manager, or a manager's
// active object (with an optional kind test).
struct ScriptTarget {
    void* (*find)() = nullptr;  // null result: the target is missing
    MissingTarget whenMissing = MissingTarget::InvalidLine;
    const char* missingReason = nullptr;
    bool (*isKind)(const void* object) = nullptr;  // null: any kind is accepted
    const char* wrongKindReason = nullptr;
    TargetOrder order = TargetOrder::AfterCount;
};

// Whole lines that replace the usual ones for functions that word them
// differently ("LM SetBasePath  Failed, invalid argument list\n"). Null
// fields keep the usual line.
struct ScriptLines {
    const char* invalid = nullptr;
    const char* missing = nullptr;
    const char* wrongKind = nullptr;
};

struct ScriptFunctionRow {
    const char* luaName;
    const char* prefix;  // the lines begin with this and ":  Failed, "
    int minArgs;         // kAnyCount: no count check
    int maxArgs;         // kNoLimit: no upper bound
    const ScriptTarget* target;  // null: the function acts on nothing the dispatcher finds
    ScriptBody body;
    const ScriptLines* lines = nullptr;
    // The words of the invalid-argument line after "Failed, "; null:
    // "invalid argument list".
    const char* invalidReason = nullptr;
};

// The usual lines of a row, overrides applied.
std::string InvalidArgumentLine(const ScriptFunctionRow& row);

// Makes every row a global function of the state (registering a name again
// replaces the earlier function). The rows must outlive the state: tables
// are constants with static storage. A null state registers nothing.
void RegisterScriptRows(lua_State* state, ScriptRows rows);

// The dispatcher itself, for a row that is not registered (tests, benchmarks).
int RunScriptRow(lua_State* L, const ScriptFunctionRow& row);

// ---- targets ----

// A manager kept in the engine record, missing while it is not made yet.
template <auto Field>
void* FindEngineManager() {
    return static_cast<void*>(EngineGlobals::Instance()->*Field);
}

template <auto Field>
constexpr ScriptTarget ManagerTarget(MissingTarget whenMissing = MissingTarget::InvalidLine,
                                     const char* missingReason = nullptr) {
    ScriptTarget target;
    target.find = FindEngineManager<Field>;
    target.whenMissing = whenMissing;
    target.missingReason = missingReason;
    return target;
}

// The body of the many GUI functions that only pass a script's wish on to
// what they act on ("GUIG_Show", "DM_BreakLine"): it calls a method without
// arguments on the row's target. `T` is the class the target finds.
template <class T, void (T::*Method)()>
int CallOnTarget(ScriptCall& call) {
    (call.Target<T>().*Method)();
    return 0;
}

// The functions of a table of rows registered as one family.
template <std::size_t N>
void RegisterScriptRows(lua_State* state, const ScriptFunctionRow (&rows)[N]) {
    RegisterScriptRows(state, std::span<const ScriptFunctionRow>(rows, N));
}
