#pragma once
// A trigger that sends the player to another map: a set of circles and
// rectangles on the ground; on every tick on which the player's centre lies
// in one of them, it requests a transition to its map, arriving either on a
// named entity (a marker) or at a point. The transition replaces the map,
// which deletes the trigger.

#include "world/objects/ObjectBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PlayerTrobin;

class ObjectStaticTransition final : public ObjectStaticBase {
public:
    static constexpr uint32_t kTypeCode = 2303;
    static constexpr int32_t kCircle = 0;
    static constexpr int32_t kRectangle = 1;
    // Shapes one trigger may hold; more are refused with a line.
    static constexpr std::size_t kMaxShapes = 256;

    // A circle {centre x, centre y, radius} or a rectangle {x1, y1, x2, y2}.
    struct Shape {
        int32_t kind = kCircle;
        float data[4] = {};
    };

    explicit ObjectStaticTransition(EngineGlobals& engine);

    // Requests the transition while the player stands in it.
    void Update() override;
    int32_t GetDrawDepth() override { return -1; }
    void DrawObject(BitmapWrapper* /*target*/, Camera* /*camera*/) override {}
    void DrawObjectAt(BitmapWrapper* /*target*/, int32_t /*x*/, int32_t /*y*/) override {}

    // False when the trigger is full.
    bool AddCircle(float x, float y, float radius);
    bool AddRectangle(float x1, float y1, float x2, float y2);
    // For shapes of any kind, the unknown ones included.
    bool AddShape(const Shape& shape);
    void ClearGeometry() noexcept { shapes_.clear(); }

    // The map only; whether it arrives on an entity or a point stays.
    void SetLevelDestination(std::string_view map);
    // Arrives on the named entity.
    void SetEntityDestination(std::string_view entity);
    // Arrives at the point.
    void SetCoordinateDestination(int32_t x, int32_t y, int32_t z);

    // Is the player's centre inside the shape? Circles exclude their rim,
    // rectangles include their edges; an unknown kind is never entered.
    static bool IsPlayerInConstruct(const PlayerTrobin& player, const Shape& shape);

    const std::vector<Shape>& GetShapes() const noexcept { return shapes_; }
    const std::optional<std::string>& GetMap() const noexcept { return map_; }
    const std::optional<std::string>& GetEntity() const noexcept { return entity_; }
    bool IsEntityMode() const noexcept { return entityMode_; }
    int32_t GetDestinationX() const noexcept { return destinationX_; }
    int32_t GetDestinationY() const noexcept { return destinationY_; }
    int32_t GetDestinationZ() const noexcept { return destinationZ_; }

private:
    std::vector<Shape> shapes_;
    std::optional<std::string> map_;
    bool entityMode_ = false;
    std::optional<std::string> entity_;
    int32_t destinationX_ = -1;
    int32_t destinationY_ = -1;
    int32_t destinationZ_ = -1;
};
