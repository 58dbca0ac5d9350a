-- Runs when the welcome window's check box changes; the script code says
-- which way: 1 checked, 0 unchecked.

local checked = GetScriptCode() == 1

PM_SetValue(checked and 60 or 120, "GUI", "WelcomeCheckFace", "Red")
PM_SetValue(checked and 200 or 120, "GUI", "WelcomeCheckFace", "Green")
PM_SetValue(checked and 90 or 120, "GUI", "WelcomeCheckFace", "Blue")

GUI_SetActiveObjectAndListFromBase("WelcomeCheckLabel")
GUIT_SetString(checked and "Hints: on" or "Hints: off")
