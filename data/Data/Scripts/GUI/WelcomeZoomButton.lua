-- Runs when the welcome window's zoom button is clicked: on a flat map the
-- world window shows the player's surroundings at double size, and the next
-- click goes back to the whole screen (Data/Scripts/GUI/WelcomeZoom.lua).

WelcomeZoomToggle()
