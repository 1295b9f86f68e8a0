#pragma once
// The native window every windowed control's peer is built on. Toolkit code only.
//
// Implements: the outer widget that stands for the control in its parent (placed in the
// parent's surface at the control's bounds), and for panels and forms a GtkLayout surface
// with a backing image in device pixels that windowless children paint into, so drawing "at
// once" from pointer handlers needs no paint cycle; dirty areas painted through the
// control's PaintWindow, every paint reported back to the control; pointer presses,
// releases, double clicks, motion, entering and leaving dispatched to the control; focus,
// enabling, design fonts and tooltips; hidden windows that hold a page painted ahead at idle
// time once the first page is in. TGtkPeerOf joins this window to one kind's peer interface
// (platform/Peers.h); a panel's peer is TGtkPeerOf<IControlPeer> itself.
// Does not yet: scroll a surface (the designs' panels never scroll), or pass wheel turns on to
// the controls.

#include "platform/Controls.h"
#include "platform/Peers.h"
#include "platform/gtk/Compat.h"
#include "platform/gtk/GtkCanvas.h"
#include "platform/gtk/GtkFonts.h"

#include <memory>

// The native window of a windowed control. Panels and forms get a GtkLayout surface that
// keeps a backing image: windowless children paint into it, and the draw handler copies it
// to the screen.
class TGtkPeer {
public:
    TGtkPeer(TWinControl *control, GtkWidget *outer, GtkWidget *surface);
    TGtkPeer(const TGtkPeer &) = delete;
    TGtkPeer &operator=(const TGtkPeer &) = delete;
    virtual ~TGtkPeer();

    // The part every kind's peer interface shares (IControlPeer); TGtkPeerOf hands it on.
    HWND Handle() const { return reinterpret_cast<HWND>(FOuter); }
    void SetBounds(const TRect &bounds);
    void SetVisible(bool visible);
    void Invalidate(const TRect &area);
    void Update();
    TCanvas *Canvas();
    void SetFocus();
    bool Focused() const;
    void SetEnabled(bool enabled) { gtk_widget_set_sensitive(FOuter, enabled); }
    void SetFont(const TFont &font) { ApplyGtkFont(FOuter, font); }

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
};

// Joins the native window to a kind's peer interface: the shared part of the interface is
// the window's, and the kind's peer adds the rest.
template <class Kind> class TGtkPeerOf : public TGtkPeer, public Kind {
public:
    using TGtkPeer::TGtkPeer;

    HWND Handle() const override { return TGtkPeer::Handle(); }
    void SetBounds(const TRect &bounds) override { TGtkPeer::SetBounds(bounds); }
    void SetVisible(bool visible) override { TGtkPeer::SetVisible(visible); }
    void Invalidate(const TRect &area) override { TGtkPeer::Invalidate(area); }
    void Update() override { TGtkPeer::Update(); }
    TCanvas *Canvas() override { return TGtkPeer::Canvas(); }
    void SetFocus() override { TGtkPeer::SetFocus(); }
    bool Focused() const override { return TGtkPeer::Focused(); }
    void SetEnabled(bool enabled) override { TGtkPeer::SetEnabled(enabled); }
    void SetFont(const TFont &font) override { TGtkPeer::SetFont(font); }
};

// The outer widget of a control's peer; null without one.
GtkWidget *OuterOf(TWinControl *control);
// The native window of a control's peer, found through its outer widget; null without one.
TGtkPeer *PeerOf(TWinControl *control);
// The native window whose outer widget this is; null for any other widget.
TGtkPeer *PeerOf(GtkWidget *outer);
std::unique_ptr<IControlPeer> GtkCreatePanelPeer(TWinControl *panel);
// Windows not shown yet are painted only when first drawn, so that nothing competes with the
// first page at start-up. Once that page is in, this paints hidden windows that hold a page
// ahead at idle time (a player is logging in), and the game window shows at a hand-off
// without painting first.
void GtkPaintHiddenWindowsWhenIdle();
