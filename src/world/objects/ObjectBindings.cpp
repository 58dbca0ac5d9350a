// Script functions of the world objects: "OBJ_" for any object, and one
// family per kind. Each checks its argument count, then the active object
// (and its kind); none returns a result. Numbers are truncated to integers
// unless they are kept as floats.

#include "world/objects/ObjectBindings.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "resources/BitmapWrapper.h"
#include "resources/DataLibrary.h"
#include "world/objects/ObjectItem.h"
#include "world/objects/ObjectStaticAnimation.h"
#include "world/objects/ObjectStaticTransition.h"

#include <cstdio>
#include <string>

namespace {

// Reported when no object is active; kWrongType is shared by items and animations, while
// transitions get their own wording.
constexpr const char* kNoObject = "Active Object not set";
constexpr const char* kWrongType = "Active Object pointer is of the wrong type";

// A null result is the missing case that kNoObject describes.
void* FindActiveObject() { return static_cast<void*>(ActiveObject(*EngineGlobals::Instance())); }


// The pointer is the ObjectBase* that FindActiveObject gave out, so it is turned back into
// ObjectBase first; dynamic_cast cannot start from void*.
template <class T>
bool IsA(const void* object) {
    return dynamic_cast<const T*>(static_cast<const ObjectBase*>(object)) != nullptr;
}

// Builds, at compile time, a target that finds the active object and accepts it only when it is a
// T, so the rows below can point at it statically.
template <class T>
constexpr ScriptTarget ActiveObjectOf(const char* wrongKindReason) {
    return ScriptTarget{
        .find = FindActiveObject,
        .whenMissing = MissingTarget::Reason,
        .missingReason = kNoObject,
        .isKind = IsA<T>,
        .wrongKindReason = wrongKindReason,
    };
}

// This target has no kind test, so any world object passes.
constexpr ScriptTarget kAnyObject{
    .find = FindActiveObject,
    .whenMissing = MissingTarget::Reason,
    .missingReason = kNoObject,
};
constexpr ScriptTarget kItem = ActiveObjectOf<ObjectItem>(kWrongType);
constexpr ScriptTarget kAnimation = ActiveObjectOf<ObjectStaticAnimation>(kWrongType);
constexpr ScriptTarget kTransition =
    ActiveObjectOf<ObjectStaticTransition>("Active Object is not an ObjectStaticTransition");

// The target as its kind (the target's kind test has passed).
template <class T>
T& Object(const ScriptCall& call) {
    // A static_cast suffices only because the target's kind test ran before the handler; for
    // ObjectBase no conversion happens at all.
    return static_cast<T&>(call.Target<ObjectBase>());
}

// ---- any object ----

template <void (ObjectBase::*Set)(int32_t, int32_t, int32_t) noexcept>
int SetThree(ScriptCall& call) {
    // One handler serves both OBJ_SetCoordinates and OBJ_SetDimensions through the member pointer;
    // the row fixes the count at three, which are truncated to integers and passed in order.
    const ScriptArgs& a = call.args;
    (Object<ObjectBase>(call).*Set)(a.Int(1), a.Int(2), a.Int(3));
    return 0;
}

int SetKillScript(ScriptCall& call) {
    const std::string path(call.args.Text(1));
    // A non-text path stops the call before the object is touched; the code is the second argument
    // as an integer.
    if (call.args.Failed()) return kInvalidArguments;
    Object<ObjectBase>(call).SetKillScript(path, call.args.Int(2));
    return 0;
}

// ---- items ----

int SetItemImage(ScriptCall& call) {
    ScriptArgs& a = call.args;
    const std::string section(a.Text(1));
    const std::string catalogue(a.Text(2));
    const std::string heading(a.Text(3));
    const std::string name(a.Text(4));
    // One Failed check covers all four texts, since each read is recorded in the same args.
    if (a.Failed()) return kInvalidArguments;
    const DataLibrary* library = EngineGlobals::Instance()->dataLibrary;
    BitmapWrapper* image =
        library != nullptr ? library->Get<BitmapWrapper>(section, catalogue, heading, name) : nullptr;
    // A missing library or image only warns: the null is still handed to the item, which stores
    // it, so a failed lookup clears the item's image.
    if (image == nullptr) call.Warnf("image %s not found", name.c_str());
    Object<ObjectItem>(call).SetImage(image);
    return 0;
}

// ---- static animations ----

int SetAnimationData(ScriptCall& call) {
    ScriptArgs& a = call.args;
    const std::string animation(a.Text(1));
    if (a.Failed()) return kInvalidArguments;
    // An unknown animation name is reported by the object itself, which keeps its previous
    // animation.
    Object<ObjectStaticAnimation>(call).SetAnimationData(animation, a.Int(2), a.Int(3), a.Int(4));
    return 0;
}

// ---- transition triggers ----

int AddCircle(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    // The radius is read as an integer, so 2.7 becomes 2.0, while the centre keeps its fractions.
    Object<ObjectStaticTransition>(call).AddCircle(a.Float(1), a.Float(2), static_cast<float>(a.Int(3)));
    return 0;
}

int AddRectangle(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    Object<ObjectStaticTransition>(call).AddRectangle(a.Float(1), a.Float(2), a.Float(3), a.Float(4));
    return 0;
}

int ClearGeometry(ScriptCall& call) {
    // The row accepts any number of arguments, and all of them are ignored.
    Object<ObjectStaticTransition>(call).ClearGeometry();
    return 0;
}

// One handler serves both the level and the entity destination through the member pointer.
template <void (ObjectStaticTransition::*Set)(std::string_view)>
int SetDestinationName(ScriptCall& call) {
    const std::string name(call.args.Text(1));
    if (call.args.Failed()) return kInvalidArguments;
    (Object<ObjectStaticTransition>(call).*Set)(name);
    return 0;
}

int SetCoordinateDestination(ScriptCall& call) {
    const ScriptArgs& a = call.args;
    // The destination point is three integers in order, each truncated.
    Object<ObjectStaticTransition>(call).SetCoordinateDestination(a.Int(1), a.Int(2), a.Int(3));
    return 0;
}

// In each row the two counts bound the accepted number of arguments, and the target chooses which
// object the handler acts on and how a missing or wrong one is reported.
constexpr ScriptFunctionRow kObjectRows[] = {
    {"OBJ_SetCoordinates", "OBJ_SetCoordinates", 3, 3, &kAnyObject, SetThree<&ObjectBase::SetCoordinates>},
    {"OBJ_SetDimensions", "OBJ_SetDimensions", 3, 3, &kAnyObject, SetThree<&ObjectBase::SetDimensions>},
    {"OBJ_SetKillScript", "OBJ_SetKillScript", 2, 2, &kAnyObject, SetKillScript},
};

constexpr ScriptFunctionRow kItemRows[] = {
    {"Hook_OBJI_SetImage", "OBJI_SetImage", 4, 4, &kItem, SetItemImage},
};

constexpr ScriptFunctionRow kAnimationRows[] = {
    {"OBJSA_SetAnimationData", "ObjectStaticAnimation SetAnimationData", 4, 4, &kAnimation, SetAnimationData},
};

constexpr ScriptFunctionRow kTransitionRows[] = {
    {"OBJST_AddCircle", "OBJST_AddCircle", 3, 3, &kTransition, AddCircle},
    {"OBJST_AddRectangle", "OBJST_AddRectangle", 4, 4, &kTransition, AddRectangle},
    {"OBJST_ClearGeometryList", "OBJST_ClearGeometryList", kAnyCount, kAnyCount, &kTransition, ClearGeometry},
    {"OBJST_SetLevelDestination", "OBJST_SetLevelDestination", 1, 1, &kTransition,
     SetDestinationName<&ObjectStaticTransition::SetLevelDestination>},
    {"OBJST_SetEntityDestination", "OBJST_SetEntityDestination", 1, 1, &kTransition,
     SetDestinationName<&ObjectStaticTransition::SetEntityDestination>},
    {"OBJST_SetCoordinateDestination", "OBJST_SetCoordinateDestination", 3, 3, &kTransition,
     SetCoordinateDestination},
};

}  // namespace

// Each accessor hands out its static table, which lives for the whole program.
ScriptRows ObjectScriptRows() { return kObjectRows; }
ScriptRows ItemScriptRows() { return kItemRows; }
ScriptRows StaticAnimationScriptRows() { return kAnimationRows; }
ScriptRows StaticTransitionScriptRows() { return kTransitionRows; }

// Files RouteActiveObject under "Object" with the engine's property manager, so "Object" lookups
// reach the active object's PointerRouting.
void RegisterObjectRouter() { PropertyManager::RegisterRouter(*EngineGlobals::Instance(), "Object", &RouteActiveObject); }
