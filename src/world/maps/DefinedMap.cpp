#include "world/maps/DefinedMap.h"

#include "core/EngineGlobals.h"
#include "core/script/ScriptFunction.h"
#include "world/view/Camera.h"

#include <algorithm>
#include <cstdio>

// Each defined map registers its family as it is made: the functions exist
// from the first defined map on.
DefinedMap::DefinedMap(EngineGlobals& engine, lua_State* state) : engine_(engine) {
    RegisterScriptRows(state, DefinedMapScriptRows());
}

bool DefinedMap::SetDimensions(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || int64_t{width} * height > kMaxUnits) return false;
    cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    width_ = width;
    height_ = height;
    // The camera that shows the map now is bounded by it; the others keep
    // the boundaries they were given.
    const CameraManager* cameras = engine_.cameraManager;
    if (Camera* camera = cameras != nullptr ? cameras->GetActiveCamera() : nullptr) {
        camera->SetBoundaries(0, 0, width, height);
    }
    return true;
}

void DefinedMap::ClipArea(uint8_t value, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 >= x2 || y1 >= y2) return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    std::fprintf(stderr, "Set clipping %i %i %i %i\n", x1, y1, x2, y2);
    for (int32_t x = x1; x < x2; ++x) {
        for (int32_t y = y1; y < y2; ++y) cells_[Index(x, y)] = value;
    }
}

void DefinedMap::ClearClipping() { std::fill(cells_.begin(), cells_.end(), uint8_t{0}); }

uint8_t DefinedMap::IsClipped(int32_t x, int32_t y) const noexcept {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 1;
    return cells_[Index(x, y)];
}
