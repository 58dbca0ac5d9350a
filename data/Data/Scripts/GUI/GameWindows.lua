-- The engine builds its own game windows after the start-up scripts have
-- run; the first map's script runs this once they exist, on its first visit.
-- The pause menu gets a background of its own, the options menu's, so its
-- title and buttons stand on it rather than on the room. The inventory's
-- slot shows, its placeholder item gets a picture that fits the slot,
-- standing in its middle, and the count line counts it.

GameWindowsDressed = true

GUI_SetActiveObjectAndListFromBase("PauseMenu")
GUIW_SetBackgroundColor(22, 26, 60)

GUI_SetActiveObjectAndListFromBase("ItemSlot1")
GUIW_SetBackgroundColor(40, 46, 92)
GUI_SetActiveObjectAndListFromBase("Temp Item")
GUIG_SetDimensions(6, 6, 48, 48)
GUIB_SetImages("TempItem0", "TempItem1", "TempItem2")
GUI_SetActiveObjectAndListFromBase("ItemCountLine")
GUIT_SetString("1/16")
