-- Runs once a tick as the room clock's AI package (made by the DebugRoom map
-- script): counts the ticks of this visit and shows the minutes and seconds
-- in the welcome window, at the start and then once a second.

RoomClockTicks = (RoomClockTicks or 0) + 1
if RoomClockTicks % 60 == 1 then
    local seconds = math.floor(RoomClockTicks / 60)
    GUI_SetActiveObjectAndListFromBase("WelcomeClock")
    GUIT_SetString(string.format("%d:%02d", math.floor(seconds / 60), seconds % 60))
end
