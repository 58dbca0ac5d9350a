-- Marzipel: the character that shows the player on screen. Start-up builds
-- it once (it is the active character while this runs) and it lives through
-- every map change. Before each world draw the player hands it the state it
-- is shown in, its animation time and its facing; every tick its default
-- script stands it where the player is (OnPlayer.lua).

NPC_SetInternalName("Marzipel")

-- The figure is 32 by 48. Where its picture goes against the character's
-- centre depends on the map's view: the isometric view projects the
-- picture's corner rather than the feet, the flat view places the picture
-- as it is (centred on the centre, the feet a little below it, like the
-- cellar's torches). Each map script calls this with its own view (when
-- the figure has been made), so the figure stands on its shadow in both.
function MarzipelView(isometric)
  EM_NPC_SetActiveNPC("PlayerHookedNPC")
  if isometric then
    NPC_SetDisplayData(-8, 56, 32, 48)
  else
    NPC_SetDisplayData(16, 44, 32, 48)
  end
end
NPC_SetDisplayData(-8, 56, 32, 48)

-- The player's state names, in the player's order; the player sets one of
-- them at a time.
local states = {"Stationary", "Walking", "Trotting", "Running", "Jumping",
                "Hovering", "Flying", "Boosting", "Bucking", "Casting"}
NPC_AllocateStateVariables(#states)
for index, name in ipairs(states) do
  NPC_SetStateVariable(index - 1, name, name == "Stationary" and 1 or 0)
end

-- The figure stands at height 0, so the box hangs a layer above its centre:
-- it then stands on the floor the player walks on.
NPC_SetBoundaryOffsetsData(-5, 5, -5, 5, -60, -32)
NPC_SetPositionData(192, 160, 0)

-- One layer, Marzipel's figure (golden hair, green tunic, red cape): it
-- kicks while the player bucks, strides while the player walks, trots or
-- runs, and stands otherwise (jumping included).
AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
AIDL_AddAI("Body", "MarzipelFigure")
AIDL_SetBaseStateToActive()
AIS_AddState("Bucking", 2, "NPC", "", "St|Bucking", 0)
AIS_AddState("Walking", 1, "NPC", "", "St|Walking", 0)
AIS_AddState("Trotting", 1, "NPC", "", "St|Trotting", 0)
AIS_AddState("Running", 1, "NPC", "", "St|Running", 0)
AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)

-- No AI package moves the figure: with its queue empty its default script
-- runs every tick and puts it on the player, so the figure shows where the
-- player is, also on the first step after a map change.
NPC_SetDefaultScript("Data/Scripts/NPCs/Marzipel/OnPlayer.lua")
