-- The welcome window in the world: a greeting, a button that answers
-- each click, a check box, a line to say something to the other players
-- (click it, type, press ENTER), and two buttons for the world behind the
-- window (to the other map, and a closer look), so that a new player finds
-- something to press. It stands in the top left corner, clear of the player
-- in the middle of the view.
-- Everything is drawn from plain colours and the system font, so the window
-- needs no image archive.

GUI_SetActiveObjectList("Base")
GUIOL_AddObject("WelcomeWindow", "GUIWindow")
GUIG_SetDimensions(472, 8, 320, 330)
GUIW_SetBackgroundColor(28, 36, 64)
-- In the top right corner, clear of the menus and the chat; shown again
-- whenever a map is entered.
GUIG_AddToStandardUI()

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeTitle", "GUITextLine")
GUIG_SetDimensions(20, 16, 10, 16)
GUIT_SetString("Welcome to Vantrel-Online!")

-- The button: a coloured face and a label inside it; a click runs
-- WelcomeButton.lua, which answers in the line below.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeButton", "GUIButton")
GUIG_SetDimensions(20, 50, 140, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeButton.lua", 1)

-- Objects added later lie below the earlier ones: the label comes first so
-- that the face does not cover it.
GUI_SetActiveObjectAndListFromBase("WelcomeButton")
GUIOL_AddObject("WelcomeButtonLabel", "GUITextLine")
GUIG_SetDimensions(38, 7, 10, 16)
GUIT_SetString("Click me")
GUIOL_AddObject("WelcomeButtonFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 140, 30)
GUIColB_SetColorData(70, 110, 190, 255)

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeReply", "GUITextLine")
GUIG_SetDimensions(20, 90, 10, 16)
GUIT_SetString("The button is waiting.")

-- The check box: its face turns green when checked and grey when not, and
-- the line beside it says which.
GUIOL_AddObject("WelcomeCheck", "GUICheckBox")
GUIG_SetDimensions(20, 130, 20, 20)
GUICB_SetFiringData("Data/Scripts/GUI/WelcomeCheck.lua", 1, "Data/Scripts/GUI/WelcomeCheck.lua", 0)

GUI_SetActiveObjectAndListFromBase("WelcomeCheck")
GUIOL_AddObject("WelcomeCheckFace", "GUIColorBox")
GUIG_SetDimensions(3, 3, 14, 14)
GUIColB_SetColorData(60, 200, 90, 255)

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeCheckLabel", "GUITextLine")
GUIG_SetDimensions(50, 132, 10, 16)
GUIT_SetString("Hints: on")

-- Say something: a line typed here goes to the other players when ENTER is
-- pressed (while connected to the game server).
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeSayLabel", "GUITextLine")
GUIG_SetDimensions(20, 170, 10, 16)
GUIT_SetString("Say:")
GUIOL_AddObject("WelcomeSay", "GUIInputBox")
GUIG_SetDimensions(70, 168, 230, 22)
GUIITB_SetSystemData(60, 0)

-- The world behind the window: one button goes to the other map, the other
-- looks closer through a second camera (and back).
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeMapButton", "GUIButton")
GUIG_SetDimensions(20, 205, 140, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeMapButton.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeMapButton")
GUIOL_AddObject("WelcomeMapLabel", "GUITextLine")
GUIG_SetDimensions(36, 7, 10, 16)
GUIT_SetString("Other map")
GUIOL_AddObject("WelcomeMapFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 140, 30)
GUIColB_SetColorData(60, 130, 90, 255)

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeZoomButton", "GUIButton")
GUIG_SetDimensions(170, 205, 130, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeZoomButton.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeZoomButton")
GUIOL_AddObject("WelcomeZoomLabel", "GUITextLine")
GUIG_SetDimensions(30, 7, 10, 16)
GUIT_SetString("Zoom in")
GUIOL_AddObject("WelcomeZoomFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 130, 30)
GUIColB_SetColorData(150, 100, 50, 255)

-- The shooter: the world turns into a little shooting game (and back, from
-- the bar it shows); beside it, a battle.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeShooterButton", "GUIButton")
GUIG_SetDimensions(20, 245, 140, 30)
GUIB_SetScriptData("Data/Scripts/Shooter/Enter.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeShooterButton")
GUIOL_AddObject("WelcomeShooterLabel", "GUITextLine")
GUIG_SetDimensions(38, 7, 10, 16)
GUIT_SetString("Shooter")
GUIOL_AddObject("WelcomeShooterFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 140, 30)
GUIColB_SetColorData(150, 60, 60, 255)

-- A battle against three monsters, fought with the mouse.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeBattleButton", "GUIButton")
GUIG_SetDimensions(170, 245, 130, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeBattleButton.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeBattleButton")
GUIOL_AddObject("WelcomeBattleLabel", "GUITextLine")
GUIG_SetDimensions(40, 7, 10, 16)
GUIT_SetString("Battle")
GUIOL_AddObject("WelcomeBattleFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 130, 30)
GUIColB_SetColorData(120, 70, 150, 255)

-- Two more ways out: the chunked fields (their path's western end leads
-- back), and a cave carved anew from a random seed at every click.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeFieldsButton", "GUIButton")
GUIG_SetDimensions(20, 285, 140, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeFieldsButton.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeFieldsButton")
GUIOL_AddObject("WelcomeFieldsLabel", "GUITextLine")
GUIG_SetDimensions(16, 7, 10, 16)
GUIT_SetString("To the fields")
GUIOL_AddObject("WelcomeFieldsFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 140, 30)
GUIColB_SetColorData(70, 140, 60, 255)

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeCaveButton", "GUIButton")
GUIG_SetDimensions(170, 285, 130, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeCaveButton.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeCaveButton")
GUIOL_AddObject("WelcomeCaveLabel", "GUITextLine")
GUIG_SetDimensions(16, 7, 10, 16)
GUIT_SetString("Into a cave")
GUIOL_AddObject("WelcomeCaveFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 130, 30)
GUIColB_SetColorData(110, 84, 64, 255)

-- The bar the shooter shows instead of this window.
LM_ExecuteScript("Data/Scripts/Shooter/Bar.lua")

-- A word with Oswin: opens the dialogue window with his conversation.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeTalkButton", "GUIButton")
GUIG_SetDimensions(180, 50, 120, 30)
GUIB_SetScriptData("Data/Scripts/GUI/WelcomeTalk.lua", 1)
GUI_SetActiveObjectAndListFromBase("WelcomeTalkButton")
GUIOL_AddObject("WelcomeTalkLabel", "GUITextLine")
GUIG_SetDimensions(40, 7, 10, 16)
GUIT_SetString("Talk")
GUIOL_AddObject("WelcomeTalkFace", "GUIColorBox")
GUIG_SetDimensions(0, 0, 120, 30)
GUIColB_SetColorData(130, 80, 150, 255)
