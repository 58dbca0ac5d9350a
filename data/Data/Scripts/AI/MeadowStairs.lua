-- Runs once a tick while the meadow is loaded (made by its map script): the
-- player who steps onto the cottage's stairs goes down into the cellar.

local x = PM_GetValue("Player", "", "XCenter")
local y = PM_GetValue("Player", "", "YCenter")
if x and y and x >= 1344 and x < 1408 and y >= 320 and y < 384 then
    LM_ExecuteScript("Data/Scripts/Maps/Cellar.lua")
end
