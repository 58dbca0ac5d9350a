-- Riverside: runs each time the meadow is loaded.

-- Entering by coordinates puts the player on the near bank, beside the bridge.
MapM_SetDefaultPosition(96, 224)
