-- Oswin's conversation. It runs when the player starts talking to him
-- (GetLastChatResponse() is then -2) and again each time a response is
-- clicked, with that response's value; "Goodbye." (-3) closes the window
-- without running it. Each run clears the window and queues one page.
--
-- He remembers a promise across conversations: the global script variable
-- "OswinPromise" (missing, read as -100, until the player makes it).

local ASK_ROOM = 1
local ASK_RIVER = 2
local PROMISE = 3
local BACK = 4
local GOODBYE = -3

local choice = GetLastChatResponse()
local promised = Global_GetScriptVariableI("OswinPromise") ~= -100

-- A fresh page with the meadow behind him; his face comes with the text.
local function NewPage(mood)
    ClearDialogue()
    DM_SetBackground("Images", "Portraits", "Backgrounds", "Meadow")
    DM_QueueSetPortrait("Images", "Portraits", "Oswin", mood)
end

-- One line of text each: a line holds what fits beside his portrait.
local function Say(...)
    for i, line in ipairs({...}) do
        if i > 1 then DM_BreakLine() end
        DM_AddText(line)
    end
    DM_BreakLine()
end

local function Responses(list)
    DM_BreakLine()
    for _, response in ipairs(list) do
        DM_AddResponse(response[1], response[2])
    end
end

if choice == ASK_ROOM then
    NewPage("Calm")
    Say("This is the debug room. Builders test things here.",
        "Mind the walls: some of them are only painted on.")
    Responses({{"And the river?", ASK_RIVER}, {"Something else.", BACK}, {"Goodbye.", GOODBYE}})
elseif choice == ASK_RIVER then
    NewPage("Calm")
    Say("East of here, past the bridge, lies Riverside.")
    DM_AddDelay(30)
    Say("The water is cold, but the meadow is lovely.")
    Responses({{"Something else.", BACK}, {"Goodbye.", GOODBYE}})
elseif choice == PROMISE then
    -- The promise stays with him after the window closes.
    if not promised then Global_AddScriptVariableI("OswinPromise", 1) end
    NewPage("Glad")
    DM_SetTextSpeed(1.5)
    Say("Then I shall remember you, traveller.")
    DM_SetTextSpeedToDefault()
    Say("Come and talk to me again some time.")
    Responses({{"Something else.", BACK}, {"Goodbye.", GOODBYE}})
else
    -- The start of a conversation (or back to its first page).
    if promised then
        NewPage("Glad")
        Say("Ah, you came back! I did remember you.")
    else
        NewPage("Calm")
        Say("Hello there! I am Oswin.", "I look after this room.")
    end
    local choices = {{"What is this room?", ASK_ROOM}, {"Where does the river go?", ASK_RIVER}}
    if not promised then table.insert(choices, {"Will you remember me?", PROMISE}) end
    table.insert(choices, {"Goodbye.", GOODBYE})
    Responses(choices)
end

-- Nothing else opens the window: the conversation shows it.
GUI_SetActiveObjectAndListFromBase("DialogueManager")
GUIG_Show()
