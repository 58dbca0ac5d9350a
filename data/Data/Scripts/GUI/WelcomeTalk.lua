-- Runs when the welcome window's "Talk" button is clicked: opens the
-- conversation with Oswin, whose script fills and shows the dialogue window.
-- Until he stands in a map to be clicked, his script is started here the way
-- a click on him starts it (script code -100); his responses then lead on
-- only once he is the dialogue character.
LM_ExecuteScript("Scripts", "NPCs/Oswin/Dialogue.lua", -100)
