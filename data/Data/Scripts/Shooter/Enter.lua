-- Runs when the welcome window's "Shooter" button is clicked: the world
-- turns into a little shooting game. The player flies a ship on the screen
-- (arrow keys) and fires at the pointer while the mouse button is held;
-- glimmicks flutter about, and a bullet that touches one takes it away.
--
-- The stage is DebugRoom's map with the room itself hidden, so that only
-- its sky and hills show: while ShooterStage is set, the room's script
-- leaves out its people and things and sets the game up (Stage.lua), after
-- the map's own camera set-up. (The stage meant for it is a defined map:
-- load "MAPNONE", which runs no script, and then run Stage.lua here.)

ShooterStage = true
MapM_TransitionMap("DebugRoom")
