#include "app/Launcher.h"

#include "app/StartBackend.h"

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Deferred.h"
#include "platform/Forms.h"
#include "platform/web/WebRequest.h"

int RunLauncher(const LauncherOptions &options) {
    if (!StartBackend(options))
        return 1;
    TApplication app;
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1, options.Channel);
        // Both created hidden: the game window opens the cleaner from its menu, and the
        // launcher shows the game window when the login page hands the game over.
        Application->CreateForm(Form3);
        Application->CreateForm(Form2);
        if (!options.SubmitUrl.empty())
            RunAfterFirstPaint(*Form1, [&options] {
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
