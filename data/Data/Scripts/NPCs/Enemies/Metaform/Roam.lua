-- A Metaform's round of the meadow: its default script, which runs on every
-- tick its AI queue is empty (it is the active character then). It hops
-- from one spot to the next a little under a pixel a tick. After a chase it
-- makes again for the spot it was heading to, from wherever the chase left
-- it.
local spots = {{352, 288}, {448, 320}, {432, 400}, {336, 392}}
local speed = 0.8

local leg = NPC_GetScriptVariableI("RoamLeg")
if leg == -100 then
  NPC_AddScriptVariableI("RoamLeg", 1)
  leg = 1
end

local x = PM_GetValue("NPC", "", "XCenter")
local y = PM_GetValue("NPC", "", "YCenter")
local target = spots[leg]
local dx, dy = target[1] - x, target[2] - y
local distance = math.sqrt(dx * dx + dy * dy)
if distance <= speed then
  NPC_SetScriptVariableI("RoamLeg", leg % #spots + 1)
  return
end
PM_SetValue(x + dx / distance * speed, "NPC", "", "XCenter")
PM_SetValue(y + dy / distance * speed, "NPC", "", "YCenter")
PM_SetValue(PM_GetValue("NPC", "", "AnimTimer") + 1, "NPC", "", "AnimTimer")
NPC_SetStateVariable(0, "Stationary", 0)
NPC_SetStateVariable(1, "Walking", 1)
NPC_SetStateVariable(3, "Running", 0)
