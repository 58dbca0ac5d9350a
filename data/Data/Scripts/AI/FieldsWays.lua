-- Runs once a tick while the fields are loaded (made by their map script):
-- the player who steps onto the stairs in the cottage's north-east corner
-- goes down into the cellar; the one who walks off the western end of the
-- path goes back to DebugRoom.

local x = PM_GetValue("Player", "", "XCenter")
local y = PM_GetValue("Player", "", "YCenter")
if not (x and y) then
    return
end
if x >= 640 and x < 704 and y >= 352 and y < 416 then
    LM_ExecuteScript("Data/Scripts/Maps/Cellar.lua")
elseif x < 16 and y >= 704 and y < 768 then
    MapM_TransitionMap("DebugRoom")
end
