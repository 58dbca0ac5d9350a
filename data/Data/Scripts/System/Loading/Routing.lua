-- Files the game's resources in the catalogue: Root / section / catalogue /
-- heading / name. Images come out of the image archives, fonts from their
-- files. Everything the engine looks up by path at start-up is filed here.

-- The tree
DL_AddSection("Images")
DL_AddCatalogue("Images", "GUI")
DL_AddHeading("Images", "GUI", "Windows")
DL_AddHeading("Images", "GUI", "Buttons")
DL_AddHeading("Images", "GUI", "Misc")
DL_AddCatalogue("Images", "Misc")
DL_AddHeading("Images", "Misc", "Shadows")

DL_AddSection("Fonts")
DL_AddCatalogue("Fonts", "General")
DL_AddHeading("Fonts", "General", "System")

-- Window frames, buttons and check boxes
EIM_OpenFile("Data/GUI.sif")
for _, name in ipairs({"MoonCorner", "MoonHorizontal", "MoonVertical"}) do
  DL_ExtractBitmap(name, "Images", "GUI", "Windows", name)
end
for _, name in ipairs({"ButtonN", "ButtonL", "ButtonD",
                       "ButtonOptn0", "ButtonOptn1", "ButtonOptn2",
                       "ButtonExit0", "ButtonExit1", "ButtonExit2",
                       "ButtonArroSB0", "ButtonArroSB1", "ButtonArroSB2",
                       "ButtonArroSBF0", "ButtonArroSBF1", "ButtonArroSBF2",
                       "PageButtonUpN", "PageButtonUpL", "PageButtonUpD",
                       "PageButtonDnN", "PageButtonDnL", "PageButtonDnD"}) do
  DL_ExtractBitmap(name, "Images", "GUI", "Buttons", name)
end
DL_ExtractBitmap("CheckBoxChecked", "Images", "GUI", "Misc", "CheckBoxChecked")
DL_ExtractBitmap("CheckBoxUnchecked", "Images", "GUI", "Misc", "CheckBoxUnchecked")
EIM_CloseFile()

-- Shadows under characters and items, largest to smallest
EIM_OpenFile("Data/Misc.sif")
for _, name in ipairs({"ShadowL", "ShadowM", "ShadowS", "ShadowT"}) do
  DL_ExtractBitmap(name, "Images", "Misc", "Shadows", name)
end
EIM_CloseFile()

-- Fonts
DL_RegisterFont("Data/Graphics/Fonts/SystemFont.ttf", "Fonts", "General", "System", "SystemFont")
DL_RegisterFont("Data/Graphics/Fonts/FixedSys.ttf", "Fonts", "General", "System", "FixedSys")

-- Music and sound effects (made into Data/Sound/ by the build)
DL_AddSection("Sounds")
DL_AddCatalogue("Sounds", "Music")
DL_AddHeading("Sounds", "Music", "Tracks")
DL_AddCatalogue("Sounds", "Effects")
DL_AddHeading("Sounds", "Effects", "General")

-- The first map's ambient track: eight seconds ending on a rest; jumping back
-- inside that rest keeps it going without a gap.
DL_RegisterMusic("Sounds", "Music", "Tracks", "StratumOne", "Data/Sound/StratumOne.wav")
SM_SetLoopPositions(0.0, 7.9)
-- Combat starts it with the loop flag itself.
DL_RegisterMusic("Sounds", "Music", "Tracks", "Normal Battle", "Data/Sound/NormalBattle.wav")

-- The dialogue's typing tick, at most ten a second however fast the text runs.
DL_RegisterSound("Sounds", "Effects", "General", "TextTick", "Data/Sound/TextTick.wav")
SM_SetAutoSuppress(0.1)
DL_RegisterSound("Sounds", "Effects", "General", "EnemyAttack", "Data/Sound/EnemyAttack.wav")

-- Map textures and the first map (after the music: its script starts a track)
LM_ExecuteScript("Scripts", "System/Loading/Maps.lua", -1)
