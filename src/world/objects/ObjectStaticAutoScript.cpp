/*
 * Runs a Lua script file for this object and keeps the object's named variables. SetPath stores
 * the path and runs the script once with the first-run code. Update then counts down the delay and
 * runs it again with the tick code. Both go through Run, which makes the object the caller entity,
 * wraps the run in an entity walk when there is an entity manager, and then restores the previous
 * caller. Variables sit in a vector searched from the front, so the first of a name wins; Add
 * appends, while Mod and Get only reach a variable that already exists.
 */
#include "world/objects/ObjectStaticAutoScript.h"

#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "world/entities/EntityManager.h"

#include <cstdio>

ObjectStaticAutoScript::ObjectStaticAutoScript(EngineGlobals& engine) : ObjectStaticBase(engine) {}

ObjectStaticAutoScript::~ObjectStaticAutoScript() {
    // Lua may be gone before the object: read it through the record.
    LuaManager* lua = engine_.luaManager;
    // The caller is cleared only while it is still this object, so a caller set for another object
    // is left alone and the host keeps no pointer to a destroyed one.
    if (lua != nullptr && lua->GetCallerEntity() == this) lua->SetCallerEntity(nullptr);
}

void ObjectStaticAutoScript::Update() {
    // An object never given a path never runs.
    if (!path_) return;
    if (delay_ > 0) {
        // Worked case, delay 3 with the countdown at its start of 0: the first Update goes to -1
        // and runs, which leaves the countdown at 3. The next two ticks reach 2 and 1 and return,
        // and the third reaches 0 and runs, so there is one run every 3 ticks.
        --countdown_;
        if (countdown_ > 0) return;
    }
    // The countdown is reset before Run, the last step, because the object must not be touched
    // once its script has run.
    countdown_ = delay_;
    Run(kTickRunCode);
}

void ObjectStaticAutoScript::SetPath(std::string_view path) {
    path_ = std::string(path);
    Run(kFirstRunCode);
}

void ObjectStaticAutoScript::Run(int32_t code) {
    EngineGlobals& g = engine_;
    LuaManager* lua = g.luaManager;
    // Without a script host or a path, the run is skipped with no message.
    if (lua == nullptr || !path_) return;
    // Copies: once the script has run, this object may be gone.
    const std::string script = *path_;
    // Kept so that a run started inside another object's run hands the caller back to that outer
    // object.
    RootEntity* const previous = lua->GetCallerEntity();
    auto run = [lua, this, &script, code, previous] {
        lua->SetCallerEntity(this);
        lua->ExecuteScript(script, code);
        lua->SetCallerEntity(previous);
    };
    // With no entity manager the script runs directly, outside any walk.
    if (g.entityManager != nullptr) {
        g.entityManager->RunAsWalk(run);
    } else {
        run();
    }
}

ObjectStaticAutoScript::Variable* ObjectStaticAutoScript::Find(std::string_view name) {
    for (Variable& variable : variables_) {
        if (variable.name == name) return &variable;
    }
    return nullptr;
}

const ObjectStaticAutoScript::Variable* ObjectStaticAutoScript::Find(std::string_view name) const {
    // The search writes nothing, so one body serves both overloads.
    return const_cast<ObjectStaticAutoScript*>(this)->Find(name);
}

bool ObjectStaticAutoScript::Append(std::string_view name, std::variant<float, std::string> value) {
    // Every entry counts toward the limit, repeated names included.
    if (variables_.size() >= kMaxVariables) {
        std::fprintf(stderr, "ObjectStaticAutoScript:  Failed, an object holds at most %zu variables\n",
                     kMaxVariables);
        return false;
    }
    variables_.push_back(Variable{std::string(name), std::move(value)});
    return true;
}

bool ObjectStaticAutoScript::AddFloat(std::string_view name, float value) { return Append(name, value); }

bool ObjectStaticAutoScript::AddString(std::string_view name, std::string_view text) {
    return Append(name, std::string(text));
}

void ObjectStaticAutoScript::ModFloat(std::string_view name, float value) {
    // The new value replaces whatever kind the variable held, so a text variable becomes a number.
    if (Variable* variable = Find(name)) variable->value = value;
}

void ObjectStaticAutoScript::ModString(std::string_view name, std::string_view text) {
    if (Variable* variable = Find(name)) variable->value = std::string(text);
}

float ObjectStaticAutoScript::GetFloat(std::string_view name) const {
    const Variable* variable = Find(name);
    // get_if yields null when the variable holds the other kind, which leads to the 0 answer.
    const float* value = variable != nullptr ? std::get_if<float>(&variable->value) : nullptr;
    return value != nullptr ? *value : 0.0f;
}

std::optional<std::string> ObjectStaticAutoScript::GetString(std::string_view name) const {
    const Variable* variable = Find(name);
    const std::string* text = variable != nullptr ? std::get_if<std::string>(&variable->value) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}
