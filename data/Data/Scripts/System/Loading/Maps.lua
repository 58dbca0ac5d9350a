-- Map set-up at start-up: the tile textures every isometric map names, and the map "-skiptitle" starts in.

-- The texture archive is catalogued under Maps/Textures/Files; the map manager indexes every image in it by name.
DL_AddSection("Maps")
DL_AddCatalogue("Maps", "Textures")
DL_AddHeading("Maps", "Textures", "Files")
DL_RegisterTextureFile("Maps", "Textures", "Files", "StandardTextures", "Data/StandardTextures.sif")
MapM_SetTextureFileHeading("Maps", "Textures", "Files")
MapM_BuildLookupList()

-- The first map of the game.
MapM_SetMapLoadTarget("DebugRoom")
