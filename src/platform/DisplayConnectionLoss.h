#pragma once
// The end of the game when its X server goes away under it (a remote session
// or a virtual screen closes): one line on standard error and exit status 1,
// at once.
//
// Xlib's own answer to a broken connection is exit(), which would run every
// library's finalizers while Allegro's event, timer and audio threads still
// use those libraries: a crash, an abort or a hang. The handler ends the
// process without running any finalizer or destructor. A file the engine
// writes takes its name only once complete, and the operating system takes
// the rest back.

struct _XDisplay;

// The line the game ends with when its display goes away.
inline constexpr char kDisplayConnectionLostLine[] =
    "DisplayConnectionLost:  Severe error, the connection to the display was lost, the program will now exit\n";

// Makes DisplayConnectionLost Xlib's handler of a broken connection, for
// every connection of the process, those opened later included. Called
// before Allegro is installed: Allegro opens its connections then, and a
// server gone while the main thread holds Allegro's lock would otherwise
// leave exit() waiting for Allegro's event thread for ever.
void EndProcessOnDisplayConnectionLoss();

// Writes the line and ends the process with status 1. Xlib calls it on
// whichever thread finds the connection broken, and each of Allegro's
// connections may find it at the same time: only the first call writes, the
// others wait for the end it brings. Never returns.
[[noreturn]] int DisplayConnectionLost(_XDisplay* display);
