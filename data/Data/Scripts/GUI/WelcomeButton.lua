-- Runs when the welcome window's button is clicked: counts the clicks and
-- says so in the line under the button.

WelcomeClicks = (WelcomeClicks or 0) + 1

GUI_SetActiveObjectAndListFromBase("WelcomeReply")
if WelcomeClicks == 1 then
    GUIT_SetString("Clicked once. Hello!")
else
    GUIT_SetString("Clicked " .. WelcomeClicks .. " times.")
end
