-- The shooter's set-up on its stage (see Enter.lua): a camera that stays
-- put, game mode 3, the ship, three glimmicks and the bar with the way back.

-- The room itself is not shown: only the sky and hills behind it.
MapM_SetMapDisplayState(0)

-- A camera over the screen: the game's plane is the screen. Like every
-- camera a script makes it is plain and bounded by the screen, so while it
-- covers the whole screen (800 by 600) it stays put, and the ship, its
-- bullets and the glimmicks are drawn where they fly.
if not ShooterCamera then
  ShooterCamera = true
  CM_AddCamera("Shooter", 0, 0, 800, 600)
end
CM_SetActiveCamera("Shooter")

-- Game mode 3: the player moves on the screen and fires at the pointer
-- (after the map's camera set-up, which would switch it back to walking).
Player_SetGameMode(3)
Player_SetPosition(40, 0, 280)

-- The ship stands in for the player's figure.
EM_NPC_SetActiveNPC("PlayerHookedNPC")
NPC_SetDisplaySuppression(1)
EM_OBJ_CreateObject("Ship", "StaticAnimation")
OBJ_SetDimensions(32, 32, 16)
OBJSA_SetAnimationData("ShipFlight", 0, 0, 1)
EM_OBJ_CreateObject("ShipPilot", "StaticAutoScript")
OBJSAS_SetPath("Data/Scripts/Shooter/Pilot.lua")

SMM_SetActivity(1)
SE_SpawnGlimmick(500, 150)
SE_SpawnGlimmick(620, 320)
SE_SpawnGlimmick(420, 460)

-- The welcome window steps aside for the bar with the way back.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIG_Hide()
GUI_SetActiveObjectAndListFromBase("ShooterBar")
GUIG_Show()
