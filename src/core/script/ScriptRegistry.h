#pragma once
// The script host's own family of script functions.

#include "core/script/ScriptRows.h"

// The host's own functions: script code and string, random numbers, the debug
// switch and the LM_ family (LuaBindings.cpp).
ScriptRows LuaManagerScriptRows();
