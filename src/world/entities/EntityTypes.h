#pragma once
// The scripted entity types the entity manager starts with (EntityTypes.cpp).

#include "world/entities/EntityManager.h"

#include <memory>
#include <string_view>
#include <vector>

const std::vector<EntityType>& BuiltInEntityTypes(EntityKind kind);

// A factory for an entity class constructed from the engine record alone.
// Characters, which keep their script name, get a factory of their own that
// sets it.
template <class T>
std::unique_ptr<RootEntity> MakeEntity(EngineGlobals& engine, std::string_view /*name*/) {
    return std::make_unique<T>(engine);
}
