/*
 * Works as a trigger that each tick tests the player's centre against its shapes and asks for a
 * map transition. The Add methods fill the shape list up to kMaxShapes. The Set…Destination
 * methods choose between arriving on a named entity and arriving at a point. Update reads the
 * player from the engine record, tests each shape with IsPlayerInConstruct, and passes the map and
 * the destination to the matching transition setup function.
 */
#include "world/objects/ObjectStaticTransition.h"

#include "core/EngineGlobals.h"
#include "core/Geometry.h"
#include "core/NumberConversion.h"
#include "world/Transition.h"
#include "world/characters/PlayerTrobin.h"

#include <cmath>
#include <cstdio>

ObjectStaticTransition::ObjectStaticTransition(EngineGlobals& engine) : ObjectStaticBase(engine) { type = kTypeCode; }

bool ObjectStaticTransition::AddCircle(float x, float y, float radius) {
    // A circle leaves its fourth slot at zero.
    return AddShape(Shape{kCircle, {x, y, radius, 0.0f}});
}

bool ObjectStaticTransition::AddRectangle(float x1, float y1, float x2, float y2) {
    return AddShape(Shape{kRectangle, {x1, y1, x2, y2}});
}

bool ObjectStaticTransition::AddShape(const Shape& shape) {
    if (shapes_.size() >= kMaxShapes) {
        std::fprintf(stderr, "ObjectStaticTransition:  Failed, a trigger holds at most %zu shapes\n", kMaxShapes);
        return false;
    }
    shapes_.push_back(shape);
    return true;
}

void ObjectStaticTransition::SetLevelDestination(std::string_view map) { map_ = std::string(map); }

void ObjectStaticTransition::SetEntityDestination(std::string_view entity) {
    entity_ = std::string(entity);
    entityMode_ = true;
    // Only x returns to -1, its starting value; y and z keep what they held.
    destinationX_ = -1;
}

void ObjectStaticTransition::SetCoordinateDestination(int32_t x, int32_t y, int32_t z) {
    // Coordinate mode drops any entity name, so GetEntity then reports none.
    entity_.reset();
    entityMode_ = false;
    destinationX_ = x;
    destinationY_ = y;
    destinationZ_ = z;
}

bool ObjectStaticTransition::IsPlayerInConstruct(const PlayerTrobin& player, const Shape& shape) {
    const CoordinateRecord& c = player.GetCoordinates();
    switch (shape.kind) {
        case kCircle: {
            const float dx = ClampToFloat(c.centreX) - shape.data[0];
            const float dy = ClampToFloat(c.centreY) - shape.data[1];
            // The strict comparison leaves the rim outside: a centre at (10, 10) against a circle
            // at (13, 14) with radius 5 gives dx -3 and dy -4, a distance of 5, which is not below
            // 5.
            return std::sqrt(dx * dx + dy * dy) < shape.data[2];
        }
        case kRectangle: {
            // Both the point and the corners go through ClampToInt, so the test is made on
            // integers.
            return IsPointWithinRect(ClampToInt(c.centreX), ClampToInt(c.centreY), ClampToInt(shape.data[0]),
                                     ClampToInt(shape.data[1]), ClampToInt(shape.data[2]), ClampToInt(shape.data[3]));
        }
        default:
            std::fprintf(stderr, "ObjectStaticTransition::IsPlayerInConstruct:  Failed, type %i not recognized\n",
                         shape.kind);
            return false;
    }
}

void ObjectStaticTransition::Update() {
    const PlayerTrobin* player = engine_.player;
    // With no player on the engine record nothing is tested.
    if (player == nullptr) return;
    for (const Shape& shape : shapes_) {
        if (!IsPlayerInConstruct(*player, shape)) continue;
        // Asked again on every tick the player is still inside; the request
        // only raises the flag that the main loop acts on after the tick.
        if (entityMode_) {
            SetupTransitionToMapEntity(engine_, map_, entity_);
        } else {
            SetupTransitionToMap(engine_, map_, destinationX_, destinationY_, destinationZ_);
        }
        // Only the first containing shape, in list order, makes a request, so there is at most one
        // request per tick.
        return;
    }
}
