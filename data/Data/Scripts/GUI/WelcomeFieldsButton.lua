-- Runs when the welcome window's fields button is clicked: over to the
-- chunked fields (the western end of their path leads back to DebugRoom).

MapM_TransitionMap("Fields")
