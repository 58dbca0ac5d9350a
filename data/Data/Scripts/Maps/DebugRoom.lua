-- DebugRoom: runs each time the room is loaded.

-- Entering the room by coordinates puts the player in the middle of the floor.
MapM_SetDefaultPosition(192, 160)

-- The room's ambient track (filed by the start-up catalogue script).
MapM_SetAmbientMusic("StratumOne")

-- The isometric view: the player's figure is placed for it.
if MarzipelView then MarzipelView(true) end

-- Counts the visits of this session; the debugging scripts read it.
local visits = Env_GetScriptVariableI("DebugRoomVisits")
if visits == -100 then
    Env_AddScriptVariableI("DebugRoomVisits", 1)
else
    Env_SetScriptVariableI("DebugRoomVisits", visits + 1)
end

-- Scenery behind the room: a dusk sky and two ranges of hills that wrap
-- around as the view moves, the far one at a quarter of its speed and the
-- near one at half, so they seem to lie behind the room at two distances.
-- The objects outlive the room, so they are made on the first visit only.
MapM_SetBackgroundDisplayState(1)
BackgroundManager_SetFillColor(34, 38, 78)
if not DebugRoomScenery then
    DebugRoomScenery = true
    BackgroundManager_SpawnObject("FarHills", "FarHills", 0, 340, 0.25, 0.0, 0)
    BackgroundObject_SetModuloMode()
    BackgroundManager_SpawnObject("NearHills", "NearHills", 0, 460, 0.5, 0.0, 0)
    BackgroundObject_SetModuloMode()
end

-- The engine's own game windows (the pause menu, the inventory) exist by
-- the first visit; they are dressed for the demo then, once.
if not GameWindowsDressed then
    LM_ExecuteScript("Data/Scripts/GUI/GameWindows.lua")
end

-- The welcome window's map button goes to the other map, however the
-- player came here; its zoom is for the flat maps.
WelcomeMap = "DebugRoom"
if WelcomeZoomMap then WelcomeZoomMap() end

-- The shooter plays in front of the room's sky (Data/Scripts/Shooter/Enter.lua):
-- then the game is set up instead of the room's people and things.
if ShooterStage then
  LM_ExecuteScript("Data/Scripts/Shooter/Stage.lua")
  return
end

-- The clock in the welcome window shows how long this visit to the room has
-- lasted. It is kept by a floating AI package, which every map change
-- clears, so each visit makes a new one and the clock starts again.
RoomClockTicks = 0
AIM_CreateObject("RoomClock", "FloatingAIPackageList", "AIAutoScript", "Data/Scripts/AI/RoomClock.lua", 1)

-- The floor's top lies at height -32 (z grows downward): the player is put
-- just above it, on the same spot, and drops onto it. (The script function
-- takes the player's position, whose centre lies 48 and 75 further on.)
Player_SetPosition(192 - 48, 160 - 75, -40)

-- The room's people. Each shows its own figure ("<name>Figure", filed at
-- start-up) with the two states a figure package shows (standing and
-- walking), and stands on the floor.
local function Figure(name, x, y)
  EM_NPC_CreateNPC(name, "DialogueNPC")
  NPC_SetDisplayData(-8, 56, 32, 48)
  NPC_AllocateStateVariables(4)
  NPC_SetStateVariable(0, "Stationary", 1)
  NPC_SetStateVariable(1, "Walking", 0)
  NPC_SetStateVariable(2, "Trotting", 0)
  NPC_SetStateVariable(3, "Running", 0)
  NPC_SetBoundaryOffsetsData(-5, 5, -5, 5, -28, 0)
  NPC_SetPositionData(x, y, -32)
  AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
  AIDL_AddAI("Body", name .. "Figure")
  AIDL_SetBaseStateToActive()
  AIS_AddState("Walking", 1, "NPC", "", "St|Walking", 0)
  AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)
end

-- Oswin stands by the pool, turned toward the room, and talks when clicked.
Figure("Oswin", 128, 80)
NPC_SetDialoguePath("Data/Scripts/NPCs/Oswin/Dialogue.lua")
NPC_PushAI("Face", -1, "Force Frame", -1, 3)

-- The warden walks his beat along the grass for as long as the room lasts.
Figure("Warden", 64, 272)
NPCSD_SetDialogueSuppression(1)
NPC_SetDefaultScript("Data/Scripts/NPCs/Warden/Patrol.lua")

-- A ball on the room's front edge, just east of the sand square (x 192 to
-- 224, y 288 to 320). A buck (Z) strikes 42 units east and 14 north of the
-- player (39 west instead after walking west) and reaches 19 units each
-- way, so from anywhere on the sand it sends the ball flying east; it rolls
-- and bounces off the walls.
EM_OBJ_CreateObject("Ball", "Item")
Hook_OBJI_SetImage("Images", "Objects", "Items", "Ball")
OBJ_SetCoordinates(246, 291, -8)

-- Two torches flank the doorway in the far wall. A torch's place is the
-- middle of its picture, 20 above the floor (the floor's top is at -32).
local function Torch(name, x, y, start)
  EM_OBJ_CreateObject(name, "StaticAnimation")
  OBJ_SetDimensions(16, 40, 16)
  OBJ_SetCoordinates(x, y, -52)
  OBJSA_SetAnimationData("TorchFlame", 0, start, 600)
end
Torch("DoorTorchWest", 144, 44, 0)
Torch("DoorTorchEast", 240, 44, 7)

-- Walking into the doorway leads to the meadow, onto its marker; coming
-- back, the player arrives in front of the doorway.
EM_OBJ_CreateObject("Doorway", "StaticTransition")
OBJST_AddRectangle(160, 32, 223, 48)
OBJST_SetLevelDestination("Riverside")
OBJST_SetEntityDestination("FromDebugRoom")
EM_OBJ_CreateObject("FromRiverside", "StaticPosition")
OBJ_SetCoordinates(192, 96, -40)

-- The beacon: a script-driven object that makes the warden blink twice a
-- second (Data/Scripts/Objects/Beacon.lua).
EM_OBJ_CreateObject("Beacon", "StaticAutoScript")
OBJSAS_SetDelay(15)
OBJSAS_SetPath("Data/Scripts/Objects/Beacon.lua")
