-- The Gloomcap on the battle field: a toadstool that butts with its cap and
-- spits spores (the helpers are in ../Common.lua).
BuildEnemyFieldSprite("Gloomcap", 64, 4, 6)
