-- The options menu, opened from the pause menu's "Options" button. Built
-- here, before the engine builds its own plain one of the same name: a menu
-- strip of settings, the key bindings as a list with a scroll bar, and the
-- menu's emblem. It starts hidden; its close button goes back to the pause
-- menu.

GUI_SetActiveObjectList("Base")
GUIOL_AddObject("OptionsMenu", "GUIWindow")
GUIG_SetDimensions(200, 80, 400, 313)
GUIW_SetBackgroundColor(22, 26, 60)
GUIG_SetBorderImages("MoonCorner", "MoonHorizontal", "MoonVertical")

GUI_SetActiveObjectAndListFromBase("OptionsMenu")
GUIOL_AddObject("OptionsTitle", "GUITextLine")
GUIG_SetDimensions(14, 12, 10, 16)
GUIT_SetString("Options")

GUIOL_AddObject("OptionsEmblem", "GUIImage")
GUIG_SetDimensions(338, 12, 48, 48)
GUII_SetImage("OptionsEmblem")

-- The settings strip: each field shows its choices below it. A field's
-- column is 8 pixels a character of its name wide, narrower than the system
-- font's letters, so the names carry blanks to make room.
GUIOL_AddObject("OptionsStrip", "GUIDropMenu")
GUIG_SetDimensions(14, 40, 316, 20)
GUIDM_AddField("Display   ")
GUIDM_AddEntry("Display   ", "Windowed", "Window", "", 0, 0)
GUIDM_AddEntry("Display   ", "FullScreen", "Full", "", 1, 0)
GUIDM_AddField("Sound   ")
GUIDM_AddEntry("Sound   ", "SoundOn", "On", "", 0, 0)
GUIDM_AddEntry("Sound   ", "SoundOff", "Off", "", 1, 0)
GUIDM_AddField("Language  ")
GUIDM_AddEntry("Language  ", "English", "English", "", 0, 0)

-- The key bindings of Configuration.lua, one row each. A list row shows a
-- text property, so each binding's words are kept in a hidden text box of
-- the menu; the row reads them through the "GUI" property list.
local bindings = {
  "Walk up: W, Arrow up",
  "Walk down: S, Arrow down",
  "Walk left: A, Arrow left",
  "Walk right: D, Arrow right",
  "Run (hold): Shift",
  "Run (toggle): Caps Lock",
  "Trot (toggle): T",
  "Jump: Space",
  "Buck and rise: Z",
  "Drop: X",
  "Weapons: 1 to 5",
  "Pause menu: Escape",
  "Inventory: I",
  "Chat: Enter",
}
for i, words in ipairs(bindings) do
  GUIOL_AddObject("KeyWords" .. i, "GUIInputBox")
  GUIITB_SetSystemData(40, 0)
  GUIT_SetString(words)
end

GUIOL_AddObject("KeyList", "GUIList")
GUIG_SetDimensions(14, 100, 372, 20)
GUIL_SetListSize(#bindings)
for i = 1, #bindings do
  local holder = "KeyWords" .. i
  GUIL_SetListEntry(i - 1, "GUI", holder, "String", "GUI", holder, "Length")
end

GUI_SetActiveObjectAndListFromBase("OptionsMenu")
GUIOL_AddObject("OptionsCloseButton", "GUIButton")
GUIG_SetDimensions(14, 274, 69, 29)
GUIB_SetImages("ButtonExit0", "ButtonExit1", "ButtonExit2")
GUIB_SetFunctionData("Button_Hide_Parent")

GUI_SetActiveObjectAndListFromBase("OptionsMenu")
GUIG_Hide()
