#pragma once
// The game window's rules as plain functions, so they can be tested without a display: the
// window geometry of both modes, the edge hit test, the title-bar repaint throttle, the
// option words and channel rules of a game start, and the hot keys of the message hook.

#include "platform/Types.h"

#include <optional>
#include <string_view>

enum TSizeMode { smNormal = 0, smMaximized = 1, smToggle = 2 };

// The share of the work area that the normal size takes.
inline constexpr float kNormalScale = 0.8f;
inline constexpr int kGameMinWidth = 800;
inline constexpr int kGameMinHeight = 600;
// Height of the title bar, and the rows of the window's top that move it like a caption.
inline constexpr int kGameCaptionHeight = 30;
// The title bar is painted a second time at most this often.
inline constexpr DWORD kTitleBarRepaintInterval = 100;

// smToggle leaves the mode the window is not in; the other modes stand for themselves.
TSizeMode ResolveSizeMode(TSizeMode mode, bool isMaximized);

// extent × scale, truncated toward zero.
int ScaledExtent(int extent, float scale);

// Where the window goes in a mode (smNormal or smMaximized) on a work area. Maximised, it
// takes the whole work area; normal, the scaled share of it, centred. The minimum size wins
// over both, and the centring uses the size the window really takes, truncating toward zero,
// so a window wider than the work area starts left of it. Positions count from the work
// area's corner, so a panel at the top or left of the screen never covers the window.
TRect WindowModeBounds(TSizeMode mode, const TRect &workArea, float normalScale, int minWidth,
                       int minHeight);

// Hit test of the game window at a screen point. The window only asks where no child window
// lies, that is on its 2-pixel black band: corners and the left, right and bottom edges size
// the window, the top edge only on the band's second row; the top row moves the window like a
// caption unless the window is maximised. Nothing for the rest: the form's default answers.
std::optional<LRESULT> GameHitTest(int x, int y, const TRect &window, bool isMaximized);

// The title-bar repaint throttle: true when a forced repaint is due at tick now, and then
// remembers now in last. The difference is taken in unsigned 32 bits, so the tick count's
// wrap after 49.7 days costs at most one interval.
bool TitleBarRepaintDue(DWORD now, DWORD &last, DWORD interval = kTitleBarRepaintInterval);

// What a game start does to the window, from the channel and the game address.
struct TGameStartEffects {
    bool Maximize = false;
    bool HideTitle = false;
    friend bool operator==(const TGameStartEffects &, const TGameStartEffects &) = default;
};
// Channel 6 always plays maximised without the page title. Elsewhere the address decides:
// "windowsize=max" maximises and "titlemode=hide" hides the title, each as an exact,
// case-sensitive substring anywhere in the address.
TGameStartEffects GameStartEffects(int channel, std::string_view address);

// Whether the refresh command requests this address again. The blank page is never reloaded,
// nor any address that mentions it.
bool ReloadsAddress(std::string_view address);

// Ctrl+N, with or without other modifiers: the page must never open a window of its own by it.
bool IsNewWindowKey(WPARAM key, bool ctrlDown);

// Whether a key message that dialog processing took may go on to the browser's accelerator
// translation. Backspace, Left and Right never do, down or up: left to the browser's own
// bindings they could take the player back a page or the keyboard away from the game.
bool PassesToAcceleratorTranslation(UINT message, WPARAM key);

// The hot keys of the application hook, after dialog processing has had the key.
enum class TGameHotKey {
    None,         // handled stays as dialog processing left it
    Enter,        // never handled: the loop dispatches Enter itself
    Reload,       // reload the game page; handled
    ToggleWindow, // hide to the tray or show again; handled
    ToggleMute,   // silence the game or give its sound back; handled
    Screenshot,   // save a picture of the game page; handled
};
// F9 only toggles once a game has started. F8 mutes and F12 takes a screenshot: function keys
// that games leave alone, unlike letters, digits, arrows, space, Enter, Escape, Tab or a
// modifier alone.
TGameHotKey GameHotKey(WPARAM key, bool gameOpened);

// The exit confirmation: simplified Chinese up to channel 900, traditional above.
inline constexpr const char *kConfirmExitCaption = "提示";
const char *ConfirmExitText(int channel);

// Where the window menu opens: 150 pixels left of and 20 below the minimise button's top-left
// corner, in screen coordinates.
TPoint WindowMenuPoint(TPoint minimiseButtonTopLeft);
// Where the cache cleaner opens: 360 pixels left of the game window's right edge, 50 below its
// top.
TPoint CleanerTopLeft(const TRect &gameWindow);

// Menu captions that a channel replaces when its game opens by request; only channel 974 does.
struct TGameMenuCaptions {
    const char *N1, *N2, *N3, *N6, *N7;
};
std::optional<TGameMenuCaptions> GameMenuCaptions(int channel);

// Run in every completed game page: the page's own border goes, so the page meets the frame.
inline constexpr const char *kNoPageBorderScript =
    "(function(){var b=document.body;if(!b||!b.style)return;"
    "b.style.border='none';b.style.borderWidth='';})();";
