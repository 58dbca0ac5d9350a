-- Kestivan on the battle field (the helpers are in Common.lua).
BuildPartyFieldSprite("Kestivan", 6)
