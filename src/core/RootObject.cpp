/*
 * Gives each RootObject a fresh process-wide id from NextUniqueId on construction and on copy, and
 * supplies RootEntity's fallback position and the wrappers that skip inactive entities or null
 * outputs.
 */
#include "core/RootObject.h"

#include "core/EngineGlobals.h"

#include <cstdio>

RootObject::RootObject() noexcept : id(NextUniqueId()) {}

RootObject::RootObject(const RootObject& other) noexcept : type(other.type), id(NextUniqueId()) {}

RootObject& RootObject::operator=(const RootObject& other) noexcept {
    type = other.type;  // the id stays: it names this object, not its contents
    return *this;
}

// The fallback for entities with no position of their own: it warns with the type code and zeroes
// whichever outputs are given.
void RootEntity::GetPosition(int32_t* x, int32_t* y, int32_t* z) {
    std::fprintf(stderr, "Warning:  Entity of type %i does not have a position function\n",
                 static_cast<int>(type));
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    if (z != nullptr) *z = 0;
}

void RootEntity::GetPositionChecked(int32_t* x, int32_t* y, int32_t* z) {
    // A single null output skips the call entirely and leaves the other outputs untouched.
    if (x == nullptr || y == nullptr || z == nullptr) return;
    GetPosition(x, y, z);
}

void RootEntity::UpdateIfActive() {
    if (active) Update();
}

void RootEntity::DrawIfActive(BitmapWrapper* target, Camera* camera) {
    if (active) Draw(target, camera);
}

void RootEntity::RenderIfActive(BitmapWrapper* target, Camera* camera) {
    if (active) Render(target, camera);
}
