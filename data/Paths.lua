-- Folder layout of the game: registers the named paths (maps, map scripts, archives) the engine looks files up by.

-- The game runs from its own folder, so every path is relative to it.
Path_SetPath("Root", "")

-- Map files (".slf" and ".plf") and the scripts named after each map.
Path_AddPathFromRoot("Maps", "Data/Maps/")
Path_AddPathFromRoot("MapScripts", "Data/Scripts/Maps/")

-- Where compressed image archives are inflated once and read from afterwards.
Path_AddPathFromRoot("Decompress", "Data/Decompress/")

-- Script folders for LM_ExecuteScript(path name, file, code).
Path_AddPathFromRoot("Scripts", "Data/Scripts/")
Path_AddPathFromRoot("NPCScripts", "Data/Scripts/NPCs/")
