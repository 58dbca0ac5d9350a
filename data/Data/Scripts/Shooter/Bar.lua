-- The shooter's bar: a small window with the way back out of the game
-- (Data/Scripts/Shooter/Leave.lua), hidden until the game starts. Built
-- with the welcome window, before the world's window, so that it lies in
-- front of the world.

GUI_SetActiveObjectList("Base")
GUIOL_AddObject("ShooterBar", "GUIWindow")
GUIG_SetDimensions(10, 10, 150, 50)
GUIW_SetBackgroundColor(28, 36, 64)
GUIG_Hide()

GUI_SetActiveObjectAndListFromBase("ShooterBar")
GUIOL_AddObject("ShooterBack", "GUIButton")
GUIG_SetDimensions(10, 10, 130, 30)
GUIB_SetScriptData("Data/Scripts/Shooter/Leave.lua", 1)
GUI_SetActiveObjectAndListFromBase("ShooterBack")
GUIOL_AddObject("ShooterBackLabel", "GUITextLine")
GUIG_SetDimensions(12, 7, 10, 16)
GUIT_SetString("Leave shooter")
GUIOL_AddObject("ShooterBackFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 130, 30)
GUIColB_SetColorData(150, 60, 60, 255)
