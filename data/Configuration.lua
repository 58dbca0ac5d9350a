-- Player settings read at start-up: key bindings for every action and other options.

-- Key bindings: CFG_SetKey(action, first key, second key); "NONE" leaves a slot free.
CFG_SetKey("Up", "ARROW_UP", "W")
CFG_SetKey("Down", "ARROW_DOWN", "S")
CFG_SetKey("Left", "ARROW_LEFT", "A")
CFG_SetKey("Right", "ARROW_RIGHT", "D")
CFG_SetKey("RunHold", "LSHIFT", "RSHIFT")
CFG_SetKey("RunToggle", "CAPSLOCK", "NONE")
CFG_SetKey("TrotToggle", "T", "NONE")
CFG_SetKey("Jump", "SPACE", "NONE")
CFG_SetKey("Buck", "Z", "NONE")
CFG_SetKey("Rise", "Z", "NONE")
CFG_SetKey("Drop", "X", "NONE")
CFG_SetKey("Weapon1", "1", "NONE")
CFG_SetKey("Weapon2", "2", "NONE")
CFG_SetKey("Weapon3", "3", "NONE")
CFG_SetKey("Weapon4", "4", "NONE")
CFG_SetKey("Weapon5", "5", "NONE")
CFG_SetKey("Menu", "ESCAPE", "NONE")
CFG_SetKey("Inventory", "I", "NONE")
-- ENTER puts the cursor in the chat line; once a line is typed, ENTER sends
-- it and takes the cursor out again (TAB takes it out unsent). The key only
-- ever toggles the chat line, which is why the demo has no other text box:
-- ENTER in another box would send its line and then move the cursor, and
-- with it every key, into the chat line.
CFG_SetKey("Chat", "ENTER", "NONE")
