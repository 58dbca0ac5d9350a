-- The battle screen's pictures and sounds. The frame laid over the field,
-- the command and page buttons and the status panels' base are in the combat
-- archive (the forest clearing itself is in Data/Backgrounds.sif, which the
-- battle opens when it starts). Runs after Party.lua, which adds the
-- Images/GUI/Combat heading.
EIM_OpenFile("Data/Combat.sif")
for _, name in ipairs({"Base", "CharDisplay", "ButtonN", "ButtonL", "ButtonD",
                       "PageButtonUpN", "PageButtonUpL", "PageButtonUpD",
                       "PageButtonDnN", "PageButtonDnL", "PageButtonDnD"}) do
  DL_ExtractBitmap(name, "Images", "GUI", "Combat", name)
end
EIM_CloseFile()

-- Every member's status panel is drawn over this.
GUICCD_SetBaseImage("Images", "GUI", "Combat", "CharDisplay")

-- The blows and the falls of both sides (the enemies' attack sound is filed
-- with the other effects at start-up).
for _, name in ipairs({"PlayerAttack", "PlayerInjured", "PlayerWounded", "PlayerKO",
                       "EnemyInjured", "EnemyKO"}) do
  DL_RegisterSound("Sounds", "Effects", "General", name, "Data/Sound/" .. name .. ".wav")
end
