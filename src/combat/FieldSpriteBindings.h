#pragma once
// The FSprite_, FSpriteAnim_ and FSpriteDL_ script functions, which build
// field sprites on the catalogue's active object (FieldSpriteBindings.cpp).

struct lua_State;

void FSprite_RegisterBindings(lua_State* state);
