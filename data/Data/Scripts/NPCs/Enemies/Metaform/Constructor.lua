-- A Metaform roaming the world. It runs with the new world enemy as the
-- active character: for the ones a map's script places and for the ones a
-- generated cave spawns. It sets no ranges: the enemy then senses the
-- player as far as its figure reaches and fights when the player touches
-- it (a map's script may set wider ones).

-- The figure is 32 by 48, its feet on the centre in the isometric view.
NPC_SetDisplayData(-8, 56, 32, 48)

local states = {"Stationary", "Walking", "Trotting", "Running"}
NPC_AllocateStateVariables(#states)
for index, name in ipairs(states) do
  NPC_SetStateVariable(index - 1, name, name == "Stationary" and 1 or 0)
end
NPC_SetBoundaryOffsetsData(-8, 8, -8, 8, -20, 0)

-- It sits still, and hops while it moves.
AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
AIDL_AddAI("Body", "MetaformFigure")
AIDL_SetBaseStateToActive()
AIS_AddState("Walking", 1, "NPC", "", "St|Walking", 0)
AIS_AddState("Trotting", 1, "NPC", "", "St|Trotting", 0)
AIS_AddState("Running", 1, "NPC", "", "St|Running", 0)
AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)

-- A chase is a quick bounce, not a dash the player cannot escape.
PM_SetValue(1.5, "NPC", "", "TrotSpeed")

-- It brings a Metaform or a Metalite to the fight, sometimes both.
NPC_WorldEnemy_AddMob("Metaform", 60)
NPC_WorldEnemy_AddMob("Metalite", 40)
NPC_WorldEnemy_SetMaxSpawns(2)
