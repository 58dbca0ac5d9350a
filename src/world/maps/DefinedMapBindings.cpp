// The DefinedMap_ script functions: a script sizes the current defined map
// and fills it with blocked and free rectangles.

#include "core/script/ScriptFunction.h"
#include "world/maps/DefinedMap.h"
#include "world/maps/MapManager.h"

namespace {

void* FindDefinedMap() {
    const MapManager* maps = EngineGlobals::Instance()->mapManager;
    return maps != nullptr ? maps->GetDefinedMap() : nullptr;
}

constexpr ScriptTarget kDefinedMap{FindDefinedMap, MissingTarget::Reason, "map is not created, or in the wrong mode"};

// DefinedMap_SetDimensions (width, height)
int SetDimensions(ScriptCall& call) {
    if (!call.Target<DefinedMap>().SetDimensions(call.args.Int(1), call.args.Int(2))) return kInvalidArguments;
    return 0;
}

// DefinedMap_ClipArea (blocked, x1, y1, x2, y2): any number but 0 blocks.
int ClipArea(ScriptCall& call) {
    const uint8_t value = call.args.Number(1) != 0.0 ? 1 : 0;
    call.Target<DefinedMap>().ClipArea(value, call.args.Int(2), call.args.Int(3), call.args.Int(4), call.args.Int(5));
    return 0;
}

constexpr ScriptFunctionRow kRows[] = {
    {"DefinedMap_SetDimensions", "DefinedMap SetDimensions", 2, 2, &kDefinedMap, SetDimensions},
    {"DefinedMap_ClipArea", "DefinedMap ClipArea", 5, 5, &kDefinedMap, ClipArea},
    {"DefinedMap_ClearClipping", "DefinedMap ClearClipping", kAnyCount, kAnyCount, &kDefinedMap,
     CallOnTarget<DefinedMap, &DefinedMap::ClearClipping>},
};

}  // namespace

ScriptRows DefinedMapScriptRows() { return kRows; }
