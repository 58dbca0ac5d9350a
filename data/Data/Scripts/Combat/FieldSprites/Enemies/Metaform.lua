-- The Metaform on the battle field: a blob of quicksilver that thrusts a
-- lance of itself at its foe (the helpers are in ../Common.lua).
BuildEnemyFieldSprite("Metaform", 64, 4, 6)
