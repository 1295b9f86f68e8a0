#include "app/Launcher.h"

#include "app/StartBackend.h"

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Deferred.h"
#include "platform/Forms.h"
#include "platform/Instances.h"
#include "platform/web/WebRequest.h"

namespace {

// Another start while this one runs: the window the player is using comes forward, the
// launcher before the hand-off, the game window (out of the tray) after it.
void BringRunningProgramForward() {
    if (Form2 && Form2->GameOpened) {
        Form2->BringForward();
    } else if (Form1) {
        Form1->Show();
        Form1->BringToFront();
    }
}

} // namespace

int RunLauncher(const LauncherOptions &launcherOptions) {
    LauncherOptions options = launcherOptions;
    switch (StartBackend(options)) {
    case TStartResult::Failed:
        return 1;
    case TStartResult::HandedOver:
        return 0;
    case TStartResult::Started:
        break;
    }
    TApplication app;
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1, options.Channel);
        // Both created hidden: the game window opens the cleaner from its menu, and the
        // launcher shows the game window when the login page hands the game over.
        Application->CreateForm(Form3);
        Application->CreateForm(Form2);
        Form2->SetAccount(options.Account);
        SetOtherStartHandler(BringRunningProgramForward);
        if (!options.SubmitUrl.empty())
            RunAfterFirstPaint(*Form1, [options] {
                TWebRequest post;
                post.Url = options.SubmitUrl;
                post.Method = "POST";
                post.PostData = options.SubmitBody;
                post.Headers = "Content-Type: application/x-www-form-urlencoded\r\n";
                Form1->WebBrowser1->Navigate(post);
            });
        Application->Run();
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}
