-- Fields: runs each time the chunked fields are loaded. The map streams in
-- around the player a chunk at a time; its trees' crowns are drawn over the
-- player, and its water and walls block the way.

-- Entering by coordinates puts the player on the path, a few steps in from
-- its western end (where the way back to DebugRoom lies).
MapM_SetDefaultPosition(192, 736)

-- The fields are drawn whole: no scenery behind them.
MapM_SetBackgroundDisplayState(0)
MapM_SetAmbientMusic("StratumOne")

-- The flat view: the player's figure stands centred on the player.
if MarzipelView then MarzipelView(false) end

-- The welcome window's map button goes on from here; its zoom follows the
-- player over the 6 by 6 chunks of 256 units.
WelcomeMap = "Fields"
if WelcomeZoomMap then WelcomeZoomMap(1536, 1536) end

-- The map is flat, its floor at height 0. (The script function takes the
-- player's position, whose centre lies 48 and 75 further on.)
Player_SetPosition(192 - 48, 736 - 75, 0)

-- The ways out: the cottage's stairs down into its cellar, and the path's
-- western end back to DebugRoom. A package watches for the player on them.
AIM_CreateObject("FieldsWays", "FloatingAIPackageList", "AIAutoScript", "Data/Scripts/AI/FieldsWays.lua", 1)
