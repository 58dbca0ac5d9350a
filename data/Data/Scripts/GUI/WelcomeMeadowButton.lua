-- Runs when the welcome window's meadow button is clicked: over to the
-- chunked meadow, or back to DebugRoom from it.

if WelcomeMap == "Meadow" then
    WelcomeMap = "DebugRoom"
else
    WelcomeMap = "Meadow"
end
MapM_TransitionMap(WelcomeMap)
LM_ExecuteScript("Data/Scripts/GUI/WelcomeLabels.lua")
