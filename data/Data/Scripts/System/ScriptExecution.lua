-- Shared script helpers for running other scripts with arguments and script codes.

-- The options menu first: windows added later lie below it.
LM_ExecuteScript("Data/Scripts/GUI/Options.lua")

-- The welcome window greets a new player once the game has begun.
LM_ExecuteScript("Data/Scripts/GUI/Welcome.lua")

-- The party the player fights with, and the enemies it meets.
LM_ExecuteScript("Data/Scripts/Combat/Party.lua")
LM_ExecuteScript("Data/Scripts/Combat/Enemies.lua")
LM_ExecuteScript("Data/Scripts/Combat/BattleScreen.lua")

-- The world is seen through this window. Added after the welcome window, it
-- lies behind it; it fills the screen.
GUI_SetActiveObjectList("Base")
GUIOL_AddObject("EnvironmentWindow", "GUIEnvironmentWindow")
GUIG_SetDimensions(0, 0, 800, 600)

-- Marzipel's buck: the player shows it with the buck's frame as its time
-- (frame 0 to 8) and its side as the facing, 0 kicking to the right and 1 to
-- the left.
AIM_CreateObject("MarzipelBuck", "AnimationsList", "Animation")
Anim_DeclareSizes(2, 9)
Anim_SetActiveHeading("Images", "Characters", "Marzipel")
for direction = 0, 1 do
  for frame = 0, 8 do
    Anim_SetFrame(direction, frame, "MarzipelBuckD" .. direction .. "F" .. frame)
  end
end
Anim_SetDuration(1)

-- The demo's animations and the drawing packages that show them, ready for
-- the characters: one package for each person, "<name>Figure", which shows
-- slot 0 while the character stands and slot 1 while it walks (a
-- character's state trees choose the slot), and Marzipel's the buck in
-- slot 2; each animation has one row per facing, 0 facing away and then
-- clockwise. The walk has four steps of six ticks: a stride every 24 ticks.
for _, person in ipairs({"Marzipel", "Oswin", "Warden"}) do
  AIM_CreateObject(person .. "Stand", "AnimationsList", "Animation")
  Anim_DeclareSizes(8, 1)
  Anim_SetActiveHeading("Images", "Characters", person)
  for direction = 0, 7 do
    Anim_SetFrame(direction, 0, person .. "D" .. direction .. "F0")
  end
  Anim_SetDuration(1)

  AIM_CreateObject(person .. "Walk", "AnimationsList", "Animation")
  Anim_DeclareSizes(8, 4)
  Anim_SetActiveHeading("Images", "Characters", person)
  for direction = 0, 7 do
    for step = 0, 3 do
      Anim_SetFrame(direction, step, person .. "D" .. direction .. "F" .. step)
    end
  end
  Anim_SetDuration(6)

  AIM_CreateObject(person .. "Figure", "AIDrawingPackageList", "AIDrawingPackage")
  AIDP_AllocateSpace(person == "Marzipel" and 3 or 2)
  AIDP_SetAnimation(0, person .. "Stand")
  AIDP_SetAnimation(1, person .. "Walk")
  if person == "Marzipel" then AIDP_SetAnimation(2, "MarzipelBuck") end
end

-- A torch looks the same from every side: one row.
AIM_CreateObject("TorchFlame", "AnimationsList", "Animation")
Anim_DeclareSizes(1, 4)
Anim_SetActiveHeading("Images", "Characters", "Torch")
for frame = 0, 3 do
  Anim_SetFrame(0, frame, "TorchF" .. frame)
end
Anim_SetDuration(5)

AIM_CreateObject("Torch", "AIDrawingPackageList", "AIDrawingPackage")
AIDP_AllocateSpace(1)
AIDP_SetAnimation(0, "TorchFlame")

-- The welcome window's clock line: the first map's script starts a package
-- that shows in it how long the visit has lasted.
GUI_SetActiveObjectAndListFromBase("WelcomeWindow")
GUIOL_AddObject("WelcomeClock", "GUITextLine")
GUIG_SetDimensions(160, 10, 10, 16)
GUIT_SetString("")
