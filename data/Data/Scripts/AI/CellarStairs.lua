-- Runs once a tick while the cellar is the map (made by its script): the
-- player who walks onto the stairs in the north-west corner climbs back to
-- the fields and stands in the cottage west of the stairs down, off the
-- rug, where neither the way up nor the way left leads back down.

local x = PM_GetValue("Player", "", "XCenter")
local y = PM_GetValue("Player", "", "YCenter")
if x and y and x < 128 and y < 112 then
    MapM_TransitionMap("Fields")
    Player_SetPosition(576 - 48, 384 - 75, 0)
end
