-- The welcome window in the world: a button that answers each click, a
-- check box, how to chat, and buttons for the world behind the window (the
-- other map, a closer look, the shooter, a battle, the fields, a cave), so
-- that a new player finds something to press.
-- It stands in the top right corner, right of where the camera keeps the
-- player (the middle of the view), so that the player and what lies around
-- him stay in sight. Its frame drags it; the button in its title line folds
-- it to that line in the corner, and opens it again there.
-- Everything is drawn from plain colours, the frame pictures and the system
-- font, so the window needs no image archive of its own.

-- Where the window stands, open and folded (WelcomeFold.lua reads these).
WelcomeWindowX, WelcomeWindowY = 8, 8
WelcomeWindowWidth, WelcomeWindowHeight = 250, 218
WelcomeFoldedHeight = 38

GUI_SetActiveObjectList("Base")
GUIOL_AddObject("WelcomeWindow", "GUIWindow")
GUIG_SetDimensions(WelcomeWindowX, WelcomeWindowY, WelcomeWindowWidth, WelcomeWindowHeight)
GUIW_SetBackgroundColor(28, 36, 64)
-- The frame is the handle the window is dragged by.
GUIG_SetBorderImages("MoonCorner", "MoonHorizontal", "MoonVertical")
GUIG_SetLock(0)
-- Shown again whenever a map is entered.
GUIG_AddToStandardUI()

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeTitle", "GUITextLine")
GUIG_SetDimensions(14, 10, 10, 16)
GUIT_SetString("Vantrel-Online")

-- A button "<stem>Button": a coloured face ("<stem>Face") and a label inside
-- it ("<stem>Label"); a click runs the script. Objects added later lie below
-- the earlier ones: the label comes first so that the face does not cover it.
local function AddButton(stem, x, y, width, height, label, labelX, script, red, green, blue)
  GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
  GUIOL_AddObject(stem .. "Button", "GUIButton")
  GUIG_SetDimensions(x, y, width, height)
  GUIB_SetScriptData(script, 1)
  GUI_SetActiveObjectAndListFromBase(stem .. "Button")
  GUIOL_AddObject(stem .. "Label", "GUITextLine")
  GUIG_SetDimensions(labelX, (height - 18) / 2, 10, 16)
  GUIT_SetString(label)
  GUIOL_AddObject(stem .. "Face", "GUIColorBox")
  GUIG_SetDimensions(0, 0, width, height)
  GUIColB_SetColorData(red, green, blue, 255)
end

-- The fold button at the title line's right end.
AddButton("WelcomeFold", 216, 9, 22, 20, "-", 8, "Data/Scripts/GUI/WelcomeFold.lua", 70, 84, 140)

-- The button that answers in the line below it (WelcomeButton.lua), and a
-- word with Oswin (WelcomeTalk.lua).
AddButton("WelcomeClick", 14, 34, 108, 24, "Click me", 19, "Data/Scripts/GUI/WelcomeButton.lua", 70, 110, 190)
AddButton("WelcomeTalk", 128, 34, 108, 24, "Talk", 38, "Data/Scripts/GUI/WelcomeTalk.lua", 130, 80, 150)

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeReply", "GUITextLine")
GUIG_SetDimensions(14, 62, 10, 16)
GUIT_SetString("The button is waiting.")

-- The check box: its face turns green when checked and grey when not, and
-- the line beside it says which.
GUIOL_AddObject("WelcomeCheck", "GUICheckBox")
GUIG_SetDimensions(14, 84, 20, 20)
GUICB_SetFiringData("Data/Scripts/GUI/WelcomeCheck.lua", 1, "Data/Scripts/GUI/WelcomeCheck.lua", 0)

GUI_SetActiveObjectAndListFromBase("WelcomeCheck")
GUIOL_AddObject("WelcomeCheckFace", "GUIColorBox")
GUIG_SetDimensions(3, 3, 14, 14)
GUIColB_SetColorData(60, 200, 90, 255)

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeCheckLabel", "GUITextLine")
GUIG_SetDimensions(42, 86, 10, 16)
GUIT_SetString("Hints: on")

-- Saying something to the other players happens in the chat line at the
-- bottom left: ENTER puts the cursor there and ENTER sends the line and
-- gives the keys back to the game.
GUIOL_AddObject("WelcomeChatHint", "GUITextLine")
GUIG_SetDimensions(14, 108, 10, 16)
GUIT_SetString("Say: Enter, type, Enter")

-- The world behind the window: the other map and a closer look through a
-- second camera; the shooter and a battle against three monsters, fought
-- with the mouse; the chunked fields (their path's western end leads back)
-- and a cave carved anew from a random seed at every click.
AddButton("WelcomeMap", 14, 130, 108, 24, "Other map", 10, "Data/Scripts/GUI/WelcomeMapButton.lua", 60, 130, 90)
AddButton("WelcomeZoom", 128, 130, 108, 24, "Zoom in", 20, "Data/Scripts/GUI/WelcomeZoomButton.lua", 150, 100, 50)
AddButton("WelcomeShooter", 14, 157, 108, 24, "Shooter", 22, "Data/Scripts/Shooter/Enter.lua", 150, 60, 60)
AddButton("WelcomeBattle", 128, 157, 108, 24, "Battle", 30, "Data/Scripts/GUI/WelcomeBattleButton.lua", 120, 70, 150)
AddButton("WelcomeFields", 14, 184, 108, 24, "To the fields", 5, "Data/Scripts/GUI/WelcomeFieldsButton.lua", 70, 140, 60)
AddButton("WelcomeCave", 128, 184, 108, 24, "Into a cave", 9, "Data/Scripts/GUI/WelcomeCaveButton.lua", 110, 84, 64)

-- The zoom button's camera work, which the maps' scripts call too.
LM_ExecuteScript("Data/Scripts/GUI/WelcomeZoom.lua")

-- The bar the shooter shows instead of this window.
LM_ExecuteScript("Data/Scripts/Shooter/Bar.lua")
