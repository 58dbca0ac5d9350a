-- Riverside: runs each time the meadow is loaded.

-- Entering by coordinates puts the player on the near bank, beside the bridge.
MapM_SetDefaultPosition(96, 224)

-- The meadow lies in the open: no scenery behind it.
MapM_SetBackgroundDisplayState(0)

-- The isometric view: the player's figure is placed for it.
if MarzipelView then MarzipelView(true) end

-- The meadow's floor tops out at height -32 (z grows downward): the player
-- is put just above it, on the same spot, and drops onto it. (The script
-- function takes the player's position, whose centre lies 48 and 75 further.)
Player_SetPosition(96 - 48, 224 - 75, -40)

-- The welcome window's map button goes to the other map, however the
-- player came here; its zoom is for the flat maps.
WelcomeMap = "Riverside"
if WelcomeZoomMap then WelcomeZoomMap() end

-- Where the doorway of DebugRoom leads: the player arrives here.
EM_OBJ_CreateObject("FromDebugRoom", "StaticPosition")
OBJ_SetCoordinates(96, 224, -40)

-- The way back: a torch down the meadow, on the near bank, stands at the
-- edge of a round patch of grass that leads back to DebugRoom, in front of
-- its doorway.
EM_OBJ_CreateObject("WayBackTorch", "StaticAnimation")
OBJ_SetDimensions(16, 40, 16)
OBJ_SetCoordinates(368, 360, -52)
OBJSA_SetAnimationData("TorchFlame", 0, 0, 600)
EM_OBJ_CreateObject("WayBack", "StaticTransition")
OBJST_AddCircle(336, 400, 40)
OBJST_SetLevelDestination("DebugRoom")
OBJST_SetEntityDestination("FromRiverside")

-- A Metaform roams the far meadow. It notices the player a few steps away
-- and gives chase; if it catches the player, a battle begins.
EM_NPC_CreateNPC("Metaform", "EnemyNPC", "Data/Scripts/NPCs/Enemies/Metaform/Constructor.lua")
NPC_SetPositionData(352, 288, -32)
NPC_WorldEnemy_SetDetectRange(140)
NPC_WorldEnemy_SetAggroRange(14)
NPC_SetDefaultScript("Data/Scripts/NPCs/Enemies/Metaform/Roam.lua")
