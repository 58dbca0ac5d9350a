-- Runs once a tick while the cellar is the map (made by its script): moves
-- each torch's animation on, each at its own offset, so the flames flicker
-- out of step. (The "NPC" properties are those of the active character.)

CellarTicks = CellarTicks + 1
for index, name in ipairs(CellarTorches) do
    EM_NPC_SetActiveNPC(name)
    PM_SetValue(CellarTicks + index * 7, "NPC", "", "AnimTimer")
end
