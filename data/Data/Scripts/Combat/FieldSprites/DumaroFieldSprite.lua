-- Corrabel on the battle field. The frames still carry the name of the
-- figure they were first drawn for (the helpers are in Common.lua).
BuildPartyFieldSprite("Dumaro", 9)
