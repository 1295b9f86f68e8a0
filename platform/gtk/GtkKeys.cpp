// Dialog-message processing and the browser's accelerator translation.
//
// A key that dialog processing hands to the browser goes to the web view at once. The engine
// sends it to the page; a key the page leaves alone comes back from the engine and travels up
// the widget tree to the window's key bindings, which move the focus on Tab and the arrow
// keys. Those bindings would take the keyboard away from the game page whenever the page did
// not use an arrow key, so such a key stops at the browser's box unless the accelerator
// translation let it on.

#include "platform/Types.h"
#include "platform/gtk/GtkBackendState.h"
#include "platform/gtk/GtkCommands.h"

#include <deque>

namespace {

struct THeldKey {
    guint32 Time = 0;
    guint16 Keycode = 0;
    GdkEventType Type = GDK_KEY_PRESS;
    bool Allowed = false;
};

// Keys handed over by dialog processing whose way back from the engine is still open. Only a
// few are ever pending at once; old ones drop off.
std::deque<THeldKey> gHeld;
constexpr std::size_t kMaxHeld = 64;

std::deque<THeldKey>::iterator FindHeld(guint32 time, guint16 keycode, GdkEventType type) {
    for (auto it = gHeld.begin(); it != gHeld.end(); ++it)
        if (it->Time == time && it->Keycode == keycode && it->Type == type)
            return it;
    return gHeld.end();
}

void Hold(const GdkEventKey *e) {
    gHeld.push_back({e->time, e->hardware_keycode, e->type, false});
    while (gHeld.size() > kMaxHeld)
        gHeld.pop_front();
}

gboolean OnGateKey(GtkWidget *, GdkEventKey *e, gpointer) {
    auto it = FindHeld(e->time, e->hardware_keycode, e->type);
    if (it == gHeld.end())
        return FALSE;
    const bool stop = !it->Allowed;
    gHeld.erase(it);
    return stop;
}

class TBrowserActiveObject final : public IOleInPlaceActiveObject {
public:
    long TranslateAccelerator(const MSG &msg) override {
        if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)
            return 1;
        const GdkEventType type = msg.message == WM_KEYDOWN ? GDK_KEY_PRESS : GDK_KEY_RELEASE;
        const guint16 keycode = guint16((msg.lParam >> 16) & 0xFF);
        for (THeldKey &h : gHeld)
            if (h.Time == msg.time && (h.Keycode & 0xFF) == keycode && h.Type == type) {
                h.Allowed = true;
                return 0;
            }
        return 1;
    }
};

TBrowserActiveObject gActiveObject;

} // namespace

void GtkAttachKeyGate(GtkWidget *box) {
    g_signal_connect(box, "key-press-event", G_CALLBACK(OnGateKey), nullptr);
    g_signal_connect(box, "key-release-event", G_CALLBACK(OnGateKey), nullptr);
}

IOleInPlaceActiveObject *GtkBrowserActiveObject() {
    return &gActiveObject;
}

int GtkIsDialogMessage(HWND dialog, MSG &msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)
        return 0;
    GdkEvent *event = GtkBackendCurrentEvent();
    if (!event || (event->type != GDK_KEY_PRESS && event->type != GDK_KEY_RELEASE))
        return 0;
    auto *window = reinterpret_cast<GtkWidget *>(dialog);
    auto *target = reinterpret_cast<GtkWidget *>(msg.hwnd);
    if (!GTK_IS_WIDGET(window) || !GTK_IS_WIDGET(target))
        return 0;
    if (target != window && !gtk_widget_is_ancestor(target, window))
        return 0;
    // Enter is the dialog's default command; a browser's window has no default button, so
    // the key goes no further here.
    if (msg.message == WM_KEYDOWN && msg.wParam == WPARAM(VK_RETURN))
        return 1;
    Hold(&event->key);
    gtk_main_do_event(event);
    return 1;
}
