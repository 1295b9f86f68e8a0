#pragma once
// Native peers shared between the backend's files. Toolkit code only.

#include "platform/Backend.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/gtk/Compat.h"

#include <string>

class TCairoCanvas final : public TCanvas {
public:
    TCairoCanvas(cairo_surface_t *target, GtkWidget *flushWidget)
        : FSurface(target), FWidget(flushWidget), FCr(cairo_create(target)) {}
    ~TCairoCanvas() override { cairo_destroy(FCr); }
    cairo_t *Context() { return FCr; }
    // While painting a dirty area the blit happens anyway; outside it every draw asks for
    // its own area to be shown.
    bool InPaint = false;

protected:
    void DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool stretch,
                      const TRect &clip) override;
    void DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                     const TRect &clip) override;
    void DoFillRect(const TRect &r, TColor color) override;
    void DoTextOut(int x, int y, const std::string &text, const TFont &font,
                   const TRect &clip) override;
    void DoTextOutWrapped(int x, int y, int width, int lineHeight, const std::string &text,
                          const TFont &font, const TRect &clip) override;
    int DoTextHeightWrapped(int width, int lineHeight, const std::string &text,
                            const TFont &font) override;

private:
    void Shown(const TRect &r);
    cairo_surface_t *FSurface;
    GtkWidget *FWidget;
    cairo_t *FCr;
};

// The native window of a windowed control. Panels and forms get a GtkLayout surface that
// keeps a backing image: windowless children paint into it, and the draw handler copies it
// to the screen.
// Gives the widget and everything inside it the font (a family with the CJK fallback the
// canvas uses, at an absolute pixel size).
void ApplyGtkFont(GtkWidget *widget, const TFont &font);
// The font description the canvas draws a TFont with.
PangoFontDescription *NewFontDescription(const TFont &font);

class TGtkPeer : public IControlPeer {
public:
    TGtkPeer(TWinControl *control, GtkWidget *outer, GtkWidget *surface);
    ~TGtkPeer() override;

    HWND Handle() const override { return reinterpret_cast<HWND>(FOuter); }
    void SetBounds(const TRect &bounds) override;
    void SetVisible(bool visible) override;
    void Invalidate(const TRect &area) override;
    void Update() override;
    TCanvas *Canvas() override;
    void SetFocus() override;
    bool Focused() const override;
    void SetEnabled(bool enabled) override { gtk_widget_set_sensitive(FOuter, enabled); }
    void SetFont(const TFont &font) override { ApplyGtkFont(FOuter, font); }

    GtkWidget *Outer() const { return FOuter; }
    GtkWidget *Surface() const { return FSurface; }
    TWinControl *Control() const { return FControl; }

    // Paints what is dirty into the backing of a window not shown yet, so that showing it
    // later only copies the picture to the screen.
    void PaintAhead() {
        if (FSurface)
            PaintDirty();
    }
    // Whether the control shows web pages.
    virtual bool ShowsPage() const { return false; }

    // Places a child's outer widget in this peer's surface.
    void PutChild(GtkWidget *child, const TRect &bounds);
    void MoveChild(GtkWidget *child, const TRect &bounds);

protected:
    virtual void AfterPaint() {}
    // Copies the backing to the screen; forms with a see-through colour key cut it first.
    virtual void PaintBacking(cairo_t *cr);
    // Paints the dirty area into the backing surface; false when nothing was dirty.
    bool PaintDirty();
    cairo_surface_t *Backing() const { return FBacking; }
    GtkWidget *FocusTarget() const { return FFocusTarget ? FFocusTarget : FOuter; }
    GtkWidget *FFocusTarget = nullptr;
    TWinControl *FControl;

private:
    static gboolean OnDraw(GtkWidget *w, cairo_t *cr, TGtkPeer *self);
    static gboolean OnButton(GtkWidget *w, GdkEventButton *e, TGtkPeer *self);
    static gboolean OnMotion(GtkWidget *w, GdkEventMotion *e, TGtkPeer *self);
    static gboolean OnCrossing(GtkWidget *w, GdkEventCrossing *e, TGtkPeer *self);
    static gboolean OnFocusIn(GtkWidget *w, GdkEventFocus *e, TGtkPeer *self);
    static void OnScaleChanged(GtkWidget *w, GParamSpec *, TGtkPeer *self);
    void EnsureBacking();
    virtual bool PressOnSurface(GdkEventButton *) { return false; }
    virtual void MotionOnSurface(GdkEventMotion *) {}

    GtkWidget *FOuter;
    GtkWidget *FSurface;
    cairo_surface_t *FBacking = nullptr;
    TCairoCanvas *FCanvas = nullptr;
    cairo_region_t *FDirty;

    friend class TGtkFormPeer;
};

GtkWidget *OuterOf(TWinControl *control);
TGtkPeer *PeerOf(TWinControl *control);
std::unique_ptr<IControlPeer> CreateBrowserPeer(TWinControl *control);
// Windows not shown yet are painted only when first drawn, so that nothing competes with the
// first page at start-up. Once that page is in, this paints hidden windows that hold a page
// ahead at idle time (a player is logging in), and the game window shows at a hand-off
// without painting first.
void GtkPaintHiddenWindowsWhenIdle();
std::unique_ptr<IControlPeer> CreateCheckBoxPeer(TWinControl *control);
std::unique_ptr<IControlPeer> CreateListBoxPeer(TWinControl *control);
// While held (the count above zero), presses, keys and close requests meant for the
// program's windows are dropped before anyone sees them: the program is busy and must not
// start something else meanwhile. Pointer motion and releases still pass.
void GtkBackendHoldInput(bool hold);
bool GtkBackendInputHeld();
void GtkBackendRememberPress(const GdkEventButton *e);
// Starts a move asked for at the last press once the pointer has moved far enough with the
// button held; a release first cancels it. Sees every event before it is dispatched.
void GtkBackendPendingMove(GdkEvent *event);
// The program's name (window class, application id) and icon name for the desktop.
void SetProgramNameBeforeInit(const std::string &appId);
void SetProgramIcon(const std::string &appId);
// Tooltips for a surface: the hint of the windowless child under the pointer, else the
// control's own.
void ConnectHints(GtkWidget *surface, TWinControl *control);
// Shared web context, made on first use with the backend's options.
WebKitWebContext *SharedWebContext();
// Settles what the web engine reads from the environment; called once before any thread or
// web view exists.
void PrepareWebEngineEnvironment();
