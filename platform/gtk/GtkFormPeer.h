#pragma once
// A form's peer: a top-level window whose surface is the form's own client area. Toolkit code
// only.
//
// Implements: a borderless window the form draws its own chrome in, or a dialog frame (title
// bar with a close box only, fixed size, the client area as the form's bounds); the caption;
// a colour key that becomes an input and bounding shape (on X11 also the window's outline,
// under a compositor an alpha channel), with child windows opaque wherever they lie; the
// minimum size; minimising; modal forms kept in front of the window that opened them; the
// form's cursor over the whole window, or else the resize cursor its hit test answers; tab
// order; presses on the surface asked of the form's hit test first, caption and border
// answers turned into the desktop's move and resize drags (GtkDrag.h); moves and resizes by
// the desktop reported back; the desktop's close request sent to the window procedure.
// Full screen through the desktop's own state, kept across hiding and showing again.
// Does not yet: place the window in a Wayland session without XWayland (positions are the
// form's own there), or maximise it.

#include "platform/Forms.h"
#include "platform/gtk/GtkPeer.h"

#include <string>

class TGtkFormPeer final : public TGtkPeerOf<IFormPeer> {
public:
    explicit TGtkFormPeer(TForm *form);
    ~TGtkFormPeer() override;

    void SetBounds(const TRect &b) override;
    void SetVisible(bool visible) override;
    void SetText(const std::string &caption) override;
    void SetColorKey(bool enabled, TColor key) override;
    void SetMinSize(int width, int height) override;
    void Minimize() override;
    void BringToFront() override;
    void SetModal(bool modal) override;
    void SetCursor(int cursor) override;
    void BeginMoveDrag() override;
    void BeginResizeDrag(long ht) override;
    void SetFullScreen(bool fullScreen) override;

private:
    // A dialog frame: a title bar with a close box only, a border that does not resize, no
    // minimise or maximise. Set before the window is first mapped; other styles keep the
    // borderless window the forms draw their own chrome in.
    void ApplyFrame();
    // A form whose controls have places in the tab order hands the focus round in that order,
    // starting with the first, and its own surface takes no focus in between.
    void ApplyTabOrder();
    // The program's window the user was working in: the active one, else any other shown.
    GtkWindow *Opener() const;
    // The screen position of a point on the form's surface, counted from the form's own
    // place: a Wayland client is never told where its window really is, and the hit test
    // only has to agree with the form's Left and Top.
    TPoint ScreenPoint(double x, double y) const;
    bool PressOnSurface(GdkEventButton *e) override;
    void MotionOnSurface(GdkEventMotion *e) override;
    void AfterPaint() override;
    void PaintBacking(cairo_t *cr) override;
    static gboolean OnConfigure(GtkWidget *, GdkEventConfigure *e, TGtkFormPeer *self);
    static gboolean OnDelete(GtkWidget *, GdkEvent *, TGtkFormPeer *self);

    TForm *FForm;
    bool FKeyed = false;
    TColor FKey = clBlue;
    // The key is drawn as an alpha channel (a compositor shows the window); FOpaque is the
    // outline the last paint found.
    bool FAlphaKey = false;
    cairo_region_t *FOpaque = nullptr;
    const char *FCursorName = nullptr;
    bool FDialogFrame = false;
    int FCursor = crDefault;
};
