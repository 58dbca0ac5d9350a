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

-- Window frames, buttons (the inventory's placeholder item among them), check
-- boxes and scroll bars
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
                       "PageButtonDnN", "PageButtonDnL", "PageButtonDnD",
                       "TempItem0", "TempItem1", "TempItem2"}) do
  DL_ExtractBitmap(name, "Images", "GUI", "Buttons", name)
end
DL_ExtractBitmap("CheckBoxChecked", "Images", "GUI", "Misc", "CheckBoxChecked")
DL_ExtractBitmap("CheckBoxUnchecked", "Images", "GUI", "Misc", "CheckBoxUnchecked")
for _, name in ipairs({"ScrollBarBlank", "ScrollBarBox", "OptionsEmblem"}) do
  DL_ExtractBitmap(name, "Images", "GUI", "Misc", name)
end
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

-- Scenery behind the maps: ranges of hills that scroll slower than the map.
DL_AddCatalogue("Images", "Background")
DL_AddHeading("Images", "Background", "Scenery")
EIM_OpenFile("Data/Misc.sif")
DL_ExtractBitmap("FarHills", "Images", "Background", "Scenery", "FarHills")
DL_ExtractBitmap("NearHills", "Images", "Background", "Scenery", "NearHills")
EIM_CloseFile()

-- The dialogue window: its pane and the mark before each response, the
-- speakers' portraits with the backdrops behind them, and its font.
DL_AddHeading("Images", "GUI", "Chat")
DL_AddHeading("Images", "GUI", "Bubbles")
DL_AddCatalogue("Images", "Portraits")
DL_AddHeading("Images", "Portraits", "Backgrounds")
DL_AddHeading("Images", "Portraits", "Oswin")
EIM_OpenFile("Data/Dialogue.sif")
DL_ExtractBitmap("ChatPane", "Images", "GUI", "Chat", "ChatPane")
DL_ExtractBitmap("ResponseBubble", "Images", "GUI", "Bubbles", "ResponseBubble")
DL_ExtractPortrait("Meadow", "Images", "Portraits", "Backgrounds", "Meadow")
DL_ExtractPortrait("OswinCalm", "Images", "Portraits", "Oswin", "Calm")
DL_ExtractPortrait("OswinGlad", "Images", "Portraits", "Oswin", "Glad")
EIM_CloseFile()
DL_AddHeading("Fonts", "General", "Dialogue")
DL_RegisterFont("Data/Graphics/Fonts/SystemFont.ttf", "Fonts", "General", "Dialogue", "DialogueFont")

-- The demo's animated things: each person's walking frames (eight
-- directions, four steps each), under a heading of the person's name,
-- Marzipel's buck (kicking right and left, nine frames each), and the
-- torch's flickering flame.
DL_AddCatalogue("Images", "Characters")
DL_AddHeading("Images", "Characters", "Torch")
EIM_OpenFile("Data/Misc.sif")
for _, person in ipairs({"Marzipel", "Oswin", "Warden"}) do
  DL_AddHeading("Images", "Characters", person)
  for direction = 0, 7 do
    for step = 0, 3 do
      local name = person .. "D" .. direction .. "F" .. step
      DL_ExtractBitmap(name, "Images", "Characters", person, name)
    end
  end
end
for direction = 0, 1 do
  for frame = 0, 8 do
    local name = "MarzipelBuckD" .. direction .. "F" .. frame
    DL_ExtractBitmap(name, "Images", "Characters", "Marzipel", name)
  end
end
for frame = 0, 3 do
  DL_ExtractBitmap("TorchF" .. frame, "Images", "Characters", "Torch", "TorchF" .. frame)
end
EIM_CloseFile()

-- The world objects' and the shooter's pictures.
LM_ExecuteScript("Scripts", "System/Loading/Objects.lua", -1)
