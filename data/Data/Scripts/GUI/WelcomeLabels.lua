-- Names on the welcome window's map buttons where each one leads from the
-- map the player is on (WelcomeMap, set by the buttons).

GUI_SetActiveObjectAndListFromBase("WelcomeMapLabel")
GUIT_SetString(WelcomeMap == "Riverside" and "To DebugRoom" or "To Riverside")
GUI_SetActiveObjectAndListFromBase("WelcomeMeadowLabel")
GUIT_SetString(WelcomeMap == "Meadow" and "To DebugRoom" or "To the meadow")
GUI_SetActiveObjectAndListFromBase("WelcomeCaveLabel")
GUIT_SetString(WelcomeMap == "MAPRANDOM" and "Another cave" or "Into a cave")
