#pragma once
// The system's side of a popup (Win32Popup.h): a plain, resizable top-level
// window with a caption, whose client area a browser control fills. Plain types only, like
// Win32Gui.h: the popup's own code holds platform/ headers.

#include <string>

namespace popupframe {

struct Box {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What the frame reports, from its window procedure.
class ISink {
public:
    virtual ~ISink() = default;
    virtual void Resized(int clientWidth, int clientHeight) = 0;
    // The player or the page closes the window. The sink is not called again after this, and
    // destroys the frame (Destroy) before it returns.
    virtual void CloseRequested() = 0;
    // The time given to StartShowTimer has passed.
    virtual void ShowTimer() = 0;
};

// A hidden frame whose client area is clientWidth x clientHeight, at the place the desktop
// gives new windows. Null when it could not be made.
void *Create(ISink *sink, int clientWidth, int clientHeight);
void Destroy(void *frame);
void SetTitle(void *frame, const std::string &title);
void Show(void *frame);
bool Shown(void *frame);
void SetResizable(void *frame, bool resizable);
// The client area in screen coordinates, and placing the window so that it is there.
Box ClientBounds(void *frame);
void SetClientBounds(void *frame, const Box &client);
// How far the window's frame reaches beyond its client area on each side.
Box Insets(void *frame);
// Closes the window from the loop, outside the call that asks for it.
void PostClose(void *frame);
void StartShowTimer(void *frame, unsigned milliseconds);

} // namespace popupframe
