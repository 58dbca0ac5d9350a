#include "core/script/ScriptFunction.h"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace {

std::string FailLine(const ScriptFunctionRow& row, const char* reason) {
    std::string line(row.prefix);
    line += ":  Failed, ";
    line += reason;
    line += '\n';
    return line;
}

int Print(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    return 0;
}

bool CountFits(const ScriptFunctionRow& row, const ScriptArgs& args) {
    if (row.minArgs == kAnyCount) return true;
    return args.Count() >= row.minArgs && args.Count() <= row.maxArgs;
}

// The target of a row, or null after its line (if any).
void* FindTarget(const ScriptFunctionRow& row, bool& found) {
    const ScriptTarget& target = *row.target;
    void* object = target.find != nullptr ? target.find() : nullptr;
    found = false;
    if (object == nullptr) {
        if (row.lines != nullptr && row.lines->missing != nullptr) {
            std::fputs(row.lines->missing, stderr);
            return nullptr;
        }
        switch (target.whenMissing) {
            case MissingTarget::InvalidLine: Print(InvalidArgumentLine(row)); break;
            case MissingTarget::Reason: Print(FailLine(row, target.missingReason)); break;
            case MissingTarget::Silent: break;
        }
        return nullptr;
    }
    if (target.isKind != nullptr && !target.isKind(object)) {
        if (row.lines != nullptr && row.lines->wrongKind != nullptr) {
            std::fputs(row.lines->wrongKind, stderr);
        } else {
            Print(FailLine(row, target.wrongKindReason));
        }
        return nullptr;
    }
    found = true;
    return object;
}

// The body of a row, with no C++ exception let through into Lua: Lua would
// take it for one of its own errors (a bad_alloc surfaced as "error object is
// not a string") and abandon the rest of the calling script. A failure of the
// engine's own work is the function's failure: one line, no results, and the
// script goes on. Lua's own errors are no std::exception (Lua built as C++
// throws a pointer) and pass through untouched.
int RunBody(ScriptCall& call) {
    try {
        return call.row.body(call);
    } catch (const std::bad_alloc&) {
        return Print(FailLine(call.row, "not enough memory"));
    } catch (const std::length_error&) {
        return Print(FailLine(call.row, "not enough memory"));
    } catch (const std::exception& error) {
        return Print(FailLine(call.row, error.what()));
    }
}

// The one body of every registered function; its row is the closure's upvalue.
int DispatchRegisteredRow(lua_State* L) {
    const auto* row = static_cast<const ScriptFunctionRow*>(lua_touserdata(L, lua_upvalueindex(1)));
    return RunScriptRow(L, *row);
}

}  // namespace

int ScriptCall::Fail(const char* reason) const { return Print(FailLine(row, reason)); }

int ScriptCall::FailInvalid() const { return Print(InvalidArgumentLine(row)); }

std::string InvalidArgumentLine(const ScriptFunctionRow& row) {
    if (row.lines != nullptr && row.lines->invalid != nullptr) return row.lines->invalid;
    return FailLine(row, row.invalidReason != nullptr ? row.invalidReason : "invalid argument list");
}

int RunScriptRow(lua_State* L, const ScriptFunctionRow& row) {
    ScriptArgs args(L);
    void* target = nullptr;
    const bool targetFirst = row.target != nullptr && row.target->order == TargetOrder::BeforeCount;
    if (targetFirst) {
        bool found = false;
        target = FindTarget(row, found);
        if (!found) return 0;
    }
    if (!CountFits(row, args)) return Print(InvalidArgumentLine(row));
    if (row.target != nullptr && !targetFirst) {
        bool found = false;
        target = FindTarget(row, found);
        if (!found) return 0;
    }
    ScriptCall call{L, args, row, target};
    const int results = RunBody(call);
    if (results == kInvalidArguments) return Print(InvalidArgumentLine(row));
    return results;
}

void RegisterScriptRows(lua_State* state, std::span<const ScriptFunctionRow> rows) {
    if (state == nullptr) return;
    for (const ScriptFunctionRow& row : rows) {
        lua_pushlightuserdata(state, const_cast<ScriptFunctionRow*>(&row));
        lua_pushcclosure(state, DispatchRegisteredRow, 1);
        lua_setfield(state, LUA_GLOBALSINDEX, row.luaName);
    }
}
