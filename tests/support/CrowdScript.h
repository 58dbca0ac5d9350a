#pragma once
// The Lua that fills the first map with walking people, made the way the
// demo makes its own figures: a drawing list with the Oswin or Warden figure,
// the walking states, and a default script that moves each one about.

#include <string>

namespace testsupport {

inline std::string CrowdScript(long long count, const std::string& walkScript) {
    return R"(
local figures = {"Oswin", "Warden"}
for i = 1, )" + std::to_string(count) + R"( do
  EM_NPC_CreateNPC("Crowd" .. i, "DialogueNPC")
  NPC_SetDisplayData(-8, 56, 32, 48)
  NPC_AllocateStateVariables(4)
  NPC_SetStateVariable(0, "Stationary", 1)
  NPC_SetStateVariable(1, "Walking", 0)
  NPC_SetStateVariable(2, "Trotting", 0)
  NPC_SetStateVariable(3, "Running", 0)
  NPC_SetBoundaryOffsetsData(-5, 5, -5, 5, -28, 0)
  NPC_SetPositionData(64 + (i * 37) % 256, 64 + (i * 53) % 224, -32)
  AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
  AIDL_AddAI("Body", figures[i % 2 + 1] .. "Figure")
  AIDL_SetBaseStateToActive()
  AIS_AddState("Walking", 1, "NPC", "", "St|Walking", 0)
  AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)
  NPCSD_SetDialogueSuppression(1)
  NPC_SetDefaultScript(")" + walkScript + R"(")
end
)";
}

}  // namespace testsupport
