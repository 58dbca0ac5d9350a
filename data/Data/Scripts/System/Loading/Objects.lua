-- The world objects' and the shooter's pictures, and the ship's animation.
-- Run at start-up by the catalogue script (Routing.lua).

-- Items: the ball in the first map. Fixtures: the cellar's stairs up and the
-- cellar itself (its walls, pillars and floor, lit around its torches).
DL_AddCatalogue("Images", "Objects")
DL_AddHeading("Images", "Objects", "Items")
DL_AddHeading("Images", "Objects", "Fixtures")
-- The shooter: the player's ship, the glimmicks' four wing beats and the
-- machine-gun bullet.
DL_AddCatalogue("Images", "Shooter")
DL_AddHeading("Images", "Shooter", "Ship")
DL_AddHeading("Images", "Shooter", "Glimmick")
DL_AddHeading("Images", "Shooter", "Bullets")

EIM_OpenFile("Data/Misc.sif")
DL_ExtractBitmap("Ball", "Images", "Objects", "Items", "Ball")
DL_ExtractBitmap("CellarStairs", "Images", "Objects", "Fixtures", "CellarStairs")
DL_ExtractBitmap("CellarFloor", "Images", "Objects", "Fixtures", "CellarFloor")
DL_ExtractBitmap("Ship", "Images", "Shooter", "Ship", "Ship")
for frame = 0, 3 do
  DL_ExtractBitmap("GlimmickF" .. frame, "Images", "Shooter", "Glimmick", "GlimmickF" .. frame)
end
DL_ExtractBitmap("MachineGunBullet", "Images", "Shooter", "Bullets", "MachineGunBullet")
EIM_CloseFile()

-- The ship is shown as a one-frame animation: a static animation draws its
-- picture centred on the object's place, which the ship's pilot keeps on
-- the player.
AIM_CreateObject("ShipFlight", "AnimationsList", "Animation")
Anim_DeclareSizes(1, 1)
Anim_SetActiveHeading("Images", "Shooter", "Ship")
Anim_SetFrame(0, 0, "Ship")
Anim_SetDuration(1)

-- The cellar's room and its stairs up, one-frame animations that static
-- animations in the cellar show (a defined map has no picture of its own).
for animation, picture in pairs({CellarStairsUp = "CellarStairs", CellarFloor = "CellarFloor"}) do
  AIM_CreateObject(animation, "AnimationsList", "Animation")
  Anim_DeclareSizes(1, 1)
  Anim_SetActiveHeading("Images", "Objects", "Fixtures")
  Anim_SetFrame(0, 0, picture)
  Anim_SetDuration(1)
end
