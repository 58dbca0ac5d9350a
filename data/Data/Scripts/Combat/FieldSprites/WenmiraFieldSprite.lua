-- Wenmira on the battle field (the helpers are in Common.lua).
BuildPartyFieldSprite("Wenmira", 8)
