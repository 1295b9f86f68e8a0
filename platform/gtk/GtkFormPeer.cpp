#include "platform/gtk/GtkFormPeer.h"

#include "platform/ColorKey.h"
#include "platform/gtk/GtkBackendState.h"

#include <gdk/gdkx.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

GdkWindowEdge EdgeOf(long ht) {
    switch (ht) {
    case HTLEFT:
        return GDK_WINDOW_EDGE_WEST;
    case HTRIGHT:
        return GDK_WINDOW_EDGE_EAST;
    case HTTOP:
        return GDK_WINDOW_EDGE_NORTH;
    case HTBOTTOM:
        return GDK_WINDOW_EDGE_SOUTH;
    case HTTOPLEFT:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case HTTOPRIGHT:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case HTBOTTOMLEFT:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    default:
        return GDK_WINDOW_EDGE_SOUTH_EAST;
    }
}

const char *CursorNameOf(long ht) {
    switch (ht) {
    case HTLEFT:
    case HTRIGHT:
        return "ew-resize";
    case HTTOP:
    case HTBOTTOM:
        return "ns-resize";
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return "nwse-resize";
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return "nesw-resize";
    default:
        return nullptr;
    }
}

bool IsSizingAnswer(long ht) {
    return ht >= HTLEFT && ht <= HTBOTTOMRIGHT;
}

} // namespace

TGtkFormPeer::TGtkFormPeer(TForm *form)
    : TGtkPeerOf(form, gtk_window_new(GTK_WINDOW_TOPLEVEL), gtk_layout_new(nullptr, nullptr)),
      FForm(form) {
    GtkWindow *w = GTK_WINDOW(Outer());
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_resizable(w, TRUE);
    gtk_container_add(GTK_CONTAINER(w), Surface());
    gtk_widget_set_can_focus(Surface(), TRUE);
    g_signal_connect(w, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(w, "delete-event", G_CALLBACK(OnDelete), this);
    FFocusTarget = Surface();
}

TGtkFormPeer::~TGtkFormPeer() {
    GtkBackendDrag().Forget(GTK_WINDOW(Outer()));
    g_signal_handlers_disconnect_by_data(Outer(), this);
    if (FOpaque)
        cairo_region_destroy(FOpaque);
}

void TGtkFormPeer::SetBounds(const TRect &b) {
    GtkWindow *w = GTK_WINDOW(Outer());
    // A window the user cannot resize takes its size from its content's request.
    if (FDialogFrame)
        gtk_widget_set_size_request(Surface(), b.Width(), b.Height());
    gtk_window_move(w, b.Left, b.Top);
    gtk_window_set_default_size(w, b.Width(), b.Height());
    gtk_window_resize(w, b.Width(), b.Height());
    Invalidate(TRect{0, 0, b.Width(), b.Height()});
}

void TGtkFormPeer::SetVisible(bool visible) {
    if (visible) {
        ApplyFrame();
        ApplyTabOrder();
        const TRect b = FForm->BoundsRect();
        gtk_window_move(GTK_WINDOW(Outer()), b.Left, b.Top);
        gtk_widget_show(Outer());
        gtk_window_present(GTK_WINDOW(Outer()));
    } else {
        gtk_widget_hide(Outer());
    }
}

void TGtkFormPeer::SetText(const std::string &caption) {
    gtk_window_set_title(GTK_WINDOW(Outer()), caption.c_str());
}

void TGtkFormPeer::SetColorKey(bool enabled, TColor key) {
    FKeyed = enabled;
    FKey = key;
    // Where a compositor draws the windows (every Wayland session, XWayland, and X11
    // desktops with a compositing manager) an outline shape alone may be ignored: the
    // key then becomes an alpha channel. A window's visual is fixed once it exists, so
    // this is decided before the window is first shown.
    if (enabled && !FAlphaKey && !gtk_widget_get_realized(Outer())) {
        GdkScreen *screen = gtk_widget_get_screen(Outer());
        GdkVisual *rgba = gdk_screen_get_rgba_visual(screen);
        if (rgba && gdk_screen_is_composited(screen)) {
            gtk_widget_set_visual(Outer(), rgba);
            gtk_widget_set_app_paintable(Outer(), TRUE);
            FAlphaKey = true;
        }
    }
    Invalidate(FForm->ClientRect());
}

void TGtkFormPeer::SetMinSize(int width, int height) {
    GdkGeometry g{};
    g.min_width = width;
    g.min_height = height;
    gtk_window_set_geometry_hints(GTK_WINDOW(Outer()), nullptr, &g, GDK_HINT_MIN_SIZE);
}

void TGtkFormPeer::Minimize() {
    gtk_window_iconify(GTK_WINDOW(Outer()));
}

void TGtkFormPeer::SetFullScreen(bool fullScreen) {
    // The toolkit remembers the state while the window is hidden and asks for it again when
    // the window is shown.
    if (fullScreen)
        gtk_window_fullscreen(GTK_WINDOW(Outer()));
    else
        gtk_window_unfullscreen(GTK_WINDOW(Outer()));
}

void TGtkFormPeer::BringToFront() {
    // The time of the request that brought it here is not this program's own (another start
    // asked), so the desktop is given the current time and decides by its focus rules.
    gtk_window_deiconify(GTK_WINDOW(Outer()));
    gtk_window_present_with_time(GTK_WINDOW(Outer()), GDK_CURRENT_TIME);
}

void TGtkFormPeer::SetModal(bool modal) {
    GtkWindow *w = GTK_WINDOW(Outer());
    // The window that opened the dialog keeps it in front and tells the desktop where it
    // belongs.
    gtk_window_set_transient_for(w, modal ? Opener() : nullptr);
    gtk_window_set_modal(w, modal);
}

void TGtkFormPeer::SetCursor(int cursor) {
    FCursor = cursor;
    GdkWindow *win = gtk_widget_get_window(Outer());
    if (!win)
        return; // applied when the window is shown
    GdkCursor *c = cursor == crHourGlass
                       ? gdk_cursor_new_from_name(gdk_window_get_display(win), "wait")
                       : nullptr;
    gdk_window_set_cursor(win, c);
    // Over the form's own surface too, where hit-test shapes are kept.
    if (GdkWindow *bin = gtk_layout_get_bin_window(GTK_LAYOUT(Surface()))) {
        gdk_window_set_cursor(bin, c);
        FCursorName = nullptr;
    }
    if (c)
        g_object_unref(c);
    // The work that follows may keep the loop from running: show the shape now.
    gdk_display_flush(gdk_window_get_display(win));
}

void TGtkFormPeer::BeginMoveDrag() {
    GtkBackendDrag().RequestMove(GTK_WINDOW(Outer()));
}

void TGtkFormPeer::BeginResizeDrag(long ht) {
    GtkBackendDrag().BeginResize(GTK_WINDOW(Outer()), EdgeOf(ht));
}

void TGtkFormPeer::ApplyFrame() {
    const bool dialog = FForm->BorderStyle == TBorderStyle::bsDialog;
    if (dialog == FDialogFrame)
        return;
    FDialogFrame = dialog;
    GtkWindow *w = GTK_WINDOW(Outer());
    gtk_window_set_decorated(w, dialog);
    gtk_window_set_resizable(w, !dialog);
    if (!dialog)
        return;
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_widget_set_size_request(Surface(), FForm->Width(), FForm->Height());
    gtk_widget_realize(Outer());
    GdkWindow *win = gtk_widget_get_window(Outer());
    gdk_window_set_functions(win, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(win, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE));
    if (FCursor != crDefault)
        SetCursor(FCursor);
}

void TGtkFormPeer::ApplyTabOrder() {
    std::vector<TWinControl *> list = FForm->TabList();
    bool ordered = false;
    for (TWinControl *c : list)
        ordered = ordered || c->TabOrder() >= 0;
    if (!ordered)
        return;
    GList *chain = nullptr;
    for (TWinControl *c : list)
        if (GtkWidget *w = OuterOf(c))
            chain = g_list_append(chain, w);
    gtk_widget_set_can_focus(Surface(), FALSE);
    CompatSetFocusChain(GTK_CONTAINER(Surface()), chain);
    g_list_free(chain);
    if (!gtk_window_get_focus(GTK_WINDOW(Outer())) && !list.empty())
        if (GtkWidget *first = OuterOf(list.front()))
            gtk_window_set_focus(GTK_WINDOW(Outer()), first);
}

GtkWindow *TGtkFormPeer::Opener() const {
    GtkWindow *fallback = nullptr;
    GList *all = gtk_window_list_toplevels();
    GtkWindow *found = nullptr;
    for (GList *i = all; i && !found; i = i->next) {
        GtkWindow *w = GTK_WINDOW(i->data);
        if (GTK_WIDGET(w) == Outer() || !gtk_widget_get_visible(GTK_WIDGET(w)) ||
            !PeerOf(GTK_WIDGET(w)))
            continue;
        if (gtk_window_is_active(w))
            found = w;
        else if (!fallback)
            fallback = w;
    }
    g_list_free(all);
    return found ? found : fallback;
}

TPoint TGtkFormPeer::ScreenPoint(double x, double y) const {
    return {FForm->Left() + int(std::floor(x)), FForm->Top() + int(std::floor(y))};
}

bool TGtkFormPeer::PressOnSurface(GdkEventButton *e) {
    const TPoint p = ScreenPoint(e->x, e->y);
    LRESULT ht = FForm->HitTestAt(p.x, p.y);
    if (ht == HTCAPTION && e->button == 1) {
        BeginMoveDrag();
        return true;
    }
    if (IsSizingAnswer(ht) && e->button == 1) {
        BeginResizeDrag(ht);
        return true;
    }
    // Any answer other than the client area is the frame's: it never reaches the
    // controls, whatever the button.
    return ht != HTCLIENT;
}

void TGtkFormPeer::MotionOnSurface(GdkEventMotion *e) {
    if (e->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK))
        return;
    if (FCursor != crDefault) // the form's own shape covers everything meanwhile
        return;
    const TPoint p = ScreenPoint(e->x, e->y);
    LRESULT ht = FForm->HitTestAt(p.x, p.y);
    const char *name = CursorNameOf(ht);
    if (name == FCursorName)
        return;
    FCursorName = name;
    GdkWindow *win = gtk_layout_get_bin_window(GTK_LAYOUT(Surface()));
    GdkCursor *cursor =
        name ? gdk_cursor_new_from_name(gdk_window_get_display(win), name) : nullptr;
    gdk_window_set_cursor(win, cursor);
    if (cursor)
        g_object_unref(cursor);
}

void TGtkFormPeer::AfterPaint() {
    if (!FKeyed || !Backing())
        return;
    // The key colour cuts the window's outline; child windows are opaque wherever they lie.
    // The outline follows window pixels: on a scaled screen every window pixel is a block
    // of equal device pixels (pictures are pixel-doubled), so one of them speaks for all.
    cairo_surface_t *b = Backing();
    const int scale = ScaleOf(b);
    const int w = cairo_image_surface_get_width(b) / scale;
    const int h = cairo_image_surface_get_height(b) / scale;
    const auto *data = reinterpret_cast<const std::uint32_t *>(cairo_image_surface_get_data(b));
    const int stride = cairo_image_surface_get_stride(b) / 4;
    std::vector<TRect> rects;
    if (scale == 1) {
        rects = ColorKeyOpaqueRects(data, w, h, stride, FKey);
    } else {
        std::vector<std::uint32_t> sampled(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sampled[std::size_t(y) * w + x] =
                    data[std::size_t(y) * scale * stride + std::size_t(x) * scale];
        rects = ColorKeyOpaqueRects(sampled.data(), w, h, w, FKey);
    }
    cairo_region_t *region = cairo_region_create();
    for (const TRect &r : rects) {
        cairo_rectangle_int_t cr{r.Left, r.Top, r.Width(), r.Height()};
        cairo_region_union_rectangle(region, &cr);
    }
    for (TControl *c : FForm->Controls()) {
        if (!c->IsWindowed() || !c->Visible())
            continue;
        TRect r = c->BoundsRect();
        cairo_rectangle_int_t cr{r.Left, r.Top, r.Width(), r.Height()};
        cairo_region_union_rectangle(region, &cr);
    }
    // An X server cuts the outline itself; a Wayland compositor only knows the alpha
    // channel drawn below, and the input region that lets clicks through.
    if (GDK_IS_X11_DISPLAY(gtk_widget_get_display(Outer())))
        gtk_widget_shape_combine_region(Outer(), region);
    gtk_widget_input_shape_combine_region(Outer(), region);
    if (FAlphaKey && (!FOpaque || !cairo_region_equal(FOpaque, region)))
        gtk_widget_queue_draw(Surface());
    if (FOpaque)
        cairo_region_destroy(FOpaque);
    FOpaque = region;
}

void TGtkFormPeer::PaintBacking(cairo_t *cr) {
    if (!FAlphaKey || !FOpaque) {
        TGtkPeer::PaintBacking(cr);
        return;
    }
    // See-through wherever the key colour is: clear to nothing, then copy the backing
    // inside the opaque outline only.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    gdk_cairo_region(cr, FOpaque);
    cairo_clip(cr);
    cairo_set_source_surface(cr, Backing(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

gboolean TGtkFormPeer::OnConfigure(GtkWidget *, GdkEventConfigure *e, TGtkFormPeer *self) {
    Application->SafeCall([&] {
        int x = 0, y = 0;
        gtk_window_get_position(GTK_WINDOW(self->Outer()), &x, &y);
        if (x != self->FForm->Left() || y != self->FForm->Top())
            self->FForm->NativeMoved(x, y);
        if (e->width != self->FForm->Width() || e->height != self->FForm->Height())
            self->FForm->NativeResized(e->width, e->height);
    });
    return FALSE;
}

gboolean TGtkFormPeer::OnDelete(GtkWidget *, GdkEvent *, TGtkFormPeer *self) {
    // The desktop's close request goes through the form's window procedure; by default
    // it is the form's Close: the main form ends the program, other forms hide.
    Application->SafeCall([&] { self->FForm->Perform(WM_CLOSE, 0, 0); });
    return TRUE;
}
