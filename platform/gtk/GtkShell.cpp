/*
 * Adds the GIO side of the Linux shell, opening a folder through its file URI and writing trust
 * marks into a launcher's metadata, and registers one shell object and one adapter list, both
 * owned by this file, as the platform's services.
 */
#include "platform/gtk/GtkShell.h"

#include "platform/Network.h"
#include "platform/Shell.h"
#include "platform/gtk/Compat.h"
#include "platform/gtk/WebKitProfile.h"
#include "platform/linux/LinuxNetwork.h"
#include "platform/linux/LinuxShell.h"

#include <memory>

namespace {

class TGtkShell final : public TLinuxShell {
public:
    using TLinuxShell::TLinuxShell;

    void OpenFolder(const std::string &folder) override {
        gchar *uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
        // The conversion returns null for a path that is not absolute; nothing is opened then, and
        // g_free accepts the null.
        if (uri)
            LaunchDefaultForUri(uri);
        g_free(uri);
    }

protected:
    void MarkTrusted(const std::string &path, std::string_view contents) override {
        GFile *file = g_file_new_for_path(path.c_str());
        // GNOME's desktop starts a launcher only once it is marked trusted; Xfce wants the
        // checksum of the very contents it trusts. Both fail quietly without a metadata store.
        g_file_set_attribute_string(file, "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE,
                                    nullptr, nullptr);
        gchar *sum = g_compute_checksum_for_data(
            G_CHECKSUM_SHA256, reinterpret_cast<const guchar *>(contents.data()), contents.size());
        g_file_set_attribute_string(file, "metadata::xfce-exe-checksum", sum,
                                    G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
        g_free(sum);
        g_object_unref(file);
    }
};

std::unique_ptr<TGtkShell> gShell;
TLinuxNetworkAdapters gAdapters;

} // namespace

void InstallGtkDesktopServices(const std::string &dataFolderName) {
    gShell = std::make_unique<TGtkShell>(dataFolderName);
    // Only raw pointers are handed over. Ownership stays here, so both objects must exist for as
    // long as the services are used.
    SetShell(gShell.get());
    SetNetworkAdapters(&gAdapters);
}
