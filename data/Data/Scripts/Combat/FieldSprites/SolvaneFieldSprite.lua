-- Solvane on the battle field, in Ismeth's frames for now: the robes and
-- the wand suit a spell-caster (the helpers are in Common.lua).
BuildPartyFieldSprite("Ismeth", 10)
