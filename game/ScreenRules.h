#pragma once
// The game window's screen rules as plain functions, tested without a display: full screen
// (who asked for it, what leaving it restores), the browser's place in its panel, the zoom
// steps and how a key or the wheel moves them, the screen keys of the message hook, and the
// zoom level as it is kept in the channel's data folder.

#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Full screen

// The window shows the page alone on the whole screen while either the page (its Fullscreen
// API: a game's own full-screen button) or the player (F11) wants it. The two are kept apart,
// so a page leaving its element's full screen does not undo the player's F11, and F11 leaves
// both at once.
struct TFullScreenState {
    bool ByPage = false;
    bool ByKey = false;
    bool Shown() const { return ByPage || ByKey; }
    friend bool operator==(const TFullScreenState &, const TFullScreenState &) = default;
};

enum class TFullScreenInput {
    PageEnter, // the engine says the page's element now fills the view
    PageLeave, // the engine says it left (Escape, exitFullscreen(), the page went away)
    Key,       // F11
};

struct TFullScreenStep {
    TFullScreenState Next;
    // The page's element is to leave its full screen too (the engine tells the page).
    bool ExitPage = false;
    friend bool operator==(const TFullScreenStep &, const TFullScreenStep &) = default;
};
// windowHidden: the window is away in the tray or minimised. Engines take a page out of its
// full screen when its window goes; the window then stays full screen as if by F11, so it
// comes back the way it went.
TFullScreenStep FullScreenStep(TFullScreenState state, TFullScreenInput input,
                               bool windowHidden = false);

// What the window was before it went full screen; leaving full screen puts exactly this back.
struct TWindowFrame {
    TRect Bounds;
    bool Maximized = false;
    friend bool operator==(const TWindowFrame &, const TWindowFrame &) = default;
};

// The browser's place in its panel: the whole panel, no more. The engines here draw no border
// of their own, so anything laid beyond the panel's edges would hide the page's own edges.
TRect BrowserBounds(int panelWidth, int panelHeight);

// ---------------------------------------------------------------------------------------------
// Zoom

// The zoom levels, in percent, from 50 to 200; 100 is the page as it is.
inline constexpr int kZoomSteps[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200};
inline constexpr int kZoomDefault = 100;

enum class TZoomInput { In, Out, Reset };
// The level after one step from the given one. A level between steps (a hand-edited file)
// moves to the next step in that direction; the ends stay where they are.
int ZoomStep(int percent, TZoomInput input);

// The level a kept text stands for: a whole number of percent within 50..200 that is one of
// the steps, else the nearest step; nothing for text that is not a level at all.
std::optional<int> ParseZoomPercent(std::string_view text);
// The key of the zoom level among the player's kept choices.
inline constexpr const char *kZoomSetting = "zoom";
// What is shown over the page for a moment after the level changed: "125%".
std::string ZoomLabelText(int percent);
// How long that stays up.
inline constexpr unsigned kZoomLabelMilliseconds = 1500;

// ---------------------------------------------------------------------------------------------
// Keys

// The screen keys of the message hook. None of them is a key a game plays with: F11, and the
// browser's zoom keys with Ctrl (Ctrl with "=", "+", "-", "0", also on the number pad). Escape
// is never taken here: inside the page it is the game's, and only the engine leaves a page's
// own full screen by it.
// In full screen, where the title bar and its menu button are away, the window menu opens by
// the desktop's menu keys (the Menu key, Shift+F10).
enum class TScreenKey { None, FullScreen, ZoomIn, ZoomOut, ZoomReset, Menu };
struct TScreenKeyState {
    bool Ctrl = false, Alt = false, Shift = false;
    bool GameOpened = false, FullScreen = false;
};
// F11 and zoom only once a game has started; the zoom keys only with Ctrl down and Alt up
// (AltGr types characters with Ctrl+Alt); the menu keys only in full screen.
TScreenKey GameScreenKey(WPARAM key, const TScreenKeyState &state);
// Where the window menu opens in full screen: below the screen's top-right corner, where the
// menu button would be.
TPoint FullScreenMenuPoint(const TRect &screen);
