-- Runs when the welcome window's map button is clicked: goes over to the
-- other isometric map and names the one after it on the button.

if WelcomeMap == "Riverside" then
    WelcomeMap = "DebugRoom"
else
    WelcomeMap = "Riverside"
end
MapM_TransitionMap(WelcomeMap)
LM_ExecuteScript("Data/Scripts/GUI/WelcomeLabels.lua")
