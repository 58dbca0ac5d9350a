-- The demo's enemies: the kinds of monster the player meets, filed under
-- Enemies/StratumZero (world enemies look their mobs up there; the battle
-- collects every kind under "Enemies" once the start-up scripts are done),
-- and the Metaform's figure in the world.
--
-- Each kind names its battle images (loaded from Data/Enemies.sif into the
-- battle's image cache when it fights) and the script that builds its field
-- sprite from them.

LM_ExecuteScript("Data/Scripts/Combat/FieldSprites/Common.lua")

DL_AddSection("Enemies")
DL_AddCatalogue("Enemies", "StratumZero")
DL_AddHeading("Enemies", "StratumZero", "Normal")
DL_AddHeading("Enemies", "StratumZero", "Boss")

-- name, heading, stats (level, max HP, max MP, Strength, Toughness,
-- Intellect, Cunning, Agility, Speed), levels it appears at, experience,
-- knock-out message, attack timing (hit frame, frames, ticks per frame).
local kinds = {
  {name = "Metaform", heading = "Normal", stats = {1, 28, 0, 6, 4, 2, 3, 4, 5},
   levels = {1, 3}, exp = 5, death = "<Name> melts into a puddle of quicksilver.",
   attack = {3, 6, 5}, idle = 4, frames = 6},
  {name = "Metalite", heading = "Normal", stats = {1, 18, 6, 5, 3, 4, 4, 7, 8},
   levels = {1, 4}, exp = 4, death = "<Name> shatters into glittering splinters.",
   attack = {2, 4, 6}, idle = 4, frames = 4},
  {name = "Gloomcap", heading = "Boss", stats = {3, 64, 0, 10, 7, 3, 5, 3, 4},
   levels = {2, 5}, exp = 15, death = "<Name> topples over and lies still.",
   attack = {3, 6, 6}, idle = 4, frames = 6},
}

for _, kind in ipairs(kinds) do
  DL_RegisterEnemyPrototype("Enemies", "StratumZero", kind.heading, kind.name)
  EP_SetCombatName(kind.name)
  local s = kind.stats
  EP_SetCombatStats(s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9])
  EP_SetLevelRange(kind.levels[1], kind.levels[2])
  EP_SetEXPForKill(kind.exp)
  EP_SetDeathMessage(kind.death)
  EP_SetAttackAnimInstructions(kind.attack[1], kind.attack[2], kind.attack[3], 5, 6)
  EP_SetLoadingString(kind.name)
  EP_AddLoadingInstruction(kind.name .. "Idle", kind.idle)
  EP_AddLoadingInstruction(kind.name .. "Move", 2)
  EP_AddLoadingInstruction(kind.name .. "Attack", kind.frames)
  EP_AddLoadingInstruction(kind.name .. "Hurt", 2)
  EP_AddLoadingInstruction(kind.name .. "KO", 1)
  EP_SetLoadingInstructionPath("Data/Scripts/Combat/FieldSprites/Enemies/" .. kind.name .. ".lua")
end

-- The Metaform in the world: a small blob that sits still, and hops along
-- (four frames of five ticks) while it roams or gives chase. A world enemy
-- always faces the same way, so each animation has one row.
DL_AddHeading("Images", "Characters", "Metaform")
EIM_OpenFile("Data/Enemies.sif")
for frame = 0, 3 do
  DL_ExtractBitmap("MetaformWorldF" .. frame, "Images", "Characters", "Metaform", "MetaformWorldF" .. frame)
end
EIM_CloseFile()

AIM_CreateObject("MetaformStill", "AnimationsList", "Animation")
Anim_DeclareSizes(1, 1)
Anim_SetActiveHeading("Images", "Characters", "Metaform")
Anim_SetFrame(0, 0, "MetaformWorldF0")
Anim_SetDuration(1)

AIM_CreateObject("MetaformHop", "AnimationsList", "Animation")
Anim_DeclareSizes(1, 4)
Anim_SetActiveHeading("Images", "Characters", "Metaform")
for frame = 0, 3 do
  Anim_SetFrame(0, frame, "MetaformWorldF" .. frame)
end
Anim_SetDuration(5)

AIM_CreateObject("MetaformFigure", "AIDrawingPackageList", "AIDrawingPackage")
AIDP_AllocateSpace(2)
AIDP_SetAnimation(0, "MetaformStill")
AIDP_SetAnimation(1, "MetaformHop")
