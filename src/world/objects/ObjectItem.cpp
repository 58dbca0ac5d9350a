#include "world/objects/ObjectItem.h"

#include "core/EngineGlobals.h"
#include "core/GameRandom.h"
#include "core/NumberConversion.h"
#include "resources/BitmapWrapper.h"
#include "world/view/Camera.h"

#include <cstdio>

namespace {

constexpr std::size_t kTinyShadow = 3;
// The point of the item image that lies on the item's place, and about
// which the image turns with the spin.
constexpr int32_t kImagePivot = 16;
// Floors are stacked 32 units to a layer; the search for the top of the
// floor under an item stops after this many layers.
constexpr int32_t kLayerHeight = 32;
constexpr int32_t kMaxGroundLayers = 64;

// How fast an item may move, per tick: across the floor, up (negative) and
// down. A slow fall lands an item on the ground instead of past it.
constexpr float kMaxRoll = 6.0f;
constexpr float kMaxRise = -4.0f;
constexpr float kMaxFall = 2.0f;

bool Within(int64_t distance, int32_t reach) noexcept { return distance > -reach && distance < reach; }

}  // namespace

// The item's pack asks its map at height 0; this lifts every question to
// the ground under the item.
class ObjectItem::GroundMap final : public CollisionMap {
public:
    explicit GroundMap(const ObjectItem& item) : item_(item) {}
    bool IsBlocked(int32_t x, int32_t y, int32_t z) const override {
        return item_.Map().IsBlocked(x, y, Lift(z));
    }
    bool IsBlockedAlt(int32_t x, int32_t y, int32_t z) const override {
        return item_.Map().IsBlockedAlt(x, y, Lift(z));
    }
    bool IsIsometric() const override { return item_.Map().IsIsometric(); }

private:
    int32_t Lift(int32_t z) const noexcept { return SaturateToInt(int64_t{z} + item_.ground_); }
    const ObjectItem& item_;
};

ObjectItem::ObjectItem(EngineGlobals& engine) : ObjectBase(engine), groundMap_(std::make_unique<GroundMap>(*this)) {
    type = kTypeCode;
    SetDimensions(16, 16, 16);
    auto pack = std::make_unique<BasePhysicsPack>();
    pack->SetLimits(-kMaxRoll, kMaxRoll, -kMaxRoll, kMaxRoll, kMaxRise, kMaxFall);
    pack->SetCollisionMap(groundMap_.get());
    SetPhysicsPack(std::move(pack));
    UpdateBox();
    // The engine's shadows: "ShadowL", "ShadowM", "ShadowS" and "ShadowT" of
    // "Images", "Misc", "Shadows", looked up once at start-up.
    shadows_ = engine.shadows;
}

ObjectItem::~ObjectItem() { ReleaseResources(); }

void ObjectItem::ReleaseResources() {
    physics_.reset();
    shadows_.fill(nullptr);
}

void ObjectItem::Update() {
    if (physics_ == nullptr) return;
    ground_ = GroundHeight();
    physics_->Update();
    UpdateBox();
}

void ObjectItem::UpdateBox() noexcept { bounds_.RebuildBox(); }

int32_t ObjectItem::GroundHeight() const {
    const CollisionMap& map = Map();
    if (!map.IsIsometric()) return 0;
    int32_t height = 0;
    for (int32_t layer = 0; layer < kMaxGroundLayers && map.IsBlocked(bounds_.x, bounds_.y, height); ++layer) {
        height -= kLayerHeight;
    }
    return height;
}

void ObjectItem::Push(int32_t x, int32_t y, int32_t z, float forceX, float forceY, float forceZ) {
    if (physics_ == nullptr) return;
    // Height first, then across, then along: the order the reach is tested in.
    if (!Within(int64_t{bounds_.z} - z, kPushReach) || !Within(int64_t{bounds_.x} - x, kPushReach) ||
        !Within(int64_t{bounds_.y} - y, kPushReach)) {
        return;
    }
    // A little scatter, so that no two kicks fly alike.
    const int sideways = GameRand() % 101 - 50;
    const int upward = GameRand() % 101 - 50;
    physics_->ApplyForce(forceX, static_cast<float>(forceY + sideways / 20.0),
                         static_cast<float>(forceZ + upward / 10.0));
}

void ObjectItem::DrawObject(BitmapWrapper* target, Camera* camera) {
    // The item stands on the ground under it, lifted by its own height.
    const ViewPoint at = ToView(*camera, bounds_.x1, bounds_.y1, GroundHeight());
    DrawObjectAt(target, at.x, SaturateToInt(int64_t{at.y} + bounds_.z2));
}

void ObjectItem::DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) {
    if (itemImage_ == nullptr) return;
    if (target != nullptr) target->SetAsTarget();
    // The shadow stays on the ground while the item flies.
    if (const BitmapWrapper* shadow = shadows_[kTinyShadow]) {
        shadow->Draw(SaturateToInt(int64_t{x} - 14), SaturateToInt(int64_t{y} - 10 - bounds_.z2), 0);
    }
    itemImage_->DrawRotated(kImagePivot, kImagePivot, x, y, spinAngle_, 0);
}

PropertyRef ObjectItem::PointerRoutingHook(const std::string& name) {
    return physics_ != nullptr ? physics_->PointerRouting(name) : PropertyRef{};
}

void ObjectItem::SetImage(BitmapWrapper* image) {
    if (image == nullptr) std::fputs("ObjectItem::SetImage:  Warning, image was NULL\n", stderr);
    itemImage_ = image;
}
