#pragma once
// The script functions of the world objects. Each family acts on the entity
// manager's active object, except the auto-script variables, which act on
// the object whose own script is running (the script host's caller entity).

struct lua_State;

// "OBJ_SetCoordinates", "OBJ_SetDimensions", "OBJ_SetKillScript" (any
// object), and the "Object" router.
void OBJ_RegisterBindings(lua_State* state);
// "Hook_OBJI_SetImage" (items).
void OBJI_RegisterBindings(lua_State* state);
// "OBJSA_SetAnimationData" (static animations).
void OBJSA_RegisterBindings(lua_State* state);
// The six "OBJST_" functions (transition triggers).
void OBJST_RegisterBindings(lua_State* state);
// The eight "OBJSAS_" functions (script-driven objects).
void OBJSAS_RegisterBindings(lua_State* state);
