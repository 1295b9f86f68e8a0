#pragma once
// The narrow bridge between the Win32 GUI backend and the system's window calls.
//
// windows.h and the platform layer's own headers cannot share a translation unit (both name
// HWND, DWORD, MSG and the WM_ and VK_ constants, with different types for some of them), so
// the backend is split in two: Win32Gui.cpp includes windows.h and nothing of the platform,
// and the peers and the backend (Win32Backend.cpp, Win32Peers.cpp, Win32Canvas.cpp) include
// the platform and nothing of windows.h. This header is all they share, in plain C++ types: a
// window is a void pointer (the HWND), a device context too, text is UTF-8.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace w32 {

using Handle = void *;

struct Box {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A queued message, with the system's own values.
struct QueuedMessage {
    Handle Window = nullptr;
    std::uint32_t Message = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::uint32_t Time = 0;
    int X = 0, Y = 0;
};

enum class Pointer {
    LeftDown,
    LeftUp,
    LeftDouble,
    RightDown,
    RightUp,
    RightDouble,
    MiddleDown,
    MiddleUp,
    MiddleDouble,
    Move,
    Leave
};

// Modifier and button state of a pointer message (the MK_ flags, decoded).
struct Keys {
    bool Shift = false, Ctrl = false, Alt = false, Left = false, Right = false, Middle = false;
};

// What a window of this program reports to its peer. Every call comes from the window
// procedure, on the loop's thread.
class Sink {
public:
    virtual ~Sink() = default;
    // The area needing paint (client coordinates); the sink paints it into its backing.
    virtual void PaintArea(const Box & /*area*/) {}
    // The paint reached the screen.
    virtual void Painted() {}
    // Top-level windows only: the hit-test answer for a screen point (HT values).
    virtual std::intptr_t HitTest(int /*x*/, int /*y*/) { return 1; }
    virtual void PointerInput(Pointer /*what*/, const Keys & /*keys*/, int /*x*/, int /*y*/) {}
    // The pointer rests over the window at this client point, over its client area or over
    // the part its hit test gives to the system (a caption that drags the window).
    virtual void Hover(int /*x*/, int /*y*/) {}
    virtual void Closing() {}
    virtual void Moved(int /*left*/, int /*top*/) {}
    virtual void Resized(int /*width*/, int /*height*/) {}
    virtual void FocusIn() {}
    // Native controls: a click (button, check box) or a change of text (edit).
    virtual void Command(int /*notification*/) {}
};

enum class Kind { Form, DialogForm, Panel, Edit, Button, CheckBox, ListBox, Blank };

// Creates a window of the kind; a form's bounds are on the screen, a child's in its parent's
// client area. The sink lives as long as the window.
Handle CreateWindowOf(Kind kind, Handle parent, const Box &bounds, Sink *sink);
void DestroyWindowOf(Handle window);
// A form's bounds are its place on the screen and, for a framed one, its client area's size.
void SetBounds(Handle window, const Box &bounds);
// Gives a form the system's dialog frame (title bar with a close box) or takes it away, and
// places it at the bounds with the frame round the same client area.
void SetDialogFrame(Handle window, bool dialog, const Box &bounds);
void SetVisible(Handle window, bool visible);
bool Visible(Handle window);
void Invalidate(Handle window, const Box &area);
void UpdateNow(Handle window);
void Focus(Handle window);
bool HasFocus(Handle window);
void Enable(Handle window, bool enabled);
void SetText(Handle window, const std::string &text);
std::string Text(Handle window);
void SetFont(Handle window, const std::string &face, int height);
// Colour in 0x00BBGGRR; a layered window where the system allows it, else a region.
void SetColorKey(Handle window, bool enabled, std::uint32_t key, const std::uint32_t *pixels,
                 int width, int height);
void Minimize(Handle window);
// Restores a minimised window and makes it the foreground window.
void BringToFront(Handle window);
// The tooltip shown while the pointer rests on the window; empty for none.
void SetTip(Handle window, const std::string &text);
// Lets the window's tooltip see the pointer at a client point of the window.
void RelayToTip(Handle window, int x, int y);
void SetCheck(Handle window, bool checked);
void ListAdd(Handle window, const std::string &text);
void ListClear(Handle window);
void ListItemHeight(Handle window, int height);
void BeginDrag(Handle window, std::intptr_t hitTest);
// The smallest size a form's edges can give it (a borderless form's window is its client
// area).
void SetMinSize(Handle window, int width, int height);
// The hour-glass pointer, or the arrow again.
void ShowWaitCursor(bool wait);

// A modal dialog: the thread's other enabled top-level windows are disabled, the active one
// becomes the dialog's owner (so it stays in front of it), and the loop gives the dialog's
// keys (Tab between its controls) to the system's dialog processing. EndModal re-enables
// exactly the windows BeginModal disabled, also those hidden or shown meanwhile, and hands
// the activation back to the owner. A second EndModal does nothing.
void BeginModal(Handle dialog);
void EndModal(Handle dialog);

// A 32-bit top-down DIB section selected into a memory DC: pixels are 0xAARRGGBB words, the
// bitmap's own layout, so pictures are copied into it without the system.
struct Backing {
    Handle Dc = nullptr;
    std::uint32_t *Pixels = nullptr;
    int Width = 0, Height = 0;
    Handle Bitmap = nullptr;
    Handle Old = nullptr;
};
bool CreateBacking(Backing &b, int width, int height);
void DestroyBacking(Backing &b);
// The backing a window's paint copies to the screen; null for none.
void SetBackingOf(Handle window, Backing *b);
// Draws text with the system's font engine into the backing, clipped; colour 0x00BBGGRR.
// Waits for the system to finish before the pixels are touched again.
void PaintText(Backing &b, int x, int y, const std::string &text, const std::string &face,
               int height, std::uint32_t color, const Box &clip, int wrapWidth, int lineHeight);
int WrappedTextHeight(Backing &b, const std::string &text, const std::string &face, int height,
                      int wrapWidth, int lineHeight);
// The system's GDI work on the backing has finished (before writing pixels directly).
void Flush();

// The system's dialog-message processing of a window for a queued message: true when the
// message was meant for the window or one of its children and has been handled (dispatched,
// or taken as a dialog key). Enter is left for the caller to dispatch, once.
bool DialogMessage(Handle dialog, const QueuedMessage &q);

// Runs the work once the window has been painted for the first time and the loop has had a
// while to catch up; a window that is never painted runs it after a fallback delay.
void AfterFirstPaint(Handle window, std::function<void()> work);
// Runs the work once from the loop after about that many milliseconds (a thread timer).
void RunAfter(unsigned milliseconds, std::function<void()> work);

// A tray icon in the shell's notification area. A hidden window of its own takes the shell's
// callbacks (version 4: a primary click or Enter selects, the context key or right click asks
// for the menu) and puts the icon back when the task bar is made anew.
class TraySink {
public:
    virtual ~TraySink() = default;
    virtual void TraySelected() {}
    // Screen position where the menu belongs.
    virtual void TrayMenu(int /*x*/, int /*y*/) {}
};
// The icon's pixels are premultiplied 0xAARRGGBB words.
struct TrayPicture {
    const std::uint32_t *Pixels = nullptr;
    int Width = 0, Height = 0;
};
Handle CreateTray(TraySink *sink);
void DestroyTray(Handle tray);
// Adds, changes or removes the icon; false when the shell refused.
bool ShowTrayIcon(Handle tray, bool visible, const TrayPicture &picture, const std::string &tip);
// Whether the shell has a notification area to show icons in.
bool TrayHostAvailable();

// The loop: every queued message is offered to the hook first; a hook that returns true
// drops it.
void RunLoop(const std::function<bool(QueuedMessage &)> &hook);
void QuitLoop();
void ProcessMessages(const std::function<bool(QueuedMessage &)> &hook);

Box ScreenRect();
Box WorkArea();
short KeyState(int vk);
bool IsChildOf(Handle parent, Handle child);
void CursorPos(int &x, int &y);
void DebugText(const std::string &text);
// MB_ values in, IDOK/IDYES/... out.
int AskUser(Handle owner, const std::string &text, const std::string &caption, std::uint32_t type);
// Returns the chosen item's index, -1 for none. The owner takes the menu's messages; without
// one the program's active window does.
int PopupMenu(const std::vector<std::string> &items, int x, int y, Handle owner = nullptr);
// The same with each item's kind: an empty caption is a separator line, and an item whose
// checked flag is set shows a check mark.
int PopupMenu(const std::vector<std::string> &items, const std::vector<bool> &checked, int x, int y,
              Handle owner = nullptr);
// PNG through WIC into premultiplied 0xAARRGGBB words.
bool DecodePng(const void *data, std::size_t size, int &width, int &height,
               std::vector<std::uint32_t> &pixels);
std::uint32_t TickCount();
// Starts OLE on the calling thread (the GUI thread) as a single-threaded apartment, which the
// WebBrowser control's container needs before the first browser is made. False when it could
// not be started.
bool StartOle();

} // namespace w32
