-- Runs when the button in the welcome window's title line is clicked: folds
-- the window to its title line in the top right corner, or opens it again
-- there. What lies below the title line is cut off while it is folded, and
-- takes no clicks.

WelcomeFolded = not WelcomeFolded

GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIG_SetDimensions(WelcomeWindowX, WelcomeWindowY, WelcomeWindowWidth,
                   WelcomeFolded and WelcomeFoldedHeight or WelcomeWindowHeight)

GUI_SetActiveObjectAndListFromBase("WelcomeFoldLabel")
if WelcomeFolded then
  GUIG_SetDimensions(4, 1, 10, 16)
  GUIT_SetString("+")
else
  GUIG_SetDimensions(8, 1, 10, 16)
  GUIT_SetString("-")
end
