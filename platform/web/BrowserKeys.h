#pragma once
// Keys by which a browser engine would act on its own: open a window, go back or forward,
// reload. Engine-neutral, and free of platform/Types.h so that
// the engines' system code can include it next to the system's headers.

// A key as the system reports it: the virtual-key code and the modifiers held.
struct TEngineKey {
    unsigned VirtualKey = 0;
    bool Ctrl = false;
    bool Alt = false;
    bool Shift = false;
};

// True for a key whose engine command the program keeps from the engine. Pages that run in
// the program's windows are the game and its operators' pages: a new window of the engine's
// own would leave the player's login behind, going back or forward leaves the game, and
// reloading is the program's command (the game window reloads on F5 by its own rule, once).
// The page itself still receives such a key; only the engine's own action is withheld.
bool IsEngineCommandKey(const TEngineKey &key);
