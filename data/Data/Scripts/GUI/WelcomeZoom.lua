-- The welcome window's closer look: on a flat map (the fields, the cellar)
-- the world window shows the view of a camera half the screen's size,
-- doubled, following the player. Run once at start-up; the zoom button
-- (WelcomeZoomButton.lua) and each map's script call these.
--
-- A camera a script makes draws flat: on an isometric map it would centre
-- on the player's map position rather than where the tiles show him, and
-- draw the figures off the tiles. The isometric maps are seen through the
-- map's own camera only; there the button says so.

WelcomeZoomWidth, WelcomeZoomHeight = 400, 300

-- The size of the flat map now shown in units, or nil on an isometric map.
WelcomeZoomMapWidth, WelcomeZoomMapHeight = nil, nil

local function ShowLabel()
  GUI_SetActiveObjectAndListFromBase("WelcomeZoomLabel")
  GUIT_SetString(WelcomeZoomed and "Zoom out" or "Zoom in")
end

-- Shows the world through the camera the zoom asks for. A flat map bounds
-- either camera, so that neither shows beyond the map's edges.
local function ShowThroughCamera()
  CM_SetActiveCamera(WelcomeZoomed and "Zoom" or "Default")
  if WelcomeZoomMapWidth then
    Cam_SetBoundaries(0, 0, WelcomeZoomMapWidth, WelcomeZoomMapHeight)
  end
  ShowLabel()
end

-- Each map's script tells the size of the flat map it makes (nothing for an
-- isometric one, where the zoom ends). The map's load brings every camera
-- onto the player at the next frame.
function WelcomeZoomMap(width, height)
  WelcomeZoomMapWidth, WelcomeZoomMapHeight = width, height
  if not width then WelcomeZoomed = false end
  ShowThroughCamera()
end

local function Clamp(value, low, high)
  return math.max(low, math.min(value, high))
end

-- Zooms in or out. A new zoom camera is made over the player, where a
-- camera centres (the player's position, minus 3, at the middle of the view
-- and 60 above it), so that the first frame already shows him.
function WelcomeZoomToggle()
  if not WelcomeZoomMapWidth then
    GUI_SetActiveObjectAndListFromBase("WelcomeReply")
    GUIT_SetString("Zoom: flat maps only.")
    return
  end
  WelcomeZoomed = not WelcomeZoomed
  if WelcomeZoomed then
    local x = PM_GetValue("Player", "", "XPos") - 3 - WelcomeZoomWidth / 2
    local y = PM_GetValue("Player", "", "YPos") - 3 - (WelcomeZoomHeight - 120) / 2
    CM_SetActiveCamera("Default")
    CM_RemoveCamera("Zoom")
    CM_AddCamera("Zoom", Clamp(x, 0, WelcomeZoomMapWidth - WelcomeZoomWidth),
                 Clamp(y, 0, WelcomeZoomMapHeight - WelcomeZoomHeight), WelcomeZoomWidth, WelcomeZoomHeight)
  end
  ShowThroughCamera()
end
