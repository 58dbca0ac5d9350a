#include "core/GeometryBindings.h"

#include "core/Geometry.h"
#include "core/script/ScriptFunction.h"

namespace {

// (px, py, x1, y1, x2, y2) -> 1 when the point lies in the closed rectangle, else 0.
int GN_IsPointWithinRect(ScriptCall& call) {
    const ScriptArgs& args = call.args;
    const bool inside =
        IsPointWithinRect(args.Int(1), args.Int(2), args.Int(3), args.Int(4), args.Int(5), args.Int(6));
    lua_pushnumber(call.L, inside ? 1 : 0);
    return 1;
}

constexpr ScriptFunctionRow kRows[] = {
    {"GN_IsPointWithinRect", "GN_IsPointWithinRect", 6, 6, nullptr, GN_IsPointWithinRect},
};

}  // namespace

ScriptRows GeometryScriptRows() { return kRows; }
