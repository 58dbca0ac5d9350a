#pragma once
// The front door of the GUI: the GUI manager and its windows, the dialogue
// window, and the input the GUI takes first, for the composition root's
// tables.

#include "core/FrontDoor.h"

#include <string>

namespace GUIDoor {

// ---- start-up steps ----
// Creates the GUI manager and wires it to the rest: the input box reads the
// last key pressed, the display draws the GUI's windows each frame, and the
// world reaches the pointer and the dialogue window through it.
void CreateGUIManager(EngineGlobals& g);
// The chat log; it also hands the lines the network client receives to the
// chat window.
void CreateChatManager(EngineGlobals& g);
// Before the game windows: the dialogue window is the first top-level window
// built in code.
void CreateDialogueWindow(EngineGlobals& g);
// The pause menu, the options menu, the inventory and the chat window.
void CreateGameWindows(EngineGlobals& g);

// ---- tick steps ----
void HandleMenuKeys(EngineGlobals& g, LoopRecord& loop);
void Tick(EngineGlobals& g, LoopRecord& loop);
// After the GUI tick: the chat log takes a line its box left pending.
void UpdateChatManager(EngineGlobals& g, LoopRecord& loop);

// ---- input ----
// A key event (GUI code 2 down, 3 up) of that key for the focused input box;
// a key going down is the GUI's last key.
void KeyToFocusedInput(EngineGlobals& g, int guiCode, int keycode);
void MouseMoved(EngineGlobals& g, float x, float y);
// A mouse press (0) or release (1); true when a window took it.
bool MouseButton(EngineGlobals& g, int guiCode);
float MouseX(const EngineGlobals& g);
float MouseY(const EngineGlobals& g);

// ---- the title screen as a mode ----
// Builds the title screen.
void EnterTitleScreen(EngineGlobals& g);
// Destroys it, and shows the game's standard windows.
void LeaveTitleScreen(EngineGlobals& g);

// ---- the network client's chat ----
// A line received from the game server: the newest line of the chat window
// (of category 8), when the window exists and is a chat window.
void AddReceivedChatLine(EngineGlobals& g, const std::string& text);

}  // namespace GUIDoor
