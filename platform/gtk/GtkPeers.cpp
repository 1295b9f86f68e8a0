#include "platform/gtk/GtkPeers.h"

#include "platform/ColorKey.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

void SetSourceColor(cairo_t *cr, TColor c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Wraps a bitmap's own pixels in a cairo surface once and keeps it with the bitmap, so
// drawing a skin again costs no allocation.
cairo_surface_t *SurfaceOf(const TBitmap &bmp) {
    auto &cache = const_cast<TBitmap &>(bmp).NativeCache;
    if (!cache) {
        cairo_surface_t *s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char *>(const_cast<TBitmap &>(bmp).Data()),
            CAIRO_FORMAT_ARGB32, bmp.Width(), bmp.Height(), bmp.Width() * 4);
        cache = std::shared_ptr<void>(
            s, [](void *p) { cairo_surface_destroy(static_cast<cairo_surface_t *>(p)); });
    }
    return static_cast<cairo_surface_t *>(cache.get());
}

// Device pixels per window pixel of a backing surface: 2 on a screen scaled by two.
int ScaleOf(cairo_surface_t *surface) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface, &sx, &sy);
    return sx > 1 ? int(sx) : 1;
}

void ClipTo(cairo_t *cr, const TRect &clip) {
    cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
    cairo_clip(cr);
}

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
void TCairoCanvas::Shown(const TRect &r) {
    cairo_surface_flush(FSurface);
    if (!InPaint && FWidget)
        gtk_widget_queue_draw_area(FWidget, r.Left, r.Top, r.Width(), r.Height());
}

void TCairoCanvas::DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool stretch,
                                const TRect &clip) {
    const int scale = ScaleOf(FSurface);
    cairo_save(FCr);
    ClipTo(FCr, clip);
    if (scale > 1 && stretch) {
        // On a scaled screen, stretch at window resolution first and then double the pixels:
        // the picture looks as it does unscaled, only larger, and a colour key's outline stays
        // on whole window pixels instead of blending into the picture's edge.
        cairo_surface_t *tmp =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dest.Width(), dest.Height());
        cairo_t *t = cairo_create(tmp);
        cairo_scale(t, double(dest.Width()) / bmp.Width(), double(dest.Height()) / bmp.Height());
        cairo_set_source_surface(t, SurfaceOf(bmp), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(t), CAIRO_FILTER_GOOD);
        cairo_paint(t);
        cairo_destroy(t);
        cairo_set_source_surface(FCr, tmp, dest.Left, dest.Top);
        cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(FCr, dest.Left, dest.Top, dest.Width(), dest.Height());
        cairo_fill(FCr);
        cairo_surface_destroy(tmp);
    } else {
        cairo_translate(FCr, dest.Left, dest.Top);
        if (stretch)
            cairo_scale(FCr, double(dest.Width()) / bmp.Width(),
                        double(dest.Height()) / bmp.Height());
        cairo_set_source_surface(FCr, SurfaceOf(bmp), 0, 0);
        if (scale > 1)
            cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_NEAREST);
        else if (stretch)
            cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_GOOD);
        cairo_rectangle(FCr, 0, 0, bmp.Width(), bmp.Height());
        cairo_fill(FCr);
    }
    cairo_restore(FCr);
    Shown(Intersect(dest, clip));
}

void TCairoCanvas::DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                               const TRect &clip) {
    cairo_surface_flush(FSurface);
    const int scale = ScaleOf(FSurface);
    unsigned char *data = cairo_image_surface_get_data(FSurface);
    int stride = cairo_image_surface_get_stride(FSurface);
    int sw = cairo_image_surface_get_width(FSurface) / scale;
    int sh = cairo_image_surface_get_height(FSurface) / scale;
    TRect area = Intersect(Intersect(dest, clip), TRect{0, 0, sw, sh});
    std::uint32_t fillPx = 0xFF000000u | (std::uint32_t(GetRValue(fill)) << 16) |
                           (std::uint32_t(GetGValue(fill)) << 8) | GetBValue(fill);
    // Written pixel by pixel in device pixels; each window pixel covers scale x scale of them.
    for (int dy = area.Top * scale; dy < area.Bottom * scale; ++dy) {
        auto *row = reinterpret_cast<std::uint32_t *>(data + std::size_t(dy) * stride);
        const int by = dy / scale - dest.Top;
        for (int dx = area.Left * scale; dx < area.Right * scale; ++dx) {
            const int bx = dx / scale - dest.Left;
            row[dx] = bmp.PixelColor(bx, by) == key ? fillPx : (bmp.Pixel(bx, by) | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(FSurface);
    Shown(area);
}

void TCairoCanvas::DoFillRect(const TRect &r, TColor color) {
    cairo_save(FCr);
    SetSourceColor(FCr, color);
    cairo_set_operator(FCr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(FCr, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(FCr);
    cairo_restore(FCr);
    Shown(r);
}

PangoFontDescription *NewFontDescription(const TFont &font) {
    // The designs name a Windows face; the CJK family behind it keeps Chinese captions legible.
    std::string family = font.Name + ", Noto Sans CJK SC, sans-serif";
    PangoFontDescription *desc = pango_font_description_from_string(family.c_str());
    pango_font_description_set_absolute_size(desc, std::abs(font.Height) * PANGO_SCALE);
    return desc;
}

void TCairoCanvas::DoTextOut(int x, int y, const std::string &text, const TFont &font,
                             const TRect &clip) {
    DoTextOutWrapped(x, y, -1, 0, text, font, clip);
}

namespace {
// The layout both drawing and measuring use, so that a label measures what it will draw.
PangoLayout *NewTextLayout(cairo_t *cr, int width, int lineHeight, const std::string &text,
                           const TFont &font) {
    PangoLayout *layout = pango_cairo_create_layout(cr);
    PangoFontDescription *desc = NewFontDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (width >= 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (lineHeight > 0)
        CompatSetLineHeight(layout, lineHeight);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}
} // namespace

void TCairoCanvas::DoTextOutWrapped(int x, int y, int width, int lineHeight,
                                    const std::string &text, const TFont &font, const TRect &clip) {
    cairo_save(FCr);
    ClipTo(FCr, clip);
    PangoLayout *layout = NewTextLayout(FCr, width, lineHeight, text, font);
    SetSourceColor(FCr, font.Color);
    cairo_move_to(FCr, x, y);
    pango_cairo_show_layout(FCr, layout);
    g_object_unref(layout);
    cairo_restore(FCr);
    Shown(clip);
}

int TCairoCanvas::DoTextHeightWrapped(int width, int lineHeight, const std::string &text,
                                      const TFont &font) {
    PangoLayout *layout = NewTextLayout(FCr, width, lineHeight, text, font);
    const int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return lines * lineHeight;
}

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
    g_object_set_data(G_OBJECT(FOuter), "tarvessa-peer", this);
    if (TWinControl *parent = control->Parent())
        if (TGtkPeer *pp = PeerOf(parent))
            pp->PutChild(FOuter, control->BoundsRect());
}

TGtkPeer::~TGtkPeer() {
    g_signal_handlers_disconnect_by_data(FOuter, this);
    if (FSurface && FSurface != FOuter)
        g_signal_handlers_disconnect_by_data(FSurface, this);
    g_object_set_data(G_OBJECT(FOuter), "tarvessa-peer", nullptr);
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

TGtkPeer *PeerOf(TWinControl *control) {
    return control ? static_cast<TGtkPeer *>(control->Peer()) : nullptr;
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
    if (auto *peer = static_cast<TGtkPeer *>(g_object_get_data(G_OBJECT(widget), "tarvessa-peer")))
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
    GtkBackendRememberPress(e);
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

// ---------------------------------------------------------------------------------------------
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

struct TLastPress {
    guint button = 1;
    int x_root = 0, y_root = 0;
    guint32 time = GDK_CURRENT_TIME;
} gLastPress;

// A move asked for by a press that the desktop only takes over once the pointer really moves
// with the button held. A click alone moves nothing, and the desktop's move loop does not
// swallow the next click, so a double click on a title bar still arrives as one.
struct TPendingMove {
    GtkWindow *window = nullptr;
    guint button = 1;
    int x_root = 0, y_root = 0;
} gPendingMove;

} // namespace

void GtkBackendPendingMove(GdkEvent *event) {
    if (!gPendingMove.window)
        return;
    if (event->type == GDK_BUTTON_RELEASE) {
        gPendingMove = {};
        return;
    }
    if (event->type != GDK_MOTION_NOTIFY)
        return;
    const guint held = GDK_BUTTON1_MASK << (gPendingMove.button - 1);
    if (!(event->motion.state & held)) {
        gPendingMove = {};
        return;
    }
    int threshold = 8;
    g_object_get(gtk_settings_get_default(), "gtk-dnd-drag-threshold", &threshold, nullptr);
    if (std::abs(int(event->motion.x_root) - gPendingMove.x_root) < threshold &&
        std::abs(int(event->motion.y_root) - gPendingMove.y_root) < threshold)
        return;
    const TPendingMove m = gPendingMove;
    gPendingMove = {};
    // From the press point, so the window follows the whole way the pointer has come.
    gtk_window_begin_move_drag(m.window, m.button, m.x_root, m.y_root, event->motion.time);
}

void GtkBackendRememberPress(const GdkEventButton *e) {
    if (e->type != GDK_BUTTON_PRESS)
        return;
    gPendingMove = {};
    gLastPress.button = e->button;
    gLastPress.x_root = int(e->x_root);
    gLastPress.y_root = int(e->y_root);
    gLastPress.time = e->time;
}

// A borderless top-level window whose surface is the form's own client area.
class TGtkFormPeer final : public TGtkPeer {
public:
    explicit TGtkFormPeer(TForm *form)
        : TGtkPeer(form, gtk_window_new(GTK_WINDOW_TOPLEVEL), gtk_layout_new(nullptr, nullptr)),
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
    ~TGtkFormPeer() override {
        if (gPendingMove.window == GTK_WINDOW(Outer()))
            gPendingMove = {};
        g_signal_handlers_disconnect_by_data(Outer(), this);
        if (FOpaque)
            cairo_region_destroy(FOpaque);
    }

    void SetBounds(const TRect &b) override {
        GtkWindow *w = GTK_WINDOW(Outer());
        // A window the user cannot resize takes its size from its content's request.
        if (FDialogFrame)
            gtk_widget_set_size_request(Surface(), b.Width(), b.Height());
        gtk_window_move(w, b.Left, b.Top);
        gtk_window_set_default_size(w, b.Width(), b.Height());
        gtk_window_resize(w, b.Width(), b.Height());
        Invalidate(TRect{0, 0, b.Width(), b.Height()});
    }
    void SetVisible(bool visible) override {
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
    void SetText(const std::string &caption) override {
        gtk_window_set_title(GTK_WINDOW(Outer()), caption.c_str());
    }
    void SetColorKey(bool enabled, TColor key) override {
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
    void SetMinSize(int width, int height) override {
        GdkGeometry g{};
        g.min_width = width;
        g.min_height = height;
        gtk_window_set_geometry_hints(GTK_WINDOW(Outer()), nullptr, &g, GDK_HINT_MIN_SIZE);
    }
    void Minimize() override { gtk_window_iconify(GTK_WINDOW(Outer())); }
    void SetModal(bool modal) override {
        GtkWindow *w = GTK_WINDOW(Outer());
        // The window that opened the dialog keeps it in front and tells the desktop where it
        // belongs.
        gtk_window_set_transient_for(w, modal ? Opener() : nullptr);
        gtk_window_set_modal(w, modal);
    }
    void SetCursor(int cursor) override {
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
    void BeginMoveDrag() override {
        gPendingMove = {GTK_WINDOW(Outer()), gLastPress.button, gLastPress.x_root,
                        gLastPress.y_root};
    }
    void BeginResizeDrag(long ht) override {
        gtk_window_begin_resize_drag(GTK_WINDOW(Outer()), EdgeOf(ht), gLastPress.button,
                                     gLastPress.x_root, gLastPress.y_root, gLastPress.time);
    }

private:
    // A dialog frame: a title bar with a close box only, a border that does not resize, no
    // minimise or maximise. Set before the window is first mapped; other styles keep the
    // borderless window the forms draw their own chrome in.
    void ApplyFrame() {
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
    // A form whose controls have places in the tab order hands the focus round in that order,
    // starting with the first, and its own surface takes no focus in between.
    void ApplyTabOrder() {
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
    // The program's window the user was working in: the active one, else any other shown.
    GtkWindow *Opener() const {
        GtkWindow *fallback = nullptr;
        GList *all = gtk_window_list_toplevels();
        GtkWindow *found = nullptr;
        for (GList *i = all; i && !found; i = i->next) {
            GtkWindow *w = GTK_WINDOW(i->data);
            if (GTK_WIDGET(w) == Outer() || !gtk_widget_get_visible(GTK_WIDGET(w)) ||
                !g_object_get_data(G_OBJECT(w), "tarvessa-peer"))
                continue;
            if (gtk_window_is_active(w))
                found = w;
            else if (!fallback)
                fallback = w;
        }
        g_list_free(all);
        return found ? found : fallback;
    }
    // The screen position of a point on the form's surface, counted from the form's own
    // place: a Wayland client is never told where its window really is, and the hit test
    // only has to agree with the form's Left and Top.
    TPoint ScreenPoint(double x, double y) const {
        return {FForm->Left() + int(std::floor(x)), FForm->Top() + int(std::floor(y))};
    }
    bool PressOnSurface(GdkEventButton *e) override {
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
    void MotionOnSurface(GdkEventMotion *e) override {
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
    void AfterPaint() override {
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
    void PaintBacking(cairo_t *cr) override {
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
    static gboolean OnConfigure(GtkWidget *, GdkEventConfigure *e, TGtkFormPeer *self) {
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
    static gboolean OnDelete(GtkWidget *, GdkEvent *, TGtkFormPeer *self) {
        // The desktop's close request goes through the form's window procedure; by default
        // it is the form's Close: the main form ends the program, other forms hide.
        Application->SafeCall([&] { self->FForm->Perform(WM_CLOSE, 0, 0); });
        return TRUE;
    }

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

class TGtkEditPeer final : public TGtkPeer {
public:
    explicit TGtkEditPeer(TEdit *edit) : TGtkPeer(edit, gtk_entry_new(), nullptr), FEdit(edit) {
        g_signal_connect(Outer(), "changed", G_CALLBACK(OnChanged), this);
    }
    void SetText(const std::string &text) override {
        gtk_entry_set_text(GTK_ENTRY(Outer()), text.c_str());
    }
    std::string Text() const override { return gtk_entry_get_text(GTK_ENTRY(Outer())); }

private:
    static void OnChanged(GtkEditable *, TGtkEditPeer *self) {
        Application->SafeCall([&] { self->FEdit->TextChanged(self->Text()); });
    }
    TEdit *FEdit;
};

class TGtkButtonPeer final : public TGtkPeer {
public:
    explicit TGtkButtonPeer(TButton *button)
        : TGtkPeer(button, gtk_button_new_with_label(""), nullptr), FButton(button) {
        g_signal_connect(Outer(), "clicked", G_CALLBACK(OnClicked), this);
    }
    void SetText(const std::string &text) override {
        gtk_button_set_label(GTK_BUTTON(Outer()), text.c_str());
    }

private:
    static void OnClicked(GtkButton *, TGtkButtonPeer *self) {
        Application->SafeCall([&] { self->FButton->Click(); });
    }
    TButton *FButton;
};

std::unique_ptr<IControlPeer> CreateGtkPeer(TWinControl *control, TPeerKind kind) {
    switch (kind) {
    case TPeerKind::Form:
        return std::make_unique<TGtkFormPeer>(static_cast<TForm *>(control));
    case TPeerKind::Panel: {
        GtkWidget *layout = gtk_layout_new(nullptr, nullptr);
        return std::make_unique<TGtkPeer>(control, layout, layout);
    }
    case TPeerKind::Edit:
        return std::make_unique<TGtkEditPeer>(static_cast<TEdit *>(control));
    case TPeerKind::Button:
        return std::make_unique<TGtkButtonPeer>(static_cast<TButton *>(control));
    case TPeerKind::Browser:
        return CreateBrowserPeer(control);
    case TPeerKind::CheckBox:
        return CreateCheckBoxPeer(control);
    case TPeerKind::ListBox:
        return CreateListBoxPeer(control);
    }
    return nullptr;
}
