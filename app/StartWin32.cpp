#include "app/StartBackend.h"

#include "platform/Dialogs.h"
#include "platform/Instances.h"
#include "platform/Settings.h"
#include "platform/win32/WebBrowserHost.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32Instance.h"
#include "platform/win32/Win32Update.h"
#include "platform/win32/webview2/WebView2Engine.h"
#include "platform/win32/webview2/WebView2Start.h"

#include <cstdio>

namespace {

// Said the first time only: the player who asked for a second account learns why there is none,
// and later starts simply bring the game forward.
void SayOnceWhyOneAccount(int channel) {
    TSettingsFile settings(ChannelSettingsFile(channel));
    settings.Load();
    if (settings.Bool("accounts.one-only-said", false))
        return;
    settings.SetBool("accounts.one-only-said", true);
    MessageBox(nullptr,
               "这台电脑的浏览组件只能保存一个账号的登录，无法同时打开第二个账号。"
               "已切换到正在运行的游戏。",
               "提示", MB_OK);
}

} // namespace

TStartResult StartBackend(LauncherOptions &options) {
    if (!InstallWin32Backend()) {
        std::fprintf(stderr, "tarvessa-launcher: no desktop to show the windows on\n");
        return TStartResult::Failed;
    }
    // A second account needs a cookie store of its own, which only WebView2 keeps per folder.
    const bool ownStores = WebView2RuntimeFound();
    const int allowed = ownStores ? options.Accounts : 1;
    const int account =
        ChooseAccount(allowed, [&](int a) { return Win32ClaimInstance(options.Channel, a); });
    if (account == 0) {
        if (allowed < AllowedAccounts(options.Accounts))
            SayOnceWhyOneAccount(options.Channel);
        if (!Win32TellInstance(options.Channel, 1))
            std::fprintf(stderr, "tarvessa-launcher: the running launcher did not answer\n");
        return TStartResult::HandedOver;
    }
    options.Account = account;
    // The browser control lives in an OLE container on this thread; without OLE it cannot be
    // made and the pages stay blank, which the program survives, so a failure is only told.
    if (!w32::StartOle())
        std::fprintf(stderr, "tarvessa-launcher: OLE could not be started; pages stay blank\n");
    // Without this the control renders the pages in the old engine's quirks mode.
    SetBrowserEmulation(ProgramFileName());
    // WebView2 where its runtime is installed, the control above where it is not.
    ChooseWin32WebEngine(options.Channel, account);
    InstallWin32UpdateServices(options.Channel);
    return TStartResult::Started;
}
