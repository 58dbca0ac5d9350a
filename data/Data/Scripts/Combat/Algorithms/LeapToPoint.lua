-- A party member's leap: from where it stands to where it is going, in as
-- many steps as it asks for (one per tick), along a low arc. It rises on
-- frame 0 and comes down on frame 1.
local count, startX, startY, targetX, targetY = Character_GetMoveData()
local height = 36
for i = 0, count - 1 do
  local t = (i + 1) / count
  local x = startX + (targetX - startX) * t
  local y = startY + (targetY - startY) * t
  local z = 4 * height * t * (1 - t)
  local frame = 0
  if t > 0.5 then frame = 1 end
  Character_SetFrameWrapperSlot(i, x, y, z, frame)
end
