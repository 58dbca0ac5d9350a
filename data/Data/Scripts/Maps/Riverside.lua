-- Riverside: runs each time the meadow is loaded.

-- Entering by coordinates puts the player on the near bank, beside the bridge.
MapM_SetDefaultPosition(96, 224)

-- The meadow lies in the open: no scenery behind it.
MapM_SetBackgroundDisplayState(0)
