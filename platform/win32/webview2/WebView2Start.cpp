/*
 * Tells whether the WebView2 runtime can be used, builds the session that will start it, and waits
 * for its answers. Those answers arrive through this thread's message loop, so the wait has to
 * pump messages itself, and clearing the cache is a request followed by such a wait.
 */
#include "platform/win32/webview2/WebView2Start.h"

#include "platform/Instances.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/WebView2Api.h"
#include "platform/win32/webview2/WebView2Loader.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <optional>

bool WebView2RuntimeFound() {
    return ChooseWebEngine(ReadWebView2Registrations()).engine == TWebEngine::WebView2;
}

// Null means the caller has to do without WebView2. Nothing starts here: the session calls the
// lambda at the first WhenStarted, so the folders are copied into it.
std::unique_ptr<TWebView2Session> MakeWebView2Session(int channel, int account) {
    const TWebEngineChoice choice = ChooseWebEngine(ReadWebView2Registrations());
    if (choice.engine != TWebEngine::WebView2)
        return nullptr;
    const std::filesystem::path local = LocalAppDataFolder();
    if (local.empty())
        return nullptr; // nowhere to keep the cookies: the system control keeps its own
    const std::filesystem::path runtime = choice.folder;
    std::filesystem::path data = WebView2UserDataFolder(local, channel);
    // The account's folder goes in before the last part: A\B for account 2 becomes A,
    // AccountSubfolder(2), B. Accounts up to 1 keep the plain folder.
    if (account > 1)
        data = data.parent_path() / AccountSubfolder(account) / data.filename();
    return std::make_unique<TWebView2Session>(
        [runtime, data](void *handler) -> long {
            return StartWebView2Environment(
                runtime, data, nullptr,
                static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *>(handler));
        },
        DescribeWebEngine(choice));
}

bool WaitForWebView2(const std::function<bool()> &done, unsigned timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs)
            return false;
        // Input is left out of the wake mask, since input left queued would otherwise keep ending
        // the wait.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent,
                                  QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER | QS_PAINT);
        // Everything but keyboard and pointer input; that stays queued for afterwards.
        MSG msg;
        const UINT ranges[][2] = {{0, WM_KEYFIRST - 1},
                                  {WM_KEYLAST + 1, WM_MOUSEFIRST - 1},
                                  {WM_MOUSELAST + 1, 0xFFFFFFFF}};
        for (const auto &range : ranges)
            while (PeekMessageW(&msg, nullptr, range[0], range[1], PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // Posted again so that the program's own loop sees the quit as well.
                    PostQuitMessage(int(msg.wParam));
                    return false;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }
    return true;
}

bool ClearWebView2Cache(TWebView2Session &session, unsigned timeoutMs) {
    // Shared with the answer, which may come after the wait has given up.
    auto cleared = std::make_shared<std::optional<bool>>();
    session.ClearCache([cleared](bool ok) { *cleared = ok; });
    if (!WaitForWebView2([&cleared] { return cleared->has_value(); }, timeoutMs))
        return false;
    return **cleared;
}
