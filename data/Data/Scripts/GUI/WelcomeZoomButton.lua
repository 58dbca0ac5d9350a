-- Runs when the welcome window's zoom button is clicked: the world window
-- shows the view of a camera half the screen's size, doubled, around the
-- middle of the room; the next click goes back to the whole screen.

if not WelcomeZoomCamera then
    WelcomeZoomCamera = true
    CM_AddCamera("Zoom", 170, 100, 400, 300)
end

WelcomeZoomed = not WelcomeZoomed
CM_SetActiveCamera(WelcomeZoomed and "Zoom" or "Default")

GUI_SetActiveObjectAndListFromBase("WelcomeZoomLabel")
GUIT_SetString(WelcomeZoomed and "Zoom out" or "Zoom in")
