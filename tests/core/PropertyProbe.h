#pragma once
// A small entity family for the property routing tests: one field of each
// primitive kind and two that are not primitives, reachable through the list
// name "Probe" while a probe is the active one.

#include "core/EngineGlobals.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace probe {

struct Coordinates {
    double values[21] = {};
};

struct Probe : RootEntity {
    Probe() { type = 2999; }
    uint32_t* IdField() { return &id; }

    bool walking = false;
    int32_t health = 7;
    float xPos = 1.5f;
    double xCenter = 2.25;
    std::string name = "Kit";
    Coordinates coord;
};

// The probe the router answers for; null means none is active.
inline Probe*& Active() {
    static Probe* active = nullptr;
    return active;
}

// The item the router was last asked about.
inline std::string& LastItem() {
    static std::string item;
    return item;
}

inline PropertyRef Route(EngineGlobals&, const std::string& item, const std::string& property) {
    LastItem() = item;
    Probe* p = Active();
    if (p == nullptr) {
        std::fprintf(stderr, "Routing Function:  Failed, no Active Probe set\n");
        return {};
    }
    if (property == "St|Walking") return PropertyRef::Bool(&p->walking);
    if (property == "Health") return PropertyRef::Int(&p->health);
    if (property == "UniqueID") return PropertyRef::Id(p->IdField());
    if (property == "XPos") return PropertyRef::Float(&p->xPos);
    if (property == "XCenter") return PropertyRef::Double(&p->xCenter);
    if (property == "Name") return PropertyRef::Text(&p->name);
    if (property == "Coord") return PropertyRef::Make(PropertyType::Coordinates, &p->coord);
    // A careless router: a code but no field.
    if (property == "Broken") return PropertyRef{PropertyType::Int, nullptr, {}};
    return {};
}

// Files the probe router in the engine record and makes `p` the active
// probe for one test; made after the fixture's reset, which forgets the
// router again.
class Scope {
public:
    explicit Scope(Probe* p) {
        PropertyManager::RegisterRouter(*EngineGlobals::Instance(), "Probe", &Route);
        Active() = p;
    }
    ~Scope() { Active() = nullptr; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace probe
