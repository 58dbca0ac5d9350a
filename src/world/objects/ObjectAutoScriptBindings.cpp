// Script functions of the script-driven objects. "OBJSAS_SetPath" and
// "OBJSAS_SetDelay" configure the entity manager's active object; the six
// variable functions act on the object whose own script is running (the
// script host's caller entity), so they work only from inside that script.

#include "core/EngineGlobals.h"
#include "core/script/LuaManager.h"
#include "core/script/ScriptFunction.h"
#include "world/objects/ObjectBindings.h"
#include "world/objects/ObjectStaticAutoScript.h"

#include <string>

namespace {

void* FindActiveObject() { return static_cast<void*>(ActiveObject(*EngineGlobals::Instance())); }

// The caller entity when it is a script-driven object.
void* FindCaller() {
    const LuaManager* lua = EngineGlobals::Instance()->luaManager;
    RootEntity* caller = lua != nullptr ? lua->GetCallerEntity() : nullptr;
    return static_cast<void*>(dynamic_cast<ObjectStaticAutoScript*>(caller));
}

// Plain static objects share the type code of these, so the kind is told
// by the class itself.
constexpr ScriptTarget kActiveAutoScript{
    .find = FindActiveObject,
    .whenMissing = MissingTarget::Reason,
    .missingReason = "Active Object not set",
    .isKind = [](const void* object) {
        return dynamic_cast<const ObjectStaticAutoScript*>(static_cast<const ObjectBase*>(object)) != nullptr;
    },
    .wrongKindReason = "Active Object is not an ObjectStaticAutoScript",
};

constexpr ScriptTarget kCaller{
    .find = FindCaller,
    .whenMissing = MissingTarget::Reason,
    .missingReason = "script did not have a caller entity",
};

ObjectStaticAutoScript& Active(const ScriptCall& call) {
    return static_cast<ObjectStaticAutoScript&>(call.Target<ObjectBase>());
}

ObjectStaticAutoScript& Caller(const ScriptCall& call) { return call.Target<ObjectStaticAutoScript>(); }

int SetPath(ScriptCall& call) {
    const std::string path(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    // Runs the script at once; the object may be gone afterwards.
    Active(call).SetPath(path);
    return 0;
}

int SetDelay(ScriptCall& call) {
    Active(call).SetDelay(call.args.Int(1));
    return 0;
}

// OBJSAS_AddFloat and OBJSAS_ModFloat (name, value).
template <auto Write>
int WriteFloat(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    (Caller(call).*Write)(name, call.args.Float(2));
    return 0;
}

int GetFloat(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    // The stored float, widened again: 0.3 reads back as 0.30000001192093.
    lua_pushnumber(call.L, static_cast<double>(Caller(call).GetFloat(name)));
    return 1;
}

// OBJSAS_AddString and OBJSAS_ModString (name, text).
template <auto Write>
int WriteString(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    const std::string text(call.args.Text(2));
    if (call.args.Failed()) return kInvalidArguments;
    (Caller(call).*Write)(name, text);
    return 0;
}

int GetString(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    PushText(call.L, Caller(call).GetString(name));
    return 1;
}

constexpr ScriptFunctionRow kRows[] = {
    {"OBJSAS_SetPath", "OBJSAS_SetPath", 1, 1, &kActiveAutoScript, SetPath},
    {"OBJSAS_SetDelay", "OBJSAS_SetDelay", 1, 1, &kActiveAutoScript, SetDelay},
    {"OBJSAS_AddFloat", "OBJSAS_AddFloat", 2, 2, &kCaller, WriteFloat<&ObjectStaticAutoScript::AddFloat>},
    {"OBJSAS_ModFloat", "OBJSAS_ModFloat", 2, 2, &kCaller, WriteFloat<&ObjectStaticAutoScript::ModFloat>},
    {"OBJSAS_GetFloat", "OBJSAS_GetFloat", 1, 1, &kCaller, GetFloat},
    {"OBJSAS_AddString", "OBJSAS_AddString", 2, 2, &kCaller, WriteString<&ObjectStaticAutoScript::AddString>},
    {"OBJSAS_ModString", "OBJSAS_ModString", 2, 2, &kCaller, WriteString<&ObjectStaticAutoScript::ModString>},
    {"OBJSAS_GetString", "OBJSAS_GetString", 1, 1, &kCaller, GetString},
};

}  // namespace

ScriptRows ScriptDrivenObjectScriptRows() { return kRows; }
