#include "core/PropertyManager.h"

#include "core/EngineGlobals.h"

#include <cstdio>

// The routers live in the record, not in the manager: families come into
// being in any order relative to the manager (the entity manager is made
// before it), and the routers hold no state of their own.
void PropertyManager::RegisterRouter(EngineGlobals& g, const std::string& listName, Router router) {
    auto& routers = g.propertyRouters;
    if (router == nullptr) {
        routers.erase(listName);
        return;
    }
    routers[listName] = router;
}

PropertyRef PropertyManager::RoutingFunction(const std::string& list, const std::string& item,
                                             const std::string& property) {
    type_ = PropertyType::None;
    const auto& routers = engine_.propertyRouters;
    const auto found = routers.find(list);
    if (found == routers.end()) return {};
    PropertyRef ref = found->second(engine_, item, property);
    // A router that names a code but no field has found nothing.
    if (ref.address == nullptr) ref = {};
    type_ = ref.type;
    return ref;
}

void PropertyManager::SetPropertyPointerInt(int32_t value, const std::string& list, const std::string& item,
                                            const std::string& property) {
    const PropertyRef ref = RoutingFunction(list, item, property);
    if (!ref.Found()) {
        std::fprintf(stderr, "Set Property Pointer (int):  Warning, pointer was NULL\n");
        return;
    }
    int32_t* field = ref.As<int32_t>(PropertyType::Int);
    if (field == nullptr) {
        std::fprintf(stderr, "Set Property Pointer (int):  Warning, pointer was not an Integer\n");
        return;
    }
    *field = value;
}
