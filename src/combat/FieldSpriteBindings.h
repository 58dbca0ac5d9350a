#pragma once
// The FSprite_, FSpriteAnim_ and FSpriteDL_ script functions, which build
// field sprites on the catalogue's active object (FieldSpriteBindings.cpp).

#include "core/script/ScriptRows.h"

ScriptRows FieldSpriteScriptRows();
