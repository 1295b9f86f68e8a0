#include "platform/gtk/GtkPeer.h"

#include "platform/Forms.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkHints.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The object-data key that leads from an outer widget back to its peer.
constexpr const char *kPeerKey = "tarvessa-peer";

TShiftState ShiftOf(guint state, bool dbl = false) {
    TShiftState s;
    s.Shift = state & GDK_SHIFT_MASK;
    s.Ctrl = state & GDK_CONTROL_MASK;
    s.Alt = state & GDK_MOD1_MASK;
    s.Left = state & GDK_BUTTON1_MASK;
    s.Middle = state & GDK_BUTTON2_MASK;
    s.Right = state & GDK_BUTTON3_MASK;
    s.Double = dbl;
    return s;
}

bool ButtonOf(guint button, TMouseButton &out) {
    switch (button) {
    case 1:
        out = TMouseButton::mbLeft;
        return true;
    case 2:
        out = TMouseButton::mbMiddle;
        return true;
    case 3:
        out = TMouseButton::mbRight;
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
TGtkPeer::TGtkPeer(TWinControl *control, GtkWidget *outer, GtkWidget *surface)
    : FControl(control), FOuter(outer), FSurface(surface), FDirty(cairo_region_create()) {
    g_object_ref_sink(FOuter);
    if (FSurface) {
        gtk_widget_add_events(FSurface, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                            GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK |
                                            GDK_ENTER_NOTIFY_MASK);
        g_signal_connect(FSurface, "draw", G_CALLBACK(OnDraw), this);
        g_signal_connect(FSurface, "button-press-event", G_CALLBACK(OnButton), this);
        g_signal_connect(FSurface, "button-release-event", G_CALLBACK(OnButton), this);
        g_signal_connect(FSurface, "motion-notify-event", G_CALLBACK(OnMotion), this);
        g_signal_connect(FSurface, "leave-notify-event", G_CALLBACK(OnCrossing), this);
        g_signal_connect(FSurface, "enter-notify-event", G_CALLBACK(OnCrossing), this);
        g_signal_connect(FSurface, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
        ConnectHints(FSurface, control);
        gtk_widget_show(FSurface);
    }
    g_signal_connect(FOuter, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_object_set_data(G_OBJECT(FOuter), kPeerKey, this);
    if (TWinControl *parent = control->Parent())
        if (TGtkPeer *pp = PeerOf(parent))
            pp->PutChild(FOuter, control->BoundsRect());
}

TGtkPeer::~TGtkPeer() {
    g_signal_handlers_disconnect_by_data(FOuter, this);
    if (FSurface && FSurface != FOuter)
        g_signal_handlers_disconnect_by_data(FSurface, this);
    g_object_set_data(G_OBJECT(FOuter), kPeerKey, nullptr);
    delete FCanvas;
    if (FBacking)
        cairo_surface_destroy(FBacking);
    cairo_region_destroy(FDirty);
    if (GTK_IS_WINDOW(FOuter))
        gtk_widget_destroy(FOuter);
    else if (GtkWidget *parent = gtk_widget_get_parent(FOuter))
        gtk_container_remove(GTK_CONTAINER(parent), FOuter);
    g_object_unref(FOuter);
}

GtkWidget *OuterOf(TWinControl *control) {
    TGtkPeer *p = PeerOf(control);
    return p ? p->Outer() : nullptr;
}

// Every peer marks its outer widget with itself, whatever kind's interface it serves, so the
// control's handle leads back to the native window without trusting a cast.
TGtkPeer *PeerOf(TWinControl *control) {
    HWND handle = control ? control->Handle() : nullptr;
    return handle ? PeerOf(GTK_WIDGET(handle)) : nullptr;
}

TGtkPeer *PeerOf(GtkWidget *outer) {
    return static_cast<TGtkPeer *>(g_object_get_data(G_OBJECT(outer), kPeerKey));
}

std::unique_ptr<IControlPeer> GtkCreatePanelPeer(TWinControl *panel) {
    GtkWidget *layout = gtk_layout_new(nullptr, nullptr);
    return std::make_unique<TGtkPeerOf<IControlPeer>>(panel, layout, layout);
}

void TGtkPeer::PutChild(GtkWidget *child, const TRect &b) {
    gtk_layout_put(GTK_LAYOUT(FSurface), child, b.Left, b.Top);
    gtk_widget_set_size_request(child, b.Width(), b.Height());
}

void TGtkPeer::MoveChild(GtkWidget *child, const TRect &b) {
    gtk_layout_move(GTK_LAYOUT(FSurface), child, b.Left, b.Top);
    gtk_widget_set_size_request(child, b.Width(), b.Height());
}

void TGtkPeer::SetBounds(const TRect &bounds) {
    if (TGtkPeer *pp = PeerOf(FControl->Parent()))
        pp->MoveChild(FOuter, bounds);
    if (FSurface)
        Invalidate(TRect{0, 0, bounds.Width(), bounds.Height()});
}

void TGtkPeer::SetVisible(bool visible) {
    gtk_widget_set_visible(FOuter, visible);
}

void TGtkPeer::Invalidate(const TRect &area) {
    if (!FSurface || area.Empty())
        return;
    cairo_rectangle_int_t r{area.Left, area.Top, area.Width(), area.Height()};
    cairo_region_union_rectangle(FDirty, &r);
    gtk_widget_queue_draw_area(FSurface, r.x, r.y, r.width, r.height);
}

void TGtkPeer::Update() {
    // A window nobody can see is not painted: what is invalid stays so and is painted when
    // the window is first drawn. Painting a hidden game window at start-up would cost the
    // login page its first paint.
    if (!gtk_widget_is_visible(FOuter))
        return;
    if (PaintDirty())
        Application->SafeCall([&] { FControl->Painted(); });
}

namespace {

// The peers of a window's controls, the window's own first.
void CollectPeers(GtkWidget *widget, gpointer into) {
    if (TGtkPeer *peer = PeerOf(widget))
        static_cast<std::vector<TGtkPeer *> *>(into)->push_back(peer);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), CollectPeers, into);
}

} // namespace

void GtkPaintHiddenWindowsWhenIdle() {
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer) -> gboolean {
            GList *windows = gtk_window_list_toplevels();
            for (GList *l = windows; l; l = l->next) {
                if (gtk_widget_get_visible(GTK_WIDGET(l->data)))
                    continue;
                // A window with a page is the one a page shows at once (the game window at a
                // hand-off). The others open on a click, and painting them ahead would only
                // take memory for windows most players never open.
                std::vector<TGtkPeer *> peers;
                CollectPeers(GTK_WIDGET(l->data), &peers);
                if (std::any_of(peers.begin(), peers.end(),
                                [](const TGtkPeer *p) { return p->ShowsPage(); }))
                    for (TGtkPeer *peer : peers)
                        peer->PaintAhead();
            }
            g_list_free(windows);
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
}

void TGtkPeer::EnsureBacking() {
    int w = FControl->Width(), h = FControl->Height();
    if (w <= 0 || h <= 0)
        return;
    // Device pixels, not window pixels: on a screen scaled by two the backing is twice as
    // wide and high, so text and edges are drawn sharp instead of being blown up afterwards.
    const int scale = std::max(1, gtk_widget_get_scale_factor(FSurface));
    if (FBacking && cairo_image_surface_get_width(FBacking) == w * scale &&
        cairo_image_surface_get_height(FBacking) == h * scale)
        return;
    delete FCanvas;
    FCanvas = nullptr;
    if (FBacking)
        cairo_surface_destroy(FBacking);
    FBacking = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cairo_surface_set_device_scale(FBacking, scale, scale);
    FCanvas = new TCairoCanvas(FBacking, FSurface);
    cairo_rectangle_int_t all{0, 0, w, h};
    cairo_region_union_rectangle(FDirty, &all);
}

TCanvas *TGtkPeer::Canvas() {
    if (!FSurface)
        return nullptr;
    EnsureBacking();
    return FCanvas;
}

bool TGtkPeer::PaintDirty() {
    EnsureBacking();
    if (!FCanvas || cairo_region_is_empty(FDirty))
        return false;
    cairo_region_t *dirty = FDirty;
    FDirty = cairo_region_create();
    FCanvas->InPaint = true;
    int n = cairo_region_num_rectangles(dirty);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(dirty, i, &r);
        TRect area = Intersect(Bounds(r.x, r.y, r.width, r.height), FControl->ClientRect());
        if (!area.Empty())
            Application->SafeCall([&] { FControl->PaintWindow(*FCanvas, area); });
    }
    FCanvas->InPaint = false;
    cairo_surface_flush(FBacking);
    cairo_region_destroy(dirty);
    AfterPaint();
    return true;
}

gboolean TGtkPeer::OnDraw(GtkWidget *w, cairo_t *cr, TGtkPeer *self) {
    if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(w))))
        return FALSE;
    self->PaintDirty();
    if (self->FBacking)
        self->PaintBacking(cr);
    // Every draw counts as a paint, also one that only shows what the backing already holds.
    Application->SafeCall([&] { self->FControl->Painted(); });
    return FALSE; // let the layout draw its child windows over the backing
}

void TGtkPeer::OnScaleChanged(GtkWidget *, GParamSpec *, TGtkPeer *self) {
    // Moved to a screen of another scale: the next paint makes a backing of the new size.
    self->Invalidate(self->FControl->ClientRect());
}

void TGtkPeer::PaintBacking(cairo_t *cr) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, FBacking, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

gboolean TGtkPeer::OnButton(GtkWidget *, GdkEventButton *e, TGtkPeer *self) {
    TMouseButton b;
    if (!ButtonOf(e->button, b))
        return FALSE;
    GtkBackendDrag().RememberPress(e);
    int x = int(std::floor(e->x)), y = int(std::floor(e->y));
    TWinControl *c = self->FControl;
    Application->SafeCall([&] {
        if (e->type == GDK_BUTTON_PRESS) {
            if (!self->PressOnSurface(e))
                c->DispatchMouseDown(b, ShiftOf(e->state), x, y);
        } else if (e->type == GDK_2BUTTON_PRESS) {
            c->DispatchDblClick(x, y);
        } else if (e->type == GDK_BUTTON_RELEASE) {
            c->DispatchMouseUp(b, ShiftOf(e->state), x, y);
        }
    });
    return TRUE;
}

gboolean TGtkPeer::OnMotion(GtkWidget *, GdkEventMotion *e, TGtkPeer *self) {
    self->MotionOnSurface(e);
    int x = int(std::floor(e->x)), y = int(std::floor(e->y));
    Application->SafeCall([&] { self->FControl->DispatchMouseMove(ShiftOf(e->state), x, y); });
    return TRUE;
}

gboolean TGtkPeer::OnCrossing(GtkWidget *, GdkEventCrossing *e, TGtkPeer *self) {
    // A pointer moving onto a child window is not leaving this control's area for good, but
    // the windowless children under it are no longer hovered either way.
    if (e->mode != GDK_CROSSING_NORMAL)
        return FALSE;
    if (e->type == GDK_LEAVE_NOTIFY) {
        Application->SafeCall([&] { self->FControl->DispatchMouseLeave(); });
    } else {
        // A pointer that jumps onto the window may bring no motion with it: entering is
        // a move to where it entered.
        int x = int(std::floor(e->x)), y = int(std::floor(e->y));
        Application->SafeCall([&] { self->FControl->DispatchMouseMove(ShiftOf(e->state), x, y); });
    }
    return FALSE;
}

gboolean TGtkPeer::OnFocusIn(GtkWidget *, GdkEventFocus *, TGtkPeer *self) {
    if (!GTK_IS_WINDOW(self->FOuter))
        Application->SafeCall([&] { self->FControl->FocusEntered(); });
    return FALSE;
}

void TGtkPeer::SetFocus() {
    GtkWidget *t = FocusTarget();
    gtk_widget_set_can_focus(t, TRUE);
    gtk_widget_grab_focus(t);
}

bool TGtkPeer::Focused() const {
    return gtk_widget_has_focus(FocusTarget());
}
