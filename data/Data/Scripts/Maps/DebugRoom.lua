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
