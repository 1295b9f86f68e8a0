#include "platform/win32/Win32Update.h"

#include "platform/update/UpdateServices.h"
#include "platform/win32/CngUpdateCrypto.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/WebView2Loader.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

namespace {

constexpr UINT kTransferDone = WM_APP + 0x51;
constexpr wchar_t kNotifyClass[] = L"TarvessaUpdateTransfers";

// One transfer: what the worker thread fills in and the GUI thread hands on.
struct TTransfer {
    std::string Url;
    std::uint64_t Limit = 0;
    std::filesystem::path File; // empty: the body is kept in memory
    bool Ok = false;
    std::string Body;
    std::function<void(bool, std::string)> Done;
};

LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kTransferDone) {
        std::unique_ptr<TTransfer> t(reinterpret_cast<TTransfer *>(lParam));
        t->Done(t->Ok, std::move(t->Body));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The transfer itself, on a worker thread: WinINet's calls block.
void Transfer(TTransfer &t) {
    HINTERNET net = InternetOpenW(L"tarvessa-launcher", INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                                  nullptr, 0);
    if (!net)
        return;
    const DWORD flags = INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                        INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_UI;
    DWORD timeout = 30000;
    InternetSetOptionW(net, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionW(net, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    const std::wstring url = Widen(t.Url);
    HINTERNET request = InternetOpenUrlW(net, url.c_str(), nullptr, 0, flags, 0);
    DWORD status = 0, size = sizeof status;
    if (request && HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                  &status, &size, nullptr) &&
        status == 200) {
        std::ofstream file;
        if (!t.File.empty())
            file.open(t.File, std::ios::binary | std::ios::trunc);
        bool ok = t.File.empty() || bool(file);
        std::uint64_t total = 0;
        char buffer[16 * 1024];
        DWORD read = 0;
        while (ok && InternetReadFile(request, buffer, sizeof buffer, &read)) {
            if (read == 0)
                break;
            total += read;
            if (total > t.Limit) {
                ok = false;
                break;
            }
            if (t.File.empty())
                t.Body.append(buffer, read);
            else if (!file.write(buffer, read))
                ok = false;
        }
        if (read != 0)
            ok = false; // the loop ended on an error, not at the end of the body
        if (file.is_open()) {
            file.close();
            ok = ok && !file.fail();
        }
        t.Ok = ok;
    }
    if (request)
        InternetCloseHandle(request);
    InternetCloseHandle(net);
}

class TWinInetFetcher final : public IUpdateFetcher {
public:
    bool TrustOnlyTestCa(const std::string &) override { return false; }

    void Fetch(const std::string &url, std::size_t limit,
               std::function<void(std::optional<std::string>)> done) override {
        Start(url, limit, {}, [done = std::move(done)](bool ok, std::string body) {
            done(ok ? std::optional<std::string>(std::move(body)) : std::nullopt);
        });
    }

    void Download(const std::string &url, const std::filesystem::path &file, std::uint64_t limit,
                  std::function<void(bool)> done) override {
        Start(url, limit, file,
              [done = std::move(done)](bool ok, std::string) { done(ok); });
    }

private:
    void Start(const std::string &url, std::uint64_t limit, const std::filesystem::path &file,
               std::function<void(bool, std::string)> done) {
        if (url.rfind("https://", 0) != 0 || !Window()) {
            done(false, {});
            return;
        }
        auto *t = new TTransfer{url, limit, file, false, {}, std::move(done)};
        HWND window = Window();
        std::thread([t, window] {
            Transfer(*t);
            if (!PostMessageW(window, kTransferDone, 0, reinterpret_cast<LPARAM>(t)))
                delete t; // the program is ending; nobody waits for the answer
        }).detach();
    }

    // A message-only window of the GUI thread, made on first use there.
    HWND Window() {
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
};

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
    std::wstring Installer, Arguments;
    bool AllUsers = false;
    bool Registered = false;
};
TPending gPending;

class TWin32Installer final : public IUpdateInstaller {
public:
    explicit TWin32Installer(int channel) : FChannel(channel) {}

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
        gPending.Installer = installer.wstring();
        gPending.Arguments = SilentInstallArguments(InstalledForAllUsers(FChannel, folder),
                                                    folder.wstring());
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

std::unique_ptr<TWin32Installer> gInstaller;
TWinInetFetcher gFetcher;

} // namespace

std::wstring SilentInstallArguments(bool allUsers, const std::wstring &folder) {
    // /D= takes the rest of the line as the folder, unquoted, so it comes last.
    return std::wstring(L"/S ") + (allUsers ? L"/AllUsers" : L"/CurrentUser") + L" /Run /D=" +
           folder;
}

bool InstalledForAllUsers(int channel, const std::filesystem::path &folder) {
    wchar_t value[MAX_PATH * 2] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, UninstallKey(channel).c_str(), L"InstallLocation",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return false;
    std::error_code ec;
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
        gmtime_s(&tm, &now);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        log << stamp << ' ' << line << '\n';
    });
}
