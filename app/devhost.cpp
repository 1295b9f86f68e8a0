// Development host: the launcher with its channel and network chosen on the command line,
// for the demo and the tests. The shipped program reads no command line.
//
//   tarvessa-devhost [--channel N] [--proxy http://127.0.0.1:PORT] [--submit URL BODY]
//                    [--accounts N]
//                    [--update-url URL --update-key PEMFILE [--update-ca CAFILE]
//                     [--update-version VERSION]]
//
// --accounts stands for the operator's build setting of how many accounts may play at once.
// --proxy is for the WebKit engine; the Windows control takes the system's proxy settings.
// --submit has the launcher's browser post BODY to URL once its window has been drawn, as a
// login page's form would: for engines that run no page of their own (the WebBrowser control
// under Wine has no HTML engine), it is how a test makes the login page post.
// --update-url and --update-key replace the channel's update settings for this start, and
// --update-ca makes that CA file the only one the update's transfers trust: a test's own
// server, key pair and certificate, without the system's CA store being touched;
// --update-version has the check take VERSION as the running one.

#include "app/Launcher.h"
#include "launcher/UpdateNotice.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Run(const std::vector<std::string> &args) {
    LauncherOptions o;
    TUpdateSettings update;
    bool updateGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--channel" && i + 1 < args.size()) {
            // A mistyped channel must not quietly become channel 0, manual mode.
            const std::string &n = args[++i];
            const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), o.Channel);
            if (error != std::errc() || end != n.data() + n.size()) {
                std::fprintf(stderr, "tarvessa-devhost: --channel needs a number, not \"%s\"\n",
                             n.c_str());
                return 2;
            }
        } else if (a == "--proxy" && i + 1 < args.size())
            o.Proxy = args[++i];
        else if (a == "--accounts" && i + 1 < args.size())
            o.Accounts = std::atoi(args[++i].c_str());
        else if (a == "--submit" && i + 2 < args.size()) {
            o.SubmitUrl = args[++i];
            o.SubmitBody = args[++i];
        } else if (a == "--update-url" && i + 1 < args.size()) {
            update.DescriptionUrl = args[++i];
            updateGiven = true;
        } else if (a == "--update-key" && i + 1 < args.size()) {
            update.PublicKey = ReadFile(args[++i]);
            updateGiven = true;
        } else if (a == "--update-version" && i + 1 < args.size()) {
            update.RunningVersion = args[++i];
            updateGiven = true;
        } else if (a == "--update-ca" && i + 1 < args.size()) {
            update.TestCaFile = args[++i];
            updateGiven = true;
        }
    }
    if (updateGiven)
        SetUpdateSettingsForDevelopment(update);
    return RunLauncher(o);
}

} // namespace

#ifdef _WIN32
#include "platform/WideText.h"

// The wide entry (-municode): arguments arrive as UTF-16.
int wmain(int argc, wchar_t **argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring w = argv[i];
        args.push_back(Utf16ToUtf8(std::u16string(w.begin(), w.end())));
    }
    return Run(args);
}
#else
int main(int argc, char **argv) {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
