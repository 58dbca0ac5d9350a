-- Runs when the welcome window's "Talk" button is clicked: opens the
-- conversation with Oswin, whose script fills and shows the dialogue window.
-- Oswin stands in DebugRoom: there the button makes him the dialogue
-- character, as a click on him does, and starts his script the way the
-- click starts it (script code -100), so that his responses lead on.
-- Elsewhere there is nobody to answer, and the line under the buttons says
-- where he is.
if WelcomeMap == "DebugRoom" and not ShooterStage then
    DM_SetDialogueNPC("Oswin")
    LM_ExecuteScript("Data/Scripts/NPCs/Oswin/Dialogue.lua", -100)
else
    GUI_SetActiveObjectAndListFromBase("WelcomeReply")
    GUIT_SetString("Oswin is in the debug room.")
end
