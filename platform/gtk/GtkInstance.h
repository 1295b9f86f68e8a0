#pragma once
// The running program's name on Linux (platform/Instances.h): a lock file and a socket in the
// user's runtime folder. GLib only.
//
// Implements: a name held by an exclusive lock on "<name>.lock" for the program's life (the
// system drops it when the process ends, however it ends, so no stale name is left); another
// start told by a connection to "<name>.sock", which the holder answers by bringing its window
// forward (OtherStartArrived); both files are the user's only (0600 in the 0700 runtime folder).
// Does not yet: carry anything in the message (a connection is the whole request).

// Takes the name for this program; false when another running program holds it. Once taken,
// the holder listens for other starts on the GUI loop.
bool GtkClaimInstance(int channel, int account);
// Asks the name's holder to come forward; false when no holder answered within a few seconds.
bool GtkTellInstance(int channel, int account);
