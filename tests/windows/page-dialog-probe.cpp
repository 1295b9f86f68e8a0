// Shows a page's script dialogs as a Windows engine would, over a window standing for the one
// that shows the page, and prints what each box showed and what it answered, for
// page-dialogs.sh, which answers the boxes with real keys.
//   page-dialog-probe.exe CHANNEL PAGE-URL KIND...
// KIND: alert, confirm or prompt; download (the question before a download from the page);
// progress (a download's progress window, until the player closes it).
// Each box is read from the screen while it is up (its title, its controls' texts, whether the
// page's window still takes input) by a timer of this thread (PageDialogScreen.cpp).

#include "PageDialogScreen.h"

#include "platform/TextScript.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/Site.h"
#include "platform/win32/DownloadPresenter.h"
#include "platform/win32/Win32PageDialogs.h"

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t **argv) {
    if (argc < 4)
        return 2;
    SetProgramTextScript(ChineseScriptOfChannel(int(std::wcstol(argv[1], nullptr, 10))));
    const std::string url = Utf8(argv[2]);
    void *page = OpenPageWindow();
    TWin32PageDialogs dialogs;
    for (int i = 3; i < argc; ++i) {
        const std::wstring kind = argv[i];
        ForgetBox();
        if (kind == L"progress") {
            bool stopped = false;
            IDownloadPresenter &presenter = ProgramDownloadPresenter();
            const int id = 0;
            presenter.Progress(
                &id, page, "下载文件",
                DownloadProgressText(ProgramTextScript(), "游戏客户端.zip", 768, 1536), 0.5,
                [&] { stopped = true; });
            RunLoopUntil([&] { return stopped; }, 20000);
            presenter.ProgressEnded(&id);
            std::printf("progress -> %s\n", stopped ? "stopped by the player" : "left running");
        } else if (kind == L"download") {
            const TDownloadText q =
                DownloadQuestion(ProgramTextScript(), "游戏客户端.zip", 1536, WebHostOf(url));
            const bool save =
                ProgramDownloadPresenter().Ask(page, {q.Title, q.Text, q.Accept, q.Cancel});
            std::printf("download -> %s\n", save ? "save" : "cancel");
        } else if (kind == L"prompt") {
            const auto answer = dialogs.Prompt(page, url, "请输入角色名 & 服务器", "default name");
            std::printf("prompt -> %s\n", answer ? ("\"" + *answer + "\"").c_str() : "cancel");
        } else {
            const bool confirm = kind == L"confirm";
            const bool ok = dialogs.Message(
                page, confirm ? TScriptDialogKind::Confirm : TScriptDialogKind::Alert, url,
                confirm ? "确定要离开游戏吗？" : "充值成功");
            std::printf("%ls -> %s%s\n", kind.c_str(), ok ? "ok" : "cancel",
                        BoxWasShown() ? "" : " (no box)");
        }
        std::fflush(stdout);
    }
    ClosePageWindow();
    return 0;
}
