// The PM_ script functions: scripts read and write fields of live objects by
// (list, item, property), through the PropertyManager's routing.

#include "core/PropertyManager.h"
#include "core/script/ScriptFunction.h"

#include <optional>
#include <string>

namespace {

constexpr ScriptTarget kProperties = ManagerTarget<&EngineData::propertyManager>();

// Reads (list, item, property) from stack positions first to first + 2 and
// routes them. Prints the row's line and gives nothing when the texts are
// unusable or nothing was found.
std::optional<PropertyRef> RouteArguments(ScriptCall& call, int first) {
    const std::string list(call.args.Text(first));
    const std::string item(call.args.Text(first + 1));
    const std::string property(call.args.Text(first + 2));
    if (call.args.Failed()) {
        call.FailInvalid();
        return std::nullopt;
    }
    const PropertyRef ref = call.Target<PropertyManager>().RoutingFunction(list, item, property);
    if (!ref.Found()) {
        call.Fail("pointer was NULL");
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
        case PropertyType::Float: *ref.As<float>(ref.type) = ClampToFloat(value); return true;
        case PropertyType::Double: *ref.As<double>(ref.type) = value; return true;
        default: return false;
    }
}

int PM_GetValue(ScriptCall& call) {
    const std::optional<PropertyRef> ref = RouteArguments(call, 1);
    if (!ref) return 0;
    const std::optional<double> value = ReadPrimitive(*ref);
    if (!value) return call.Fail("pointer was not a primitive");
    lua_pushnumber(call.L, *value);
    return 1;
}

int PM_SetValue(ScriptCall& call) {
    const std::optional<PropertyRef> ref = RouteArguments(call, 2);
    if (!ref) return 0;
    if (!WritePrimitive(*ref, call.args.Number(1))) return call.Fail("pointer was not a primitive");
    return 0;
}

int PM_GetPropertyPointerInteger(ScriptCall& call) {
    const std::optional<PropertyRef> ref = RouteArguments(call, 1);
    if (!ref) return 0;
    if (ref->type != PropertyType::Int && ref->type != PropertyType::Bool) {
        return call.Fail("pointer was not an Integer");
    }
    lua_pushnumber(call.L, *ReadPrimitive(*ref));
    return 1;
}

int PM_SetPropertyPointerInteger(ScriptCall& call) {
    const std::optional<PropertyRef> ref = RouteArguments(call, 2);
    if (!ref) return 0;
    int32_t* field = ref->As<int32_t>(PropertyType::Int);
    if (field == nullptr) return call.Fail("pointer was not an Integer");
    *field = call.args.Int(1);
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"PM_GetValue", "PM GetValue", 3, 3, &kProperties, PM_GetValue},
    {"PM_SetValue", "PM SetValue", 4, 4, &kProperties, PM_SetValue},
    {"PM_GetPropertyPointerInteger", "PM GetPropertyPointer (int)", 3, 3, &kProperties,
     PM_GetPropertyPointerInteger},
    {"PM_SetPropertyPointerInteger", "PM SetPropertyPointer (int)", 4, 4, &kProperties,
     PM_SetPropertyPointerInteger},
};

}  // namespace

ScriptRows PropertyScriptRows() { return kRows; }
