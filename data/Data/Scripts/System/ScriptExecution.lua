-- Shared script helpers for running other scripts with arguments and script codes.

-- The welcome window greets a new player over the title screen.
LM_ExecuteScript("Data/Scripts/GUI/Welcome.lua")
