#include "core/PropertyManager.h"

#include <cstdio>
#include <functional>
#include <map>

namespace {

// The routers of every family, by list name. Process-wide, because families
// come into being in any order relative to the manager (the entity manager is
// made before it) and the routers hold no state of their own.
std::map<std::string, PropertyManager::Router, std::less<>>& Routers() {
    static std::map<std::string, PropertyManager::Router, std::less<>> routers;
    return routers;
}

}  // namespace

void PropertyManager::RegisterRouter(const std::string& listName, Router router) {
    if (router == nullptr) {
        Routers().erase(listName);
        return;
    }
    Routers()[listName] = router;
}

PropertyRef PropertyManager::RoutingFunction(const std::string& list, const std::string& item,
                                             const std::string& property) {
    type_ = PropertyType::None;
    const auto& routers = Routers();
    const auto found = routers.find(list);
    if (found == routers.end()) return {};
    PropertyRef ref = found->second(item, property);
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
