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
