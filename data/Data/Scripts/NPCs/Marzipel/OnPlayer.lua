-- Marzipel's default script: it runs every tick (her AI queue stays empty,
-- and she is then the active character) and stands the figure on the
-- player's centre, at height 0 like every figure. The row below the centre
-- keeps her drawn over what lies level with the player.

local x = PM_GetValue("Player", "", "XCenter")
local y = PM_GetValue("Player", "", "YCenter")
if x and y then
  NPC_SetPositionData(x, y + 1, 0)
end
