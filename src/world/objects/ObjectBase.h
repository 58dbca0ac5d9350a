#pragma once
// World objects: the entities of a map that are not characters. Items the
// player's buck knocks about, animations that play for a while, named
// markers, transition triggers, script-driven objects and the shooter's
// bullets all derive from ObjectBase.
//
// Scripts create them with "EM_OBJ_CreateObject"; the entity manager files
// them in its "Object" list, updates them every world tick, draws those with
// a draw depth in its depth sort, and deletes them on a map unload or, for an
// object that marked itself dead, at the end of the walk in which it did.
//
// Type codes: 2000 ObjectBase, 2100 ObjectItem, 2300 ObjectStaticBase (and
// ObjectStaticAutoScript), 2301 ObjectStaticAnimation, 2302
// ObjectStaticPosition, 2303 ObjectStaticTransition; the shooter's
// projectiles are 2400 and 2405.

#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "world/Physics.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BitmapWrapper;
class Camera;
struct EngineGlobals;

// A point in a camera's view image.
struct ViewPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class ObjectBase : public RootEntity {
public:
    static constexpr uint32_t kTypeCode = 2000;

    // The record is where the map, the entity manager and Lua are found
    // (they may come into being after the object).
    explicit ObjectBase(EngineGlobals& engine);
    ~ObjectBase() override;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // Deletes the physics pack and the image.
    void ReleaseResources() override;
    // The position.
    void GetPosition(int32_t* x, int32_t* y, int32_t* z) override;
    void Update() override {}
    int32_t GetDrawDepth() override;
    // The entity manager's depth sort reaches objects through this slot.
    void Draw(BitmapWrapper* target, Camera* camera) override;

    // The player's buck: a point and a force (what an object does with it is
    // its own affair; a plain object ignores it).
    virtual void Push(int32_t x, int32_t y, int32_t z, float forceX, float forceY, float forceZ);
    // Runs the kill script (with the object's unique id as the script code)
    // unless the object has finished.
    virtual void Kill();
    virtual void DrawObject(BitmapWrapper* target, Camera* camera);
    virtual void DrawObjectAt(BitmapWrapper* target, int32_t x, int32_t y);
    // Names a derived class routes before the base's; none here.
    virtual PropertyRef PointerRoutingHook(const std::string& name);

    // Position or sizes only: the box follows at the object's next update.
    void SetCoordinates(int32_t x, int32_t y, int32_t z) noexcept;
    void SetDimensions(int32_t sizeX, int32_t sizeY, int32_t sizeZ) noexcept;
    void SetKillScript(std::string_view path, int32_t code);
    // Takes the pack over (the old one is deleted) and makes it move this
    // object's bounds and spin.
    void SetPhysicsPack(std::unique_ptr<BasePhysicsPack> pack);
    // Takes the image over (the old one is deleted).
    void SetOwnedImage(std::unique_ptr<BitmapWrapper> image);

    // "XPos", "YPos", "ZPos" (int), "PhysicsPtr" (the pack), "Dimensions" (the
    // bounds record), after the hook.
    PropertyRef PointerRouting(const std::string& name);

    // An object that marks itself dead is removed and deleted by the entity
    // manager when its walk ends.
    void MarkDead() noexcept;
    bool IsDead() const noexcept { return dead_; }
    // While finished, the kill script does not run.
    bool IsFinished() const noexcept { return finished_; }
    void SetFinished(bool finished) noexcept { finished_ = finished; }

    ObjectBoundsRecord& Bounds() noexcept { return bounds_; }
    const ObjectBoundsRecord& Bounds() const noexcept { return bounds_; }
    BasePhysicsPack* GetPhysicsPack() const noexcept { return physics_.get(); }
    float GetSpinAngle() const noexcept { return spinAngle_; }
    const std::optional<std::string>& GetKillScript() const noexcept { return killScript_; }
    int32_t GetKillScriptCode() const noexcept { return killScriptCode_; }

protected:
    // Where a world point (x, y) at height z shows in the camera's view: the
    // isometric projection through an isometric camera, else the plain one,
    // which ignores the height.
    static ViewPoint ToView(const Camera& camera, int32_t x, int32_t y, int32_t z) noexcept;

    EngineGlobals& engine_;
    bool finished_ = false;
    ObjectBoundsRecord bounds_;
    std::unique_ptr<BasePhysicsPack> physics_;
    float spinAngle_ = 0.0f;
    std::unique_ptr<BitmapWrapper> image_;
    std::optional<std::string> killScript_;
    int32_t killScriptCode_ = -1;
    bool dead_ = false;
};

// The static objects: their slots behave as ObjectBase's.
class ObjectStaticBase : public ObjectBase {
public:
    static constexpr uint32_t kTypeCode = 2300;
    explicit ObjectStaticBase(EngineGlobals& engine);
};

// A named marker with a position, found by name as a transition's
// destination; never drawn.
class ObjectStaticPosition final : public ObjectStaticBase {
public:
    static constexpr uint32_t kTypeCode = 2302;
    explicit ObjectStaticPosition(EngineGlobals& engine);

    void Update() override {}
    int32_t GetDrawDepth() override { return -1; }
    void DrawObject(BitmapWrapper* /*target*/, Camera* /*camera*/) override {}
    void DrawObjectAt(BitmapWrapper* /*target*/, int32_t /*x*/, int32_t /*y*/) override {}
};

// The entity as a world object, or null when it is none.
ObjectBase* AsObject(RootEntity* entity) noexcept;
// The record's entity manager's active object, or null.
ObjectBase* ActiveObject(const EngineGlobals& engine) noexcept;

// The "Object" list of property routing: the record's active object.
PropertyRef RouteActiveObject(EngineGlobals& g, const std::string& item, const std::string& property);

// Files the "Object" router: the property names of the engine's active
// object (ObjectBindings.cpp).
void RegisterObjectRouter();
