-- Meadow: runs each time the chunked meadow is loaded. The map streams in
-- around the player a chunk at a time; its trees' crowns are drawn over the
-- player, and its water and walls block the way.

-- Entering by coordinates puts the player at the western end of the path.
MapM_SetDefaultPosition(48, 800)

-- The meadow is drawn whole: no scenery behind it.
MapM_SetBackgroundDisplayState(0)
MapM_SetAmbientMusic("StratumOne")

-- The map is flat, its floor at height 0. (The script function takes the
-- player's position, whose centre lies 48 and 75 further on.)
Player_SetPosition(48 - 48, 800 - 75, 0)

-- The cottage in the north-east has stairs down into its cellar: a package
-- watches for the player on them.
AIM_CreateObject("MeadowStairs", "FloatingAIPackageList", "AIAutoScript", "Data/Scripts/AI/MeadowStairs.lua", 1)
