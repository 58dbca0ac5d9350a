-- Runs when the welcome window's map button is clicked: goes over to the
-- other isometric map. Each map's script notes its name in WelcomeMap, so
-- the button knows where the player is, however the player got there.

if WelcomeMap == "Riverside" then
    MapM_TransitionMap("DebugRoom")
else
    MapM_TransitionMap("Riverside")
end
