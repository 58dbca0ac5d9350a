/*
 * Implements what every world object shares: a position and box kept in one bounds record, an
 * owned physics pack and image, a kill script and a dead mark, plus the camera projection and the
 * property routing that scripts use. Drawing runs Draw, then DrawObject, then DrawObjectAt, each a
 * virtual slot a derived kind can replace: DrawObject projects the box corner through ToView and
 * DrawObjectAt blits the image there. Property lookups ask PointerRoutingHook before the base
 * names, so a derived kind's names shadow the base's. The free functions at the end find the
 * entity manager's active object and route the "Object" property list to it.
 */
#include "world/objects/ObjectBase.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "core/script/LuaManager.h"
#include "resources/BitmapWrapper.h"
#include "world/entities/EntityManager.h"
#include "world/maps/MapManager.h"
#include "world/view/Camera.h"

#include <cstdio>

namespace {

// A missing map manager counts as a non-isometric map, so GetDrawDepth falls back to the plain
// formula.
bool OnIsometricMap(const EngineGlobals& engine) noexcept {
    const MapManager* maps = engine.mapManager;
    return maps != nullptr && maps->IsIsometric();
}

}  // namespace

// ---- ObjectBase -------------------------------------------------------------

ObjectBase::ObjectBase(EngineGlobals& engine) : engine_(engine) { type = kTypeCode; }

// During destruction the call resolves to ObjectBase's own ReleaseResources, so a derived class
// must release its own resources in its own destructor, as ObjectItem does.
ObjectBase::~ObjectBase() { ReleaseResources(); }

// Resetting deletes the pack and the image; a second call finds both null and does nothing.
void ObjectBase::ReleaseResources() {
    physics_.reset();
    image_.reset();
}

// Any of the pointers may be null to skip that coordinate.
void ObjectBase::GetPosition(int32_t* x, int32_t* y, int32_t* z) {
    if (x != nullptr) *x = bounds_.x;
    if (y != nullptr) *y = bounds_.y;
    if (z != nullptr) *z = bounds_.z;
}

// Sums are taken in 64 bits and then saturated. For example, isometric x=10, y=20, depth=16,
// height=16 gives (20+10+16+16)/2 = 31; plain y=20, height=15 gives 20+7 = 27, because the halving
// truncates.
int32_t ObjectBase::GetDrawDepth() {
    const ObjectBoundsRecord& b = bounds_;
    if (OnIsometricMap(engine_)) return SaturateToInt((int64_t{b.y} + b.x + b.depth + b.height) / 2);
    return SaturateToInt(int64_t{b.y} + b.height / 2);
}

// A null camera draws nothing; a null target leaves the current drawing target in place.
void ObjectBase::Draw(BitmapWrapper* target, Camera* camera) {
    if (camera != nullptr) DrawObject(target, camera);
}

void ObjectBase::Push(int32_t, int32_t, int32_t, float, float, float) {}

// Nothing runs without a path, once finished, or without a Lua manager. The path is copied first,
// so the script gets its own string even if it resets the kill script while running. The code
// passed is the object's id narrowed to 32 bits.
void ObjectBase::Kill() {
    if (!killScript_ || finished_) return;
    LuaManager* lua = engine_.luaManager;
    if (lua == nullptr) return;
    const std::string script = *killScript_;
    lua->ExecuteScript(script, static_cast<int32_t>(id));
}

// Draws at the box corner (x1, y1) at the object's height; Draw has already checked that the
// camera is not null.
void ObjectBase::DrawObject(BitmapWrapper* target, Camera* camera) {
    const ViewPoint at = ToView(*camera, bounds_.x1, bounds_.y1, bounds_.z);
    DrawObjectAt(target, at.x, at.y);
}

// Without an image, nothing is drawn and the target is not switched.
void ObjectBase::DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y) {
    if (image_ == nullptr) return;
    if (target != nullptr) target->SetAsTarget();
    image_->Draw(x, y, 0);
}

PropertyRef ObjectBase::PointerRoutingHook(const std::string&) { return {}; }

// A found hook result wins even for "XPos". Each ref points into this object's own fields,
// "PhysicsPtr" is null while no pack is set, and an unknown name yields an empty ref.
PropertyRef ObjectBase::PointerRouting(const std::string& name) {
    const PropertyRef hooked = PointerRoutingHook(name);
    if (hooked.Found()) return hooked;
    if (name == "XPos") return PropertyRef::Int(&bounds_.x);
    if (name == "YPos") return PropertyRef::Int(&bounds_.y);
    if (name == "ZPos") return PropertyRef::Int(&bounds_.z);
    if (name == "PhysicsPtr") return PropertyRef::Make(PropertyType::PhysicsPack, physics_.get());
    if (name == "Dimensions") return PropertyRef::Make(PropertyType::Dimensions, &bounds_);
    return {};
}

// The flag makes repeated calls harmless: the entity manager is told at most once per object.
void ObjectBase::MarkDead() noexcept {
    if (dead_) return;
    dead_ = true;
    if (EntityManager* entities = engine_.entityManager) entities->NoteDeadObject();
}

void ObjectBase::SetCoordinates(int32_t x, int32_t y, int32_t z) noexcept {
    bounds_.x = x;
    bounds_.y = y;
    bounds_.z = z;
}

void ObjectBase::SetDimensions(int32_t sizeX, int32_t sizeY, int32_t sizeZ) noexcept {
    bounds_.width = sizeX;
    bounds_.height = sizeY;
    bounds_.depth = sizeZ;
}

// A second call replaces both the path and the code.
void ObjectBase::SetKillScript(std::string_view path, int32_t code) {
    killScript_ = std::string(path);
    killScriptCode_ = code;
}

// The old pack is deleted on assignment. The new one is handed pointers to bounds_ and spinAngle_,
// which live exactly as long as this object; a null pack just clears.
void ObjectBase::SetPhysicsPack(std::unique_ptr<BasePhysicsPack> pack) {
    physics_ = std::move(pack);
    if (physics_ != nullptr) physics_->SetOwner(&bounds_, &spinAngle_);
}

void ObjectBase::SetOwnedImage(std::unique_ptr<BitmapWrapper> image) { image_ = std::move(image); }

// Example: camera left=0 and top=0 with x=10, y=4, z=0 gives the isometric point (10-4+300,
// 14/2+200) = (306, 207). The arithmetic is done in 64 bits and saturated to int32_t.
ViewPoint ObjectBase::ToView(const Camera& camera, int32_t x, int32_t y, int32_t z) noexcept {
    const int64_t left = camera.GetLeft();
    const int64_t top = camera.GetTop();
    if (camera.IsIsometric()) {
        // The projection the maps and characters use: cell (0, 0) at
        // (300, 200), a world unit across is one pixel across and half a
        // pixel down, a unit of height one pixel up.
        return ViewPoint{SaturateToInt(int64_t{x} - y + 300 - left),
                         SaturateToInt((int64_t{x} + y) / 2 + z + 200 - top)};
    }
    // The plain view is a shift by the camera's corner; z plays no part.
    return ViewPoint{SaturateToInt(int64_t{x} - left), SaturateToInt(int64_t{y} - top)};
}

// ---- ObjectStaticBase, ObjectStaticPosition ---------------------------------

ObjectStaticBase::ObjectStaticBase(EngineGlobals& engine) : ObjectBase(engine) { type = kTypeCode; }

// Each constructor sets type after its base's, so the most-derived code is the one that remains.
ObjectStaticPosition::ObjectStaticPosition(EngineGlobals& engine) : ObjectStaticBase(engine) { type = kTypeCode; }

// ---- lookups ----------------------------------------------------------------

ObjectBase* AsObject(RootEntity* entity) noexcept { return dynamic_cast<ObjectBase*>(entity); }

// Null when there is no entity manager, no active entity, or the active entity is not an
// ObjectBase.
ObjectBase* ActiveObject(const EngineGlobals& engine) noexcept {
    const EntityManager* entities = engine.entityManager;
    return entities != nullptr ? AsObject(entities->GetActiveObject()) : nullptr;
}

// Scripts route "Object" with whatever is active; the router says itself
// when that is no object.
PropertyRef RouteActiveObject(EngineGlobals& g, const std::string& /*item*/, const std::string& property) {
    // With nothing active, the message goes to stderr and the empty ref tells the caller that
    // routing found nothing.
    ObjectBase* object = ActiveObject(g);
    if (object == nullptr) {
        std::fputs("Routing Function:  Failed, no Active Object set\n", stderr);
        return {};
    }
    // A field kept past the call must not outlive the object.
    return object->PointerRouting(property).OwnedBy(*object);
}
