-- The player's party: four of the six companions, in the order they stand
-- in battle. Marzipel leads while she is on her feet. Each member keeps its
-- class's starting stats; the script gives it its attack timing and the
-- portrait shown while its orders are taken. Levels and experience then
-- carry over from battle to battle.

-- The portraits and the status panels' class labels are in the combat archive.
DL_AddCatalogue("Images", "Combat")
DL_AddHeading("Images", "Combat", "Portraits")
DL_AddHeading("Images", "GUI", "Combat")
EIM_OpenFile("Data/Combat.sif")
for _, name in ipairs({"Marzipel", "Kestivan", "Wenmira", "Ismeth"}) do
  DL_ExtractBitmap("Portrait" .. name, "Images", "Combat", "Portraits", name)
end
for _, label in ipairs({"LabelEarthTrobin", "LabelPegasus", "LabelUnicorn"}) do
  DL_ExtractBitmap(label, "Images", "GUI", "Combat", label)
end
-- The figures' battle frames (FieldSprites/Common.lua builds the field
-- sprites from them once the start-up is done): two of standing, two of a
-- leap, the swing, two of being hit and one of lying knocked out.
DL_AddHeading("Images", "Combat", "FieldSprites")
local figures = {Marzipel = 9, Kestivan = 6, Wenmira = 8, Ismeth = 10, Dumaro = 9}
for figure, swing in pairs(figures) do
  for row, count in pairs({Idle = 2, Move = 2, Attack = swing, Hurt = 2, KO = 1}) do
    for i = 0, count - 1 do
      local name = "FS" .. figure .. row .. i
      DL_ExtractBitmap(name, "Images", "Combat", "FieldSprites", name)
    end
  end
end
EIM_CloseFile()

-- Attack timing: the frame at which the blow lands, the frames of the
-- swing, and the ticks each frame is shown (the last two values are kept
-- for the animations to come).
local members = {
  {class = "Marzipel", hit = 5, frames = 9, ticks = 6},
  {class = "Kestivan", hit = 3, frames = 6, ticks = 5},
  {class = "Wenmira",  hit = 4, frames = 8, ticks = 6},
  {class = "Ismeth",   hit = 6, frames = 10, ticks = 5},
}

PartyManager_ClearParty()
for _, member in ipairs(members) do
  PartyManager_AddCharacter(member.class)
  Character_SetAttackAnimProperties(member.hit, member.frames, member.ticks, 5, 6)
  Character_SetUIPortrait("Images", "Combat", "Portraits", member.class)
end
