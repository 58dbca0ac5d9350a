#pragma once
// Argument reading for script functions.
//
// Every native function that scripts call is a row over one dispatcher (see
// ScriptFunction.h); the row's body reads its arguments through ScriptArgs:
//
//     int AddResponse(ScriptCall& call) {
//         const std::string_view text = call.args.Text(1);
//         if (call.args.Failed()) return kInvalidArguments;
//         call.Target<GUIDialogueManager>().QueueResponse(text, call.args.Int(2));
//         return 0;
//     }
//
// The rules the helpers carry, so that no function has to repeat them:
// - Texts: `Text(i)` gives the value at stack position i (counted from 1) as a
//   text. Strings are taken as they are and numbers are turned into text the
//   way Lua does it. Anything else (nil, a table, a boolean, a function) or a
//   position past the last argument cannot be a text: the reader remembers the
//   failure and returns an empty view, and the body, after reading all its
//   texts, asks `Failed()` once and returns kInvalidArguments. So a script
//   that hands over nil never crashes the engine and the function does nothing.
//   The view points into the Lua stack and stays valid until the function
//   returns; copy it (std::string) to keep it longer. A text ends at its first
//   zero byte, as the engine's texts always have.
// - Numbers: `Number(i)` keeps Lua's own conversion (a numeric string reads as
//   its value, anything non-numeric or missing reads as 0); numbers never fail.
//   `Float(i)` narrows to float for the many 32-bit fields.
// - Integers: `Int(i)` truncates toward zero and clamps to the int range, and
//   NaN reads as 0, so a huge or broken number from a script cannot become
//   undefined behaviour.
// - Results are pushed with lua_pushnumber (integers too) and lua_pushstring;
//   the body returns how many it pushed.
//
// Everything here is inline: these run on every script call and must add
// nothing measurable to the cost of crossing from Lua into the engine.

#include "core/NumberConversion.h"

#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text at stack position `index`, or nothing when the value there is not a
// string or a number (or the position is past the last argument).
inline std::optional<std::string> ReadText(lua_State* L, int index) {
    if (index < 1 || index > lua_gettop(L)) return std::nullopt;
    const char* text = lua_tolstring(L, index, nullptr);
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

// Reads a script function's arguments by stack position and remembers whether
// a required text was unusable. Cheap to make: it holds the state, the count
// and one flag.
class ScriptArgs {
public:
    explicit ScriptArgs(lua_State* L) noexcept : L_(L), count_(lua_gettop(L)) {}

    // The number of arguments the script passed.
    int Count() const noexcept { return count_; }
    bool Exactly(int n) const noexcept { return count_ == n; }
    bool AtLeast(int n) const noexcept { return count_ >= n; }
    // True when a value is present at the position (nil counts as present).
    bool Has(int index) const noexcept { return index >= 1 && index <= count_; }

    // The text at `index`; an unusable value records the failure and reads "".
    // (Not noexcept: turning a number into text allocates inside Lua, and a
    // Lua error unwinds as a C++ exception.)
    std::string_view Text(int index) {
        const char* text = Has(index) ? lua_tolstring(L_, index, nullptr) : nullptr;
        if (text == nullptr) {
            failed_ = true;
            return {};
        }
        return std::string_view(text);
    }

    // Lua's number conversion: non-numeric or missing values read as 0.
    double Number(int index) const noexcept { return Has(index) ? lua_tonumber(L_, index) : 0.0; }
    // Narrowed to float; values beyond the float range become infinities
    // rather than an undefined conversion.
    float Float(int index) const noexcept { return ClampToFloat(Number(index)); }
    int32_t Int(int index) const noexcept { return ClampToInt(Number(index)); }
    // A count or size the engine allocates for (slots, rows, a canvas): read
    // as Int(), but a value above `cap` is unusable like a missing text, so
    // the function prints its invalid-argument line and does nothing. Each
    // function states its cap beside itself; values below 1 keep whatever
    // meaning the function gives them.
    int32_t CountAtMost(int index, int32_t cap) noexcept {
        const int32_t value = Int(index);
        if (value > cap) failed_ = true;
        return value;
    }

    // True when any Text() or CountAtMost() read failed; the function then
    // prints its own line.
    bool Failed() const noexcept { return failed_; }

private:
    lua_State* L_;
    int count_;
    bool failed_ = false;
};

// Pushes a text result; a missing text is pushed as nil.
inline void PushText(lua_State* L, const std::optional<std::string>& text) {
    if (text) {
        lua_pushstring(L, text->c_str());
    } else {
        lua_pushnil(L);
    }
}
