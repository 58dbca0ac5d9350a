-- Ismeth on the battle field (the helpers are in Common.lua).
BuildPartyFieldSprite("Ismeth", 10)
