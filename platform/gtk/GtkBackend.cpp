#include "platform/gtk/GtkBackend.h"

#include "platform/Forms.h"
#include "platform/gtk/BackendChoice.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkCommands.h"
#include "platform/gtk/GtkControlPeers.h"
#include "platform/gtk/GtkFormPeer.h"
#include "platform/gtk/GtkIdentity.h"
#include "platform/gtk/GtkPeer.h"
#include "platform/gtk/GtkShell.h"
#include "platform/gtk/SoupUpdateFetcher.h"
#include "platform/gtk/WebKitEngine.h"
#include "platform/gtk/WebKitProfile.h"
#include "platform/gtk/WebKitUrlCache.h"
#include "platform/linux/TextLocale.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Virtual-key code of a key event, read from the unshifted key so that Ctrl+Shift+N is
// still the N key.
int VirtualKeyOf(const GdkEventKey *e) {
    guint keyval = e->keyval;
    GdkKeymap *keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint plain = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, e->hardware_keycode, GdkModifierType(0),
                                            e->group, &plain, nullptr, nullptr, nullptr))
        keyval = plain;
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return int('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return int(keyval);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return int(keyval);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return VK_F1 + int(keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return VK_MENU;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
        return VK_UP;
    case GDK_KEY_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
        return VK_DOWN;
    case GDK_KEY_Delete:
        return VK_DELETE;
    case GDK_KEY_Menu:
        return 0x5D;
    // The zoom keys, with the codes the same keys have on Windows.
    case GDK_KEY_equal:
    case GDK_KEY_plus:
        return VK_OEM_PLUS;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
        return VK_OEM_MINUS;
    case GDK_KEY_KP_Add:
        return VK_ADD;
    case GDK_KEY_KP_Subtract:
        return VK_SUBTRACT;
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
        return VK_NUMPAD0;
    default:
        return int(keyval & 0xFF);
    }
}

GtkWidget *WidgetOfWindow(GdkWindow *w) {
    gpointer data = nullptr;
    if (w)
        gdk_window_get_user_data(w, &data);
    return GTK_IS_WIDGET(data) ? GTK_WIDGET(data) : nullptr;
}

// The window a message is aimed at: keys go to the focused widget of the top-level window,
// pointer input to the widget under the pointer.
HWND TargetOf(GdkEvent *event) {
    GtkWidget *w = WidgetOfWindow(event->any.window);
    if (!w)
        return nullptr;
    if (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE) {
        GtkWidget *top = gtk_widget_get_toplevel(w);
        if (GTK_IS_WINDOW(top))
            if (GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(top)))
                return reinterpret_cast<HWND>(focus);
    }
    return reinterpret_cast<HWND>(w);
}

bool MessageOf(GdkEvent *event, MSG &msg) {
    msg.hwnd = TargetOf(event);
    msg.time = gdk_event_get_time(event);
    double rx = 0, ry = 0;
    if (gdk_event_get_root_coords(event, &rx, &ry))
        msg.pt = {int(rx), int(ry)};
    switch (event->type) {
    case GDK_KEY_PRESS:
        msg.message = WM_KEYDOWN;
        msg.wParam = WPARAM(VirtualKeyOf(&event->key));
        msg.lParam = LPARAM(1) | (LPARAM(event->key.hardware_keycode & 0xFF) << 16);
        return true;
    case GDK_KEY_RELEASE:
        msg.message = WM_KEYUP;
        msg.wParam = WPARAM(VirtualKeyOf(&event->key));
        msg.lParam =
            LPARAM(1) | (LPARAM(event->key.hardware_keycode & 0xFF) << 16) | LPARAM(0xC0000000u);
        return true;
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS: // a third quick press is a plain press again
    case GDK_BUTTON_RELEASE: {
        bool dbl = event->type == GDK_2BUTTON_PRESS;
        bool up = event->type == GDK_BUTTON_RELEASE;
        switch (event->button.button) {
        case 1:
            msg.message = up ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            break;
        case 2:
            msg.message = up ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
            break;
        case 3:
            msg.message = up ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
            break;
        default:
            return false;
        }
        msg.lParam = MakePointLParam(int(event->button.x), int(event->button.y));
        return true;
    }
    case GDK_MOTION_NOTIFY:
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MakePointLParam(int(event->motion.x), int(event->motion.y));
        return true;
    default:
        return false;
    }
}

// What starts something: presses, keys, wheel turns and the desktop's close requests.
bool StartsSomething(const GdkEvent *event) {
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_DELETE:
        return true;
    default:
        return false;
    }
}

class TGtkBackend final : public IBackend {
public:
    std::unique_ptr<IControlPeer> CreatePanelPeer(TWinControl *panel) override {
        return GtkCreatePanelPeer(panel);
    }
    std::unique_ptr<IFormPeer> CreateFormPeer(TForm *form) override {
        return std::make_unique<TGtkFormPeer>(form);
    }
    std::unique_ptr<IEditPeer> CreateEditPeer(TEdit *edit) override {
        return GtkCreateEditPeer(edit);
    }
    std::unique_ptr<IButtonPeer> CreateButtonPeer(TButton *button) override {
        return GtkCreateButtonPeer(button);
    }
    std::unique_ptr<ICheckBoxPeer> CreateCheckBoxPeer(TCheckBox *box) override {
        return GtkCreateCheckBoxPeer(box);
    }
    std::unique_ptr<IListBoxPeer> CreateListBoxPeer(TListBox *list) override {
        return GtkCreateListBoxPeer(list);
    }
    std::unique_ptr<IBrowserPeer> CreateBrowserPeer(TWinControl *browser) override {
        return GtkCreateBrowserPeer(browser);
    }

    // cairo reads PNG through libpng straight into premultiplied 0xAARRGGBB words, the
    // bitmap's own layout: no image-loader modules to find and load at start-up, and no
    // conversion pass over the pixels afterwards.
    bool DecodePng(std::string_view bytes, TBitmap &into) override {
        struct TReader {
            std::string_view rest;
            static cairo_status_t Read(void *closure, unsigned char *data, unsigned int length) {
                auto *r = static_cast<TReader *>(closure);
                if (r->rest.size() < length)
                    return CAIRO_STATUS_READ_ERROR;
                std::memcpy(data, r->rest.data(), length);
                r->rest.remove_prefix(length);
                return CAIRO_STATUS_SUCCESS;
            }
        } reader{bytes};
        cairo_surface_t *s = cairo_image_surface_create_from_png_stream(&TReader::Read, &reader);
        const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
        if (ok && cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32 &&
            cairo_image_surface_get_format(s) != CAIRO_FORMAT_RGB24) {
            // Any other layout cairo may choose is drawn over into the bitmap's own.
            cairo_surface_t *argb =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                           cairo_image_surface_get_height(s));
            cairo_t *cr = cairo_create(argb);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(s);
            s = argb;
        }
        if (ok) {
            cairo_surface_flush(s);
            const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
            const int stride = cairo_image_surface_get_stride(s);
            const cairo_format_t format = cairo_image_surface_get_format(s);
            const unsigned char *src = cairo_image_surface_get_data(s);
            std::vector<std::uint32_t> px(std::size_t(w) * h);
            for (int y = 0; y < h; ++y) {
                const auto *row =
                    reinterpret_cast<const std::uint32_t *>(src + std::size_t(y) * stride);
                std::uint32_t *out = px.data() + std::size_t(y) * w;
                if (format == CAIRO_FORMAT_ARGB32) {
                    std::memcpy(out, row, std::size_t(w) * 4);
                } else { // RGB24: the top byte is unused, the picture opaque
                    for (int x = 0; x < w; ++x)
                        out[x] = row[x] | 0xFF000000u;
                }
            }
            into.ReplacePixels(w, h, std::move(px));
        }
        cairo_surface_destroy(s);
        return ok;
    }

    void RunLoop() override {
        if (!Application->Terminated())
            gtk_main();
    }
    void QuitLoop() override {
        if (gtk_main_level() > 0)
            gtk_main_quit();
    }
    void ProcessMessages() override {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
    }

    void ShowError(const std::string &title, const std::string &text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        GtkWidget *d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                              GTK_BUTTONS_OK, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(d), title.c_str());
        gtk_dialog_run(GTK_DIALOG(d));
        gtk_widget_destroy(d);
    }

    TRect ScreenRect() override {
        GdkRectangle r{0, 0, 1024, 768};
        if (GdkMonitor *m = CompatPrimaryMonitor())
            gdk_monitor_get_geometry(m, &r);
        return Bounds(r.x, r.y, r.width, r.height);
    }
    TRect WorkArea() override {
        GdkRectangle r{0, 0, 1024, 768};
        if (GdkMonitor *m = CompatPrimaryMonitor())
            gdk_monitor_get_workarea(m, &r);
        return Bounds(r.x, r.y, r.width, r.height);
    }

    short GetKeyState(int vk) override {
        guint state = EventState;
        if (!state) {
            GdkKeymap *km = gdk_keymap_get_for_display(gdk_display_get_default());
            state = gdk_keymap_get_modifier_state(km);
        }
        guint mask = vk == VK_CONTROL ? GDK_CONTROL_MASK
                     : vk == VK_SHIFT ? GDK_SHIFT_MASK
                     : vk == VK_MENU  ? GDK_MOD1_MASK
                                      : 0;
        return (state & mask) ? short(-32768) : short(0);
    }

    bool IsChild(HWND parent, HWND child) override {
        auto *p = reinterpret_cast<GtkWidget *>(parent);
        auto *c = reinterpret_cast<GtkWidget *>(child);
        return GTK_IS_WIDGET(p) && GTK_IS_WIDGET(c) && p != c && gtk_widget_is_ancestor(c, p);
    }

    TPoint CursorPos() override {
        GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
        int x = 0, y = 0;
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
        return {x, y};
    }

    void PopupMenu(TPopupMenu &menu, int x, int y) override { GtkPopupMenu(menu, x, y); }
    std::unique_ptr<ITrayPeer> CreateTrayPeer(TTrayIcon *icon) override {
        return GtkCreateTrayPeer(icon);
    }
    int MessageBox(TForm *owner, const std::string &text, const std::string &caption,
                   UINT type) override {
        return GtkMessageBox(owner, text, caption, type);
    }
    void ShowNotice(TForm *owner, const std::string &title, const std::string &text,
                    const std::string &action, const std::string &close,
                    std::function<void()> onAction) override {
        GtkShowNotice(owner, title, text, action, close, std::move(onAction));
    }
    int IsDialogMessage(HWND dialog, MSG &msg) override { return GtkIsDialogMessage(dialog, msg); }

    void DebugOutput(const char *text) override {
        // Standard error is where a desktop program's trace goes here; the journal picks it
        // up for programs started by the session.
        std::fprintf(stderr, "%s\n", text);
        std::fflush(stderr);
    }

    void AfterFirstPaint(TWinControl *control, std::function<void()> work) override;
    void RunAfter(unsigned milliseconds, std::function<void()> work) override {
        auto *job = new std::function<void()>(std::move(work));
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, milliseconds,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()> *>(data))();
                return G_SOURCE_REMOVE;
            },
            job, [](gpointer data) { delete static_cast<std::function<void()> *>(data); });
    }

    // Every GDK event passes here before GTK dispatches it (see gdk_event_handler_set).
    static void EventHook(GdkEvent *event, gpointer backend);

    // The backend's state, which the rest of the backend reaches through GtkBackendState.h.
    TGtkBackendOptions Options;
    TGtkDrag Drag;
    guint EventState = 0;            // modifier state of the event being dispatched
    GdkEvent *HookedEvent = nullptr; // the event the application hook is looking at
    int HookSuspended = 0;
    int InputHeld = 0;
};

void TGtkBackend::EventHook(GdkEvent *event, gpointer backend) {
    auto *self = static_cast<TGtkBackend *>(backend);
    if (self->InputHeld > 0 && StartsSomething(event))
        return;
    self->Drag.Follow(event);
    MSG msg;
    if (Application && !self->HookSuspended && MessageOf(event, msg)) {
        GdkModifierType state;
        guint saved = self->EventState;
        GdkEvent *savedEvent = self->HookedEvent;
        if (gdk_event_get_state(event, &state))
            self->EventState = state;
        self->HookedEvent = event;
        bool handled = Application->HookMessage(msg);
        self->HookedEvent = savedEvent;
        self->EventState = saved;
        if (handled)
            return;
    }
    gtk_main_do_event(event);
}

// Work waiting for a window's first draw. It runs at low priority a little while after that
// draw, when the window's first page has had its start, so everything the loop has for the
// window and its page goes first; should the window never be drawn, a timeout runs it anyway.
struct TAfterPaint {
    std::function<void()> Work;
    GtkWidget *Widget = nullptr; // cleared by a weak pointer when the window goes
    gulong DrawHandler = 0;
    guint Timeout = 0;

    static constexpr guint kFallbackSeconds = 10;
    static constexpr guint kSettleMilliseconds = 2000;

    // Called once, from the draw or from the fallback timeout.
    void Schedule() {
        if (Widget) {
            g_signal_handler_disconnect(Widget, DrawHandler);
            g_object_remove_weak_pointer(G_OBJECT(Widget), reinterpret_cast<gpointer *>(&Widget));
            Widget = nullptr;
        }
        if (Timeout)
            g_source_remove(Timeout);
        Timeout = 0;
        g_timeout_add_full(G_PRIORITY_LOW, kSettleMilliseconds, &TAfterPaint::Run, this, nullptr);
    }
    static gboolean Run(gpointer data) {
        auto *self = static_cast<TAfterPaint *>(data);
        // The program may be ending, its application object (and so every form) gone already.
        if (Application)
            Application->SafeCall(self->Work);
        delete self;
        return G_SOURCE_REMOVE;
    }
    static gboolean OnDraw(GtkWidget *, cairo_t *, gpointer data) {
        static_cast<TAfterPaint *>(data)->Schedule();
        return FALSE;
    }
    static gboolean OnTimeout(gpointer data) {
        auto *self = static_cast<TAfterPaint *>(data);
        self->Timeout = 0;
        self->Schedule();
        return G_SOURCE_REMOVE;
    }
};

void TGtkBackend::AfterFirstPaint(TWinControl *control, std::function<void()> work) {
    auto *job = new TAfterPaint{std::move(work)};
    GtkWidget *w = OuterOf(control);
    if (!w) {
        job->Schedule();
        return;
    }
    job->Widget = w;
    g_object_add_weak_pointer(G_OBJECT(w), reinterpret_cast<gpointer *>(&job->Widget));
    job->DrawHandler = g_signal_connect_after(w, "draw", G_CALLBACK(&TAfterPaint::OnDraw), job);
    job->Timeout =
        g_timeout_add_seconds(TAfterPaint::kFallbackSeconds, &TAfterPaint::OnTimeout, job);
}

TGtkBackend gBackend;

} // namespace

GdkEvent *GtkBackendCurrentEvent() {
    return gBackend.HookedEvent;
}

void GtkBackendSuspendHook(bool suspend) {
    gBackend.HookSuspended += suspend ? 1 : -1;
}

const TGtkBackendOptions &GtkBackendOptions() {
    return gBackend.Options;
}

void GtkBackendHoldInput(bool hold) {
    gBackend.InputHeld += hold ? 1 : -1;
}
bool GtkBackendInputHeld() {
    return gBackend.InputHeld > 0;
}

TGtkDrag &GtkBackendDrag() {
    return gBackend.Drag;
}

bool InstallGtkBackend(const TGtkBackendOptions &options) {
    gBackend.Options = options;
    // In a Wayland session that has XWayland, take the X11 backend: there the program places
    // its windows and cuts their outline as on any X11 desktop, which a Wayland client
    // cannot. GDK_BACKEND, the toolkit's own variable, overrides this. Must come before the
    // display is opened, and only once.
    const std::string order = GdkBackendOrder(g_getenv("GDK_BACKEND"), g_getenv("DISPLAY"));
    if (!order.empty())
        gdk_set_allowed_backends(order.c_str());
    SetProgramNameBeforeInit(options.AppId);
    PrepareWebEngineEnvironment();
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    // The toolkit has taken the locale from the environment; Chinese titles need a charset
    // that can say them, or the X11 title property stays unset.
    UseUtf8WhereTheLocaleCannotCarryChinese();
    gdk_event_handler_set(&TGtkBackend::EventHook, &gBackend, nullptr);
    SetProgramIcon(options.AppId);
    SetBackend(&gBackend);
    InstallWebKitUrlCache();
    InstallGtkDesktopServices(options.ProfileName);
    InstallSoupUpdateServices();
    return true;
}
