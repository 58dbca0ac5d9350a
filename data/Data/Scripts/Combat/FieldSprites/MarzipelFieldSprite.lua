-- Marzipel on the battle field (the helpers are in Common.lua).
BuildPartyFieldSprite("Marzipel", 9)
