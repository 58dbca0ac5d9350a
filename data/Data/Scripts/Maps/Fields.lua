-- Fields: runs each time the chunked fields are loaded. The map streams in
-- around the player a chunk at a time; its trees' crowns are drawn over the
-- player, and its water and walls block the way.

-- Entering by coordinates puts the player at the western end of the path.
MapM_SetDefaultPosition(48, 800)

-- The fields are drawn whole: no scenery behind them.
MapM_SetBackgroundDisplayState(0)
MapM_SetAmbientMusic("StratumOne")

-- The flat view: the player's figure stands centred on the player.
if MarzipelView then MarzipelView(false) end

-- The welcome window's map button goes on from here.
WelcomeMap = "Fields"

-- The map is flat, its floor at height 0. (The script function takes the
-- player's position, whose centre lies 48 and 75 further on.)
Player_SetPosition(48 - 48, 800 - 75, 0)

-- The ways out: the cottage's stairs down into its cellar, and the path's
-- western end back to DebugRoom. A package watches for the player on them.
AIM_CreateObject("FieldsWays", "FloatingAIPackageList", "AIAutoScript", "Data/Scripts/AI/FieldsWays.lua", 1)
