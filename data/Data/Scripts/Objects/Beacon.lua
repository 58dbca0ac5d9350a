-- The beacon in DebugRoom: an object that runs this script every 15 ticks
-- (OBJSAS_SetDelay) and each time turns the warden's figure off or on, so
-- that he blinks twice a second. The object remembers in its own variable
-- whether he is hidden.

if GetScriptCode() == -2 then
  -- Setting the path runs the script once: he starts out shown.
  OBJSAS_AddFloat("Hidden", 0)
  return
end

local hidden = 1 - OBJSAS_GetFloat("Hidden")
OBJSAS_ModFloat("Hidden", hidden)
EM_NPC_SetActiveNPC("Warden")
NPC_SetDisplaySuppression(hidden)
