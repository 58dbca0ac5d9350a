-- The welcome window's "Battle" button: a Metaform, a Metalite and another
-- Metaform, fought on the battle screen; the map comes back afterwards.
DEBUG_ActivateCombat()
