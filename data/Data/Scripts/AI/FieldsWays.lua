-- Runs once a tick while the fields are loaded (made by their map script):
-- the player who steps onto the cottage's stairs goes down into the cellar;
-- the one who walks off the western end of the path goes back to DebugRoom.

local x = PM_GetValue("Player", "", "XCenter")
local y = PM_GetValue("Player", "", "YCenter")
if not (x and y) then
    return
end
if x >= 1344 and x < 1408 and y >= 320 and y < 384 then
    LM_ExecuteScript("Data/Scripts/Maps/Cellar.lua")
elseif x < 16 and y >= 768 and y < 832 then
    MapM_TransitionMap("DebugRoom")
end
