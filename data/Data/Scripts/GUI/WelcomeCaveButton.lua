-- Runs when the welcome window's cave button is clicked: a new cave level,
-- carved from a random seed (the game's log names it), in the dark.

WelcomeMap = "MAPRANDOM"
-- The welcome window's zoom is for the flat maps.
if WelcomeZoomMap then WelcomeZoomMap() end
MapM_SetBackgroundDisplayState(0)
-- A cave is isometric: the player's figure is placed for it.
if MarzipelView then MarzipelView(true) end
MapM_TransitionMap("MAPRANDOM")
