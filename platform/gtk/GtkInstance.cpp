#include "platform/gtk/GtkInstance.h"

#include "platform/Instances.h"
#include "platform/gtk/Compat.h"

#include <gio/gunixsocketaddress.h>

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names this program holds: their lock files stay open (and locked) until it ends.
GSocketService *gService = nullptr;

// The name covers the data home, so starts with other homes (other users, tests) never meet.
std::string PathOf(int channel, int account, const char *suffix) {
    const std::string name = InstanceName(channel, g_get_user_data_dir(), account);
    gchar *p = g_build_filename(g_get_user_runtime_dir(), (name + suffix).c_str(), nullptr);
    std::string out = p;
    g_free(p);
    return out;
}

gboolean OnIncoming(GSocketService *, GSocketConnection *, GObject *, gpointer) {
    // Whoever could open the socket is this user (the folder is the user's alone); the request
    // carries nothing, so there is nothing to check in it.
    OtherStartArrived();
    return FALSE;
}

} // namespace

bool GtkClaimInstance(int channel, int account) {
    g_mkdir_with_parents(g_get_user_runtime_dir(), 0700);
    const std::string lock = PathOf(channel, account, ".lock");
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // a runtime folder that takes no files cannot keep two starts apart
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    // Held: the descriptor stays open for the program's life. A socket left by a program that
    // ended is ours to replace.
    const std::string sock = PathOf(channel, account, ".sock");
    unlink(sock.c_str());
    if (!gService)
        gService = g_socket_service_new();
    GSocketAddress *address = g_unix_socket_address_new(sock.c_str());
    const mode_t old = umask(0077);
    g_socket_listener_add_address(G_SOCKET_LISTENER(gService), address, G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr);
    umask(old);
    g_object_unref(address);
    g_signal_connect(gService, "incoming", G_CALLBACK(OnIncoming), nullptr);
    g_socket_service_start(gService);
    return true;
}

bool GtkTellInstance(int channel, int account) {
    const std::string sock = PathOf(channel, account, ".sock");
    GSocketClient *client = g_socket_client_new();
    GSocketAddress *address = g_unix_socket_address_new(sock.c_str());
    bool told = false;
    // The holder may have taken its name a moment ago and not be listening yet.
    for (int attempt = 0; attempt < 30 && !told; ++attempt) {
        GSocketConnection *c =
            g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
        if (c) {
            told = true;
            g_io_stream_close(G_IO_STREAM(c), nullptr, nullptr);
            g_object_unref(c);
        } else {
            g_usleep(100 * 1000);
        }
    }
    g_object_unref(address);
    g_object_unref(client);
    return told;
}
