// The tray icon. Current desktops show tray icons through a StatusNotifier host on the session
// bus; older panels and light window managers embed them as X windows (the XEmbed system
// tray). The icon goes to a StatusNotifier host where one is registered, otherwise to an XEmbed
// tray where one runs; with neither, it shows nowhere and says so.
//
// The StatusNotifier item is exported here over GDBus rather than through an indicator
// library: the one Debian ships gives no primary click (a click always opens the menu), and a
// tray icon's click must bring the game window back.

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/TrayIcon.h"
#include "platform/gtk/GtkCommands.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Serves as the watcher's bus name and also as its interface name in the calls below.
constexpr const char *kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char *kWatcherPath = "/StatusNotifierWatcher";
constexpr const char *kItemPath = "/StatusNotifierItem";
// Hosts learn this path from the item's Menu property, so the menu object must be registered under
// the same one.
constexpr const char *kMenuPath = "/MenuBar";

// GDBus checks incoming calls against this description first: undeclared methods or properties and
// wrong argument types are refused without reaching ItemMethod or ItemProperty. The g_variant_get
// formats there must therefore match the argument types given here, and a property added here
// needs its own branch in ItemProperty.
constexpr const char *kItemXml = R"XML(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)XML";

// A host fetches the menu through this interface and draws it itself; the program only supplies
// item data and receives click events. GDBus applies the same checks as for the item, which ties
// the formats in MenuMethod to these signatures.
constexpr const char *kMenuXml = R"XML(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/>
   <arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/>
   <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/>
   <arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/>
   <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg type="i" name="id" direction="in"/>
   <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="ai" name="updatesNeeded" direction="out"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg type="a(ia{sv})" name="updatedProps"/>
   <arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated">
   <arg type="u" name="revision"/>
   <arg type="i" name="parent"/>
  </signal>
 </interface>
</node>)XML";

// Straight (not premultiplied) RGBA bytes of a bitmap.
std::vector<guchar> StraightRgba(const TBitmap &bmp) {
    std::vector<guchar> out(std::size_t(bmp.Width()) * bmp.Height() * 4);
    std::size_t i = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            // The word holds alpha in its top byte, then red, green and blue. Taking the channels
            // out by shifts gives the same byte order in the result on any machine.
            const std::uint32_t p = bmp.Pixel(x, y);
            const unsigned a = p >> 24;
            // Undoes the premultiplication by scaling with 255 / alpha: alpha 128 with a stored
            // red of 64 gives 64 * 255 / 128 = 127. Alpha 0 yields 0 instead of a division by
            // zero, and the cap stops a colour stored larger than its alpha from wrapping when cut
            // to a byte.
            auto un = [a](unsigned c) { return guchar(a ? std::min(255u, c * 255 / a) : 0); };
            out[i++] = un((p >> 16) & 0xFF);
            out[i++] = un((p >> 8) & 0xFF);
            out[i++] = un(p & 0xFF);
            out[i++] = guchar(a);
        }
    return out;
}

// A dbusmenu label shows '_' as a mnemonic mark; captions are shown as they are.
std::string MenuLabel(const std::string &caption) {
    std::string out;
    for (char c : caption) {
        // Doubling the underscore makes the host show a plain one: "save_as" is sent as
        // "save__as".
        if (c == '_')
            out += '_';
        out += c;
    }
    return out;
}

// Idle callback for one menu click, queued by Clicked. It runs the item's action from the main
// loop, outside the D-Bus handler that received the click, and G_SOURCE_REMOVE keeps it to a
// single run. Without an Application the click is dropped.
gboolean RunClickLater(gpointer data) {
    auto *item = static_cast<TMenuItem *>(data);
    if (Application)
        Application->SafeCall([&] { item->Click(); });
    return G_SOURCE_REMOVE;
}

class TGtkTrayPeer;
// These four are declared ahead of the class because StartSni puts their addresses into the D-Bus
// method tables.
void OnItemMethod(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                  GVariant *, GDBusMethodInvocation *, gpointer);
GVariant *OnItemProperty(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                         const gchar *, GError **, gpointer);
void OnMenuMethod(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
                  GVariant *, GDBusMethodInvocation *, gpointer);
GVariant *OnMenuProperty(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                         const gchar *, GError **, gpointer);

// Shows one tray icon in one of two ways, with FKind telling which is in use. For a StatusNotifier
// host it exports an item and a menu object, and the host reads their properties on demand; for an
// XEmbed tray it drives a GtkStatusIcon. Picture, hint and menu revision are kept here whichever
// way is used, so they can be set before the icon is shown. Callbacks get the peer as a raw
// pointer, so the destructor must detach them.
class TGtkTrayPeer final : public ITrayPeer {
public:
    explicit TGtkTrayPeer(TTrayIcon *icon) : FIcon(icon) {}
    // The D-Bus objects and the status icon's handlers carry this pointer, so they are removed
    // before the references are dropped. Dropping a reference alone would not be enough, as the
    // session connection is shared and may live on.
    ~TGtkTrayPeer() override {
        StopSni();
        if (FBus) {
            if (FItemId)
                g_dbus_connection_unregister_object(FBus, FItemId);
            if (FMenuId)
                g_dbus_connection_unregister_object(FBus, FMenuId);
            g_object_unref(FBus);
        }
        if (FStatus) {
            g_signal_handlers_disconnect_by_data(FStatus, this);
            g_object_unref(FStatus);
        }
    }

    // Hiding keeps the exported objects and the status icon for the next showing; only the bus
    // name is given up and the icon made invisible. Showing asks for a StatusNotifier host first
    // and tries XEmbed only without one. When neither is there, nothing is started.
    void SetVisible(bool visible) override {
        if (!visible) {
            StopSni();
            if (FStatus)
                CompatStatusIconSetVisible(FStatus, FALSE);
            FKind = TKind::None;
            return;
        }
        if (SniHostAvailable())
            StartSni();
        else if (XEmbedTrayAvailable())
            StartXEmbed();
    }

    void SetIcon(const TBitmap &icon) override {
        // The copy is kept because a host fetches the picture later: NewIcon carries no image, it
        // only makes the host read IconPixmap again.
        FPixels = icon;
        if (FStatus)
            UpdateStatusIcon();
        if (FBus && FOwnId)
            Emit(kItemPath, "org.kde.StatusNotifierItem", "NewIcon", nullptr);
    }

    void SetHint(const std::string &hint) override {
        // Kept even while nothing is shown: StartXEmbed applies it to a status icon made later,
        // and the ToolTip property reads it when asked.
        FHint = hint;
        if (FStatus)
            CompatStatusIconSetTooltip(FStatus, hint.c_str());
    }

    void MenuChanged() override {
        // The revision also rises while nothing is exported, so the next GetLayout reports the new
        // number. The first change takes it from 1 to 2 and sends (2, 0), where 0 is the root,
        // meaning the whole menu is to be fetched again.
        ++FRevision;
        if (FBus && FOwnId)
            Emit(kMenuPath, "com.canonical.dbusmenu", "LayoutUpdated",
                 g_variant_new("(ui)", FRevision, 0));
    }

    bool HostAvailable() const override { return SniHostAvailable() || XEmbedTrayAvailable(); }

    // --- StatusNotifier item -------------------------------------------------------------
    void ItemMethod(const gchar *method, GVariant *params, GDBusMethodInvocation *inv) {
        // The reply goes out before the action, so the host does not wait for whatever the click
        // starts. It also uses up the invocation, so no branch below may answer again.
        // SecondaryActivate and Scroll are acknowledged and otherwise ignored.
        g_dbus_method_invocation_return_value(inv, nullptr);
        gint x = 0, y = 0;
        if (g_str_equal(method, "Activate")) {
            Application->SafeCall([&] { FIcon->Click(); });
        } else if (g_str_equal(method, "ContextMenu")) {
            // Serves hosts that leave the menu to the program; the position comes from the host.
            // Hosts that draw the menu themselves use the dbusmenu object instead.
            g_variant_get(params, "(ii)", &x, &y);
            if (FIcon->PopupMenu)
                FIcon->PopupMenu->Popup(x, y);
        }
    }

    GVariant *ItemProperty(const gchar *name) {
        if (g_str_equal(name, "Category"))
            return g_variant_new_string("ApplicationStatus");
        if (g_str_equal(name, "Id"))
            return g_variant_new_string(g_get_prgname() ? g_get_prgname() : "tarvessa");
        if (g_str_equal(name, "Title"))
            return g_variant_new_string(Application ? Application->Title.c_str() : "");
        if (g_str_equal(name, "Status"))
            return g_variant_new_string("Active");
        if (g_str_equal(name, "WindowId"))
            return g_variant_new_int32(0);
        if (g_str_equal(name, "IconName"))
            return g_variant_new_string("");
        if (g_str_equal(name, "IconPixmap"))
            return IconPixmap();
        // The fields are icon name, icon pictures, title and text. The hint goes in as the title,
        // with no pictures and no further text.
        if (g_str_equal(name, "ToolTip"))
            return g_variant_new("(s@a(iiay)ss)", "",
                                 g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                                 FHint.c_str(), "");
        // Tells the host that the item is more than a menu, so that a primary click calls
        // Activate, which ends in the icon's Click.
        if (g_str_equal(name, "ItemIsMenu"))
            return g_variant_new_boolean(FALSE);
        if (g_str_equal(name, "Menu"))
            return g_variant_new_object_path(kMenuPath);
        return nullptr;
    }

    // --- dbusmenu --------------------------------------------------------------------------
    void MenuMethod(const gchar *method, GVariant *params, GDBusMethodInvocation *inv) {
        if (g_str_equal(method, "GetLayout")) {
            gint parent = 0, depth = 0;
            g_variant_get(params, "(ii@as)", &parent, &depth, nullptr);
            // Layout returns a floating value, which "@" passes into the reply without a copy and
            // without a reference left to release.
            g_dbus_method_invocation_return_value(
                inv, g_variant_new("(u@(ia{sv}av))", FRevision, Layout(parent)));
        } else if (g_str_equal(method, "GetGroupProperties")) {
            GVariantIter *ids = nullptr;
            g_variant_get(params, "(ai@as)", &ids, nullptr);
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
            gint id;
            // An id that matches no item still gets an entry, with an empty property set.
            while (g_variant_iter_next(ids, "i", &id))
                g_variant_builder_add(&b, "(i@a{sv})", id, Properties(id));
            g_variant_iter_free(ids);
            g_dbus_method_invocation_return_value(inv, g_variant_new("(a(ia{sv}))", &b));
        } else if (g_str_equal(method, "GetProperty")) {
            gint id = 0;
            const gchar *name = nullptr;
            g_variant_get(params, "(i&s)", &id, &name);
            GVariant *props = Properties(id);
            GVariant *v = g_variant_lookup_value(props, name, nullptr);
            // Properties returns a floating reference; sinking and then releasing it frees the
            // set. The value found has a reference of its own, so it survives this and is released
            // after the reply. An unknown id gives an empty set and so ends in the error below.
            g_variant_unref(g_variant_ref_sink(props));
            if (!v) {
                g_dbus_method_invocation_return_dbus_error(inv, "com.canonical.dbusmenu.Error",
                                                           "no such property");
                return;
            }
            g_dbus_method_invocation_return_value(inv, g_variant_new("(v)", v));
            g_variant_unref(v);
        } else if (g_str_equal(method, "Event")) {
            gint id = 0;
            const gchar *event = nullptr;
            // "&s" borrows the string from params, so there is nothing to free; the event's data
            // and timestamp are skipped.
            g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
            const bool clicked = g_str_equal(event, "clicked");
            g_dbus_method_invocation_return_value(inv, nullptr);
            if (clicked)
                Clicked(id);
        } else if (g_str_equal(method, "EventGroup")) {
            GVariantIter *events = nullptr;
            g_variant_get(params, "(a(isvu))", &events);
            gint id;
            const gchar *event;
            // Clicks are collected first and run only after the reply, in the order they arrived,
            // because Clicked flushes the connection and the answer should be among what it sends.
            std::vector<gint> clicked;
            while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr))
                if (g_str_equal(event, "clicked"))
                    clicked.push_back(id);
            g_variant_iter_free(events);
            g_dbus_method_invocation_return_value(
                inv, g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
            for (gint c : clicked)
                Clicked(c);
        } else if (g_str_equal(method, "AboutToShow")) {
            // No refresh is needed before opening: MenuChanged has already announced changes
            // through LayoutUpdated.
            g_dbus_method_invocation_return_value(inv, g_variant_new("(b)", FALSE));
        } else if (g_str_equal(method, "AboutToShowGroup")) {
            GVariant *none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
            GVariant *none2 = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
            g_dbus_method_invocation_return_value(inv, g_variant_new("(@ai@ai)", none, none2));
        } else {
            g_dbus_method_invocation_return_dbus_error(
                inv, "org.freedesktop.DBus.Error.UnknownMethod", method);
        }
    }

    // Needs a branch for each property declared in kMenuXml, as GDBus asks only for those.
    GVariant *MenuProperty(const gchar *name) {
        if (g_str_equal(name, "Version"))
            return g_variant_new_uint32(3);
        if (g_str_equal(name, "TextDirection"))
            return g_variant_new_string("ltr");
        if (g_str_equal(name, "Status"))
            return g_variant_new_string("normal");
        if (g_str_equal(name, "IconThemePath"))
            return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }

private:
    enum class TKind { None, Sni, XEmbed };

    // --- which tray --------------------------------------------------------------------------
    GDBusConnection *Bus() const {
        // The connection is tried once and the outcome remembered, even a failure: without a
        // session bus every later call returns null at once. The members are mutable so that the
        // const availability checks can connect on first use.
        if (!FBusTried) {
            FBusTried = true;
            FBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        }
        return FBus;
    }

    bool SniHostAvailable() const {
        GDBusConnection *bus = Bus();
        if (!bus)
            return false;
        // Blocks the caller for up to 1000 ms. The flag stops the bus from launching a watcher
        // just to answer, and an error, a missing watcher or a timeout counts as no host.
        GVariant *r = g_dbus_connection_call_sync(
            bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
        if (!r)
            return false;
        GVariant *v = nullptr;
        g_variant_get(r, "(v)", &v);
        // The reply is only known to hold some variant, so its type is checked before it is read
        // as a boolean.
        const bool yes =
            v && g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
        if (v)
            g_variant_unref(v);
        g_variant_unref(r);
        return yes;
    }

    static bool XEmbedTrayAvailable() { return GtkXEmbedTrayRunning(); }

    // --- StatusNotifier ----------------------------------------------------------------------
    void StartSni() {
        // A name already owned or asked for means the item is up, so a repeated call changes
        // nothing. Otherwise SetVisible has just reached a host over this bus, so the connection
        // below is not null.
        if (FOwnId)
            return;
        GDBusConnection *bus = Bus();
        // The objects are exported once and stay until the destructor; later showings need only a
        // new name. They must be in place before the name is acquired, because a host may query
        // them as soon as the item is registered.
        if (!FItemId) {
            GDBusNodeInfo *item = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
            GDBusNodeInfo *menu = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
            static const GDBusInterfaceVTable itemVt{OnItemMethod, OnItemProperty, nullptr, {}};
            static const GDBusInterfaceVTable menuVt{OnMenuMethod, OnMenuProperty, nullptr, {}};
            FItemId = g_dbus_connection_register_object(bus, kItemPath, item->interfaces[0],
                                                        &itemVt, this, nullptr, nullptr);
            FMenuId = g_dbus_connection_register_object(bus, kMenuPath, menu->interfaces[0],
                                                        &menuVt, this, nullptr, nullptr);
            // Each registration holds its own reference to its interface description, so the
            // parsed trees can go.
            g_dbus_node_info_unref(item);
            g_dbus_node_info_unref(menu);
        }
        FKind = TKind::Sni;
        // A fresh name for every showing: giving the name up is how an item leaves the tray.
        FBusName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                   std::to_string(++FShowings);
        // For process 4321 the first showing asks for "org.kde.StatusNotifierItem-4321-1" and the
        // next for "-2" at the end. The request completes later, from the main loop, and
        // OnNameAcquired then registers the item.
        FOwnId = g_bus_own_name_on_connection(bus, FBusName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                              OnNameAcquired, nullptr, this, nullptr);
        FWatchId = g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                  nullptr, OnWatcherVanished, this, nullptr);
    }

    // Clearing the ids makes a second call harmless, as when the destructor follows
    // SetVisible(false). The watch ends as well, since losing the watcher no longer matters to a
    // hidden icon.
    void StopSni() {
        if (FWatchId)
            g_bus_unwatch_name(FWatchId);
        FWatchId = 0;
        if (FOwnId)
            g_bus_unown_name(FOwnId);
        FOwnId = 0;
    }

    // Announces the item to the watcher by its bus name. Nobody waits for the answer, so a failed
    // registration goes unnoticed here.
    static void OnNameAcquired(GDBusConnection *bus, const gchar *name, gpointer) {
        g_dbus_connection_call(bus, kWatcherName, kWatcherPath, kWatcherName,
                               "RegisterStatusNotifierItem", g_variant_new("(s)", name), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    }

    // GLib also calls this soon after the watch starts if the watcher has no owner, which covers
    // one lost since SniHostAvailable asked. Clearing FKind limits the report to once per showing.
    static void OnWatcherVanished(GDBusConnection *, const gchar *, gpointer data) {
        auto *self = static_cast<TGtkTrayPeer *>(data);
        if (self->FKind != TKind::Sni)
            return;
        self->FKind = TKind::None;
        Application->SafeCall([&] { self->FIcon->HostLost(); });
    }

    void Emit(const char *path, const char *iface, const char *signal, GVariant *params) {
        g_dbus_connection_emit_signal(FBus, nullptr, path, iface, signal, params, nullptr);
    }

    GVariant *IconPixmap() const {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
        if (!FPixels.Empty()) {
            // ARGB, one 32-bit word a pixel in network byte order.
            std::vector<guchar> rgba = StraightRgba(FPixels);
            std::vector<guchar> argb(rgba.size());
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                // Moves alpha from the last byte to the first: opaque red, FF 00 00 FF, becomes FF
                // FF 00 00. Working on single bytes needs no swap for network order.
                argb[i] = rgba[i + 3];
                argb[i + 1] = rgba[i];
                argb[i + 2] = rgba[i + 1];
                argb[i + 3] = rgba[i + 2];
            }
            // The bytes are copied into the variant, so the vectors may go out of scope. Without a
            // picture the array stays empty.
            GVariant *bytes =
                g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
            g_variant_builder_add(&b, "(ii@ay)", FPixels.Width(), FPixels.Height(), bytes);
        }
        return g_variant_builder_end(&b);
    }

    TPopupMenu *Menu() const { return FIcon->PopupMenu; }

    // Id 0 is the root and item ids are positions counted from 1, so id 3 means Items[2]. In a
    // menu of five items id 6 gives an empty set. The result is floating, and the caller must pass
    // it on or sink it.
    GVariant *Properties(gint id) const {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
        if (id == 0) {
            g_variant_builder_add(&b, "{sv}", "children-display", g_variant_new_string("submenu"));
        } else if (TPopupMenu *m = Menu(); m && id > 0 && std::size_t(id) <= m->Items.size()) {
            TMenuItem *item = m->Items[std::size_t(id) - 1];
            if (IsMenuSeparator(item->Caption)) {
                g_variant_builder_add(&b, "{sv}", "type", g_variant_new_string("separator"));
                // A separator carries only its type; label, check mark and the rest apply to real
                // items.
                return g_variant_builder_end(&b);
            }
            g_variant_builder_add(&b, "{sv}", "label",
                                  g_variant_new_string(MenuLabel(item->Caption).c_str()));
            if (item->CheckItem) {
                g_variant_builder_add(&b, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
                g_variant_builder_add(&b, "{sv}", "toggle-state",
                                      g_variant_new_int32(item->Checked ? 1 : 0));
            }
            g_variant_builder_add(&b, "{sv}", "enabled", g_variant_new_boolean(TRUE));
            g_variant_builder_add(&b, "{sv}", "visible", g_variant_new_boolean(TRUE));
        }
        return g_variant_builder_end(&b);
    }

    // The menu is flat: only the root has children, and each child gets an empty list of its own.
    // Two items come out as ids 1 and 2 under parent 0, matching the numbering Properties and
    // Clicked use.
    GVariant *Layout(gint parent) const {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        if (parent == 0)
            if (TPopupMenu *m = Menu())
                for (std::size_t i = 0; i < m->Items.size(); ++i) {
                    GVariant *empty = g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0);
                    GVariant *child =
                        g_variant_new("(i@a{sv}@av)", gint(i + 1), Properties(gint(i + 1)), empty);
                    g_variant_builder_add(&children, "v", child);
                }
        return g_variant_new("(i@a{sv}av)", parent, Properties(parent), &children);
    }

    void Clicked(gint id) {
        TPopupMenu *m = Menu();
        // The menu may have become shorter since the host fetched it, so the id is checked against
        // the current items. The root itself cannot be clicked.
        if (!m || id <= 0 || std::size_t(id) > m->Items.size())
            return;
        // The reply is only queued for the bus's worker thread; an item such as exit ends the
        // process at once, and the host would then see its click fail. Send the reply first.
        if (FBus)
            g_dbus_connection_flush_sync(FBus, nullptr, nullptr);
        g_idle_add(RunClickLater, m->Items[std::size_t(id) - 1]);
    }

    // --- XEmbed --------------------------------------------------------------------------------
    void StartXEmbed() {
        // Created on the first showing and reused afterwards. A picture and hint set earlier are
        // applied here, since SetIcon and SetHint reach only an existing status icon.
        if (!FStatus) {
            FStatus = CompatStatusIconNew();
            g_signal_connect(FStatus, "activate", G_CALLBACK(OnStatusActivate), this);
            g_signal_connect(FStatus, "popup-menu", G_CALLBACK(OnStatusMenu), this);
            g_signal_connect(FStatus, "notify::embedded", G_CALLBACK(OnStatusEmbedded), this);
            UpdateStatusIcon();
            CompatStatusIconSetTooltip(FStatus, FHint.c_str());
        }
        FKind = TKind::XEmbed;
        // Until a tray takes the icon it reads as not embedded. Resetting the flag before each
        // showing keeps that first state from being reported as a lost tray.
        FEmbeddedOnce = false;
        CompatStatusIconSetVisible(FStatus, TRUE);
    }

    void UpdateStatusIcon() {
        // An empty bitmap leaves the status icon's previous picture in place.
        if (FPixels.Empty())
            return;
        FRgba = StraightRgba(FPixels);
        // This pixbuf only points into FRgba; rows follow without padding, so 24 pixels make a
        // stride of 96 bytes. The status icon gets a deep copy, which stays valid when FRgba is
        // refilled for the next picture.
        GdkPixbuf *pb =
            gdk_pixbuf_new_from_data(FRgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, FPixels.Width(),
                                     FPixels.Height(), FPixels.Width() * 4, nullptr, nullptr);
        GdkPixbuf *copy = gdk_pixbuf_copy(pb);
        CompatStatusIconSetPixbuf(FStatus, copy);
        g_object_unref(copy);
        g_object_unref(pb);
    }

    static void OnStatusActivate(GObject *, TGtkTrayPeer *self) {
        Application->SafeCall([&] { self->FIcon->Click(); });
    }

    static void OnStatusMenu(GObject *, guint, guint, TGtkTrayPeer *self) {
        if (TPopupMenu *m = self->Menu()) {
            // The signal's arguments are a button and a time but no position, so the menu opens at
            // the pointer.
            TPoint p = GetCursorPosition();
            m->Popup(p.x, p.y);
        }
    }

    static TPoint GetCursorPosition() {
        GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
        int x = 0, y = 0;
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
        return {x, y};
    }

    static void OnStatusEmbedded(GObject *, GParamSpec *, TGtkTrayPeer *self) {
        const bool embedded = CompatStatusIconIsEmbedded(self->FStatus);
        if (embedded) {
            self->FEmbeddedOnce = true;
            return;
        }
        // The tray went away under a shown icon.
        if (self->FKind == TKind::XEmbed && self->FEmbeddedOnce) {
            // Cleared before the call, so a HostLost handler that shows the icon again keeps the
            // kind it sets, and another notification does not report the same loss twice.
            self->FKind = TKind::None;
            Application->SafeCall([&] { self->FIcon->HostLost(); });
        }
    }

    // Not owned; it must outlive this peer, since callbacks reach it without a check.
    TTrayIcon *FIcon;
    TKind FKind = TKind::None;
    TBitmap FPixels;
    std::vector<guchar> FRgba;
    std::string FHint;
    mutable GDBusConnection *FBus = nullptr;
    mutable bool FBusTried = false;
    // Zero means not registered, not owned or not watched. A nonzero FOwnId says only that the
    // name was asked for, not that it has been acquired.
    guint FItemId = 0, FMenuId = 0, FOwnId = 0, FWatchId = 0;
    int FShowings = 0;
    std::string FBusName;
    guint32 FRevision = 1;
    GtkStatusIcon *FStatus = nullptr;
    bool FEmbeddedOnce = false;

    friend void OnItemMethod(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                             const gchar *, GVariant *, GDBusMethodInvocation *, gpointer);
};

// This and the three functions below turn the user data given at registration back into the peer
// and forward the call.
void OnItemMethod(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                  const gchar *method, GVariant *params, GDBusMethodInvocation *inv,
                  gpointer data) {
    static_cast<TGtkTrayPeer *>(data)->ItemMethod(method, params, inv);
}
GVariant *OnItemProperty(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                         const gchar *name, GError **, gpointer data) {
    return static_cast<TGtkTrayPeer *>(data)->ItemProperty(name);
}
void OnMenuMethod(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                  const gchar *method, GVariant *params, GDBusMethodInvocation *inv,
                  gpointer data) {
    static_cast<TGtkTrayPeer *>(data)->MenuMethod(method, params, inv);
}
GVariant *OnMenuProperty(GDBusConnection *, const gchar *, const gchar *, const gchar *,
                         const gchar *name, GError **, gpointer data) {
    return static_cast<TGtkTrayPeer *>(data)->MenuProperty(name);
}

} // namespace

std::unique_ptr<ITrayPeer> GtkCreateTrayPeer(TTrayIcon *icon) {
    // The new peer shows nothing and does not touch the bus until a member such as SetVisible
    // needs it.
    return std::make_unique<TGtkTrayPeer>(icon);
}
