// Development host: the launcher with its channel and network chosen on the command line,
// for the demo and the tests. The shipped program reads no command line.
//
//   tarvessa-devhost [--channel N] [--proxy http://127.0.0.1:PORT]

#include "app/Launcher.h"

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    LauncherOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--channel" && i + 1 < argc)
            o.Channel = std::atoi(argv[++i]);
        else if (a == "--proxy" && i + 1 < argc)
            o.Proxy = argv[++i];
    }
    return RunLauncher(o);
}
