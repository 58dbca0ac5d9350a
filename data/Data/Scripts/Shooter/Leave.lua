-- Runs when the shooter's "Leave shooter" button is clicked: the game stops
-- (its glimmicks stay where they are for the next round), the player walks
-- again, the plain camera and the player's figure come back, and DebugRoom
-- is loaded anew with its people and things.

ShooterStage = false
SMM_SetActivity(0)
Player_SetGameMode(1)
CM_SetActiveCamera("Default")
MapM_SetMapDisplayState(1)
EM_NPC_SetActiveNPC("PlayerHookedNPC")
NPC_SetDisplaySuppression(0)
MapM_TransitionMap("DebugRoom")

GUI_SetActiveObjectAndListFromBase("ShooterBar")
GUIG_Hide()
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIG_Show()
