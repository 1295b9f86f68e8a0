#include "platform/gtk/SoupUpdateFetcher.h"

#include "platform/linux/OpenSslCrypto.h"
#include "platform/update/UpdateServices.h"

#include <libsoup/soup.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

class TSoupUpdateFetcher;

struct TTransfer {
    TSoupUpdateFetcher *Fetcher = nullptr;
    SoupMessage *Message = nullptr;
    std::uint64_t Limit = 0;
    std::function<void(std::optional<std::string>)> Done;
    ~TTransfer() {
        if (Message)
            g_object_unref(Message);
    }
};

class TSoupUpdateFetcher final : public IUpdateFetcher {
public:
    bool TrustOnlyTestCa(const std::string &caFile) override {
        GError *error = nullptr;
        GTlsDatabase *db = g_tls_file_database_new(caFile.c_str(), &error);
        if (!db) {
            g_clear_error(&error);
            return false;
        }
        if (FTestCa)
            g_object_unref(FTestCa);
        FTestCa = db;
        g_object_set(Session(), "tls-database", db, nullptr);
        return true;
    }

    void Fetch(const std::string &url, std::size_t limit,
               std::function<void(std::optional<std::string>)> done) override {
        Get(url, limit, std::move(done));
    }

    void Download(const std::string &url, const std::filesystem::path &file, std::uint64_t limit,
                  std::function<void(bool)> done) override {
        Get(url, limit, [file, done = std::move(done)](std::optional<std::string> body) {
            done(body && Write(file, *body));
        });
    }

private:
    SoupSession *Session() {
        // The player's desktop proxy applies as for the pages; a silent server gives up after
        // half a minute, which nobody waits for since nothing waits for the check.
        if (!FSession) {
            FSession = soup_session_new_with_options("timeout", 30u, "idle-timeout", 30u,
                                                     "user-agent", "tarvessa-launcher", nullptr);
            if (FTestCa)
                g_object_set(FSession, "tls-database", FTestCa, nullptr);
        }
        return FSession;
    }

    void Get(const std::string &url, std::uint64_t limit,
             std::function<void(std::optional<std::string>)> done) {
        // The settings and the description name https addresses only; anything else is never
        // asked for, and no redirect may take the transfer elsewhere.
        GUri *uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
        const bool https = uri && g_strcmp0(g_uri_get_scheme(uri), "https") == 0;
        SoupMessage *message = https ? soup_message_new_from_uri("GET", uri) : nullptr;
        if (uri)
            g_uri_unref(uri);
        if (!message) {
            done(std::nullopt);
            return;
        }
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
        auto *transfer = new TTransfer{this, message, limit, std::move(done)};
        ++FPending;
        soup_session_send_and_read_async(Session(), message, G_PRIORITY_LOW, nullptr,
                                         &TSoupUpdateFetcher::Read, transfer);
    }

    static void Read(GObject *session, GAsyncResult *result, gpointer data) {
        std::unique_ptr<TTransfer> transfer(static_cast<TTransfer *>(data));
        GError *error = nullptr;
        GBytes *bytes = soup_session_send_and_read_finish(SOUP_SESSION(session), result, &error);
        g_clear_error(&error);
        std::optional<std::string> body;
        if (bytes && soup_message_get_status(transfer->Message) == SOUP_STATUS_OK) {
            gsize size = 0;
            const auto *p = static_cast<const char *>(g_bytes_get_data(bytes, &size));
            if (size <= transfer->Limit)
                body = std::string(p ? p : "", size);
        }
        if (bytes)
            g_bytes_unref(bytes);
        TSoupUpdateFetcher *fetcher = transfer->Fetcher;
        transfer->Done(std::move(body));
        // The check asks a few times at start and never again: once nothing is under way, the
        // session and its connection, TLS state and CA store go, and with them their memory.
        if (--fetcher->FPending == 0)
            g_idle_add(
                [](gpointer self) -> gboolean {
                    auto *f = static_cast<TSoupUpdateFetcher *>(self);
                    if (f->FPending == 0 && f->FSession) {
                        g_object_unref(f->FSession);
                        f->FSession = nullptr;
                    }
                    return G_SOURCE_REMOVE;
                },
                fetcher);
    }

    // A file of the download's own, readable by the player alone.
    static bool Write(const std::filesystem::path &file, const std::string &body) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        std::size_t written = 0;
        while (written < body.size()) {
            const ssize_t n = ::write(fd, body.data() + written, body.size() - written);
            if (n <= 0) {
                ::close(fd);
                return false;
            }
            written += static_cast<std::size_t>(n);
        }
        return ::close(fd) == 0;
    }

    SoupSession *FSession = nullptr;
    int FPending = 0;
    // The test CA stays chosen for a session made anew.
    GTlsDatabase *FTestCa = nullptr;
};

TSoupUpdateFetcher gFetcher;

} // namespace

void InstallSoupUpdateServices() {
    SetUpdateCrypto(&OpenSslUpdateCrypto());
    SetUpdateFetcher(&gFetcher);
}
