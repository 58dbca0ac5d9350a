#pragma once
// An item: a small thing lying in the map that the player's buck knocks
// about. Its physics pack moves it (friction, gravity, bounce, spin) through
// the map; it is drawn as its image turned by its spin over a small shadow.
//
// The pack treats height 0 as the ground an item rests on. On an isometric
// map that ground is the top of the floor under the item: the pack's
// collision questions are lifted to that height (walls standing on the floor
// stop the item, the floor itself does not) and the item is drawn there.

#include "world/objects/ObjectBase.h"

#include <array>
#include <memory>

class ObjectItem final : public ObjectBase {
public:
    static constexpr uint32_t kTypeCode = 2100;
    // A buck reaches an item when the item's position lies strictly within
    // this distance of the buck's point on every axis.
    static constexpr int32_t kPushReach = 20;

    // At the origin, 16 units each way, with a fresh physics pack and the
    // engine's shadow images.
    explicit ObjectItem(EngineGlobals& engine);
    ~ObjectItem() override;

    // Deletes the pack and forgets the shadows.
    void ReleaseResources() override;
    // One tick of the pack, then the box from the position.
    void Update() override;
    void Push(int32_t x, int32_t y, int32_t z, float forceX, float forceY, float forceZ) override;
    void DrawObject(BitmapWrapper* target, Camera* camera) override;
    void DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) override;
    // The pack's speeds ("XSpeed", "YSpeed", "ZSpeed").
    PropertyRef PointerRoutingHook(const std::string& name) override;
    // Per axis: box = position -+ half the size.
    virtual void UpdateBox() noexcept;

    // Borrowed (a catalogue image); null is stored too, with a warning.
    void SetImage(BitmapWrapper* image);
    BitmapWrapper* GetImage() const noexcept { return itemImage_; }

    // The map the item moves through and stands on (the current map unless
    // set).
    void SetCollisionMap(const CollisionMap* map) noexcept { map_ = map; }
    // The height of the ground under the item's position: 0 except on an
    // isometric map, where it is the top of the floor there.
    int32_t GroundHeight() const;

private:
    class GroundMap;
    const CollisionMap& Map() const noexcept { return map_ != nullptr ? *map_ : currentMap_; }

    BitmapWrapper* itemImage_ = nullptr;
    std::array<BitmapWrapper*, 4> shadows_{};
    const CollisionMap* map_ = nullptr;
    // The record's current map, stood on when no map was set.
    CurrentMapCollision currentMap_{engine_};
    // The ground the pack's questions are lifted to, found before each tick.
    int32_t ground_ = 0;
    std::unique_ptr<GroundMap> groundMap_;
};
