-- The Metalite on the battle field: a hovering shard that spins into its
-- foe (the helpers are in ../Common.lua).
BuildEnemyFieldSprite("Metalite", 48, 4, 4)
