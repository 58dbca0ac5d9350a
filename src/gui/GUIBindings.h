#pragma once
// The GUI script functions ("GUI_", "GUIOL_", "GUIG_", "GUIB_", "GUICB_",
// "GUIColB_", "GUIITB_", "GUIT_", "GUISTL_", "GUIRSW_", "GUISW_", "GUIW_"),
// registered by the script host when its state exists. They act on the GUI
// manager of the engine record at the time of the call.

#include "core/script/ScriptFunction.h"

struct lua_State;

// A null state registers nothing.
void RegisterGUIBindings(lua_State* state);

// The body of the many GUI functions that only pass a script's wish on to
// what they act on ("GUIG_Show", "DM_BreakLine"): it calls a method without
// arguments on the row's target. `T` is the class the target finds.
template <class T, void (T::*Method)()>
int CallOnTarget(ScriptCall& call) {
    (call.Target<T>().*Method)();
    return 0;
}
