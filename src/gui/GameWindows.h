#pragma once
// The windows built in code rather than by scripts: the pause menu, the
// options menu, the inventory, the chat window and the title screen. Their
// names are what the rest of the game finds them by ("PauseMenu",
// "OptionsMenu", "InventoryWindow", "DefaultChatWindow", "TitleScreen").
//
// Each builder first looks its window up by name and builds nothing when it
// exists, so a script may build its own version of a window beforehand.

#include "core/EngineGlobals.h"

class GUIBaseObject;

// The pause menu, the options menu, the inventory and the chat window, in
// that order; each is added at the front of the top-level list. The menus
// and the inventory start hidden.
void BuildGameWindows(EngineGlobals& g);
void BuildPauseMenu(EngineGlobals& g);
void BuildOptionsMenu(EngineGlobals& g);
void BuildInventoryWindow(EngineGlobals& g);
// The first item slot with its placeholder item, and a second, empty slot.
void FillInventoryItemsWindow(EngineGlobals& g, GUIBaseObject* itemsArea);
void BuildChatWindow(EngineGlobals& g);

// The title screen: the background of "Data/TitleScreen.sif" over black,
// 800 by 600, at the front. The background is also filed in the resource
// catalogue (Images / TitleScreen / General / Background) while the title
// exists. Returns the window (the existing one when there is one).
GUIBaseObject* BuildTitleScreen(EngineGlobals& g);
// Removes the title screen and destroys its background.
void DestroyTitleScreen(EngineGlobals& g);
