-- The warden's default script: it runs whenever his AI queue is empty (he
-- is then the active character) and sends him along his beat once more,
-- from the west end of the grass to the east wall and back.
NPC_PushAI("East", -1, "Basic Pathing", "WalkSpeed", 320, 272)
NPC_PushAI("West", -1, "Basic Pathing", "WalkSpeed", 64, 272)
