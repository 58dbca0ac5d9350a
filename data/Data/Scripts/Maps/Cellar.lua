-- The cellar under the fields' cottage: a defined map ("MAPNONE") that this
-- script makes, sizes and walls in. A defined map has no picture of its own:
-- the room's picture (walls, pillars, the floor dark but around the torches
-- standing along its walls) lies under everything in it, drawn where the
-- walls and pillars below block. The stairs back up are in the north-west
-- corner, shown by their own picture.

MapM_TransitionMap("MAPNONE")
MapM_SetBackgroundDisplayState(0)
WelcomeMap = "Cellar"
-- The welcome window's zoom follows the player over the cellar's 1024 by 768
-- units.
if WelcomeZoomMap then WelcomeZoomMap(1024, 768) end

-- The flat view: the player's figure stands centred on the player.
if MarzipelView then MarzipelView(false) end

-- 1024 by 768 units, walled all round, with two pillars in the middle. (The
-- room's picture, drawn by the build's art tool, has its walls, pillars and
-- torches' light where these and the torches below put them.)
DefinedMap_SetDimensions(1024, 768)
DefinedMap_ClipArea(1, 0, 0, 1024, 64)
DefinedMap_ClipArea(1, 0, 704, 1024, 768)
DefinedMap_ClipArea(1, 0, 0, 64, 768)
DefinedMap_ClipArea(1, 960, 0, 1024, 768)
DefinedMap_ClipArea(1, 352, 320, 416, 384)
DefinedMap_ClipArea(1, 608, 320, 672, 384)

-- The room's picture, its top left corner on the map's: a static animation
-- draws its picture with its place at the middle of the top edge when it has
-- no height, and sorts by its place, behind every character and thing here.
EM_OBJ_CreateObject("Room", "StaticAnimation")
OBJ_SetDimensions(1024, 0, 0)
OBJ_SetCoordinates(512, 0, 0)
OBJSA_SetAnimationData("CellarFloor", 0, 0, 1)

-- The torches: each a character that shows the flickering flame.
CellarTorches = {}
local function Torch(name, x, y)
    table.insert(CellarTorches, name)
    EM_NPC_CreateNPC(name, "DialogueNPC")
    NPCSD_SetDialogueSuppression(1)
    NPC_SetDisplayData(8, 36, 16, 40)
    NPC_AllocateStateVariables(1)
    NPC_SetStateVariable(0, "Stationary", 1)
    NPC_SetBoundaryOffsetsData(-2, 2, -2, 2, -4, 0)
    NPC_SetPositionData(x, y, 0)
    AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
    AIDL_AddAI("Flame", "Torch")
    AIDL_SetBaseStateToActive()
    AIS_AddState("Burning", 0, "NPC", "", "St|Stationary", 0)
    -- A flame looks the same from every side: its one row of frames.
    PM_SetValue(0, "NPC", "", "AnimDirection")
end
for i = 0, 6 do
    -- The north wall's first torch would stand on the stairs.
    if i > 0 then Torch("NorthTorch" .. i, 128 + i * 128, 72) end
    Torch("SouthTorch" .. i, 128 + i * 128, 700)
end
for i = 0, 3 do
    Torch("WestTorch" .. i, 72, 160 + i * 160)
    Torch("EastTorch" .. i, 952, 160 + i * 160)
end
Torch("PillarTorch0", 384, 318)
Torch("PillarTorch1", 640, 318)

-- The warden keeps the cellar: he stands between the pillars, facing the
-- stairs.
EM_NPC_CreateNPC("Keeper", "DialogueNPC")
NPCSD_SetDialogueSuppression(1)
NPC_SetDisplayData(16, 44, 32, 48)
NPC_AllocateStateVariables(2)
NPC_SetStateVariable(0, "Stationary", 1)
NPC_SetStateVariable(1, "Walking", 0)
NPC_SetBoundaryOffsetsData(-5, 5, -5, 5, -28, 0)
NPC_SetPositionData(512, 352, 0)
AIM_SetActiveAIObject("DrawingList", "NPC", "", "AIDrawingList")
AIDL_AddAI("Body", "WardenFigure")
AIDL_SetBaseStateToActive()
AIS_AddState("Still", 0, "NPC", "", "St|Walking", 1)
NPC_PushAI("Face", -1, "Force Frame", -1, 3)

-- The stairs up fill the north-west corner (64 by 48 units from (64, 64)).
-- A static animation draws its picture centred on its place; with no height
-- of its own the picture hangs down from its place, and the stairs sort
-- behind everyone standing on them.
EM_OBJ_CreateObject("StairsUp", "StaticAnimation")
OBJ_SetDimensions(64, 0, 16)
OBJ_SetCoordinates(96, 64, 0)
OBJSA_SetAnimationData("CellarStairsUp", 0, 0, 1)

-- The player arrives a few steps south-east of the stairs: walking on up,
-- left or right does not lead straight back up them (up and left together
-- does).
Player_SetPosition(192 - 48, 176 - 75, 0)

-- The flames flicker, each at its own pace; the stairs up lead back to the
-- fields, beside the stairs down.
CellarTicks = 0
AIM_CreateObject("CellarTorches", "FloatingAIPackageList", "AIAutoScript", "Data/Scripts/AI/CellarTorches.lua", 1)
AIM_CreateObject("CellarStairs", "FloatingAIPackageList", "AIAutoScript", "Data/Scripts/AI/CellarStairs.lua", 1)
