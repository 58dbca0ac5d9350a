#pragma once
// Named variables that scripts keep between runs: quest flags, counters,
// names. Every non-player character has a store, the map manager keeps one for
// the map and one store is global.

#include "core/NamedList.h"

#include <cstdint>
#include <string>
#include <string_view>

// One variable: either a number (held as a 32-bit float, as scripts have
// always seen it) or a text.
class ScriptVariable {
public:
    ScriptVariable(std::string_view name, double value);
    ScriptVariable(std::string_view name, std::string_view text);

    const std::string& GetName() const noexcept { return name_; }
    bool IsInteger() const noexcept { return isInteger_; }

    // The number truncated toward zero and clamped to the int range (NaN reads
    // 0); a text variable reads 0.
    int32_t GetInt() const noexcept;
    // The text of a text variable; null for a number variable.
    const std::string* GetString() const noexcept;

    // Turns the variable into a number variable; its text is released.
    void SetInt(double value) noexcept;
    // Turns the variable into a text variable holding a copy of the text.
    void SetString(std::string_view text);

private:
    std::string name_;
    float value_ = 0.0f;
    std::string text_;
    bool isInteger_ = true;
};

// A store of variables by name. Names are case-sensitive; adding a name that
// exists already adds a second variable, and lookups find the first one added.
class ScriptVariableList {
public:
    // What a number read gives for a name that is not stored.
    static constexpr int32_t kMissingInt = -100;

    ScriptVariableList() = default;
    ScriptVariableList(const ScriptVariableList&) = delete;
    ScriptVariableList& operator=(const ScriptVariableList&) = delete;

    void AddInt(std::string_view name, double value);
    void AddString(std::string_view name, std::string_view text);
    // Removes the first variable of that name; nothing when absent.
    void Delete(std::string_view name);

    // kMissingInt when absent.
    int32_t GetInt(std::string_view name) const;
    // Null when absent or a number variable.
    const std::string* GetString(std::string_view name) const;

    // Change the first variable of that name; false, with nothing added, when
    // absent.
    bool SetInt(std::string_view name, double value);
    bool SetString(std::string_view name, std::string_view text);

    int Count() const;

private:
    ScriptVariable* Find(std::string_view name) const;

    BasicNamedList<ScriptVariable> variables_{true};
};
