-- DebugRoom: runs each time the room is loaded.

-- Entering the room by coordinates puts the player in the middle of the floor.
MapM_SetDefaultPosition(192, 160)

-- The room's ambient track (filed by the start-up catalogue script).
MapM_SetAmbientMusic("StratumOne")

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
