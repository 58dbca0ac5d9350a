#pragma once
// The GUI script functions ("GUI_", "GUIOL_", "GUIG_", "GUIB_", "GUICB_",
// "GUIDM_", "GUIColB_", "GUII_", "GUISI_", "GUIL_", "GUISB_", "GUIITB_", "GUIT_",
// "GUISTL_", "GUIRSW_", "GUISW_", "GUIW_"): all 38,
// registered with the script host's own functions. They act on the GUI
// manager of the engine record at the time of the call.

#include "core/script/ScriptRows.h"

ScriptRows GUIScriptRows();
