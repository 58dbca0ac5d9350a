#include "core/GeometryBindings.h"

#include "core/Geometry.h"
#include "core/script/ScriptArgs.h"
#include "core/script/ScriptRegistry.h"

namespace {

// (px, py, x1, y1, x2, y2) -> 1 when the point lies in the closed rectangle, else 0.
int GN_IsPointWithinRect(lua_State* L) {
    ScriptArgs args(L);
    if (!args.Exactly(6)) return ScriptFail("GN_IsPointWithinRect:  Failed, invalid argument list\n");
    const bool inside =
        IsPointWithinRect(args.Int(1), args.Int(2), args.Int(3), args.Int(4), args.Int(5), args.Int(6));
    lua_pushnumber(L, inside ? 1 : 0);
    return 1;
}

}  // namespace

void RegisterGNBindings(lua_State* state) {
    RegisterScriptFunction(state, "GN_IsPointWithinRect", GN_IsPointWithinRect);
}
