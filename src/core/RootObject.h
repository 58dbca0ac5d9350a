#pragma once
// The two roots of the game's object tree.
//
// RootObject carries what every game object has: a type code, which is the
// engine's run-time type test (code holding a base pointer compares the code
// and then casts), and an id that is unique over the whole process.
//
// Anything that keeps an address into an object past the call that gave it
// (a package following another character's centre, a line watching a field)
// keeps a watch on the object's life too, and stops using the address once
// the object is gone.
//
// RootEntity adds the per-tick protocol that the entity manager, the maps and
// the cameras drive: an active flag and six virtual operations. Callers go
// through the *IfActive wrappers so that a deactivated entity stays in its
// lists but neither moves nor draws.

#include "core/Lifeline.h"

#include <cstdint>

class BitmapWrapper;
class Camera;

class RootObject {
public:
    RootObject() noexcept;
    // A copy is a new object: it keeps the type but gets its own id, so no
    // two live objects ever share one.
    RootObject(const RootObject& other) noexcept;
    RootObject& operator=(const RootObject& other) noexcept;

    uint32_t GetType() const noexcept { return type; }
    uint32_t GetId() const noexcept { return id; }
    // Reads "gone" once this object is destroyed.
    LifeWatch WatchLife() const { return lifeline_.Watch(); }

protected:
    // Not virtual: nothing is ever destroyed as a bare RootObject, and the
    // protected destructor makes the compiler refuse any attempt.
    ~RootObject() = default;

    uint32_t type = 0;  // each derived constructor sets its own code
    uint32_t id;        // from NextUniqueId; never reused

private:
    Lifeline lifeline_;  // a copy gets its own
};

class RootEntity : public RootObject {
public:
    RootEntity() noexcept = default;
    RootEntity(const RootEntity&) = default;
    RootEntity& operator=(const RootEntity&) = default;
    // Subclasses that hold resources release them in their own destructor;
    // by the time this one runs, an override of ReleaseResources could no
    // longer be reached anyway.
    virtual ~RootEntity() = default;

    // The six operations, in the order every subclass keeps.
    virtual void ReleaseResources() {}
    virtual void GetPosition(int32_t* x, int32_t* y, int32_t* z);
    virtual void Update() {}
    // The sort key of the world drawing; -1 means the entity is not drawn.
    virtual int32_t GetDrawDepth() { return -1; }
    virtual void Draw(BitmapWrapper* /*target*/, Camera* /*camera*/) {}
    // The image step that a subclass's Draw calls.
    virtual void Render(BitmapWrapper* /*target*/, Camera* /*camera*/) {}

    void Activate() noexcept { active = true; }
    void Deactivate() noexcept { active = false; }
    void SetActive(bool value) noexcept { active = value; }
    bool IsActive() const noexcept { return active; }

    // What the rest of the engine calls instead of the operations themselves.
    void GetPositionChecked(int32_t* x, int32_t* y, int32_t* z);
    void UpdateIfActive();
    void DrawIfActive(BitmapWrapper* target, Camera* camera);
    void RenderIfActive(BitmapWrapper* target, Camera* camera);

protected:
    bool active = true;
};
