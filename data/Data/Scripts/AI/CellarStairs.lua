-- Runs once a tick while the cellar is the map (made by its script): the
-- player who walks into the north-east corner climbs back to the fields and
-- stands in the cottage beside the stairs down.

local x = PM_GetValue("Player", "", "XCenter")
local y = PM_GetValue("Player", "", "YCenter")
if x and y and x >= 880 and y < 100 then
    MapM_TransitionMap("Fields")
    Player_SetPosition(1376 - 48, 420 - 75, 0)
end
