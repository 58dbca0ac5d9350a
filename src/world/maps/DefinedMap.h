#pragma once
// A defined map ("MAPNONE"): a plain grid of collision bytes, one per world
// unit, that a script sizes and fills with rectangles. It has no image of its
// own; 0 is free, anything else blocked, and everything outside the grid is
// blocked. Scripts reach it through the "DefinedMap_" functions, which every
// new defined map registers.

#include "core/script/ScriptRows.h"
#include "world/maps/GameMap.h"

#include <lua.hpp>

#include <cstdint>
#include <vector>

class DefinedMap final : public GameMap {
public:
    // The most units a defined map may hold (64 Mi): far more than any room
    // or field needs, and a size typed wrong in a script cannot take all the
    // memory.
    static constexpr int64_t kMaxUnits = int64_t{1} << 26;

    // Starts at 0 by 0; registers the DefinedMap_ functions on the state when
    // one is given (each defined map does, from the first one on). The
    // active camera of the record's camera manager, whichever it is when the
    // map is sized, takes the map's bounds.
    DefinedMap(EngineGlobals& engine, lua_State* state);

    // A new all-free grid of w by h units, and the active camera (when there
    // is one) bounded to it.
    // Negative sizes, and sizes of more than kMaxUnits units, are refused
    // (false) and change nothing.
    bool SetDimensions(int32_t width, int32_t height);
    // Sets every unit from (x1, y1) up to but excluding (x2, y2), cut to the
    // grid, to the value; prints the rectangle it sets. Nothing for an empty
    // rectangle.
    void ClipArea(uint8_t value, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ClearClipping();
    // The unit's byte; 1 outside the grid.
    uint8_t IsClipped(int32_t x, int32_t y) const noexcept;

    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }

    Kind GetKind() const noexcept override { return Kind::Defined; }
    bool IsBlockedAt(int32_t x, int32_t y, int32_t) const override { return IsClipped(x, y) != 0; }
    // Nothing to draw: what the player sees comes from the scenery and the
    // characters.
    void DrawLayer(BitmapWrapper*, const Camera&, int32_t) override {}

private:
    size_t Index(int32_t x, int32_t y) const noexcept {
        return static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y);
    }

    EngineGlobals& engine_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    // [x][y]: column after column.
    std::vector<uint8_t> cells_;
};

// "DefinedMap_SetDimensions", "DefinedMap_ClipArea" and
// "DefinedMap_ClearClipping" (DefinedMapBindings.cpp).
ScriptRows DefinedMapScriptRows();
