#pragma once
// Property routing: scripts and watching widgets name a field of a live object
// by three texts (list, item, property) and get back its address and what kind
// of value lives there.
//
// Each object family owns the names of its own fields. A family makes them
// reachable by registering one router for its list name, e.g.
//
//     PropertyManager::RegisterRouter(g, "NPC", &RouteActiveNPC);
//
// and the manager never needs to know the family. A router is a plain function
// that finds its owner in the record it is called with when it is called (a
// manager, the active object of a manager, ...), so a router can never
// outlive what it points into;
// when its owner is missing it prints its own line and answers PropertyRef{}.
//
// An address handed out stays valid while its owner lives: families keep the
// fields they route (state variables and the like) in storage that does not
// move, because watchers keep the address and read it on every draw. A router
// that hands out a field of an object that can be destroyed while the engine
// runs (a character, a world object, a widget) names that object as the
// reference's owner, and a reference, or a KeptField, whose owner is gone
// finds nothing: its keeper acts as if it had never been given the field.

#include "core/Lifeline.h"
#include "core/RootObject.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <string>
#include <utility>


// The property type codes: what a routed address points to.
namespace PropertyType {
constexpr int32_t None = 0;            // nothing found
constexpr int32_t Bool = 1;            // bool
constexpr int32_t Int = 2;             // int32_t
constexpr int32_t Text = 3;            // std::string
constexpr int32_t Float = 4;           // float
constexpr int32_t Double = 5;          // double
constexpr int32_t Id = 6;              // an object id (int32_t or uint32_t)
constexpr int32_t Appearance = 10;     // a character's appearance record
constexpr int32_t VariableList = 40;   // ScriptVariableList
constexpr int32_t PhysicsPack = 50;    // BasePhysicsPack
constexpr int32_t Dimensions = 100;    // a dimensions record
constexpr int32_t Coordinates = 101;   // CoordinateRecord
constexpr int32_t AIPackage = 1000;    // an AI package held by the AI manager
constexpr int32_t AIDrawingList = 1200;
constexpr int32_t AIDrawingPackage = 1201;
constexpr int32_t Animation = 1202;
constexpr int32_t Display = -10;       // the player's display image
}  // namespace PropertyType

// A routed field: its type code and its address, always consistent (a null
// address has the code None, so no caller can trust a code without a field),
// and the object it belongs to when that object may go first.
struct PropertyRef {
    int32_t type = PropertyType::None;
    void* address = nullptr;
    LifeWatch owner;

    // Makes a reference of any code; a null field gives the empty reference.
    template <class T>
    static PropertyRef Make(int32_t code, T* field) noexcept {
        if (field == nullptr) return {};
        return {code, static_cast<void*>(field), {}};
    }
    static PropertyRef Bool(bool* field) noexcept { return Make(PropertyType::Bool, field); }
    static PropertyRef Int(int32_t* field) noexcept { return Make(PropertyType::Int, field); }
    static PropertyRef Id(int32_t* field) noexcept { return Make(PropertyType::Id, field); }
    static PropertyRef Id(uint32_t* field) noexcept { return Make(PropertyType::Id, field); }
    static PropertyRef Text(std::string* field) noexcept { return Make(PropertyType::Text, field); }
    static PropertyRef Float(float* field) noexcept { return Make(PropertyType::Float, field); }
    static PropertyRef Double(double* field) noexcept { return Make(PropertyType::Double, field); }

    // The field belongs to the object: kept past this call, the reference
    // finds nothing once the object is destroyed.
    PropertyRef OwnedBy(const RootObject& object) && {
        owner = object.WatchLife();
        return std::move(*this);
    }

    bool Found() const noexcept { return address != nullptr && !owner.IsGone(); }

    // The field as T when the code is `code` (and its owner lives), else
    // null. Ids are read as int32_t whichever signedness their owner keeps
    // them in.
    template <class T>
    T* As(int32_t code) const noexcept {
        return type == code && Found() ? static_cast<T*>(address) : nullptr;
    }
};

// A routed field kept past the call that routed it: it reads as null once the
// object that owns it is gone. Made from a plain address it watches nothing,
// for fields of what lasts as long as the engine.
template <class T>
class KeptField {
public:
    KeptField() noexcept = default;
    // Implicit: wherever a plain address was kept, a field that stays is.
    KeptField(T* field) noexcept : field_(field) {}
    // The reference's field when it has the type code, else none.
    KeptField(const PropertyRef& ref, int32_t code) noexcept : field_(ref.As<T>(code)), owner_(ref.owner) {}

    T* Get() const noexcept { return owner_.IsGone() ? nullptr : field_; }

private:
    T* field_ = nullptr;
    LifeWatch owner_;
};

struct EngineGlobals;

class PropertyManager {
public:
    // Answers one family's properties: `item` names the object where the
    // family has several, `property` the field.
    using Router = PropertyRef (*)(EngineGlobals& g, const std::string& item, const std::string& property);

    // Routes through the routers filed in the record.
    explicit PropertyManager(EngineGlobals& engine) noexcept : engine_(engine) {}

    // Files a family's router under its list name in the record; registering
    // a name again replaces the router, a null router removes the name. A
    // reset of the record forgets every router.
    static void RegisterRouter(EngineGlobals& g, const std::string& listName, Router router);

    void SetType(int32_t code) noexcept { type_ = code; }
    // The type code of the last routing; meaningful right after a routing call.
    int32_t GetType() const noexcept { return type_; }

    // The field that (list, item, property) names; an unknown list gives the
    // empty reference. Every call overwrites the type code.
    PropertyRef RoutingFunction(const std::string& list, const std::string& item,
                                const std::string& property);

    // Writes an int32 field, refusing anything that is not one.
    void SetPropertyPointerInt(int32_t value, const std::string& list, const std::string& item,
                               const std::string& property);

private:
    EngineGlobals& engine_;
    int32_t type_ = PropertyType::None;
};

// "PM_GetValue", "PM_SetValue", "PM_GetPropertyPointerInteger" and
// "PM_SetPropertyPointerInteger" (PropertyBindings.cpp).
ScriptRows PropertyScriptRows();
