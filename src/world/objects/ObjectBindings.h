#pragma once
// The script functions of the world objects. Each family acts on the entity
// manager's active object, except the auto-script variables, which act on
// the object whose own script is running (the script host's caller entity).

#include "core/script/ScriptRows.h"

// "OBJ_SetCoordinates", "OBJ_SetDimensions", "OBJ_SetKillScript" (any
// object); registered with the "Object" router.
ScriptRows ObjectScriptRows();
// "Hook_OBJI_SetImage" (items).
ScriptRows ItemScriptRows();
// "OBJSA_SetAnimationData" (static animations).
ScriptRows StaticAnimationScriptRows();
// The six "OBJST_" functions (transition triggers).
ScriptRows StaticTransitionScriptRows();
// The eight "OBJSAS_" functions (ObjectAutoScriptBindings.cpp).
ScriptRows ScriptDrivenObjectScriptRows();
