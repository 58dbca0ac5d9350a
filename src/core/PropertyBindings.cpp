// The PM_ script functions: scripts read and write fields of live objects by
// (list, item, property), through the PropertyManager's routing.

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"

#include <optional>
#include <string>

namespace {

// One function's three diagnostic lines.
struct FailLines {
    const char* arguments;
    const char* null;
    const char* wrongType;
};

constexpr FailLines kGetValue{"PM GetValue:  Failed, invalid argument list\n",
                              "PM GetValue:  Failed, pointer was NULL\n",
                              "PM GetValue:  Failed, pointer was not a primitive\n"};
constexpr FailLines kSetValue{"PM SetValue:  Failed, invalid argument list\n",
                              "PM SetValue:  Failed, pointer was NULL\n",
                              "PM SetValue:  Failed, pointer was not a primitive\n"};
constexpr FailLines kGetInteger{"PM GetPropertyPointer (int):  Failed, invalid argument list\n",
                                "PM GetPropertyPointer (int):  Failed, pointer was NULL\n",
                                "PM GetPropertyPointer (int):  Failed, pointer was not an Integer\n"};
constexpr FailLines kSetInteger{"PM SetPropertyPointer (int):  Failed, invalid argument list\n",
                                "PM SetPropertyPointer (int):  Failed, pointer was NULL\n",
                                "PM SetPropertyPointer (int):  Failed, pointer was not an Integer\n"};

// Checks the count, reads (list, item, property) from stack positions first to
// first + 2 and routes them. Prints the matching line and gives nothing when
// the arguments are unusable or nothing was found.
std::optional<PropertyRef> RouteArguments(lua_State* L, int count, int first, const FailLines& lines) {
    ScriptArgs args(L);
    if (!args.Exactly(count)) {
        ScriptFail(lines.arguments);
        return std::nullopt;
    }
    PropertyManager* manager = EngineGlobals::Instance()->propertyManager;
    if (manager == nullptr) {
        ScriptFail(lines.arguments);
        return std::nullopt;
    }
    const std::string list(args.Text(first));
    const std::string item(args.Text(first + 1));
    const std::string property(args.Text(first + 2));
    if (args.Failed()) {
        ScriptFail(lines.arguments);
        return std::nullopt;
    }
    const PropertyRef ref = manager->RoutingFunction(list, item, property);
    if (!ref.Found()) {
        ScriptFail(lines.null);
        return std::nullopt;
    }
    return ref;
}

// The value of a bool, int, id, float or double field; nothing for others.
std::optional<double> ReadPrimitive(const PropertyRef& ref) {
    switch (ref.type) {
        case PropertyType::Bool: return *ref.As<bool>(ref.type) ? 1.0 : 0.0;
        case PropertyType::Int:
        case PropertyType::Id: return *ref.As<int32_t>(ref.type);
        case PropertyType::Float: return *ref.As<float>(ref.type);
        case PropertyType::Double: return *ref.As<double>(ref.type);
        default: return std::nullopt;
    }
}

// Stores a script number in a bool, int, id, float or double field; false
// (nothing written) for other kinds.
bool WritePrimitive(const PropertyRef& ref, double value) {
    switch (ref.type) {
        case PropertyType::Bool: *ref.As<bool>(ref.type) = value != 0.0; return true;
        case PropertyType::Int:
        case PropertyType::Id: *ref.As<int32_t>(ref.type) = ClampToInt(value); return true;
        case PropertyType::Float: *ref.As<float>(ref.type) = static_cast<float>(value); return true;
        case PropertyType::Double: *ref.As<double>(ref.type) = value; return true;
        default: return false;
    }
}

int PM_GetValue(lua_State* L) {
    const std::optional<PropertyRef> ref = RouteArguments(L, 3, 1, kGetValue);
    if (!ref) return 0;
    const std::optional<double> value = ReadPrimitive(*ref);
    if (!value) return ScriptFail(kGetValue.wrongType);
    lua_pushnumber(L, *value);
    return 1;
}

int PM_SetValue(lua_State* L) {
    const std::optional<PropertyRef> ref = RouteArguments(L, 4, 2, kSetValue);
    if (!ref) return 0;
    if (!WritePrimitive(*ref, lua_tonumber(L, 1))) return ScriptFail(kSetValue.wrongType);
    return 0;
}

int PM_GetPropertyPointerInteger(lua_State* L) {
    const std::optional<PropertyRef> ref = RouteArguments(L, 3, 1, kGetInteger);
    if (!ref) return 0;
    if (ref->type != PropertyType::Int && ref->type != PropertyType::Bool) {
        return ScriptFail(kGetInteger.wrongType);
    }
    lua_pushnumber(L, *ReadPrimitive(*ref));
    return 1;
}

int PM_SetPropertyPointerInteger(lua_State* L) {
    const std::optional<PropertyRef> ref = RouteArguments(L, 4, 2, kSetInteger);
    if (!ref) return 0;
    int32_t* field = ref->As<int32_t>(PropertyType::Int);
    if (field == nullptr) return ScriptFail(kSetInteger.wrongType);
    *field = ClampToInt(lua_tonumber(L, 1));
    return 0;
}

}  // namespace

void PM_RegisterBindings(lua_State* L) {
    if (L == nullptr) return;
    RegisterScriptFunction(L, "PM_GetValue", PM_GetValue);
    RegisterScriptFunction(L, "PM_SetValue", PM_SetValue);
    RegisterScriptFunction(L, "PM_GetPropertyPointerInteger", PM_GetPropertyPointerInteger);
    RegisterScriptFunction(L, "PM_SetPropertyPointerInteger", PM_SetPropertyPointerInteger);
}
