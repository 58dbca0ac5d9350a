-- Runs when the welcome window's cave button is clicked: a new cave level,
-- carved from a random seed (the game's log names it), in the dark.

WelcomeMap = "MAPRANDOM"
MapM_SetBackgroundDisplayState(0)
MapM_TransitionMap("MAPRANDOM")
