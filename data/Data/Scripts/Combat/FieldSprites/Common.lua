-- How the demo's field sprites are built. A sprite's script runs with the
-- sprite as the active object; each of its states is one layer, an animation
-- made on the spot from a row of frames and cloned into the state.
--
--   FieldSpriteState(state, count, duration, fixed, SetFrame)
--     count frames, each shown for `duration` ticks; a fixed state shows the
--     frame its combatant picks (attacks, leaps and hits step through their
--     frames themselves); SetFrame(i, duration) gives frame i its image.

function FieldSpriteState(state, count, duration, fixed, SetFrame)
  FSpriteDL_CreateAndPush()
  DL_PushActiveEntity()
  DL_CreateHotFieldSpriteAnimation()
  FSpriteAnim_SetFrameData(count, 1)
  for i = 0, count - 1 do
    SetFrame(i, duration)
  end
  if fixed then FSpriteAnim_SetAutoUpdate(0) end
  FSpriteAnim_FinishAndLock()
  FSpriteDL_RegisterAnimByPop("Body")
  FSpriteDL_PopAndHook(state)
end

-- The five states every combatant uses, from frames named
-- <prefix>Idle0.., <prefix>Move0..1, <prefix>Attack0.., <prefix>Hurt0..1 and
-- <prefix>KO0, each found by Frame(row, name).
local function CombatantStates(prefix, idleFrames, idleTicks, attackFrames, Frame)
  local function Row(row)
    return function(i, duration) Frame(i, prefix .. row .. i, duration) end
  end
  FieldSpriteState("Idling", idleFrames, idleTicks, false, Row("Idle"))
  FieldSpriteState("Moving", 2, 1, true, Row("Move"))
  FieldSpriteState("HardAttacking", attackFrames, 1, true, Row("Attack"))
  FieldSpriteState("Injured", 2, 1, true, Row("Hurt"))
  FieldSpriteState("KnockedOut", 1, 1, true, Row("KO"))
end

-- A party member: 64 by 64 frames filed at start-up under
-- Images/Combat/FieldSprites as FS<name>Idle0 and so on. The figure stands
-- on its home position, its feet 4 pixels above the canvas's bottom edge.
function BuildPartyFieldSprite(name, attackFrames)
  FSprite_SetCanvasSize(64, 64)
  FSprite_SetDrawingOffsets(-32, -60)
  FSprite_SetAttackOffset(36)
  CombatantStates("FS" .. name, 2, 30, attackFrames, function(i, image, duration)
    FSpriteAnim_SetFrameImage(i, "Images", "Combat", "FieldSprites", image, duration, 0)
  end)
end

-- An enemy: square frames of `size` pixels that the battle loaded into its
-- image cache from the enemy archive (its prototype's loading
-- instructions), named <kind>Idle0 and so on.
function BuildEnemyFieldSprite(kind, size, idleFrames, attackFrames)
  FSprite_SetCanvasSize(size, size)
  FSprite_SetDrawingOffsets(-size / 2, 4 - size)
  FSprite_SetAttackOffset(size / 2)
  CombatantStates(kind, idleFrames, 12, attackFrames, function(i, image, duration)
    FSpriteAnim_CDL_SetFrameImage(i, image, duration, 0)
  end)
end
