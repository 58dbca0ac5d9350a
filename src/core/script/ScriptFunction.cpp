#include "core/script/ScriptFunction.h"

#include <cstdarg>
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

// printf's formatting into `text` (a name of any length fits). False when
// there was no memory for it: the caller ends its arguments before it throws.
bool Format(std::string& text, const char* format, std::va_list arguments) noexcept {
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0) return true;
    try {
        text.assign(static_cast<size_t>(length) + 1, '\0');
    } catch (...) {
        return false;
    }
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return true;
}

// "<prefix>:  <kind><what>\n".
int PrintPrefixed(const ScriptFunctionRow& row, const char* kind, const std::string& what) {
    std::string line(row.prefix);
    line += ":  ";
    line += kind;
    line += what;
    line += '\n';
    return Print(line);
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

// Each formats its variable arguments here, in the function that received
// them, and ends them before anything can throw.
int ScriptCall::Failf(const char* format, ...) const {
    std::string reason;
    std::va_list arguments;
    va_start(arguments, format);
    const bool formatted = Format(reason, format, arguments);
    va_end(arguments);
    if (!formatted) throw std::bad_alloc();
    return PrintPrefixed(row, "Failed, ", reason);
}

int ScriptCall::Warnf(const char* format, ...) const {
    std::string what;
    std::va_list arguments;
    va_start(arguments, format);
    const bool formatted = Format(what, format, arguments);
    va_end(arguments);
    if (!formatted) throw std::bad_alloc();
    return PrintPrefixed(row, "Warning, ", what);
}

int ScriptCall::Reportf(const char* format, ...) const {
    std::string words;
    std::va_list arguments;
    va_start(arguments, format);
    const bool formatted = Format(words, format, arguments);
    va_end(arguments);
    if (!formatted) throw std::bad_alloc();
    return PrintPrefixed(row, "", words);
}

int ScriptCall::FailInvalid() const { return Print(InvalidArgumentLine(row)); }

int ScriptCall::Line(const char* text) const {
    std::fputs(text, stderr);
    return 0;
}

int ScriptCall::Linef(const char* format, ...) const {
    std::string line;
    std::va_list arguments;
    va_start(arguments, format);
    const bool formatted = Format(line, format, arguments);
    va_end(arguments);
    if (!formatted) throw std::bad_alloc();
    return Print(line);
}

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

void RegisterScriptRows(lua_State* state, ScriptRows rows) {
    if (state == nullptr) return;
    for (const ScriptFunctionRow& row : rows) {
        lua_pushlightuserdata(state, const_cast<ScriptFunctionRow*>(&row));
        lua_pushcclosure(state, DispatchRegisteredRow, 1);
        lua_setfield(state, LUA_GLOBALSINDEX, row.luaName);
    }
}
