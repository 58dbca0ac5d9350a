/*
 * Keeps script variables in a named list, each variable either a number held as a float or a text.
 * Adds always append. Gets, sets and deletes act on the first variable that Find returns for a
 * name, and a set on an absent name returns false instead of adding one.
 */
#include "core/script/ScriptVariableList.h"

#include "core/NumberConversion.h"

#include <memory>

// Example: 3.7 is stored as 3.7f and GetInt reads 3; 1e40 becomes an infinity and reads the int
// maximum.
ScriptVariable::ScriptVariable(std::string_view name, double value)
    : name_(name), value_(ClampToFloat(value)), isInteger_(true) {}

ScriptVariable::ScriptVariable(std::string_view name, std::string_view text)
    : name_(name), text_(text), isInteger_(false) {}

int32_t ScriptVariable::GetInt() const noexcept { return isInteger_ ? ClampToInt(value_) : 0; }

const std::string* ScriptVariable::GetString() const noexcept { return isInteger_ ? nullptr : &text_; }

void ScriptVariable::SetInt(double value) noexcept {
    isInteger_ = true;
    // The store keeps floats: a value beyond their range becomes an
    // infinity, which the int read then clamps.
    value_ = ClampToFloat(value);
    text_.clear();
    // clear() alone keeps the capacity; shrink_to_fit asks for that storage to be released.
    text_.shrink_to_fit();
}

void ScriptVariable::SetString(std::string_view text) {
    isInteger_ = false;
    // Zeroed so that no stale number stays behind the text.
    value_ = 0.0f;
    text_.assign(text);
}

void ScriptVariableList::AddInt(std::string_view name, double value) {
    variables_.Add(name, std::make_unique<ScriptVariable>(name, value).release());
}

void ScriptVariableList::AddString(std::string_view name, std::string_view text) {
    variables_.Add(name, std::make_unique<ScriptVariable>(name, text).release());
}

void ScriptVariableList::Delete(std::string_view name) { variables_.Remove(name); }

int32_t ScriptVariableList::GetInt(std::string_view name) const {
    const ScriptVariable* variable = Find(name);
    return variable != nullptr ? variable->GetInt() : kMissingInt;
}

const std::string* ScriptVariableList::GetString(std::string_view name) const {
    const ScriptVariable* variable = Find(name);
    return variable != nullptr ? variable->GetString() : nullptr;
}

bool ScriptVariableList::SetInt(std::string_view name, double value) {
    ScriptVariable* variable = Find(name);
    if (variable == nullptr) return false;
    variable->SetInt(value);
    return true;
}

bool ScriptVariableList::SetString(std::string_view name, std::string_view text) {
    ScriptVariable* variable = Find(name);
    if (variable == nullptr) return false;
    variable->SetString(text);
    return true;
}

int ScriptVariableList::Count() const { return variables_.GetCount(); }

// Const, yet it returns a writable variable, so the const getters and the setters share one
// lookup.
ScriptVariable* ScriptVariableList::Find(std::string_view name) const { return variables_.Find(name); }
