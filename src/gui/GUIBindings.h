#pragma once
// The GUI script functions ("GUI_", "GUIOL_", "GUIG_", "GUIB_", "GUICB_",
// "GUIDM_", "GUIColB_", "GUII_", "GUISI_", "GUIL_", "GUISB_", "GUIITB_", "GUIT_",
// "GUISTL_", "GUIRSW_", "GUISW_", "GUIW_"): all 38,
// registered by the script host when its state exists. They act on the GUI
// manager of the engine record at the time of the call.

struct lua_State;

// A null state registers nothing.
void RegisterGUIBindings(lua_State* state);
