// Development host: the launcher with its channel and network chosen on the command line,
// for the demo and the tests. The shipped program reads no command line.
//
//   tarvessa-devhost [--channel N] [--proxy http://127.0.0.1:PORT] [--submit URL BODY]
//
// --proxy is for the WebKit engine; the Windows control takes the system's proxy settings.
// --submit has the launcher's browser post BODY to URL once its window has been drawn, as a
// login page's form would: for engines that run no page of their own (the WebBrowser control
// under Wine has no HTML engine), it is how a test makes the login page post.

#include "app/Launcher.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int Run(const std::vector<std::string> &args) {
    LauncherOptions o;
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
        else if (a == "--submit" && i + 2 < args.size()) {
            o.SubmitUrl = args[++i];
            o.SubmitBody = args[++i];
        }
    }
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
