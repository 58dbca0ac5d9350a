-- An enemy's leap: from where it stands to where it is going, in as many
-- steps as it asks for (one per tick). Enemies bound rather than arc: two
-- low hops, each rising on frame 0 and landing on frame 1.
local count, startX, startY, targetX, targetY = Character_GetMoveData()
local height = 18
for i = 0, count - 1 do
  local t = (i + 1) / count
  local x = startX + (targetX - startX) * t
  local y = startY + (targetY - startY) * t
  local hop = (t * 2) % 1
  local z = 4 * height * hop * (1 - hop)
  local frame = 0
  if hop > 0.5 or t == 1 then frame = 1 end
  Character_SetFrameWrapperSlot(i, x, y, z, frame)
end
