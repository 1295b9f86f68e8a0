/*
 * Supplies the Windows side of the program's update check: HTTPS transfers, the hand-off to an
 * installer at exit, and a log file. A request starts on the GUI thread, runs on a detached worker
 * thread, and comes back as a posted message whose handler calls the requester's callback on the
 * GUI thread. One heap object carries the request and its result along that path. An accepted
 * installer is remembered in a global and started by an exit handler. InstallWin32UpdateServices
 * registers all of it for one channel.
 */
#include "platform/win32/Win32Update.h"

#include "platform/update/UpdateServices.h"
#include "platform/win32/CngUpdateCrypto.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/WebView2Loader.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <wincrypt.h>
#include <winhttp.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Messages from WM_APP upwards are left to programs, so this cannot collide with a system message.
// Its lParam carries a TTransfer pointer, which the receiver then owns.
constexpr UINT kTransferDone = WM_APP + 0x51;
constexpr wchar_t kNotifyClass[] = L"TarvessaUpdateTransfers";

// One transfer: what the worker thread fills in and the GUI thread hands on.
struct TTransfer {
    std::string Url;
    // Largest accepted body in bytes; a body of exactly this size still passes.
    std::uint64_t Limit = 0;
    std::filesystem::path File; // empty: the body is kept in memory
    // Stays false unless Transfer reaches its end, so each of its early returns counts as a
    // failure.
    bool Ok = false;
    std::string Body;
    std::function<void(bool, std::string)> Done;
};

// Runs on the thread that created the window, which is how a worker's result crosses back to the
// GUI thread. The unique_ptr takes over the object Start allocated and frees it once Done returns.
LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kTransferDone) {
        std::unique_ptr<TTransfer> t(reinterpret_cast<TTransfer *>(lParam));
        t->Done(t->Ok, std::move(t->Body));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The test CA's certificate, once the development host has named one (DER); empty otherwise.
struct TTestCa {
    std::vector<unsigned char> Der;
};

// Whether the server's certificate was issued and signed by the test CA and is valid now. The
// transfer itself has checked the rest (the name, the dates) as for any server.
bool IssuedByTestCa(HINTERNET request, const TTestCa &ca) {
    // WinHTTP hands over a certificate context that the caller must free, hence the release below
    // whatever the verdict.
    PCCERT_CONTEXT leaf = nullptr;
    DWORD size = sizeof leaf;
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &leaf, &size) || !leaf)
        return false;
    PCCERT_CONTEXT issuer = CertCreateCertificateContext(X509_ASN_ENCODING, ca.Der.data(),
                                                         static_cast<DWORD>(ca.Der.size()));
    // The leaf must name the CA as its direct issuer and carry a signature made with the CA's key;
    // a chain through an intermediate fails at the name. CertVerifyTimeValidity with a null time
    // compares against now and returns 0 inside the validity period, -1 before it and 1 after it.
    const bool ok = issuer &&
                    CertCompareCertificateName(X509_ASN_ENCODING, &leaf->pCertInfo->Issuer,
                                               &issuer->pCertInfo->Subject) &&
                    CryptVerifyCertificateSignatureEx(
                        0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CERT,
                        const_cast<CERT_CONTEXT *>(leaf), CRYPT_VERIFY_CERT_SIGN_ISSUER_CERT,
                        const_cast<CERT_CONTEXT *>(issuer), 0, nullptr) &&
                    CertVerifyTimeValidity(nullptr, leaf->pCertInfo) == 0;
    if (issuer)
        CertFreeCertificateContext(issuer);
    CertFreeCertificateContext(leaf);
    return ok;
}

// Closes whatever was opened on every way out of Transfer, children before parents: request,
// connection, then session.
struct THandles {
    HINTERNET Session = nullptr, Connection = nullptr, Request = nullptr;
    ~THandles() {
        for (HINTERNET h : {Request, Connection, Session})
            if (h)
                WinHttpCloseHandle(h);
    }
};

// The transfer itself, on a worker thread: WinHTTP's calls block. No cache, no cookies, no
// redirects; the player's proxy as the system has it.
void Transfer(TTransfer &t, const TTestCa &ca) {
    const std::wstring url = Widen(t.Url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 asks WinHttpCrackUrl for pointers into the given string instead of copies.
    // They are not null-terminated, so they are used with their lengths, and url must outlive
    // parts.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTPS)
        return;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    // Cracking splits the query off the path, and the request needs both: "/a" and "?b=1" are
    // joined again to "/a?b=1".
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    THandles h;
    h.Session = WinHttpOpen(L"tarvessa-launcher", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    // Systems before Windows 8.1 do not know the automatic proxy type and refuse the first call;
    // the older default-proxy type serves them.
    if (!h.Session)
        h.Session = WinHttpOpen(L"tarvessa-launcher", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!h.Session)
        return;
    // Milliseconds for resolving, connecting, sending and receiving, each limited on its own; a
    // transfer as a whole may take longer than 30 seconds.
    WinHttpSetTimeouts(h.Session, 30000, 30000, 30000, 30000);
    h.Connection = WinHttpConnect(h.Session, host.c_str(), parts.nPort, 0);
    if (!h.Connection)
        return;
    h.Request = WinHttpOpenRequest(h.Connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES,
                                   WINHTTP_FLAG_SECURE | WINHTTP_FLAG_REFRESH);
    if (!h.Request)
        return;
    // With redirects off, a 302 arrives as the answer itself and is turned down by the status
    // check below.
    DWORD off = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    WinHttpSetOption(h.Request, WINHTTP_OPTION_DISABLE_FEATURE, &off, sizeof off);
    if (!ca.Der.empty()) {
        // Only the CA is not the system's: the name and the dates are still checked, and the
        // issuer is checked below before anything of the answer is read.
        DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
        WinHttpSetOption(h.Request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    }
    if (!WinHttpSendRequest(h.Request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                            0, 0) ||
        !WinHttpReceiveResponse(h.Request, nullptr))
        return;
    if (!ca.Der.empty() && !IssuedByTestCa(h.Request, ca))
        return;
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(h.Request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                             WINHTTP_NO_HEADER_INDEX) ||
        status != 200)
        return;
    std::ofstream file;
    if (!t.File.empty())
        file.open(t.File, std::ios::binary | std::ios::trunc);
    // A file that cannot be opened makes the result false even when the body is empty and nothing
    // is ever written.
    bool ok = t.File.empty() || bool(file);
    std::uint64_t total = 0;
    char buffer[16 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(h.Request, buffer, sizeof buffer, &read)) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        // Counted before the chunk is stored, so neither memory nor file exceeds the limit. With a
        // limit of 20000, chunks of 16384 and 3616 bytes pass; one more byte fails the transfer.
        total += read;
        if (total > t.Limit) {
            ok = false;
            break;
        }
        if (t.File.empty())
            t.Body.append(buffer, read);
        else if (!file.write(buffer, read))
            ok = false;
        if (!ok)
            break;
    }
    // Closing flushes the last buffered bytes, which can still fail on a full disk, so the stream
    // is checked after the close and not before.
    if (file.is_open()) {
        file.close();
        ok = ok && !file.fail();
    }
    t.Ok = ok;
}

// Start and Window belong to the GUI thread. Workers get copies of the window handle and of the
// shared pointer to the CA, and so do not touch the fetcher itself.
class TWinHttpFetcher final : public IUpdateFetcher {
public:
    // Decodes a PEM file and keeps it only if it parses as a certificate; on failure the previous
    // state stays. Call it before the first transfer, since workers read the same TTestCa without
    // a lock.
    bool TrustOnlyTestCa(const std::string &caFile) override {
        std::ifstream in(caFile, std::ios::binary);
        const std::string pem((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        // The first call, without a buffer, only reports the decoded size; the second fills the
        // buffer.
        DWORD size = 0;
        if (pem.empty() ||
            !CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()),
                                  CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            return false;
        std::vector<unsigned char> der(size);
        if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()),
                                  CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr))
            return false;
        PCCERT_CONTEXT ca = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), size);
        if (!ca)
            return false;
        CertFreeCertificateContext(ca);
        FCa->Der = std::move(der);
        return true;
    }

    // A successful empty body arrives as an empty string, a failure as nullopt, so the two stay
    // distinct. Part of a body read before a failure is dropped.
    void Fetch(const std::string &url, std::size_t limit,
               std::function<void(std::optional<std::string>)> done) override {
        Start(url, limit, {}, [done = std::move(done)](bool ok, std::string body) {
            done(ok ? std::optional<std::string>(std::move(body)) : std::nullopt);
        });
    }

    void Download(const std::string &url, const std::filesystem::path &file, std::uint64_t limit,
                  std::function<void(bool)> done) override {
        Start(url, limit, file, [done = std::move(done)](bool ok, std::string) { done(ok); });
    }

private:
    void Start(const std::string &url, std::uint64_t limit, const std::filesystem::path &file,
               std::function<void(bool, std::string)> done) {
        // The prefix test is case-sensitive and looks at position 0 only. On refusal done runs
        // before Start returns, so callers must be ready for an answer during their own call.
        if (url.rfind("https://", 0) != 0 || !Window()) {
            done(false, {});
            return;
        }
        // Ownership moves from here to the worker and then, with the posted message, to
        // NotifyProc. After a successful post the worker must not touch the object again.
        auto *t = new TTransfer{url, limit, file, false, {}, std::move(done)};
        HWND window = Window();
        std::thread([t, window, ca = FCa] {
            Transfer(*t, *ca);
            if (!PostMessageW(window, kTransferDone, 0, reinterpret_cast<LPARAM>(t)))
                delete t; // the program is ending; nobody waits for the answer
        }).detach();
    }

    // A message-only window of the GUI thread, made on first use there.
    HWND Window() {
        // If creation failed, the next call tries again; registering the class a second time then
        // merely fails, and the class already registered is used.
        if (!FWindow) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = NotifyProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = kNotifyClass;
            RegisterClassExW(&wc);
            FWindow = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr);
        }
        return FWindow;
    }

    HWND FWindow = nullptr;
    std::shared_ptr<TTestCa> FCa = std::make_shared<TTestCa>();
};

// GetModuleFileNameW returns the buffer size when the path was cut off, so only a smaller result
// is complete. A 300-character path fills the first 260, the buffer doubles to 520, and the result
// is trimmed to 300.
std::filesystem::path ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring UninstallKey(int channel) {
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvessa-ch" +
           std::to_wstring(channel);
}

// The installer the player said yes to, run when the program ends.
struct TPending {
    // Global because an atexit handler takes no arguments. It is constructed before the handler is
    // registered, and therefore destroyed after the handler has run.
    std::wstring Installer, Arguments;
    bool AllUsers = false;
    bool Registered = false;
};
TPending gPending;

class TWin32Installer final : public IUpdateInstaller {
public:
    explicit TWin32Installer(int channel) : FChannel(channel) {}

    // For channel 2 this is Tarvessa/ch2/updates under the local application data folder. The path
    // is only computed, not created; it is empty when that folder is unknown.
    std::filesystem::path DownloadFolder() override {
        const auto local = LocalAppDataFolder();
        if (local.empty())
            return {};
        return local / "Tarvessa" / ("ch" + std::to_string(FChannel)) / "updates";
    }

    bool InstallAfterExit(const std::filesystem::path &installer) override {
        const auto program = ThisProgram();
        if (program.empty() || !std::filesystem::exists(installer))
            return false;
        const auto folder = program.parent_path();
        // A later call overwrites the earlier choice, while Registered keeps the handler to one
        // entry, so a single installer runs at exit: the last one accepted.
        gPending.Installer = installer.wstring();
        gPending.Arguments =
            SilentInstallArguments(InstalledForAllUsers(FChannel, folder), folder.wstring());
        gPending.AllUsers = InstalledForAllUsers(FChannel, folder);
        if (!gPending.Registered) {
            gPending.Registered = true;
            std::atexit(&RunPending);
        }
        return true;
    }

private:
    // The last thing the program does: its windows are gone and its loop has ended. The
    // installer waits for this program's file to be free before replacing it, and an
    // installation for every user asks for administrator rights as any would.
    static void RunPending() {
        if (gPending.Installer.empty())
            return;
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // NOASYNC makes the call finish its work before returning, as the process is about to end.
        // NO_UI suppresses the system's error box; a failure, such as the player declining the
        // administrator prompt, goes to the log instead.
        info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = gPending.AllUsers ? L"runas" : L"open";
        info.lpFile = gPending.Installer.c_str();
        info.lpParameters = gPending.Arguments.c_str();
        info.nShow = SW_HIDE;
        if (!ShellExecuteExW(&info))
            WriteUpdateLog("update not started: the installer could not be run (error " +
                           std::to_string(GetLastError()) + ")");
    }

    int FChannel;
};

// Owns the installer service; the registered pointer is a plain one, so this must live as long as
// the service is in use.
std::unique_ptr<TWin32Installer> gInstaller;
TWinHttpFetcher gFetcher;

} // namespace

// For the current user and C:\My Games the result is: /S /CurrentUser /Run /D=C:\My Games
std::wstring SilentInstallArguments(bool allUsers, const std::wstring &folder) {
    // /D= takes the rest of the line as the folder, unquoted, so it comes last.
    return std::wstring(L"/S ") + (allUsers ? L"/AllUsers" : L"/CurrentUser") + L" /Run /D=" +
           folder;
}

bool InstalledForAllUsers(int channel, const std::filesystem::path &folder) {
    wchar_t value[MAX_PATH * 2] = {};
    // One character less than the zeroed buffer, which keeps a terminator at the end. A longer
    // value makes the query fail and counts as not installed for all users.
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, UninstallKey(channel).c_str(), L"InstallLocation",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return false;
    std::error_code ec;
    // Compares the folders themselves and not their spelling, so case or a trailing separator
    // makes no difference. A folder that does not exist sets ec and gives false instead of
    // throwing.
    return std::filesystem::equivalent(std::filesystem::path(value), folder, ec);
}

void InstallWin32UpdateServices(int channel) {
    gInstaller = std::make_unique<TWin32Installer>(channel);
    SetUpdateCrypto(&CngUpdateCrypto());
    SetUpdateFetcher(&gFetcher);
    SetUpdateInstaller(gInstaller.get());
    // The program has no console: refusals go to a log in the channel's data folder.
    SetUpdateLog([channel](const std::string &line) {
        const auto local = LocalAppDataFolder();
        if (local.empty())
            return;
        const auto folder = local / "Tarvessa" / ("ch" + std::to_string(channel));
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream log(folder / "tarvessa-launcher.log", std::ios::app);
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        // UTC, which the Z in the stamp states. A stamp such as 2024-01-02T03:04:05Z takes 20
        // characters, well within the 32.
        gmtime_s(&tm, &now);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        log << stamp << ' ' << line << '\n';
    });
}
