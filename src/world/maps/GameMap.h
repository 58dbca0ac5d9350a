#pragma once
// What every kind of map answers the map manager: collision at a world
// point, its drawing in the two layers around the entities, and its own
// tick. The map manager holds the current map through this interface, so a
// new kind of map is a new class, not a new branch in every question.

#include "core/EngineGlobals.h"

#include <cstdint>

class BitmapWrapper;
class Camera;

class GameMap {
public:
    enum class Kind { Isometric, Defined, Chunked };

    virtual ~GameMap() = default;

    virtual Kind GetKind() const noexcept = 0;
    bool IsIsometric() const noexcept { return GetKind() == Kind::Isometric; }

    // Walls: is the world point blocked? z matters only where the map has
    // layers.
    virtual bool IsBlockedAt(int32_t x, int32_t y, int32_t z) const = 0;
    // Floors: the same, except that a layered map is free above its top.
    virtual bool IsBlockedAltAt(int32_t x, int32_t y, int32_t z) const { return IsBlockedAt(x, y, z); }

    // A map with a front layer draws it over the entities (layer 1), and
    // the scenery behind the world is drawn with each of its layers; the
    // others draw nothing at all in layer 1.
    virtual bool HasFrontLayer() const noexcept { return false; }
    // One layer through the camera: 0 under the entities, 1 over them.
    // Drawing is bounded by what the map holds, never by the sizes a file or
    // a script declared: a map with nothing in it draws nothing in constant
    // time, whatever its dimensions say.
    virtual void DrawLayer(BitmapWrapper* target, const Camera& camera, int32_t layer) = 0;

    // Once per world tick. By default the screen is drawn again after a
    // transition (the engine's pause ends with the first tick of a map).
    virtual void Tick(EngineGlobals& g) { g.paused = false; }
};
