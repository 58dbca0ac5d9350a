-- The ship's pilot: an object that runs this script on every tick and keeps
-- the ship on the player's centre, where the bullets leave from. In the
-- shooter the screen is the plane: x across it, the player's z down it.

EM_OBJ_SetActiveObject("Ship")
OBJ_SetCoordinates(PM_GetValue("Player", "", "XCenter"), PM_GetValue("Player", "", "ZCenter"), 0)
