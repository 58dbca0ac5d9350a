#pragma once
// The geometry helpers scripts can call (GN_ functions).

#include "core/script/ScriptRows.h"

// "GN_IsPointWithinRect" (GeometryBindings.cpp).
ScriptRows GeometryScriptRows();
